/*
 * Keeps a thread's timers in one list in its queue: TakeTimer turns due ones made by SetTimer into
 * WM_TIMER messages, while RunSystemTimers calls the function of due internal ones. NextTimerDue
 * tells a waiting thread when to look again. Due times are tick counts that wrap, so they are
 * compared by signed difference.
 */
#include "platform/win/message/Timers.h"

#include <algorithm>

#include "platform/win/core/Ticks.h"
#include "platform/win/message/Messages.h"
#include "platform/win/message/Retrieve.h"

namespace {

UINT ClampElapse(UINT elapse) { return std::clamp(elapse, USER_TIMER_MINIMUM, USER_TIMER_MAXIMUM); }

// Both kinds may use the same id without meeting, since the system flag is part of the key.
TQueueTimer* FindTimer(TQueue& queue, HWND hwnd, UINT_PTR id, bool system) {
    for (TQueueTimer& t : queue.timers)
        if (t.hwnd == hwnd && t.id == id && (t.system != nullptr) == system) return &t;
    return nullptr;
}

// Keeps the rhythm, but a timer not taken for longer than its period comes
// once and starts again from now.
DWORD NextDue(const TQueueTimer& t, DWORD now) {
    // With due 1000 and period 100, taking it at 1050 gives 1100, but at 1250 it gives 1350, and
    // the missed ticks are dropped.
    const DWORD next = t.due + t.period;
    return TickReached(now, next) ? now + t.period : next;
}

} // namespace

UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapse, TIMERPROC proc) {
    TQueue& queue = CurrentQueue();
    if (hwnd && !WindowOrError(hwnd)) return 0;
    elapse = ClampElapse(elapse);
    TQueueTimer* timer = FindTimer(queue, hwnd, id, false);
    // A thread timer keeps its id only if that id is already running, which resets it; otherwise a
    // fresh one is chosen, skipping 0 and ids in use.
    if (!hwnd && (!id || !timer)) {
        do id = queue.nextThreadTimerId++;
        while (!id || FindTimer(queue, nullptr, id, false));
        timer = nullptr;
    }
    if (!timer) {
        queue.timers.push_back(TQueueTimer{hwnd, id});
        timer = &queue.timers.back();
    }
    timer->period = elapse;
    timer->proc = proc;
    timer->due = TickNow() + elapse;
    return hwnd && !id ? 1 : id;
}

BOOL KillTimer(HWND hwnd, UINT_PTR id) {
    TQueue* queue = CurrentQueueIfAny();
    if (!queue) return FALSE;
    const auto it = std::find_if(queue->timers.begin(), queue->timers.end(),
                                 [&](const TQueueTimer& t) { return t.hwnd == hwnd && t.id == id && !t.system; });
    if (it == queue->timers.end()) {
        SetError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    queue->timers.erase(it);
    return TRUE;
}

void SetSystemTimer(TQueue& queue, UINT_PTR id, UINT period, void (*run)(TQueue&)) {
    TQueueTimer* timer = FindTimer(queue, nullptr, id, true);
    if (!timer) {
        queue.timers.push_back(TQueueTimer{nullptr, id});
        timer = &queue.timers.back();
    }
    timer->period = period;
    timer->system = run;
    timer->due = TickNow() + period;
}

void KillSystemTimer(TQueue& queue, UINT_PTR id) {
    std::erase_if(queue.timers, [&](const TQueueTimer& t) { return t.system && t.id == id; });
}

bool TakeTimer(TQueue& queue, const TMessageFilter& filter, bool remove, MSG& msg) {
    const DWORD now = TickNow();
    TQueueTimer* best = nullptr;
    // The longest overdue timer wins: due 0xFFFFFFF0 comes before 0x10, as the signed difference
    // is 0x20.
    for (TQueueTimer& t : queue.timers)
        if (!t.system && TickReached(now, t.due) && filter.ForWindow(t.hwnd) &&
            (!best || int32_t(t.due - best->due) < 0))
            best = &t;
    if (!best) return false;
    msg = MSG{best->hwnd, WM_TIMER, best->id, reinterpret_cast<LPARAM>(best->proc), now, CursorPosition()};
    // A peek leaves the due time alone, so the same timer is found again.
    if (remove) best->due = NextDue(*best, now);
    return true;
}

bool RunSystemTimers(TQueue& queue) {
    const DWORD now = TickNow();
    bool ran = false;
    for (size_t i = 0; i < queue.timers.size(); ++i) {
        TQueueTimer& t = queue.timers[i];
        if (!t.system || !TickReached(now, t.due)) continue;
        // Moved on before the call, because the function may add or erase timers and leave t
        // dangling.
        t.due = NextDue(t, now);
        ran = true;
        t.system(queue); // may change the timers
    }
    return ran;
}

bool NextTimerDue(TQueue& queue, const TMessageFilter& filter, DWORD& due) {
    bool any = false;
    for (const TQueueTimer& t : queue.timers) {
        // Internal timers count whatever the filter says, since they run without being taken as
        // messages.
        if (!t.system && (!filter.InRange(WM_TIMER) || !(filter.kinds & QS_TIMER) || !filter.ForWindow(t.hwnd)))
            continue;
        if (!any || int32_t(t.due - due) < 0) due = t.due;
        any = true;
    }
    return any;
}
