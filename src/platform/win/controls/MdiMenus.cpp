// The menus a multiple-document client keeps: the maximized document's icon
// and buttons in the frame's menu bar, and the list of documents at the end
// of the window menu. Both are found again by what they are (the bars'
// bitmaps, the entries' ids), so a menu made again by its owner gets them back
// at the next refresh.

#include <algorithm>
#include <utility>

#include "platform/rtl/Conversions.h"
#include "platform/win/controls/ControlTexts.h"
#include "platform/win/controls/MdiClientWindow.h"

namespace {

// How many ids after the first one the window menu's entries may take; the
// last of them is the "more windows" entry's.
constexpr UINT kMdiEntryIds = 0x100;
constexpr UINT kMdiMoreWindowsOffset = kMdiEntryIds - 1;
// The documents listed, each numbered with a mnemonic ("&1" to "&9").
constexpr size_t kMdiListedEntries = 9;

HBITMAP MdiItemBitmap(HMENU menu, int position) {
    MENUITEMINFOW info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_BITMAP;
    return GetMenuItemInfoW(menu, UINT(position), TRUE, &info) ? info.hbmpItem : nullptr;
}

bool IsMdiBarItem(HBITMAP bitmap) {
    return bitmap == HBMMENU_SYSTEM || bitmap == HBMMENU_MBAR_RESTORE || bitmap == HBMMENU_MBAR_MINIMIZE ||
           bitmap == HBMMENU_MBAR_CLOSE || bitmap == HBMMENU_MBAR_CLOSE_D || bitmap == HBMMENU_MBAR_MINIMIZE_D;
}

} // namespace

// --- The frame's menu bar ---------------------------------------------------------------------

bool TMdiClientWindow::FrameMenuShows(HWND child) const {
    const HMENU bar = GetMenu(Frame());
    if (!bar || bar != itemsMenu_ || menuChild_ != child || GetMenuItemCount(bar) < 4) return false;
    MENUITEMINFOW info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_BITMAP | MIIM_DATA;
    return GetMenuItemInfoW(bar, 0, TRUE, &info) && info.hbmpItem == HBMMENU_SYSTEM &&
           info.dwItemData == ULONG_PTR(child) && MdiItemBitmap(bar, GetMenuItemCount(bar) - 1) == HBMMENU_MBAR_CLOSE;
}

void TMdiClientWindow::RemoveFromFrameMenu() {
    const HMENU bar = std::exchange(itemsMenu_, nullptr);
    menuChild_ = nullptr;
    if (!bar || !IsMenu(bar)) return;
    bool removed = false;
    // RemoveMenu keeps the document's window menu, the icon's submenu.
    for (int i = GetMenuItemCount(bar) - 1; i >= 0; --i)
        if (IsMdiBarItem(MdiItemBitmap(bar, i))) removed = RemoveMenu(bar, UINT(i), MF_BYPOSITION) || removed;
    if (removed && GetMenu(Frame()) == bar) DrawMenuBar(Frame());
}

// The icon first, its window menu as the submenu; the buttons at the right,
// choosing the window commands (the frame passes them to the document).
void TMdiClientWindow::ShowInFrameMenu(HWND child) {
    if (FrameMenuShows(child)) return;
    RemoveFromFrameMenu();
    menuChild_ = child;
    const HMENU bar = GetMenu(Frame());
    const DWORD style = DWORD(GetWindowLongW(child, GWL_STYLE));
    if (!bar || !(style & WS_SYSMENU)) return;
    itemsMenu_ = bar;
    MENUITEMINFOW icon{};
    icon.cbSize = sizeof icon;
    icon.fMask = MIIM_BITMAP | MIIM_SUBMENU | MIIM_DATA;
    icon.hbmpItem = HBMMENU_SYSTEM;
    icon.hSubMenu = GetSystemMenu(child, FALSE);
    icon.dwItemData = ULONG_PTR(child);
    InsertMenuItemW(bar, 0, TRUE, &icon);
    const bool minimizes = (style & WS_MINIMIZEBOX) != 0;
    struct TButton {
        UINT command;
        HBITMAP bitmap;
        bool enabled;
    };
    const TButton buttons[] = {{SC_MINIMIZE, minimizes ? HBMMENU_MBAR_MINIMIZE : HBMMENU_MBAR_MINIMIZE_D, minimizes},
                               {SC_RESTORE, HBMMENU_MBAR_RESTORE, true},
                               {SC_CLOSE, HBMMENU_MBAR_CLOSE, true}};
    for (const TButton& b : buttons) {
        MENUITEMINFOW item{};
        item.cbSize = sizeof item;
        item.fMask = MIIM_BITMAP | MIIM_ID | MIIM_FTYPE | MIIM_STATE;
        item.fType = b.command == SC_MINIMIZE ? MFT_RIGHTJUSTIFY : MFT_STRING;
        item.fState = b.enabled ? MFS_ENABLED : MFS_GRAYED;
        item.wID = b.command;
        item.hbmpItem = b.bitmap;
        InsertMenuItemW(bar, UINT(GetMenuItemCount(bar)), TRUE, &item);
    }
    DrawMenuBar(Frame());
}

