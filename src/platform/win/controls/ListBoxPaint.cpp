/*
 * Draws the rows, either for a whole paint request or one at a time when a row's state changes.
 * Both ways prepare the DC with PrepareDC and end in DrawItem, which reads the selection, focus
 * and caret as they are at that moment. Callers therefore change the state first and redraw
 * afterwards.
 */
#include <algorithm>

#include "platform/win/controls/ListBoxWindow.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/text/Text.h"

HBRUSH TListBoxWindow::PrepareDC(HDC dc) const {
    if (font_) SelectObject(dc, ToGdiObject(font_));
    return ControlColorBrush(hwnd_, dc, WM_CTLCOLORLISTBOX);
}

// Rows from the top index down while they are in the window; only those meeting Area are drawn.
void TListBoxWindow::Paint(HDC dc, const RECT& area) {
    const HBRUSH background = PrepareDC(dc);
    const int width = ClientWidth(), height = ClientHeight();
    int y = 0;
    for (int i = top_; i < items_.Count() && y < height; ++i) {
        const RECT row{0, y, width, y + RowHeight(i)};
        if (Intersects(row, area)) DrawItem(dc, i, row, ODA_DRAWENTIRE, background);
        y = row.bottom;
    }
    // The maximum keeps this strip from turning inside out: with height 100 and a last row ending
    // at 112, it is empty at 112.
    const RECT rest{0, y, width, std::max(height, y)};
    if (Intersects(rest, area)) FillRect(dc, &rest, background);
}

void TListBoxWindow::RedrawItem(int index, UINT action) {
    // Draws at once instead of waiting for WM_PAINT, so an invalid index, redrawing switched off
    // or a hidden window must stop it here.
    if (!items_.Valid(index) || !redraw_ || !IsWindowVisible(hwnd_)) return;
    const RECT row = ItemRect(index);
    if (row.bottom <= 0 || row.top >= ClientHeight()) return;
    const HDC dc = GetDC(hwnd_);
    const HBRUSH background = PrepareDC(dc);
    DrawItem(dc, index, row, action, background);
    ReleaseDC(hwnd_, dc);
}

void TListBoxWindow::InvalidateItem(int index) {
    if (!items_.Valid(index)) return;
    const RECT row = ItemRect(index);
    InvalidateRect(hwnd_, &row, TRUE);
}

void TListBoxWindow::InvalidateFrom(int index) {
    RECT rest{0, 0, ClientWidth(), ClientHeight()};
    // An index at or above the top row takes the whole client area; one below the bottom edge
    // leaves nothing to invalidate.
    if (index > top_) rest.top = std::max(ItemRect(index).top, 0);
    if (rest.top < rest.bottom) InvalidateRect(hwnd_, &rest, TRUE);
}

void TListBoxWindow::DrawItem(HDC dc, int index, const RECT& rect, UINT action, HBRUSH background) {
    const bool selected = IsSelected(index);
    const bool focus = focused_ && index == caret_;
    const bool enabled = IsWindowEnabled(hwnd_);
    if (OwnerDraw()) {
        UINT state = 0;
        if (selected) state |= ODS_SELECTED;
        if (focus) state |= ODS_FOCUS;
        if (FocusMarksHidden(hwnd_)) state |= ODS_NOFOCUSRECT;
        if (!enabled) state |= ODS_DISABLED;
        DRAWITEMSTRUCT draw{ODT_LISTBOX, UINT(GetDlgCtrlID(hwnd_)), UINT(index), action, state, hwnd_, dc, rect,
                            items_[index].data};
        if (const HWND target = NotifyTarget(hwnd_))
            SendMessageW(target, WM_DRAWITEM, WPARAM(draw.CtlID), reinterpret_cast<LPARAM>(&draw));
        return;
    }
    // The DC is shared by the rows of one paint, so its colours are kept and put back for the next
    // row.
    const COLORREF text = GetTextColor(dc), back = GetBkColor(dc);
    if (selected) {
        FillRect(dc, &rect, GetSysColorBrush(COLOR_HIGHLIGHT));
        SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
        SetBkColor(dc, GetSysColor(COLOR_HIGHLIGHT));
    } else {
        FillRect(dc, &rect, background);
    }
    // Comes after the highlight colours, so disabled text is gray even on a selected row.
    if (!enabled) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
    const String& s = items_[index].text;
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    ExtTextOutW(dc, rect.left + 2, rect.top, ETO_CLIPPED, &rect, s.c_str(), UINT(s.size()), nullptr);
    SetBkMode(dc, oldMode);
    SetTextColor(dc, text);
    SetBkColor(dc, back);
    // DrawFocusRect inverts pixels, so it goes last, over a freshly filled row.
    if (focus && !FocusMarksHidden(hwnd_)) DrawFocusRect(dc, &rect);
}
