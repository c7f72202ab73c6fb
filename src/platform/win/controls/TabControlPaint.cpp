// Layout and painting of the tab control: tabs sized to their image and
// text side by side along their edge, the selected one standing two pixels
// out and wider and joined to the frame beside it. Layout works in a band
// along the tab edge (U along it, V in from it) mapped onto the side.

#include <algorithm>

#include "platform/win/controls/ControlWindow.h"
#include "platform/win/controls/Controls.h"
#include "platform/win/controls/TabControlWindow.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/imagelist/ImageList.h"
#include "platform/win/system/SystemColors.h"
#include "platform/win/text/Text.h"

namespace {

// Computes a rectangle for each tab once, keeps it in rects_ until the layout is marked invalid,
// and paints from it. BandDepth, ItemRect, Scroll and EnsureVisible call Layout first, so callers
// need not do so. Layout measures the tabs and then either wraps them into rows with LayoutRows or
// keeps one row, where UpdateScroller limits how far it can be scrolled. FromBand is what turns
// band positions into client coordinates, so the row arithmetic is the same for the four sides.
// Painting draws the frame, then the unselected tabs, then the selected one over them.
constexpr int kRowTop = 2;        // room for the selected tab to stand out
constexpr int kFirstTab = 2;      // left of the first tab
constexpr int kTabPadding = 6;    // each side of a tab's contents
constexpr int kImageGap = 3;      // between a tab's image and its text
constexpr int kFrameInset = 4;    // frame edge and margin around the display area
constexpr int kSelectedRise = 2;  // how far the selected tab stands out

// Negative amounts shrink the rectangle, which PaintTab uses for the inside of a tab.
void GrowTabRect(RECT& r, int dx, int dy) {
    r.left -= dx;
    r.top -= dy;
    r.right += dx;
    r.bottom += dy;
}

} // namespace

DWORD TTabControlWindow::Style() const { return DWORD(GetWindowLongPtrW(hwnd_, GWL_STYLE)); }

TTabControlWindow::TSide TTabControlWindow::Side() const {
    const DWORD style = Style();
    // TCS_VERTICAL has to be tested first, because TCS_RIGHT and TCS_BOTTOM are the same bit and
    // mean right or bottom depending on it.
    if (style & TCS_VERTICAL) return style & TCS_RIGHT ? TSide::Right : TSide::Left;
    return style & TCS_BOTTOM ? TSide::Bottom : TSide::Top;
}

// Vertical tabs count as multi-line even without TCS_MULTILINE, so they go through LayoutRows and
// do not get a scroller.
bool TTabControlWindow::MultiLine() const { return Style() & (TCS_MULTILINE | TCS_VERTICAL); }

bool TTabControlWindow::Buttons() const { return Style() & (TCS_BUTTONS | TCS_FLATBUTTONS); }

RECT TTabControlWindow::FromBand(int u0, int u1, int v0, int v1) const {
    RECT client;
    GetClientRect(hwnd_, &client);
    switch (Side()) {
    case TSide::Top: return RECT{u0, v0, u1, v1};
    // V grows away from the tab edge, so it is mirrored here. In a client area 200 high, a row
    // from V 2 to 22 lies between y 178 and 198. U is not mirrored on any side.
    case TSide::Bottom: return RECT{u0, client.bottom - v1, u1, client.bottom - v0};
    case TSide::Left: return RECT{v0, u0, v1, u1};
    case TSide::Right: return RECT{client.right - v1, u0, client.right - v0, u1};
    }
    return RECT{};
}

int TTabControlWindow::BandDepth() {
    // rows_ and rowHeight_ are results of the layout, so it must be current before they are read.
    // One row of 22 gives a depth of 24.
    Layout();
    return kRowTop + rows_ * rowHeight_;
}

RECT TTabControlWindow::ItemRect(int index) {
    Layout();
    // The index must be that of an existing tab. A tab in a row that did not fit has an empty
    // rectangle.
    return rects_[size_t(index)];
}

