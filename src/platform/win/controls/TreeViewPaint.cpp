/*
 * Draws the visible rows from top_ downward, with the parent asked before, and on request after,
 * through NM_CUSTOMDRAW. PaintItems walks Rows() and hands each row that meets the painted area to
 * DrawRow, which fills the background and then lays lines, button, image and label over it in that
 * order. WM_ERASEBKGND erases nothing, so these fills have to cover the whole area. Horizontal
 * positions come from IndentOf and LabelRect, which HitTest uses too, so drawing and clicking
 * agree.
 */
#include <algorithm>

#include "platform/win/controls/Controls.h"
#include "platform/win/controls/TreeViewWindow.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/imagelist/ImageList.h"
#include "platform/win/text/Text.h"

namespace {

// Lines are dotted: every other pixel.
void DottedLine(HDC dc, int x0, int y0, int x1, int y1, COLORREF color) {
    // Both ends are included: 10 to 15 sets pixels 10, 12 and 14. For a straight line one of the
    // two loops runs once.
    for (int x = x0; x <= x1; x += 2)
        for (int y = y0; y <= y1; y += 2) SetPixel(dc, x, y, color);
}

} // namespace

COLORREF TTreeViewWindow::BackgroundColor() const {
    // COLORREF(-1) means no colour was set; the system colour is then looked up on each call, so a
    // change of scheme is followed.
    return bkColor_ == COLORREF(-1) ? GetSysColor(COLOR_WINDOW) : bkColor_;
}

COLORREF TTreeViewWindow::TextColor() const {
    return textColor_ == COLORREF(-1) ? GetSysColor(COLOR_WINDOWTEXT) : textColor_;
}

LRESULT TTreeViewWindow::NotifyCustomDraw(HDC dc, const RECT& area, DWORD stage) {
    NMCUSTOMDRAW draw{};
    draw.dwDrawStage = stage;
    draw.hdc = dc;
    draw.rc = area;
    return Notify(draw.hdr, NM_CUSTOMDRAW);
}

void TTreeViewWindow::Paint(HDC dc, const RECT& area) {
    const LRESULT answer = NotifyCustomDraw(dc, area, CDDS_PREPAINT);
    // The parent may have destroyed the window while answering.
    if (!IsWindow(hwnd_)) return;
    if (!(answer & CDRF_SKIPDEFAULT)) PaintItems(dc, area);
    if ((answer & CDRF_NOTIFYPOSTPAINT) && IsWindow(hwnd_)) NotifyCustomDraw(dc, area, CDDS_POSTPAINT);
}

void TTreeViewWindow::PaintItems(HDC dc, const RECT& area) {
    if (font_) SelectObject(dc, ToGdiObject(font_));
    const bool ownBackground = bkColor_ != COLORREF(-1);
    // A brush created here must be deleted at the end, whereas the system's brush must not be.
    const HBRUSH background = ownBackground ? CreateSolidBrush(bkColor_) : GetSysColorBrush(COLOR_WINDOW);
    RECT client{};
    GetClientRect(hwnd_, &client);
    const auto& rows = Rows();
    int y = 0;
    for (size_t i = size_t(top_); i < rows.size() && y < client.bottom; ++i, y += itemHeight_) {
        const RECT row{0, y, client.right, y + itemHeight_};
        if (Intersects(row, area)) DrawRow(dc, *rows[i], row, background);
    }
    // The blank part below the last row. With rows 18 high in a client of 100, y ends at 108, and
    // the maximum makes this rectangle empty instead of inverted.
    const RECT rest{0, y, client.right, std::max(client.bottom, y)};
    if (Intersects(rest, area)) FillRect(dc, &rest, background);
    if (ownBackground) DeleteObject(ToGdiObject(background));
}

