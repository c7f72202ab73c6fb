// The menu bar in a window's frame.
#include "platform/win/menus/MenuBar.h"

#include <algorithm>

#include "platform/win/core/Tree.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/menus/MenuBarMdi.h"
#include "platform/win/menus/MenuOwnerDraw.h"
#include "platform/win/menus/MenuTracker.h"
#include "platform/win/menus/Menus.h"
#include "platform/win/nc/Frame.h"
#include "platform/win/paint/PaintInternal.h"
#include "platform/win/system/SystemMetrics.h"
#include "platform/win/window/Windows.h"

namespace {

const TMenuObject* BarMenuOf(const TWindow* w) { return w->IsChild() ? nullptr : FindMenu(w->menu); }

// The bar's owner-drawn entries are measured once, again after the bar changed.
void MeasureBar(const TWindow* w) {
    if (!w->IsChild() && w->menu) MeasureOwnerDrawnEntries(w->menu, w->handle, false);
}

void ForgetBarMeasures(HMENU menu) {
    if (TMenuObject* object = FindMenu(menu))
        for (TMenuEntry& entry : object->items) entry.measured = false;
}

// The items of a bar Width wide whose first row starts at (Left, Top), in rows
// of SM_CYMENU: an item that would pass the right edge starts the next row
// (unless it is the first of its row, which keeps its width), and so does one
// carrying a break.
std::vector<RECT> WrapBarItems(const TMenuObject& menu, int left, int top, int width) {
    const int row = GetSystemMetrics(SM_CYMENU);
    std::vector<RECT> items = LayoutMenuBar(menu, RECT{left, top, left + width, top + row});
    SizeMdiBarItems(menu, items);
    int x = left, y = top;
    for (size_t i = 0; i < items.size(); ++i) {
        const int itemWidth = items[i].right - items[i].left;
        const bool breaks = (menu.items[i].type & (MFT_MENUBREAK | MFT_MENUBARBREAK)) != 0;
        if (x > left && (breaks || x + itemWidth > left + width)) {
            x = left;
            y += row;
        }
        items[i] = RECT{x, y, x + itemWidth, y + row};
        x += itemWidth;
    }
    AlignRightJustifiedBarItems(menu, items, left + width);
    return items;
}

// The bar and its items in window coordinates.
bool BarLayout(TWindow* w, RECT& bar, std::vector<RECT>& items) {
    MeasureBar(w);
    const TMenuObject* menu = BarMenuOf(w);
    if (!menu) return false;
    bar = FrameLayoutOf(w).menu;
    if (bar.right <= bar.left || bar.bottom <= bar.top) return false;
    items = WrapBarItems(*menu, bar.left, bar.top, bar.right - bar.left);
    return true;
}

// Item Index of W's bar at R as the tracking shows it: drawn here, or by the
// window for an owner-drawn entry.
void PaintBarItem(TWindow* w, HDC dc, size_t index, const RECT& r, UINT action) {
    const TMenuObject* menu = BarMenuOf(w);
    if (!menu || index >= menu->items.size()) return;
    const TMenuEntry& entry = menu->items[index];
    const TMenuBarState state = MenuBarStateOf(w);
    const TBarItemLook look = int(index) == state.selected ? state.look : TBarItemLook::Normal;
    if (PaintMdiBarItem(dc, entry, r, look)) return;
    if (!entry.OwnerDrawn()) return PaintMenuBarItem(dc, entry, r, look, state.hideAccel);
    const UINT itemState =
        OwnerDrawItemState(entry, look == TBarItemLook::Pressed, look == TBarItemLook::Hot, state.hideAccel);
    SendDrawItem(w->handle, w->menu, index, dc, r, action, itemState);
}

} // namespace

