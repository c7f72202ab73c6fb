#pragma once
// The audio pin of the preview's source: 16-bit PCM in buffers of 16 KiB.
// Decoded blocks of any size pass through a byte ring, so each delivered
// buffer is full and its times continue those of the one before. When the
// queue runs dry before the end while the sound has a gap, silence keeps the
// renderer fed; otherwise the pin waits for the decode thread, whose sound
// starts where silence would.

#include "engine/CircularBuffer.h"
#include "preview/PushPin.h"

class TBCPushPinWav : public TBCPushPin {
public:
    static constexpr long kBufferSize = 0x4000;
    static constexpr int kSilenceBytes = 1024;

    explicit TBCPushPinWav(TFFPushSource* filter);

    using TBCSourceStream::GetMediaType;
    HRESULT GetMediaType(TMediaType& type) override;
    HRESULT DecideBufferSize(IMemAllocator* allocator, ALLOCATOR_PROPERTIES& request) override;
    HRESULT FillBuffer(IMediaSample* sample) override;
    void ClearSamples() override;

    // Set when the audio decoder opens.
    void SetFormat(int channels, int sampleRate);
    int Channels() const noexcept { return channels_; }
    int SampleRate() const noexcept { return sampleRate_; }
    // 100-nanosecond units of sound delivered since the last discontinuity's start.
    REFERENCE_TIME MediaTime() const noexcept { return mediaTime_; }

private:
    double BytesToSeconds(int bytes) const;
    // Under the pin lock, the queue empty: whether the sound has a gap rather
    // than the decode thread lagging. Not before the first sound; with video,
    // only once the next picture starts after the sound's clock.
    bool SoundHasAGap();
    // Fills the ring with queued blocks until it holds Wanted bytes; fewer
    // when the queue runs out.
    void FillRing(int wanted);

    TCircularBuffer ring_;
    int channels_ = 0;
    int sampleRate_ = 0;
    double chunkStart_ = 0;
    double chunkStop_ = 0;
    REFERENCE_TIME mediaTime_ = 0;
    // Decoded sound has been taken since the queue was last cleared.
    bool soundTaken_ = false;
};
