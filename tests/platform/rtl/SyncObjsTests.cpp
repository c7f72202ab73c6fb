#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <fstream>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "ProcessStatus.h"
#include "platform/rtl/SyncObjs.h"

namespace {

using namespace std::chrono_literals;

// Returns once a thread is blocked in a wait of Object.
template <class T>
void AwaitBlockedWaiter(const T& object) {
    while (object.Waiters() == 0) std::this_thread::yield();
}

TEST(SyncObjs, CriticalSectionIsRecursiveAndExclusive) {
    TCriticalSection cs;
    TLock outer(cs);
    EXPECT_TRUE(cs.TryEnter());
    cs.Leave();
    bool otherGotIt = true;
    std::thread([&] { otherGotIt = cs.TryEnter(); }).join();
    EXPECT_FALSE(otherGotIt);
}

TEST(SyncObjs, ManualResetEventStaysSet) {
    TEvent event(true, false);
    EXPECT_EQ(event.WaitFor(0), wrTimeout);
    event.SetEvent();
    EXPECT_EQ(event.WaitFor(0), wrSignaled);
    EXPECT_EQ(event.WaitFor(0), wrSignaled);
    event.ResetEvent();
    EXPECT_EQ(event.WaitFor(10), wrTimeout);
}

TEST(SyncObjs, AutoResetEventReleasesOneWait) {
    TEvent event(false, true);
    EXPECT_EQ(event.WaitFor(0), wrSignaled);
    EXPECT_EQ(event.WaitFor(0), wrTimeout);
}

TEST(SyncObjs, EventWakesAWaitingThread) {
    TEvent event(false, false);
    TWaitResult result = wrError;
    std::thread waiter([&] { result = event.WaitFor(INFINITE); });
    AwaitBlockedWaiter(event);
    event.SetEvent();
    waiter.join();
    EXPECT_EQ(result, wrSignaled);
    EXPECT_EQ(event.Waiters(), 0);
}

TEST(SyncObjs, SemaphoreCountsItsSlots) {
    TSemaphore semaphore(1, 2);
    EXPECT_EQ(semaphore.MaximumCount(), 2);
    EXPECT_EQ(semaphore.WaitFor(0), wrSignaled);
    EXPECT_EQ(semaphore.WaitFor(0), wrTimeout);
    semaphore.Release();
    semaphore.Release();
    EXPECT_THROW(semaphore.Release(), ESemaphoreError);
    EXPECT_EQ(semaphore.WaitFor(0), wrSignaled);
    EXPECT_EQ(semaphore.WaitFor(0), wrSignaled);
}

TEST(SyncObjs, SemaphoreReleaseWakesAWaiter) {
    TSemaphore semaphore(0, 1);
    TWaitResult result = wrError;
    std::thread waiter([&] { result = semaphore.WaitFor(5000); });
    AwaitBlockedWaiter(semaphore);
    semaphore.Release();
    waiter.join();
    EXPECT_EQ(result, wrSignaled);
    EXPECT_EQ(semaphore.Waiters(), 0);
}

TEST(SyncObjs, SemaphoreArguments) {
    EXPECT_THROW(TSemaphore(2, 1), EArgumentOutOfRangeException);
    EXPECT_THROW(TSemaphore(0, 0), EArgumentOutOfRangeException);
    EXPECT_THROW(TSemaphore(1, 1, "a/b"), EArgumentException);
}

// Waits of a full semaphore, local and named: time-out, and cancellation
// from another thread.
class FullSemaphore : public testing::TestWithParam<const char*> {};

TEST_P(FullSemaphore, WaitTimesOutOrIsAbandoned) {
    TSemaphore semaphore(0, 1, GetParam());
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(semaphore.WaitFor(50), wrTimeout);
    EXPECT_GE(std::chrono::steady_clock::now() - start, 50ms);

    TEvent cancel;
    TWaitResult result = wrError;
    std::thread waiter([&] { result = semaphore.WaitFor(INFINITE, &cancel); });
    AwaitBlockedWaiter(semaphore);
    cancel.SetEvent();
    waiter.join();
    EXPECT_EQ(result, wrAbandoned);
}

// Requests for a slot hold no thread each: one thread of the semaphore grants
// them oldest first as slots come free, and runs their Granted; one withdrawn
// before its grant never runs.
TEST_P(FullSemaphore, RequestsAreGrantedOldestFirstByOneThreadOfTheSemaphore) {
    constexpr int kRequests = 20;
    TSemaphore semaphore(0, 1, GetParam());
    std::mutex mutex;
    std::condition_variable granted;
    std::vector<int> order;
    std::set<std::thread::id> grantingThreads;
    const int threadsBefore = ProcessThreads();
    std::vector<std::shared_ptr<TSlotRequest>> requests;
    for (int i = 0; i < kRequests; ++i)
        requests.push_back(semaphore.Request([&, i] {
            std::lock_guard lock(mutex);
            order.push_back(i);
            grantingThreads.insert(std::this_thread::get_id());
            granted.notify_all();
        }));
    EXPECT_LE(ProcessThreads() - threadsBefore, 1);
    EXPECT_EQ(semaphore.OpenRequests(), kRequests);
    EXPECT_TRUE(semaphore.Withdraw(requests[1]));
    std::vector<int> expected = {0};
    for (int i = 2; i < kRequests; ++i) expected.push_back(i);
    for (size_t served = 1; served <= expected.size(); ++served) {
        semaphore.Release();
        std::unique_lock lock(mutex);
        ASSERT_TRUE(granted.wait_for(lock, 10s, [&] { return order.size() == served; }));
    }
    EXPECT_EQ(order, expected);
    EXPECT_EQ(grantingThreads.size(), 1u);
    EXPECT_FALSE(grantingThreads.contains(std::this_thread::get_id()));
    EXPECT_FALSE(semaphore.Withdraw(requests[0]));
    EXPECT_EQ(semaphore.OpenRequests(), 0);
    EXPECT_EQ(semaphore.WaitFor(0), wrTimeout) << "the last one granted holds the slot";
}

// A withdraw that comes while the request's Granted runs answers once it has returned.
TEST_P(FullSemaphore, AWithdrawDuringTheGrantAnswersOnceGrantedHasReturned) {
    TSemaphore semaphore(0, 1, GetParam());
    TEvent letGo;
    std::atomic<bool> entered = false, returned = false;
    const auto request = semaphore.Request([&] {
        entered = true;
        letGo.WaitFor(10000);
        returned = true;
    });
    semaphore.Release();
    while (!entered) std::this_thread::yield();
    bool withdrawn = true, sawReturned = false;
    std::thread withdrawer([&] {
        withdrawn = semaphore.Withdraw(request);
        sawReturned = returned;
    });
    std::this_thread::sleep_for(20ms); // most likely waiting by now; either way the answer must follow the grant
    letGo.SetEvent();
    withdrawer.join();
    EXPECT_FALSE(withdrawn);
    EXPECT_TRUE(sawReturned);
}

INSTANTIATE_TEST_SUITE_P(LocalAndNamed, FullSemaphore, testing::Values("", "CancelSem"));

TEST(SyncObjs, NamedSemaphoreSharesSlotsAndTheFirstMaximum) {
    TSemaphore first(2, 2, "SharedSem");
    TSemaphore second(5, 5, "SharedSem");
    EXPECT_EQ(second.MaximumCount(), 2);
    EXPECT_EQ(first.WaitFor(0), wrSignaled);
    EXPECT_EQ(second.WaitFor(0), wrSignaled);
    EXPECT_EQ(second.WaitFor(0), wrTimeout);
    second.Release();
    EXPECT_THROW(second.Release(), ESemaphoreError) << "releases only what it holds";
    EXPECT_EQ(first.WaitFor(0), wrSignaled);
}

// Threads of one process wait on a named semaphore whose slots another
// opener holds, as another process would. They take turns looking at the
// slots; when two come free at once and two waiters take them and keep them,
// the one left still sees the third come free in the other opener, whether
// its wait can be cancelled or not.
TEST(SyncObjs, NamedSemaphoreWaitersAllGetSlotsAsTheyComeFree) {
    constexpr int kWaiters = 3;
    const auto servedWithin = [](const std::atomic<int>& served, int count) {
        const auto deadline = std::chrono::steady_clock::now() + 5s;
        while (served < count && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(1ms);
        return served == count;
    };
    for (const bool cancellable : {false, true}) {
        SCOPED_TRACE(cancellable ? "waits with a cancel event" : "plain waits");
        TSemaphore other(kWaiters, kWaiters, "TurnSem");
        for (int i = 0; i < kWaiters; ++i) ASSERT_EQ(other.WaitFor(0), wrSignaled);
        TSemaphore own(0, kWaiters, "TurnSem");
        TEvent cancel, done;
        std::atomic<int> served = 0;
        std::vector<std::thread> waiters;
        for (int i = 0; i < kWaiters; ++i)
            waiters.emplace_back([&] {
                if (own.WaitFor(20000, cancellable ? &cancel : nullptr) != wrSignaled) return;
                ++served;
                done.WaitFor(20000);
                own.Release();
            });
        std::this_thread::sleep_for(50ms);
        other.Release();
        other.Release();
        EXPECT_TRUE(servedWithin(served, 2));
        other.Release();
        EXPECT_TRUE(servedWithin(served, 3)) << "the waiter left behind";
        done.SetEvent();
        for (std::thread& waiter : waiters) waiter.join();
    }
}

TEST(SyncObjs, NamedSemaphoreSlotsBeyondTheInitialCountStartHeld) {
    TSemaphore first(0, 1, "HeldSem");
    TSemaphore second(0, 1, "HeldSem");
    EXPECT_EQ(second.WaitFor(0), wrTimeout);
    first.Release();
    EXPECT_EQ(second.WaitFor(0), wrSignaled);
}

// A child process that takes a slot of "ThreadSem", reports it and waits to be killed.
pid_t SpawnHolder(int reportFd) {
    const pid_t pid = fork();
    if (pid == 0) {
        TSemaphore semaphore(2, 2, "ThreadSem");
        const char got = semaphore.WaitFor(5000) == wrSignaled ? 'y' : 'n';
        if (write(reportFd, &got, 1) != 1) _exit(1);
        for (;;) pause();
    }
    return pid;
}

TEST(SyncObjs, NamedSemaphoreSlotOfAKilledProcessComesFree) {
    int report[2];
    ASSERT_EQ(pipe(report), 0);
    TSemaphore semaphore(2, 2, "ThreadSem");
    const pid_t holders[2] = {SpawnHolder(report[1]), SpawnHolder(report[1])};
    for (int i = 0; i < 2; ++i) {
        char got = 0;
        ASSERT_EQ(read(report[0], &got, 1), 1);
        EXPECT_EQ(got, 'y');
    }
    EXPECT_EQ(semaphore.WaitFor(50), wrTimeout);
    kill(holders[0], SIGKILL);
    waitpid(holders[0], nullptr, 0);
    EXPECT_EQ(semaphore.WaitFor(5000), wrSignaled);
    kill(holders[1], SIGKILL);
    waitpid(holders[1], nullptr, 0);
    close(report[0]);
    close(report[1]);
}

// Processes that open a new name at once all see the first opener's counts:
// it reserves the slots beyond its initial count exactly once, before any
// other process can take a slot, and the others use its maximum, not their
// own (each passes a different one).
struct TOpenAtOnce {
    int processes, initialCount, rounds;
};

class NamedSemaphoreOpenedAtOnce : public testing::TestWithParam<TOpenAtOnce> {
protected:
    // Each round, on a byte from Go: opens the semaphore, tries to take a slot,
    // reports 'y', 'n' or 'e' (raised), and on a byte from Done closes it and
    // reports 'c'. Ends when Go is closed.
    [[noreturn]] static void RunOpener(int index, int go, int report, int done) {
        const int initialCount = GetParam().initialCount;
        char c;
        while (read(go, &c, 1) == 1) {
            std::unique_ptr<TSemaphore> semaphore;
            char got = 'e';
            try {
                semaphore = std::make_unique<TSemaphore>(initialCount, initialCount + 1 + index % 3, "CrowdSem");
                got = semaphore->WaitFor(0) == wrSignaled ? 'y' : 'n';
            } catch (...) {
            }
            if (write(report, &got, 1) != 1 || read(done, &c, 1) != 1) _exit(1);
            semaphore.reset();
            if (write(report, "c", 1) != 1) _exit(1);
        }
        _exit(0);
    }
};

TEST_P(NamedSemaphoreOpenedAtOnce, FreesOnlyTheInitialCount) {
    const auto [processes, initialCount, rounds] = GetParam();
    int go[2], report[2], done[2];
    ASSERT_EQ(pipe(go), 0);
    ASSERT_EQ(pipe(report), 0);
    ASSERT_EQ(pipe(done), 0);
    std::vector<pid_t> children;
    for (int i = 0; i < processes; ++i) {
        const pid_t child = fork();
        if (child == 0) {
            close(go[1]);
            close(report[0]);
            close(done[1]);
            RunOpener(i, go[0], report[1], done[0]);
        }
        children.push_back(child);
    }
    const std::string bytes(processes, 'x');
    const auto readAll = [&](std::string& got) {
        got.assign(processes, 0);
        for (size_t n = 0; n < got.size();) {
            const ssize_t r = read(report[0], got.data() + n, got.size() - n);
            if (r <= 0) return false;
            n += r;
        }
        return true;
    };
    for (int round = 0; round < rounds && !HasFailure(); ++round) {
        std::string got, closed;
        ASSERT_EQ(write(go[1], bytes.data(), bytes.size()), processes);
        ASSERT_TRUE(readAll(got));
        EXPECT_EQ(std::count(got.begin(), got.end(), 'y'), initialCount) << "round " << round << ": " << got;
        EXPECT_EQ(got.find('e'), std::string::npos) << "round " << round << ": " << got;
        ASSERT_EQ(write(done[1], bytes.data(), bytes.size()), processes);
        ASSERT_TRUE(readAll(closed));
    }
    close(go[1]);
    for (pid_t child : children) {
        int status = -1;
        waitpid(child, &status, 0);
        EXPECT_EQ(status, 0);
    }
    for (int fd : {go[0], report[0], report[1], done[0], done[1]}) close(fd);
}

INSTANTIATE_TEST_SUITE_P(SyncObjs, NamedSemaphoreOpenedAtOnce,
                         testing::Values(TOpenAtOnce{2, 0, 500}, TOpenAtOnce{16, 3, 200}),
                         [](const auto& info) { return "By" + std::to_string(info.param.processes) + "Processes"; });

// An opener that fails half-way, here when it cannot write the maximum count,
// leaves nothing locked for the next one.
TEST(SyncObjs, NamedSemaphoreThatFailsToOpenLocksNothing) {
    const pid_t child = fork();
    if (child == 0) {
        alarm(10); // a lock left behind blocks the second opener for good
        signal(SIGXFSZ, SIG_IGN);
        rlimit limit{};
        getrlimit(RLIMIT_FSIZE, &limit);
        rlimit none = limit;
        none.rlim_cur = 0;
        setrlimit(RLIMIT_FSIZE, &none);
        bool failed = false;
        try {
            TSemaphore semaphore(0, 2, "FailSem");
        } catch (const Exception&) {
            failed = true;
        }
        setrlimit(RLIMIT_FSIZE, &limit);
        TSemaphore semaphore(1, 1, "FailSem");
        _exit(failed && semaphore.WaitFor(0) == wrSignaled ? 0 : 1);
    }
    int status = -1;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
}

} // namespace
