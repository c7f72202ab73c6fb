// Runs a script of stream operations over a global block and checks each
// answer against a plain byte vector: the first byte gives the script's
// length, the script follows, the rest is the block's initial content.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "FuzzTarget.h"
#include "platform/win/dataxfer/DataTransfer.h"
#include "platform/win/dataxfer/Media.h"

namespace {

// Each byte of the script picks one of six operations, whose operands come from the bytes after
// it. The operation runs on the stream and then on the model, which holds the expected content and
// position. Both live through the whole script, so a stream that wrongly moved or changed its
// block is caught by a later step even if its own answer looked right.
struct TModel {
    std::vector<uint8_t> bytes;
    uint64_t position = 0;
};

class TScript {
public:
    // Past the end Byte gives 0, so an operation cut short runs with zero operands. The data is
    // only pointed to and must outlive the script.
    TScript(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    bool Done() const { return at_ >= size_; }
    uint8_t Byte() { return at_ < size_ ? data_[at_++] : 0; }
    uint16_t Word() { return uint16_t(Byte() | Byte() << 8); }

private:
    const uint8_t* data_;
    size_t size_;
    size_t at_ = 0;
};

} // namespace

FUZZ_TARGET(global_stream_fuzzer, data, size) {
    if (size == 0) return 0;
    // At most 255 bytes, and never more than the input has. With a first byte of 3 and 10 bytes in
    // all, 3 are script and 6 are content.
    const size_t scriptSize = std::min<size_t>(data[0], size - 1);
    TScript script(data + 1, scriptSize);
    TModel model{{data + 1 + scriptSize, data + size}, 0};

    TIntfPtr<IStream> stream;
    // TRUE makes the stream the owner of the block, which it frees at its last release.
    Require(CreateStreamOnHGlobal(GlobalFromBytes(model.bytes.data(), model.bytes.size()), TRUE, stream) == S_OK);
    TModel cloneModel;
    TIntfPtr<IStream> clone;
    while (!script.Done()) {
        switch (script.Byte() % 6) {
        case 0: { // read
            const ULONG count = script.Word();
            std::vector<uint8_t> buffer(count);
            ULONG read = 0;
            Require(stream->Read(buffer.data(), count, &read) == S_OK);
            // A position past the end reads nothing.
            const uint64_t from = std::min<uint64_t>(model.position, model.bytes.size());
            // A short read is still S_OK. With 10 bytes and position 8, asking for 5 gives 2; at
            // position 15, from is held to 10, so the subtraction cannot wrap below zero.
            Require(read == std::min<uint64_t>(count, model.bytes.size() - from));
            Require(std::equal(buffer.begin(), buffer.begin() + read, model.bytes.begin() + int64_t(from)));
            model.position += read;
            break;
        }
        case 1: { // seek
            const auto move = int64_t(int16_t(script.Word()));
            // Origin 3 is no valid origin and must be refused whatever the move.
            const DWORD origin = script.Byte() % 4;
            const int64_t base = origin == STREAM_SEEK_SET   ? 0
                                 : origin == STREAM_SEEK_CUR ? int64_t(model.position)
                                                             : int64_t(model.bytes.size());
            uint64_t position = 0;
            const HRESULT result = stream->Seek(move, origin, &position);
            if (origin > STREAM_SEEK_END || base + move < 0) {
                // The model's position stays as it was, so later steps also check that a refused
                // seek moved nothing.
                Require(result == STG_E_INVALIDFUNCTION);
            } else {
                Require(result == S_OK && position == uint64_t(base + move));
                model.position = position;
            }
            break;
        }
        case 2: { // write
            const ULONG count = script.Byte();
            std::vector<uint8_t> buffer(count, uint8_t(count));
            ULONG written = 0;
            Require(stream->Write(buffer.data(), count, &written) == S_OK && written == count);
            // An empty write past the end must not lengthen the block.
            if (count) {
                // The gap after a seek past the end must be zeros: with 4 bytes and position 10,
                // writing 3 gives 13 bytes, of which 4 to 9 are zero.
                if (model.position + count > model.bytes.size()) model.bytes.resize(model.position + count);
                std::copy(buffer.begin(), buffer.end(), model.bytes.begin() + int64_t(model.position));
                model.position += count;
            }
            break;
        }
        case 3: { // resize
            const uint64_t newSize = script.Word();
            Require(stream->SetSize(newSize) == S_OK);
            // The position is left alone, so shrinking may put it past the end. Bytes gained are
            // zero.
            model.bytes.resize(newSize);
            break;
        }
        case 4: { // size and content
            STATSTG stat;
            Require(stream->Stat(stat, STATFLAG_NONAME) == S_OK && stat.cbSize == model.bytes.size());
            HGLOBAL memory = nullptr;
            // This is the stream's own block, not a copy, so it is not freed here.
            Require(GetHGlobalFromStream(stream.get(), &memory) == S_OK);
            Require(*BytesOfGlobal(memory) == model.bytes);
            break;
        }
        case 5: { // a clone reads from where the stream is
            Require(stream->Clone(clone) == S_OK);
            uint8_t byte = 0;
            ULONG read = 0;
            Require(clone->Read(&byte, 1, &read) == S_OK);
            // The clone has its own position, so the model's does not advance. The clone stays
            // open during later writes and resizes until another replaces it.
            Require(read == (model.position < model.bytes.size() ? 1u : 0u));
            if (read) Require(byte == model.bytes[model.position]);
            break;
        }
        }
    }
    return 0;
}
