/*
 * Exercises named mutexes and named shared memory across threads and processes, and checks the
 * file that stands for each name: present while somebody uses the object, gone after the last user
 * closes it. Child processes play the other program. They report a line once they reach a state,
 * and the test reads that line before its next step, so the order is fixed without sleeping.
 * Objects often sit in an inner block, because the file may be checked for absence only after
 * their destructors have run.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <future>
#include <optional>
#include <thread>
#include <vector>

#include "ChildProcess.h"
#include "platform/rtl/Conversions.h"
#include "platform/rtl/Files.h"
#include "support/utils/NamedObjectFile.h"
#include "support/utils/ScSynch.h"
#include "support/utils/ScSysUtils.h"

namespace {

using TKind = TNamedObjectFile::TKind;

bool NameFileExists(TKind kind, const String& name) { return FileExists(TNamedObjectFile::FileNameOf(kind, name)); }

// Holds a mutex on another thread until released.
class THolderThread {
public:
    // Takes and releases the mutex on the same new thread, since ownership belongs to a thread.
    // The constructor returns without waiting for the mutex, so a test has to call Held() before
    // it relies on the mutex being taken. The mutex must outlive this object.
    explicit THolderThread(TScMutex& mutex)
        : thread_([this, &mutex] {
              held_.set_value(mutex.WaitFor(INFINITE));
              release_.get_future().wait();
              mutex.Release();
          }) {}
    // Lets the thread go on to Release and joins it, so the mutex is free again once the holder
    // has been destroyed.
    ~THolderThread() {
        release_.set_value();
        thread_.join();
    }
    // Blocks until the thread's wait has ended and gives its result. It can be called once per
    // holder, because a promise hands out its future a single time.
    TScWaitResult Held() { return held_.get_future().get(); }

private:
    std::promise<TScWaitResult> held_;
    std::promise<void> release_;
    // Declared last so that both promises are constructed before the thread starts using them.
    std::thread thread_;
};

TEST(ScMutex, SecondOpenerInAnotherProcessSeesExistedAndTheNameGoesWithTheLastUser) {
    const String name = u"ostrel test mutex/existed";
    {
        TScMutex mutex(false, name);
        EXPECT_FALSE(mutex.Existed());
        EXPECT_EQ(mutex.Name(), name);
        // The child opens the name while the parent's mutex is alive, so it must find it. Its own
        // close must not remove the file, which the parent still uses.
        TChildProcess child([&](TChildProcess& self) {
            TScMutex other(false, name);
            self.Report(other.Existed() ? "existed" : "created");
        });
        EXPECT_EQ(child.ReadLine(), "existed");
        EXPECT_EQ(child.Finish(), 0);
        EXPECT_TRUE(NameFileExists(TKind::Mutex, name));
    }
    EXPECT_FALSE(NameFileExists(TKind::Mutex, name));
    // Created afresh, not found again.
    TScMutex again(false, name);
    EXPECT_FALSE(again.Existed());
}

// A killed process leaves its objects' files; a start sweeps those nobody
// uses and keeps the ones in use and the files that are not objects.
TEST(NamedObjectFiles, LeftoversOfAKilledProcessAreRemovedAndObjectsInUseStay) {
    const String mutexName = u"ostrel-test-left-by-killed", memoryName = u"ostrel-test-memory-left-by-killed";
    // Named just as a mutex's file would be, so the sweep cannot tell it from an object by its
    // name.
    const String foreign = TNamedObjectFile::FileNameOf(TKind::Mutex, u"ostrel-test-not-an-object");
    TScMutex living(false, u"ostrel-test-living");
    void* livingView = nullptr;
    ASSERT_EQ(OpenSharedMemory(livingView, u"ostrel-test-living", 16), 0);
    {
        TChildProcess child([&](TChildProcess& self) {
            TScMutex mutex(false, mutexName);
            void* view = nullptr;
            OpenSharedMemory(view, memoryName, 16);
            self.Report("opened");
            // Keeps both objects open until the kill, which ends the child before their
            // destructors can remove the files.
            self.WaitUntilLetGo();
        });
        ASSERT_EQ(child.ReadLine(), "opened");
        child.Kill();
    }
    // Without these two checks the test would also pass if no files had been left and the sweep
    // had nothing to do.
    ASSERT_TRUE(NameFileExists(TKind::Mutex, mutexName));
    ASSERT_TRUE(NameFileExists(TKind::SharedMemory, memoryName));
    std::ofstream(foreign.ToUtf8()) << "some other program's file";

    TNamedObjectFile::RemoveLeftovers();
    EXPECT_FALSE(NameFileExists(TKind::Mutex, mutexName));
    EXPECT_FALSE(NameFileExists(TKind::SharedMemory, memoryName));
    EXPECT_TRUE(NameFileExists(TKind::Mutex, u"ostrel-test-living"));
    EXPECT_TRUE(NameFileExists(TKind::SharedMemory, u"ostrel-test-living"));
    EXPECT_TRUE(FileExists(foreign));
    EXPECT_EQ(living.WaitFor(0), wrSignaled) << "the living mutex still works";
    EXPECT_TRUE(living.Release());
    EXPECT_TRUE(FreeSharedMemory(livingView));
    // The sweep keeps this file, so the test has to delete it itself.
    DeleteFile(foreign);
}

TEST(ScMutex, KillingTheHoldingProcessAbandonsIt) {
    const String name = u"ostrel-test-killed-holder";
    {
        TScMutex mutex(false, name);
        TChildProcess child([&](TChildProcess& self) {
            TScMutex other(false, name);
            self.Report(other.WaitFor(INFINITE) == wrSignaled ? "held" : "not held");
            self.WaitUntilLetGo();
        });
        ASSERT_EQ(child.ReadLine(), "held");
        EXPECT_EQ(mutex.WaitFor(0), wrTimeout);
        child.Kill();
        // The wait allows ten seconds for the death of the child to show. An abandoned result also
        // makes the caller the owner, so a Release must follow it. The abandonment is told once:
        // the next wait answers plain wrSignaled.
        EXPECT_EQ(mutex.WaitFor(10000), wrAbandoned);
        EXPECT_TRUE(mutex.Release());
        EXPECT_EQ(mutex.WaitFor(0), wrSignaled);
        EXPECT_TRUE(mutex.Release());
    }
    EXPECT_FALSE(NameFileExists(TKind::Mutex, name));
}

TEST(ScMutex, AThreadEndingWhileHoldingAbandonsIt) {
    for (const String& name : {String(), String(u"ostrel-test-thread-holder")}) {
        TScMutex mutex(false, name);
        // The thread ends without a Release, and join makes sure it has ended before the next
        // wait.
        std::thread([&] { EXPECT_EQ(mutex.WaitFor(INFINITE), wrSignaled); }).join();
        EXPECT_EQ(mutex.WaitFor(0), wrAbandoned) << name;
        EXPECT_EQ(mutex.WaitFor(0), wrSignaled) << name; // recursive
        // Two successful waits, the abandoned one included, need two releases; the third has
        // nothing left to give back.
        EXPECT_TRUE(mutex.Release());
        EXPECT_TRUE(mutex.Release());
        EXPECT_FALSE(mutex.Release()) << "released more often than taken";
    }
    EXPECT_FALSE(NameFileExists(TKind::Mutex, u"ostrel-test-thread-holder"));
}

TEST(ScMutex, WaitTimesOutWhileAnotherThreadHoldsIt) {
    TScMutex mutex(false, u"ostrel-test-time-out");
    {
        THolderThread holder(mutex);
        ASSERT_EQ(holder.Held(), wrSignaled);
        EXPECT_EQ(mutex.WaitFor(0), wrTimeout);
        EXPECT_EQ(mutex.WaitFor(20), wrTimeout);
        // This thread is not the owner, so its Release is refused.
        EXPECT_FALSE(mutex.Release());
    }
    EXPECT_EQ(mutex.WaitFor(20), wrSignaled);
    EXPECT_TRUE(mutex.Release());
}

TEST(ScMutex, InitialOwnerTakesOnlyAMutexItCreates) {
    const String name = u"ostrel-test-initial-owner";
    TScMutex creator(true, name);
    TScMutex opener(true, name);
    EXPECT_TRUE(opener.Existed());
    // Asked from another thread because the mutex is recursive: on this thread, which already owns
    // it, the wait would succeed.
    std::thread([&] { EXPECT_EQ(opener.WaitFor(0), wrTimeout); }).join();
    EXPECT_TRUE(creator.Release());
    // Had the opener's true counted as a second hold, this second release would succeed.
    EXPECT_FALSE(creator.Release());
}

// Each thread opens the name itself, as separate processes would; the name's
// file comes and goes under them, and one mutex must still exclude them all.
TEST(ScMutex, OpeningAndClosingConcurrentlyKeepsOneMutexPerName) {
    const String name = u"ostrel-test-churn";
    std::atomic<int> inside{0};
    std::atomic<bool> overlapped{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 300; ++i) {
                // Opened and closed in each of the 300 rounds, so the name's file can vanish in
                // one thread just as another opens it.
                TScMutex mutex(false, name);
                mutex.WaitFor(INFINITE);
                // fetch_add gives the count before the addition: 0 when this thread is alone, 1 or
                // more when another one is inside. The yield below gives the others a chance to
                // get in.
                if (inside.fetch_add(1) != 0) overlapped = true;
                std::this_thread::yield();
                inside.fetch_sub(1);
                mutex.Release();
            }
        });
    }
    for (auto& thread : threads) thread.join();
    EXPECT_FALSE(overlapped);
    EXPECT_FALSE(NameFileExists(TKind::Mutex, name));
}

TEST(ScMutex, CreationFailureCarriesTheSystemError) {
    const String file = GetTempFileName(GetTempDir(), u"ostrel-not-a-folder");
    const std::string home = std::getenv("OSTREL_HOME");
    // The home now lies below a plain file, where no folder can be made, so creating the mutex's
    // file must fail.
    setenv("OSTREL_HOME", (file + u"/home").ToUtf8().c_str(), 1);
    // Keeps the exception past the catch, so the environment and the temporary file are restored
    // before an assertion can end the test.
    std::optional<EScMutexError> error;
    try {
        TScMutex mutex(false, u"ostrel-test-no-folder");
    } catch (const EScMutexError& e) {
        error = e;
    }
    setenv("OSTREL_HOME", home.c_str(), 1);
    DeleteFile(file);
    ASSERT_TRUE(error);
    const uint32_t code = error->LastError();
    EXPECT_NE(code, 0u);
    EXPECT_EQ(error->Message(), String(u"Win32 error: ") + SysErrorMessage(static_cast<int>(code)) + u" (" +
                                    IntToStr(static_cast<int>(code)) + u")\r\nFailed to create mutex");
}

TEST(SharedMemory, ASecondOpenInTheProcessSharesTheViewUntilBothAreClosed) {
    void* first = nullptr;
    void* second = nullptr;
    ASSERT_EQ(OpenSharedMemory(first, u"Ostrel-Test-Shm", 100), 0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(OpenSharedMemory(second, u"OSTREL-TEST-SHM", 0), ERROR_ALREADY_EXISTS) << "letter case aside";
    EXPECT_EQ(second, first);
    EXPECT_FALSE(NameFileExists(TKind::SharedMemory, u"OSTREL-TEST-SHM")) << "one object, under the first name";

    // Index 99 is the last of the 100 bytes asked for. It is read back through the second pointer
    // after the first use has been closed.
    static_cast<char*>(first)[99] = 'x';
    EXPECT_TRUE(CloseSharedView(first));
    EXPECT_EQ(first, nullptr);
    EXPECT_EQ(static_cast<char*>(second)[99], 'x') << "still mapped";
    EXPECT_TRUE(NameFileExists(TKind::SharedMemory, u"Ostrel-Test-Shm"));
    EXPECT_TRUE(FreeSharedMemory(second));
    EXPECT_FALSE(NameFileExists(TKind::SharedMemory, u"Ostrel-Test-Shm"));
}

TEST(SharedMemory, AnotherProcessSharesTheContentAndSizeZeroMapsItWhole) {
    // Byte 9999 lies in the third 4096-byte page, so a size-zero open that mapped less than the
    // whole object would not reach it.
    const String name = u"ostrel-test-shared-content";
    TChildProcess child([&](TChildProcess& self) {
        void* view = nullptr;
        const int result = OpenSharedMemory(view, name, 10000);
        static_cast<char*>(view)[9999] = 'z';
        self.Report(std::to_string(result));
        self.WaitUntilLetGo();
        self.Report(std::string(1, static_cast<char*>(view)[0]));
        CloseSharedView(view);
    });
    ASSERT_EQ(child.ReadLine(), "0");
    void* view = nullptr;
    EXPECT_EQ(OpenSharedMemory(view, name, 0), ERROR_ALREADY_EXISTS);
    EXPECT_EQ(static_cast<char*>(view)[9999], 'z');
    static_cast<char*>(view)[0] = 'a';
    // Finish lets the child go and waits for its end, so the write above must come first. The
    // child's last line can still be read afterwards.
    EXPECT_EQ(child.Finish(), 0);
    EXPECT_EQ(child.ReadLine(), "a") << "the child sees what the test wrote";
    EXPECT_TRUE(CloseSharedView(view));
    EXPECT_FALSE(NameFileExists(TKind::SharedMemory, name)) << "the last user removes it";
}

TEST(SharedMemory, SizeZeroForANewNameIsRefusedAndLeavesNothing) {
    // Starts out non-null to show that a refused open sets the pointer to null.
    void* view = reinterpret_cast<void*>(1);
    try {
        OpenSharedMemory(view, u"ostrel-test-empty", 0);
        FAIL() << "created an empty object";
    } catch (const ESharedMemError& e) {
        EXPECT_EQ(e.Message(), u"The MMF named \"ostrel-test-empty\" cannot be created empty");
    }
    EXPECT_EQ(view, nullptr);
    EXPECT_FALSE(NameFileExists(TKind::SharedMemory, u"ostrel-test-empty"));
}

// A pointer that did not come from OpenSharedMemory is refused and left unchanged, while null
// counts as already closed.
TEST(SharedMemory, ClosingWhatItDidNotOpenAnswersFalse) {
    int local = 0;
    void* view = &local;
    EXPECT_FALSE(CloseSharedView(view));
    EXPECT_EQ(view, &local);
    void* none = nullptr;
    EXPECT_TRUE(CloseSharedView(none));
}

TEST(SharedMemory, AnyTextIsAName) {
    const String longName(1000, u'n');
    // Holds an empty text, path separators, characters outside ASCII, a percent sign and a text
    // longer than a file name may usually be. The last two differ in their final character alone,
    // so cutting long names short would make them one object.
    const String names[] = {u"", u"a/b\\c:..", u"\u540d\u5b57 with blanks", u"100%", longName, longName + u"2"};
    std::vector<void*> views;
    for (const String& name : names) {
        void* view = nullptr;
        EXPECT_EQ(OpenSharedMemory(view, name, 8), 0) << name;
        *static_cast<const String**>(view) = &name;
        views.push_back(view);
        EXPECT_TRUE(NameFileExists(TKind::SharedMemory, name)) << name;
    }
    // Each view was given the address of its own name. Two names sharing one object would both
    // show the later address, which is why the check waits until all are open.
    for (size_t i = 0; i < views.size(); ++i) EXPECT_EQ(*static_cast<const String**>(views[i]), &names[i]) << "distinct objects";
    for (void*& view : views) EXPECT_TRUE(CloseSharedView(view));
    for (const String& name : names) EXPECT_FALSE(NameFileExists(TKind::SharedMemory, name)) << name;
}

} // namespace
