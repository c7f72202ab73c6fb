#pragma once
// A push source for graph tests: a YV12 video pin whose pictures carry their
// index as eight black-or-white blocks along the top (bit 7 first), and a
// 16-bit stereo sine on an audio pin. It seeks like the preview's source: the
// new start is stored, then each streaming pin is flushed and restarted, and
// starts its new segment there.

#include "platform/media/Source.h"

namespace media_test {

struct TSyntheticFormat {
    int width = 64;
    int height = 32;
    REFERENCE_TIME frameTime = 40 * kUnitsPerMs;
    int frames = 5;
    bool audio = false;
    int sampleRate = 44100;
    // Audio delivered per sample.
    REFERENCE_TIME audioChunk = 20 * kUnitsPerMs;
    DWORD seekingCapabilities = AM_SEEKING_CanSeekAbsolute | AM_SEEKING_CanGetStopPos | AM_SEEKING_CanGetDuration;
};

class TSyntheticSource : public TImplements<TBCSource, IMediaSeeking> {
public:
    explicit TSyntheticSource(const TSyntheticFormat& format);

    // Media time only; the stop is the end, the rate only stored, no preroll.
    HRESULT GetCapabilities(DWORD* capabilities) override;
    HRESULT CheckCapabilities(DWORD* capabilities) override;
    HRESULT IsFormatSupported(const TGUID* format) override;
    HRESULT QueryPreferredFormat(TGUID* format) override;
    HRESULT GetTimeFormat(TGUID* format) override;
    HRESULT IsUsingTimeFormat(const TGUID* format) override;
    HRESULT SetTimeFormat(const TGUID* format) override;
    HRESULT GetDuration(REFERENCE_TIME* duration) override;
    HRESULT GetStopPosition(REFERENCE_TIME* stop) override;
    HRESULT GetCurrentPosition(REFERENCE_TIME* position) override;
    HRESULT ConvertTimeFormat(REFERENCE_TIME* target, const TGUID* targetFormat, REFERENCE_TIME source,
                              const TGUID* sourceFormat) override;
    HRESULT SetPositions(REFERENCE_TIME* current, DWORD currentFlags, REFERENCE_TIME* stop, DWORD stopFlags) override;
    HRESULT GetPositions(REFERENCE_TIME* current, REFERENCE_TIME* stop) override;
    HRESULT GetAvailable(REFERENCE_TIME* earliest, REFERENCE_TIME* latest) override;
    HRESULT SetRate(double rate) override;
    HRESULT GetRate(double* rate) override;
    HRESULT GetPreroll(REFERENCE_TIME* preroll) override;

    const TSyntheticFormat& Format() const noexcept { return format_; }
    REFERENCE_TIME Start() const noexcept { return start_.load(); }
    TBCSourceStream* VideoPin() const noexcept { return video_; }
    TBCSourceStream* AudioPin() const noexcept { return audio_; }

private:
    TSyntheticFormat format_;
    std::atomic<REFERENCE_TIME> start_{0};
    std::atomic<double> rate_{1.0};
    TBCSourceStream* video_ = nullptr;
    TBCSourceStream* audio_ = nullptr;
};

// The sine's value at a frame (both channels carry it).
int16_t SyntheticSineAt(int64_t frame, int sampleRate);

// The index a picture's blocks spell; -1 when a block is neither black nor white.
int ReadPictureIndex(const BYTE* luma, int stride, int width);

} // namespace media_test
