/*
 * Moves activation and keyboard focus between the windows of the calling thread, and takes input
 * away from windows that are hidden, disabled or leaving. The state is in the thread's TQueue,
 * with one foreground handle in WindowSystem besides. Changes of the active window pass through
 * ActivateTopLevel, which asks the CBT hooks, and then ChangeActive, which sends the messages;
 * SetFocus first activates the top-level window when it has to. Hooks and message handlers may
 * destroy windows or activate others, so handles are looked up again afterwards and a step that
 * has been overtaken stops.
 */
#include "platform/win/core/Activation.h"

#include "platform/win/core/Hooks.h"
#include "platform/win/input/Input.h"
#include "platform/win/paint/Surface.h"
#include "platform/win/window/Windows.h"

namespace {

// The high word tells whether the window is minimized: WA_ACTIVE for a minimized window gives
// 0x00010001.
WPARAM ActivateParam(UINT state, const TWindow* w) {
    return MAKEWPARAM(WORD(state), (w->style & WS_MINIMIZE) ? 1 : 0);
}

// The handles are collected first because a handler may create, destroy or reorder windows, which
// would upset a walk along the list. Those that died meanwhile are skipped.
void TellThreadWindows(TQueue& queue, BOOL active) {
    std::vector<HWND> tops;
    for (TWindow* t = queue.tops.first; t; t = t->below) tops.push_back(t->handle);
    for (HWND h : tops)
        if (TWindow* t = LocalWindow(h)) Deliver(t, WM_ACTIVATEAPP, active, LPARAM(queue.threadId));
}

// The test for windows activated without being asked for by name. SetActiveWindow does not use it,
// so it can still activate a WS_EX_NOACTIVATE window.
bool CanActivate(const TWindow* w) {
    return w && w->Alive() && (w->style & WS_VISIBLE) && !(w->style & WS_DISABLED) && !(w->exStyle & WS_EX_NOACTIVATE);
}

void ChangeActive(TQueue& queue, TWindow* top, UINT state) {
    const HWND old = queue.active;
    const HWND next = top ? top->handle : nullptr;
    if (queue.capture) {
        TWindow* capture = LocalWindow(queue.capture);
        // The capture survives only when its window belongs to the tree being activated.
        if (!capture || !top || RootWindow(capture) != top) ReleaseCapture();
    }
    if (TWindow* previous = LocalWindow(old)) {
        Deliver(previous, WM_NCACTIVATE, FALSE, LPARAM(next));
        Deliver(previous, WM_ACTIVATE, ActivateParam(WA_INACTIVE, previous), LPARAM(next));
    }
    queue.active = next;
    TWindowSystem& system = WindowSystem();
    // The handlers above may have destroyed the new window; that ends like a call without one,
    // with nothing active.
    if (!top || !LocalWindow(next)) {
        queue.active = nullptr;
        HWND expected = old;
        // Clears the foreground only if it is still our old window, so one set meanwhile by
        // another thread stays.
        system.foreground.compare_exchange_strong(expected, nullptr);
        // WM_ACTIVATEAPP goes out only when the thread loses its last active window or gains its
        // first, not when activation moves between two of its windows.
        if (old) {
            SetFocus(nullptr);
            TellThreadWindows(queue, FALSE);
        }
        return;
    }
    system.foreground = next;
    if (!old) TellThreadWindows(queue, TRUE);
    if (!LocalWindow(next)) return;
    if (queue.tops.first != top) {
        // SWP_NOACTIVATE keeps raising the window from starting another activation inside this
        // one.
        SetWindowPos(next, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        if (queue.active != next) return;
    }
    Deliver(top, WM_NCACTIVATE, TRUE, LPARAM(old));
    // A handler that activated another window has already had that change's messages sent; going
    // on would report the wrong window as active.
    if (queue.active != next) return;
    Deliver(top, WM_ACTIVATE, ActivateParam(state, top), LPARAM(old));
}

} // namespace

void ActivateTopLevel(TWindow* top, UINT state) {
    TQueue& queue = CurrentQueue();
    const HWND old = queue.active;
    const HWND next = top ? top->handle : nullptr;
    if (old == next) return;
    if (top) {
        CBTACTIVATESTRUCT told{state == WA_CLICKACTIVE, LocalWindow(old) ? old : nullptr};
        // Any answer but 0 from the hook refuses the activation, before anything has changed.
        if (CallCbtHooks(HCBT_ACTIVATE, WPARAM(next), LPARAM(&told)) != 0) return;
        if (!LocalWindow(next) || queue.active == next) return;
    }
    queue.altAlone = false;
    ChangeActive(queue, top, state);
    // Compared with the start, so a change the handlers undid is not reported.
    if (queue.active != old) Presenter()->ActiveChanged(queue.active);
}

// The owner comes first, then the highest window that can be activated, leaving out those owned by
// the leaving one. With none left, the thread has no active window.
void ActivateOtherThan(TWindow* leaving) {
    TQueue& queue = CurrentQueue();
    TWindow* next = nullptr;
    if (CanActivate(leaving->owner))
        next = leaving->owner;
    else
        for (TWindow* t = queue.tops.first; t && !next; t = t->below)
            if (t != leaving && t->owner != leaving && CanActivate(t)) next = t;
    ActivateTopLevel(next, WA_ACTIVE);
    // ChangeActive clears the focus only when nothing becomes active, so a focus still inside the
    // leaving window has to be cleared here.
    if (TWindow* focus = LocalWindow(queue.focus); focus && IsSelfOrDescendant(leaving, focus)) SetFocus(nullptr);
}

void ActivateFromShow(TWindow* w) {
    if (CanActivate(w)) ActivateTopLevel(w, WA_ACTIVE);
}

void FocusLeavesHidden(TWindow* w) {
    TQueue& queue = CurrentQueue();
    TWindow* focus = LocalWindow(queue.focus);
    if (!focus || !IsSelfOrDescendant(w, focus) || !w->IsChild()) return;
    const HWND parent = IsRoot(w->parent) ? nullptr : w->parent->handle;
    // There is a focus at this point, so null from SetFocus means the parent refused it. Then, or
    // when a handler moved the focus elsewhere, it is cleared.
    if (!parent || !SetFocus(parent) || queue.focus != parent) SetFocus(nullptr);
}

// Each step reads the queue again, since the messages of the one before may have changed it.
// Activation goes before focus because it may already move the focus out of the window.
void ReleaseInputOf(TWindow* w) {
    TQueue& queue = CurrentQueue();
    if (TWindow* capture = LocalWindow(queue.capture); capture && IsSelfOrDescendant(w, capture)) ReleaseCapture();
    if (queue.active == w->handle) ActivateOtherThan(w);
    if (TWindow* focus = LocalWindow(queue.focus); focus && IsSelfOrDescendant(w, focus)) SetFocus(nullptr);
    if (TWindow* owner = LocalWindow(queue.caret.owner); owner && IsSelfOrDescendant(w, owner)) DestroyCaret();
    if (TWindow* target = LocalWindow(queue.ime.target); target && IsSelfOrDescendant(w, target)) queue.ime = TImeState();
    if (TWindow* click = LocalWindow(queue.clickWindow); click && IsSelfOrDescendant(w, click)) queue.clickWindow = nullptr;
}

// A child stands for its top-level window. The answer is the window active before, even when a
// hook refused the change.
HWND SetActiveWindow(HWND hwnd) {
    TQueue& queue = CurrentQueue();
    const HWND old = queue.active;
    if (!hwnd) {
        ActivateTopLevel(nullptr, WA_INACTIVE);
        return old;
    }
    TWindow* w = WindowOrError(hwnd);
    if (!w || IsRoot(w)) return nullptr;
    TWindow* top = RootWindow(w);
    if (top->style & WS_DISABLED) return nullptr;
    ActivateTopLevel(top, WA_ACTIVE);
    return old;
}

HWND GetActiveWindow() {
    TQueue* queue = CurrentQueueIfAny();
    return queue && LocalWindow(queue->active) ? queue->active : nullptr;
}

BOOL SetForegroundWindow(HWND hwnd) {
    TWindow* w = WindowOrError(hwnd);
    if (!w || IsRoot(w)) return FALSE;
    ActivateTopLevel(RootWindow(w), WA_ACTIVE);
    // A hook or handler may have prevented the change, so the outcome is checked.
    return CurrentQueue().active == RootWindow(w)->handle;
}

HWND GetForegroundWindow() {
    const HWND foreground = WindowSystem().foreground.load();
    return IsWindow(foreground) ? foreground : nullptr;
}

HWND SetFocus(HWND hwnd) {
    TQueue& queue = CurrentQueue();
    const HWND old = LocalWindow(queue.focus) ? queue.focus : nullptr;
    if (!hwnd) {
        // Cleared before WM_KILLFOCUS, so the handler already finds no focus.
        queue.focus = nullptr;
        if (old) queue.altAlone = false;
        if (TWindow* previous = LocalWindow(old)) Deliver(previous, WM_KILLFOCUS, 0, 0);
        if (old) Presenter()->TextInputChanged();
        return old;
    }
    TWindow* w = WindowOrError(hwnd);
    if (!w || IsRoot(w) || !VisibleDeep(w) || !EnabledDeep(w)) return nullptr;
    if (old == hwnd) return old;
    TWindow* top = RootWindow(w);
    if (queue.active != top->handle) {
        ActivateTopLevel(top, WA_ACTIVE);
        if (!LocalWindow(hwnd) || queue.active != top->handle) return nullptr;
    }
    // Read again because handlers run by the activation may have set the focus, perhaps to this
    // very window; then nothing is left to do.
    const HWND before = LocalWindow(queue.focus) ? queue.focus : nullptr;
    if (before == hwnd) return old;
    if (TWindow* previous = LocalWindow(before)) {
        Deliver(previous, WM_KILLFOCUS, WPARAM(hwnd), 0);
        if (!LocalWindow(hwnd)) return nullptr;
    }
    queue.focus = hwnd;
    // An Alt let go in another window than the one it went down in (the window
    // manager closed ours on Alt+F4) is no lone Alt.
    queue.altAlone = false;
    // Names the window that has just lost the focus, which may differ from the one returned, the
    // focus on entry.
    Deliver(w, WM_SETFOCUS, WPARAM(before), 0);
    Presenter()->TextInputChanged();
    return old;
}

HWND GetFocus() {
    TQueue* queue = CurrentQueueIfAny();
    return queue && LocalWindow(queue->focus) ? queue->focus : nullptr;
}

BOOL EnableWindow(HWND hwnd, BOOL enable) {
    TWindow* w = WindowOrError(hwnd);
    if (!w || IsRoot(w)) return FALSE;
    const BOOL wasDisabled = (w->style & WS_DISABLED) != 0;
    // Equal values mean there is something to change: enable 1 with disabled 1 goes on, enable 1
    // with disabled 0 returns at once. The answer is the earlier state, not success.
    if (bool(enable) != bool(wasDisabled)) return wasDisabled;
    TWindowHold hold(w);
    if (enable) {
        w->style &= ~WS_DISABLED;
        Deliver(w, WM_ENABLE, TRUE, 0);
        return wasDisabled;
    }
    Deliver(w, WM_CANCELMODE, 0, 0);
    if (!LocalWindow(hwnd)) return wasDisabled;
    // Set before the focus is taken away, so that a WM_KILLFOCUS handler cannot give it back:
    // SetFocus refuses disabled windows.
    w->style |= WS_DISABLED;
    TQueue& queue = CurrentQueue();
    if (TWindow* focus = LocalWindow(queue.focus); focus && IsSelfOrDescendant(w, focus)) SetFocus(nullptr);
    if (TWindow* capture = LocalWindow(queue.capture); capture && IsSelfOrDescendant(w, capture)) ReleaseCapture();
    if (LocalWindow(hwnd)) Deliver(w, WM_ENABLE, FALSE, 0);
    return wasDisabled;
}

// Looks at the window's own style only; a child of a disabled parent still answers TRUE.
BOOL IsWindowEnabled(HWND hwnd) {
    TWindow* w = WindowOrError(hwnd);
    return w && !(w->style & WS_DISABLED);
}
