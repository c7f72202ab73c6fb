/*
 * Decides what has to be painted, and when. Invalidation gathers areas in each window's update and
 * frame regions, and a per-queue count of windows with something pending lets message retrieval
 * skip the search when there is nothing to do. Painting then either waits until retrieval asks for
 * a WM_PAINT or is done at once by walking the window tree. The same visible regions that clip
 * drawing are worked out here from ancestors, siblings and children. Changes to the pending state
 * must be followed by NotePaintState, or the count goes wrong.
 */
#include <algorithm>
#include <atomic>
#include <vector>

#include "platform/win/core/Hooks.h"
#include "platform/win/message/Messages.h"
#include "platform/win/message/Retrieve.h"
#include "platform/win/nc/Frame.h"
#include "platform/win/paint/Composite.h"
#include "platform/win/paint/Paint.h"
#include "platform/win/paint/PaintInternal.h"
#include "platform/win/paint/Surface.h"

namespace {

// One lock for the whole process, shared by its threads; null means that no window is locked.
std::atomic<HWND> lockedWindow{nullptr};

TRegion ClientArea(const TWindow* w) { return TRegion(RECT{0, 0, w->ClientWidth(), w->ClientHeight()}); }

// The whole window in its client coordinates.
TRegion WholeWindow(const TWindow* w) {
    // The client origin is (0, 0), so the frame gets negative coordinates: a 200 by 100 window
    // whose client area starts at (8, 30) yields (-8, -30, 192, 70).
    return TRegion(RECT{-w->client.left, -w->client.top, w->Width() - w->client.left, w->Height() - w->client.top});
}

// What a window covers in its parent's client area.
TRegion Footprint(const TWindow* w) {
    // Window shapes are in window coordinates; they are cut to the window's size before being
    // moved into the parent's client area.
    if (!w->shape) return TRegion(w->rect);
    TRegion shape = *w->shape & TRegion(RECT{0, 0, w->Width(), w->Height()});
    shape.Offset(w->rect.left, w->rect.top);
    return shape;
}

// Rect or Region (client coordinates) or, without both, the whole window.
TRegion AreaOf(const TWindow* w, const RECT* rect, HRGN region) {
    // A stale handle gives an empty area rather than the whole window, which only a missing region
    // and rectangle stand for.
    if (region) {
        const TRegion* r = RegionOfHandle(region);
        return r ? *r : TRegion();
    }
    return rect ? TRegion(*rect) : WholeWindow(w);
}

// RDW_ALLCHILDREN wins over RDW_NOCHILDREN when both are given; with neither, the window's own
// style decides.
bool ChildrenTakePart(const TWindow* w, UINT flags) {
    return (flags & RDW_ALLCHILDREN) || (!(flags & RDW_NOCHILDREN) && !(w->style & WS_CLIPCHILDREN));
}

// Sends WM_PAINT to W and then to its descendants that need it. With
// EraseFirst each of them gets its pending WM_NCPAINT and WM_ERASEBKGND
// before its WM_PAINT (RedrawWindow's RDW_UPDATENOW); otherwise BeginPaint
// sends them (UpdateWindow).
void PaintTree(TWindow* w, bool children, bool eraseFirst = false) {
    // The handle is kept because the messages below run window procedures that may destroy W;
    // after each of them the pointer is good only if the handle still finds a window.
    const HWND hwnd = w->handle;
    if (PaintSuppressed(w) || !VisibleDeep(w)) return;
    if (eraseFirst && NeedsPaint(w)) {
        PaintFrameNow(w);
        if (!LocalWindow(hwnd)) return;
        EraseNow(w);
        if (!LocalWindow(hwnd)) return;
    }
    // Asked again, since the frame and erase messages may have changed what is pending.
    if (NeedsPaint(w)) {
        w->painted = false;
        Deliver(w, WM_PAINT, 0, 0);
        if (!LocalWindow(hwnd)) return;
        // The flag was cleared before the delivery. If it is still false, nobody painted, and the
        // area and frame are validated here; otherwise they would stay pending and bring the same
        // WM_PAINT again.
        if (!w->painted && NeedsPaint(w))
            RedrawWindow(hwnd, nullptr, nullptr, RDW_VALIDATE | RDW_NOFRAME | RDW_NOCHILDREN);
    }
    if (!children) return;
    // Handles instead of pointers, since painting one child may destroy or reorder its siblings.
    std::vector<HWND> kids;
    for (TWindow* c = w->children.first; c; c = c->below) kids.push_back(c->handle);
    for (HWND h : kids)
        if (TWindow* c = LocalWindow(h)) PaintTree(c, true, eraseFirst);
}

void EraseTree(TWindow* w, bool children) {
    const HWND hwnd = w->handle;
    PaintFrameNow(w);
    if (!LocalWindow(hwnd)) return;
    EraseNow(w);
    if (!children) return;
    std::vector<HWND> kids;
    for (TWindow* c = w->children.first; c; c = c->below) kids.push_back(c->handle);
    for (HWND h : kids)
        if (TWindow* c = LocalWindow(h)) EraseTree(c, true);
}

// Searches depth first in stacking order, a window before its children, and returns null when
// nothing waits. A hidden or suppressed window is skipped together with its whole subtree.
TWindow* FindToPaint(TWindow* first) {
    for (TWindow* w = first; w; w = w->below) {
        if (!(w->style & WS_VISIBLE) || PaintSuppressed(w)) continue;
        if (NeedsPaint(w)) return w;
        if (TWindow* child = FindToPaint(w->children.first)) return child;
    }
    return nullptr;
}

} // namespace

