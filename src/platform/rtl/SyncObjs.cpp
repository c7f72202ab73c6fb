#include "platform/rtl/SyncObjs.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <list>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/rtl/DataFolder.h"
#include "platform/rtl/Files.h"

namespace {
using Clock = std::chrono::steady_clock;
} // namespace
using std::chrono::milliseconds;

void TEvent::SetEvent() {
    {
        std::lock_guard lock(mutex_);
        signaled_ = true;
    }
    if (manualReset_)
        changed_.notify_all();
    else
        changed_.notify_one();
}

void TEvent::ResetEvent() {
    std::lock_guard lock(mutex_);
    signaled_ = false;
}

TWaitResult TEvent::WaitFor(uint32_t timeoutMs) {
    std::unique_lock lock(mutex_);
    if (!signaled_) {
        ++waiters_;
        const auto isSet = [this] { return signaled_; };
        bool set = true;
        if (timeoutMs == INFINITE)
            changed_.wait(lock, isSet);
        else
            set = changed_.wait_for(lock, milliseconds(timeoutMs), isSet);
        --waiters_;
        if (!set) return wrTimeout;
    }
    if (!manualReset_) signaled_ = false;
    return wrSignaled;
}

int TEvent::Waiters() const {
    std::lock_guard lock(mutex_);
    return waiters_;
}

class TSemaphore::TSlots {
public:
    virtual ~TSlots() = default;
    virtual bool TryTake() = 0;
    // Returns at Until at the latest, earlier when a slot may have come free;
    // whether it is worth looking for one (false: only Until came).
    virtual bool Pause(Clock::time_point until) = 0;
    virtual void Give() = 0;
    virtual int Waiters() const = 0;
    virtual int Maximum() const = 0;
};

namespace {

// How often a wait looks at its cancel event and at other processes' slots.
constexpr milliseconds kPollInterval(10);

class TLocalSlots final : public TSemaphore::TSlots {
public:
    TLocalSlots(int initialCount, int maximumCount) : count_(initialCount), maximum_(maximumCount) {}

    bool TryTake() override {
        std::lock_guard lock(mutex_);
        if (count_ == 0) return false;
        --count_;
        return true;
    }
    bool Pause(Clock::time_point until) override {
        std::unique_lock lock(mutex_);
        ++waiters_;
        freed_.wait_until(lock, until, [this] { return count_ > 0; });
        --waiters_;
        return true; // looking costs nothing
    }
    void Give() override {
        {
            std::lock_guard lock(mutex_);
            if (count_ == maximum_) throw ESemaphoreError("Semaphore released more often than acquired");
            ++count_;
        }
        freed_.notify_all(); // a woken waiter may have been cancelled meanwhile
    }
    int Waiters() const override {
        std::lock_guard lock(mutex_);
        return waiters_;
    }
    int Maximum() const override { return maximum_; }

private:
    mutable std::mutex mutex_;
    std::condition_variable freed_;
    int count_;
    const int maximum_;
    int waiters_ = 0;
};

// An open file to flock; closing it drops the lock.
class TLockFile {
public:
    explicit TLockFile(const std::string& path) : path_(path) {
        fd_ = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (fd_ < 0) Raise("Cannot open ");
    }
    TLockFile(TLockFile&& other) noexcept : path_(std::move(other.path_)), fd_(std::exchange(other.fd_, -1)) {}
    TLockFile& operator=(TLockFile&&) = delete;
    ~TLockFile() {
        if (fd_ >= 0) close(fd_);
    }

    int Fd() const noexcept { return fd_; }
    // Waits for the lock.
    void Lock(int operation) const {
        while (flock(fd_, operation) != 0)
            if (errno != EINTR) Raise("Cannot lock ");
    }
    // False when another open file holds a conflicting lock.
    bool TryLock(int operation) const {
        while (flock(fd_, operation | LOCK_NB) != 0) {
            if (errno == EWOULDBLOCK) return false;
            if (errno != EINTR) Raise("Cannot lock ");
        }
        return true;
    }

private:
    [[noreturn]] void Raise(const char* what) const {
        const int error = errno;
        RaiseLastOSError(error, what + String(path_));
    }

    std::string path_;
    int fd_;
};

// One lock file per slot: a slot is held by an exclusive flock on its file, which
// the kernel drops when the holding process ends. "<name>.count" keeps the
// maximum count, and every open semaphore holds a shared lock on it. Openers go
// one at a time under an exclusive lock on "<name>.guard"; one that finds
// "<name>.count" unlocked is the only semaphore open, so it writes the maximum
// and reserves the slots beyond the initial count before the next opener looks.
class TFileSlots final : public TSemaphore::TSlots {
public:
    TFileSlots(const String& name, int initialCount, int maximumCount)
        : base_(BasePath(name)), count_(base_ + ".count") {
        const TLockFile guard(base_ + ".guard");
        guard.Lock(LOCK_EX);
        if (count_.TryLock(LOCK_EX)) {
            WriteMaximum(maximumCount);
            maximum_ = maximumCount;
            for (int i = initialCount; i < maximum_; ++i) TryTake();
        }
        count_.Lock(LOCK_SH);
        maximum_ = ReadMaximum();
    }

