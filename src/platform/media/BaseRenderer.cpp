/*
 * Presents the samples of one input pin at their stream time. The pin hands its calls to the
 * renderer, where a streaming thread blocks inside Receive or EndOfStream until the clock or a
 * change of state lets it go. Stop, Pause, Run and the flush calls alter the shared state under
 * mutex_ and raise generation_, which tells a sleeping wait to look again. Pause and Run call the
 * base filter before changing that state, Stop after it.
 */
#include "platform/media/BaseRenderer.h"

class TBCBaseRenderer::TInputPin : public TBCBaseInputPin {
public:
    TInputPin(TBCBaseRenderer* renderer, const String& name)
        : TBCBaseInputPin(u"Renderer input", renderer, &renderer->lock_, name), renderer_(renderer) {}

    HRESULT CheckMediaType(const AM_MEDIA_TYPE& type) override { return renderer_->CheckMediaType(type); }
    HRESULT SetMediaType(const AM_MEDIA_TYPE& type) override {
        // The renderer may refuse first; the base pin then never hears of the type.
        const HRESULT hr = renderer_->SetMediaType(type);
        return Failed(hr) ? hr : TBCBaseInputPin::SetMediaType(type);
    }
    HRESULT GetMediaType(int position, TMediaType& type) override {
        return renderer_->GetMediaType(position, type);
    }
    HRESULT GetAllocatorRequirements(ALLOCATOR_PROPERTIES& props) override {
        return renderer_->GetAllocatorRequirements(props);
    }
    HRESULT NotifyAllocator(IMemAllocator* allocator, bool readOnly) override {
        const HRESULT hr = TBCBaseInputPin::NotifyAllocator(allocator, readOnly);
        if (Succeeded(hr)) renderer_->NotifyAllocator(allocator);
        return hr;
    }
    // The connected pin may change the type in any state (a dynamic change).
    HRESULT ReceiveConnection(IPin* connector, const AM_MEDIA_TYPE* type) override {
        if (!connector || !type || GetConnected() != connector)
            return TBCBaseInputPin::ReceiveConnection(connector, type);
        TLock lock(Lock());
        // Anything but S_OK is a refusal here, so S_FALSE is turned down too although it is a
        // success code.
        if (CheckMediaType(*type) != S_OK) return VFW_E_TYPE_NOT_ACCEPTED;
        return SetMediaType(*type);
    }
    HRESULT Receive(IMediaSample* sample) override {
        const HRESULT hr = TBCBaseInputPin::Receive(sample);
        return hr == S_OK ? renderer_->Receive(sample) : hr;
    }
    HRESULT EndOfStream() override { return renderer_->EndOfStream(); }
    HRESULT BeginFlush() override {
        TBCBaseInputPin::BeginFlush();
        return renderer_->BeginFlush();
    }
    HRESULT EndFlush() override {
        const HRESULT hr = renderer_->EndFlush();
        TBCBaseInputPin::EndFlush();
        return hr;
    }

private:
    TBCBaseRenderer* renderer_;
};

TBCBaseRenderer::TBCBaseRenderer(const String& name, const TGUID& classId, const String& pinName)
    : TBCBaseFilter(name, nullptr, &lock_, classId),
      pin_(std::make_unique<TInputPin>(this, pinName)),
      clockChanged_([this] {
          // Taking mutex_ first keeps a clock step from falling between a waiter's check and its
          // sleep, where the wake-up would be lost.
          std::lock_guard lock(mutex_);
          changed_.notify_all();
      }) {}

TBCBaseRenderer::~TBCBaseRenderer() = default;

TBCBasePin* TBCBaseRenderer::GetPin(int index) { return index == 0 ? pin_.get() : nullptr; }

TBCBaseInputPin* TBCBaseRenderer::InputPin() const noexcept { return pin_.get(); }

void TBCBaseRenderer::ChangedLocked() {
    // Waiters compare with the number they noted, so a pause quickly followed by a run is noticed
    // even though runState_ reads the same again.
    ++generation_;
    changed_.notify_all();
}

HRESULT TBCBaseRenderer::Stop() {
    {
        // The state changes before the base filter stops, so a streaming thread blocked in Receive
        // is released first. The block ends so that mutex_ is free during the base call.
        std::lock_guard lock(mutex_);
        runState_ = State_Stopped;
        ready_ = readyNotified_ = ended_ = false;
        DiscardStreamLocked();
        ChangedLocked();
    }
    return TBCBaseFilter::Stop();
}

HRESULT TBCBaseRenderer::Pause() {
    const HRESULT hr = TBCBaseFilter::Pause();
    if (Failed(hr)) return hr;
    std::lock_guard lock(mutex_);
    if (runState_ == State_Stopped) {
        presentInPause_ = true;
        firstAfterStart_ = true;
    } else {
        // The picture on show stays; the next sample waits for Run.
        presentInPause_ = false;
    }
    runState_ = State_Paused;
    ChangedLocked();
    return hr;
}

