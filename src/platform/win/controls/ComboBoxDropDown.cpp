/*
 * Opens, places and closes the popup list, and turns the combo's mouse messages into list
 * selections. DropDown notes the selection and the edit's text, shows the list and takes the
 * capture, so that OnMouse goes on getting the pointer outside the combo. From there
 * TrackListPoint moves the selection and CloseUp ends the session, keeping the choice or restoring
 * what was noted. The members reported_ and selectionOnOpen_ link opening to closing, and dropped_
 * guards both.
 */
#include <algorithm>

#include "platform/win/controls/ComboBoxWindow.h"
#include "platform/win/controls/Controls.h"

namespace {

constexpr int kDefaultRows = 8;

bool Inside(const RECT& r, POINT pt) { return pt.x >= r.left && pt.x < r.right && pt.y >= r.top && pt.y < r.bottom; }

} // namespace

// Below the combo, or above it when the monitor's work area has no room below.
RECT TComboBoxWindow::DroppedRect() const {
    if (Simple()) {
        RECT shown{};
        GetWindowRect(list_, &shown);
        return shown;
    }
    RECT combo{};
    GetWindowRect(hwnd_, &combo);
    const int width = std::max<int>(combo.right - combo.left, droppedWidth_);
    const int itemHeight = std::max(1, int(List(LB_GETITEMHEIGHT, 0)));
    const int border = 2;
    // A height of one row or less counts as not asked for: with 16-pixel items the list then gets
    // 8 * 16 + 2 = 130.
    int height = droppedHeight_ > itemHeight ? droppedHeight_ : kDefaultRows * itemHeight + border;
    if (!(style_ & (CBS_NOINTEGRALHEIGHT | CBS_OWNERDRAWVARIABLE))) {
        // Whole rows, no more than there are items: a height of 100 with 16-pixel items gives 6
        // rows and 98, but 3 items give 50. An empty list still shows one row.
        const int rows = std::clamp((height - border) / itemHeight, 1, std::max(1, Count()));
        height = rows * itemHeight + border;
    }
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoW(MonitorFromWindow(hwnd_, MONITOR_DEFAULTTONEAREST), &monitor);
    const RECT& work = monitor.rcWork;
    // With room on neither side the list stays below.
    const bool above = combo.bottom + height > work.bottom && combo.top - height >= work.top;
    const int top = above ? combo.top - height : combo.bottom;
    // The outer max lets the left edge win when the list is wider than the work area.
    const int left = std::max<int>(work.left, std::min<int>(combo.left, work.right - width));
    return RECT{left, top, left + width, top + height};
}

void TComboBoxWindow::DropDown() {
    if (dropped_ || Simple() || !IsWindowEnabled(hwnd_)) return;
    // Sent before the list is measured, so items the parent adds in its handler count in
    // DroppedRect and in the selection noted below.
    NotifyParent(hwnd_, CBN_DROPDOWN);
    if (!IsWindow(list_)) return;
    selectionOnOpen_ = reported_ = Current();
    if (edit_) textOnOpen_ = EditText();
    const RECT r = DroppedRect();
    SetWindowPos(list_, HWND_TOPMOST, r.left, r.top, r.right - r.left, r.bottom - r.top,
                 SWP_NOACTIVATE | SWP_SHOWWINDOW);
    if (Current() >= 0) List(LB_SETTOPINDEX, WPARAM(Current()));
    dropped_ = true;
    List(LBCB_STARTTRACK);
    SetCapture(hwnd_);
    InvalidateRect(hwnd_, nullptr, FALSE);
}