    bool TryTake() override {
        for (int slot = 0; slot < maximum_; ++slot) {
            TLockFile file(base_ + "." + std::to_string(slot));
            if (file.TryLock(LOCK_EX)) {
                {
                    std::lock_guard lock(mutex_);
                    held_.push_back(std::move(file));
                }
                // Gone from the waiters: when none polls now, one of those left is let look and polls on.
                std::lock_guard lock(turnMutex_);
                if (!polling_) LetOneLook(waiters_);
                return true;
            }
        }
        return false;
    }
    // The waiters of this process take turns: one looks at the lock files
    // every poll interval, the others wait until they are let look, one at a
    // time: after a turn and when a slot is given back here. (Each waiter
    // looking every interval cost a batch of 200 waiting tasks half a
    // million system calls a second.)
    bool Pause(Clock::time_point until) override {
        std::unique_lock lock(turnMutex_);
        ++waiters_;
        bool look = true;
        if (!polling_) {
            polling_ = true;
            turnChanged_.wait_until(lock, std::min(until, Clock::now() + kPollInterval), [this] { return lets_ > 0; });
            if (lets_ > 0) --lets_;
            polling_ = false;
            LetOneLook(waiters_ - 1); // it looks too, and one of the two polls on
        } else {
            look = turnChanged_.wait_until(lock, until, [this] { return lets_ > 0; });
            if (look) --lets_;
        }
        --waiters_;
        return look;
    }
    void Give() override {
        {
            std::lock_guard lock(mutex_);
            if (held_.empty()) throw ESemaphoreError("Semaphore released more often than acquired");
            held_.pop_back();
        }
        std::lock_guard lock(turnMutex_);
        LetOneLook(waiters_);
    }
    int Waiters() const override { return waiters_; }
    int Maximum() const override { return maximum_; }

private:
    static std::string BasePath(const String& name) {
        const String folder = IncludeTrailingPathDelimiter(DataFolder()) + "Locks";
        if (!ForceDirectories(folder)) {
            const int error = errno;
            RaiseLastOSError(error, "Cannot create " + folder);
        }
        return (IncludeTrailingPathDelimiter(folder) + name).ToUtf8();
    }
    [[noreturn]] void Fail(const char* call) const {
        const int error = errno;
        RaiseLastOSError(error, String(call) + " " + String(base_) + ".count");
    }
    void WriteMaximum(int maximumCount) const {
        const std::string text = std::to_string(maximumCount);
        if (ftruncate(count_.Fd(), 0) != 0 ||
            pwrite(count_.Fd(), text.data(), text.size(), 0) != static_cast<ssize_t>(text.size()))
            Fail("write");
    }
    int ReadMaximum() const {
        char buf[16] = {};
        if (pread(count_.Fd(), buf, sizeof buf - 1, 0) < 0) Fail("read");
        const int value = std::atoi(buf);
        if (value <= 0) throw ESemaphoreError("Invalid slot count in " + String(base_) + ".count");
        return value;
    }

    const std::string base_;
    const TLockFile count_; // outlives held_: the slots come free before the shared lock goes
    int maximum_ = 0;
    std::mutex mutex_;
    std::vector<TLockFile> held_;
    std::atomic<int> waiters_ = 0;
    // Under turnMutex_: one more of the Waiting waiters (at most all of them) may look.
    void LetOneLook(int waiting) {
        if (lets_ >= waiting) return;
        ++lets_;
        turnChanged_.notify_one();
    }

    std::mutex turnMutex_;
    std::condition_variable turnChanged_;
    int lets_ = 0;         // waiters let look that have not yet woken
    bool polling_ = false; // a waiter of this process looks at the files
};

} // namespace

TSemaphore::TSemaphore(int initialCount, int maximumCount, const String& name) : name_(name) {
    if (maximumCount <= 0 || initialCount < 0 || initialCount > maximumCount)
        throw EArgumentOutOfRangeException("Invalid semaphore counts");
    if (name.IsEmpty()) {
        slots_ = std::make_unique<TLocalSlots>(initialCount, maximumCount);
        return;
    }
    if (name.find(u'/') != String::npos || name == "." || name == "..")
        throw EArgumentException("Invalid semaphore name \"" + name + "\"");
    slots_ = std::make_unique<TFileSlots>(name, initialCount, maximumCount);
}

