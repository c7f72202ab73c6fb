/*
 * Runs a source filter whose output pins each produce samples on a thread of their own. Active
 * starts the thread and sends it commands, and ThreadProc answers them and enters the processing
 * loop, which gets a buffer, fills it and delivers it until a stop, the end of the data or a
 * refusal downstream. Pins add themselves to the filter's list when made and leave it when
 * destroyed, under the filter's state lock.
 */
#include "platform/media/Source.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "platform/rtl/Conversions.h"

TBCSource::TBCSource(const String& name, IInterface* outer, const TGUID& classId)
    : TBCBaseFilter(name, outer, &stateLock_, classId) {}

TBCSource::~TBCSource() {
    while (!pins_.empty()) delete pins_.back(); // each pin removes itself
}

int TBCSource::GetPinCount() {
    TLock lock(stateLock_);
    return static_cast<int>(pins_.size());
}

TBCBasePin* TBCSource::GetPin(int index) {
    TLock lock(stateLock_);
    return index >= 0 && index < static_cast<int>(pins_.size()) ? pins_[index] : nullptr;
}

HRESULT TBCSource::FindPin(const String& id, TIntfPtr<IPin>& pin) {
    int number = 0;
    if (!TryStrToInt(id, number)) return TBCBaseFilter::FindPin(id, pin);
    // Ids count from 1, matching QueryId: "1" is index 0, while "0" becomes -1, for which GetPin
    // gives null.
    TBCBasePin* found = GetPin(number - 1);
    pin = found;
    return found ? S_OK : VFW_E_NOT_FOUND;
}

HRESULT TBCSource::AddPin(TBCSourceStream* pin) {
    TLock lock(stateLock_);
    pins_.push_back(pin);
    IncrementPinVersion();
    return S_OK;
}

HRESULT TBCSource::RemovePin(TBCSourceStream* pin) {
    TLock lock(stateLock_);
    const auto found = std::find(pins_.begin(), pins_.end(), pin);
    if (found == pins_.end()) return S_FALSE;
    pins_.erase(found);
    IncrementPinVersion();
    return S_OK;
}

int TBCSource::FindPinNumber(const IPin* pin) {
    TLock lock(stateLock_);
    for (size_t i = 0; i < pins_.size(); ++i)
        if (static_cast<const IPin*>(pins_[i]) == pin) return static_cast<int>(i);
    return -1;
}

TBCSourceStream::TBCSourceStream(const String& objectName, TBCSource* filter, const String& pinName)
    : TBCBaseOutputPin(objectName, filter, &filter->StateLock(), pinName),
      thread_([this] { return ThreadProc(); }),
      source_(filter) {
    filter->AddPin(this);
}

TBCSourceStream::~TBCSourceStream() {
    source_->RemovePin(this);
    thread_.Close();
}

HRESULT TBCSourceStream::QueryId(String& id) {
    const int number = source_->FindPinNumber(this);
    if (number < 0) return VFW_E_NOT_FOUND;
    id = IntToStr(number + 1);
    return S_OK;
}

HRESULT TBCSourceStream::Active() {
    TLock lock(Lock());
    // Only the step out of the stopped state starts a thread; a filter already active has its
    // threads.
    if (source_->IsActive()) return S_FALSE;
    if (!IsConnected()) return S_OK;
    HRESULT hr = TBCBaseOutputPin::Active();
    if (Failed(hr)) return hr;
    RTL_ASSERT(!thread_.ThreadExists(), "BaseClass: a streaming thread exists already");
    if (!thread_.Create()) return E_FAIL;
    // Waits for ThreadProc's answer, so a failure in OnThreadCreate comes back here as the result.
    hr = Init();
    if (Failed(hr)) {
        // The thread has ended after answering.
        thread_.Close();
        return hr;
    }
    return PauseThread();
}

HRESULT TBCSourceStream::Inactive() {
    TLock lock(Lock());
    if (!IsConnected()) return S_OK;
    // The base goes first so that a loop waiting for a buffer is let go and can see the stop
    // command.
    const HRESULT hr = TBCBaseOutputPin::Inactive();
    if (Failed(hr)) return hr;
    if (thread_.ThreadExists()) {
        // Stop ends the processing loop, Exit ends ThreadProc, and only then is the thread closed.
        StopThread();
        Exit();
        thread_.Close();
    }
    return S_OK;
}

