/*
 * Turns desktop events into raw input records and queues them for the thread that should receive
 * them. The mouse, key and input method functions fill a TRawInput and pass it to QueueRawInput,
 * which updates the shared cursor and key state first, then stamps the record with that state and
 * appends it. Activation, moving and system commands skip that queue and call the window functions
 * directly. The helpers at the end feed the same entry points, and RunUntilIdle then works off
 * what they queued.
 */
#include "platform/win/desktop/Desktop.h"

#include "platform/rtl/Threads.h"
#include "platform/win/core/Activation.h"
#include "platform/win/core/RawInput.h"
#include "platform/win/core/Ticks.h"
#include "platform/win/input/Input.h"
#include "platform/win/input/KeyTable.h"
#include "platform/win/message/Messages.h"
#include "platform/win/message/Retrieve.h"
#include "platform/win/message/Timers.h"
#include "platform/win/paint/Surface.h"
#include "platform/win/window/Windows.h"

namespace {

// Indexed by the value of TDesktopButton, and in step with kButtonFlags. A change to the order of
// the enum has to be made in both tables.
constexpr int kButtonKeys[] = {VK_LBUTTON, VK_RBUTTON, VK_MBUTTON, VK_XBUTTON1, VK_XBUTTON2};
constexpr WORD kButtonFlags[] = {MK_LBUTTON, MK_RBUTTON, MK_MBUTTON, MK_XBUTTON1, MK_XBUTTON2};

bool AsyncDown(int vk) { return WindowSystem().asyncKeys[vk].load(std::memory_order_relaxed) & 0x80; }

void SetAsync(int vk, bool down) {
    auto& key = WindowSystem().asyncKeys[vk];
    const uint8_t old = key.load(std::memory_order_relaxed);
    // Bit 0x80 means down, and bit 1 flips only when a key goes from up to down. From 0 a press
    // gives 0x81, a repeat keeps 0x81, the release leaves 0x01, and the next press gives 0x80.
    key.store(down ? uint8_t(0x80 | ((old & 0x80) ? old & 1 : (old & 1) ^ 1)) : uint8_t(old & 1),
              std::memory_order_relaxed);
}

// Left and right modifier keys also set the generic one, and the other way round.
void SetAsyncKey(UINT vk, bool down) {
    // A generic key is taken as the left one. The generic state is then worked out from both
    // sides, so with both Shift keys held, releasing the left one leaves VK_SHIFT down.
    const auto pair = [&](int generic, int left, int right) {
        if (vk == UINT(generic)) SetAsync(left, down);
        else SetAsync(int(vk), down);
        SetAsync(generic, AsyncDown(left) || AsyncDown(right));
    };
    if (vk == VK_SHIFT || vk == VK_LSHIFT || vk == VK_RSHIFT)
        pair(VK_SHIFT, VK_LSHIFT, VK_RSHIFT);
    else if (vk == VK_CONTROL || vk == VK_LCONTROL || vk == VK_RCONTROL)
        pair(VK_CONTROL, VK_LCONTROL, VK_RCONTROL);
    else if (vk == VK_MENU || vk == VK_LMENU || vk == VK_RMENU)
        pair(VK_MENU, VK_LMENU, VK_RMENU);
    else
        SetAsync(int(vk & 0xFF), down);
}

WORD MouseKeys() {
    WORD keys = 0;
    for (int i = 0; i < 5; ++i)
        if (AsyncDown(kButtonKeys[i])) keys |= kButtonFlags[i];
    if (AsyncDown(VK_SHIFT)) keys |= MK_SHIFT;
    if (AsyncDown(VK_CONTROL)) keys |= MK_CONTROL;
    return keys;
}

// The queue of the foreground window's thread, else the caller's.
std::shared_ptr<TQueue> InputQueue() {
    TWindowSystem& system = WindowSystem();
    {
        // The lock covers the lookup and the taking of a shared pointer, which keeps the queue
        // alive after the lock is gone. It is released before QueueRawInput locks the queue, so
        // the two mutexes are not held together here.
        std::lock_guard lock(system.mutex);
        if (TWindow* w = system.windows.Find(system.foreground.load()); w && w->queue)
            return w->queue->shared_from_this();
    }
    return CurrentQueue().shared_from_this();
}

UINT QueueBits(TRawKind kind) {
    switch (kind) {
    case TRawKind::MouseMove:
    case TRawKind::MouseLeave: return QS_MOUSEMOVE;
    case TRawKind::MouseButton:
    case TRawKind::MouseWheel: return QS_MOUSEBUTTON;
    default: return QS_KEY;
    }
}

} // namespace

