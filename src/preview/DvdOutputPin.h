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
    TNext TakeNext(std::unique_ptr<TFFSample>& sample);
    void Copy(const TFFSample& from, IMediaSample* to);

    const TMediaType type_;
    const int width_, height_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::unique_ptr<TFFSample>> samples_;
    bool flushPending_ = false;
    bool endPending_ = false;
    bool ended_ = false;
};
