/*
 * Sizes, aligns and draws the special menu bar items that are recognised by their HBMMENU_ bitmap
 * value: a window's icon and the caption buttons. SizeMdiBarItems has to run before the bar is
 * wrapped into rows, since it changes widths only, and AlignRightJustifiedBarItems after it, since
 * it compares the rows' tops. Entries of other kinds keep their width and are left to the caller
 * to paint.
 */
#include "platform/win/menus/MenuBarMdi.h"

#include <algorithm>

#include "platform/win/gdi/Gdi.h"
#include "platform/win/icons/Icons.h"
#include "platform/win/message/Messages.h"
#include "platform/win/system/SystemMetrics.h"
#include "platform/win/window/Windows.h"

namespace {

// Room around the icon within its item.
constexpr int kMdiIconPadding = 2;

bool IsMdiIcon(const TMenuEntry& entry) { return entry.bitmap == HBMMENU_SYSTEM; }

// The caption-button kind (DFCS_CAPTION...) of a button item, -1 for other items.
int MdiButtonKind(const TMenuEntry& entry) {
    // The _D values share the kind of their enabled twins; MdiButtonDisabled tells them apart.
    if (entry.bitmap == HBMMENU_MBAR_MINIMIZE || entry.bitmap == HBMMENU_MBAR_MINIMIZE_D) return int(DFCS_CAPTIONMIN);
    if (entry.bitmap == HBMMENU_MBAR_RESTORE) return int(DFCS_CAPTIONRESTORE);
    if (entry.bitmap == HBMMENU_MBAR_CLOSE || entry.bitmap == HBMMENU_MBAR_CLOSE_D) return int(DFCS_CAPTIONCLOSE);
    return -1;
}

bool MdiButtonDisabled(const TMenuEntry& entry) {
    return entry.Disabled() || entry.bitmap == HBMMENU_MBAR_MINIMIZE_D || entry.bitmap == HBMMENU_MBAR_CLOSE_D;
}

// The small icon of the window an icon item names: its own, its class's, else the application's.
HICON MdiIconOf(const TMenuEntry& entry) {
    const HWND window = reinterpret_cast<HWND>(entry.data);
    // The handle in the item's data may outlive its window, so it is checked before anything is
    // sent to it.
    if (!IsWindow(window)) return LoadIconW(nullptr, IDI_APPLICATION);
    if (const auto own = reinterpret_cast<HICON>(SendMessageW(window, WM_GETICON, ICON_SMALL2, 0))) return own;
    for (const int index : {GCLP_HICONSM, GCLP_HICON})
        if (const auto icon = reinterpret_cast<HICON>(GetClassLongPtrW(window, index))) return icon;
    return LoadIconW(nullptr, IDI_APPLICATION);
}

} // namespace

void SizeMdiBarItems(const TMenuObject& menu, std::vector<RECT>& items) {
    for (size_t i = 0; i < menu.items.size() && i < items.size(); ++i) {
        const TMenuEntry& entry = menu.items[i];
        // Stays -1 for an ordinary entry, which keeps the width it came with.
        int width = -1;
        if (IsMdiIcon(entry)) width = GetSystemMetrics(SM_CXSMICON) + 2 * kMdiIconPadding;
        else if (MdiButtonKind(entry) >= 0) width = GetSystemMetrics(SM_CXMENUSIZE);
        // Only the right edge moves, so neighbours may overlap or leave gaps until the caller
        // places them again from their widths.
        if (width >= 0) items[i].right = items[i].left + width;
    }
}

void AlignRightJustifiedBarItems(const TMenuObject& menu, std::vector<RECT>& items, int right) {
    const size_t count = std::min(menu.items.size(), items.size());
    size_t first = 0;
    while (first < count && !(menu.items[first].type & MFT_RIGHTJUSTIFY)) ++first;
    if (first >= count) return;
    // The free space after the last item: with right at 500 and the last item ending at 440, the
    // group moves by 60. A full or overflowing row is left as it is.
    const int shift = right - items[count - 1].right;
    if (shift <= 0) return;
    // Items of the group on earlier rows stay put, as the shift was measured on the last row.
    for (size_t i = first; i < count; ++i)
        if (items[i].top == items[count - 1].top) {
            items[i].left += shift;
            items[i].right += shift;
        }
}

bool PaintMdiBarItem(HDC dc, const TMenuEntry& entry, const RECT& r, TBarItemLook look) {
    if (IsMdiIcon(entry)) {
        const int size = GetSystemMetrics(SM_CXSMICON);
        // Centres the icon both ways: 16 pixels in an item from 0 to 20 start at 2.
        DrawIconEx(dc, (r.left + r.right - size) / 2, (r.top + r.bottom - size) / 2, MdiIconOf(entry), size, size, 0,
                   nullptr, DI_NORMAL);
        return true;
    }
    const int kind = MdiButtonKind(entry);
    if (kind < 0) return false;
    // The button within the row, a pixel clear of its top and two of its bottom.
    RECT button{r.left, r.top + 1, r.right, r.bottom - 2};
    const UINT state = (look != TBarItemLook::Normal ? DFCS_PUSHED : 0) | (MdiButtonDisabled(entry) ? DFCS_INACTIVE : 0);
    DrawFrameControl(dc, &button, DFC_CAPTION, UINT(kind) | state);
    return true;
}
