#include "platform/win/message/Retrieve.h"

#include <iostream>
#include <optional>
#include <utility>

#include "platform/rtl/Threads.h"
#include "platform/win/core/Ticks.h"
#include "platform/win/message/Messages.h"
#include "platform/win/paint/Paint.h"

namespace {

thread_local int servingSends = 0;
// Sends this thread has served, for a wait to tell whether any were served while it ran.
thread_local uint64_t sendsServed = 0;
// Sends served and queued calls run by this thread, and how many of them its
// last wait had seen: what a look served before a wait may have fulfilled the
// condition its caller waits for (a modal loop's, a loop of HandleMessage), so
// the wait returns at once for it.
thread_local uint64_t workServed = 0;
thread_local uint64_t workSeenByWait = 0;

void ReportCrossThreadException(std::exception_ptr error) {
    std::function<void(std::exception_ptr)> handler;
    {
        std::lock_guard lock(WindowSystem().mutex);
        handler = WindowSystem().sendExceptionHook;
    }
    if (handler) {
        handler(error);
        return;
    }
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        std::cerr << "Exception while serving a message sent from another thread: " << e.what() << '\n';
    } catch (...) {
        std::cerr << "Exception while serving a message sent from another thread\n";
    }
}

void Answer(TSendRecord* record, LRESULT result) {
    TQueue* sender = record->sender;
    std::lock_guard lock(sender->mutex);
    record->result = result;
    record->done = true;
    sender->wake.notify_all();
}

// Posted messages first, then WM_QUIT.
bool TakePosted(TQueue& queue, const TMessageFilter& filter, bool remove, MSG& msg) {
    std::lock_guard lock(queue.mutex);
    for (size_t i = 0; i < queue.posted.Size(); ++i) {
        const MSG& candidate = queue.posted[i];
        if (!filter.Matches(candidate)) continue;
        msg = candidate;
        if (remove) queue.posted.EraseAt(i);
        return true;
    }
    if (queue.quitPending) {
        msg = MSG{nullptr, WM_QUIT, WPARAM(queue.quitCode), 0, TickNow(), CursorPosition()};
        if (remove) queue.quitPending = false;
        return true;
    }
    return false;
}

bool Wants(const TMessageFilter& filter, UINT kinds) { return (filter.kinds & kinds) != 0; }

} // namespace

bool TMessageFilter::ForWindow(HWND target) const noexcept {
    if (!hwnd) return true;
    if (hwnd == kThreadMessagesOnly) return target == nullptr;
    if (target == hwnd) return true;
    const TWindow* w = target ? LocalWindow(target) : nullptr;
    return w && window && IsDescendant(window, w);
}

bool ServeSends(TQueue& queue) {
    bool any = false;
    for (;;) {
        TSendRecord* record;
        {
            std::lock_guard lock(queue.mutex);
            record = queue.sendsFirst;
            if (!record) break;
            queue.sendsFirst = record->next;
            if (!queue.sendsFirst) queue.sendsLast = nullptr;
        }
        any = true;
        ++sendsServed;
        ++workServed;
        LRESULT result = 0;
        if (TWindow* w = LocalWindow(record->hwnd)) {
            ++servingSends;
            try {
                result = Deliver(w, record->message, record->wParam, record->lParam);
            } catch (...) {
                result = 0;
                ReportCrossThreadException(std::current_exception());
            }
            --servingSends;
        }
        Answer(record, result);
    }
    return any;
}

uint64_t QueueSerial(TQueue& queue) {
    std::lock_guard lock(queue.mutex);
    return queue.serial;
}

