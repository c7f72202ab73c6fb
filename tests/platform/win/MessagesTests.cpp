/*
 * Exercises a thread's message queue through the Win32 calls: posting, sending, input, painting,
 * timers, quitting, modal loops and waits. The tests fill the queue of the test thread, often in
 * an order unlike the expected one, then take messages and compare what comes out. Time is moved
 * by hand through Advance, so timers fall due at chosen moments. Where a worker thread sends, it
 * stays blocked until the window's thread serves the send, so a test lets its own thread serve
 * before it joins the worker. Joining first is right only where the send must end unserved, as
 * with a destroyed window.
 */
#include <atomic>
#include <string>
#include <thread>
#include <utility>

#include "WindowFixture.h"
#include "platform/rtl/Threads.h"
#include "platform/win/core/WaitHost.h"
#include "platform/win/desktop/Desktop.h"

namespace {

using Messages = WindowTest;

// Kept apart from WM_USER, which the tests mostly post, so one test can tell a worker's send from
// a post.
constexpr UINT kWorkerReport = 0x8020;

// Waits (yielding) until a send from another thread is queued for the caller.
void AwaitIncomingSend() {
    while (!(HIWORD(GetQueueStatus(QS_SENDMESSAGE)) & QS_SENDMESSAGE)) std::this_thread::yield();
}

// The queue holds 1 for other, 2 for child, 3 for a and 4 for no window. Each peek takes from the
// middle by its filter, and number 1, which no filter matched, must still be there at the end.
TEST_F(Messages, PostedMessagesAreTakenInOrderThroughWindowAndRangeFilters) {
    const HWND a = Create(WS_POPUP, {0, 0, 10, 10});
    const HWND child = Create(WS_CHILD, {0, 0, 5, 5}, a);
    const HWND other = Create(WS_POPUP, {0, 0, 10, 10});
    PostMessageW(other, WM_USER + 1, 1, 0);
    PostMessageW(child, WM_USER + 2, 2, 0);
    PostMessageW(a, WM_USER + 3, 3, 0);
    PostMessageW(nullptr, WM_USER + 4, 4, 0);
    MSG msg;
    // PM_NOREMOVE leaves the message queued, so the next peek with the same filter finds it again
    // and takes it.
    ASSERT_TRUE(PeekMessageW(&msg, a, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(msg.message, WM_USER + 2); // the window's descendants count
    ASSERT_TRUE(PeekMessageW(&msg, a, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.hwnd, child);
    // The handle -1 selects only messages posted to the thread itself, with no window, so number 4
    // comes although 1 and 3 are older.
    ASSERT_TRUE(PeekMessageW(&msg, reinterpret_cast<HWND>(intptr_t{-1}), 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_USER + 4);
    EXPECT_EQ(msg.hwnd, nullptr);
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, WM_USER + 3, WM_USER + 3, PM_REMOVE));
    EXPECT_EQ(msg.hwnd, a);
    const std::vector<MSG> rest = Drain();
    ASSERT_EQ(rest.size(), 1u);
    EXPECT_EQ(rest[0].message, WM_USER + 1);
}

// Destroying a window drops what is queued for it and makes later posts to it fail, while messages
// for other windows stay.
TEST_F(Messages, MessagesPostedToAWindowDieWithIt) {
    const HWND w = Create(WS_POPUP, {0, 0, 10, 10});
    const HWND keep = Create(WS_POPUP, {0, 0, 10, 10});
    PostMessageW(w, WM_USER, 0, 0);
    PostMessageW(keep, WM_USER, 1, 0);
    DestroyWindow(w);
    EXPECT_FALSE(PostMessageW(w, WM_USER, 2, 0));
    const std::vector<MSG> left = Drain();
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].hwnd, keep);
}

// The five sources are made ready in nearly the reverse of the expected order, and nothing is
// taken until all are pending. The order seen therefore comes from the queue's priorities and not
// from arrival.
TEST_F(Messages, SentPostedInputPaintAndTimerComeInThatOrder) {
    const HWND w = Create(WS_POPUP | WS_VISIBLE, {0, 0, 100, 100});
    // Lets the messages from creating and showing the window go by first, so that they don't mix
    // with the recorded ones.
    RunUntilIdle();
    ClearRecord();
    SetTimer(w, 1, 10, nullptr);
    Advance(10);
    InvalidateRect(w, nullptr, FALSE);
    DesktopMouseMove(POINT{5, 5});
    PostMessageW(w, WM_USER, 0, 0);
    std::thread worker([&] { SendMessageW(w, kWorkerReport, 0, 0); });
    // Without this the queue could be emptied before the worker's send arrived, and the send would
    // then not be first.
    AwaitIncomingSend();
    RunUntilIdle();
    worker.join();
    EXPECT_EQ(MessagesOf(w, {kWorkerReport, WM_USER, WM_MOUSEMOVE, WM_PAINT, WM_TIMER}),
              (std::vector<UINT>{kWorkerReport, WM_USER, WM_MOUSEMOVE, WM_PAINT, WM_TIMER}));
}

// Taking starts while the worker may still be posting, so GetMessageW may have to block between
// messages. The WM_USER + 1 at the end is the mark that stops the loop; without it the loop would
// wait for ever after the 200th message.
TEST_F(Messages, MessagesPostedFromAnotherThreadArriveInOrder) {
    const HWND w = Create(WS_POPUP, {0, 0, 10, 10});
    constexpr int kCount = 200;
    std::thread worker([w] {
        for (int i = 0; i < kCount; ++i) PostMessageW(w, WM_USER, WPARAM(i), 0);
        PostMessageW(w, WM_USER + 1, 0, 0);
    });
    std::vector<WPARAM> received;
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) && msg.message == WM_USER) received.push_back(msg.wParam);
    worker.join();
    ASSERT_EQ(received.size(), size_t(kCount));
    for (int i = 0; i < kCount; ++i) EXPECT_EQ(received[i], WPARAM(i));
}