void QueueRawInput(TRawInput raw) {
    raw.time = TickNow();
    switch (raw.kind) {
    case TRawKind::MouseMove:
    case TRawKind::MouseLeave:
    case TRawKind::MouseWheel: SetCursorPosition(raw.pt); break;
    case TRawKind::MouseButton:
        SetCursorPosition(raw.pt);
        SetAsyncKey(UINT(kButtonKeys[raw.button]), raw.down);
        break;
    case TRawKind::Key:
        // The old key state has to be read before SetAsyncKey changes it; afterwards every press
        // would look like a repeat.
        raw.repeat = raw.down && (raw.autoRepeat || AsyncDown(int(raw.vk & 0xFF)));
        SetAsyncKey(raw.vk, raw.down);
        break;
    default: break;
    }
    // Taken after the updates above, so a left press carries MK_LBUTTON and its release does not.
    // Keys and input method events get the current cursor position too, as they bring none of
    // their own.
    raw.pt = CursorPosition();
    raw.mouseKeys = MouseKeys();
    raw.altDown = AsyncDown(VK_MENU);
    raw.ctrlDown = AsyncDown(VK_CONTROL);
    const std::shared_ptr<TQueue> queue = InputQueue();
    std::lock_guard lock(queue->mutex);
    TRing<TRawInput>& input = queue->input;
    // Moves nobody has looked at yet merge into one.
    if (raw.kind == TRawKind::MouseMove && !input.Empty() && input.Back().kind == TRawKind::MouseMove &&
        !input.Back().cooked) {
        // Only the last record is a candidate, so moves on either side of a click stay separate
        // and in order. The merged record keeps its id and takes the newer point, time and keys.
        TRawInput& last = input.Back();
        last.pt = raw.pt;
        last.time = raw.time;
        last.mouseKeys = raw.mouseKeys;
    } else {
        raw.id = ++queue->inputIds;
        input.PushBack(std::move(raw));
    }
    queue->Notify(QueueBits(input.Back().kind));
}

void DesktopMouseMove(POINT pt) {
    TRawInput raw;
    raw.kind = TRawKind::MouseMove;
    raw.pt = pt;
    QueueRawInput(std::move(raw));
}

void DesktopMouseLeave(POINT pt) {
    TRawInput raw;
    raw.kind = TRawKind::MouseLeave;
    raw.pt = pt;
    QueueRawInput(std::move(raw));
}

void DesktopMouseButton(TDesktopButton button, bool down, POINT pt) {
    TRawInput raw;
    raw.kind = TRawKind::MouseButton;
    raw.button = int(button);
    raw.down = down;
    raw.pt = pt;
    QueueRawInput(std::move(raw));
}

void DesktopMouseWheel(int delta, bool horizontal, POINT pt) {
    TRawInput raw;
    raw.kind = TRawKind::MouseWheel;
    raw.delta = delta;
    raw.horizontal = horizontal;
    raw.pt = pt;
    QueueRawInput(std::move(raw));
}

void DesktopKey(UINT vk, bool down, const String& text, bool keypad) {
    const UINT scan = MapVirtualKeyW(vk, MAPVK_VK_TO_VSC_EX);
    // Masking drops the 0xE0 prefix: a scan of 0xE04B becomes 0x4B, which the other overload then
    // reads as not extended.
    DesktopKey(TDesktopKey{vk, down, text, keypad ? scan & 0xFF : scan, false});
}

void DesktopKey(const TDesktopKey& key) {
    TRawInput raw;
    raw.kind = TRawKind::Key;
    raw.vk = key.vk;
    raw.down = key.down;
    raw.text = key.text;
    raw.autoRepeat = key.autoRepeat;
    const UINT scan = key.scan ? key.scan : MapVirtualKeyW(key.vk, MAPVK_VK_TO_VSC_EX);
    raw.scan = scan & 0xFF;
    // Only the prefix 0xE0 marks an extended key. 0xE04B gives scan 0x4B with extended set.
    raw.extended = (scan & 0xFF00) == 0xE000;
    QueueRawInput(std::move(raw));
}

void DesktopImePreedit(const String& text, int cursor) {
    TRawInput raw;
    raw.kind = TRawKind::ImePreedit;
    raw.text = text;
    raw.cursor = cursor;
    QueueRawInput(std::move(raw));
}