namespace {

// The presenter's events (input, exposure) reach the queue only while its loop
// runs, which the wait does when the queue is empty. A queue that never empties
// would keep them out for good, so the loop also runs before a paint or a timer
// message is handed out (input that came meanwhile goes first, as the window
// system orders it) and after a long run of posted messages.
constexpr int kPostedRunBeforePoll = 32;
thread_local int postedSincePoll = 0;
thread_local bool pollingHost = false;

bool PollHost(TQueue& queue) {
    std::shared_ptr<IWaitHost> host;
    {
        std::lock_guard lock(queue.mutex);
        host = queue.waitHost;
    }
    if (!host || pollingHost) return false;
    struct TPolling {
        TPolling() { pollingHost = true; }
        ~TPolling() { pollingHost = false; }
    } polling;
    postedSincePoll = 0;
    host->Poll();
    return true;
}

bool PaintOrTimerWaiting(TQueue& queue, const TMessageFilter& filter) {
    MSG paint;
    if (Wants(filter, QS_PAINT) && filter.InRange(WM_PAINT) && FindPaintMessage(queue, filter, paint)) return true;
    DWORD due;
    return Wants(filter, QS_TIMER) && NextTimerDue(queue, filter, due) && TickReached(TickNow(), due);
}

bool TakePostedOrInput(TQueue& queue, const TMessageFilter& filter, bool remove, MSG& msg) {
    if (Wants(filter, QS_POSTMESSAGE | QS_ALLPOSTMESSAGE) && TakePosted(queue, filter, remove, msg)) {
        if (remove) ++postedSincePoll;
        return true;
    }
    return Wants(filter, QS_INPUT) && TakeInput(queue, filter, remove, msg);
}

// Calls queued for the main thread run when its queue is empty. A timer that
// is always due (its handler as slow as its period) or paints without end never
// let it empty, so calls passed over for a paint or a timer message that long
// run at the next look, before the next paint or timer.
constexpr DWORD kLongestCallWaitMs = 500;
thread_local std::optional<DWORD> callsPassedOverSince;
// Whether the calls that run now were passed over (CallsRunOverdue); a wait
// inside one of them runs its own calls as a wait does.
thread_local bool runningOverdueCalls = false;

bool RunCalls(bool overdue) {
    const bool outer = std::exchange(runningOverdueCalls, overdue);
    struct TRestore {
        bool value;
        ~TRestore() { runningOverdueCalls = value; }
    } restore{outer};
    return CheckSynchronize(0);
}

void NoteCallsPassedOver() {
    if (!callsPassedOverSince && IsMainThread() && QueuedCallsWaiting()) callsPassedOverSince = TickNow();
}

bool RunOverdueCalls(TQueue& queue, const TMessageFilter& filter) {
    if (!callsPassedOverSince || filter.hwnd || !Wants(filter, QS_POSTMESSAGE | QS_ALLPOSTMESSAGE)) return false;
    if (!TickReached(TickNow(), *callsPassedOverSince + kLongestCallWaitMs)) return false;
    callsPassedOverSince.reset();
    {
        std::lock_guard lock(queue.mutex);
        queue.dispatcherPending = false;
    }
    if (!RunCalls(true)) return false;
    ++workServed;
    return true;
}

} // namespace

bool LookForMessage(TQueue& queue, const TMessageFilter& filter, bool remove, MSG& msg) {
    ServeSends(queue);
    if (postedSincePoll >= kPostedRunBeforePoll) PollHost(queue);
    if (TakePostedOrInput(queue, filter, remove, msg)) return true;
    if (RunOverdueCalls(queue, filter) && TakePostedOrInput(queue, filter, remove, msg)) return true;
    if (PaintOrTimerWaiting(queue, filter) && PollHost(queue) && TakePostedOrInput(queue, filter, remove, msg))
        return true;
    if (Wants(filter, QS_PAINT) && filter.InRange(WM_PAINT) && FindPaintMessage(queue, filter, msg)) {
        if (remove) NoteCallsPassedOver();
        return true;
    }
    if (Wants(filter, QS_TIMER)) {
        // What the internal timers post (a hover) comes before the timer messages.
        if (RunSystemTimers(queue) && Wants(filter, QS_POSTMESSAGE | QS_ALLPOSTMESSAGE) &&
            TakePosted(queue, filter, remove, msg))
            return true;
        if (filter.InRange(WM_TIMER) && TakeTimer(queue, filter, remove, msg)) {
            if (remove) NoteCallsPassedOver();
            return true;
        }
    }
    return false;
}