void TTabControlWindow::Layout() {
    // The rectangles are reused until layoutValid_ is cleared. Code that changes what they depend
    // on, such as the first visible tab in Scroll, has to clear it.
    if (layoutValid_) return;
    HDC dc = GetDC(hwnd_);
    // Text is measured in the font that Paint selects; with another one the tabs would not match
    // their labels.
    HGDIOBJ oldFont = font_ ? SelectObject(dc, ToGdiObject(font_)) : nullptr;
    TEXTMETRICW tm{};
    GetTextMetricsW(dc, &tm);
    int imageWidth = 0, imageHeight = 0;
    if (images_) ImageList_GetIconSize(images_, &imageWidth, &imageHeight);
    // The taller of font and image decides: 16 for both gives a row of 22.
    rowHeight_ = std::max(int(tm.tmHeight), imageHeight) + kTabPadding;
    std::vector<int> widths;
    widths.reserve(tabs_.size());
    for (const TTab& tab : tabs_) {
        SIZE text{};
        GetTextExtentPoint32W(dc, tab.text.c_str(), tab.text.Length(), &text);
        int width = 2 * kTabPadding + text.cx;
        // A text 40 wide with a 16 pixel image takes 12 + 40 + 16 + 3 = 71. The gap is left out
        // when there is no text to separate from the image.
        if (images_ && tab.image >= 0) width += imageWidth + (text.cx ? kImageGap : 0);
        widths.push_back(width);
    }
    if (oldFont) SelectObject(dc, oldFont);
    ReleaseDC(hwnd_, dc);
    // Set before the window calls below, so that a message they send back to this control finds
    // the layout marked valid and does not start it again from inside.
    layoutValid_ = true;
    rects_.assign(tabs_.size(), RECT{});
    if (MultiLine()) {
        LayoutRows(widths);
        return;
    }
    rows_ = 1;
    UpdateScroller(widths);
    int x = kFirstTab;
    // Moves the start left by the tabs scrolled away. With a first tab 60 wide and firstVisible_
    // at 1, x begins at -58, which puts that tab out of view and the second one at 2.
    for (int i = 0; i < firstVisible_; ++i) x -= widths[size_t(i)];
    for (size_t i = 0; i < widths.size(); ++i) {
        rects_[i] = FromBand(x, x + widths[i], kRowTop, kRowTop + rowHeight_);
        x += widths[i];
    }
}

void TTabControlWindow::LayoutRows(const std::vector<int>& widths) {
    // Rows wrap and do not scroll, so a position left from single-row layout is reset and the
    // arrows are hidden.
    firstVisible_ = lastFirstVisible_ = 0;
    if (scroller_) ShowWindow(scroller_, SW_HIDE);
    RECT client;
    GetClientRect(hwnd_, &client);
    const bool vertical = Style() & TCS_VERTICAL;
    const int length = (vertical ? client.bottom : client.right) - kFirstTab;
    const int depth = vertical ? client.right : client.bottom;
    // Lines of as many tabs as fit, at least one each.
    std::vector<size_t> starts;
    int used = 0;
    for (size_t i = 0; i < widths.size(); ++i) {
        // With a length of 100, widths of 40, 50, 30 and 120 start lines at tabs 0, 2 and 3. The
        // tab of 120 is too wide for any line and gets one to itself.
        if (starts.empty() || (used > 0 && used + widths[i] > length)) {
            starts.push_back(i);
            used = 0;
        }
        used += widths[i];
    }
    const int lines = int(starts.size());
    // The selected tab's line goes next to the display area, the others keep
    // their turn round it; the rows farthest from the display area give way
    // first when the control is not deep enough for all.
    int selectedLine = lines - 1;
    if (selected_ >= 0)
        selectedLine = int(std::upper_bound(starts.begin(), starts.end(), size_t(selected_)) - starts.begin()) - 1;
    // A depth of 50 with rows of 22 has room for (50 - 2) / 22 = 2 rows. The inner maximums
    // prevent a division by zero and keep the upper bound at one or more when there are no tabs.
    rows_ = std::clamp((depth - kRowTop) / std::max(1, rowHeight_), 1, std::max(1, lines));
    // Without tabs the control keeps one empty row.
    const int shown = std::min(rows_, lines);
    for (int place = lines - shown; place < lines; ++place) {
        const int line = (selectedLine + 1 + place) % lines;
        const int v = kRowTop + (place - (lines - shown)) * rowHeight_;
        const size_t end = line + 1 < lines ? starts[size_t(line + 1)] : widths.size();
        int u = kFirstTab;
        for (size_t i = starts[size_t(line)]; i < end; ++i) {
            rects_[i] = FromBand(u, u + widths[i], v, v + rowHeight_);
            u += widths[i];
        }
    }
}

int TTabControlWindow::VisibleRight() const {
    RECT client;
    GetClientRect(hwnd_, &client);
    if (!scroller_ || !IsWindowVisible(scroller_)) return client.right;
    RECT r;
    GetWindowRect(scroller_, &r);
    // The scroller's rectangle comes in screen coordinates and is mapped to this window's, which
    // the tab rectangles use.
    MapWindowPoints(nullptr, hwnd_, reinterpret_cast<POINT*>(&r), 2);
    return r.left;
}

