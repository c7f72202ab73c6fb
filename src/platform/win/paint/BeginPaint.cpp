/*
 * Stores region and device-context handles and runs the update cycle of a window: frame painting,
 * background erasing, and the BeginPaint and EndPaint pair. Pending areas are taken off the window
 * before its handlers run, so whatever a handler invalidates stays pending for the next round.
 * BeginPaint paints the frame first, then hands out a context clipped to the visible part of the
 * update area; EndPaint frees that context and restores a lifted caret.
 */
#include "platform/win/input/Caret.h"
#include "platform/win/nc/Frame.h"
#include "platform/win/paint/ObjectStore.h"
#include "platform/win/paint/Paint.h"
#include "platform/win/paint/PaintInternal.h"
#include "platform/win/system/SystemColors.h"

namespace {

void ResetRegion(TRegion& region) { region = TRegion(); }

void ResetTarget(TDeviceTarget& target) {
    target.drawState.reset();
    target.window = nullptr;
    target.surface = nullptr;
    target.origin = POINT{};
    target.clip = TRegion();
}

// Never destroyed: handles may be freed during static destruction.
TObjectStore<TRegion, HRGN, ResetRegion>& Regions() {
    static auto* store = new TObjectStore<TRegion, HRGN, ResetRegion>;
    return *store;
}

TObjectStore<TDeviceTarget, HDC, ResetTarget>& Targets() {
    static auto* store = new TObjectStore<TDeviceTarget, HDC, ResetTarget>;
    return *store;
}

// The clip comes in client coordinates and is moved to the surface's.
HDC MakeTarget(TWindow* w, TRegion clip) {
    const POINT origin = SurfaceOrigin(w);
    clip.Offset(origin.x, origin.y);
    return MakeDeviceTarget(w->handle, SurfaceFor(w), origin, std::move(clip));
}

void FillTarget(const TDeviceTarget& target, uint32_t pixel) {
    TSurface& surface = *target.surface;
    // Cutting to the surface's size keeps the row writes below inside its pixels.
    const TRegion area = target.clip & TRegion(RECT{0, 0, surface.width, surface.height});
    for (const RECT& r : area.Rects())
        for (int y = r.top; y < r.bottom; ++y) std::fill(surface.Row(y) + r.left, surface.Row(y) + r.right, pixel);
    surface.dirty |= area;
}

} // namespace

HRGN MakeRegionHandle(TRegion region) {
    return Regions().Add([&](TRegion& made) { made = std::move(region); });
}
TRegion* RegionOfHandle(HRGN region) { return Regions().Find(region); }
void FreeRegionHandle(HRGN region) { Regions().Remove(region); }
size_t RegionHandleCount() { return Regions().Count(); }
TDeviceTarget* DeviceTargetOf(HDC dc) { return Targets().Find(dc); }

// The target keeps the surface's address, so the surface must outlive the handle.
HDC MakeDeviceTarget(HWND window, TSurface& surface, POINT origin, TRegion clip) {
    return Targets().Add([&](TDeviceTarget& target) {
        target.window = window;
        target.surface = &surface;
        target.origin = origin;
        target.clip = std::move(clip);
    });
}

void FreeDeviceTarget(HDC dc) { Targets().Remove(dc); }

void PaintFrameNow(TWindow* w) {
    if (w->frameUpdate.IsEmpty()) return;
    TRegion area = std::move(w->frameUpdate);
    // A moved-from region has no promised content, so it is emptied explicitly before the handler
    // can add to it.
    w->frameUpdate = TRegion();
    NotePaintState(w);
    // 1 stands for the whole frame; a part comes as a region in screen coordinates.
    HRGN part = nullptr;
    if (area != FrameArea(w)) {
        const POINT origin = WindowOrigin(w);
        area.Offset(origin.x, origin.y);
        part = MakeRegionHandle(std::move(area));
    }
    Deliver(w, WM_NCPAINT, part ? WPARAM(part) : 1, 0);
    // The region belongs to this function and is valid only while the message is handled.
    if (part) FreeRegionHandle(part);
}

void EraseNow(TWindow* w) {
    if (!w->erasePending || w->update.IsEmpty()) return;
    // Only the erase request is cleared; the update area stays for the later paint.
    w->erasePending = false;
    const HDC dc = MakeTarget(w, w->update & VisibleRegion(w));
    const bool lifted = LiftCaretForPainting(w);
    Deliver(w, WM_ERASEBKGND, WPARAM(dc), 0);
    if (lifted) RestoreCaret();
    Targets().Remove(dc);
}

LRESULT EraseWithClassBrush(TWindow* w, HDC dc) {
    const TDeviceTarget* target = DeviceTargetOf(dc);
    const auto index = w->cls ? SysColorBrushIndex(w->cls->background) : std::nullopt;
    // Returning 0 reports the background as not erased, as happens when the class background is no
    // system colour.
    if (!target || !index) return 0;
    FillTarget(*target, PixelOf(GetSysColor(*index)));
    return 1;
}

HDC BeginPaint(HWND hwnd, PAINTSTRUCT* paint) {
    TWindow* w = WindowOrError(hwnd);
    if (!w || !paint) return nullptr;
    TWindowHold hold(w);
    PaintFrameNow(w);
    // The frame's handler may have destroyed the window.
    if (!LocalWindow(hwnd)) return nullptr;
    const TRegion area = w->update;
    w->update = TRegion();
    w->internalPaint = false;
    w->painted = true;
    NotePaintState(w);
    w->caretLifted = LiftCaretForPainting(w);
    const HDC dc = MakeTarget(w, area & VisibleRegion(w));
    *paint = PAINTSTRUCT{};
    paint->hdc = dc;
    // The bounds of the whole update area, which can be larger than the visible part the context
    // is clipped to.
    paint->rcPaint = area.Bounds();
    if (w->erasePending) {
        w->erasePending = false;
        // A handler answering 0 did not erase, so fErase leaves that to the painting code.
        paint->fErase = Deliver(w, WM_ERASEBKGND, WPARAM(dc), 0) == 0;
    }
    return dc;
}

BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* paint) {
    if (!paint) return FALSE;
    const TDeviceTarget* target = DeviceTargetOf(paint->hdc);
    // A context opened for another window is refused and stays open.
    if (!target || target->window != hwnd) return FALSE;
    if (TWindow* w = LocalWindow(hwnd)) {
        if (w->caretLifted) {
            w->caretLifted = false;
            RestoreCaret();
        }
    }
    // Freed even when the window was destroyed during painting.
    Targets().Remove(paint->hdc);
    return TRUE;
}