void WaitForActivity(TQueue& queue, const TMessageFilter& filter, uint64_t serial, bool sendsOnly, bool hasDue,
                     DWORD due) {
    ServeSends(queue);
    if (std::exchange(workSeenByWait, workServed) != workServed) return;
    const bool main = IsMainThread();
    if (main && !sendsOnly) {
        {
            std::lock_guard lock(queue.mutex);
            queue.dispatcherPending = false;
        }
        callsPassedOverSince.reset();
        if (RunCalls(false)) {
            // Threads that keep the dispatcher busy must not starve the host's
            // loop: what was drawn is handed over and its events run, without waiting.
            PresentPending();
            std::shared_ptr<IWaitHost> host;
            {
                std::lock_guard lock(queue.mutex);
                host = queue.waitHost;
            }
            if (host) host->Poll();
            return;
        }
    }
    PresentPending();
    DWORD timerDue = 0;
    if (!sendsOnly && NextTimerDue(queue, filter, timerDue)) {
        if (!hasDue || int32_t(timerDue - due) < 0) due = timerDue;
        hasDue = true;
    }
    std::unique_lock lock(queue.mutex);
    while (queue.serial == serial && !queue.sendsFirst && !(main && !sendsOnly && queue.dispatcherPending)) {
        if (hasDue && TickReached(TickNow(), due)) return;
        // The host's events may have made work (paints, input) without a wake.
        if (const std::shared_ptr<IWaitHost> host = sendsOnly ? nullptr : queue.waitHost) {
            lock.unlock();
            host->Wait(hasDue, due);
            return;
        }
        WaitForWake(lock, queue.wake, hasDue, due);
    }
}

namespace {

// Resolves a window filter; false for a window the caller does not own.
bool MakeFilter(TMessageFilter& filter, HWND hwnd, UINT min, UINT max, UINT kinds) {
    filter.hwnd = hwnd;
    filter.min = min;
    filter.max = max;
    filter.kinds = kinds;
    if (hwnd && hwnd != kThreadMessagesOnly) {
        filter.window = WindowOrError(hwnd);
        if (!filter.window) return false;
    }
    return true;
}

void NoteTaken(TQueue& queue, const MSG& msg) {
    queue.messageTime = msg.time;
    queue.messagePos = msg.pt;
    std::lock_guard lock(queue.mutex);
    queue.changedBits = 0;
}

} // namespace

BOOL GetMessageW(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax) {
    TQueue& queue = CurrentQueue();
    TMessageFilter filter;
    if (!msg || !MakeFilter(filter, hwnd, filterMin, filterMax, QS_ALLINPUT)) return -1;
    for (;;) {
        const uint64_t serial = QueueSerial(queue);
        if (LookForMessage(queue, filter, true, *msg)) {
            NoteTaken(queue, *msg);
            return msg->message != WM_QUIT;
        }
        WaitForActivity(queue, filter, serial, false, false, 0);
    }
}

BOOL PeekMessageW(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeFlags) {
    TQueue& queue = CurrentQueue();
    const UINT kinds = removeFlags >> 16 ? removeFlags >> 16 : QS_ALLINPUT;
    TMessageFilter filter;
    if (!msg || !MakeFilter(filter, hwnd, filterMin, filterMax, kinds)) return FALSE;
    if (kinds == QS_SENDMESSAGE) {
        ServeSends(queue);
        return FALSE;
    }
    const bool remove = (removeFlags & PM_REMOVE) != 0;
    if (!LookForMessage(queue, filter, remove, *msg)) return FALSE;
    if (remove) NoteTaken(queue, *msg);
    return TRUE;
}

BOOL WaitMessage() {
    TQueue& queue = CurrentQueue();
    const TMessageFilter filter;
    const uint64_t serial = QueueSerial(queue);
    MSG msg;
    if (LookForMessage(queue, filter, false, msg)) return TRUE;
    WaitForActivity(queue, filter, serial, false, false, 0);
    return TRUE;
}

namespace {

// QS_ bits of what the queue holds now.
UINT PresentKinds(TQueue& queue) {
    UINT bits = 0;
    {
        std::lock_guard lock(queue.mutex);
        if (!queue.posted.Empty() || queue.quitPending) bits |= QS_POSTMESSAGE | QS_ALLPOSTMESSAGE;
        if (queue.sendsFirst) bits |= QS_SENDMESSAGE;
        for (size_t i = 0; i < queue.input.Size(); ++i) {
            const TRawInput& raw = queue.input[i];
            bits |= raw.kind == TRawKind::MouseMove || raw.kind == TRawKind::MouseLeave ? QS_MOUSEMOVE
                    : raw.kind == TRawKind::MouseButton || raw.kind == TRawKind::MouseWheel ? QS_MOUSEBUTTON
                                                                                            : QS_KEY;
        }
    }
    const TMessageFilter all;
    MSG msg;
    if (FindPaintMessage(queue, all, msg)) bits |= QS_PAINT;
    DWORD due;
    if (NextTimerDue(queue, all, due) && TickReached(TickNow(), due)) bits |= QS_TIMER;
    return bits;
}

} // namespace

