/*
 * Draws the thread's one caret by inverting its rectangle, so drawing it a second time takes it
 * away. Flip does both and keeps blinkOn in step with the screen; the rest of the code must go
 * through it. A timer flips the caret while hideCount is 0, and moving, hiding or destroying it
 * takes it off the screen first.
 */
#include "platform/win/input/Caret.h"

#include <atomic>

#include "platform/win/core/Hooks.h"
#include "platform/win/core/Tree.h"
#include "platform/win/input/Input.h"
#include "platform/win/message/Timers.h"
#include "platform/win/paint/Surface.h"

namespace {

std::atomic<UINT> blinkTime{530};

void Flip(TQueue& queue) {
    TCaretState& caret = queue.caret;
    TWindow* owner = LocalWindow(caret.owner);
    if (!owner) return;
    caret.blinkOn = !caret.blinkOn;
    InvertCaret(owner, RECT{caret.pos.x, caret.pos.y, caret.pos.x + caret.width, caret.pos.y + caret.height},
                caret.gray);
}

void Blink(TQueue& queue) {
    if (queue.caret.owner && queue.caret.hideCount == 0) Flip(queue);
}

void RestartBlink(TQueue& queue) { SetSystemTimer(queue, kCaretBlinkTimer, blinkTime.load(), &Blink); }

// Takes the caret off the screen (kept hidden by the count).
void Erase(TQueue& queue) {
    if (queue.caret.blinkOn) Flip(queue);
}

// A null window stands for whichever one owns the caret.
bool Owns(const TQueue& queue, HWND hwnd) { return queue.caret.owner && (!hwnd || hwnd == queue.caret.owner); }

} // namespace

BOOL CreateCaret(HWND hwnd, HBITMAP bitmap, int width, int height) {
    TWindow* w = WindowOrError(hwnd);
    if (!w) return FALSE;
    TQueue& queue = CurrentQueue();
    if (queue.caret.owner) DestroyCaret();
    TCaretState& caret = queue.caret;
    caret = TCaretState();
    caret.owner = hwnd;
    // Bitmap handle 1 asks for a gray caret; no other bitmap is used.
    caret.gray = bitmap == reinterpret_cast<HBITMAP>(uintptr_t{1});
    caret.width = width > 0 ? width : 1;
    caret.height = height > 0 ? height : 1;
    RestartBlink(queue);
    Presenter()->TextInputChanged();
    return TRUE;
}

BOOL DestroyCaret() {
    TQueue& queue = CurrentQueue();
    if (!queue.caret.owner) return FALSE;
    // Has to come before the reset, as Flip needs the owner, position and size to invert the same
    // pixels again.
    Erase(queue);
    queue.caret = TCaretState();
    KillSystemTimer(queue, kCaretBlinkTimer);
    Presenter()->TextInputChanged();
    return TRUE;
}

BOOL ShowCaret(HWND hwnd) {
    TQueue& queue = CurrentQueue();
    if (!Owns(queue, hwnd)) return FALSE;
    TCaretState& caret = queue.caret;
    // Hides add up: after two HideCaret calls only the second ShowCaret draws. Further calls
    // change nothing.
    if (caret.hideCount > 0 && --caret.hideCount == 0) {
        Flip(queue);
        RestartBlink(queue);
    }
    return TRUE;
}

BOOL HideCaret(HWND hwnd) {
    TQueue& queue = CurrentQueue();
    if (!Owns(queue, hwnd)) return FALSE;
    if (queue.caret.hideCount++ == 0) Erase(queue);
    return TRUE;
}

BOOL SetCaretPos(int x, int y) {
    TQueue& queue = CurrentQueue();
    if (!queue.caret.owner) return FALSE;
    // Done at the old position; once pos has changed, the old mark could no longer be inverted
    // away.
    Erase(queue);
    queue.caret.pos = POINT{x, y};
    if (queue.caret.hideCount == 0) {
        Flip(queue);
        // Starting the interval anew keeps a caret that moves steadily, as in typing, from
        // blinking off right after a move.
        RestartBlink(queue);
    }
    Presenter()->TextInputChanged();
    return TRUE;
}

BOOL GetCaretPos(POINT* pt) {
    TQueue& queue = CurrentQueue();
    if (!pt) return FALSE;
    *pt = queue.caret.pos;
    return TRUE;
}

UINT GetCaretBlinkTime() { return blinkTime.load(); }

BOOL SetCaretBlinkTime(UINT milliseconds) {
    blinkTime = milliseconds;
    if (TQueue* queue = CurrentQueueIfAny(); queue && queue->caret.owner) RestartBlink(*queue);
    return TRUE;
}

bool LiftCaret(TWindow* w) {
    TQueue& queue = CurrentQueue();
    TWindow* owner = LocalWindow(queue.caret.owner);
    if (!owner || !queue.caret.blinkOn || !IsSelfOrDescendant(w, owner)) return false;
    Flip(queue);
    return true;
}

bool LiftCaretForPainting(TWindow* w) {
    const TWindow* owner = LocalWindow(CurrentQueue().caret.owner);
    // Clipping keeps the painting of this window off its children, so a caret in one of them need
    // not be lifted.
    if (owner && owner != w && (w->style & WS_CLIPCHILDREN)) return false;
    return LiftCaret(w);
}

void RestoreCaret() {
    TQueue& queue = CurrentQueue();
    // Needs no earlier LiftCaret: a caret in the dark half of its blink is drawn as well.
    if (queue.caret.owner && !queue.caret.blinkOn && queue.caret.hideCount == 0) Flip(queue);
}
