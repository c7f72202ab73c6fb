#pragma once
// TZDecompressionStream: a read-only stream that inflates one zlib stream
// (header, deflate data, trailer) from a source stream as it is read.
//
// The source is read in pieces of 131072 bytes from the position it had when
// the stream was created; several inflating streams may take turns on one
// source, since each puts the source back where it left it before reading.
// When zlib reports the end of the compressed data, the input read past it is
// handed back, so the source stands right after the zlib trailer:
//   TZDecompressionStream entry(archive);
//   entry.ReadBuffer(data, size);   // the entry's inflated bytes
//   entry.FinishInflate();          // archive now at the next entry
//
// Seeking only goes forward (by inflating and discarding) or back to the start.

#include <zlib.h>

#include <cstdint>
#include <memory>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Stream.h"
#include "platform/ui/Events.h"

// A zlib failure. Created from a zlib result code, the message is zlib's name
// for it ("data error" for Z_DATA_ERROR); created from a message, the code is 0.
class EZLibError : public Exception {
public:
    explicit EZLibError(int code);
    explicit EZLibError(const String& message) : Exception(message) {}
    int ErrorCode() const noexcept { return errorCode_; }

private:
    int errorCode_ = 0;
};

class EZDecompressionError : public EZLibError {
public:
    using EZLibError::EZLibError;
};

// The text of an operation the inflating stream cannot do (writing, seeking back).
inline constexpr char16_t kInvalidZStreamOperation[] = u"Invalid ZStream operation!";

// The zlib name of a result code from Z_NEED_DICT (2) down to Z_VERSION_ERROR
// (-6); an empty text for other codes.
String ZLibErrorText(int code);

// Returns Code when it is 0 or above; raises EZDecompressionError with it otherwise.
int CheckInflateResult(int code);

// The source, its position and the zlib stream record shared by compressing
// and inflating streams. The source is not owned.
class TCustomZStream : public TStream {
public:
    static constexpr int64_t kBufferSize = 131072;

    // Fired after each piece of input has been read from the source.
    TNotifyEvent OnProgress;

protected:
    explicit TCustomZStream(TStream& source);

    TStream& source_;
    // Where the source was when this stream last left it.
    int64_t sourcePos_;
    z_stream zstream_{};
    std::unique_ptr<Bytef[]> buffer_;
};

class TZDecompressionStream : public TCustomZStream {
public:
    // Starts inflating at Source's current position. Raises EZDecompressionError
    // when zlib cannot be set up.
    explicit TZDecompressionStream(TStream& source);
    ~TZDecompressionStream() override;
    TZDecompressionStream(const TZDecompressionStream&) = delete;
    TZDecompressionStream& operator=(const TZDecompressionStream&) = delete;

    // Inflates up to Count bytes into Buffer; fewer at the end of the
    // compressed data or of the source. Corrupt data raises EZDecompressionError.
    int64_t Read(void* buffer, int64_t count) override;
    // Always raises EZDecompressionError "Invalid ZStream operation!".
    int64_t Write(const void* buffer, int64_t count) override;
    // Returns the position in the inflated data. Offset 0 from the beginning
    // starts again where the source stood when this stream was created; forward moves (from the current
    // position, or from the beginning to at least the current position)
    // inflate and discard, raising EReadError when the data ends first;
    // offset 0 from the end inflates to the end; anything else raises
    // EZDecompressionError "Invalid ZStream operation!".
    int64_t Seek(int64_t offset, TSeekOrigin origin) override;
    // The inflated size, found by inflating to the end; the position is kept
    // (by inflating again from the start when it was not at the end).
    int64_t Size() override;

    // Inflates to the end of the compressed data, which must give no more
    // output: more raises EZDecompressionError "data error", and a source that
    // ends first raises EReadError. The source is then right after the zlib
    // trailer, also when the last read ended just before the trailer or in it.
    void FinishInflate();

    // True once zlib has reported the end of the compressed data.
    bool Finished() const noexcept { return lastResult_ == Z_STREAM_END; }

private:
    // Refills the input buffer from the source when it is empty; false when the source has ended.
    bool FillInput();
    void HandBackUnreadInput();
    void Skip(int64_t count);
    // One inflate call into Room bytes at Out; the number of bytes produced.
    uInt Inflate(Bytef* out, uInt room);

    int64_t startPos_;
    int lastResult_ = Z_OK;
};
