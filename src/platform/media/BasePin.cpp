/*
 * Connects two pins by finding a media type both accept, and undoes an attempt that fails. Connect
 * checks the state, AgreeMediaType picks which types to try, TryMediaTypes walks one list of them,
 * and AttemptConnection does the handshake, calling ReceiveConnection on the peer. Derived pins
 * take part through CheckConnect, CheckMediaType, SetMediaType and CompleteConnect, called in that
 * order, with BreakConnect as the undo step. References to a pin are passed on to its filter,
 * whose lifetime decides the pin's.
 */
#include "platform/media/BasePin.h"

#include "platform/media/Enumerators.h"

TBCBasePin::TBCBasePin(const String& objectName, TBCBaseFilter* filter, TCriticalSection* lock,
                       const String& pinName, PIN_DIRECTION direction)
    : TImplements(objectName, nullptr), pinName_(pinName), direction_(direction), lock_(lock), filter_(filter) {
    RTL_ASSERT(filter != nullptr, "BaseClass: a pin without filter");
    RTL_ASSERT(lock != nullptr, "Lock = nil !");
}

TBCBasePin::~TBCBasePin() {
    RTL_ASSERT(!connected_, "BaseClass: a connected pin destroyed");
    RTL_ASSERT(pinRefs_.load() == 0, "BaseClass: a pin destroyed with references left");
}

int32_t TBCBasePin::_AddRef() {
    const int32_t count = pinRefs_.fetch_add(1, std::memory_order_relaxed) + 1;
    filter_->_AddRef();
    return count;
}

int32_t TBCBasePin::_Release() {
    // The count is kept in a local because nothing of the pin may be touched after the filter's
    // release below.
    const int32_t count = pinRefs_.fetch_sub(1, std::memory_order_acq_rel) - 1;
    RTL_ASSERT(count >= 0, "BaseClass: a pin's count went negative");
    filter_->_Release(); // may free the filter and with it this pin
    return count;
}

HRESULT TBCBasePin::CheckConnectable() const {
    if (connected_) return VFW_E_ALREADY_CONNECTED;
    // A pin on an active filter can connect only when canReconnectWhenActive_ is set.
    if (!IsStopped() && !canReconnectWhenActive_) return VFW_E_NOT_STOPPED;
    return S_OK;
}

HRESULT TBCBasePin::Connect(IPin* receivePin, const AM_MEDIA_TYPE* type) {
    if (!receivePin) return E_POINTER;
    TLock lock(*lock_);
    HRESULT hr = CheckConnectable();
    if (Failed(hr)) return hr;
    hr = AgreeMediaType(receivePin, type);
    if (Failed(hr)) {
        RTL_ASSERT(Succeeded(BreakConnect()), "BaseClass: BreakConnect failed");
        return hr;
    }
    return S_OK;
}

HRESULT TBCBasePin::AgreeMediaType(IPin* receivePin, const AM_MEDIA_TYPE* type) {
    // A fully specified type is tried alone, with no search. A null or partial type leads to the
    // two passes below, where a partial one serves as a filter.
    if (type && !MediaTypeIsPartiallySpecified(*type)) return AttemptConnection(receivePin, *type);
    HRESULT failure = VFW_E_NO_ACCEPTABLE_TYPES;
    for (int pass = 0; pass < 2; ++pass) {
        // Each pass takes one side's types. With tryMyTypesFirst_ false, pass 0 gives (true ==
        // false), so the peer's types come first, and pass 1 gives (false == false), so our own
        // follow; with true the order is reversed.
        const bool ownTypes = (pass == 0) == tryMyTypesFirst_;
        TIntfPtr<IEnumMediaTypes> types;
        const HRESULT enumHr = ownTypes ? EnumMediaTypes(types) : receivePin->EnumMediaTypes(types);
        if (Failed(enumHr) || !types) continue;
        const HRESULT hr = TryMediaTypes(receivePin, type, types.get());
        if (Succeeded(hr)) return S_OK;
        if (!IsTypeRefusal(hr)) failure = hr;
    }
    return failure;
}

