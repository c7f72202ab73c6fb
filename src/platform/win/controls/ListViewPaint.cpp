/*
 * Draws the list view and marks single items for repainting. In report view Paint walks the rows
 * down from top_ and hands those that meet the area to DrawRow, which lays down background,
 * selection, picture and text in that order; the other views go to PaintPlaces. DrawRow relies on
 * Paint for the font, the clipping and the saved DC state. FillBack serves both routes.
 */
#include <algorithm>

#include "platform/win/controls/Controls.h"
#include "platform/win/controls/ListViewWindow.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/imagelist/ImageList.h"
#include "platform/win/text/Text.h"

namespace {

UINT Alignment(int format) {
    switch (format & HDF_JUSTIFYMASK) {
    case HDF_RIGHT: return DT_RIGHT;
    case HDF_CENTER: return DT_CENTER;
    default: return DT_LEFT;
    }
}

} // namespace

// The rows from the top index that meet Area, below the header; the rest in the window colour.
void TListViewWindow::Paint(HDC dc, const RECT& area) {
    if (!Report()) return PaintPlaces(dc, area);
    const RECT client = ClientRect();
    const int saved = SaveDC(dc);
    // Rows are drawn at full height, so the clip keeps their output off the header strip.
    IntersectClipRect(dc, 0, HeaderHeight(), client.right, client.bottom);
    SelectObject(dc, font_ ? ToGdiObject(font_) : GetStockObject(DEFAULT_GUI_FONT));
    SetBkMode(dc, TRANSPARENT);
    int y = HeaderHeight();
    for (int i = top_; i < Count() && y < client.bottom; ++i) {
        const RECT row{0, y, client.right, y + rowHeight_};
        if (Intersects(row, area)) DrawRow(dc, i, row);
        y = row.bottom;
    }
    // The last row may end below the client area; max then makes this rectangle empty instead of
    // upside down.
    const RECT rest{0, y, client.right, std::max(int(client.bottom), y)};
    if (Intersects(rest, area)) FillBack(dc, rest);
    RestoreDC(dc, saved);
}

void TListViewWindow::FillBack(HDC dc, const RECT& area) const {
    // The system brush is shared and is not deleted, while a brush made for a custom colour is.
    // CLR_NONE paints nothing and leaves what is already there.
    if (bkColour_ == CLR_DEFAULT) {
        FillRect(dc, &area, GetSysColorBrush(COLOR_WINDOW));
    } else if (bkColour_ != CLR_NONE) {
        const HBRUSH brush = CreateSolidBrush(bkColour_);
        FillRect(dc, &area, brush);
        DeleteObject(ToGdiObject(brush));
    }
}

void TListViewWindow::DrawRow(HDC dc, int index, const RECT& row) {
    const TItem& item = items_[size_t(index)];
    FillBack(dc, row);
    const bool showSelection = (item.state & LVIS_SELECTED) && (focused_ || (Style() & LVS_SHOWSELALWAYS));
    // On entry left names the wanted part; GetItemRect overwrites it with the result.
    RECT select{LVIR_SELECTBOUNDS, 0, 0, 0};
    GetItemRect(index, &select);
    int imageWidth = 0, imageHeight = 0;
    const bool images = smallImages_ && ImageList_GetIconSize(smallImages_, &imageWidth, &imageHeight);
    if (!FullRow() && images) select.left += imageWidth; // the label alone, not the picture
    if (showSelection) FillRect(dc, &select, GetSysColorBrush(focused_ ? COLOR_HIGHLIGHT : COLOR_BTNFACE));
    for (int c = 0, n = ColumnCount(); c < n; ++c) {
        const int width = ColumnWidth(c), x = ColumnLeft(c) - scrollX_;
        RECT cell{x, row.top, x + width, row.bottom};
        // Columns scrolled out of sight or of no width are skipped before the header is asked
        // about them.
        if (cell.right <= row.left || cell.left >= row.right || width == 0) continue;
        if (c == 0 && images) {
            if (item.image >= 0)
                ImageList_Draw(smallImages_, item.image, dc, cell.left, cell.top + (rowHeight_ - imageHeight) / 2,
                               ILD_NORMAL);
            // The room is taken even when the item has no picture, so that captions in the first
            // column line up.
            cell.left += imageWidth;
        }
        const bool highlighted = showSelection && (c == 0 || FullRow());
        SetTextColor(dc, highlighted && focused_ ? GetSysColor(COLOR_HIGHLIGHTTEXT) : TextColour());
        // Unselected text stands on the text background; selected text on the selection.
        const bool opaque = !highlighted && textBkColour_ != CLR_NONE;
        // Set for each cell, since the cell before may have left the other mode behind.
        SetBkMode(dc, opaque ? OPAQUE : TRANSPARENT);
        if (opaque) SetBkColor(dc, TextBackColour());
        HDITEMW format{};
        format.mask = HDI_FORMAT;
        SendMessageW(header_, HDM_GETITEMW, WPARAM(c), reinterpret_cast<LPARAM>(&format));
        RECT text{cell.left + kCellMargin, cell.top, cell.right - kCellMargin, cell.bottom};
        const String& s = Text(index, c);
        DrawTextW(dc, s.c_str(), int(s.size()), &text,
                  Alignment(format.fmt) | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
    }
    if (focused_ && index == focus_ && !FocusMarksHidden(hwnd_)) DrawFocusRect(dc, &select);
}

// Outside report view a change of one caption may move every place.
void TListViewWindow::InvalidateItem(int index) {
    if (!Report()) {
        InvalidateRect(hwnd_, nullptr, TRUE);
        return;
    }
    // The row after the last full one counts too, as it may be partly visible: with top_ 5 and 10
    // rows per page, 5 to 15 pass.
    if (!Valid(index) || index < top_ || index > top_ + CountPerPage()) return;
    RECT row = RowRect(index);
    row.left = 0;
    row.right = ClientRect().right;
    InvalidateRect(hwnd_, &row, TRUE);
}