// Registered numbers lie in 0xC000 to 0xFFFF. Names that differ only in case share a number, and a
// different name gets another.
TEST_F(Messages, RegisteredMessagesAreNumberedByNameInAnyCase) {
    const UINT a = RegisterWindowMessageW(u"View Tree Data");
    EXPECT_GE(a, 0xC000u);
    EXPECT_LE(a, 0xFFFFu);
    EXPECT_EQ(RegisterWindowMessageW(u"VIEW TREE DATA"), a);
    EXPECT_NE(RegisterWindowMessageW(u"View Tree Reference"), a);
    EXPECT_EQ(RegisterWindowMessageW(u""), 0u);
}

// WM_QUIT passes a window and range filter that doesn't match it, so code that removes filtered
// messages can swallow the quit by accident and has to post it again with the same exit code.
TEST_F(Messages, QuitEndsGetMessageAndAFilteredRemovalPostsItAgain) {
    const HWND w = Create(WS_POPUP, {0, 0, 10, 10});
    PostQuitMessage(5);
    MSG msg;
    // Taking one message of a number for a window (as a "discard" helper does)
    // meets WM_QUIT whatever the filter; it is posted again.
    ASSERT_TRUE(PeekMessageW(&msg, w, WM_USER, WM_USER, PM_REMOVE));
    ASSERT_EQ(msg.message, WM_QUIT);
    // Without this the queue would be empty and the GetMessageW below would block.
    PostQuitMessage(int(msg.wParam));
    EXPECT_FALSE(GetMessageW(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.wParam, 5u);
    // The quit is delivered once: after GetMessageW has returned zero for it, nothing is left.
    EXPECT_FALSE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
}

// The only dispatched message starts a modal loop from inside its handler. That loop's condition
// is never true, so only the quit can end it. The outer GetMessageW must then still see a quit
// with code 7, so the inner loop may not use it up.
TEST_F(Messages, QuitEndsANestedLoopAndReachesTheOuterOne) {
    const HWND w = Create(WS_POPUP, {0, 0, 10, 10});
    TModalEnd inner = TModalEnd::Done;
    Answer(w, WM_USER, [&](WPARAM, LPARAM) {
        PostQuitMessage(7);
        inner = RunModalLoop([] { return false; });
        return std::optional<LRESULT>(0);
    });
    PostMessageW(w, WM_USER, 0, 0);
    MSG msg;
    int dispatched = 0;
    while (GetMessageW(&msg, nullptr, 0, 0)) {
        DispatchMessageW(&msg);
        ++dispatched;
    }
    EXPECT_EQ(inner, TModalEnd::Quit);
    EXPECT_EQ(dispatched, 1);
    EXPECT_EQ(msg.wParam, 7u);
}

// One window starts enabled and one disabled. Afterwards the first must be enabled again and the
// second still disabled, which shows that the loop gives back the earlier state and doesn't simply
// enable its whole list.
TEST_F(Messages, AModalLoopDisablesItsWindowsCancelsTheCaptureAndRestoresExactlyWhatItChanged) {
    const HWND owner = Create(WS_POPUP | WS_VISIBLE, {0, 0, 10, 10});
    const HWND off = Create(WS_POPUP | WS_VISIBLE | WS_DISABLED, {0, 0, 10, 10});
    SetCapture(owner);
    std::vector<String> events;
    TModalLoopOptions options;
    options.disable = {owner, off};
    options.onStart = [&] { events.push_back(u"start"); };
    options.onEnd = [&] { events.push_back(u"end"); };
    ClearRecord();
    // Gives the loop one message to take, after which it asks its condition for the second time
    // and ends.
    PostMessageW(owner, WM_USER, 0, 0);
    int asked = 0;
    // Asked before taking anything and again after the posted message.
    EXPECT_EQ(RunModalLoop(
                  [&] {
                      EXPECT_FALSE(IsWindowEnabled(owner));
                      EXPECT_EQ(ModalLoopDepth(), 1);
                      return ++asked == 2;
                  },
                  options),
              TModalEnd::Done);
    EXPECT_EQ(events, (std::vector<String>{u"start", u"end"}));
    // Cancelled before anything is disabled (disabling cancels again).
    EXPECT_EQ(MessagesOf(owner, {WM_CANCELMODE, WM_ENABLE}).front(), UINT(WM_CANCELMODE));
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_TRUE(IsWindowEnabled(owner));
    EXPECT_FALSE(IsWindowEnabled(off));
    EXPECT_EQ(ModalLoopDepth(), 0);
}

// A served send isn't returned as a message from the queue, so the loop has to ask its condition
// again after serving one; otherwise it would go on waiting with done already set.
TEST_F(Messages, AModalLoopEndsWhenAServedSendFulfilsItsCondition) {
    const HWND w = Create(WS_POPUP, {0, 0, 10, 10});
    bool done = false;
    Answer(w, kWorkerReport, [&](WPARAM, LPARAM) {
        done = true;
        return std::optional<LRESULT>(1);
    });
    // A plain variable is enough, as it is read only after the join.
    LRESULT answer = 0;
    std::thread worker([&] { answer = SendMessageW(w, kWorkerReport, 0, 0); });
    EXPECT_EQ(RunModalLoop([&] { return done; }), TModalEnd::Done);
    worker.join();
    EXPECT_EQ(answer, 1);
}

// --- Sends from other threads --------------------------------------------------

class CrossThread : public WindowTest {
protected:
    // The handler packs both parameters into its answer, so a test can check that they arrived: 2
    // and 3 give 2 * 16 + 3 = 0x23.
    void SetUp() override {
        WindowTest::SetUp();
        tree = Create(WS_POPUP, {0, 0, 10, 10});
        Answer(tree, kWorkerReport, [this](WPARAM enter, LPARAM leave) {
            ++served;
            return std::optional<LRESULT>(LRESULT(enter * 16 + leave));
        });
    }
    // The worker blocks inside the send. The caller must serve it, or destroy the target, before
    // joining.
    void StartWorker() {
        worker = std::thread([this] { answer = SendMessageW(tree, kWorkerReport, 2, 3); });
    }
    // Joins before the base class tears down, as the worker uses the window and this object's
    // members. It also covers tests that don't join themselves: destroying a std::thread that is
    // still joinable ends the process.
    void TearDown() override {
        if (worker.joinable()) worker.join();
        WindowTest::TearDown();
    }

    HWND tree = nullptr;
    // Needs no atomic: the handler runs on the thread that owns the window, which is also the one
    // that reads the count.
    int served = 0;
    std::thread worker;
    // Starts at -1 so that an unfinished send can be told from one answered with zero.
    std::atomic<LRESULT> answer{-1};
};

// The worker posts only after its send has been answered. GetMessageW must thus serve the send
// while it blocks, without returning for it, and the first message it returns is the post.
TEST_F(CrossThread, AWorkersSendIsAnsweredWhileTheGuiThreadWaitsInGetMessage) {
    worker = std::thread([this] {
        answer = SendMessageW(tree, kWorkerReport, 2, 3);
        PostMessageW(tree, WM_USER, 0, 0);
    });
    MSG msg;
    ASSERT_TRUE(GetMessageW(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.message, WM_USER);
    worker.join();
    EXPECT_EQ(answer, 0x23);
    EXPECT_EQ(served, 1);
}

TEST_F(CrossThread, ACopyDataRecordIsReadByTheReceiverDuringTheSend) {
    // The receiver copies what the record says while the sender waits.
    struct TSeen {
        HWND from = nullptr;
        ULONG_PTR number = 0;
        std::string bytes;
    } seen;
    Answer(tree, WM_COPYDATA, [&](WPARAM wParam, LPARAM lParam) {
        const auto* record = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
        seen.from = HWND(wParam);
        seen.number = record->dwData;
        // The length comes from cbData and not from a terminator, so zero bytes inside the data
        // survive.
        seen.bytes.assign(static_cast<const char*>(record->lpData), record->cbData);
        return std::optional<LRESULT>(LRESULT(record->cbData) + 1);
    });
    const HWND sender = Create(WS_POPUP, {0, 0, 10, 10});
    for (const bool fromWorker : {false, true}) {
        SCOPED_TRACE(fromWorker ? "another thread" : "the same thread");
        // Both rounds share the record, so values left from the first could otherwise pass for
        // those of the second.
        seen = TSeen();
        // The explicit length keeps the zero byte: 6 + 1 + 4 = 11 bytes, so the expected answer is
        // 12. For "gui" it is 3 + 1 = 4.
        std::string payload = fromWorker ? std::string("worker\0tail", 11) : std::string("gui");
        COPYDATASTRUCT record{fromWorker ? ULONG_PTR{0x4B53} : ULONG_PTR{7}, DWORD(payload.size()), payload.data()};
        if (fromWorker) {
            worker = std::thread([&] {
                answer = SendMessageW(tree, WM_COPYDATA, WPARAM(sender), LPARAM(&record));
                PostMessageW(tree, WM_USER, 0, 0);
            });
            MSG msg;
            ASSERT_TRUE(GetMessageW(&msg, nullptr, 0, 0));
            EXPECT_EQ(msg.message, WM_USER);
            // The worker reads record and payload by reference, and both end with this round of
            // the loop.
            worker.join();
        } else {
            answer = SendMessageW(tree, WM_COPYDATA, WPARAM(sender), LPARAM(&record));
        }
        EXPECT_EQ(answer, LRESULT(payload.size()) + 1);
        EXPECT_EQ(seen.from, sender);
        EXPECT_EQ(seen.number, record.dwData);
        EXPECT_EQ(seen.bytes, payload);
    }
}

// Waiting for a thread that is itself sending to the waiter would deadlock if WaitFor didn't serve
// sends. The answer is 1 * 16 + 1 = 0x11.
TEST_F(CrossThread, AWorkersSendIsAnsweredWhileTheGuiThreadWaitsForThatWorker) {
    class TWorker : public TThread {
    public:
        explicit TWorker(HWND target) : TThread(true), target_(target) {}
        // Waits here, before the members go, because Execute still uses target_ and answer.
        ~TWorker() override { WaitFor(); }
        std::atomic<LRESULT> answer{-1};

    protected:
        void Execute() override { answer = SendMessageW(target_, kWorkerReport, 1, 1); }

    private:
        HWND target_;
    } thread(tree);
    thread.Start();
    thread.WaitFor();
    EXPECT_EQ(thread.answer, 0x11);
    EXPECT_EQ(served, 1);
}

// Input, a post and a quit are all pending before the wait begins. With only QS_SENDMESSAGE asked
// for, none of them may end the wait or be taken by it.
TEST_F(CrossThread, ASendsOnlyWaitServesTheSendAndLeavesInputPostsAndQuitQueued) {
    ShowWindow(tree, SW_SHOWNA);
    RunUntilIdle();
    Click(tree, 2, 2);
    PostMessageW(tree, WM_USER, 0, 0);
    PostQuitMessage(9);
    StartWorker();
    // With no handles, WAIT_OBJECT_0 + 0 stands for the queue. The join comes straight after, so
    // the send has to be served within the wait itself.
    EXPECT_EQ(MsgWaitForMultipleObjectsEx(0, nullptr, INFINITE, QS_SENDMESSAGE, 0), WAIT_OBJECT_0);
    worker.join();
    EXPECT_EQ(answer, 0x23);
    MSG msg;
    // Limited to sends, the peek has nothing to return, because sends are served and not handed
    // out. The other messages must stay where they are.
    EXPECT_FALSE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE | PM_QS_SENDMESSAGE));
    ClearRecord();
    const std::vector<MSG> left = Drain();
    std::vector<UINT> numbers;
    for (const MSG& m : left) numbers.push_back(m.message);
    // The quit comes after the posted message but ahead of the input, which needs a second drain.
    EXPECT_EQ(numbers, (std::vector<UINT>{WM_USER, WM_QUIT}));
    const std::vector<MSG> input = Drain(); // the quit ended the first drain
    numbers.clear();
    for (const MSG& m : input) numbers.push_back(m.message);
    EXPECT_EQ(numbers, (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONUP}));
}