HRESULT TBCBasePin::TryMediaTypes(IPin* receivePin, const AM_MEDIA_TYPE* pattern, IEnumMediaTypes* types) {
    if (Failed(types->Reset())) return VFW_E_NO_ACCEPTABLE_TYPES;
    HRESULT failure = VFW_E_NO_ACCEPTABLE_TYPES;
    for (;;) {
        AM_MEDIA_TYPE* candidate = nullptr;
        ULONG fetched = 0;
        // Anything but S_OK with exactly one type ends the list, an enumerator error included.
        if (types->Next(1, &candidate, &fetched) != S_OK || fetched != 1) break;
        HRESULT hr = VFW_E_NO_ACCEPTABLE_TYPES;
        if (!pattern || MediaTypeMatchesPartial(*pattern, *candidate)) hr = AttemptConnection(receivePin, *candidate);
        // The fetched type is ours to free, whether it was tried or skipped by the pattern.
        DeleteMediaType(candidate);
        if (Succeeded(hr)) return S_OK;
        // Refusals are normal during a search, so only another kind of failure replaces the
        // default result; the latest such failure is returned if no type connects.
        if (!IsTypeRefusal(hr) && hr != VFW_E_NO_ACCEPTABLE_TYPES) failure = hr;
    }
    return failure;
}

HRESULT TBCBasePin::AttemptConnection(IPin* receivePin, const AM_MEDIA_TYPE& type) {
    HRESULT hr = CheckConnect(receivePin);
    if (Failed(hr)) {
        RTL_ASSERT(Succeeded(BreakConnect()), "BaseClass: BreakConnect failed");
        return hr;
    }
    hr = CheckMediaType(type);
    // Only S_OK accepts the type. S_FALSE counts as success to Succeeded, yet it means refusal
    // here and becomes VFW_E_TYPE_NOT_ACCEPTED below.
    if (hr == S_OK) {
        // Set before the next steps, so overrides of SetMediaType and CompleteConnect can already
        // reach the peer.
        SetConnected(receivePin);
        hr = SetMediaType(type);
        if (Succeeded(hr)) {
            hr = receivePin->ReceiveConnection(this, &type);
            if (Succeeded(hr)) {
                hr = CompleteConnect(receivePin);
                if (Succeeded(hr)) return S_OK;
                // The peer has already completed its side, so it must be told to drop the
                // connection before ours is undone.
                receivePin->Disconnect();
            }
        }
    } else if (Succeeded(hr) || IsTypeRefusal(hr)) {
        hr = VFW_E_TYPE_NOT_ACCEPTED;
    }
    SetConnected(nullptr);
    RTL_ASSERT(Succeeded(BreakConnect()), "BaseClass: BreakConnect failed");
    return hr;
}

// The receiving half of AttemptConnection, run on the peer under its own lock. It goes through the
// same checks in the same order but does not call back to connect, and on failure it leaves this
// pin unconnected, so the connector has only itself to undo.
HRESULT TBCBasePin::ReceiveConnection(IPin* connector, const AM_MEDIA_TYPE* type) {
    if (!connector || !type) return E_POINTER;
    TLock lock(*lock_);
    HRESULT hr = CheckConnectable();
    if (Failed(hr)) return hr;
    hr = CheckConnect(connector);
    if (Failed(hr)) {
        BreakConnect();
        return hr;
    }
    hr = CheckMediaType(*type);
    if (hr != S_OK) {
        BreakConnect();
        return Succeeded(hr) || IsTypeRefusal(hr) ? VFW_E_TYPE_NOT_ACCEPTED : hr;
    }
    SetConnected(connector);
    hr = SetMediaType(*type);
    if (Succeeded(hr)) hr = CompleteConnect(connector);
    if (Failed(hr)) {
        SetConnected(nullptr);
        BreakConnect();
    }
    return hr;
}