class TSlotRequest {
public:
    explicit TSlotRequest(std::function<void()> granted) : granted_(std::move(granted)) {}

private:
    friend class TSemaphore::TRequestQueue;
    enum class TState { Open, Granting, Granted, Withdrawn };
    std::function<void()> granted_;
    TState state_ = TState::Open;
    // Its place among the open requests while open.
    std::list<std::shared_ptr<TSlotRequest>>::iterator place_;
};

// The open requests, oldest first, and the one thread that waits for slots
// for them. (A thread per waiting request, each looking at the slots, was a
// batch of a thousand tasks' thousand threads waking together.)
class TSemaphore::TRequestQueue {
public:
    explicit TRequestQueue(TSemaphore& semaphore) : semaphore_(semaphore), thread_([this] { Serve(); }) {}
    // Open requests are dropped; a slot taken for none is given back.
    ~TRequestQueue() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.SetEvent();
        changed_.notify_all();
        thread_.join();
    }

    std::shared_ptr<TSlotRequest> Add(std::function<void()> granted) {
        auto request = std::make_shared<TSlotRequest>(std::move(granted));
        {
            std::lock_guard lock(mutex_);
            request->place_ = open_.insert(open_.end(), request);
        }
        changed_.notify_all();
        return request;
    }

    bool Withdraw(const std::shared_ptr<TSlotRequest>& request) {
        using enum TSlotRequest::TState;
        std::unique_lock lock(mutex_);
        if (request->state_ == Open) {
            open_.erase(request->place_);
            request->state_ = Withdrawn;
            request->granted_ = nullptr;
            // The wait for a slot is for nobody now.
            if (open_.empty()) wake_.SetEvent();
            return true;
        }
        changed_.wait(lock, [&] { return request->state_ != Granting; });
        return request->state_ == Withdrawn;
    }

    int Open() const {
        std::lock_guard lock(mutex_);
        return static_cast<int>(open_.size());
    }

private:
    void Serve() {
        using enum TSlotRequest::TState;
        std::unique_lock lock(mutex_);
        for (;;) {
            changed_.wait(lock, [this] { return stopping_ || !open_.empty(); });
            if (stopping_) return;
            lock.unlock();
            const bool taken = semaphore_.WaitFor(INFINITE, &wake_) == wrSignaled;
            lock.lock();
            if (!taken) continue;
            if (open_.empty() || stopping_) {
                lock.unlock();
                semaphore_.Release();
                lock.lock();
                continue;
            }
            const std::shared_ptr<TSlotRequest> request = std::move(open_.front());
            open_.pop_front();
            request->state_ = Granting;
            lock.unlock();
            request->granted_();
            lock.lock();
            request->granted_ = nullptr;
            request->state_ = Granted;
            changed_.notify_all();
        }
    }

    TSemaphore& semaphore_;
    mutable std::mutex mutex_;
    // A request opened, granted or the queue stopping.
    std::condition_variable changed_;
    std::list<std::shared_ptr<TSlotRequest>> open_;
    bool stopping_ = false;
    // Abandons the thread's wait for a slot once no request is open.
    TEvent wake_{false};
    std::thread thread_;
};

TSemaphore::~TSemaphore() = default;

TSemaphore::TRequestQueue& TSemaphore::Requests() {
    std::call_once(requestsMade_, [this] { requests_ = std::make_unique<TRequestQueue>(*this); });
    return *requests_;
}

std::shared_ptr<TSlotRequest> TSemaphore::Request(std::function<void()> granted) {
    return Requests().Add(std::move(granted));
}

bool TSemaphore::Withdraw(const std::shared_ptr<TSlotRequest>& request) { return Requests().Withdraw(request); }

int TSemaphore::OpenRequests() { return Requests().Open(); }

TWaitResult TSemaphore::WaitFor(uint32_t timeoutMs, TEvent* cancel) {
    const auto start = Clock::now();
    bool look = true;
    for (;;) {
        if (cancel && cancel->WaitFor(0) == wrSignaled) return wrAbandoned;
        const auto now = Clock::now();
        const auto due = start + milliseconds(timeoutMs);
        const bool timedOut = timeoutMs != INFINITE && now >= due;
        if ((look || timedOut) && slots_->TryTake()) return wrSignaled;
        if (timedOut) return wrTimeout;
        auto until = timeoutMs != INFINITE ? due : now + std::chrono::hours(1);
        if (cancel) until = std::min(until, now + kPollInterval);
        look = slots_->Pause(until);
    }
}

void TSemaphore::Release() { slots_->Give(); }

int TSemaphore::Waiters() const { return slots_->Waiters(); }

int TSemaphore::MaximumCount() const { return slots_->Maximum(); }
