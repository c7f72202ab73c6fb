/*
 * Hands samples from the navigator's thread to the renderer through a queue guarded by mutex_.
 * Append, Flush, EndStream and ChangeType change the queue and its flags; the streaming thread in
 * DoBufferProcessingLoop takes one item at a time with TakeNext, copies it into a buffer of the
 * connection and delivers it. Each queued sample carries the media type that held when it was
 * appended, so a change of shape takes effect at the right picture. The mutex is not held during
 * delivery, so a blocked renderer does not block the navigator here.
 */
#include "preview/DvdOutputPin.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <thread>

#include "platform/media/MediaFormats.h"
#include "preview/PictureCopy.h"

namespace {
// How long an idle streaming thread waits before it looks at its commands again.
constexpr auto kDvdPinIdleWait = std::chrono::milliseconds(20);
// Sound blocks are whole decoded frames: an AC-3 frame of 6 channels mixed
// to 2 is 6 KB; LPCM packets stay below 2 KB.
constexpr long kDvdSoundBufferSize = 64 * 1024;
constexpr long kDvdSoundBuffers = 16;
} // namespace

TDvdOutputPin::TDvdOutputPin(TBCSource* filter, const String& name, const TMediaType& type, int width, int height)
    : TBCSourceStream(u"DVD Navigator Pin", filter, name), width_(width), height_(height),
      type_(std::make_shared<const TMediaType>(type)) {}

HRESULT TDvdOutputPin::GetMediaType(TMediaType& type) {
    std::lock_guard lock(mutex_);
    type = *type_;
    return S_OK;
}

// A media type with a VIDEOINFO marks a picture pin: one buffer of the picture's size is enough.
// Sound asks for 16 buffers of 64 KB. A larger count wished by the other side is kept, but the
// size is overridden, and an allocator granting less than that fails the connection.
HRESULT TDvdOutputPin::DecideBufferSize(IMemAllocator* allocator, ALLOCATOR_PROPERTIES& request) {
    if (!allocator) return E_POINTER;
    TMediaType type;
    GetMediaType(type);
    const VIDEOINFO* info = VideoInfoOf(type.get());
    const long size = info ? long(info->bmiHeader.biSizeImage) : kDvdSoundBufferSize;
    request.cBuffers = std::max(request.cBuffers, info ? 1L : kDvdSoundBuffers);
    request.cbBuffer = size;
    ALLOCATOR_PROPERTIES actual{};
    const HRESULT hr = allocator->SetProperties(request, actual);
    if (Failed(hr)) return hr;
    return actual.cbBuffer < size ? E_FAIL : S_OK;
}

// A new sample cancels an end that was announced but not yet taken, so the stream simply goes on.
void TDvdOutputPin::Append(std::unique_ptr<TFFSample> sample) {
    std::lock_guard lock(mutex_);
    samples_.push_back({std::move(sample), type_});
    endPending_ = false;
    changed_.notify_all();
}

// Makes a new shared type instead of changing the old one, as samples already queued still point
// to that.
void TDvdOutputPin::ChangeType(const TMediaType& type) {
    std::lock_guard lock(mutex_);
    type_ = std::make_shared<const TMediaType>(type);
}

// Runs from the start of the oldest sample to the stop of the newest, gaps included: samples of
// 10.00 to 10.04 s and 10.04 to 10.08 s give 0.08.
double TDvdOutputPin::QueuedSeconds() {
    std::lock_guard lock(mutex_);
    return samples_.empty() ? 0 : samples_.back().sample->Stop() - samples_.front().sample->Start();
}

int TDvdOutputPin::QueuedCount() {
    std::lock_guard lock(mutex_);
    return int(samples_.size());
}

void TDvdOutputPin::Flush() {
    std::lock_guard lock(mutex_);
    samples_.clear();
    endPending_ = false;
    flushPending_ = true;
    changed_.notify_all();
}

void TDvdOutputPin::EndStream() {
    std::lock_guard lock(mutex_);
    endPending_ = true;
    changed_.notify_all();
}

// A flush comes before samples, and samples before the end. Samples appended after a Flush call
// may already be queued when the flush is taken; they stay and are delivered after it. The wait is
// limited to 20 ms so that the streaming thread can look at its commands again.
TDvdOutputPin::TNext TDvdOutputPin::TakeNext(TQueued& next) {
    std::unique_lock lock(mutex_);
    changed_.wait_for(lock, kDvdPinIdleWait, [this] { return flushPending_ || !samples_.empty() || endPending_; });
    if (flushPending_) {
        flushPending_ = false;
        ended_ = false;
        return TNext::Flush;
    }
    if (!samples_.empty()) {
        next = std::move(samples_.front());
        samples_.pop_front();
        changed_.notify_all();
        return TNext::Sample;
    }
    if (endPending_) {
        endPending_ = false;
        ended_ = true;
        return TNext::End;
    }
    return TNext::Nothing;
}

