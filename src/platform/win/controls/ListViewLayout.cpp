/*
 * Places the report view's rows and header and keeps both scroll positions in range: top_ counts
 * whole rows, scrollX_ counts pixels. Row positions derive from rowHeight_, the header's height
 * and these two offsets, so hit testing and item rectangles agree. SetTop and SetScrollX are where
 * the offsets are clamped, and callers may pass them any value. In the other views most of these
 * methods hand over to their counterparts for places.
 */
#include <algorithm>
#include <cstdlib>

#include "platform/win/controls/Controls.h"
#include "platform/win/controls/ListViewWindow.h"
#include "platform/win/controls/ScrollTarget.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/imagelist/ImageList.h"
#include "platform/win/nc/ScrollBars.h"
#include "platform/win/paint/Paint.h"
#include "platform/win/text/Text.h"

// --- Geometry and scrolling ------------------------------------------------------------

void TListViewWindow::UpdateRowHeight() {
    int imageWidth = 0, imageHeight = 0;
    if (!smallImages_ || !ImageList_GetIconSize(smallImages_, &imageWidth, &imageHeight)) imageHeight = 0;
    const HFONT font = font_ ? font_ : reinterpret_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    // The taller of text and image decides: a font of 13 and images of 16 give max(15, 17) = 17.
    // The added pixel also keeps the height above zero, which matters because CountPerPage and
    // HitTest divide by it.
    rowHeight_ = std::max(FontHeight(hwnd_, font) + 2, imageHeight + 1);
}

RECT TListViewWindow::ClientRect() const {
    RECT r{};
    GetClientRect(hwnd_, &r);
    return r;
}

int TListViewWindow::HeaderHeight() const {
    if (!header_ || !IsWindowVisible(header_)) return 0;
    RECT r{};
    GetWindowRect(header_, &r);
    return r.bottom - r.top;
}

int TListViewWindow::TotalWidth() const {
    int total = 0;
    for (int i = 0, n = ColumnCount(); i < n; ++i) total += ColumnWidth(i);
    return total;
}

int TListViewWindow::CountPerPage() const {
    // Counts whole rows only: a client 200 high with a header of 20 and rows of 17 holds 10. The
    // answer is 0 when not even one fits, so callers that need a page to move by raise it to 1.
    return std::max((ClientRect().bottom - HeaderHeight()) / rowHeight_, 0);
}

int TListViewWindow::MaxTop() const { return std::max(Count() - std::max(CountPerPage(), 1), 0); }

RECT TListViewWindow::RowRect(int index) const {
    // Rows out of sight get a rectangle too, above the header or below the client: with top_ 5, a
    // header of 20 and rows of 17, row 7 starts at 54 and row 4 at 3.
    const int top = HeaderHeight() + (index - top_) * rowHeight_;
    return RECT{-scrollX_, top, TotalWidth() - scrollX_, top + rowHeight_};
}

LRESULT TListViewWindow::GetItemRect(int index, RECT* rect) const {
    if (!Report()) return GetPlaceRect(index, rect);
    if (!rect || !Valid(index)) return FALSE;
    // The caller passes the wanted part in rect->left, so it must be read before the answer
    // overwrites it. An unknown code leaves the rectangle untouched.
    const int code = rect->left;
    RECT r = RowRect(index);
    int imageWidth = 0, imageHeight = 0;
    if (!smallImages_ || !ImageList_GetIconSize(smallImages_, &imageWidth, &imageHeight)) imageWidth = 0;
    // Column 0 may have been dragged away from the left edge, so its place is asked of the header.
    const int firstLeft = r.left + ColumnLeft(0), firstRight = firstLeft + ColumnWidth(0);
    switch (code) {
    case LVIR_BOUNDS: break;
    case LVIR_ICON: r.left = firstLeft, r.right = firstLeft + imageWidth; break;
    case LVIR_LABEL: r.left = firstLeft + imageWidth, r.right = firstRight; break;
    case LVIR_SELECTBOUNDS:
        if (!FullRow()) r.left = firstLeft, r.right = firstRight;
        break;
    default: return FALSE;
    }
    *rect = r;
    return TRUE;
}

LVHITTESTINFO TListViewWindow::HitTest(POINT pt) const {
    if (!Report()) return HitTestPlaces(pt);
    LVHITTESTINFO hit{pt, LVHT_NOWHERE, -1, 0};
    const RECT client = ClientRect();
    const int header = HeaderHeight();
    if (pt.y < header) {
        hit.flags = LVHT_ABOVE;
        return hit;
    }
    if (pt.y >= client.bottom) {
        hit.flags = LVHT_BELOW;
        return hit;
    }
    // Points above the rows are already gone, so the division never sees a negative number. With
    // top_ 5, a header of 20 and rows of 17, y 60 gives 5 + 40 / 17 = 7.
    const int index = top_ + (pt.y - header) / rowHeight_;
    if (!Valid(index)) return hit;
    // Each column's edges are compared, as index order need not be the order on screen. A column
    // of width 0 can't be hit.
    for (int c = 0, n = ColumnCount(); c < n; ++c) {
        const int x = ColumnLeft(c) - scrollX_, right = x + ColumnWidth(c);
        if (pt.x >= x && pt.x < right) {
            // Without full-row selection only column 0 counts as the item; elsewhere the answer
            // stays LVHT_NOWHERE with item -1.
            if (c > 0 && !FullRow()) return hit;
            hit.iItem = index;
            hit.iSubItem = c;
            int imageWidth = 0, imageHeight = 0;
            const bool onIcon = c == 0 && smallImages_ && ImageList_GetIconSize(smallImages_, &imageWidth, &imageHeight) &&
                                pt.x < x + imageWidth;
            hit.flags = onIcon ? LVHT_ONITEMICON : LVHT_ONITEMLABEL;
            return hit;
        }
    }
    if (pt.x >= TotalWidth() - scrollX_) hit.flags = LVHT_TORIGHT;
    return hit;
}