// An internal paint request counts even though the update region is empty.
bool NeedsPaint(const TWindow* w) noexcept {
    return !w->update.IsEmpty() || w->internalPaint || !w->frameUpdate.IsEmpty();
}

// countedForPaint remembers whether W is already in the queue's count, so repeated calls add or
// subtract it only once. A window that is no longer alive counts as needing nothing and so leaves
// the count.
void NotePaintState(TWindow* w) noexcept {
    const bool needs = NeedsPaint(w) && w->Alive();
    if (needs == w->countedForPaint) return;
    w->countedForPaint = needs;
    w->queue->paintPending += needs ? 1 : -1;
}

bool PaintSuppressed(const TWindow* w) noexcept {
    const HWND locked = lockedWindow.load(std::memory_order_relaxed);
    // The walk includes W itself, so one suppressed ancestor holds back the whole branch below it.
    for (; w && !IsRoot(w); w = w->parent)
        if (w->redrawOff || w->handle == locked || w->layeredImage) return true;
    return false;
}

// Starts from the window's own footprint and cuts it at each level on the way up to the top-level
// window. The work is done in W's window coordinates: subtracting W's screen origin from the
// parent's client origin gives the offset for that level. With the parent's client area at (100,
// 100) and W at (120, 150), that offset is (-20, -50).
TRegion VisibleWindowRegion(TWindow* w) {
    if (!VisibleDeep(w)) return TRegion();
    TRegion visible = Footprint(w);
    visible.Offset(-w->rect.left, -w->rect.top);
    const POINT origin = WindowOrigin(w);
    for (TWindow* c = w; !IsTopLevel(c); c = c->parent) {
        TWindow* parent = c->parent;
        const POINT at = ClientOrigin(parent);
        TRegion parentArea = ClientArea(parent);
        // The shape is in the parent's window coordinates and has to be moved into its client
        // coordinates before the two can be combined.
        if (parent->shape) {
            TRegion shape = *parent->shape;
            shape.Offset(-parent->client.left, -parent->client.top);
            parentArea &= shape;
        }
        parentArea.Offset(at.x - origin.x, at.y - origin.y);
        visible &= parentArea;
        // Each level goes by its own style: siblings above an ancestor cut W only if that ancestor
        // has WS_CLIPSIBLINGS.
        if (c->style & WS_CLIPSIBLINGS)
            for (TWindow* s = c->above; s; s = s->above)
                if (s->style & WS_VISIBLE) {
                    const LONG dx = at.x - origin.x, dy = at.y - origin.y;
                    const RECT box{s->rect.left + dx, s->rect.top + dy, s->rect.right + dx, s->rect.bottom + dy};
                    // A cheap test of the bounding box first, so that siblings which do not touch
                    // W cost no region arithmetic.
                    if (!visible.Intersects(box)) continue;
                    TRegion sibling = Footprint(s);
                    sibling.Offset(at.x - origin.x, at.y - origin.y);
                    visible -= sibling;
                }
    }
    return visible;
}