void DesktopImeCommit(const String& text) {
    TRawInput raw;
    raw.kind = TRawKind::ImeCommit;
    raw.text = text;
    QueueRawInput(std::move(raw));
}

void DesktopActivate(HWND top) {
    // A deactivation still waiting on its timer is cancelled first, or it would later undo the
    // activation made here.
    DesktopFocusReturned();
    if (!top) {
        ActivateTopLevel(nullptr, WA_INACTIVE);
        return;
    }
    // Handles that are not a top-level window found by LocalWindow are ignored, and the activation
    // stays as it is.
    if (TWindow* w = LocalWindow(top); w && IsTopLevel(w)) ActivateTopLevel(w, WA_ACTIVE);
}

// Internal timers run once the thread has no input left to take.
void DesktopDeactivateAfterInput() {
    // The callback goes through DesktopActivate, which kills this timer before it deactivates, so
    // one request deactivates once.
    SetSystemTimer(CurrentQueue(), kDeactivateTimer, 0, [](TQueue&) { DesktopActivate(nullptr); });
}

void DesktopFocusReturned() { KillSystemTimer(CurrentQueue(), kDeactivateTimer); }

void DesktopMoveWindow(HWND top, POINT pt) {
    SetWindowPos(top, nullptr, pt.x, pt.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void DesktopResizeWindow(HWND top, SIZE size) {
    SetWindowPos(top, nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Posted rather than sent, so the desktop's event handler does not wait for the close, which may
// ask the user something.
void DesktopCloseRequest(HWND top) { PostMessageW(top, WM_SYSCOMMAND, SC_CLOSE, 0); }

void DesktopSysCommand(HWND top, UINT command) {
    // Sent, not posted: the window must have finished handling the command before its state is
    // presented on the next line.
    SendMessageW(top, WM_SYSCOMMAND, command, 0);
    PresentTopLevelState(top);
}

HCURSOR DesktopCursor() { return VisibleCursor(); }

void SetThreadWaitHost(std::shared_ptr<IWaitHost> host) {
    TQueue& queue = CurrentQueue();
    std::lock_guard lock(queue.mutex);
    queue.waitHost = std::move(host);
}

void RunUntilIdle() {
    TQueue& queue = CurrentQueue();
    const TMessageFilter all;
    for (;;) {
        MSG msg;
        // The third argument takes the message off the queue, without which this loop would meet
        // it again and again.
        if (LookForMessage(queue, all, true, msg)) {
            queue.messageTime = msg.time;
            queue.messagePos = msg.pt;
            if (msg.message == WM_QUIT) {
                // The quit goes back so that an enclosing message loop also sees it. Leaving the
                // loop at once keeps this one from taking it again.
                PostQuitMessage(int(msg.wParam));
                break;
            }
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
            continue;
        }
        // Tried only when no message is left. Calls that ran may have posted new messages, so the
        // search starts over.
        if (IsMainThread() && CheckSynchronize(0)) continue;
        break;
    }
    PresentPending();
}

void DesktopPress(UINT vk, const String& text) {
    DesktopKey(vk, true, text);
    DesktopKey(vk, false);
}

void DesktopPressWith(UINT modifier, UINT vk, const String& text) {
    DesktopKey(modifier, true);
    DesktopPress(vk, text);
    DesktopKey(modifier, false);
}

// The text comes from a local key state holding just the modifiers given, not from keys already
// held. Each modifier indexes that array and must be below 256.
void DesktopPressTyping(UINT vk, const std::vector<UINT>& modifiers) {
    BYTE state[256]{};
    for (const UINT m : modifiers) {
        state[m] = 0x80;
        DesktopKey(m, true);
    }
    WCHAR text[4]{};
    const int n = ToUnicode(vk, 0, state, text, 4, 0);
    // A zero or negative count, which ToUnicode gives for no character or a dead key, becomes an
    // empty text.
    DesktopPress(vk, String(text, size_t(n > 0 ? n : 0)));
    for (const UINT m : modifiers) DesktopKey(m, false);
}

// The move comes first, so the window under the point sees the pointer arrive before the button
// goes down.
void DesktopClick(POINT pt) {
    DesktopMouseMove(pt);
    DesktopMouseButton(TDesktopButton::Left, true, pt);
    DesktopMouseButton(TDesktopButton::Left, false, pt);
}
