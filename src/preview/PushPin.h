#pragma once
// An output pin of the preview's source. The decode thread queues timed
// samples (and, on video pins, subtitles) on it; the pin's streaming thread
// takes them out in FillBuffer and delivers them. FillBuffer answers
// kFillDelivered, kFillEnded (the input is over and the queue drained) or
// kFillNothingReady, after which the thread waits at most 2 ms for the decode
// thread to queue something.

#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>

#include "platform/media/Source.h"
#include "preview/FFSample.h"

class TFFPushSource;

class TBCPushPin : public TBCSourceStream {
public:
    static constexpr HRESULT kFillDelivered = S_OK;
    static constexpr HRESULT kFillEnded = S_FALSE;
    static constexpr HRESULT kFillNothingReady = 99;

    explicit TBCPushPin(TFFPushSource* filter);

    // Decode thread (under the decoder lock).
    void AppendSample(std::unique_ptr<TFFSample> sample);
    void AppendSubtitle(std::unique_ptr<TFFSubtitle> subtitle);
    // Read by the decode thread without the pin lock.
    int SampleCount() const noexcept { return sampleCount_.load(); }
    // Seconds of stream time where the first queued sample starts; none when the queue is empty.
    std::optional<double> FirstStart();
    virtual void ClearSamples();
    void ClearSubtitles();
    // The next sample delivered starts a new segment at the filter's start.
    void SetDiscontinuity();
    // Connects the connected pin again with Type while the graph runs; the
    // downstream pin's last refusal after 10 tries, 100 ms apart, or the
    // result of the buffer negotiation.
    HRESULT ReconnectWithType(const AM_MEDIA_TYPE& type);

    HRESULT DoBufferProcessingLoop() override;
    HRESULT OnThreadStartPlay() override;
    HRESULT Notify(IBaseFilter*, const Quality&) override { return S_OK; }

protected:
    // Whether FillBuffer would find nothing ready now, so the thread may wait
    // for the decode thread before it takes a buffer.
    virtual bool NothingReady() { return false; }
    // Seconds of the filter's start position.
    double FilterStartSeconds();
    // Under the pin lock: the first queued sample, which the queue gives up.
    std::unique_ptr<TFFSample> TakeSample();

    TFFPushSource* pushSource_;
    TCriticalSection pinLock_;
    std::deque<std::unique_ptr<TFFSample>> samples_;
    std::deque<std::unique_ptr<TFFSubtitle>> subtitles_;
    bool discontinuity_ = false;
    // Seconds; the filter's start at the last discontinuity.
    double segmentStartSeconds_ = 0;

private:
    void WaitForQueued();
    // Negotiates the buffers of the decommitted Allocator once the streaming
    // thread's sample in flight has come back, waiting at most 2 s for it.
    HRESULT DecideBufferSizeOnceReturned(IMemAllocator* allocator);

    std::atomic<int> sampleCount_{0};
    std::mutex queuedMutex_;
    std::condition_variable queuedChanged_;
    bool queued_ = false;
};