void TTreeViewWindow::DrawRow(HDC dc, TItem& item, const RECT& row, HBRUSH background) {
    FillRect(dc, &row, background);
    const DWORD style = Style();
    if (style & TVS_HASLINES) DrawLines(dc, item, row);
    if (style & TVS_HASBUTTONS) DrawButton(dc, item, row);
    const TShown shown = Shown(item, TVIF_TEXT | TVIF_IMAGE);
    const int left = IndentOf(item);
    if (images_ && shown.image >= 0) {
        int width = 0, height = 0;
        ImageList_GetIconSize(images_, &width, &height);
        ImageList_Draw(images_, shown.image, dc, left, row.top + (itemHeight_ - height) / 2, ILD_TRANSPARENT);
    }
    RECT label = LabelRect(item, row);
    if (style & TVS_FULLROWSELECT) label.right = row.right;
    // The drop target is drawn like a selection, even without focus, so that it shows while
    // something is dragged over the tree.
    const bool selected = &item == caret_ || &item == dropHilite_;
    const bool showSelection = focused_ || (style & TVS_SHOWSELALWAYS) || &item == dropHilite_;
    const bool hot = &item == hot_;
    COLORREF text = !IsWindowEnabled(hwnd_) ? GetSysColor(COLOR_GRAYTEXT) : hot ? GetSysColor(COLOR_HOTLIGHT) : TextColor();
    if (selected && showSelection) {
        // Without focus, TVS_SHOWSELALWAYS keeps the caret visible on a button-face bar, with its
        // text colour unchanged.
        const bool active = focused_ || &item == dropHilite_;
        FillRect(dc, &label, GetSysColorBrush(active ? COLOR_HIGHLIGHT : COLOR_BTNFACE));
        if (active) text = GetSysColor(COLOR_HIGHLIGHTTEXT);
    }
    const COLORREF oldText = SetTextColor(dc, text);
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    // HotFont copies whatever font the DC holds, so the tree's font must be selected before this
    // point, as PaintItems does.
    const HGDIOBJ oldFont = hot ? SelectObject(dc, ToGdiObject(HotFont(dc))) : nullptr;
    ExtTextOutW(dc, label.left + 2, row.top + 1, ETO_CLIPPED, &label, shown.text.c_str(), UINT(shown.text.size()),
                nullptr);
    if (oldFont) SelectObject(dc, oldFont);
    SetBkMode(dc, oldMode);
    SetTextColor(dc, oldText);
    if (&item == caret_ && focused_ && !FocusMarksHidden(hwnd_)) DrawFocusRect(dc, &label);
}

// The line from the item's parent down past it, its stub to the item, and the lines of its
// ancestors that continue below.
void TTreeViewWindow::DrawLines(HDC dc, TItem& item, const RECT& row) {
    if (!item.parent && !(Style() & TVS_LINESATROOT)) return;
    const COLORREF color = GetSysColor(COLOR_GRAYTEXT);
    const int mid = (row.top + row.bottom) / 2;
    // The middle of the column left of the item: an indent of 19 and IndentOf 19 give x = 9.
    // DrawButton uses the same formula, which centres the button on the line.
    const int x = IndentOf(item) - indent_ / 2 - 1;
    // The first root has nothing above it, so its line starts at mid-row; an item without a next
    // sibling ends its line there.
    const bool first = !item.parent && roots_.front().get() == &item;
    DottedLine(dc, x, first ? mid : row.top, x, Next(&item) ? row.bottom - 1 : mid, color);
    DottedLine(dc, x, mid, IndentOf(item) - 1, mid, color);
    for (TItem* p = item.parent; p; p = p->parent) {
        // An ancestor's line passes through this row only if that ancestor has a later sibling to
        // reach.
        if (!Next(p) || (!p->parent && !(Style() & TVS_LINESATROOT))) continue;
        const int px = IndentOf(*p) - indent_ / 2 - 1;
        DottedLine(dc, px, row.top, px, row.bottom - 1, color);
    }
}

// A boxed plus, or minus when expanded, centred in the item's button column.
void TTreeViewWindow::DrawButton(HDC dc, const TItem& item, const RECT& row) {
    if (!item.parent && !(Style() & TVS_LINESATROOT)) return;
    if (!HasChildren(item)) return;
    const int cx = IndentOf(item) - indent_ / 2 - 1;
    const int cy = (row.top + row.bottom) / 2;
    // Right and bottom are exclusive, so the box is 9 pixels square; filling the 7-pixel inside
    // leaves a frame one pixel wide.
    const RECT box{cx - 4, cy - 4, cx + 5, cy + 5};
    FillRect(dc, &box, GetSysColorBrush(COLOR_GRAYTEXT));
    const RECT inside{box.left + 1, box.top + 1, box.right - 1, box.bottom - 1};
    const HBRUSH inner = CreateSolidBrush(BackgroundColor());
    FillRect(dc, &inside, inner);
    DeleteObject(ToGdiObject(inner));
    const HBRUSH mark = CreateSolidBrush(TextColor());
    const RECT minus{cx - 2, cy, cx + 3, cy + 1};
    FillRect(dc, &minus, mark);
    // The upright stroke crosses the minus at its centre and makes it a plus.
    if (!(item.state & TVIS_EXPANDED)) {
        const RECT plus{cx, cy - 2, cx + 1, cy + 3};
        FillRect(dc, &plus, mark);
    }
    DeleteObject(ToGdiObject(mark));
}

HFONT TTreeViewWindow::HotFont(HDC dc) {
    // Made once and kept until WM_SETFONT discards it, since it is derived from the font in use.
    if (hotFont_) return hotFont_;
    LOGFONTW face{};
    GetObjectW(GetCurrentObject(dc, OBJ_FONT), sizeof face, &face);
    face.lfUnderline = TRUE;
    hotFont_ = CreateFontIndirectW(&face);
    return hotFont_;
}
