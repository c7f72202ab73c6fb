/*
 * Hands out a fixed set of media buffers as counted samples and takes each one back when its last
 * reference goes. Commit builds the set, GetBuffer waits for a free sample and clears its
 * properties, and a final _Release passes the sample to ReturnSample, which wakes the waiters. One
 * mutex guards the free list, the committed flag and the properties. Memory goes only when the
 * allocator is decommitted and the last sample is back, or in the destructor.
 */
#include "platform/media/MemAllocator.h"

#include <new>

HRESULT TSampleTimes::Get(REFERENCE_TIME* outStart, REFERENCE_TIME* outStop, HRESULT notSet) const {
    if (!outStart || !outStop) return E_POINTER;
    // Both outputs stay untouched here; the caller supplies the code, so sample times and media
    // times can share this struct.
    if (!valid) return notSet;
    *outStart = start;
    *outStop = stop;
    return S_OK;
}

void TSampleTimes::Set(const REFERENCE_TIME* newStart, const REFERENCE_TIME* newStop) {
    // Start alone decides: with a null start the stop is ignored. A start of 500 with no stop is
    // stored as 500 to 501.
    valid = newStart != nullptr;
    start = newStart ? *newStart : 0;
    stop = newStart ? (newStop ? *newStop : *newStart + 1) : 0;
}

TMediaSample::TMediaSample(TMemAllocator* allocator, BYTE* buffer, long size)
    : TImplements(u"Media Sample"), allocator_(allocator), buffer_(buffer), size_(size) {}

HRESULT TMediaSample::QueryInterface(const TGUID& iid, void** obj) {
    if (iid == IInterface::IID) {
        IInterface* self = static_cast<IMediaSample*>(this);
        self->_AddRef();
        *obj = self;
        return S_OK;
    }
    return GetInterface(iid, obj) ? S_OK : E_NOINTERFACE;
}

// Relaxed is enough for taking a reference; the acquire-release decrement in _Release makes every
// holder's writes visible to whoever returns the sample.
int32_t TMediaSample::_AddRef() { return refCount_.fetch_add(1, std::memory_order_relaxed) + 1; }

int32_t TMediaSample::_Release() {
    const int32_t count = refCount_.fetch_sub(1, std::memory_order_acq_rel) - 1;
    RTL_ASSERT(count >= 0, "MemAllocator: a sample's count went negative");
    // ReturnSample may delete this very sample, so only the local count is used afterwards.
    if (count == 0) allocator_->ReturnSample(this);
    return count;
}

// GetBuffer calls this before each handout, so no time, flag or type from the previous use gets
// through. The bytes in the buffer are left as they were.
void TMediaSample::ClearProperties() {
    time_ = {};
    mediaTime_ = {};
    syncPoint_ = discontinuity_ = false;
    actualLength_ = size_;
    type_.reset();
}

HRESULT TMediaSample::GetPointer(BYTE** buffer) {
    if (!buffer) return E_POINTER;
    *buffer = buffer_;
    return S_OK;
}

HRESULT TMediaSample::GetTime(REFERENCE_TIME* start, REFERENCE_TIME* stop) {
    return time_.Get(start, stop, VFW_E_SAMPLE_TIME_NOT_SET);
}

HRESULT TMediaSample::SetTime(const REFERENCE_TIME* start, const REFERENCE_TIME* stop) {
    time_.Set(start, stop);
    return S_OK;
}

HRESULT TMediaSample::GetMediaTime(REFERENCE_TIME* start, REFERENCE_TIME* stop) {
    return mediaTime_.Get(start, stop, VFW_E_MEDIA_TIME_NOT_SET);
}

HRESULT TMediaSample::SetMediaTime(const REFERENCE_TIME* start, const REFERENCE_TIME* stop) {
    mediaTime_.Set(start, stop);
    return S_OK;
}

HRESULT TMediaSample::SetSyncPoint(bool value) {
    syncPoint_ = value;
    return S_OK;
}

HRESULT TMediaSample::SetDiscontinuity(bool value) {
    discontinuity_ = value;
    return S_OK;
}

HRESULT TMediaSample::SetActualDataLength(long length) {
    // Both ends are allowed: a 4096-byte buffer takes 0 to 4096 and refuses 4097.
    if (length < 0 || length > size_) return E_INVALIDARG;
    actualLength_ = length;
    return S_OK;
}

HRESULT TMediaSample::GetMediaType(AM_MEDIA_TYPE** type) {
    if (!type) return E_POINTER;
    *type = type_ ? CreateMediaType(type_->get()) : nullptr;
    // No type set is S_FALSE with a null result, so a null result past this line can only mean the
    // copy could not be made.
    if (!type_) return S_FALSE;
    return *type ? S_OK : E_OUTOFMEMORY;
}