void TTabControlWindow::UpdateScroller(const std::vector<int>& widths) {
    RECT client;
    GetClientRect(hwnd_, &client);
    int total = kFirstTab;
    for (int width : widths) total += width;
    if (total <= client.right) {
        // Everything fits, so scrolling back to the first tab brings the whole row into view.
        firstVisible_ = lastFirstVisible_ = 0;
        if (scroller_) ShowWindow(scroller_, SW_HIDE);
        return;
    }
    const int arrow = GetSystemMetrics(SM_CXHSCROLL);
    const RECT place = FromBand(client.right - 2 * arrow, client.right, kRowTop + rowHeight_ - arrow - 1,
                                kRowTop + rowHeight_ - 1);
    // The furthest first tab from which the remaining tabs fit left of the scroller.
    int room = place.left - kFirstTab;
    lastFirstVisible_ = int(widths.size());
    // Counts back from the last tab while there is room. With 150 free and widths 60, 70, 80 and
    // 60, the last two use 140 and the next does not fit, so the result is 2.
    while (lastFirstVisible_ > 0 && room >= widths[size_t(lastFirstVisible_ - 1)])
        room -= widths[size_t(--lastFirstVisible_)];
    // When even the last tab is wider than the room, the count stops past the end; this makes the
    // last tab the furthest one that can come first.
    lastFirstVisible_ = std::min(lastFirstVisible_, int(widths.size()) - 1);
    firstVisible_ = std::clamp(firstVisible_, 0, lastFirstVisible_);
    // Created the first time the tabs overflow, then reused: later layouts move, show or hide the
    // same window. It starts without WS_VISIBLE and appears through SetWindowPos. If creation
    // fails, the tabs are still laid out, just without arrows.
    if (!scroller_)
        scroller_ = CreateWindowExW(0, u"msctls_updown32", u"", WS_CHILD | UDS_HORZ, place.left, place.top,
                                    place.right - place.left, place.bottom - place.top, hwnd_, nullptr, nullptr,
                                    nullptr);
    if (!scroller_) return;
    SetWindowPos(scroller_, HWND_TOP, place.left, place.top, place.right - place.left, place.bottom - place.top,
                 SWP_NOACTIVATE | SWP_SHOWWINDOW);
    // The range goes first because the up-down control limits a new position to its current range.
    SendMessageW(scroller_, UDM_SETRANGE32, 0, lastFirstVisible_);
    SendMessageW(scroller_, UDM_SETPOS32, 0, firstVisible_);
}

void TTabControlWindow::Scroll(int firstVisible) {
    // Brings lastFirstVisible_ up to date before it limits the request.
    Layout();
    firstVisible = std::clamp(firstVisible, 0, lastFirstVisible_);
    if (firstVisible == firstVisible_) return;
    firstVisible_ = firstVisible;
    // The rectangles embody the old scroll position, so they have to be computed again before the
    // repaint uses them.
    layoutValid_ = false;
    InvalidateRect(hwnd_, nullptr, TRUE);
}

void TTabControlWindow::EnsureVisible(int index) {
    if (index < 0) return;
    Layout();
    // Zero means that the tabs fit or are wrapped into rows, so there is nowhere to scroll.
    if (lastFirstVisible_ == 0) return;
    // A tab hidden on the left becomes the first one directly, and the loop below then has nothing
    // to do.
    int first = std::min(firstVisible_, index);
    const int right = VisibleRight();
    // Steps forward while the tab's right end lies past the visible part.
    while (first < std::min(index, lastFirstVisible_) &&
           rects_[size_t(index)].right - (rects_[size_t(first)].left - kFirstTab) > right)
        ++first;
    Scroll(first);
    // The scroller keeps a position of its own, so it is told the result even when Scroll found
    // nothing to change.
    if (scroller_) SendMessageW(scroller_, UDM_SETPOS32, 0, firstVisible_);
}

void TTabControlWindow::AdjustRect(bool larger, RECT& rect) {
    // With tabs on top and a depth of 24, a window rectangle of 0, 0, 200, 100 becomes a display
    // area of 4, 28, 196, 96. When larger is set the signs flip, and the same amounts lead back
    // from the display area to the window.
    const int tabSide = BandDepth() + kFrameInset;
    const TSide side = Side();
    const int sign = larger ? -1 : 1;
    rect.left += sign * (side == TSide::Left ? tabSide : kFrameInset);
    rect.top += sign * (side == TSide::Top ? tabSide : kFrameInset);
    rect.right -= sign * (side == TSide::Right ? tabSide : kFrameInset);
    rect.bottom -= sign * (side == TSide::Bottom ? tabSide : kFrameInset);
}