HRESULT TBCBasePin::Disconnect() {
    TLock lock(*lock_);
    if (!IsStopped()) return VFW_E_NOT_STOPPED;
    if (!connected_) return S_FALSE;
    // BreakConnect runs while connected_ is still set, so overrides can use the peer; if it fails,
    // the pin stays connected.
    const HRESULT hr = BreakConnect();
    if (Failed(hr)) return hr;
    SetConnected(nullptr);
    return S_OK;
}

HRESULT TBCBasePin::ConnectedTo(TIntfPtr<IPin>& pin) {
    TLock lock(*lock_);
    pin = connected_;
    return connected_ ? S_OK : VFW_E_NOT_CONNECTED;
}

HRESULT TBCBasePin::ConnectionMediaType(AM_MEDIA_TYPE* type) {
    if (!type) return E_POINTER;
    TLock lock(*lock_);
    if (!connected_) {
        // The caller gets an initialized type along with the error, not whatever the record held
        // before.
        InitMediaType(*type);
        return VFW_E_NOT_CONNECTED;
    }
    CopyMediaType(*type, mt_.get());
    return S_OK;
}

HRESULT TBCBasePin::QueryPinInfo(TIntfPtr<IBaseFilter>& filter, PIN_DIRECTION* direction, String& name) {
    filter = filter_;
    if (direction) *direction = direction_;
    name = pinName_;
    return S_OK;
}

HRESULT TBCBasePin::QueryDirection(PIN_DIRECTION* direction) {
    if (!direction) return E_POINTER;
    *direction = direction_;
    return S_OK;
}

HRESULT TBCBasePin::QueryId(String& id) {
    id = pinName_;
    return S_OK;
}

HRESULT TBCBasePin::QueryAccept(const AM_MEDIA_TYPE* type) {
    if (!type) return E_POINTER;
    const HRESULT hr = CheckMediaType(*type);
    // The question is yes or no, so an error turns into a no: E_INVALIDARG from CheckMediaType
    // comes back as S_FALSE.
    return Failed(hr) ? S_FALSE : hr;
}

HRESULT TBCBasePin::EnumMediaTypes(TIntfPtr<IEnumMediaTypes>& types) {
    types = MakeIntf<TBCEnumMediaTypes>(this, nullptr);
    return S_OK;
}

HRESULT TBCBasePin::EndOfStream() { return S_OK; }

HRESULT TBCBasePin::NewSegment(REFERENCE_TIME start, REFERENCE_TIME stop, double rate) {
    // These fields are atomics, so the streaming thread can store them and others read them
    // without the state lock.
    segmentStart_ = start;
    segmentStop_ = stop;
    segmentRate_ = rate;
    return S_OK;
}

HRESULT TBCBasePin::Notify(IBaseFilter*, const Quality&) { return E_NOTIMPL; }

HRESULT TBCBasePin::SetSink(IQualityControl* sink) {
    TLock lock(*lock_);
    qualitySink_ = sink;
    return S_OK;
}

HRESULT TBCBasePin::Active() { return S_OK; }

HRESULT TBCBasePin::Inactive() {
    // Without this reset an input pin's Receive would go on answering E_FAIL after the filter is
    // started again.
    runTimeError_ = false;
    return S_OK;
}

HRESULT TBCBasePin::Run(REFERENCE_TIME) { return S_OK; }

HRESULT TBCBasePin::SetMediaType(const AM_MEDIA_TYPE& type) {
    mt_.Assign(type);
    return S_OK;
}

HRESULT TBCBasePin::CheckConnect(IPin* pin) {
    PIN_DIRECTION other;
    const HRESULT hr = pin->QueryDirection(&other);
    if (Failed(hr)) return hr;
    // A connection needs one input and one output, so two pins of the same direction are refused.
    return other == direction_ ? VFW_E_INVALID_DIRECTION : S_OK;
}

HRESULT TBCBasePin::BreakConnect() { return S_OK; }

HRESULT TBCBasePin::CompleteConnect(IPin*) { return S_OK; }

// A pin that offers types of its own must override this.
HRESULT TBCBasePin::GetMediaType(int, TMediaType&) { return E_UNEXPECTED; }
