/*
 * Keeps the thread's mouse capture in its queue, telling the presenter of changes and then the
 * window that loses it through WM_CAPTURECHANGED.
 */
#include "platform/win/core/HitTest.h"
#include "platform/win/core/Tree.h"
#include "platform/win/input/Input.h"
#include "platform/win/input/MouseTracking.h"
#include "platform/win/message/Messages.h"
#include "platform/win/paint/Surface.h"

HWND SetCapture(HWND hwnd) {
    TQueue& queue = CurrentQueue();
    const HWND old = LocalWindow(queue.capture) ? queue.capture : nullptr;
    TWindow* w = WindowOrError(hwnd);
    if (!w || IsRoot(w)) return nullptr;
    if (old == hwnd) return old;
    // Stored before the old owner is told, so its handler already sees the new capture.
    queue.capture = hwnd;
    Presenter()->CaptureChanged(hwnd);
    TrackCaptureChange(queue, hwnd);
    if (TWindow* previous = LocalWindow(old)) Deliver(previous, WM_CAPTURECHANGED, 0, LPARAM(hwnd));
    return old;
}

BOOL ReleaseCapture() {
    TQueue& queue = CurrentQueue();
    const HWND old = queue.capture;
    // Cleared first, so a handler calling ReleaseCapture again finds nothing to release and gets
    // no second message.
    queue.capture = nullptr;
    if (old) Presenter()->CaptureChanged(nullptr);
    if (TWindow* previous = LocalWindow(old)) Deliver(previous, WM_CAPTURECHANGED, 0, 0);
    return TRUE;
}

HWND GetCapture() {
    TQueue* queue = CurrentQueueIfAny();
    return queue && LocalWindow(queue->capture) ? queue->capture : nullptr;
}