// A window menu named anew takes the list; the frame's menu, named anew or
// changed by its owner, gets the maximized document's items.
LRESULT TMdiClientWindow::SetMenus(HMENU frameMenu, HMENU windowMenu) {
    const HWND frame = Frame();
    const HMENU before = GetMenu(frame);
    if (windowMenu && windowMenu != windowMenu_) {
        RemoveWindowMenuEntries();
        windowMenu_ = windowMenu;
        RefreshWindowMenu();
    }
    if (frameMenu && frameMenu != before) {
        RemoveFromFrameMenu();
        SetMenu(frame, frameMenu);
    }
    RefreshFrameMenu();
    return reinterpret_cast<LRESULT>(before);
}

void TMdiClientWindow::RefreshFrameMenu() {
    if (const HWND maximized = Maximized())
        ShowInFrameMenu(maximized);
    else if (menuChild_)
        RemoveFromFrameMenu();
}

// --- The window menu -------------------------------------------------------------------------

bool TMdiClientWindow::IsMoreWindowsEntry(UINT id) const { return id == firstChildId_ + kMdiMoreWindowsOffset; }

// The entries by their ids, and the separator just before the first of them
// (a separator of no data: the owner's own separators carry theirs).
void TMdiClientWindow::RemoveWindowMenuEntries() {
    const HMENU menu = windowMenu_;
    if (!menu || !IsMenu(menu)) return;
    int first = -1;
    for (int i = GetMenuItemCount(menu) - 1; i >= 0; --i) {
        const UINT id = GetMenuItemID(menu, i);
        if (id != UINT(-1) && id >= firstChildId_ && id - firstChildId_ < kMdiEntryIds) {
            RemoveMenu(menu, UINT(i), MF_BYPOSITION);
            first = i;
        }
    }
    if (first <= 0) return;
    MENUITEMINFOW info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_FTYPE | MIIM_DATA | MIIM_ID | MIIM_SUBMENU;
    if (GetMenuItemInfoW(menu, UINT(first - 1), TRUE, &info) && (info.fType & MFT_SEPARATOR) && !info.dwItemData &&
        !info.wID && !info.hSubMenu)
        RemoveMenu(menu, UINT(first - 1), MF_BYPOSITION);
}

void TMdiClientWindow::RefreshWindowMenu() {
    RemoveWindowMenuEntries();
    const HMENU menu = windowMenu_;
    if (!menu || !IsMenu(menu)) return;
    Prune();
    std::vector<HWND> listed;
    for (const HWND h : order_)
        if (GetWindowLongW(h, GWL_STYLE) & WS_VISIBLE) listed.push_back(h);
    if (listed.empty()) return;
    if (GetMenuItemCount(menu) > 0) AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    const HWND active = Active();
    const bool more = listed.size() > kMdiListedEntries;
    if (more) {
        const auto at = std::find(listed.begin(), listed.end(), active);
        if (at != listed.end() && size_t(at - listed.begin()) >= kMdiListedEntries) listed[kMdiListedEntries - 1] = active;
        listed.resize(kMdiListedEntries);
    }
    for (size_t i = 0; i < listed.size(); ++i) {
        const String text = u"&" + IntToStr(int(i + 1)) + u" " + TextOf(listed[i]);
        AppendMenuW(menu, MF_STRING | (listed[i] == active ? MF_CHECKED : MF_UNCHECKED),
                    UINT_PTR(GetWindowLongPtrW(listed[i], GWLP_ID)), text.c_str());
    }
    if (more) AppendMenuW(menu, MF_STRING, firstChildId_ + kMdiMoreWindowsOffset, LoadResString(SMdiMoreWindows).c_str());
}