// Pictures fill the whole buffer, with the width as the line length given to CopyPicture. Sound is
// cut at the buffer's size if it is longer. Times go from seconds to media time units, and each
// sample is a sync point because it is already decoded.
void TDvdOutputPin::Copy(const TFFSample& from, IMediaSample* to) {
    BYTE* buffer = nullptr;
    to->GetPointer(&buffer);
    const long size = to->GetSize();
    if (width_ > 0) {
        CopyPicture(TAVShowMode::smYv12, {from.Data(), size_t(from.Size()), width_, height_}, buffer, size_t(size),
                    width_);
        to->SetActualDataLength(size);
    } else {
        const long count = std::min<long>(size, from.Size());
        std::memcpy(buffer, from.Data(), size_t(count));
        to->SetActualDataLength(count);
    }
    REFERENCE_TIME start = REFERENCE_TIME(from.Start() * kUnitsPerSecond);
    REFERENCE_TIME stop = REFERENCE_TIME(from.Stop() * kUnitsPerSecond);
    to->SetTime(&start, &stop);
    to->SetSyncPoint(true);
}

// True means the sample can be delivered, also when the types match or the renderer refused the
// new one and the old connection stays. After False the caller keeps its sample and comes back; as
// the connection's type is still the old one, the renderer is then asked again.
bool TDvdOutputPin::Reconnect(const TMediaType& type) {
    const VIDEOINFO* wanted = VideoInfoOf(type.get());
    const VIDEOINFO* connected = VideoInfoOf(CurrentMediaType().get());
    if (!wanted || !connected || std::memcmp(wanted, connected, sizeof(VIDEOINFO)) == 0) return true;
    IPin* renderer = GetConnected();
    if (!renderer || Failed(renderer->ReceiveConnection(this, &type.get()))) return true;
    // The filter's stop holds its lock while it waits for this thread to answer.
    while (!Lock().TryEnter()) {
        int command = 0;
        // Blocking on the lock here would deadlock with a stop that holds it and waits for this
        // thread, so the lock is polled and given up once a request shows.
        if (CheckRequest(&command)) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    SetMediaType(type.get());
    Lock().Leave();
    const BITMAPINFOHEADER& header = wanted->bmiHeader;
    const int height = std::abs(int(header.biHeight));
    // The height may be negative in the header, hence the absolute value above. The width is
    // scaled by the sample aspect: 720 at 16:15 shows as 768.
    const int shownWidth = int(std::lround(header.biWidth * SampleAspectOf(header)));
    source_->NotifyEvent(EC_VIDEO_SIZE_CHANGED, MAKELPARAM(shownWidth, height), 0);
    return true;
}

// Next lives outside the loop so that a sample survives a round that could not deliver it: it is
// kept while a request is answered, a reconnection is put off or no buffer is to be had. A stop
// leaves the loop and drops it.
HRESULT TDvdOutputPin::DoBufferProcessingLoop() {
    DeliverNewSegment(0, kMaxReferenceTime, 1.0);
    TQueued next;
    for (;;) {
        const TPendingRequest request = AnswerPendingRequest();
        if (request == TPendingRequest::Stop) return S_FALSE;
        if (request == TPendingRequest::Answered) continue;
        if (!next.sample) {
            switch (TakeNext(next)) {
            case TNext::Nothing: continue;
            case TNext::Flush:
                // Begin and end come back to back, as this thread is the one that delivers, and
                // the new segment starts the renderer afresh. A sample taken before the flush was
                // already delivered, so the renderer drops it here.
                DeliverBeginFlush();
                DeliverEndFlush();
                DeliverNewSegment(0, kMaxReferenceTime, 1.0);
                continue;
            case TNext::End: DeliverEndOfStream(); continue;
            case TNext::Sample: break;
            }
        }
        // Not while a request waits: it is answered first, and the picture's type changed after.
        if (width_ > 0 && !Reconnect(*next.type)) continue;
        TIntfPtr<IMediaSample> sample;
        if (Failed(GetDeliveryBuffer(sample, nullptr, nullptr, 0))) {
            // Decommitted: a stop command is on its way.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            continue;
        }
        Copy(*next.sample, sample.get());
        // Released before delivery: a sample the renderer refuses is dropped, not tried again.
        next.sample.reset();
        if (Deliver(sample.get()) != S_OK) {
            // The renderer refuses while it flushes or after its end: what follows a flush plays.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
}