DWORD MsgWaitForMultipleObjectsEx(DWORD count, const HANDLE*, DWORD milliseconds, DWORD wakeMask, DWORD flags) {
    if (count != 0) {
        SetError(ERROR_INVALID_PARAMETER);
        return WAIT_FAILED;
    }
    TQueue& queue = CurrentQueue();
    const bool sendsOnly = (wakeMask & ~QS_SENDMESSAGE) == 0;
    const bool hasDue = milliseconds != INFINITE;
    const DWORD due = TickNow() + milliseconds;
    TMessageFilter filter;
    filter.kinds = wakeMask;
    // Without MWMO_INPUTAVAILABLE only what arrived since the queue was last looked at
    // (GetMessage, PeekMessage, GetQueueStatus) wakes; a post that lands just before
    // the wait starts is new and must wake it.
    // A send served counts wherever it was served: here, in the wait (one that
    // landed just after the look above) or by a dispatcher call the wait ran.
    for (;;) {
        const uint64_t serial = QueueSerial(queue);
        const uint64_t served = sendsServed;
        if (!ServeSends(queue)) {
            if (!sendsOnly) {
                UINT available = PresentKinds(queue) & wakeMask;
                if (!(flags & MWMO_INPUTAVAILABLE)) {
                    std::lock_guard lock(queue.mutex);
                    available &= queue.changedBits | QS_PAINT | QS_TIMER;
                }
                if (available) return WAIT_OBJECT_0;
            }
            if (hasDue && TickReached(TickNow(), due)) return WAIT_TIMEOUT;
            WaitForActivity(queue, filter, serial, sendsOnly, hasDue, due);
        }
        if ((wakeMask & QS_SENDMESSAGE) && sendsServed != served) return WAIT_OBJECT_0;
    }
}

DWORD GetQueueStatus(UINT flags) {
    TQueue& queue = CurrentQueue();
    const UINT present = PresentKinds(queue) & flags;
    std::lock_guard lock(queue.mutex);
    const UINT changed = queue.changedBits & flags;
    queue.changedBits &= ~flags;
    return MAKELONG(WORD(changed), WORD(present));
}

bool CallsRunOverdue() { return runningOverdueCalls; }

DWORD GetMessagePos() {
    const TQueue& queue = CurrentQueue();
    return MAKELONG(WORD(queue.messagePos.x), WORD(queue.messagePos.y));
}

LONG GetMessageTime() { return LONG(CurrentQueue().messageTime); }

BOOL InSendMessage() { return servingSends > 0; }

void SetCrossThreadExceptionHandler(std::function<void(std::exception_ptr)> handler) {
    std::lock_guard lock(WindowSystem().mutex);
    WindowSystem().sendExceptionHook = std::move(handler);
}

LRESULT DispatchMessageW(const MSG* msg) {
    if (!msg) return 0;
    TQueue& queue = CurrentQueue();
    if (msg->message == WM_TIMER && msg->lParam) {
        const TIMERPROC proc = reinterpret_cast<TIMERPROC>(msg->lParam);
        for (const TQueueTimer& t : queue.timers)
            if (t.hwnd == msg->hwnd && t.id == msg->wParam && t.proc == proc && !t.system) {
                proc(msg->hwnd, WM_TIMER, msg->wParam, TickNow());
                return 0;
            }
    }
    if (!msg->hwnd) return 0;
    TWindow* w = WindowOrError(msg->hwnd);
    if (!w) return 0;
    if (msg->message != WM_PAINT) return Deliver(w, msg->message, msg->wParam, msg->lParam);
    TWindowHold hold(w);
    w->painted = false;
    const LRESULT result = Deliver(w, WM_PAINT, msg->wParam, msg->lParam);
    // A procedure that did not paint would get WM_PAINT for ever.
    if (w->Alive() && !w->painted)
        RedrawWindow(msg->hwnd, nullptr, nullptr, RDW_VALIDATE | RDW_NOFRAME | RDW_NOCHILDREN);
    return result;
}
