/*
 * Keeps the pixels of top-level windows and hands their changes to one process-wide presenter. A
 * top-level window and its descendants share a single surface, made when first needed; whoever
 * draws adds to its dirty region, and a later pass over the thread's windows gives that region to
 * the presenter and empties it. Window state travels separately, as a snapshot built afresh for
 * each report. Until another presenter is set, or when null is set, an in-memory one records what
 * it is given.
 */
#include "platform/win/paint/Surface.h"

#include <atomic>
#include <mutex>

#include "platform/win/core/Hooks.h"
#include "platform/win/message/Retrieve.h"
#include "platform/win/paint/PaintInternal.h"
#include "platform/win/toplevel/Monitors.h"

void TMemoryPresenter::Present(HWND window, const TSurface&, std::span<const RECT> dirty) {
    // The rectangles are copied because the span refers to a region that lives only as long as the
    // call.
    frames.push_back(TFrame{window, std::vector<RECT>(dirty.begin(), dirty.end())});
}

void TMemoryPresenter::TopLevelChanged(HWND window, const TTopLevelState& state) { states[window] = state; }

void TMemoryPresenter::TopLevelDestroyed(HWND window) { states.erase(window); }

bool TMemoryPresenter::ShowsTranslucentTopLevels() { return HeadlessTranslucency(); }

bool TMemoryPresenter::ComposesDesktop() { return HeadlessComposition(); }

namespace {

std::atomic<bool> headlessTranslucency{false};
std::atomic<bool> headlessComposition{false};

std::mutex presenterMutex;
std::shared_ptr<IPresenter>& CurrentPresenter() {
    // Allocated and not freed, so the presenter can still be reached while other static objects
    // are being destroyed.
    static auto* presenter = new std::shared_ptr<IPresenter>(std::make_shared<TMemoryPresenter>());
    return *presenter;
}

} // namespace

void SetHeadlessTranslucency(bool translucent) noexcept { headlessTranslucency = translucent; }
bool HeadlessTranslucency() noexcept { return headlessTranslucency; }
void SetHeadlessComposition(bool composed) noexcept { headlessComposition = composed; }
bool HeadlessComposition() noexcept { return headlessComposition; }

void SetPresenter(std::shared_ptr<IPresenter> presenter) {
    std::lock_guard lock(presenterMutex);
    CurrentPresenter() = presenter ? std::move(presenter) : std::make_shared<TMemoryPresenter>();
}

// Hands out a shared reference, so a presenter replaced by another thread stays alive until the
// caller is done with it. The lock is not held while the presenter is being called.
std::shared_ptr<IPresenter> Presenter() {
    std::lock_guard lock(presenterMutex);
    return CurrentPresenter();
}

TSurface& SurfaceFor(TWindow* w) {
    TWindow* top = RootWindow(w);
    if (!top->surface) {
        top->surface = std::make_unique<TSurface>();
        top->surface->Resize(top->Width(), top->Height());
    }
    return *top->surface;
}

// With the top-level window at (100, 100) and W's client area starting at (130, 150) on the
// screen, the result is (30, 50).
POINT SurfaceOrigin(TWindow* w) noexcept {
    const POINT origin = ClientOrigin(w), top = WindowOrigin(RootWindow(w));
    return POINT{origin.x - top.x, origin.y - top.y};
}

// W has to be a top-level window: for a child this would give the shared surface the child's size.
void ResizeSurface(TWindow* w) { SurfaceFor(w).Resize(w->Width(), w->Height()); }

namespace {

bool CoversItsMonitor(const TWindow& w) {
    if (w.style & (WS_POPUP | WS_CAPTION | WS_THICKFRAME | WS_MINIMIZE | WS_MAXIMIZE)) return false;
    MONITORINFO monitor{sizeof monitor, {}, {}, 0};
    const RECT rect = ScreenRect(&w);
    // A window on no monitor yields a null monitor, for which the query fails, so it does not
    // count as full screen.
    return GetMonitorInfoW(MonitorFromRect(&rect, MONITOR_DEFAULTTONULL), &monitor) && rect == monitor.rcMonitor;
}

} // namespace