// The time-out is measured on the test's clock, which stands still unless moved. The waiting
// thread is blocked and can't move it, so a second thread does, in steps of 10 until the wait has
// returned. The posted message must neither end the wait early nor be lost.
TEST_F(CrossThread, ASendsOnlyWaitWithATimeOutEndsWhenTheClockPassesIt) {
    PostMessageW(tree, WM_USER, 0, 0);
    std::atomic<bool> returned = false;
    std::thread ticker([&] {
        while (!returned) Clock().Advance(10);
    });
    EXPECT_EQ(MsgWaitForMultipleObjectsEx(0, nullptr, 100, QS_SENDMESSAGE, 0), DWORD(WAIT_TIMEOUT));
    returned = true;
    ticker.join();
    EXPECT_EQ(Drain().size(), 1u);
}

// The condition turns true inside the handler, while the loop serves the send. The worker may not
// have stored its answer by then, so the join has to come before the check.
TEST_F(CrossThread, AWorkersSendIsAnsweredInsideAModalLoop) {
    StartWorker();
    EXPECT_EQ(RunModalLoop([&] { return served == 1; }), TModalEnd::Done);
    worker.join();
    EXPECT_EQ(answer, 0x23);
}

// The first send finds its window already gone, and the second has its window destroyed while it
// waits in the queue. In both cases the sender must be released with zero without the handler
// running; the handler would have answered with a number other than zero.
TEST_F(CrossThread, ASendToAWindowDestroyedBeforeOrDuringTheWaitAnswersZero) {
    DestroyWindow(tree);
    StartWorker();
    worker.join(); // nobody serves: it must not wait
    EXPECT_EQ(answer, 0);

    tree = Create(WS_POPUP, {0, 0, 10, 10});
    Answer(tree, kWorkerReport, [this](WPARAM, LPARAM) {
        ++served;
        return std::optional<LRESULT>(1);
    });
    StartWorker();
    // Makes sure the send is already queued, so that the destruction meets a waiting sender and
    // not a later one.
    AwaitIncomingSend();
    DestroyWindow(tree);
    worker.join();
    EXPECT_EQ(answer, 0);
    EXPECT_EQ(served, 0);
}

