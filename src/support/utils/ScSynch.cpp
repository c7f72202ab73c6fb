/*
 * Wraps pthread mutexes, private to one object or shared by name between processes, and offers
 * recursive critical sections. A TScMutex works through mutex_, which points to memory it
 * allocated (own_), to the mapped data of a named object file (file_) or to a handle lent by
 * someone else. WaitFor turns pthread results into wait results, and Acquire builds on it. Each
 * successful wait needs its own Release by the same thread.
 */
#include "support/utils/ScSynch.h"

#include <unistd.h>

#include <cerrno>
#include <ctime>

#include "support/utils/NamedObjectFile.h"
#include "support/utils/SupportUnit.h"

namespace {

// Identifiers 0xF010-0xF01F.
constexpr TResStringRec SFailedToCreateMutex{0xF010, u"Failed to create mutex"};

constexpr const TResStringRec* ScSynchStrings[] = {&SFailedToCreateMutex};

// A recursive mutex that passes to the next waiter when its holder ends.
// Returns 0 or the error.
int InitMutex(pthread_mutex_t* mutex, bool processShared) {
    pthread_mutexattr_t attributes;
    int error = pthread_mutexattr_init(&attributes);
    if (error) return error;
    error = pthread_mutexattr_settype(&attributes, PTHREAD_MUTEX_RECURSIVE);
    // Robustness is what makes a later lock return EOWNERDEAD after the holder has ended; without
    // it that lock would block for good.
    if (!error) error = pthread_mutexattr_setrobust(&attributes, PTHREAD_MUTEX_ROBUST);
    if (!error && processShared) error = pthread_mutexattr_setpshared(&attributes, PTHREAD_PROCESS_SHARED);
    if (!error) error = pthread_mutex_init(mutex, &attributes);
    pthread_mutexattr_destroy(&attributes);
    return error;
}

timespec DeadlineAfter(uint32_t milliseconds) {
    timespec deadline{};
    // The clock must be the one WaitFor names in pthread_mutex_clocklock. Being monotonic, it is
    // not moved by changes of the system time.
    clock_gettime(CLOCK_MONOTONIC, &deadline);
    deadline.tv_sec += milliseconds / 1000;
    deadline.tv_nsec += static_cast<long>(milliseconds % 1000) * 1000000;
    // One carry is enough, as both parts are below a second: 2500 ms added to 10 s and 700000000
    // ns gives 12 s and 1200000000 ns, which becomes 13 s and 200000000 ns.
    if (deadline.tv_nsec >= 1000000000) {
        ++deadline.tv_sec;
        deadline.tv_nsec -= 1000000000;
    }
    return deadline;
}

// Whether the calling thread holds the mutex: glibc keeps the holder's thread
// id in the mutex. Asking by a failing unlock would count as a misuse.
bool HeldByCallingThread(const pthread_mutex_t* mutex) { return mutex->__data.__owner == gettid(); }

} // namespace

extern const TSupportUnit ScSynchUnit{u"ScSynch", SC_UNIT_VERSION("src/support/utils/ScSynch.cpp"), ScSynchStrings};

TScWaitResult TScDispatcherObject::SignalAndWait(TScDispatcherObject& other, uint32_t timeOut) {
    return Signal() ? other.WaitFor(timeOut) : wrError;
}

TScMutex::TScMutex(bool initialOwner, const String& name) : TScDispatcherObject(name) {
    if (name.IsEmpty()) {
        own_ = std::make_unique<pthread_mutex_t>();
        if (const int error = InitMutex(own_.get(), false))
            throw EScMutexError(static_cast<uint32_t>(error), LoadResString(SFailedToCreateMutex));
        mutex_ = own_.get();
        // Nobody else knows this new mutex yet, so the lock cannot block.
        if (initialOwner) pthread_mutex_lock(mutex_);
        return;
    }
    // Set up (and taken) while no other process can open the name yet.
    const auto setUp = [initialOwner](void* data) {
        auto* mutex = static_cast<pthread_mutex_t*>(data);
        if (const int error = InitMutex(mutex, true)) RaiseLastOSError(error, "pthread_mutex_init");
        if (initialOwner) pthread_mutex_lock(mutex);
    };
    try {
        file_ = TNamedObjectFile::Open(TNamedObjectFile::TKind::Mutex, name, sizeof(pthread_mutex_t),
                                       TNamedObjectFile::TView::ReadWrite, setUp);
    } catch (const EOSError& error) {
        // Callers see one exception type for both kinds of mutex, with the system's error code
        // kept.
        throw EScMutexError(static_cast<uint32_t>(error.ErrorCode()), LoadResString(SFailedToCreateMutex));
    }
    mutex_ = static_cast<pthread_mutex_t*>(file_->Data());
    // When this is true the mutex was already there and initialOwner had no effect, so a caller
    // that asked for ownership must check Existed() and wait if needed.
    existed_ = file_->Existed();
}

