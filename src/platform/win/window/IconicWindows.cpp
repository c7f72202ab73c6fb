/*
 * Lays out minimized children on a grid that starts at the bottom-left of the parent's client
 * area. IconicPlace turns an index into a rectangle; IconicChildRect tries indexes until one is
 * free, while ArrangeIconicWindows hands them out in z-order.
 */
#include "platform/win/window/IconicWindows.h"

#include <algorithm>
#include <vector>

#include "platform/win/core/Tree.h"
#include "platform/win/nc/Frame.h"
#include "platform/win/system/SystemMetrics.h"
#include "platform/win/window/Windows.h"

namespace {

SIZE IconicSize(const TWindow* w) { return SIZE{GetSystemMetrics(SM_CXMINIMIZED), IconicHeight(w)}; }

// Place Index of rows filling the parent's width, the first row at the bottom.
RECT IconicPlace(const TWindow* parent, int index, SIZE size) {
    const int stepX = std::max(GetSystemMetrics(SM_CXMINSPACING), int(size.cx));
    const int stepY = std::max(GetSystemMetrics(SM_CYMINSPACING), int(size.cy));
    // At least one per row, which also keeps the divisions below valid in a narrow parent. With
    // width 500 and stepX 160 a row holds 3, so index 4 is column 1 of the second row, at x 160.
    const int perRow = std::max(1, parent->ClientWidth() / stepX);
    const int x = (index % perRow) * stepX;
    const int y = parent->ClientHeight() - size.cy - (index / perRow) * stepY;
    return RECT{x, y, x + size.cx, y + size.cy};
}

bool Overlap(const RECT& a, const RECT& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

bool ShownIconic(const TWindow* w) { return (w->style & (WS_VISIBLE | WS_MINIMIZE)) == (WS_VISIBLE | WS_MINIMIZE); }

} // namespace

RECT IconicChildRect(TWindow* w) {
    const SIZE size = IconicSize(w);
    for (int index = 0;; ++index) {
        const RECT place = IconicPlace(w->parent, index, size);
        bool taken = false;
        for (const TWindow* s = w->parent->children.first; s && !taken; s = s->below)
            taken = s != w && ShownIconic(s) && Overlap(s->rect, place);
        // The search is bounded: past 0x4000 a place is returned even when taken.
        if (!taken || index > 0x4000) return place;
    }
}

UINT ArrangeIconicWindows(HWND parent) {
    TWindow* p = WindowOrError(parent);
    if (!p || IsRoot(p)) return 0;
    // Handles are collected first because SetWindowPos sends messages whose handlers can destroy
    // or reparent children; each is looked up again before it is moved.
    std::vector<HWND> iconic;
    for (const TWindow* c = p->children.first; c; c = c->below)
        if (ShownIconic(c)) iconic.push_back(c->handle);
    UINT rowHeight = 0;
    int index = 0;
    for (const HWND h : iconic)
        if (TWindow* c = LocalWindow(h); c && c->parent == p) {
            const SIZE size = IconicSize(c);
            const RECT place = IconicPlace(p, index++, size);
            rowHeight = std::max<UINT>(rowHeight, UINT(std::max(GetSystemMetrics(SM_CYMINSPACING), int(size.cy))));
            SetWindowPos(h, nullptr, place.left, place.top, size.cx, size.cy,
                         SWP_NOZORDER | SWP_NOACTIVATE);
        }
    return rowHeight;
}
