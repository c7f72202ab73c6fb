/*
 * Inflates one zlib stream on demand from a seekable source into the caller's memory. Read repeats
 * two steps, FillInput for more compressed bytes and Inflate to turn them into output, until the
 * request is met or the data ends. The last zlib result is kept between calls and tells them all
 * whether the end was reached. The recorded source position has to match what was last read,
 * because both resuming on a shared source and giving back surplus input depend on it. Skipping,
 * seeking to the end and measuring the size are built on reading, so their cost grows with the
 * data passed over.
 */
#include "skins/ZDecompressionStream.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Forward moves inflate and discard in pieces of this size.
constexpr int64_t kSkipPiece = 16384;
// One inflate call produces at most this much, so counts above zlib's 32-bit
// avail_out are served in several calls.
constexpr int64_t kLargestInflateRoom = int64_t(1) << 30;

// Ordered by descending result code, starting at Z_NEED_DICT, because the lookup index is
// Z_NEED_DICT minus the code: Z_DATA_ERROR (-3) gives 2 + 3 = 5, "data error".
constexpr const char16_t* kZLibTexts[] = {u"need dictionary", u"stream end",   u"ok",
                                          u"file error",      u"stream error", u"data error",
                                          u"insufficient memory", u"buffer error", u"incompatible version"};

// zlib's allocation hooks over the program heap; a count x size that does not
// fit in size_t is refused like any other failed allocation.
voidpf Allocate(voidpf, uInt items, uInt size) {
    size_t bytes;
    if (__builtin_mul_overflow(size_t(items), size_t(size), &bytes)) return Z_NULL;
    return std::malloc(bytes);
}
void Free(voidpf, voidpf address) { std::free(address); }

} // namespace

String ZLibErrorText(int code) {
    if (code > Z_NEED_DICT || code < Z_VERSION_ERROR) return String(u"zlib error ") + String(std::to_string(code));
    return kZLibTexts[Z_NEED_DICT - code];
}

EZLibError::EZLibError(int code) : Exception(ZLibErrorText(code)), errorCode_(code) {}

int CheckInflateResult(int code) {
    if (code < 0) throw EZDecompressionError(code);
    return code;
}

TCustomZStream::TCustomZStream(TStream& source)
    : source_(source), sourcePos_(source.Position()), buffer_(new Bytef[kBufferSize]) {
    // The hooks must be in place before inflateInit, which already allocates through them.
    zstream_.zalloc = Allocate;
    zstream_.zfree = Free;
    zstream_.next_in = buffer_.get();
    zstream_.avail_in = 0;
}

TZDecompressionStream::TZDecompressionStream(TStream& source) : TCustomZStream(source), startPos_(sourcePos_) {
    CheckInflateResult(inflateInit(&zstream_));
}

TZDecompressionStream::~TZDecompressionStream() { inflateEnd(&zstream_); }

bool TZDecompressionStream::FillInput() {
    if (zstream_.avail_in > 0) return true;
    const int64_t got = source_.Read(buffer_.get(), kBufferSize);
    if (got <= 0) return false;
    zstream_.next_in = buffer_.get();
    zstream_.avail_in = uInt(got);
    // Recorded after the read, so it includes bytes still waiting in the buffer;
    // HandBackUnreadInput subtracts those.
    sourcePos_ = source_.Position();
    if (OnProgress) OnProgress(this);
    return true;
}

uInt TZDecompressionStream::Inflate(Bytef* out, uInt room) {
    zstream_.next_out = out;
    zstream_.avail_out = room;
    lastResult_ = CheckInflateResult(inflate(&zstream_, Z_NO_FLUSH));
    // A stream that asks for a preset dictionary cannot go on: every further
    // call would answer the same without progress.
    if (lastResult_ == Z_NEED_DICT) throw EZDecompressionError(Z_NEED_DICT);
    return room - zstream_.avail_out;
}

void TZDecompressionStream::HandBackUnreadInput() {
    if (zstream_.avail_in == 0) return;
    // With 131072 bytes read from position 0 and 100 left unread, the source goes back to 130972.
    sourcePos_ -= zstream_.avail_in;
    source_.SetPosition(sourcePos_);
    zstream_.avail_in = 0;
}

int64_t TZDecompressionStream::Read(void* buffer, int64_t count) {
    if (count <= 0) return 0;
    if (source_.Position() != sourcePos_) source_.SetPosition(sourcePos_);
    auto* out = static_cast<Bytef*>(buffer);
    int64_t produced = 0;
    while (produced < count && lastResult_ != Z_STREAM_END) {
        // A source that ends early gives a short count here, not an exception; FinishInflate and
        // Skip are stricter.
        if (!FillInput()) return produced;
        produced += Inflate(out + produced, uInt(std::min(count - produced, kLargestInflateRoom)));
    }
    if (lastResult_ == Z_STREAM_END) HandBackUnreadInput();
    return produced;
}

void TZDecompressionStream::FinishInflate() {
    if (lastResult_ == Z_STREAM_END) return;
    if (source_.Position() != sourcePos_) source_.SetPosition(sourcePos_);
    Bytef extra;
    while (lastResult_ != Z_STREAM_END) {
        if (!FillInput()) throw EReadError(u"Stream read error");
        // The single spare byte is a probe: the trailer yields no output, so any byte produced
        // means inflated data was still unread.
        if (Inflate(&extra, 1) != 0) throw EZDecompressionError(Z_DATA_ERROR);
    }
    HandBackUnreadInput();
}

int64_t TZDecompressionStream::Write(const void*, int64_t) {
    throw EZDecompressionError(String(kInvalidZStreamOperation));
}

void TZDecompressionStream::Skip(int64_t count) {
    Bytef piece[kSkipPiece];
    while (count > 0) {
        const int64_t n = std::min(count, kSkipPiece);
        ReadBuffer(piece, n);
        count -= n;
    }
}

int64_t TZDecompressionStream::Seek(int64_t offset, TSeekOrigin origin) {
    const int64_t position = int64_t(zstream_.total_out);
    if (offset == 0 && origin == soBeginning) {
        CheckInflateResult(inflateReset(&zstream_));
        zstream_.next_in = buffer_.get();
        // Buffered input belongs to the old place in the source and must be dropped, or it would
        // be inflated as the start of the stream.
        zstream_.avail_in = 0;
        lastResult_ = Z_OK;
        sourcePos_ = startPos_;
        source_.SetPosition(sourcePos_);
    } else if ((origin == soCurrent && offset >= 0) || (origin == soBeginning && offset >= position)) {
        Skip(origin == soCurrent ? offset : offset - position);
    } else if (origin == soEnd && offset == 0) {
        Bytef piece[kSkipPiece];
        // Read returns 0 only when nothing more can be produced, so a short piece does not stop
        // the loop.
        while (Read(piece, kSkipPiece) != 0) {
        }
    } else {
        throw EZDecompressionError(String(kInvalidZStreamOperation));
    }
    return int64_t(zstream_.total_out);
}

int64_t TZDecompressionStream::Size() {
    const int64_t position = int64_t(zstream_.total_out);
    const int64_t size = Seek(0, soEnd);
    if (position != size) {
        Seek(0, soBeginning);
        // The restart has set total_out to 0, so this skips exactly the old position's count of
        // bytes.
        Seek(position, soBeginning);
    }
    return size;
}
