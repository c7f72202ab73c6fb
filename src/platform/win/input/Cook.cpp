// Turning raw desktop input into messages when the thread takes it: the
// window under the pointer (or the capture), mouse activation, the cursor,
// double clicks, key messages with their flags, and input-method messages.

#include <cstdlib>

#include "platform/win/core/Activation.h"
#include "platform/win/core/HitTest.h"
#include "platform/win/input/Input.h"
#include "platform/win/input/MouseTracking.h"
#include "platform/win/message/Retrieve.h"
#include "platform/win/system/SystemMetrics.h"

namespace {

// Indexed by raw.button: 0 left, 1 right, 2 middle, 3 and 4 the two X buttons. Those two share one
// message, so CookMouse names the button in the high word of wParam.
constexpr UINT kButtonDown[] = {WM_LBUTTONDOWN, WM_RBUTTONDOWN, WM_MBUTTONDOWN, WM_XBUTTONDOWN, WM_XBUTTONDOWN};
constexpr UINT kButtonUp[] = {WM_LBUTTONUP, WM_RBUTTONUP, WM_MBUTTONUP, WM_XBUTTONUP, WM_XBUTTONUP};
constexpr UINT kButtonDouble[] = {WM_LBUTTONDBLCLK, WM_RBUTTONDBLCLK, WM_MBUTTONDBLCLK, WM_XBUTTONDBLCLK,
                                  WM_XBUTTONDBLCLK};
constexpr int kButtonKeys[] = {VK_LBUTTON, VK_RBUTTON, VK_MBUTTON, VK_XBUTTON1, VK_XBUTTON2};

// Non-client forms are WM_NC* = client form - (WM_MOUSEMOVE - WM_NCMOUSEMOVE).
constexpr UINT kNonClientOffset = WM_MOUSEMOVE - WM_NCMOUSEMOVE;

void Emit(TRawInput& raw, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    raw.msgs[raw.count++] = MSG{hwnd, message, wParam, lParam, raw.time, raw.pt};
}

LPARAM PackPoint(POINT pt) { return MAKELPARAM(WORD(pt.x), WORD(pt.y)); }

bool IsDoubleClick(TQueue& queue, const TRawInput& raw, TWindow* w, int hit) {
    // Frames double-click whatever the class says.
    if (hit == HTCLIENT && !(w->cls && (w->cls->style & CS_DBLCLKS))) return false;
    // A press after a double click starts over, so four quick presses give single, double, single,
    // double.
    if (queue.clickWasDouble || queue.clickWindow != w->handle || queue.clickButton != raw.button ||
        queue.clickHit != hit)
        return false;
    if (raw.time - queue.clickTime > GetDoubleClickTime()) return false;
    // The allowed area is centred on the earlier press: with a metric of 4, the second press may
    // lie up to 2 pixels away on either side.
    return std::abs(raw.pt.x - queue.clickPt.x) <= GetSystemMetrics(SM_CXDOUBLECLK) / 2 &&
           std::abs(raw.pt.y - queue.clickPt.y) <= GetSystemMetrics(SM_CYDOUBLECLK) / 2;
}

// The wheel goes to the window under the pointer, else to the focus window.
void CookWheel(TQueue& queue, TRawInput& raw) {
    // Disabled windows are passed over here, so the wheel reaches what lies behind or around them.
    // The capture plays no part.
    TWindow* target = HitTestPoint(raw.pt, true).window;
    if (!target) target = LocalWindow(queue.focus);
    if (!target) return;
    // The point stays in screen coordinates even for the client area. A negative delta keeps its
    // sign in the high word: -120 becomes 0xFF88.
    Emit(raw, target->handle, raw.horizontal ? WM_MOUSEHWHEEL : WM_MOUSEWHEEL,
         MAKEWPARAM(raw.mouseKeys, WORD(SHORT(raw.delta))), PackPoint(raw.pt));
}

// The window tracked for leaving hears first when the pointer is no longer over its area.
// One destroyed meanwhile (a closed dialog's) hears nothing, nor loses the input its leave would lead.
void CookLeave(TQueue& queue, TRawInput& raw) {
    HWND left = nullptr;
    if (const UINT message = TrackPointerMove(queue, raw.kind == TRawKind::MouseLeave ? nullptr : &raw.pt, left))
        Emit(raw, left, message, 0, 0);
}

// Whether W is a document window (WS_EX_MDICHILD) or lies in one.
bool InDocumentWindow(const TWindow* w) {
    for (; w && w->IsChild(); w = w->parent)
        if (w->exStyle & WS_EX_MDICHILD) return true;
    return false;
}

// Finds the target in one of two ways. A capture window gets the message directly, as client input
// wherever the pointer is. Without one, the window hit is first asked about activation and the
// cursor, and may be gone or disabled once those sent messages return.
void CookMouse(TQueue& queue, TRawInput& raw) {
    if (raw.kind == TRawKind::MouseWheel) return CookWheel(queue, raw);
    CookLeave(queue, raw);
    if (raw.kind == TRawKind::MouseLeave) return;
    const bool down = raw.kind == TRawKind::MouseButton && raw.down;
    const bool up = raw.kind == TRawKind::MouseButton && !raw.down;
    UINT message = down ? kButtonDown[raw.button] : up ? kButtonUp[raw.button] : WM_MOUSEMOVE;
    WPARAM wParam = raw.mouseKeys;
    if (raw.button >= 3 && (down || up)) wParam |= WPARAM(MAKEWPARAM(0, raw.button == 3 ? XBUTTON1 : XBUTTON2));

    TWindow* target = LocalWindow(queue.capture);
    int hit = HTCLIENT;
    if (!target) {
        const THit found = HitTestPoint(raw.pt, false);
        target = found.window;
        hit = found.code;
        if (!target) return;
        // Kept because the messages sent below run window code that may destroy the target; its
        // pointer is used again only after LocalWindow has found this handle.
        const HWND hwnd = target->handle;
        if (down && hit != HTERROR) {
            TWindow* top = RootWindow(target);
            // A document window is activated within its frame by a click, the frame being active or not.
            const bool inactive = queue.active != top->handle;
            if (inactive || InDocumentWindow(target)) {
                const LRESULT answer =
                    Deliver(target, WM_MOUSEACTIVATE, WPARAM(top->handle), MAKELPARAM(WORD(hit), WORD(message)));
                // MA_NOACTIVATE skips the activation but lets the press through. The two EAT
                // answers drop the press, which then is not recorded for a double click either.
                if (inactive && (answer == MA_ACTIVATE || answer == MA_ACTIVATEANDEAT))
                    ActivateTopLevel(top, WA_CLICKACTIVE);
                if (answer == MA_ACTIVATEANDEAT || answer == MA_NOACTIVATEANDEAT || !LocalWindow(hwnd)) return;
            }
        }
        Deliver(target, WM_SETCURSOR, WPARAM(hwnd), MAKELPARAM(WORD(SHORT(hit)), WORD(message)));
        if (hit == HTERROR || !LocalWindow(hwnd) || !EnabledDeep(target)) return;
    }

    if (down) {
        // The test compares with the previous press, so it must come before the click fields are
        // overwritten below.
        if (IsDoubleClick(queue, raw, target, hit)) {
            message = kButtonDouble[raw.button];
            queue.clickWasDouble = true;
        } else {
            queue.clickWasDouble = false;
        }
        queue.clickWindow = target->handle;
        queue.clickButton = raw.button;
        queue.clickHit = hit;
        queue.clickTime = raw.time;
        queue.clickPt = raw.pt;
    }
    if (hit == HTCLIENT) {
        const POINT origin = ClientOrigin(target);
        Emit(raw, target->handle, message, wParam, PackPoint(POINT{raw.pt.x - origin.x, raw.pt.y - origin.y}));
    } else {
        // WM_LBUTTONDOWN, 0x0201, less the offset 0x0160 is 0x00A1, WM_NCLBUTTONDOWN. The hit code
        // takes the place of the key flags, and the point stays in screen coordinates.
        Emit(raw, target->handle, message - kNonClientOffset, WPARAM(hit), PackPoint(raw.pt));
    }
}

bool IsAltKey(UINT vk) { return vk == VK_MENU || vk == VK_LMENU || vk == VK_RMENU; }

void CookKey(TQueue& queue, TRawInput& raw) {
    TWindow* target = LocalWindow(queue.focus);
    const bool noFocus = !target;
    if (noFocus) target = LocalWindow(queue.active);
    if (!target) return;
    // Without a focus window the active one gets the key, as a system key. Alt makes system keys
    // too, but not together with Ctrl: such a combination arrives as WM_KEYDOWN, except for F10.
    const bool sys = noFocus || raw.vk == VK_F10 || ((raw.altDown || IsAltKey(raw.vk)) && !raw.ctrlDown);
    const UINT message = raw.down ? (sys ? WM_SYSKEYDOWN : WM_KEYDOWN) : (sys ? WM_SYSKEYUP : WM_KEYUP);
    const bool context = raw.altDown || (IsAltKey(raw.vk) && !raw.down);
    // The first press of a key with scan code 0x1E gives 0x001E0001 and its release 0xC01E0001, as
    // a release also reports the key as down before.
    const DWORD flags = 1 | (raw.scan & 0xFF) << 16 | (raw.extended ? 1u << 24 : 0) | (context ? 1u << 29 : 0) |
                        (raw.repeat || !raw.down ? 1u << 30 : 0) | (raw.down ? 0 : 1u << 31);
    Emit(raw, target->handle, message, raw.vk, LPARAM(flags));
}

void CookIme(TQueue& queue, TRawInput& raw) {
    TWindow* target = LocalWindow(queue.focus);
    if (!target || target->imeDisabled) return;
    const HWND hwnd = target->handle;
    const bool commit = raw.kind == TRawKind::ImeCommit;
    // A composition running in another window does not count, so the new focus window gets its own
    // WM_IME_STARTCOMPOSITION.
    const bool composing = queue.ime.composing && queue.ime.target == hwnd;
    if (!commit && raw.text.IsEmpty()) {
        if (!composing) return;
        Emit(raw, hwnd, WM_IME_COMPOSITION, 0, 0);
        Emit(raw, hwnd, WM_IME_ENDCOMPOSITION, 0, 0);
        return;
    }
    if (!composing) Emit(raw, hwnd, WM_IME_STARTCOMPOSITION, 0, 0);
    const WPARAM last = raw.text.IsEmpty() ? 0 : raw.text.back();
    if (commit) {
        Emit(raw, hwnd, WM_IME_COMPOSITION, raw.text.IsEmpty() ? 0 : raw.text.front(), GCS_RESULTSTR);
        Emit(raw, hwnd, WM_IME_ENDCOMPOSITION, 0, 0);
    } else {
        Emit(raw, hwnd, WM_IME_COMPOSITION, last, GCS_COMPSTR | GCS_CURSORPOS);
    }
}

void Cook(TQueue& queue, TRawInput& raw) {
    switch (raw.kind) {
    case TRawKind::MouseMove:
    case TRawKind::MouseButton:
    case TRawKind::MouseLeave:
    case TRawKind::MouseWheel: CookMouse(queue, raw); break;
    case TRawKind::Key: CookKey(queue, raw); break;
    case TRawKind::ImePreedit:
    case TRawKind::ImeCommit: CookIme(queue, raw); break;
    }
}

void SetKey(TQueue& queue, int vk, bool down) {
    if (down) {
        // The toggle bit flips only as the key goes down, not on repeats: from 0x00 a press gives
        // 0x81, a repeat 0x81, the release 0x01 and the next press 0x80.
        if (!(queue.keys[vk] & 0x80)) queue.keys[vk] ^= 1;
        queue.keys[vk] |= 0x80;
    } else {
        queue.keys[vk] &= ~0x80;
    }
}

// The generic modifier follows its left and right keys.
void SetModifier(TQueue& queue, int generic, int left, int right, UINT vk, bool down) {
    if (UINT(left) == vk || UINT(right) == vk) SetKey(queue, int(vk), down);
    // A modifier without side counts as its left key. With both Shift keys held, releasing the
    // left one leaves VK_SHIFT down, because the right one still is.
    if (UINT(generic) == vk) SetKey(queue, left, down);
    SetKey(queue, generic, (queue.keys[left] | queue.keys[right]) & 0x80);
}

// What a key or button changes in the thread's key state: when a message of
// it is taken, and as well when it goes nowhere (its window went away), so
// that no key stays down that the desktop released.
void ChangeKeyState(TQueue& queue, const TRawInput& raw) {
    if ((raw.kind == TRawKind::Key || raw.kind == TRawKind::MouseButton) && raw.down)
        queue.keyboardLast = raw.kind == TRawKind::Key;
    if (raw.kind == TRawKind::MouseButton) {
        SetKey(queue, kButtonKeys[raw.button], raw.down);
        queue.altAlone = false;
        return;
    }
    if (raw.kind != TRawKind::Key) return;
    const UINT vk = raw.vk;
    if (vk == VK_SHIFT || vk == VK_LSHIFT || vk == VK_RSHIFT)
        SetModifier(queue, VK_SHIFT, VK_LSHIFT, VK_RSHIFT, vk, raw.down);
    else if (vk == VK_CONTROL || vk == VK_LCONTROL || vk == VK_RCONTROL)
        SetModifier(queue, VK_CONTROL, VK_LCONTROL, VK_RCONTROL, vk, raw.down);
    else if (IsAltKey(vk))
        SetModifier(queue, VK_MENU, VK_LMENU, VK_RMENU, vk, raw.down);
    else
        SetKey(queue, int(vk & 0xFF), raw.down);
    // Alt pressed and released with nothing between asks for the menu.
    if (raw.down) queue.altAlone = IsAltKey(vk) && (queue.altAlone || !raw.repeat);
}

// What taking a message changes for the thread.
void Took(TQueue& queue, const TRawInput& raw, const MSG& msg) {
    // An event of two messages, a leave and then a press, comes here twice. The second call does
    // no harm, as SetKey does not flip a key that is already down.
    ChangeKeyState(queue, raw);
    switch (raw.kind) {
    case TRawKind::Key:
        queue.lastKey = msg;
        queue.lastKeyText = raw.down ? raw.text : String();
        queue.lastKeyValid = raw.down;
        break;
    case TRawKind::ImePreedit:
    case TRawKind::ImeCommit:
        if (msg.message == WM_IME_STARTCOMPOSITION) {
            queue.ime.composing = true;
            queue.ime.target = msg.hwnd;
        } else if (msg.message == WM_IME_COMPOSITION) {
            // Setting one of the two strings clears the other. This happens before TakeInput
            // returns, so the window can read them while it handles the message. The result stays
            // until the next WM_IME_COMPOSITION.
            queue.ime.composition = raw.kind == TRawKind::ImeCommit ? String() : raw.text;
            queue.ime.result = raw.kind == TRawKind::ImeCommit ? raw.text : String();
            queue.ime.cursor = raw.kind == TRawKind::ImeCommit ? 0 : raw.cursor;
        } else if (msg.message == WM_IME_ENDCOMPOSITION) {
            queue.ime.composing = false;
            queue.ime.composition.clear();
        }
        break;
    default: break;
    }
}

// Index of the entry with Id, or the size when it is gone.
size_t Locate(TQueue& queue, uint64_t id) {
    // The caller must hold queue.mutex. Entries are found by id because positions may shift while
    // the lock is free.
    for (size_t i = 0; i < queue.input.Size(); ++i)
        if (queue.input[i].id == id) return i;
    return queue.input.Size();
}

} // namespace

