/*
 * Runs TAVConverter on a small clip written for each test and checks its states, events, error
 * texts and use of semaphore slots. The fixture writes the clip and collects what a converter
 * raises; a test starts a run and then either pumps posted calls or waits without pumping until a
 * state or event shows. The parameterised tests run once for each kind of semaphore and count its
 * free slots to see that none is lost or given back twice. Streams handed over by URL let a test
 * act at a known point of the worker's reading, so pause, stop, destruction and unload do not
 * depend on timing.
 */
#include "engine/AVConverter.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <mutex>
#include <numeric>
#include <thread>

#include "ConverterWaits.h"
#include "ProcessStatus.h"
#include "TestMedia.h"
#include "engine/AVUtils.h"
#include "engine/IdleRelease.h"
#include "engine/StreamProtocol.h"
#include "platform/rtl/ClassInfo.h"
#include "platform/rtl/Conversions.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/Threads.h"

namespace {

using namespace std::chrono_literals;

// Waits, without running posted calls, until Done holds; false after 30 s.
bool WaitUntil(const std::function<bool()>& done) {
    // The steady clock does not jump when the system time is set, so the limit holds.
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    while (!done()) {
        // The condition is checked before the deadline, so one that already holds gives true
        // however late the call comes.
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::yield();
    }
    return true;
}

// An in-memory file whose first read waits until the test lets it go on.
class TGateStream : public TBytesStream {
public:
    using TBytesStream::TBytesStream;
    // The exchange lets a single read take the gate: it signals reading, then blocks until proceed
    // is set. Later reads find passed_ true and go straight to the bytes. Once a test has seen
    // reading, the worker is known to be inside this call and to do nothing else until the test
    // opens the gate.
    int64_t Read(void* buffer, int64_t count) override {
        if (!passed_.exchange(true)) {
            reading.SetEvent();
            proceed.WaitFor();
        }
        return TBytesStream::Read(buffer, count);
    }
    TEvent reading;
    TEvent proceed;

private:
    std::atomic<bool> passed_ = false;
};

// An in-memory file that tells each read that finds it at its end.
class TEndTellingStream : public TBytesStream {
public:
    using TBytesStream::TBytesStream;
    // The base read comes first, so OnEnd runs on the reading thread after the end was found and
    // before the reader learns of it. It may come more than once, as each read at the end gives 0;
    // a handler that must act once has to see to that itself.
    int64_t Read(void* buffer, int64_t count) override {
        const int64_t read = TBytesStream::Read(buffer, count);
        if (read == 0 && OnEnd) OnEnd();
        return read;
    }
    // Set before the run starts, since the reading thread looks at it without a lock.
    std::function<void()> OnEnd;
};

// What a converter raised, from whichever thread.
struct TRaised {
    // Guards the three vectors, which the worker fills while the main thread polls. Tests read the
    // vectors without it only once the converter is destroyed and its worker is gone.
    std::mutex mutex;
    // The three vectors grow together: the same index in each belongs to one error.
    std::vector<String> errors;
    std::vector<String> errorLogs;
    std::vector<std::thread::id> errorThreads;
    // Atomic and outside the mutex, so the polling conditions can read it without a lock.
    std::atomic<int> completions = 0;

    // Takes the lock because it is called from polling conditions while the worker may be adding
    // an error.
    size_t ErrorCount() {
        std::lock_guard lock(mutex);
        return errors.size();
    }
};

class ConverterFixture : public testing::Test {
protected:
    // Each test gets its own source clip with one picture track and one sound track. The handler
    // stands in for the error box and notes the thread of each call. It takes no lock, so tests
    // may poll boxes_ only because boxes come on the main thread, which
    // UnhandledFailureShowsTheErrorBoxOnTheMainThread checks.
    void SetUp() override {
        folder_ = TestFolder();
        source_ = folder_ + "in.nut";
        WriteTestMedia(source_, {VideoTrack(64, 48), AudioTrack(1)});
        SetAVErrorHandler([this](const String& text) {
            boxes_.push_back(text);
            boxThreads_.push_back(std::this_thread::get_id());
        });
    }
    // The handler captures this fixture, so it must be gone before the fixture is.
    void TearDown() override { SetAVErrorHandler(nullptr); }