int MenuBarHeightFor(const TWindow* w, int width) {
    if (!w->menu || w->IsChild()) return 0;
    MeasureBar(w);
    const int row = GetSystemMetrics(SM_CYMENU);
    const TMenuObject* menu = FindMenu(w->menu);
    if (!menu || menu->items.empty()) return row;
    return std::max<int>(row, WrapBarItems(*menu, 0, 0, width).back().bottom);
}

std::vector<RECT> MenuBarItemsOnScreen(TWindow* w) {
    RECT bar;
    std::vector<RECT> items;
    if (!BarLayout(w, bar, items)) return {};
    const POINT origin = WindowOrigin(w);
    for (RECT& r : items) r = RECT{r.left + origin.x, r.top + origin.y, r.right + origin.x, r.bottom + origin.y};
    return items;
}

void PaintMenuBarOf(TWindow* w, HDC dc) {
    RECT bar;
    std::vector<RECT> items;
    if (!BarLayout(w, bar, items)) return;
    PaintMenuBarBackground(dc, bar);
    for (size_t i = 0; i < items.size(); ++i) PaintBarItem(w, dc, i, items[i], ODA_DRAWENTIRE);
}

void RedrawMenuBarItem(TWindow* w, int item) {
    RECT bar;
    std::vector<RECT> items;
    const TMenuObject* menu = BarMenuOf(w);
    if (item < 0 || !menu || size_t(item) >= menu->items.size() || !BarLayout(w, bar, items)) return;
    const RECT r = items[size_t(item)];
    if (!menu->items[size_t(item)].OwnerDrawn()) {
        TRegion area(r);
        area.Offset(-w->client.left, -w->client.top);
        Invalidate(w, area, RDW_INVALIDATE | RDW_FRAME);
        return;
    }
    const HWND hwnd = w->handle;
    const HDC dc = GetWindowDC(hwnd);
    PaintBarItem(w, dc, size_t(item), r, ODA_SELECT);
    ReleaseDC(hwnd, dc);
}

void RedrawMenuBar(TWindow* w) {
    const RECT bar = FrameLayoutOf(w).menu;
    if (bar.right <= bar.left || bar.bottom <= bar.top) return;
    TRegion area(bar);
    area.Offset(-w->client.left, -w->client.top);
    Invalidate(w, area, RDW_INVALIDATE | RDW_FRAME);
}

void DestroyWindowMenus(TWindow* w) {
    if (!w->IsChild() && w->menu) DestroyMenu(std::exchange(w->menu, nullptr));
    if (w->windowMenu) DestroyMenu(std::exchange(w->windowMenu, nullptr));
}

BOOL SetMenu(HWND hwnd, HMENU menu) {
    TWindow* w = LocalWindow(hwnd);
    if (!w || w->IsChild() || (menu && !FindMenuOrError(menu))) return FALSE;
    w->menu = menu;
    ForgetBarMeasures(menu);
    SetWindowPos(hwnd, nullptr, 0, 0, 0, 0, SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    return TRUE;
}

HMENU GetMenu(HWND hwnd) {
    const TWindow* w = LocalWindow(hwnd);
    return w && !w->IsChild() ? w->menu : nullptr;
}

// The bar is laid out again: its rows may have changed with its items, and
// the client area with them.
BOOL DrawMenuBar(HWND hwnd) {
    TWindow* w = LocalWindow(hwnd);
    if (!w || !BarMenuOf(w)) return FALSE;
    ForgetBarMeasures(w->menu);
    SetWindowPos(hwnd, nullptr, 0, 0, 0, 0, SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    RedrawMenuBar(w);
    return TRUE;
}

BOOL GetMenuItemRect(HWND hwnd, HMENU menu, UINT item, RECT* rect) {
    if (!rect) return FALSE;
    if (TWindow* w = LocalWindow(hwnd); w && !w->IsChild() && w->menu == menu) {
        const std::vector<RECT> items = MenuBarItemsOnScreen(w);
        if (item >= items.size()) return FALSE;
        *rect = items[item];
        return TRUE;
    }
    return OpenPopupItemRect(menu, item, *rect);
}