HRESULT TBCSourceStream::CheckMediaType(const AM_MEDIA_TYPE& type) {
    TLock lock(Lock());
    TMediaType own;
    if (Failed(GetMediaType(own))) return E_FAIL;
    return MediaTypeMatchesPartial(type, own.get()) ? S_OK : E_FAIL;
}

HRESULT TBCSourceStream::GetMediaType(int position, TMediaType& type) {
    TLock lock(Lock());
    if (position < 0) return E_INVALIDARG;
    // One type is offered, at position 0. A pin with more overrides this method; one with a single
    // type overrides the overload without a position.
    if (position > 0) return VFW_S_NO_MORE_ITEMS;
    return GetMediaType(type);
}

HRESULT TBCSourceStream::GetMediaType(TMediaType&) { return E_UNEXPECTED; }

DWORD TBCSourceStream::ThreadProc() {
    for (;;) {
        const int command = GetRequest();
        if (command == TBCAMThread::CMD_INIT) break;
        thread_.Reply(E_UNEXPECTED);
    }
    HRESULT hr = OnThreadCreate();
    if (Failed(hr)) {
        // Cleanup runs before the reply, because the reply lets the thread waiting in Active go
        // on.
        OnThreadDestroy();
        thread_.Reply(hr);
        return 1;
    }
    thread_.Reply(S_OK);
    for (;;) {
        const int command = GetRequest();
        if (command == TBCAMThread::CMD_EXIT) {
            thread_.Reply(S_OK);
            break;
        }
        switch (command) {
        case TBCAMThread::CMD_RUN:
        case TBCAMThread::CMD_PAUSE:
            // The reply precedes the loop; otherwise the caller would stay blocked for as long as
            // the stream plays.
            thread_.Reply(S_OK);
            DoBufferProcessingLoop();
            break;
        case TBCAMThread::CMD_STOP: thread_.Reply(S_OK); break;
        default: thread_.Reply(E_NOTIMPL); break;
        }
    }
    hr = OnThreadDestroy();
    return Failed(hr) ? 1 : 0;
}

TBCSourceStream::TPendingRequest TBCSourceStream::AnswerPendingRequest() {
    int command = 0;
    if (!CheckRequest(&command)) return TPendingRequest::None;
    // Left unanswered on purpose: the check does not consume the command, so ThreadProc's next
    // GetRequest gets it and replies once the loop has ended.
    if (command == TBCAMThread::CMD_STOP) return TPendingRequest::Stop;
    thread_.Reply(command == TBCAMThread::CMD_RUN || command == TBCAMThread::CMD_PAUSE ? S_OK : E_UNEXPECTED);
    return TPendingRequest::Answered;
}

HRESULT TBCSourceStream::DoBufferProcessingLoop() {
    OnThreadStartPlay();
    for (;;) {
        const TPendingRequest request = AnswerPendingRequest();
        if (request == TPendingRequest::Stop) return S_FALSE;
        // Looks for a further command before fetching a buffer. A run that arrives while the loop
        // is going is just acknowledged, and streaming carries on.
        if (request == TPendingRequest::Answered) continue;
        TIntfPtr<IMediaSample> sample;
        if (Failed(GetDeliveryBuffer(sample, nullptr, nullptr, 0))) {
            // Decommitted: a stop command is on its way. This back-off is not
            // media time, so it does not follow a test's manual clock.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            continue;
        }
        const HRESULT filled = FillBuffer(sample.get());
        if (filled != S_OK) {
            // The unsent sample goes back to its allocator before the end of stream is passed on.
            // S_FALSE is the normal end of data; other results are also reported as an abort.
            sample.Reset();
            DeliverEndOfStream();
            if (filled == S_FALSE) return S_OK;
            source_->NotifyEvent(EC_ERRORABORT, filled, 0);
            return filled;
        }
        // Anything but S_OK means downstream takes no more, so the loop ends without an end of
        // stream and the thread waits for its next command.
        if (Deliver(sample.get()) != S_OK) return S_OK;
    }
}