TScMutex::TScMutex(const String& name, std::unique_ptr<TNamedObjectFile> file)
    : TScDispatcherObject(name), file_(std::move(file)), mutex_(static_cast<pthread_mutex_t*>(file_->Data())) {
    // file_ is declared before mutex_, so the initializers above may read Data() from it; the
    // parameter has been moved from by then.
    existed_ = true;
}

TScMutex::TScMutex(pthread_mutex_t* handle) : TScDispatcherObject(String()), mutex_(handle) {}

std::unique_ptr<TScMutex> TScMutex::Open(const String& name) {
    std::unique_ptr<TNamedObjectFile> file;
    try {
        // No size and no set-up function are passed, as this call only joins a mutex that exists.
        file = TNamedObjectFile::Open(TNamedObjectFile::TKind::Mutex, name, 0);
    } catch (const EOSError& error) {
        throw EScMutexError(static_cast<uint32_t>(error.ErrorCode()), LoadResString(SFailedToCreateMutex));
    }
    if (!file) return nullptr;
    // The constructor is private, so std::make_unique could not call it.
    return std::unique_ptr<TScMutex>(new TScMutex(name, std::move(file)));
}

std::unique_ptr<TScMutex> TScMutex::Attach(pthread_mutex_t* handle) {
    return std::unique_ptr<TScMutex>(new TScMutex(handle));
}

TScMutex::~TScMutex() {
    // A mutex must not be unmapped while this thread's list of held robust mutexes points into it.
    while (HeldByCallingThread(mutex_) && pthread_mutex_unlock(mutex_) == 0) {
    }
    // Only a mutex allocated by this object is destroyed; a named one may be in use by other
    // processes, and an attached one belongs to its owner.
    if (own_) pthread_mutex_destroy(mutex_);
}

bool TScMutex::Acquire(uint32_t timeOut) {
    const TScWaitResult result = WaitFor(timeOut);
    // An abandoned mutex is held just like a signaled one and has to be released too.
    return result == wrSignaled || result == wrAbandoned;
}

TScWaitResult TScMutex::WaitFor(uint32_t timeOut) {
    int error;
    if (timeOut == INFINITE) {
        error = pthread_mutex_lock(mutex_);
    } else if (timeOut == 0) {
        error = pthread_mutex_trylock(mutex_);
    } else {
        const timespec deadline = DeadlineAfter(timeOut);
        error = pthread_mutex_clocklock(mutex_, CLOCK_MONOTONIC, &deadline);
    }
    switch (error) {
    case 0: return wrSignaled;
    // The lock is already held here. It must be marked consistent before it is unlocked, or every
    // later lock fails with ENOTRECOVERABLE. The data it guards may be half changed, which
    // wrAbandoned tells the caller.
    case EOWNERDEAD: pthread_mutex_consistent(mutex_); return wrAbandoned;
    // EBUSY comes from the trylock of a zero timeout, ETIMEDOUT from the timed lock.
    case EBUSY:
    case ETIMEDOUT: return wrTimeout;
    default: return wrError;
    }
}

bool TScMutex::Release() { return pthread_mutex_unlock(mutex_) == 0; }

std::unique_ptr<TScCriticalSection> TScCriticalSection::CreateAndEnter() {
    auto section = std::make_unique<TScCriticalSection>();
    // The caller gets the section locked and owes one Leave.
    section->Enter();
    return section;
}

HRESULT TScIntfCriticalSection::QueryInterface(const TGUID& iid, void** obj) {
    if (iid == IInterface::IID) {
        IInterface* self = this;
        // A reference handed out is a lock taken, so a successful query must be paired with a
        // _Release on the same thread.
        self->_AddRef();
        *obj = self;
        return S_OK;
    }
    return GetInterface(iid, obj) ? S_OK : E_NOINTERFACE;
}

int32_t TScIntfCriticalSection::_AddRef() {
    criticalSection_->Enter();
    // The 0 is not a count: no number of references is kept, and nothing is freed when the last
    // one goes.
    return 0;
}

int32_t TScIntfCriticalSection::_Release() {
    criticalSection_->Leave();
    return 0;
}
