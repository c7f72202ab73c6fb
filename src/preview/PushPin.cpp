/*
 * Runs a pin's streaming loop and the queue that feeds it. AppendSample queues under the pin lock,
 * then raises a flag that wakes the loop; the derived pins' FillBuffer takes samples out through
 * TakeSample, which wakes the decode thread in turn. The loop answers pending requests first,
 * waits while nothing is ready, and ends on a stop, a refused delivery, the end of the input or an
 * error. ReconnectWithType changes the type and the buffers while that loop may be running.
 */
#include "preview/PushPin.h"

#include <chrono>
#include <thread>

#include "platform/rtl/Clock.h"
#include "preview/PushSource.h"

namespace {
constexpr int kReconnectTries = 10;
constexpr uint32_t kReconnectPauseMs = 100;
// How long an idle streaming thread waits for the decode thread before it asks again.
constexpr auto kIdleWait = std::chrono::milliseconds(2);
// How long a reconnection waits for the sample the streaming thread took before the decommit
// to come back from downstream (a renderer may keep it until its time has come).
constexpr auto kOutstandingSampleWait = std::chrono::seconds(2);
} // namespace

TBCPushPin::TBCPushPin(TFFPushSource* filter)
    : TBCSourceStream(u"FFMPEG Push Source Pin", filter, u"Out"), pushSource_(filter) {}

void TBCPushPin::AppendSample(std::unique_ptr<TFFSample> sample) {
    {
        // Released before the queue mutex is taken, so the two are not held together here.
        TLock lock(pinLock_);
        samples_.push_back(std::move(sample));
        ++sampleCount_;
    }
    std::lock_guard lock(queuedMutex_);
    // Set under the mutex, so an append between the waiter's check and its sleep is not missed.
    queued_ = true;
    queuedChanged_.notify_all();
}

// The caller must also have checked that the queue is not empty, as front() on an empty deque is
// undefined. The count drops before the wake, so the decode thread finds the freed place.
std::unique_ptr<TFFSample> TBCPushPin::TakeSample() {
    std::unique_ptr<TFFSample> sample = std::move(samples_.front());
    samples_.pop_front();
    --sampleCount_;
    pushSource_->WakeDecodeThread();
    return sample;
}

std::optional<double> TBCPushPin::FirstStart() {
    TLock lock(pinLock_);
    if (samples_.empty()) return std::nullopt;
    return samples_.front()->Start();
}

void TBCPushPin::AppendSubtitle(std::unique_ptr<TFFSubtitle> subtitle) {
    TLock lock(pinLock_);
    subtitles_.push_back(std::move(subtitle));
}

void TBCPushPin::ClearSamples() {
    TLock lock(pinLock_);
    samples_.clear();
    sampleCount_ = 0;
}

void TBCPushPin::ClearSubtitles() {
    TLock lock(pinLock_);
    subtitles_.clear();
}

void TBCPushPin::SetDiscontinuity() {
    TLock lock(pinLock_);
    discontinuity_ = true;
}

double TBCPushPin::FilterStartSeconds() {
    return static_cast<double>(pushSource_->StartPosition()) / kUnitsPerSecond;
}

void TBCPushPin::WaitForQueued() {
    std::unique_lock lock(queuedMutex_);
    // The flag stays up when a sample came while nobody was waiting, and the wait then returns at
    // once. After a timeout the loop just asks again.
    queuedChanged_.wait_for(lock, kIdleWait, [this] { return queued_; });
    queued_ = false;
}

HRESULT TBCPushPin::OnThreadStartPlay() {
    SetDiscontinuity();
    return DeliverNewSegment(pushSource_->StartPosition(), pushSource_->StopPosition(), 1.0);
}

HRESULT TBCPushPin::DoBufferProcessingLoop() {
    OnThreadStartPlay();
    for (;;) {
        const TPendingRequest request = AnswerPendingRequest();
        if (request == TPendingRequest::Stop) return S_FALSE;
        if (request == TPendingRequest::Answered) continue;
        // Asked before a buffer is taken, so a waiting pin does not keep one of the allocator's
        // samples.
        if (NothingReady()) {
            WaitForQueued();
            continue;
        }
        TIntfPtr<IMediaSample> sample;
        // Fails while the allocator is decommitted, as during a reconnection; the short sleep
        // keeps the loop from spinning until the commit.
        if (Failed(GetDeliveryBuffer(sample, nullptr, nullptr, 0))) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            continue;
        }
        const HRESULT filled = FillBuffer(sample.get());
        if (filled == kFillDelivered) {
            // Any answer but S_OK ends the loop, with no end of stream sent.
            if (Deliver(sample.get()) != S_OK) return S_OK;
            continue;
        }
        // Gives the buffer back before the wait or the end of stream below.
        sample.Reset();
        if (filled == kFillNothingReady) {
            WaitForQueued();
            continue;
        }
        DeliverEndOfStream();
        if (filled == kFillEnded) return S_OK;
        source_->NotifyEvent(EC_ERRORABORT, filled, 0);
        return filled;
    }
}

HRESULT TBCPushPin::ReconnectWithType(const AM_MEDIA_TYPE& type) {
    ClearSamples();
    IPin* connected = GetConnected();
    if (!connected) return VFW_E_NOT_CONNECTED;
    HRESULT hr = E_FAIL;
    for (int attempt = 1; attempt <= kReconnectTries; ++attempt) {
        hr = connected->ReceiveConnection(this, &type);
        if (Succeeded(hr)) break;
        // No pause follows the last try, so the pauses add up to at most 900 ms.
        if (attempt < kReconnectTries) Sleep(kReconnectPauseMs);
    }
    if (Failed(hr)) return hr;
    {
        // The streaming thread reads the type while it fills a sample.
        TLock lock(pinLock_);
        hr = SetMediaType(type);
    }
    if (Failed(hr)) return hr;
    IMemAllocator* allocator = Allocator();
    // New properties need a decommitted allocator. The streaming thread gets no buffer from here
    // until the commit.
    allocator->Decommit();
    hr = DecideBufferSizeOnceReturned(allocator);
    if (Succeeded(hr)) {
        InputPin()->NotifyAllocator(allocator, false);
        allocator->Commit();
    }
    return hr;
}

HRESULT TBCPushPin::DecideBufferSizeOnceReturned(IMemAllocator* allocator) {
    // The allocator takes new properties only with every sample back (VFW_E_WRONG_STATE before).
    // Samples are not media time: the wait does not follow a test's manual clock.
    const auto deadline = std::chrono::steady_clock::now() + kOutstandingSampleWait;
    for (;;) {
        ALLOCATOR_PROPERTIES props{};
        allocator->GetProperties(props);
        const HRESULT hr = DecideBufferSize(allocator, props);
        // Success and other errors return at once; VFW_E_WRONG_STATE comes back to the caller only
        // after the deadline.
        if (hr != VFW_E_WRONG_STATE || std::chrono::steady_clock::now() >= deadline) return hr;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}