TRegion VisibleRegion(TWindow* w) {
    TRegion visible = VisibleWindowRegion(w);
    visible.Offset(-w->client.left, -w->client.top);
    visible &= ClientArea(w);
    if (!(w->style & WS_CLIPCHILDREN) || visible.IsEmpty()) return visible;
    // One subtraction of the children's union: a form of many controls would
    // otherwise cut its region once per control.
    std::vector<RECT> covered;
    for (TWindow* c = w->children.first; c; c = c->below) {
        if (!(c->style & WS_VISIBLE)) continue;
        // A shaped child covers less than its rectangle, so it cannot join the list of rectangles
        // and is subtracted by itself.
        if (c->shape)
            visible -= Footprint(c);
        else
            covered.push_back(c->rect);
    }
    if (!covered.empty()) visible -= TRegion::FromRects(covered);
    return visible;
}

// Records the request in W and passes it down the tree, sending no messages. The client part and
// the frame part are kept apart: the first is cut to the client area, the second is moved to
// window coordinates and cut to the frame. A hidden or dying window records nothing, and neither
// do its descendants through it.
void Invalidate(TWindow* w, const TRegion& area, UINT flags) {
    if (!VisibleDeep(w) || !w->Alive()) return;
    const TRegion inside = area & ClientArea(w);
    if (flags & (RDW_FRAME | RDW_NOFRAME)) {
        TRegion frame = area;
        frame.Offset(w->client.left, w->client.top);
        frame &= FrameArea(w);
        if ((flags & RDW_INVALIDATE) && (flags & RDW_FRAME)) w->frameUpdate |= frame;
        if ((flags & RDW_VALIDATE) && (flags & RDW_NOFRAME)) w->frameUpdate -= frame;
    }
    // An area that misses the client area leaves the erase flag alone as well.
    if ((flags & RDW_INVALIDATE) && !inside.IsEmpty()) {
        w->update |= inside;
        if (flags & RDW_ERASE) w->erasePending = true;
    }
    if (flags & RDW_INTERNALPAINT) w->internalPaint = true;
    if (flags & RDW_VALIDATE) {
        w->update -= inside;
        // Validating a part keeps the erase request for the rest; it goes only when nothing is
        // left to paint.
        if (w->update.IsEmpty()) w->erasePending = false;
    }
    if (flags & RDW_NOERASE) w->erasePending = false;
    if (flags & RDW_NOINTERNALPAINT) w->internalPaint = false;
    NotePaintState(w);
    if (!ChildrenTakePart(w, flags)) return;
    // The call is made even when a child's part is empty, since flags such as RDW_INTERNALPAINT do
    // not depend on the area.
    for (TWindow* c = w->children.first; c; c = c->below) {
        TRegion part = inside;
        // From the parent's client coordinates to the child's: with the child at (50, 40) and its
        // client area 2 pixels in, (60, 60) becomes (8, 18).
        part.Offset(-c->rect.left - c->client.left, -c->rect.top - c->client.top);
        // Children decide for their own children by their own style, unless all are asked for.
        Invalidate(c, part, flags & ~RDW_NOCHILDREN);
    }
}

bool AwaitsPaint(HWND top) {
    TWindow* w = LocalWindow(top);
    if (!w || w->queue->paintPending == 0 || PaintSuppressed(w) || !VisibleDeep(w)) return false;
    return NeedsPaint(w) || FindToPaint(w->children.first);
}

// Makes up a WM_PAINT for the first window that needs one and changes no state, so the message is
// found again until the window has been painted or validated. A filter on a window searches it and
// then its descendants; a filter handle without a window finds nothing.
bool FindPaintMessage(TQueue& queue, const TMessageFilter& filter, MSG& msg) {
    if (queue.paintPending == 0) return false;
    TWindow* w = nullptr;
    if (filter.window) {
        if (!PaintSuppressed(filter.window) && VisibleDeep(filter.window))
            w = NeedsPaint(filter.window) ? filter.window : FindToPaint(filter.window->children.first);
    } else if (!filter.hwnd) {
        w = FindToPaint(queue.tops.first);
    }
    if (!w) return false;
    msg = MSG{w->handle, WM_PAINT, 0, 0, GetTickCount(), CursorPosition()};
    return true;
}