// For a window that is unknown to the thread or not top-level the answer is the default state,
// which is not visible.
TTopLevelState TopLevelStateOf(HWND top) {
    TTopLevelState state;
    const TWindow* w = LocalWindow(top);
    if (!w || !IsTopLevel(w)) return state;
    state.visible = (w->style & WS_VISIBLE) != 0;
    state.rect = ScreenRect(w);
    state.normalRect = w->style & (WS_MINIMIZE | WS_MAXIMIZE) ? w->normalRect : state.rect;
    state.style = w->style;
    state.exStyle = w->exStyle;
    state.ownFrame = w->ownFrame;
    state.fullScreen = CoversItsMonitor(*w);
    state.owner = w->owner ? w->owner->handle : nullptr;
    state.title = w->text;
    // The stored opacity counts only while the window has WS_EX_LAYERED; otherwise it is fully
    // opaque.
    state.alpha = w->exStyle & WS_EX_LAYERED ? w->alpha : 255;
    state.perPixelAlpha = w->perPixelAlpha;
    state.shaped = w->shape.has_value();
    if (w->shape) state.shape = *w->shape;
    state.bigIcon = w->bigIcon ? w->bigIcon : w->cls ? w->cls->icon : nullptr;
    // The window's own small icon comes first, then the class's small one, then whichever big icon
    // was found above, which may be null.
    state.smallIcon = w->smallIcon ? w->smallIcon : w->cls && w->cls->smallIcon ? w->cls->smallIcon : state.bigIcon;
    state.minTrackSize = SIZE{w->minTrackSize.x, w->minTrackSize.y};
    state.maxTrackSize = SIZE{w->maxTrackSize.x, w->maxTrackSize.y};
    return state;
}

void PresentTopLevelState(HWND top) {
    const TWindow* w = LocalWindow(top);
    if (w && IsTopLevel(w) && w->Alive()) Presenter()->TopLevelChanged(top, TopLevelStateOf(top));
}

TSurface* WindowSurface(HWND hwnd) {
    TWindow* w = LocalWindow(hwnd);
    return w && !IsRoot(w) ? &SurfaceFor(w) : nullptr;
}

void PresentPending() {
    TQueue* queue = CurrentQueueIfAny();
    if (!queue) return;
    std::shared_ptr<IPresenter> presenter;
    for (TWindow* top = queue->tops.first; top; top = top->below) {
        // A hidden window keeps its dirty region, so its changes are presented once it is visible.
        if (!top->surface || top->surface->dirty.IsEmpty() || !(top->style & WS_VISIBLE)) continue;
        if (!presenter) presenter = Presenter();
        // The region is taken out before the call, so whatever is drawn during Present is kept for
        // the next pass instead of being wiped afterwards.
        const TRegion dirty = std::move(top->surface->dirty);
        top->surface->dirty = TRegion();
        presenter->Present(top->handle, *top->surface, dirty.Rects());
    }
}

// Inverts the colour bits and leaves alpha alone, so a second call over the same visible area
// restores the pixels. Gray inverts every other pixel in a checkerboard, counted in surface
// coordinates.
void InvertCaret(TWindow* owner, const RECT& rect, bool gray) {
    TSurface& surface = SurfaceFor(owner);
    const POINT origin = SurfaceOrigin(owner);
    TRegion area = TRegion(rect) & VisibleRegion(owner);
    area.Offset(origin.x, origin.y);
    // The visible region can reach past a surface that does not have the window's present size;
    // rows and columns outside it must not be touched.
    area &= TRegion(RECT{0, 0, surface.width, surface.height});
    for (const RECT& r : area.Rects())
        for (int y = r.top; y < r.bottom; ++y) {
            uint32_t* row = surface.Row(y);
            for (int x = r.left; x < r.right; ++x)
                if (!gray || ((x + y) & 1) == 0) row[x] ^= 0x00FFFFFF;
        }
    surface.dirty |= area;
}