    // A converter whose errors (handled) and completions go to Raised.
    std::unique_ptr<TAVConverter> MakeConverter(const String& input, const String& output, TRaised& raised) {
        auto converter = std::make_unique<TAVConverter>(nullptr);
        // An empty input leaves the list empty, which is how a test asks for a run without any
        // input file.
        if (!input.empty()) converter->InputFiles()->Add(input);
        converter->OutputFiles()->Add(output);
        // Called on the worker, hence the lock. Raised is held by reference and must outlive the
        // converter, so a test with its own TRaised declares it before the converter.
        converter->OnError = [&raised](TObject*, const String& message, const String& log, bool& handled) {
            std::lock_guard lock(raised.mutex);
            raised.errors.push_back(message);
            raised.errorLogs.push_back(log);
            raised.errorThreads.push_back(std::this_thread::get_id());
            handled = true;
        };
        converter->OnComplete = [&raised](TObject*) { ++raised.completions; };
        return converter;
    }
    std::unique_ptr<TAVConverter> MakeConverter(const String& input, const String& output) {
        return MakeConverter(input, output, raised_);
    }

    String folder_;
    String source_;
    // The default target of MakeConverter. Tests that loop over cases use a local TRaised instead,
    // so that counts of one turn do not leak into the next.
    TRaised raised_;
    std::vector<String> boxes_;
    std::vector<std::thread::id> boxThreads_;
};

// The converter tests that take slots run with a semaphore of this process and with a named one.
class ConverterTest : public ConverterFixture, public testing::WithParamInterface<const char*> {
protected:
    // Initial is the number of slots free at the start, maximum the most that may be free. With
    // (0, 1) a started converter waits until the test calls Release; with (1, 1) one run can go on
    // at once.
    std::unique_ptr<TSemaphore> MakeSemaphore(int initial, int maximum) {
        return std::make_unique<TSemaphore>(initial, maximum, String(GetParam()));
    }
};

// The test's suffix is chosen by the first character of the parameter: the terminator of "" is
// zero and gives Local, the T of "ThreadSem" gives Named.
INSTANTIATE_TEST_SUITE_P(LocalAndNamedSemaphore, ConverterTest, testing::Values("", "ThreadSem"),
                         [](const auto& info) { return std::string(info.param[0] ? "Named" : "Local"); });

// The state and the free slots are noted inside OnComplete, because a look after the pump could
// not tell whether the slot came back before or after the event.
TEST_P(ConverterTest, AConversionRunsUnderASlotAndGivesItBackBeforeCompleting) {
    const auto semaphore = MakeSemaphore(1, 1);
    // Nothing here makes the folder sub, so the run has to create it.
    const String output = folder_ + "sub/out.nut";
    auto converter = MakeConverter(source_, output);
    int stateAtCompletion = -1, freeAtCompletion = -1;
    converter->OnComplete = [&](TObject* sender) {
        EXPECT_EQ(sender, converter.get());
        EXPECT_TRUE(IsMainThread());
        stateAtCompletion = converter->State();
        freeAtCompletion = FreeSlots(*semaphore);
        ++raised_.completions;
    };
    converter->StartConversion(semaphore.get());
    // The completion reaches the main thread as a posted call, so the wait must run such calls;
    // WaitUntil would time out here.
    ASSERT_TRUE(PumpUntil([&] { return raised_.completions > 0; }));
    EXPECT_EQ(stateAtCompletion, cvIdle);
    EXPECT_EQ(freeAtCompletion, 1);
    EXPECT_TRUE(FileExists(output));
    // Accepts 0.15 to 0.45 s, as the tracks need not end at exactly 0.3 s.
    EXPECT_NEAR(converter->Duration(), 0.3, 0.15);
    EXPECT_EQ(converter->ProgressPercent(), 0);
    EXPECT_EQ(converter->ElapsedSeconds(), 0);
    // Destroying a finished converter must not raise its completion a second time, so the count is
    // looked at again afterwards.
    converter.reset();
    EXPECT_EQ(raised_.completions, 1);
    EXPECT_EQ(raised_.ErrorCount(), 0u);
    EXPECT_TRUE(boxes_.empty());
}

// Failures found before the slot wait end the run at once: they are reported
// on the worker, and no slot is waited for, so a full semaphore does not hold
// them up.
TEST_P(ConverterTest, FailuresBeforeTheSlotWaitAreReportedWithoutASlot) {
    struct TCase {
        bool withInput;
        const char* outputFormat;
        const char* message;
    };
    for (const TCase& c : {TCase{false, "", "At least one input file must be specified"},
                           TCase{true, "nosuchmuxer", "Unknown Output format nosuchmuxer"}}) {
        SCOPED_TRACE(c.message);
        TRaised raised;
        // No slot is free and none is released: a run that waited for one would never get to its
        // error, and the pump would time out.
        const auto semaphore = MakeSemaphore(0, 1);
        auto converter = MakeConverter(c.withInput ? source_ : String(), folder_ + "out.nut", raised);
        converter->ConvertOptions()->SetOutputFormat(c.outputFormat);
        converter->StartConversion(semaphore.get());
        // Both conditions are needed: the error is raised on the worker while the run is still
        // going, so the state may turn idle a little later.
        ASSERT_TRUE(PumpUntil([&] { return raised.ErrorCount() > 0 && converter->State() == cvIdle; }));
        // Ends the worker before the vectors are read without the lock.
        converter.reset();
        ASSERT_EQ(raised.errors, std::vector<String>{c.message});
        EXPECT_NE(raised.errorThreads[0], std::this_thread::get_id());
        EXPECT_EQ(raised.completions, 0);
        EXPECT_EQ(FreeSlots(*semaphore), 0);
    }
}

// Converters waiting for a slot hold no thread each (a batch of a thousand
// held a thousand, all waking together): they start in the order they were
// started as slots come free.
TEST_P(ConverterTest, WaitingConvertersHoldNoThreadAndStartInTurn) {
    constexpr int kConverters = 12;
    const auto semaphore = MakeSemaphore(0, 1);
    // The process's one thread that gives freed memory back, made by the
    // first start, is no converter's.
    PrepareFreedMemoryRelease();
    // Counted after the release thread exists, so that it is not taken for a thread of the
    // converters.
    const int threadsBefore = ProcessThreads();
    std::vector<std::unique_ptr<TAVConverter>> converters;
    std::vector<int> completed;
    for (int i = 0; i < kConverters; ++i) {
        converters.push_back(MakeConverter(source_, folder_ + IntToStr(i) + ".nut"));
        // Needs no lock, as completions run on the main thread inside the pump.
        converters.back()->OnComplete = [&completed, i](TObject*) { completed.push_back(i); };
        converters.back()->StartConversion(semaphore.get());
    }
    // Twelve waiting converters may add one thread together, the one with which the semaphore
    // waits for a slot, and not one each.
    EXPECT_LE(ProcessThreads() - threadsBefore, 1);
    EXPECT_EQ(semaphore->OpenRequests(), kConverters);
    // One release serves all twelve: each run gives its slot back, and the next request takes it.
    // With one slot they run one at a time, so the order of completions, 0 to 11, is also the
    // order of starts.
    semaphore->Release();
    ASSERT_TRUE(PumpUntil([&] { return completed.size() == kConverters; }));
    std::vector<int> inOrder(kConverters);
    std::iota(inOrder.begin(), inOrder.end(), 0);
    EXPECT_EQ(completed, inOrder);
    EXPECT_EQ(FreeSlots(*semaphore), 1);
}

TEST_P(ConverterTest, WaitsForASlotInStateFourUntilOneComesFree) {
    const auto semaphore = MakeSemaphore(0, 1);
    auto converter = MakeConverter(source_, folder_ + "out.nut");
    converter->StartConversion(semaphore.get());
    ASSERT_TRUE(PumpUntil([&] { return converter->State() == cvWaitingForSlot; }));
    // Pause and resume must leave a waiting converter as it is: it holds no slot that a pause
    // could give back, and a resume must not make it look as if it ran.
    converter->PauseConversion();
    converter->ResumeConversion();
    EXPECT_EQ(converter->State(), cvWaitingForSlot);
    // A waiting run counts as busy, so a second start is refused and does not queue a second
    // request.
    EXPECT_THROW(converter->StartConversion(semaphore.get()), EInvalidOperation);

    semaphore->Release();
    ASSERT_TRUE(PumpUntil([&] { return raised_.completions > 0; }));
    EXPECT_EQ(FreeSlots(*semaphore), 1);
}

// A stop withdraws the wait and ends the run at once, right after the start
// or while the semaphore's thread waits for a slot: OnStopped comes with the
// state idle; the converter may then start anew.
TEST_P(ConverterTest, StoppingAConverterThatWaitsForASlotEndsTheRunWithoutASlot) {
    for (const bool whileWaiting : {false, true}) {
        SCOPED_TRACE(whileWaiting ? "while waiting" : "right after the start");
        TRaised raised;
        const auto semaphore = MakeSemaphore(0, 1);
        auto converter = MakeConverter(source_, folder_ + "out.nut", raised);
        std::vector<int> stoppedInState;
        converter->OnStopped = [&](TObject*) { stoppedInState.push_back(converter->State()); };
        converter->StartConversion(semaphore.get());
        EXPECT_EQ(converter->State(), cvWaitingForSlot);
        if (whileWaiting) {
            // One waiter means that the semaphore's thread is already in its wait, which is the
            // second of the two timings tested.
            ASSERT_TRUE(WaitUntil([&] { return semaphore->Waiters() == 1; }));
        }
        converter->StopConversion();
        // Checked without pumping: OnStopped has already been called when StopConversion returns,
        // and it found the state idle.
        EXPECT_EQ(stoppedInState, std::vector<int>{cvIdle});
        EXPECT_EQ(semaphore->OpenRequests(), 0);
        // The request is gone at once, but the semaphore's thread may need a moment to leave its
        // wait, so this one is polled.
        ASSERT_TRUE(WaitUntil([&] { return semaphore->Waiters() == 0; }));
        EXPECT_EQ(FreeSlots(*semaphore), 0);
        const int stopped = static_cast<int>(stoppedInState.size());

        // The slot goes to the second run. Had the withdrawn request still been there, it could
        // have taken the slot, and the new run would not complete.
        semaphore->Release();
        converter->StartConversion(semaphore.get());
        ASSERT_TRUE(PumpUntil([&] { return raised.completions == 1; }));
        EXPECT_EQ(stopped, 1);
        EXPECT_EQ(raised.ErrorCount(), 0u);
        EXPECT_EQ(FreeSlots(*semaphore), 1);
    }
}

// A wait for the idle state sleeps until the worker sets it or the wait's own
// stop is asked: its thread does not wake meanwhile, as a poll would every
// few milliseconds (counted by the thread's voluntary context switches).
TEST_F(ConverterFixture, WaitingForIdleSleepsUntilTheRunHasEndedOrTheWaitIsStopped) {
    // With no slot to get, the run stays in its wait and the converter stays busy for as long as
    // the test needs it.
    TSemaphore noSlot(0, 1);
    auto converter = MakeConverter(source_, folder_ + "out.nut");
    // The waiting thread sets done last. As done is atomic, a test that has seen it true may read
    // idle and wakes, which are plain fields.
    struct TWaiter {
        std::atomic<bool> done = false;
        bool idle = false;
        long wakes = 0;
    } stopped, ended;
    const auto wait = [&converter](TWaiter& waiter, std::stop_token stop) {
        rusage before{}, after{};
        // RUSAGE_THREAD counts for the calling thread alone, so both readings must be taken on the
        // thread that waits.
        getrusage(RUSAGE_THREAD, &before);
        waiter.idle = converter->WaitForIdle(stop);
        getrusage(RUSAGE_THREAD, &after);
        waiter.wakes = after.ru_nvcsw - before.ru_nvcsw;
        waiter.done = true;
    };
    converter->StartConversion(&noSlot);
    std::jthread stoppedWait([&](std::stop_token stop) { wait(stopped, stop); });
    std::jthread endedWait([&](std::stop_token stop) { wait(ended, stop); });
    // Long enough to tell sleeping from polling: a poll every 5 ms would wake about 60 times in
    // 300 ms, while the checks below allow 5.
    std::this_thread::sleep_for(300ms);
    EXPECT_FALSE(stopped.done);
    EXPECT_FALSE(ended.done);

    // Stops one of the two waits. It answers false because the run has not ended, and the other
    // must go on waiting, since each wait has its own stop token.
    stoppedWait.request_stop();
    ASSERT_TRUE(WaitUntil([&] { return stopped.done.load(); }));
    EXPECT_FALSE(stopped.idle);
    EXPECT_FALSE(ended.done);
    converter->StopConversion();
    ASSERT_TRUE(PumpUntil([&] { return ended.done.load(); }));
    EXPECT_TRUE(ended.idle);
    EXPECT_EQ(converter->State(), cvIdle);
    EXPECT_LE(stopped.wakes, 5);
    EXPECT_LE(ended.wakes, 5);

    // The converter is idle already, so the wait must answer true. The jthread's destructor asks
    // for a stop and joins, so the stop may even come before the wait begins; idle still has to
    // win.
    std::jthread atOnce([&](std::stop_token stop) { EXPECT_TRUE(converter->WaitForIdle(stop)); });
}

TEST_P(ConverterTest, DestroyingAConverterThatWaitsForASlotReturnsAtOnce) {
    const auto semaphore = MakeSemaphore(0, 1);
    auto converter = MakeConverter(source_, folder_ + "out.nut");
    converter->StartConversion(semaphore.get());
    ASSERT_TRUE(PumpUntil([&] { return converter->State() == cvWaitingForSlot; }));
    const auto start = std::chrono::steady_clock::now();
    converter.reset();
    // No slot is ever released here, so a destructor that waited for one would hang; the 5 s only
    // leave room for a slow machine.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
    EXPECT_EQ(raised_.completions, 0);
    EXPECT_EQ(raised_.ErrorCount(), 0u);
    EXPECT_EQ(FreeSlots(*semaphore), 0);
}

TEST_P(ConverterTest, UnwritableOutputIsReportedAndTheSlotComesBack) {
    const auto semaphore = MakeSemaphore(1, 1);
    const String notAFolder = folder_ + "file.txt";
    // The temporary stream is closed at the end of this statement, so the plain file is there
    // before the run tries to use it as a folder.
    std::ofstream(notAFolder.ToUtf8()) << "a file";
    const String output = notAFolder + "/out.mp4";
    auto converter = MakeConverter(source_, output);
    converter->StartConversion(semaphore.get());
    ASSERT_TRUE(PumpUntil([&] { return raised_.ErrorCount() > 0 && converter->State() == cvIdle; }));
    // Checked before the converter is destroyed, so that it is the failed run that gave the slot
    // back and not the destructor.
    EXPECT_EQ(FreeSlots(*semaphore), 1);
    converter.reset();
    EXPECT_EQ(raised_.errors, std::vector<String>{"Could not write to file " + output + ": Not a directory"});
    EXPECT_NE(raised_.errorThreads[0], std::this_thread::get_id());
    EXPECT_EQ(raised_.completions, 0);
    EXPECT_EQ(FreeSlots(*semaphore), 1);
}

// The old pause gave back a slot on every pause: one right after a resume
// released a slot the worker had not taken again.
TEST_P(ConverterTest, PauseGivesBackOnlyTheSlotItHolds) {
    // One slot is free but two are allowed: a slot given back once too often shows as a count of 2
    // and is not hidden by the maximum.
    const auto semaphore = MakeSemaphore(1, 2);
    auto stream = std::make_shared<TGateStream>(ReadFileBytes(source_));
    const int id = RegisterStream(stream);
    auto converter = MakeConverter(StreamURL(id), folder_ + "out.nut");

    // A pause before the start finds no run and no slot held, so neither the state nor the count
    // may change.
    converter->PauseConversion();
    EXPECT_EQ(converter->State(), cvIdle);
    EXPECT_EQ(FreeSlots(*semaphore), 1);

    converter->StartConversion(semaphore.get());
    // From here the worker stands in its first read and cannot take or give back a slot, so the
    // counts below come from the calls of the main thread alone.
    ASSERT_EQ(stream->reading.WaitFor(30000), wrSignaled);
    EXPECT_EQ(converter->State(), cvRunning);
    EXPECT_EQ(FreeSlots(*semaphore), 0);
    converter->PauseConversion();
    EXPECT_EQ(converter->State(), cvPaused);
    EXPECT_EQ(FreeSlots(*semaphore), 1);
    // Resume sets the state to running at once, but the worker, still in its read, has not taken a
    // slot again. The next pause therefore has none to give back: the free slots go 1, 0 with the
    // start, 1 with the first pause, and stay 1 with the second.
    converter->ResumeConversion();
    EXPECT_EQ(converter->State(), cvRunning);
    converter->PauseConversion();
    EXPECT_EQ(FreeSlots(*semaphore), 1);
    converter->StopConversion();
    // The stop is only asked for; the run cannot turn idle before the gate opens and the worker
    // gets out of its read.
    EXPECT_EQ(converter->State(), cvStopRequested);

    stream->proceed.SetEvent();
    ASSERT_TRUE(PumpUntil([&] { return converter->State() == cvIdle; }));
    converter.reset();
    EXPECT_EQ(raised_.completions, 0);
    EXPECT_EQ(FreeSlots(*semaphore), 1);
}

TEST_P(ConverterTest, DestroyingARunningConverterStopsItAndWaitsForItsWorker) {
    const auto semaphore = MakeSemaphore(1, 1);
    auto stream = std::make_shared<TGateStream>(ReadFileBytes(source_));
    const int id = RegisterStream(stream);
    auto converter = MakeConverter(StreamURL(id), folder_ + "out.nut");
    std::atomic<int> lines = 0;
    // Counts on the worker, hence the atomic. The handler is there so that log lines have
    // somewhere to go while the converter is being destroyed.
    converter->OnLog = [&](TObject*, int, const String&) { ++lines; };
    converter->StartConversion(semaphore.get());
    ASSERT_EQ(stream->reading.WaitFor(30000), wrSignaled);
    // Must come before the reset: the destructor waits for the worker, which would otherwise stay
    // in its read.
    stream->proceed.SetEvent();
    converter.reset();
    EXPECT_EQ(raised_.completions, 0);
    EXPECT_EQ(raised_.ErrorCount(), 0u);
    EXPECT_EQ(FreeSlots(*semaphore), 1);
}

TEST_P(ConverterTest, ConverterMayBeFreedByItsCompletionHandler) {
    const auto semaphore = MakeSemaphore(1, 1);
    // The completion handler takes over the ownership; a unique_ptr kept here would delete the
    // converter a second time.
    auto* converter = MakeConverter(source_, folder_ + "out.nut").release();
    bool freed = false;
    converter->OnComplete = [&](TObject* sender) {
        EXPECT_EQ(FreeSlots(*semaphore), 1);
        delete static_cast<TAVConverter*>(sender);
        freed = true;
    };
    converter->StartConversion(semaphore.get());
    ASSERT_TRUE(PumpUntil([&] { return freed; }));
    EXPECT_EQ(FreeSlots(*semaphore), 1);
}

TEST_P(ConverterTest, ConverterMayStartAgainFromItsCompletionHandler) {
    const auto semaphore = MakeSemaphore(1, 1);
    auto converter = MakeConverter(source_, folder_ + "out.nut");
    int completions = 0;
    converter->OnComplete = [&](TObject*) {
        // Only the first completion starts a new run, so the chain ends at two. The start is
        // accepted because the state is idle, the slot is back and the completion has been
        // delivered by the time the handler runs.
        if (++completions == 1) converter->StartConversion(semaphore.get());
    };
    converter->StartConversion(semaphore.get());
    ASSERT_TRUE(PumpUntil([&] { return completions == 2; }));
    converter.reset();
    EXPECT_EQ(completions, 2);
    EXPECT_EQ(FreeSlots(*semaphore), 1);
}

// A stop that comes once the input has been read to its end stops nothing:
// what is left only drains the codecs, and the run completes.
TEST_F(ConverterFixture, AStopOnceTheInputIsReadLeavesTheRunComplete) {
    auto stream = std::make_shared<TEndTellingStream>(ReadFileBytes(source_));
    const int id = RegisterStream(stream);
    auto converter = MakeConverter(StreamURL(id), folder_ + "out.nut");
    std::atomic<bool> stopAsked = false;
    // Opened (its duration known), the run reads the input from start to end once.
    stream->OnEnd = [&] {
        // Runs on the worker in the middle of a read. The end may also be reached while the input
        // is being opened and probed; the duration is still 0 then, and a stop at that point would
        // be a real one. The exchange keeps it to one stop.
        if (converter->Duration() > 0 && !stopAsked.exchange(true)) converter->StopConversion();
    };
    bool stoppedRaised = false;
    converter->OnStopped = [&](TObject*) { stoppedRaised = true; };
    converter->StartConversion(nullptr);
    // Waits for either outcome, so a run that stops by mistake fails at the checks below and not
    // by a time-out.
    ASSERT_TRUE(PumpUntil([&] { return raised_.completions > 0 || (stoppedRaised && converter->State() == cvIdle); }));
    EXPECT_TRUE(stopAsked);
    EXPECT_FALSE(stoppedRaised);
    EXPECT_EQ(raised_.completions, 1);
    EXPECT_TRUE(FileExists(folder_ + "out.nut"));
}

// The run is over, but its completion has not reached the main thread yet.
TEST_F(ConverterFixture, CompletionStillToComeKeepsTheConverterBusyAndIsDroppedWithIt) {
    auto converter = MakeConverter(source_, folder_ + "out.nut");
    converter->StartConversion(nullptr);
    // WaitUntil and not PumpUntil: pumping would deliver the completion, and the moment to be
    // tested would be over.
    ASSERT_TRUE(WaitUntil([&] { return converter->State() == cvIdle; }));
    // The state alone does not tell whether a start is allowed: with a completion still posted the
    // converter reads idle but refuses.
    EXPECT_THROW(converter->StartConversion(nullptr), EInvalidOperation);
    converter.reset();
    // Runs what is still posted. The completion must have gone with the converter, or it would now
    // be called for a destroyed object.
    CheckSynchronize();
    EXPECT_EQ(raised_.completions, 0);
}

TEST_F(ConverterFixture, UnloadingFFmpegWaitsForARunningConversion) {
    auto stream = std::make_shared<TGateStream>(ReadFileBytes(source_));
    const int id = RegisterStream(stream);
    auto converter = MakeConverter(StreamURL(id), folder_ + "out.nut");
    converter->StartConversion(nullptr);
    ASSERT_EQ(stream->reading.WaitFor(30000), wrSignaled);
    // On a thread of its own, since the unload blocks until the run has ended, and the test must
    // still open the gate.
    std::thread unload([] { UnloadAVLib(); });
    ASSERT_TRUE(WaitUntil([] { return AVLibUnloadPending(); }));
    // The unload is asked for but not done: the run in progress keeps the libraries loaded.
    EXPECT_TRUE(AVLibLoaded());
    stream->proceed.SetEvent();
    unload.join();
    EXPECT_FALSE(AVLibLoaded());
    // The completion is delivered after the libraries are gone, so neither it nor what follows it
    // in the converter may call FFmpeg.
    ASSERT_TRUE(PumpUntil([&] { return raised_.completions > 0; }));
    EXPECT_EQ(raised_.ErrorCount(), 0u);
    EXPECT_TRUE(FileExists(folder_ + "out.nut"));
}

TEST_F(ConverterFixture, UnhandledFailureShowsTheErrorBoxOnTheMainThread) {
    const String missing = folder_ + "missing.nut";
    // Made without MakeConverter, whose OnError would mark the failure as handled and keep the box
    // away.
    auto converter = std::make_unique<TAVConverter>(nullptr);
    converter->InputFiles()->Add(missing);
    converter->OutputFiles()->Add(folder_ + "out.nut");
    converter->StartConversion(nullptr);
    ASSERT_TRUE(PumpUntil([&] { return !boxes_.empty() && converter->State() == cvIdle; }));
    converter.reset();
    ASSERT_EQ(boxes_.size(), 1u);
    // Compares only the start, as the reason after the colon comes from below the converter.
    EXPECT_TRUE(boxes_[0].starts_with("Input file " + missing + " does not exist or cannot be read:")) << boxes_[0];
    EXPECT_EQ(boxThreads_[0], std::this_thread::get_id());
}

// Failures FFmpeg logs nothing about: the box names the file and the system's
// reason, and does not end in a separator with nothing after it.
TEST_F(ConverterFixture, UnhandledFailuresNameTheirCause) {
    // A valid clip used as a folder name in the first case, which makes the system refuse the path
    // as not a directory.
    WriteTestMedia(folder_ + "file.nut", {VideoTrack(64, 48)});
    const struct {
        const char* what;
        String output;
        String box;
    } cases[] = {
        {"a file where a folder should be", folder_ + "file.nut/out.nut",
         "Could not write to file " + folder_ + "file.nut/out.nut: Not a directory"},
        {"a picture sequence without a number", folder_ + "still.png",
         "Could not write to file " + folder_ + "still.png: a sequence of pictures needs a picture number in the name"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        boxes_.clear();
        auto converter = std::make_unique<TAVConverter>(nullptr);
        converter->InputFiles()->Add(source_);
        converter->OutputFiles()->Add(c.output);
        converter->StartConversion(nullptr);
        ASSERT_TRUE(PumpUntil([&] { return !boxes_.empty() && converter->State() == cvIdle; }));
        ASSERT_EQ(boxes_.size(), 1u);
        EXPECT_EQ(boxes_[0], c.box);
    }
}

TEST_F(ConverterFixture, ErrorLinesOfFFmpegReachOnLogAndTheErrorEvent) {
    auto converter = MakeConverter(source_, folder_ + "out.nut");
    // Forces the clip to be read as raw video, which it is not, so the run fails and FFmpeg logs
    // its own error lines.
    converter->ConvertOptions()->InputFormats()->Add("rawvideo");
    std::mutex mutex;
    std::vector<std::pair<int, String>> lines;
    converter->OnLog = [&](TObject*, int level, const String& line) {
        std::lock_guard lock(mutex);
        lines.emplace_back(level, line);
    };
    // FFmpeg's levels grow with detail, so this lets through lines with a level of at most
    // AV_LOG_ERROR, as the loop below checks.
    converter->SetLogLevel(llError);
    converter->StartConversion(nullptr);
    ASSERT_TRUE(PumpUntil([&] { return raised_.ErrorCount() > 0 && converter->State() == cvIdle; }));
    // Lines are read without the mutex from here on, so the worker must be gone first.
    converter.reset();
    // The FFmpeg lines, then the converter's own.
    ASSERT_GE(lines.size(), 2u);
    for (const auto& [level, line] : lines) EXPECT_LE(level, AV_LOG_ERROR) << line;
    EXPECT_EQ(lines.back().second, "Conversion failed: " + raised_.errors[0]);
    // The error event's log text is FFmpeg's last line, the one just before the converter's
    // closing "Conversion failed" line.
    EXPECT_EQ(raised_.errorLogs[0], lines[lines.size() - 2].second);
}

TEST(Converter, IdleConverterHasNoProgress) {
    TAVConverter converter(nullptr);
    EXPECT_EQ(converter.State(), cvIdle);
    EXPECT_EQ(converter.ProgressPercent(), 0);
    // Without progress there is nothing to estimate from, and a fixed number is given in place of
    // 0.
    EXPECT_EQ(converter.RemainingSeconds(), 362439);
    EXPECT_EQ(converter.LogLevel(), llInfo);
    // LogLevel speaks in the converter's own enumeration, GetLevel in FFmpeg's scale; both must
    // name the same level.
    EXPECT_EQ(converter.GetLevel(), AV_LOG_INFO);
}

// Compares the whole list in order, so a published property that is added, renamed or moved fails
// here and has to be entered in its place.
TEST(Converter, PublishedPropertiesInStreamingOrder) {
    std::vector<String> names;
    for (const TPropInfo* prop : TAVConverter::StaticClass()->Properties()) names.push_back(prop->Name());
    EXPECT_EQ(names, (std::vector<String>{"Name", "Tag", "ConvertOptions", "InputFiles", "OutputFiles", "OnLog",
                                          "OnProgress", "OnComplete", "OnStopped", "LogLevel", "OnVideoBuffer",
                                          "OnError", "OnVideoStats", "OnOutputTaken", "OnOutputCommit"}));
}

} // namespace