namespace {

void RedrawOne(TWindow* w, const TRegion& area, UINT flags) {
    // RDW_ERASE and RDW_FRAME are missing from the test because they only qualify RDW_INVALIDATE
    // and do nothing alone.
    if (flags & (RDW_INVALIDATE | RDW_VALIDATE | RDW_INTERNALPAINT | RDW_NOINTERNALPAINT | RDW_NOERASE))
        Invalidate(w, area, flags);
    const bool children = ChildrenTakePart(w, flags);
    // RDW_UPDATENOW takes precedence, as its walk already sends the erase messages.
    if (flags & RDW_UPDATENOW)
        PaintTree(w, children, true);
    else if (flags & RDW_ERASENOW)
        EraseTree(w, children);
}

} // namespace

BOOL RedrawWindow(HWND hwnd, const RECT* rect, HRGN region, UINT flags) {
    if (hwnd) {
        TWindow* w = WindowOrError(hwnd);
        if (!w) return FALSE;
        RedrawOne(w, AreaOf(w, rect, region), flags);
        return TRUE;
    }
    // The desktop's children are the top-level windows.
    std::vector<HWND> targets;
    // Rectangle and region are ignored here: each top-level window takes part whole, with all its
    // descendants.
    CollectTopLevel(targets);
    for (HWND h : targets)
        if (TWindow* w = LocalWindow(h))
            RedrawOne(w, WholeWindow(w), flags | RDW_ALLCHILDREN);
    return TRUE;
}

BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase) {
    if (!rect) return RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | (erase ? RDW_ERASE : 0));
    return RedrawWindow(hwnd, rect, nullptr, RDW_INVALIDATE | (erase ? RDW_ERASE : 0));
}

BOOL InvalidateRgn(HWND hwnd, HRGN region, BOOL erase) {
    // A stale handle is an error, whereas a null one is allowed and means the whole window.
    if (region && !RegionOfHandle(region)) return FALSE;
    return RedrawWindow(hwnd, nullptr, region, RDW_INVALIDATE | (erase ? RDW_ERASE : 0));
}

// Children keep what they have pending, and so does the frame, as RDW_NOFRAME is not given.
BOOL ValidateRect(HWND hwnd, const RECT* rect) { return RedrawWindow(hwnd, rect, nullptr, RDW_VALIDATE | RDW_NOCHILDREN); }

BOOL ValidateRgn(HWND hwnd, HRGN region) {
    if (region && !RegionOfHandle(region)) return FALSE;
    return RedrawWindow(hwnd, nullptr, region, RDW_VALIDATE | RDW_NOCHILDREN);
}

// The answer covers the client update region only; a frame or internal paint that is waiting does
// not make it true.
BOOL GetUpdateRect(HWND hwnd, RECT* rect, BOOL erase) {
    TWindow* w = WindowOrError(hwnd);
    if (!w) return FALSE;
    if (erase) EraseNow(w);
    if (rect) *rect = w->update.Bounds();
    return !w->update.IsEmpty();
}

int GetUpdateRgn(HWND hwnd, HRGN region, BOOL erase) {
    TWindow* w = WindowOrError(hwnd);
    TRegion* target = RegionOfHandle(region);
    if (!w || !target) return RGN_ERROR;
    if (erase) EraseNow(w);
    *target = w->update;
    return target->Complexity();
}

BOOL UpdateWindow(HWND hwnd) {
    TWindow* w = WindowOrError(hwnd);
    if (!w) return FALSE;
    PaintTree(w, true);
    return TRUE;
}