bool TakeInput(TQueue& queue, const TMessageFilter& filter, bool remove, MSG& msg) {
    for (size_t i = 0;;) {
        TRawInput raw;
        {
            std::lock_guard lock(queue.mutex);
            if (i >= queue.input.Size()) return false;
            // A copy, so that the lock is not held while cooking runs window code, which may come
            // back into this function.
            raw = queue.input[i];
        }
        if (!raw.cooked) {
            // Cooking may send messages whose handlers take input themselves.
            raw.cooked = true;
            Cook(queue, raw);
            std::lock_guard lock(queue.mutex);
            i = Locate(queue, raw.id);
            // The event was taken while it was being cooked. Nothing is left to store and
            // positions may have moved, so the search starts again from the front.
            if (i == queue.input.Size()) {
                i = 0;
                continue;
            }
            queue.input[i] = raw;
        }
        // Nothing to hand out, or the window is gone: the whole event goes. The index stays, since
        // the next entry moves into its place.
        if (raw.stage >= raw.count || !LocalWindow(raw.msgs[raw.stage].hwnd)) {
            {
                std::lock_guard lock(queue.mutex);
                if (const size_t j = Locate(queue, raw.id); j < queue.input.Size()) queue.input.EraseAt(j);
            }
            // At stage 0 no message of the event was taken, so Took has not applied its key change
            // yet.
            if (raw.stage == 0) ChangeKeyState(queue, raw);
            continue;
        }
        const MSG& candidate = raw.msgs[raw.stage];
        if (!filter.Matches(candidate)) {
            ++i;
            continue;
        }
        msg = candidate;
        // A peek leaves the event cooked at the same stage, so the next call can give the same
        // message without hit testing or activating again.
        if (remove) {
            {
                std::lock_guard lock(queue.mutex);
                if (const size_t j = Locate(queue, raw.id); j < queue.input.Size())
                    if (++queue.input[j].stage >= raw.count) queue.input.EraseAt(j);
            }
            Took(queue, raw, msg);
        }
        return true;
    }
}

// Puts a press back at the front of the queue as a new raw event, ahead of input that came later.
// Press must be a client message, single or double, as the tables compared here hold no WM_NC*
// forms.
void ReturnTakenPress(TQueue& queue, const MSG& press) {
    TRawInput raw;
    raw.kind = TRawKind::MouseButton;
    raw.down = true;
    raw.button = HIWORD(press.wParam) == XBUTTON2 ? 4 : 3;
    for (int button = 0; button < 3; ++button)
        if (press.message == kButtonDown[button] || press.message == kButtonDouble[button]) raw.button = button;
    raw.pt = press.pt;
    raw.time = press.time;
    raw.mouseKeys = LOWORD(press.wParam);
    raw.altDown = GetKeyState(VK_MENU) < 0;
    raw.ctrlDown = GetKeyState(VK_CONTROL) < 0;
    std::lock_guard lock(queue.mutex);
    raw.id = ++queue.inputIds;
    queue.input.PushFront(std::move(raw));
    queue.Notify(QS_MOUSEBUTTON);
}