HRESULT TBCBaseRenderer::Run(REFERENCE_TIME start) {
    const HRESULT hr = TBCBaseFilter::Run(start);
    if (Failed(hr)) return hr;
    std::lock_guard lock(mutex_);
    // The clock time at which stream time is zero: a sample is due at base_ plus its start.
    base_ = start;
    runState_ = State_Running;
    ChangedLocked();
    return hr;
}

HRESULT TBCBaseRenderer::GetState(DWORD timeoutMs, FILTER_STATE* state) {
    const HRESULT hr = TBCBaseFilter::GetState(timeoutMs, state);
    if (Failed(hr)) return hr;
    return *state == State_Paused && pin_->IsConnected() && !IsReady() ? VFW_S_STATE_INTERMEDIATE : hr;
}

bool TBCBaseRenderer::IsReady() const {
    std::lock_guard lock(mutex_);
    return ready_ || ended_;
}

void TBCBaseRenderer::NotifyReadyOnce(std::unique_lock<std::mutex>& lock) {
    if (readyNotified_) return;
    // Set before unlocking, so a second caller arriving during the event does not send it again.
    // State may change meanwhile, and callers must check it afresh afterwards.
    readyNotified_ = true;
    lock.unlock();
    NotifyEvent(EC_RENDERER_READY, 0, 0);
    lock.lock();
}

bool TBCBaseRenderer::WaitForStreamTime(std::unique_lock<std::mutex>& lock, REFERENCE_TIME time) {
    for (;;) {
        if (flushing_ || runState_ == State_Stopped) return false;
        const uint64_t seen = generation_;
        if (runState_ == State_Paused) {
            changed_.wait(lock, [&] { return generation_ != seen; });
            continue;
        }
        const REFERENCE_TIME due = base_ + time;
        // Rounded up so that the wait does not end early: at 10,000 units to the millisecond, a
        // due time of 25,001 units gives 3 ms, not 2.
        const uint64_t dueMs = due <= 0 ? 0 : uint64_t((due + kUnitsPerMs - 1) / kUnitsPerMs);
        // Woken by a change, the loop starts over and reads the state and base_ anew, since a new
        // Run may have moved the due time.
        if (!WaitForClock(changed_, lock, dueMs, [&] { return generation_ != seen; })) return true;
    }
}

void TBCBaseRenderer::Present(std::unique_lock<std::mutex>& lock, IMediaSample* sample) {
    presenting_ = true;
    lock.unlock();
    DoRenderSample(sample);
    presenting_ = false;
    lock.lock();
}

HRESULT TBCBaseRenderer::Receive(IMediaSample* sample) {
    REFERENCE_TIME start = 0, stop = 0;
    if (Failed(sample->GetTime(&start, &stop)))
        start = stop = 0;
    else if (stop <= 0)
        return S_OK; // decoded only to reach the segment start
    std::unique_lock lock(mutex_);
    if (flushing_ || runState_ == State_Stopped) return S_FALSE;
    // EndOfStream waits for this time, so completion is reported when the last sample has run out,
    // not when it begins.
    lastStop_ = stop;
    bool presented = false;
    if (runState_ == State_Paused && presentInPause_) {
        presentInPause_ = false;
        presented = true;
        Present(lock, sample);
    }
    // Ready once the first picture of a pause is on show.
    ready_ = true;
    NotifyReadyOnce(lock);
    // A sample shown in pause is held here until Run and its start time, which also holds back the
    // upstream thread.
    if (!WaitForStreamTime(lock, start)) return S_FALSE;
    // Late when it came, or when the wait for its time ended (the clock can jump).
    if (!firstAfterStart_ && !presented && ReferenceTimeNow() - (base_ + start) > LateLimit()) {
        ++dropped_;
        return S_OK;
    }
    firstAfterStart_ = false;
    if (!presented) Present(lock, sample);
    ++drawn_;
    return S_OK;
}

HRESULT TBCBaseRenderer::EndOfStream() {
    std::unique_lock lock(mutex_);
    if (flushing_ || runState_ == State_Stopped) return S_OK;
    // An ended stream counts as ready, so one without samples does not hold up a pause.
    ended_ = true;
    NotifyReadyOnce(lock);
    if (!WaitForStreamTime(lock, lastStop_)) return S_OK;
    // Sent under the lock, so a flush or stop that follows has it counted
    // before the graph starts counting afresh.
    NotifyEvent(EC_COMPLETE, S_OK, 0);
    return S_OK;
}

HRESULT TBCBaseRenderer::BeginFlush() {
    std::lock_guard lock(mutex_);
    flushing_ = true;
    DiscardStreamLocked();
    ChangedLocked();
    return S_OK;
}

HRESULT TBCBaseRenderer::EndFlush() {
    std::lock_guard lock(mutex_);
    flushing_ = false;
    ready_ = readyNotified_ = ended_ = false;
    // A flush while paused, as in a seek, shows the first sample of the new position without
    // waiting for Run.
    presentInPause_ = runState_ == State_Paused;
    firstAfterStart_ = true;
    lastStop_ = 0;
    DiscardStreamLocked();
    ChangedLocked();
    return S_OK;
}