BOOL LockWindowUpdate(HWND hwnd) {
    if (hwnd) {
        if (!WindowOrError(hwnd)) return FALSE;
        HWND expected = nullptr;
        // Succeeds only if nothing is locked, so a second lock fails, even for the same window.
        return lockedWindow.compare_exchange_strong(expected, hwnd);
    }
    // The lock is lifted whichever window holds it, but only a window found on the calling thread
    // is then invalidated.
    const HWND locked = lockedWindow.exchange(nullptr);
    if (TWindow* w = LocalWindow(locked))
        Invalidate(w, WholeWindow(w), RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
    return TRUE;
}

void RepaintShown(TWindow* w) {
    if (IsTopLevel(w) && !w->perPixelAlpha) {
        // What the window does not paint (or paints by reading the screen)
        // shows what lay beneath it, as on a desktop that composes windows;
        // a window with per-pixel alpha starts clear.
        TSurface& surface = SurfaceFor(w);
        // The window beneath may show through anywhere, so the whole surface is marked for
        // presenting, not just what the window paints later.
        if (ComposeBeneath(w->handle, surface)) surface.dirty |= TRegion(RECT{0, 0, surface.width, surface.height});
    }
    Invalidate(w, WholeWindow(w), RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
}

void RepaintUncovered(TWindow* parent, const RECT& rect) {
    if (IsRoot(parent)) return; // top-level windows do not share pixels
    Invalidate(parent, TRegion(rect), RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
}

// Takes the siblings that lay above W before the change and compares them with the present order.
// Only a pair whose order was reversed shows different pixels, and of those two the one now on top
// repaints the overlap. If W rises above A, A was above and no longer is, so W repaints.
void RepaintRestacked(TWindow* w, const std::vector<TWindow*>& aboveBefore) {
    if (IsTopLevel(w) || !(w->style & WS_VISIBLE)) return; // top-level windows do not share pixels
    bool above = true;                                     // the siblings before W in the list lie above it
    for (TWindow* s = ChildList(w->parent).first; s; s = s->below) {
        if (s == w) {
            above = false;
            continue;
        }
        const bool wasAbove = std::find(aboveBefore.begin(), aboveBefore.end(), s) != aboveBefore.end();
        if (!(s->style & WS_VISIBLE) || above == wasAbove) continue;
        TWindow* top = above ? s : w;
        TRegion overlap = Footprint(w) & Footprint(s);
        if (overlap.IsEmpty()) continue;
        // Both footprints are in the parent's client coordinates, while Invalidate expects those
        // of the window on top.
        overlap.Offset(-top->rect.left - top->client.left, -top->rect.top - top->client.top);
        Invalidate(top, overlap, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
    }
}

void RepaintMoved(TWindow* w, const RECT& oldRect) {
    const bool sized = w->Width() != oldRect.right - oldRect.left || w->Height() != oldRect.bottom - oldRect.top;
    if (!IsTopLevel(w)) {
        // The parent shows again only what the window no longer covers: where
        // it is now, the window is painted whole.
        const TRegion uncovered = TRegion(oldRect) - Footprint(w);
        if (!uncovered.IsEmpty()) Invalidate(w->parent, uncovered, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
        Invalidate(w, WholeWindow(w), RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
        return;
    }
    // A top-level window has a surface of its own, so a move without a change of size leaves its
    // pixels valid.
    if (!sized) return;
    Invalidate(w, WholeWindow(w) - ClientArea(w), RDW_INVALIDATE | RDW_FRAME | RDW_NOCHILDREN);
    const int oldWidth = oldRect.right - oldRect.left, oldHeight = oldRect.bottom - oldRect.top;
    // The old client size is derived on the assumption that the frame is as thick as before: a
    // client width of 284 in a window now 300 wide and formerly 200 gives 184.
    const int oldClientWidth = w->ClientWidth() - (w->Width() - oldWidth);
    const int oldClientHeight = w->ClientHeight() - (w->Height() - oldHeight);
    const UINT classStyle = w->cls ? w->cls->style : 0;
    // Each class style asks for a full repaint only when its own dimension has changed.
    const bool whole = ((classStyle & CS_HREDRAW) && oldWidth != w->Width()) ||
                       ((classStyle & CS_VREDRAW) && oldHeight != w->Height());
    TRegion fresh = ClientArea(w);
    // Only the gain is painted: growing from 184 to 284 adds columns 184 to 284, and shrinking
    // adds nothing.
    if (!whole) fresh -= TRegion(RECT{0, 0, oldClientWidth, oldClientHeight});
    Invalidate(w, fresh, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

void RepaintFrameChanged(TWindow* w, bool clientChanged) {
    const UINT flags = RDW_INVALIDATE | RDW_FRAME;
    if (clientChanged)
        Invalidate(w, WholeWindow(w), flags | RDW_ERASE | RDW_ALLCHILDREN);
    else
        Invalidate(w, WholeWindow(w) - ClientArea(w), flags | RDW_NOCHILDREN);
}

// The regions and flags are emptied first, so that NotePaintState takes the window out of the
// queue's count.
void ForgetPaint(TWindow* w) {
    w->update = TRegion();
    w->frameUpdate = TRegion();
    w->internalPaint = false;
    w->erasePending = false;
    NotePaintState(w);
    // Releases the lock only if W holds it; a lock on another window stays.
    HWND expected = w->handle;
    lockedWindow.compare_exchange_strong(expected, nullptr);
}
