/*
 * Exercises TThread and the queue through which workers hand calls to the main thread. Synchronize
 * posts a call and blocks until it has run, while Queue returns at once; the main thread runs
 * posted calls in CheckSynchronize or while it waits in WaitFor. The test body is the main thread,
 * so it must drain calls while a worker is blocked in Synchronize, or neither gets further. A
 * thread does nothing until Start, and Free ends it before destruction.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <vector>

#include "platform/rtl/Threads.h"

namespace {

// A thread running a given function. It has no stop code of its own: Free
// stops it before its destructor runs.
class TTestThread : public TThread {
public:
    // Free-on-terminate is chosen here because a started thread refuses the change. Nothing runs
    // before Start, so a test can still set onDestroy and OnTerminate without racing the body.
    explicit TTestThread(std::function<void(TTestThread&)> body, bool freeOnTerminate = false)
        : TThread(true), body_(std::move(body)) {
        SetFreeOnTerminate(freeOnTerminate);
    }
    using TThread::Queue;
    using TThread::SetReturnValue;
    using TThread::Synchronize;

    // Runs first in the destructor.
    std::function<void(TTestThread&)> onDestroy;

protected:
    // Protected, so a plain delete in a test does not compile and destruction has to go through
    // Free.
    ~TTestThread() override {
        if (onDestroy) onDestroy(*this);
    }
    void Execute() override { body_(*this); }

private:
    std::function<void(TTestThread&)> body_;
};

// Runs posted calls until done holds. The timeout makes it test done again even when no call
// arrives, but there is no overall limit: a condition that never comes true loops forever.
void DrainUntil(const std::function<bool()>& done) {
    while (!done()) CheckSynchronize(10);
}

TEST(Threads, SynchronizeRunsEveryCallOnTheMainThreadInOrderPerWorker) {
    constexpr int kWorkers = 8, kCalls = 50;
    // Only calls run by Synchronize write here, one at a time on the main thread, so the vectors
    // need no lock.
    std::vector<std::vector<int>> seen(kWorkers);
    std::atomic<int> offMain = 0;
    std::vector<TThreadPtr<TTestThread>> threads;
    for (int w = 0; w < kWorkers; ++w) {
        threads.push_back(MakeThread<TTestThread>([&, w](TTestThread& self) {
            for (int i = 0; i < kCalls; ++i)
                self.Synchronize([&, w, i] {
                    if (!IsMainThread()) ++offMain;
                    seen[w].push_back(i);
                });
        }));
        threads.back()->Start();
    }
    // The workers stay blocked unless this loop runs their calls, 8 times 50 = 400 in all. Calls
    // of different workers may interleave, so order is checked for each worker separately.
    DrainUntil([&] {
        for (auto& t : threads)
            if (!t->Finished()) return false;
        return true;
    });
    EXPECT_EQ(offMain, 0);
    for (int w = 0; w < kWorkers; ++w) {
        ASSERT_EQ(seen[w].size(), size_t(kCalls));
        for (int i = 0; i < kCalls; ++i) EXPECT_EQ(seen[w][i], i);
    }
}

TEST(Threads, ExceptionsReachTheirThread) {
    String caught;
    auto thread = MakeThread<TTestThread>([&](TTestThread& self) {
        try {
            // The exception is thrown on the main thread, carried back and raised again here in
            // the worker, where the handler catches it.
            self.Synchronize([] { throw EConvertError("bad value"); });
        } catch (const EConvertError& e) {
            caught = e.Message();
        }
        // An exception that leaves Execute does not end the process; it is kept in FatalException
        // for whoever waits.
        throw EAbort("stopped");
    });
    thread->Start();
    thread->WaitFor(); // drains the dispatcher while waiting
    EXPECT_EQ(caught, "bad value");
    ASSERT_TRUE(thread->FatalException());
    EXPECT_THROW(std::rethrow_exception(thread->FatalException()), EAbort);
}

TEST(Threads, QueueDoesNotBlockAndKeepsOrder) {
    TEvent queued;
    std::vector<int> ran;
    auto thread = MakeThread<TTestThread>([&](TTestThread& self) {
        self.Queue([&] { ran.push_back(1); });
        self.Queue([&] { ran.push_back(2); });
        // Set after both posts: if Queue waited for its call to run, the main thread's wait below
        // would time out.
        queued.SetEvent();
    });
    thread->Start();
    ASSERT_EQ(queued.WaitFor(5000), wrSignaled); // nobody drained meanwhile
    EXPECT_TRUE(CheckSynchronize());
    EXPECT_EQ(ran, (std::vector<int>{1, 2}));
}

TEST(Threads, AFailingQueuedCallLeavesTheRestPending) {
    TEvent queued;
    int ran = 0;
    auto thread = MakeThread<TTestThread>([&](TTestThread& self) {
        self.Queue([] { throw EAbort("first"); });
        self.Queue([&] { ++ran; });
        queued.SetEvent();
    });
    thread->Start();
    ASSERT_EQ(queued.WaitFor(5000), wrSignaled);
    // The exception reaches the caller and ends this drain, so the second call stays queued for
    // the next one.
    EXPECT_THROW(CheckSynchronize(), EAbort);
    EXPECT_EQ(ran, 0);
    EXPECT_TRUE(CheckSynchronize());
    EXPECT_EQ(ran, 1);
}

TEST(Threads, WaitForKeepsAFailureOfAQueuedCallForCheckSynchronize) {
    int ran = 0;
    auto thread = MakeThread<TTestThread>([&](TTestThread& self) {
        self.Queue([] { throw EAbort("queued"); });
        self.Synchronize([&] { ++ran; }); // runs after the queued call, inside WaitFor
    });
    thread->Start();
    // To reach the synchronized call, WaitFor has to run the failing one before it. It holds that
    // exception back, and the next CheckSynchronize raises it once.
    EXPECT_NO_THROW(thread->WaitFor());
    EXPECT_EQ(ran, 1);
    EXPECT_THROW(CheckSynchronize(), EAbort);
    EXPECT_FALSE(CheckSynchronize());
}

TEST(Threads, RemoveQueuedEventsDropsTheOwnersCallsOnly) {
    TEvent queued;
    std::vector<int> ran;
    auto thread = MakeThread<TTestThread>([&](TTestThread& self) {
        self.Queue([&] { ran.push_back(1); });
        // A null owner ties the call to no thread, so removing this thread's calls leaves it in
        // the queue.
        TThread::Queue(nullptr, [&] { ran.push_back(2); });
        queued.SetEvent();
    });
    thread->Start();
    ASSERT_EQ(queued.WaitFor(5000), wrSignaled);
    RemoveQueuedEvents(thread.get());
    EXPECT_TRUE(CheckSynchronize());
    EXPECT_EQ(ran, (std::vector<int>{2}));
}

TEST(Threads, ACallThatDestroysItsThreadDropsTheThreadsLaterCalls) {
    std::vector<int> ran;
    // A bare pointer, because the first call frees the thread; an owning pointer would free it a
    // second time.
    auto* thread = new TTestThread([&](TTestThread& self) {
        self.Queue([&ran, &self] {
            ran.push_back(1);
            self.Free();
        });
        self.Queue([&] { ran.push_back(2); });
        TThread::Queue(nullptr, [&] { ran.push_back(3); });
    });
    // The loop below waits without draining, so all three calls are posted before the first runs.
    // That one frees the thread, which drops call 2; call 3 has no owner and still runs.
    thread->Start();
    while (!thread->Finished()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_TRUE(CheckSynchronize());
    EXPECT_EQ(ran, (std::vector<int>{1, 3}));
}

// A call that waits on the main thread (here through CheckSynchronize, as
// WaitFor does) runs the calls posted before the ones posted meanwhile.
TEST(Threads, CallsRunInOrderAcrossANestedDrain) {
    TEvent queued, more;
    std::vector<int> ran;
    auto thread = MakeThread<TTestThread>([&](TTestThread& self) {
        self.Queue([&] {
            ran.push_back(1);
            more.SetEvent();
            // The deadline lets a wrong order or a lost call fail the test instead of hanging it.
            const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
            while (ran.size() < 3 && std::chrono::steady_clock::now() < until) CheckSynchronize(10);
        });
        self.Queue([&] { ran.push_back(2); });
        queued.SetEvent();
        // Holds back the third post until the first call is running, so 3 arrives during the
        // nested drain while 2 is already pending.
        more.WaitFor(5000);
        self.Queue([&] { ran.push_back(3); });
    });
    thread->Start();
    ASSERT_EQ(queued.WaitFor(5000), wrSignaled);
    CheckSynchronize();
    DrainUntil([&] { return ran.size() >= 3; });
    EXPECT_EQ(ran, (std::vector<int>{1, 2, 3}));
}

// The dropped call holds the last reference to a thread, whose destructor
// removes that thread's calls in turn.
TEST(Threads, DroppingACallMayDestroyAThreadItOwns) {
    TEvent queued;
    std::shared_ptr<TTestThread> owned = MakeThread<TTestThread>([](TTestThread&) {});
    auto thread = MakeThread<TTestThread>([&](TTestThread& self) {
        // Moving the pointer into the closure leaves the queued call as the sole owner once the
        // body has returned.
        self.Queue([owned = std::move(owned)] {});
        queued.SetEvent();
    });
    thread->Start();
    ASSERT_EQ(queued.WaitFor(5000), wrSignaled);
    // Destroying the call enters the removal again from inside itself, which would hang or break
    // if calls were destroyed under a non-recursive lock or while the list is walked.
    RemoveQueuedEvents(thread.get());
    EXPECT_FALSE(CheckSynchronize());
}

TEST(Threads, WaitForReturnsReturnValueAndOnTerminateRunsOnTheMainThread) {
    bool onMain = false;
    TObject* sender = nullptr;
    auto thread = MakeThread<TTestThread>([](TTestThread& self) { self.SetReturnValue(42); });
    thread->OnTerminate = [&](TObject* s) {
        onMain = IsMainThread();
        sender = s;
    };
    thread->Start();
    // OnTerminate has run by the time WaitFor returns, so the values it sets can be read without a
    // lock.
    EXPECT_EQ(thread->WaitFor(), 42);
    EXPECT_TRUE(thread->Finished());
    EXPECT_TRUE(onMain);
    EXPECT_EQ(sender, thread.get());
    // A thread object runs once; having finished does not make it startable again.
    EXPECT_THROW(thread->Start(), EThread);
}

TEST(Threads, FreeOnTerminateDeletesTheThread) {
    std::atomic<bool> destroyed = false;
    bool terminated = false;
    TEvent proceed;
    auto* thread = new TTestThread([&](TTestThread&) { proceed.WaitFor(); }, true);
    // Once proceed is set the object may vanish at any moment, so this flag, not the pointer,
    // tells when it is gone.
    thread->onDestroy = [&](TTestThread&) { destroyed = true; };
    thread->OnTerminate = [&](TObject*) { terminated = true; };
    // Refused even before Start, since the object could be deleted under the waiter.
    EXPECT_THROW(thread->WaitFor(), EThread);
    thread->Start();
    EXPECT_THROW(thread->Free(), EThread) << "it frees itself";
    proceed.SetEvent();
    // The thread needs the main thread for OnTerminate, so its end has to be awaited by draining.
    DrainUntil([&] { return destroyed.load(); });
    EXPECT_TRUE(terminated);
}

// Otherwise a WaitFor already waiting would find the object deleted under it.
TEST(Threads, FreeOnTerminateCannotChangeOnceStarted) {
    TEvent proceed;
    auto thread = MakeThread<TTestThread>([&](TTestThread&) { proceed.WaitFor(); });
    thread->Start();
    EXPECT_THROW(thread->SetFreeOnTerminate(true), EThread);
    EXPECT_FALSE(thread->FreeOnTerminate());
    proceed.SetEvent();
    EXPECT_EQ(thread->WaitFor(), 0);
}

TEST(Threads, AThreadCannotFreeItself) {
    bool raised = false;
    auto thread = MakeThread<TTestThread>([&](TTestThread& self) {
        // Freeing means waiting for the thread to end, which it cannot do for itself. The
        // exception is caught here so that the body ends normally.
        try {
            self.Free();
        } catch (const EThread&) {
            raised = true;
        }
    });
    thread->Start();
    thread->WaitFor();
    EXPECT_TRUE(raised);
}

TEST(Threads, DestroyingARunningThreadTerminatesAndWaits) {
    std::atomic<bool> running = false;
    bool sawTerminated = false;
    bool finishedBeforeDestructor = false;
    auto thread = MakeThread<TTestThread>([&](TTestThread& self) {
        running = true;
        while (!self.Terminated()) std::this_thread::yield();
        sawTerminated = true;
        self.Synchronize([] {}); // needs the main thread while being destroyed
    });
    thread->onDestroy = [&](TTestThread& self) { finishedBeforeDestructor = self.Finished(); };
    thread->Start();
    while (!running) std::this_thread::yield();
    // Resetting calls Free, which sets Terminated and then waits. It must run posted calls
    // meanwhile, as the body's last step is a Synchronize.
    thread.reset();
    EXPECT_TRUE(sawTerminated);
    EXPECT_TRUE(finishedBeforeDestructor);
}

// Execute keeps writing a member until it is terminated; the class has no
// stop code of its own. The sanitizer sees any write after the member is gone.
class TFillingThread : public TThread {
public:
    TFillingThread(TEvent& filling, bool& finishedBeforeDestructor)
        : TThread(true), filling_(filling), finishedBeforeDestructor_(finishedBeforeDestructor) {}
    // Only records whether Execute had already ended; it stops nothing itself. The flag is a
    // reference, so it must outlive the thread.
    ~TFillingThread() override { finishedBeforeDestructor_ = Finished(); }

protected:
    void Execute() override {
        while (!Terminated()) {
            values_.push_back(values_.size());
            // Clearing at 1000 values bounds the memory, and the event tells the test that writing
            // is under way.
            if (values_.size() == 1000) {
                values_.clear();
                filling_.SetEvent();
            }
        }
    }

private:
    TEvent& filling_;
    bool& finishedBeforeDestructor_;
    std::vector<size_t> values_;
};

TEST(Threads, FreeStopsTheThreadBeforeItsMembersGo) {
    TEvent filling;
    bool finishedBeforeDestructor = false;
    auto thread = MakeThread<TFillingThread>(filling, finishedBeforeDestructor);
    thread->Start();
    ASSERT_EQ(filling.WaitFor(5000), wrSignaled);
    thread.reset();
    EXPECT_TRUE(finishedBeforeDestructor);
}

// A derived class whose destructor is public can still be deleted plainly.
class TSpinningThread : public TThread {
public:
    TSpinningThread() : TThread(true) {}

    // Set once Execute runs: destroyed before that, the thread would call
    // Execute through the base class's table and die of that instead.
    std::atomic<bool> spinning = false;

protected:
    void Execute() override {
        spinning = true;
        while (!Terminated()) std::this_thread::yield();
    }
};

TEST(ThreadsDeathTest, DestroyingAStartedThreadWithoutFreeAborts) {
    // The threadsafe style runs the test program anew for the child, instead of going on in a fork
    // that holds only the calling thread.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The unique_ptr deletes the running thread at the end of the block without calling Free, and
    // the child must die with the message below.
    EXPECT_DEATH(
        {
            auto thread = std::make_unique<TSpinningThread>();
            thread->Start();
            while (!thread->spinning) std::this_thread::yield();
        },
        "destroyed without Free\\(\\)");
}

TEST(Threads, CurrentThreadAndThreadID) {
    TThread* current = nullptr;
    std::thread::id id;
    auto thread = MakeThread<TTestThread>([&](TTestThread&) {
        current = TThread::CurrentThread();
        id = std::this_thread::get_id();
    });
    thread->Start();
    thread->WaitFor();
    EXPECT_EQ(current, thread.get());
    // The ID can still be read after the thread has ended.
    EXPECT_EQ(thread->ThreadID(), id);
    // The main thread was not started by a TThread, so it has no current one.
    EXPECT_EQ(TThread::CurrentThread(), nullptr);
}

TEST(Threads, WakeHookFiresOnPostAndCheckWaitsForCalls) {
    std::atomic<int> wakes = 0;
    SetWakeMainThread([&] { ++wakes; });
    auto thread = MakeThread<TTestThread>([](TTestThread& self) { self.Queue([] {}); });
    thread->Start();
    EXPECT_TRUE(CheckSynchronize(5000));
    thread->WaitFor();
    // The hook refers to the local counter, so it is taken out before that goes, and after the
    // worker has ended.
    SetWakeMainThread(nullptr);
    EXPECT_EQ(wakes, 1);
}

TEST(Threads, CallsFromTheMainThreadRunAtOnce) {
    int ran = 0;
    // Called on the main thread, both run the function directly. Waiting for a drain here would
    // block the one thread able to do it.
    TThread::Synchronize(nullptr, [&] { ++ran; });
    TThread::Queue(nullptr, [&] { ++ran; });
    EXPECT_EQ(ran, 2);
    EXPECT_FALSE(CheckSynchronize());
}

TEST(Threads, CheckSynchronizeOnlyOnTheMainThread) {
    bool raised = false;
    auto thread = MakeThread<TTestThread>([&](TTestThread&) {
        // Caught inside the body, since an exception leaving it would end up in FatalException
        // rather than in the test.
        try {
            CheckSynchronize();
        } catch (const EThread&) {
            raised = true;
        }
    });
    thread->Start();
    thread->WaitFor();
    EXPECT_TRUE(raised);
}

} // namespace
