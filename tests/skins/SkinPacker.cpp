/*
 * Builds packed skin archives in memory for tests, including ones with false counts or sizes. The
 * chained setters just collect entries and overrides; nothing is compressed until Bytes walks the
 * entries in order and writes each name, size and zlib stream, which SaveToFile then puts on disk.
 * A stream comes from zlib's compressor or, for the first entry on request, from stored blocks
 * laid out by hand to an exact length.
 */
#include "SkinPacker.h"

#include <algorithm>
#include <fstream>
#include <stdexcept>

namespace {

// Lowest byte first on any host: 258 becomes 02 01 00 00. The unsigned cast lets negative
// overrides through as their bit pattern.
void AppendInt32(TPackerBytes& out, int32_t value) {
    for (int shift = 0; shift < 32; shift += 8) out.push_back(uint8_t(uint32_t(value) >> shift));
}

// Deflate's bits, least significant first.
class TBitWriter {
public:
    explicit TBitWriter(TPackerBytes& out) : out_(out) {}
    // A new byte is begun when used_ is 0, so raw bytes may be appended to the same vector just
    // after AlignToByte. Three bits 010 and seven zeros fill one byte and two bits of the next.
    void Bits(uint32_t value, int count) {
        for (int i = 0; i < count; ++i) {
            if (used_ == 0) out_.push_back(0);
            out_.back() |= uint8_t(((value >> i) & 1) << used_);
            used_ = (used_ + 1) % 8;
        }
    }
    void AlignToByte() { used_ = 0; }

private:
    TPackerBytes& out_;
    int used_ = 0;
};

constexpr size_t kStoredBlockLargest = 65535;
constexpr size_t kStoredBlockOverhead = 5; // header byte, LEN, NLEN
constexpr size_t kZlibOverhead = 6;        // header and Adler-32 trailer

} // namespace

TPackerBytes PackerBytesOf(std::string_view text) { return TPackerBytes(text.begin(), text.end()); }

TPackerBytes ZlibStream(const TPackerBytes& data, int level) {
    // Goes in as the buffer's capacity and comes back as the real length, hence the resize.
    uLongf size = compressBound(uLong(data.size()));
    TPackerBytes out(size);
    if (compress2(out.data(), &size, data.data(), uLong(data.size()), level) != Z_OK)
        throw std::runtime_error("compress2 failed");
    out.resize(size);
    return out;
}

TPackerBytes StoredZlibStream(const TPackerBytes& data, size_t compressedSize) {
    // Blocks carrying data, then empty stored blocks (5 bytes each) before
    // them; an empty fixed-code block (10 bits) before a stored block costs
    // one byte more than the stored block alone, which gives the odd bytes.
    const size_t dataBlocks = std::max<size_t>(1, (data.size() + kStoredBlockLargest - 1) / kStoredBlockLargest);
    const size_t least = kZlibOverhead + dataBlocks * kStoredBlockOverhead + data.size();
    if (compressedSize < least) throw std::invalid_argument("data does not fit");
    const size_t padding = compressedSize - least;
    // A padding of 13 gives two empty blocks and 3 odd bytes. Each stored block can take one odd
    // byte, so with one data block there are three places and it fits; a padding of 4 would not.
    const size_t oddBytes = padding % kStoredBlockOverhead, emptyBlocks = padding / kStoredBlockOverhead;
    if (oddBytes > emptyBlocks + dataBlocks) throw std::invalid_argument("padding does not fit");

    TPackerBytes out{0x78, 0x01};
    TBitWriter bits(out);
    size_t fixedLeft = oddBytes, offset = 0;
    const auto storedBlock = [&](size_t length, bool final) {
        if (fixedLeft > 0) {
            bits.Bits(0b010, 3); // not final, fixed codes
            bits.Bits(0, 7);     // end of block
            --fixedLeft;
        }
        bits.Bits(final ? 1 : 0, 1);
        bits.Bits(0, 2);
        bits.AlignToByte();
        const uint16_t len = uint16_t(length);
        // The length and its complement, low byte first; an empty block writes 00 00 FF FF.
        for (const uint16_t v : {len, uint16_t(~len)}) {
            out.push_back(uint8_t(v));
            out.push_back(uint8_t(v >> 8));
        }
        out.insert(out.end(), data.begin() + ptrdiff_t(offset), data.begin() + ptrdiff_t(offset + length));
        offset += length;
    };
    // Empty blocks go first and are not final; a reader stops at the final block, so that has to
    // be the last data block.
    for (size_t i = 0; i < emptyBlocks; ++i) storedBlock(0, false);
    for (size_t i = 0; i < dataBlocks; ++i)
        storedBlock(std::min(kStoredBlockLargest, data.size() - offset), i + 1 == dataBlocks);
    // The checksum covers the uncompressed data and is written highest byte first, unlike the
    // archive's own numbers.
    const uint32_t adler = uint32_t(adler32(adler32(0, nullptr, 0), data.data(), uInt(data.size())));
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(uint8_t(adler >> shift));
    if (out.size() != compressedSize) throw std::logic_error("stored layout miscounted");
    return out;
}

