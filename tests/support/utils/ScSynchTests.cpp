/*
 * Checks the locks and mutexes from a second thread, because a holder can take them again and
 * would notice nothing. OtherThreadPasses lets a helper thread try to take a lock and reports
 * whether it got through before the lock was given up. The mutex tests use threads that are joined
 * at once, which keeps their steps in order. The shared list lock depends on whether
 * ScSysUtilsUnit is started, a state that the tests in this process share.
 */
#include "support/utils/ScSynch.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "support/utils/ScSysUtils.h"
#include "support/utils/SupportUnit.h"

extern const TSupportUnit ScSysUtilsUnit;

namespace {

using namespace std::chrono_literals;

// Whether another thread gets through Take within a second (a loaded machine
// may be slow to run it); the thread is joined before the answer (Take must
// then succeed after Unblock).
template <class Take>
bool OtherThreadPasses(Take take, const std::function<void()>& unblock) {
    std::atomic<bool> passed{false};
    std::thread other([&] {
        take();
        passed = true;
    });
    const auto deadline = std::chrono::steady_clock::now() + 1s;
    while (!passed && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(1ms);
    // Must be read before unblock, since afterwards the other thread gets through in any case.
    const bool early = passed;
    unblock();
    // If unblock did not free the lock, the join would wait forever, so each caller has to give up
    // every hold it has.
    other.join();
    EXPECT_TRUE(passed);
    return early;
}

TEST(ScCriticalSection, CreateAndEnterHoldsItUntilLeft) {
    const auto section = TScCriticalSection::CreateAndEnter();
    section->Enter(); // recursive
    // Ends only the inner Enter. The hold from CreateAndEnter remains, and that is what blocks the
    // other thread.
    section->Leave();
    EXPECT_FALSE(OtherThreadPasses(
        [&] {
            section->Enter();
            section->Leave();
        },
        [&] { section->Leave(); }));
}

TEST(ScIntfCriticalSection, AReferenceHoldsTheLockAndCountingNeverFreesIt) {
    TScIntfCriticalSection section;
    // Taking a reference enters the lock and releasing it leaves. The section lives on the stack,
    // so _AddRef and _Release return 0 and must never delete it.
    TIntfPtr<IInterface> held(&section);
    EXPECT_EQ(section._AddRef(), 0);
    EXPECT_EQ(section._Release(), 0);
    EXPECT_FALSE(OtherThreadPasses([&] { TIntfPtr<IInterface> other(&section); }, [&] { held.Reset(); }));

    void* answer = nullptr;
    EXPECT_EQ(section.QueryInterface(IInterface::IID, &answer), S_OK);
    EXPECT_EQ(answer, static_cast<IInterface*>(&section));
    // A successful QueryInterface also takes a reference, and with it the lock. Without this
    // release the final check would find the section still held.
    static_cast<IInterface*>(answer)->_Release();
    EXPECT_EQ(section.QueryInterface(TGUID::Parse("{5C7D2E1A-8F43-4B6C-9A0E-1D2F3A4B5C6D}"), &answer), E_NOINTERFACE);
    // Still usable after every reference went.
    EXPECT_TRUE(OtherThreadPasses([&] { TIntfPtr<IInterface> other(&section); }, [] {}));
}

TEST(ScSharedListLock, OneRecursiveLockForTheProcessHeldByTheReference) {
    ScSysUtilsUnit.Start(); // after another test's finish of the units
    TIntfPtr<IInterface> held = SharedListLock();
    ASSERT_TRUE(held);
    // The temporary reference ends with this statement, so only held still keeps the lock.
    EXPECT_EQ(SharedListLock(), held) << "taken again by the same thread";
    void* view = nullptr;
    // Opening shared memory needs the list lock and therefore waits until held is reset. view is
    // set by the helper thread and is read here only after the join.
    EXPECT_FALSE(OtherThreadPasses([&] { OpenSharedMemory(view, u"ostrel-test-list-lock", 16); },
                                   [&] { held.Reset(); }));
    EXPECT_TRUE(CloseSharedView(view));
}

TEST(ScSharedListLock, NoneAfterTheUnitHasFinishedAndViewsStillClose) {
    ScSysUtilsUnit.Start();
    void* view = nullptr;
    OpenSharedMemory(view, u"ostrel-test-after-finish", 16);
    ScSysUtilsUnit.Finish();
    EXPECT_FALSE(SharedListLock());
    EXPECT_TRUE(CloseSharedView(view));
    // Restores the started state for tests that run later in the same process.
    ScSysUtilsUnit.Start();
    EXPECT_TRUE(SharedListLock());
}

TEST(ScMutex, OpenFindsOnlyANameInUseAndSharesItsMutex) {
    const String name = u"ostrel-test-open";
    EXPECT_EQ(TScMutex::Open(name), nullptr);
    // The first argument makes the creating thread the owner, so opened cannot be acquired
    // elsewhere until creator releases it.
    TScMutex creator(true, name);
    const auto opened = TScMutex::Open(name);
    ASSERT_NE(opened, nullptr);
    EXPECT_TRUE(opened->Existed());
    EXPECT_EQ(opened->Name(), name);
    std::thread([&] { EXPECT_FALSE(opened->Acquire(0)); }).join();
    EXPECT_TRUE(creator.Release());
    std::thread([&] {
        EXPECT_TRUE(opened->Acquire(20));
        EXPECT_TRUE(opened->Release());
    }).join();
}

TEST(ScMutex, AnAttachedObjectWaitsOnTheSameMutex) {
    // Without a name the mutex can be shared only through its handle, which is what Attach takes.
    TScMutex mutex(false, String());
    const auto attached = TScMutex::Attach(mutex.Handle());
    ASSERT_EQ(mutex.WaitForever(), wrSignaled);
    std::thread([&] { EXPECT_EQ(attached->WaitAlertable(0), wrTimeout); }).join();
    EXPECT_TRUE(mutex.Release());
    std::thread([&] {
        EXPECT_EQ(attached->WaitForever(), wrSignaled);
        EXPECT_TRUE(attached->Release());
    }).join();
}

TEST(ScMutex, DestroyingReleasesOnlyWhatTheCallingThreadHolds) {
    TScMutex mutex(false, String());
    auto held = TScMutex::Attach(mutex.Handle());
    ASSERT_TRUE(held->Acquire());
    ASSERT_TRUE(held->Acquire());
    // This object is destroyed on a thread that holds nothing, so the two holds of the main thread
    // must remain.
    std::thread([&] { TScMutex::Attach(mutex.Handle()).reset(); }).join();
    std::thread([&] { EXPECT_FALSE(mutex.Acquire(0)) << "still held twice"; }).join();
    // One reset has to undo both acquisitions; releasing just one would leave the mutex taken for
    // the thread below.
    held.reset();
    std::thread([&] {
        EXPECT_TRUE(mutex.Acquire(0)) << "both holds released";
        mutex.Release();
    }).join();
}

TEST(ScMutex, SignalAndWaitReleasesOneAndTakesTheOther) {
    TScMutex first(true, String());
    TScMutex second(false, String());
    // Gives up first, then waits for second, which is free, so a timeout of 0 is enough. The main
    // thread now owns second alone.
    EXPECT_EQ(first.SignalAndWait(second, 0), wrSignaled);
    std::thread([&] {
        EXPECT_TRUE(first.Acquire(0)) << "released";
        EXPECT_FALSE(second.Acquire(0)) << "taken";
        // A mutex this thread does not hold cannot be signalled.
        EXPECT_EQ(second.SignalAndWait(first, 0), wrError);
        first.Release();
    }).join();
    EXPECT_TRUE(second.Release());
}

} // namespace