void TComboBoxWindow::CloseUp(bool accept) {
    if (!dropped_) return;
    // Cleared before the capture goes: ReleaseCapture sends WM_CAPTURECHANGED at once, and its
    // handler would close the list a second time.
    dropped_ = false;
    pressOpened_ = false;
    ShowWindow(list_, SW_HIDE);
    List(LBCB_ENDTRACK);
    if (GetCapture() == hwnd_) ReleaseCapture();
    if (accept) {
        // The pointer moves the selection without telling the parent, while keys report each step;
        // only an unreported choice is sent here.
        if (Current() != reported_) SelectByUser(Current());
    } else if (Current() != selectionOnOpen_ || reported_ != selectionOnOpen_) {
        // Opened on item 2 and moved to 3 by key, the parent was told 3, so it is told again after
        // the return to 2. After mere pointer movement the return is silent.
        List(LB_SETCURSEL, WPARAM(selectionOnOpen_));
        if (edit_) SetEditText(textOnOpen_);
        if (reported_ != selectionOnOpen_) {
            reported_ = selectionOnOpen_;
            NotifyParent(hwnd_, CBN_SELCHANGE);
        }
    }
    InvalidateRect(hwnd_, nullptr, FALSE);
    NotifyParent(hwnd_, accept ? CBN_SELENDOK : CBN_SELENDCANCEL);
    NotifyParent(hwnd_, CBN_CLOSEUP);
}

bool TComboBoxWindow::InList(POINT screen, bool clientOnly) const {
    RECT r{};
    if (!clientOnly) {
        GetWindowRect(list_, &r);
        return Inside(r, screen);
    }
    GetClientRect(list_, &r);
    POINT pt = screen;
    ScreenToClient(list_, &pt);
    return Inside(r, pt);
}

// The item under the pointer becomes the list's selection.
void TComboBoxWindow::TrackListPoint(POINT screen) {
    if (!InList(screen, true)) return;
    POINT pt = screen;
    ScreenToClient(list_, &pt);
    const LRESULT hit = List(LB_ITEMFROMPOINT, 0, MAKELPARAM(pt.x, pt.y));
    if (HIWORD(hit) != 0) return;
    const int index = LOWORD(hit);
    // LB_SETCURSEL sends no notification and reported_ stays as it was, which is how CloseUp sees
    // that a choice is still to be told.
    if (index != Current()) List(LB_SETCURSEL, WPARAM(index));
}

void TComboBoxWindow::TrackListScrollBar(POINT screen) {
    const LPARAM at = MAKELPARAM(screen.x, screen.y);
    const LRESULT hit = SendMessageW(list_, WM_NCHITTEST, 0, at);
    // The list may take the capture while it tracks the press; without the flag the combo's
    // WM_CAPTURECHANGED case would close the list.
    trackingScroll_ = true;
    SendMessageW(list_, WM_NCLBUTTONDOWN, WPARAM(hit), at);
    trackingScroll_ = false;
    if (dropped_) SetCapture(hwnd_);
}

void TComboBoxWindow::OnMouse(UINT message, LPARAM lParam) {
    const POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    RECT client{};
    GetClientRect(hwnd_, &client);
    const bool onSelf = Inside(client, pt);
    POINT screen = pt;
    ClientToScreen(hwnd_, &screen);
    switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        if (!dropped_) {
            if (!onSelf) return;
            const HWND focus = edit_ ? edit_ : hwnd_;
            // Focus comes before opening, because losing it closes the list.
            if (GetFocus() != focus) SetFocus(focus);
            if (edit_ && !Inside(ButtonRect(), pt)) return;
            DropDown();
            pressOpened_ = dropped_;
        } else if (onSelf) {
            CloseUp(false);
        } else if (!InList(screen, true)) {
            if (InList(screen, false))
                TrackListScrollBar(screen);
            else
                CloseUp(false);
        }
        return;
    case WM_MOUSEMOVE:
        if (dropped_) TrackListPoint(screen);
        return;
    case WM_LBUTTONUP:
        // A release elsewhere leaves the list up, so both press-drag-release and two separate
        // clicks can choose.
        if (dropped_ && InList(screen, true)) {
            TrackListPoint(screen);
            CloseUp(true);
        }
        pressOpened_ = false;
        return;
    default: return;
    }
}
