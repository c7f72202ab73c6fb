/*
 * Produces numbered pictures and a continuous sine as timed samples, and answers seeking calls in
 * media time. When a pin's thread starts playing it takes the filter's stored start, announces a
 * new segment and then paints one item per FillBuffer until the duration is reached. A seek stores
 * the new start and restarts the running pins, so the start passes from the caller's thread to the
 * streaming threads through one atomic value. The two free functions at the end let a test work
 * out which sound or picture it received.
 */
#include "SyntheticSource.h"

#include <cmath>
#include <cstring>

#include "platform/media/MediaFormats.h"
#include "platform/media/MediaTimeFormat.h"

namespace media_test {

namespace {

// ReadPictureIndex must tell these apart: white has to stay above its limit of 200 and black at or
// below 60.
constexpr BYTE kWhiteLuma = 235, kBlackLuma = 16;

// Shared by both pins: times counted from the filter's start, a new segment
// at every (re)start.
class TSyntheticStream : public TBCSourceStream {
public:
    TSyntheticStream(TSyntheticSource* filter, const String& name, REFERENCE_TIME period)
        : TBCSourceStream(u"Synthetic stream", filter, name), source_(filter), period_(period) {}

    HRESULT DecideBufferSize(IMemAllocator* allocator, ALLOCATOR_PROPERTIES& request) override {
        request.cBuffers = 2;
        request.cbBuffer = BufferSize();
        ALLOCATOR_PROPERTIES actual{};
        return allocator->SetProperties(request, actual);
    }
    HRESULT OnThreadStartPlay() override {
        const REFERENCE_TIME start = source_->Start();
        // Rounds down to the item that covers the start: with 40 ms pictures a start at 100 ms
        // gives item 2, which begins at 80 ms.
        next_ = start / period_;
        // Keeps the exact start, not the rounded one, so sample times count from the point that
        // was asked for.
        offset_ = start;
        DeliverNewSegment(start, kMaxReferenceTime, 1.0);
        return S_OK;
    }
    HRESULT FillBuffer(IMediaSample* sample) override {
        // An item is sent whole if it begins before the end. Five pictures of 40 ms last 200 ms,
        // so 20 ms audio chunks run from 0 to 9.
        if (next_ * period_ >= Duration()) return S_FALSE;
        BYTE* data = nullptr;
        sample->GetPointer(&data);
        Paint(data, next_);
        // May begin below zero after a seek between two items: for a start at 100 ms, the picture
        // at 80 ms is stamped -20 to 20 ms.
        const REFERENCE_TIME start = next_ * period_ - offset_, stop = start + period_;
        sample->SetTime(&start, &stop);
        sample->SetActualDataLength(BufferSize());
        ++next_;
        return S_OK;
    }
    using TBCSourceStream::GetMediaType;

protected:
    virtual long BufferSize() = 0;
    virtual void Paint(BYTE* data, int64_t index) = 0;
    // The length in pictures sets the end for both pins, so sound and picture stop together.
    REFERENCE_TIME Duration() const {
        return source_->Format().frames * source_->Format().frameTime;
    }
    TSyntheticSource* source_;

private:
    REFERENCE_TIME period_;
    int64_t next_ = 0;
    REFERENCE_TIME offset_ = 0;
};

class TSyntheticVideo : public TSyntheticStream {
public:
    explicit TSyntheticVideo(TSyntheticSource* filter)
        : TSyntheticStream(filter, u"Video", filter->Format().frameTime) {}

    HRESULT GetMediaType(TMediaType& type) override {
        const auto& f = source_->Format();
        type = VideoInfoType(MEDIASUBTYPE_YV12, f.width, f.height, f.frameTime);
        return S_OK;
    }

protected:
    long BufferSize() override { return static_cast<long>(CurrentMediaType()->lSampleSize); }
    void Paint(BYTE* data, int64_t index) override {
        const int w = source_->Format().width, h = source_->Format().height;
        std::memset(data, kBlackLuma, size_t(w) * h);
        // The two chroma planes follow the luma; 128 is neutral, which leaves the picture
        // grey-scale.
        std::memset(data + size_t(w) * h, 128, size_t(BufferSize()) - size_t(w) * h);
        const int block = w / 8;
        for (int bit = 0; bit < 8; ++bit) {
            // The leftmost block holds the highest bit: index 5 is 00000101, so blocks 5 and 7 are
            // white. Only the low eight bits are painted, so picture 256 looks like picture 0.
            const BYTE luma = (index >> (7 - bit)) & 1 ? kWhiteLuma : kBlackLuma;
            // Blocks fill the upper half only; the lower half keeps the black set above.
            for (int y = 0; y < h / 2; ++y) std::memset(data + size_t(y) * w + size_t(bit) * block, luma, block);
        }
    }
};

class TSyntheticAudio : public TSyntheticStream {
public:
    explicit TSyntheticAudio(TSyntheticSource* filter)
        : TSyntheticStream(filter, u"Audio", filter->Format().audioChunk) {}