// The owner thread ends as soon as it sees the send queued, without serving it. The end of the
// thread must release the sender, or this test would hang.
TEST_F(CrossThread, ASendToAThreadThatEndsAnswersZero) {
    std::atomic<HWND> foreign = nullptr;
    std::thread owner([&] {
        foreign = CreateWindowExW(0, u"TestWindow", u"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
        AwaitIncomingSend();
    });
    while (!foreign) std::this_thread::yield();
    EXPECT_EQ(SendMessageW(foreign, WM_USER, 0, 0), 0);
    owner.join();
}

// The test thread sends 4 to the other thread, whose window sends (4, 1) back to tree before it
// answers. The test thread, blocked in its own send, must serve that one: 4 * 16 + 1 = 0x41, and
// the outer answer adds 100. Without serving while waiting, both threads would block for ever.
TEST_F(CrossThread, SendsBetweenTwoThreadsSendingToEachOtherAreServedWhileWaiting) {
    std::atomic<HWND> foreign = nullptr;
    std::atomic<bool> stop = false;
    std::thread owner([&] {
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof wc;
        wc.lpszClassName = u"Echo";
        // A lambda turned into a window procedure can't capture, so the window to send back to
        // travels in lParam.
        wc.lpfnWndProc = [](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
            // Sends back to the sender's window while the sender waits for this answer.
            if (m == WM_USER) return SendMessageW(reinterpret_cast<HWND>(l), kWorkerReport, w, 1) + 100;
            return DefWindowProcW(h, m, w, l);
        };
        RegisterClassExW(&wc);
        foreign = CreateWindowExW(0, u"Echo", u"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
        MSG msg;
        while (!stop && GetMessageW(&msg, nullptr, 0, 0)) DispatchMessageW(&msg);
        // A window can be destroyed only by the thread that created it, and its class can't be
        // unregistered while the window exists.
        DestroyWindow(foreign);
        UnregisterClassW(u"Echo", nullptr);
    });
    while (!foreign) std::this_thread::yield();
    EXPECT_EQ(SendMessageW(foreign, WM_USER, 4, LPARAM(tree)), 0x41 + 100);
    EXPECT_EQ(served, 1);
    // Set before the post: WM_NULL does nothing but wake GetMessageW, after which the loop looks
    // at the flag again.
    stop = true;
    PostMessageW(foreign, WM_NULL, 0, 0);
    owner.join();
}

// On one thread the exception passes through SendMessageW or DispatchMessageW to the caller.
// Across threads it can't unwind into the sender, so the handler gets it and the sender gets zero.
TEST_F(CrossThread, ExceptionsPropagateOnTheSameThreadAndGoToTheHandlerAcrossThreads) {
    Answer(tree, WM_USER, [](WPARAM, LPARAM) -> std::optional<LRESULT> { throw EConvertError("bad value"); });
    EXPECT_THROW(SendMessageW(tree, WM_USER, 0, 0), EConvertError);
    PostMessageW(tree, WM_USER, 0, 0);
    MSG msg;
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_THROW(DispatchMessageW(&msg), EConvertError);

    String reported;
    SetCrossThreadExceptionHandler([&](std::exception_ptr error) {
        try {
            std::rethrow_exception(error);
        } catch (const Exception& e) {
            reported = e.Message();
        }
    });
    LRESULT crossAnswer = -1;
    worker = std::thread([&] { crossAnswer = SendMessageW(tree, WM_USER, 0, 0); });
    AwaitIncomingSend();
    RunUntilIdle();
    worker.join();
    // The handler refers to a local variable, so it must be removed before the test returns.
    SetCrossThreadExceptionHandler(nullptr);
    EXPECT_EQ(crossAnswer, 0);
    EXPECT_EQ(reported, u"bad value");
}

// GetMessageW has to run the worker's call while it blocks. The call itself posts the message that
// lets GetMessageW return, so a call that never ran would leave the test waiting. TearDown joins
// the worker.
TEST_F(CrossThread, WorkersSynchronizeWakesTheGuiThreadWaitingForMessages) {
    bool ranOnMain = false;
    worker = std::thread([&] {
        TThread::Synchronize(nullptr, [&] {
            ranOnMain = IsMainThread();
            PostMessageW(tree, WM_USER, 0, 0);
        });
    });
    MSG msg;
    ASSERT_TRUE(GetMessageW(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.message, WM_USER);
    EXPECT_TRUE(ranOnMain);
}

// --- Timers ----------------------------------------------------------------------

class Timers : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        w = Create(WS_POPUP, {0, 0, 10, 10});
    }
    // Empties the whole queue and counts only timer 1 of this window, so each call tells what has
    // come since the last one.
    int Ticks() {
        int ticks = 0;
        for (const MSG& m : Drain())
            if (m.message == WM_TIMER && m.hwnd == w && m.wParam == 1) ++ticks;
        return ticks;
    }
    HWND w = nullptr;
};

// Due at 50 and 100. At 130 the timer is set again, which moves the next message from 150 to 180:
// nothing has come at 160, and one message is there at 180.
TEST_F(Timers, ATimerComesWhenDueAndSettingItAgainRestartsItsPeriod) {
    ASSERT_EQ(SetTimer(w, 1, 50, nullptr), 1u);
    Advance(49);
    EXPECT_EQ(Ticks(), 0);
    Advance(1);
    EXPECT_EQ(Ticks(), 1);
    Advance(50);
    EXPECT_EQ(Ticks(), 1);
    Advance(30);
    SetTimer(w, 1, 50, nullptr);
    Advance(30);
    EXPECT_EQ(Ticks(), 0);
    Advance(20);
    EXPECT_EQ(Ticks(), 1);
}

// The timer is already due when it is killed, but its message hasn't been taken, and killing drops
// it. A second kill finds no timer and fails.
TEST_F(Timers, AKilledTimerDeliversNothingEvenWhenDue) {
    SetTimer(w, 1, 50, nullptr);
    Advance(50);
    ASSERT_TRUE(KillTimer(w, 1));
    EXPECT_EQ(Ticks(), 0);
    EXPECT_FALSE(KillTimer(w, 1));
}

// Twenty periods of 50 pass unseen, yet they give one message and not twenty. The next comes a
// full period later, so none at 1049 and one at 1050.
TEST_F(Timers, AStallGivesOneTimerMessageAndTheRhythmStartsAgain) {
    SetTimer(w, 1, 50, nullptr);
    Advance(1000);
    EXPECT_EQ(Ticks(), 1);
    Advance(49);
    EXPECT_EQ(Ticks(), 0);
    Advance(1);
    EXPECT_EQ(Ticks(), 1);
}

TEST_F(Timers, TimerMessagesComeAfterPendingInputAndPostedMessages) {
    ShowWindow(w, SW_SHOWNA);
    RunUntilIdle();
    SetTimer(w, 1, 50, nullptr);
    Advance(50);
    DesktopMouseMove(ScreenPoint(w, 3, 3));
    PostMessageW(w, WM_USER, 0, 0);
    std::vector<UINT> order;
    for (const MSG& m : Drain()) order.push_back(m.message);
    EXPECT_EQ(order, (std::vector<UINT>{WM_USER, WM_MOUSEMOVE, WM_TIMER}));
}

// Each timer message moves the clock by a whole period, so the timer is due again at once and the
// queue never falls idle. Queued calls would starve if they ran only when idle, so they must run
// after a limit, and CallsRunOverdue tells a call that it was run that way.
TEST_F(Timers, CallsQueuedForTheMainThreadRunAtLastBetweenTimerMessagesThatAreAlwaysDue) {
    int ran = 0;
    bool overdue = false;
    SetTimer(w, 1, 50, nullptr);
    Advance(50);
    for (int round = 1; round <= 3; ++round) {
        QueueLater([&] {
            ++ran;
            overdue = CallsRunOverdue();
        });
        int timers = 0;
        MSG msg;
        // The limit of 100 ends the loop if the call never runs. Ten messages of 50 make up the
        // half second, and the loop stops counting at the eleventh.
        while (ran < round && timers < 100 && PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
            if (msg.message == WM_TIMER) {
                ++timers;
                Advance(50); // a handler as slow as the timer's period: it is due again at once
            }
        EXPECT_EQ(ran, round);
        EXPECT_EQ(timers, 11) << "the calls wait half a second of timer messages, not for ever";
        EXPECT_TRUE(overdue);
    }
    EXPECT_FALSE(CallsRunOverdue());
    // With the timer gone the queue can fall idle, so the last call runs in the ordinary way and
    // must find the overdue flag off.
    KillTimer(w, 1);
    bool idle = false;
    QueueLater([&] {
        idle = true;
        overdue = CallsRunOverdue();
    });
    for (int waits = 0; !idle && waits < 10; ++waits) {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
        // Waits only while the call is still outstanding; after it there might be nothing left to
        // end the wait.
        if (!idle) WaitMessage();
    }
    ASSERT_TRUE(idle);
    EXPECT_FALSE(overdue) << "a call run as the queue waits";
}

// The presenter's loop holding one event, which it posts when the loop runs.
class THeldEventHost : public IWaitHost {
public:
    explicit THeldEventHost(HWND target) : target_(target) {}
    // Returns at once whatever wait was asked for, so a test can't block here.
    void Wait(bool, DWORD) override { Poll(); }
    void Poll() override {
        // The flag is cleared before the post, so the event is posted once however often the host
        // is polled.
        if (std::exchange(held_, false)) PostMessageW(target_, kHostEvent, 0, 0);
    }
    void Wake() noexcept override {}

    static constexpr UINT kHostEvent = WM_USER + 77;

private:
    HWND target_;
    bool held_ = true;
};

// Installs the host for as long as the scope lives. The destructor sets none and doesn't bring
// back an earlier host, so scopes can't be nested.
class TWaitHostScope {
public:
    explicit TWaitHostScope(HWND target) { SetThreadWaitHost(std::make_shared<THeldEventHost>(target)); }
    ~TWaitHostScope() { SetThreadWaitHost(nullptr); }
};

TEST_F(Timers, EventsWaitingInThePresentersLoopComeBeforeAPaintOrATimer) {
    ShowWindow(w, SW_SHOWNA);
    RunUntilIdle();
    SetTimer(w, 1, 50, nullptr);
    Advance(50);
    InvalidateRect(w, nullptr, FALSE);
    // Installed only after RunUntilIdle, which might otherwise have used up the single held event.
    TWaitHostScope host(w);
    std::vector<UINT> order;
    MSG msg;
    while (order.size() < 3 && PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        order.push_back(msg.message);
        // Nothing is dispatched here, and WM_PAINT keeps coming until the window is validated, so
        // without this the timer would never get its turn.
        if (msg.message == WM_PAINT) ValidateRect(msg.hwnd, nullptr);
    }
    EXPECT_EQ(order, (std::vector<UINT>{THeldEventHost::kHostEvent, WM_PAINT, WM_TIMER}));
}

// Each WM_USER taken is replaced by another, so the queue never runs empty. The host must still be
// polled now and then, and its event must come within 200 messages.
TEST_F(Timers, AStreamOfPostedMessagesDoesNotKeepThePresentersEventsOut) {
    TWaitHostScope host(w);
    PostMessageW(w, WM_USER, 0, 0);
    bool hostEventCame = false;
    MSG msg;
    for (int i = 0; i < 200 && !hostEventCame && PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE); ++i) {
        hostEventCame = msg.message == THeldEventHost::kHostEvent;
        if (msg.message == WM_USER) PostMessageW(w, WM_USER, 0, 0);
    }
    EXPECT_TRUE(hostEventCame);
}

TEST_F(Timers, TimersFireInsideAModalLoopAndCallTheirProcedure) {
    // Static because timer procedures are plain function pointers and can't capture. It is set to
    // zero on each run, as it keeps its value if the test is repeated.
    static int calls = 0;
    calls = 0;
    SetTimer(w, 1, 50, [](HWND, UINT, UINT_PTR, DWORD) { ++calls; });
    // Without a window the given number is not used; the timer gets a new one, which is needed to
    // kill it.
    const UINT_PTR threadTimer = SetTimer(nullptr, 0, 50, [](HWND, UINT, UINT_PTR, DWORD) { ++calls; });
    EXPECT_NE(threadTimer, 0u);
    // The condition moves the clock by a period each time it is asked, so there is a timer due for
    // the loop to take. It ends the loop once the two timers have made four calls between them.
    RunModalLoop([&] {
        if (calls >= 4) return true;
        Advance(50);
        return false;
    });
    EXPECT_EQ(calls, 4);
    EXPECT_TRUE(MessagesOf(w, {WM_TIMER}).empty()); // the procedure took them
    EXPECT_TRUE(KillTimer(nullptr, threadTimer));
}

// Two periods pass after the window is gone without a message, and a new timer for the dead handle
// is refused with zero.
TEST_F(Timers, ADestroyedWindowsTimersStop) {
    SetTimer(w, 1, 50, nullptr);
    DestroyWindow(w);
    Advance(100);
    EXPECT_TRUE(Drain().empty());
    EXPECT_EQ(SetTimer(w, 1, 50, nullptr), 0u);
}

// The high word tells what is in the queue, the low word what has come since the last look. Asking
// clears the second but not the first, so the second call gives zero in the low word only.
TEST_F(Messages, QueueStatusTellsWhatIsThereAndWhatIsNew) {
    const HWND w = Create(WS_POPUP, {0, 0, 10, 10});
    EXPECT_EQ(GetQueueStatus(QS_ALLINPUT), 0u);
    PostMessageW(w, WM_USER, 0, 0);
    DWORD status = GetQueueStatus(QS_POSTMESSAGE);
    EXPECT_EQ(HIWORD(status), QS_POSTMESSAGE);
    EXPECT_EQ(LOWORD(status), QS_POSTMESSAGE);
    status = GetQueueStatus(QS_POSTMESSAGE);
    EXPECT_EQ(HIWORD(status), QS_POSTMESSAGE);
    EXPECT_EQ(LOWORD(status), 0);
    Advance(5);
    Drain();
    // The message was posted at 1'000'000 and taken 5 later; its time is that of the post.
    EXPECT_EQ(GetMessageTime(), LONG(1'000'000));
}

TEST_F(Messages, AWaitWakesForAPostThatCameBeforeItButNotForOneAlreadySeen) {
    const HWND w = Create(WS_POPUP, {0, 0, 10, 10});
    PostMessageW(w, WM_USER, 0, 0);
    EXPECT_EQ(MsgWaitForMultipleObjectsEx(0, nullptr, 0, QS_POSTMESSAGE, 0), WAIT_OBJECT_0) << "new since last looked at";
    // Called only for its side effect: it marks the post as seen without taking it. The next wait
    // then times out, while MWMO_INPUTAVAILABLE also accepts messages already seen.
    GetQueueStatus(QS_POSTMESSAGE);
    EXPECT_EQ(MsgWaitForMultipleObjectsEx(0, nullptr, 0, QS_POSTMESSAGE, 0), DWORD(WAIT_TIMEOUT)) << "seen, not new";
    EXPECT_EQ(MsgWaitForMultipleObjectsEx(0, nullptr, 0, QS_POSTMESSAGE, MWMO_INPUTAVAILABLE), WAIT_OBJECT_0);
    Drain();
}

} // namespace
