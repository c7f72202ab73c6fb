#pragma once
// An output pin of the DVD navigator: the navigator's thread queues timed
// pictures or sound blocks on it, and the pin's streaming thread delivers
// them downstream in order. A flush drops the queue and what the renderer
// holds (the navigation jumped); an end of stream follows what is queued.

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>

#include "platform/media/MediaTypeRecords.h"
#include "platform/media/Source.h"
#include "preview/FFSample.h"

class TDvdOutputPin : public TBCSourceStream {
public:
    // Pictures need Width and Height (packed YV12 samples); sound has 0 for both.
    TDvdOutputPin(TBCSource* filter, const String& name, const TMediaType& type, int width, int height);

    void Append(std::unique_ptr<TFFSample> sample);
    // The type of the pictures appended from now on (the same size, another
    // shape): it reaches the renderer before the first of them, and the filter
    // then raises EC_VIDEO_SIZE_CHANGED with the size they show at, their
    // height and the width their shape gives.
    void ChangeType(const TMediaType& type);
    // Seconds of the samples queued, and their number.
    double QueuedSeconds();
    int QueuedCount();
    // Drops the queue; the streaming thread also flushes downstream.
    void Flush();
    // Once the queue is delivered, the stream ends (until the next sample).
    void EndStream();

    HRESULT GetMediaType(TMediaType& type) override;
    HRESULT DecideBufferSize(IMemAllocator* allocator, ALLOCATOR_PROPERTIES& request) override;
    HRESULT FillBuffer(IMediaSample*) override { return E_UNEXPECTED; }
    HRESULT DoBufferProcessingLoop() override;
    HRESULT Notify(IBaseFilter*, const Quality&) override { return S_OK; }

private:
    enum class TNext { Nothing, Sample, Flush, End };
    struct TQueued {
        std::unique_ptr<TFFSample> sample;
        std::shared_ptr<const TMediaType> type;
    };
    TNext TakeNext(TQueued& next);
    void Copy(const TFFSample& from, IMediaSample* to);
    // Streaming thread: the renderer takes Type when the connection has another.
    // False, the type unchanged, while a request waits for this thread's answer.
    bool Reconnect(const TMediaType& type);

    const int width_, height_;
    std::mutex mutex_;
    std::condition_variable changed_;
    // Of the samples appended from now on.
    std::shared_ptr<const TMediaType> type_;
    std::deque<TQueued> samples_;
    bool flushPending_ = false;
    bool endPending_ = false;
    bool ended_ = false;
};