    HRESULT GetMediaType(TMediaType& type) override {
        type = PcmAudioType(2, source_->Format().sampleRate);
        return S_OK;
    }

protected:
    long FramesPerChunk() const {
        // Multiplied before dividing, in 64 bits, to keep the fraction: 44100 frames a second over
        // 20 ms give 882 frames.
        return static_cast<long>(source_->Format().sampleRate * source_->Format().audioChunk / kUnitsPerSecond);
    }
    // A frame is two 16-bit channels, 4 bytes, so 882 frames take 3528 bytes.
    long BufferSize() override { return FramesPerChunk() * 4; }
    void Paint(BYTE* data, int64_t index) override {
        auto* out = reinterpret_cast<int16_t*>(data);
        // Counted from the start of the media, not of the run, so the sine has no jump between
        // chunks and a position sounds the same after a seek.
        const int64_t first = index * FramesPerChunk();
        for (long i = 0; i < FramesPerChunk(); ++i)
            out[2 * i] = out[2 * i + 1] = SyntheticSineAt(first + i, source_->Format().sampleRate);
    }
};

} // namespace

TSyntheticSource::TSyntheticSource(const TSyntheticFormat& format)
    : TImplements(u"Synthetic source", nullptr, GUID_NULL), format_(format) {
    // The filter owns its pins.
    video_ = new TSyntheticVideo(this);
    // Without audio the pointer stays null, which SetPositions allows for.
    if (format.audio) audio_ = new TSyntheticAudio(this);
}

HRESULT TSyntheticSource::GetCapabilities(DWORD* capabilities) {
    if (!capabilities) return E_POINTER;
    *capabilities = format_.seekingCapabilities;
    return S_OK;
}

HRESULT TSyntheticSource::CheckCapabilities(DWORD* capabilities) {
    return CheckOfferedCapabilities(format_.seekingCapabilities, capabilities);
}

HRESULT TSyntheticSource::IsFormatSupported(const TGUID* format) { return IsMediaTimeFormat(format); }

HRESULT TSyntheticSource::QueryPreferredFormat(TGUID* format) { return GetMediaTimeFormat(format); }

HRESULT TSyntheticSource::GetTimeFormat(TGUID* format) { return GetMediaTimeFormat(format); }

HRESULT TSyntheticSource::IsUsingTimeFormat(const TGUID* format) { return IsMediaTimeFormat(format); }

HRESULT TSyntheticSource::SetTimeFormat(const TGUID* format) { return SetMediaTimeFormat(format); }

HRESULT TSyntheticSource::ConvertTimeFormat(REFERENCE_TIME* target, const TGUID* targetFormat,
                                            REFERENCE_TIME source, const TGUID* sourceFormat) {
    return ConvertMediaTime(target, targetFormat, source, sourceFormat);
}

HRESULT TSyntheticSource::GetPositions(REFERENCE_TIME* current, REFERENCE_TIME* stop) {
    if (!current || !stop) return E_POINTER;
    *current = start_;
    return GetStopPosition(stop);
}

HRESULT TSyntheticSource::GetAvailable(REFERENCE_TIME* earliest, REFERENCE_TIME* latest) {
    // Either pointer may be null; only the ends asked for are filled in.
    if (earliest) *earliest = 0;
    return latest ? GetDuration(latest) : S_OK;
}

HRESULT TSyntheticSource::SetRate(double rate) {
    rate_ = rate;
    return S_OK;
}

HRESULT TSyntheticSource::GetRate(double* rate) {
    if (!rate) return E_POINTER;
    *rate = rate_;
    return S_OK;
}

HRESULT TSyntheticSource::GetPreroll(REFERENCE_TIME*) { return E_NOTIMPL; }

HRESULT TSyntheticSource::GetDuration(REFERENCE_TIME* duration) {
    if (!duration) return E_POINTER;
    *duration = format_.frames * format_.frameTime;
    return S_OK;
}

HRESULT TSyntheticSource::GetCurrentPosition(REFERENCE_TIME* position) {
    if (!position) return E_POINTER;
    *position = 0;
    return S_OK;
}

HRESULT TSyntheticSource::GetStopPosition(REFERENCE_TIME* stop) { return GetDuration(stop); }

HRESULT TSyntheticSource::SetPositions(REFERENCE_TIME* current, DWORD currentFlags, REFERENCE_TIME*, DWORD) {
    // Only an absolute start moves the source. Other positioning modes, or no current position,
    // change nothing and still succeed; the stop arguments are ignored.
    if ((currentFlags & AM_SEEKING_PositioningBitsMask) != AM_SEEKING_AbsolutePositioning || !current) return S_OK;
    // Stored before the pins restart, because each new thread reads it in OnThreadStartPlay.
    start_ = *current;
    for (TBCSourceStream* pin : {video_, audio_}) {
        // A pin without a thread has nothing to flush; it picks up the new start when its thread
        // next begins.
        if (!pin || !pin->ThreadExists()) continue;
        // The flush begins first so that a thread held up downstream comes free and StopThread can
        // finish. It ends before RunThread, or the new samples would be refused.
        pin->DeliverBeginFlush();
        pin->StopThread();
        pin->DeliverEndFlush();
        pin->RunThread();
    }
    return S_OK;
}

// A 440 Hz tone with a peak of 8000, well inside 16 bits. Frame 0 gives 0, and at 44100 Hz frame
// 25, about a quarter period on, gives 8000.
int16_t SyntheticSineAt(int64_t frame, int sampleRate) {
    const double t = double(frame) / sampleRate;
    return static_cast<int16_t>(std::lround(8000 * std::sin(2 * M_PI * 440 * t)));
}

int ReadPictureIndex(const BYTE* luma, int stride, int width) {
    const int block = width / 8;
    int index = 0;
    for (int bit = 0; bit < 8; ++bit) {
        // Reads one pixel from the middle of each block in the third row, away from the block's
        // edges: at width 64, bit 2 is read at column 20.
        const BYTE value = luma[size_t(bit) * block + block / 2 + size_t(stride) * 2];
        if (value > 200)
            index |= 1 << (7 - bit);
        else if (value > 60)
            return -1;
    }
    return index;
}

} // namespace media_test