void TListViewWindow::SetTop(int top) {
    top = std::clamp(top, 0, MaxTop());
    if (top == top_) return;
    RECT rows = ClientRect();
    rows.top = HeaderHeight();
    // Positive when going up: from 10 to 7 with rows of 17, the picture moves down by 51. Pixels
    // still in sight are reused and only the uncovered strip is repainted; a jump of a full view
    // or more has nothing to reuse.
    const int dy = (top_ - top) * rowHeight_;
    top_ = top;
    if (std::abs(dy) < rows.bottom - rows.top)
        ScrollWindowEx(hwnd_, 0, dy, &rows, &rows, nullptr, nullptr, SW_INVALIDATE);
    else
        InvalidateRect(hwnd_, &rows, TRUE);
    UpdateScrollBars();
}

void TListViewWindow::SetScrollX(int x) {
    x = std::clamp(x, 0, std::max(TotalWidth() - ClientRect().right, 0));
    if (x == scrollX_) return;
    scrollX_ = x;
    UpdateLayout();
    InvalidateRect(hwnd_, nullptr, TRUE);
}

void TListViewWindow::EnsureVisible(int index, bool partialOk) {
    if (!Report()) return EnsurePlaceVisible(index);
    const int page = std::max(CountPerPage(), 1);
    // With top_ 10 and a page of 5, row 15 may be cut off at the bottom edge: partialOk accepts
    // that, otherwise the top becomes 11.
    if (index < top_) SetTop(index);
    else if (index >= top_ + page && !(partialOk && index == top_ + page)) SetTop(index - page + 1);
}

void TListViewWindow::UpdateLayout() {
    // Comes first because HeaderHeight answers 0 for a hidden header, and the page size and row
    // positions below depend on it.
    if (header_) ShowWindow(header_, Report() && !(Style() & LVS_NOCOLUMNHEADER) ? SW_SHOWNA : SW_HIDE);
    if (!Report()) {
        SetScrolled(Scrolled(Places()));
        UpdatePlacesScrollBars();
        return;
    }
    if (header_) {
        RECT area = ClientRect();
        // Starting the area left of the client makes the header wider by the same amount, so its
        // captions scroll along with the cells.
        area.left -= scrollX_;
        WINDOWPOS pos{};
        HDLAYOUT layout{&area, &pos};
        SendMessageW(header_, HDM_LAYOUT, 0, reinterpret_cast<LPARAM>(&layout));
        SetWindowPos(header_, nullptr, pos.x, pos.y, pos.cx, pos.cy, SWP_NOZORDER | SWP_NOACTIVATE);
    }
    // The page may have changed size, so the top is clamped again. SetTop does nothing when it
    // still fits, hence the separate scroll bar update.
    SetTop(top_);
    UpdateScrollBars();
}

void TListViewWindow::UpdateScrollBars() {
    if (!Report()) return UpdatePlacesScrollBars();
    // The range's end is inclusive, so 25 rows and a page of 10 give a last position of 24 - 10 +
    // 1 = 15, the same as MaxTop.
    SCROLLINFO vertical{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE | SIF_POS, 0, std::max(Count() - 1, 0),
                        UINT(std::max(CountPerPage(), 1)), top_, 0};
    SetScrollInfo(hwnd_, SB_VERT, &vertical, TRUE);
    SCROLLINFO horizontal{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE | SIF_POS, 0, std::max(TotalWidth() - 1, 0),
                          UINT(std::max(int(ClientRect().right), 1)), scrollX_, 0};
    SetScrollInfo(hwnd_, SB_HORZ, &horizontal, TRUE);
}

void TListViewWindow::Scroll(int bar, WORD code) {
    if (!Report()) return ScrollPlacesBar(bar, code);
    const bool vertical = bar == SB_VERT;
    // Vertical steps are in rows, horizontal ones in pixels. A page is one row or 20 pixels short
    // of the view, so that some of the old content remains in sight.
    const TScrollSteps steps{vertical ? 1 : 20,
                             vertical ? std::max(CountPerPage() - 1, 1) : std::max(int(ClientRect().right) - 20, 20),
                             vertical ? Count() : TotalWidth()};
    const std::optional<int> to = ScrollTarget(hwnd_, bar, code, vertical ? top_ : scrollX_, steps);
    if (!to) return;
    if (vertical) SetTop(*to);
    else SetScrollX(*to);
}