namespace {

// Stored layouts cannot make every length; of three lengths one always fits.
TPackerBytes StraddlingZlibStream(const TPackerBytes& data) {
    // The 4-byte trailer is split 2 and 2, else 3 and 1, else 1 and 3. For 131055 bytes the least
    // length is 131071: two bytes beyond leaves 3 odd bytes for two blocks, one beyond leaves 2,
    // which fits.
    for (const size_t beyond : {2, 1, 3}) {
        try {
            return StoredZlibStream(data, kPackerInputPiece + beyond);
        } catch (const std::invalid_argument&) {
        }
    }
    throw std::invalid_argument("data too large for a straddling trailer");
}

} // namespace

TSkinPacker& TSkinPacker::Add(std::string name, TPackerBytes data, int level) {
    entries_.push_back({std::move(name), std::move(data), level, std::nullopt});
    return *this;
}

TSkinPacker& TSkinPacker::Add(std::string name, std::string_view text, int level) {
    return Add(std::move(name), PackerBytesOf(text), level);
}

// Applies to the entry added last, so an Add has to come first.
TSkinPacker& TSkinPacker::DeclareSize(int32_t size) {
    entries_.back().declaredSize = size;
    return *this;
}

TSkinPacker& TSkinPacker::DeclareCount(int32_t count) {
    declaredCount_ = count;
    return *this;
}

TSkinPacker& TSkinPacker::StraddleFirstTrailer() {
    straddleFirst_ = true;
    return *this;
}

TPackerBytes TSkinPacker::Bytes(std::vector<TStreamSpan>* streams) const {
    TPackerBytes out{'A', 'S', 'z', 'f'};
    AppendInt32(out, declaredCount_.value_or(int32_t(entries_.size())));
    if (streams) streams->clear();
    for (size_t i = 0; i < entries_.size(); ++i) {
        const TEntry& entry = entries_[i];
        AppendInt32(out, int32_t(entry.name.size()));
        out.insert(out.end(), entry.name.begin(), entry.name.end());
        AppendInt32(out, entry.declaredSize.value_or(int32_t(entry.data.size())));
        const TPackerBytes stream = i == 0 && straddleFirst_ ? StraddlingZlibStream(entry.data)
                                                             : ZlibStream(entry.data, entry.level);
        if (streams) streams->push_back({out.size(), stream.size()});
        out.insert(out.end(), stream.begin(), stream.end());
    }
    return out;
}

void TSkinPacker::SaveToFile(const std::filesystem::path& path) const {
    const TPackerBytes bytes = Bytes();
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    if (!file) throw std::runtime_error("cannot write " + path.string());
}