void TTabControlWindow::InvalidateTab(int index) {
    if (index < 0 || size_t(index) >= tabs_.size()) return;
    RECT r = ItemRect(index);
    // The selected tab is painted outside its layout rectangle, so the area grows by the same
    // rise. Otherwise a change of selection would leave the old outline behind.
    r.left -= kSelectedRise;
    r.top -= kSelectedRise;
    r.right += kSelectedRise;
    r.bottom += kSelectedRise;
    InvalidateRect(hwnd_, &r, TRUE);
}

void TTabControlWindow::Paint(HDC dc) {
    RECT client;
    GetClientRect(hwnd_, &client);
    FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
    // Buttons stand on the face; tabs join a frame round the display area.
    if (!Buttons()) {
        RECT frame = client;
        // The frame begins where the band ends, so its edge runs along the foot of the nearest
        // row.
        const int depth = BandDepth();
        switch (Side()) {
        case TSide::Top: frame.top = depth; break;
        case TSide::Bottom: frame.bottom -= depth; break;
        case TSide::Left: frame.left = depth; break;
        case TSide::Right: frame.right -= depth; break;
        }
        DrawEdge(dc, &frame, EDGE_RAISED, BF_RECT);
    }
    HGDIOBJ oldFont = font_ ? SelectObject(dc, ToGdiObject(font_)) : nullptr;
    SetBkMode(dc, TRANSPARENT);
    for (int i = 0; size_t(i) < tabs_.size(); ++i)
        if (i != selected_) PaintTab(dc, i, false);
    // Painted last because it is wider than its rectangle and has to cover the edges of its
    // neighbours.
    if (selected_ >= 0) PaintTab(dc, selected_, true);
    if (oldFont) SelectObject(dc, oldFont);
}