HRESULT TMediaSample::SetMediaType(const AM_MEDIA_TYPE* type) {
    if (type)
        type_ = std::make_unique<TMediaType>(*type);
    else
        type_.reset();
    return S_OK;
}

TMemAllocator::TMemAllocator() : TImplements(u"Memory Allocator", nullptr) {}

TMemAllocator::~TMemAllocator() {
    std::lock_guard lock(mutex_);
    FreeBuffersLocked();
}

HRESULT TMemAllocator::SetProperties(const ALLOCATOR_PROPERTIES& request, ALLOCATOR_PROPERTIES& actual) {
    std::lock_guard lock(mutex_);
    // Samples still out after a Decommit use buffers laid out by the present properties, so these
    // must not change until the last is back.
    if (committed_ || free_.size() != samples_.size()) return VFW_E_WRONG_STATE;
    if (request.cBuffers < 0 || request.cbBuffer < 0 || request.cbPrefix < 0) return E_INVALIDARG;
    props_ = request;
    if (props_.cbAlign < 1) props_.cbAlign = 1;
    // Aligned operator new needs a power of two: 16 & 15 is 0 and passes, 12 & 11 is 8 and fails.
    if ((props_.cbAlign & (props_.cbAlign - 1)) != 0) return E_INVALIDARG;
    actual = props_;
    return S_OK;
}

HRESULT TMemAllocator::GetProperties(ALLOCATOR_PROPERTIES& props) {
    std::lock_guard lock(mutex_);
    props = props_;
    return S_OK;
}

HRESULT TMemAllocator::Commit() {
    std::lock_guard lock(mutex_);
    if (committed_) return S_OK;
    // The set is still here if Decommit came while samples were out. It is used again, and still
    // fits because SetProperties was refused meanwhile.
    if (samples_.empty()) {
        for (long i = 0; i < props_.cBuffers; ++i) {
            auto* buffer = static_cast<BYTE*>(::operator new(size_t(props_.cbPrefix + props_.cbBuffer),
                                                             std::align_val_t(size_t(props_.cbAlign)),
                                                             std::nothrow));
            if (!buffer) {
                // All or nothing: the blocks from earlier rounds go too, and committed_ stays
                // false.
                FreeBuffersLocked();
                return E_OUTOFMEMORY;
            }
            buffers_.push_back(buffer);
            // With a prefix of 8 and a buffer of 1024 the block has 1032 bytes, and the sample
            // sees the 1024 from byte 8 on. The alignment is that of the block's start.
            samples_.push_back(std::make_unique<TMediaSample>(this, buffer + props_.cbPrefix, props_.cbBuffer));
            free_.push_back(samples_.back().get());
        }
    }
    committed_ = true;
    return S_OK;
}

HRESULT TMemAllocator::Decommit() {
    {
        std::lock_guard lock(mutex_);
        committed_ = false;
        // With samples still out, freeing is left to the ReturnSample call that brings the last
        // one back.
        if (free_.size() == samples_.size()) FreeBuffersLocked();
    }
    sampleFreed_.notify_all();
    return S_OK;
}

// The caller holds mutex_. The samples go before the blocks they point into, and the aligned
// delete needs the same cbAlign the blocks were allocated with.
void TMemAllocator::FreeBuffersLocked() {
    free_.clear();
    samples_.clear();
    for (BYTE* buffer : buffers_) ::operator delete(buffer, std::align_val_t(size_t(props_.cbAlign)));
    buffers_.clear();
}

HRESULT TMemAllocator::GetBuffer(TIntfPtr<IMediaSample>& sample, const REFERENCE_TIME*, const REFERENCE_TIME*,
                                 DWORD) {
    std::unique_lock lock(mutex_);
    sampleFreed_.wait(lock, [this] { return !committed_ || !free_.empty(); });
    // Tested before the free list is used, so a decommitted allocator hands out nothing even if
    // samples are free.
    if (!committed_) {
        sample.Reset();
        return VFW_E_NOT_COMMITTED;
    }
    // The sample returned last is taken first. Once off the list it cannot reach another thread,
    // so its first reference can be counted after the unlock.
    TMediaSample* taken = free_.back();
    free_.pop_back();
    taken->ClearProperties();
    _AddRef(); // the allocator lives while a sample is out
    lock.unlock();
    sample = taken;
    return S_OK;
}

void TMemAllocator::ReturnSample(TMediaSample* sample) {
    {
        std::lock_guard lock(mutex_);
        free_.push_back(sample);
        if (!committed_ && free_.size() == samples_.size()) FreeBuffersLocked();
    }
    sampleFreed_.notify_all();
    // Drops the reference GetBuffer took. It must come last and outside the lock, since it may
    // destroy the allocator and its mutex.
    _Release();
}

int TMemAllocator::OutstandingCount() const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(samples_.size() - free_.size());
}

int TMemAllocator::BufferCount() const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(samples_.size());
}