void TTabControlWindow::PaintTab(HDC dc, int index, bool selected) {
    const TTab& tab = tabs_[size_t(index)];
    RECT r = ItemRect(index);
    if (r.right <= r.left || r.bottom <= r.top) return; // no room
    const DWORD style = Style();
    const TSide side = Side();
    if (Buttons()) {
        if (selected)
            DrawEdge(dc, &r, EDGE_SUNKEN, BF_RECT);
        else if (!(style & TCS_FLATBUTTONS))
            DrawEdge(dc, &r, EDGE_RAISED, BF_RECT);
    } else {
        if (selected) {
            // Out and wider on the three sides away from the display area.
            GrowTabRect(r, kSelectedRise, kSelectedRise);
            // Keeps the fully grown rectangle for the fill, while r is pulled back on the side
            // facing the display area. A top tab of 2, 2, 62, 24 is filled down to 26 but gets its
            // edge down to 24, so the fill wipes out the frame line beneath it.
            RECT join = r;
            switch (side) {
            case TSide::Top: r.bottom -= kSelectedRise; break;
            case TSide::Bottom: r.top += kSelectedRise; break;
            case TSide::Left: r.right -= kSelectedRise; break;
            case TSide::Right: r.left += kSelectedRise; break;
            }
            // Covers the frame's edge beside the tab so that the two join.
            FillRect(dc, &join, GetSysColorBrush(COLOR_BTNFACE));
        }
        // The side towards the display area gets no edge, which leaves the tab open to the frame.
        UINT edges = BF_LEFT | BF_TOP | BF_RIGHT;
        if (side == TSide::Bottom) edges = BF_LEFT | BF_BOTTOM | BF_RIGHT;
        if (side == TSide::Left) edges = BF_LEFT | BF_TOP | BF_BOTTOM;
        if (side == TSide::Right) edges = BF_RIGHT | BF_TOP | BF_BOTTOM;
        DrawEdge(dc, &r, EDGE_RAISED, edges);
    }

    if (style & TCS_OWNERDRAWFIXED) {
        RECT inside = r;
        GrowTabRect(inside, -2, -2);
        DRAWITEMSTRUCT item{ODT_TAB,
                            UINT(GetDlgCtrlID(hwnd_)),
                            UINT(index),
                            ODA_DRAWENTIRE,
                            selected ? ODS_SELECTED : 0u,
                            hwnd_,
                            dc,
                            inside,
                            ULONG_PTR(tab.param)};
        // The parent may select other objects or colours while it draws; restoring the DC keeps
        // them from reaching the tabs painted after this one.
        const int saved = SaveDC(dc);
        SendMessageW(GetParent(hwnd_), WM_DRAWITEM, WPARAM(item.CtlID), reinterpret_cast<LPARAM>(&item));
        RestoreDC(dc, saved);
        return;
    }

    const bool enabled = IsWindowEnabled(hwnd_);
    SetTextColor(dc, GetSysColor(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
    if (side == TSide::Left || side == TSide::Right) {
        PaintVerticalContent(dc, tab, r);
        if (selected && focused_ && !FocusMarksHidden(hwnd_)) {
            RECT focus = r;
            GrowTabRect(focus, -3, -3);
            DrawFocusRect(dc, &focus);
        }
        return;
    }
    RECT content{r.left + kTabPadding, r.top, r.right - kTabPadding, r.bottom};
    if (images_ && tab.image >= 0) {
        int width = 0, height = 0;
        ImageList_GetIconSize(images_, &width, &height);
        ImageList_Draw(images_, tab.image, dc, content.left, (content.top + content.bottom - height) / 2,
                       ILD_TRANSPARENT);
        // Leaves the text the space right of the image, so it is centred there and not on the
        // whole tab.
        content.left += width + kImageGap;
    }
    DrawTextW(dc, tab.text.c_str(), tab.text.Length(), &content, DT_SINGLELINE | DT_VCENTER | DT_CENTER | DT_NOPREFIX);
    if (selected && focused_ && !FocusMarksHidden(hwnd_)) {
        RECT focus{content.left - 2, content.top + 2, content.right + 2, content.bottom - 1};
        DrawFocusRect(dc, &focus);
    }
}

// Left tabs read from bottom to top, right tabs from top to bottom; the
// image comes first in reading order, the whole centred on the tab.
void TTabControlWindow::PaintVerticalContent(HDC dc, const TTab& tab, const RECT& r) {
    SIZE text{};
    GetTextExtentPoint32W(dc, tab.text.c_str(), tab.text.Length(), &text);
    int imageWidth = 0, imageHeight = 0;
    const bool image = images_ && tab.image >= 0;
    if (image) ImageList_GetIconSize(images_, &imageWidth, &imageHeight);
    // Length of the contents along the reading direction. The image is not turned, so its height
    // counts here: a text 40 long and an image 16 high make 40 + 16 + 3 = 59.
    const int run = text.cx + (image ? imageHeight + (text.cx ? kImageGap : 0) : 0);
    const bool left = Side() == TSide::Left;
    const int middle = (r.left + r.right) / 2;
    const int height = r.bottom - r.top;
    // For a tab from y 2 to 102 and a run of 59, the margin is 20. Left tabs start at 82 and work
    // upwards, right tabs start at 22 and work downwards.
    int at = left ? r.bottom - (height - run) / 2 : r.top + (height - run) / 2;
    if (image) {
        // ImageList_Draw takes the top-left corner, so for upward reading the image's height is
        // subtracted first: from 82 it is drawn at 66, and the text then starts at 63.
        ImageList_Draw(images_, tab.image, dc, middle - imageWidth / 2, left ? at - imageHeight : at, ILD_TRANSPARENT);
        at += (left ? -1 : 1) * (imageHeight + kImageGap);
    }
    LOGFONTW lf{};
    GetObjectW(GetCurrentObject(dc, OBJ_FONT), sizeof(lf), &lf);
    // Given in tenths of a degree counter-clockwise: 900 makes the text run upwards, 2700
    // downwards.
    lf.lfEscapement = lf.lfOrientation = left ? 900 : 2700;
    HFONT turned = CreateFontIndirectW(&lf);
    HGDIOBJ previous = SelectObject(dc, ToGdiObject(turned));
    const UINT align = SetTextAlign(dc, TA_LEFT | TA_TOP);
    // The reference point is the text's top-left corner before it turns.
    if (left)
        TextOutW(dc, middle - text.cy / 2, at, tab.text.c_str(), tab.text.Length());
    else
        TextOutW(dc, middle + (text.cy + 1) / 2, at, tab.text.c_str(), tab.text.Length());
    SetTextAlign(dc, align);
    // The turned font has to leave the DC before it is deleted, and the tabs painted next need the
    // upright one back.
    SelectObject(dc, previous);
    DeleteObject(ToGdiObject(turned));
}
