// The icon, small-icon and list views: every item in a place of one size,
// places lined up in rows (icon and small-icon views, scrolled vertically by
// pixels) or in columns (list view, scrolled horizontally by whole columns).

#include <algorithm>

#include "platform/win/controls/Controls.h"
#include "platform/win/controls/ListViewWindow.h"
#include "platform/win/controls/ScrollTarget.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/imagelist/ImageList.h"
#include "platform/win/nc/ScrollBars.h"
#include "platform/win/text/Text.h"

namespace {

// An icon view's place: room for about a dozen characters of caption under a 32-pixel icon.
constexpr int kIconPlaceWidth = 76;
// Space above the icon, and between the icon and its caption.
constexpr int kIconTop = 4;
constexpr int kIconGap = 2;
// An icon's caption wraps onto a second line, and no further.
constexpr int kIconCaptionLines = 2;
// Room either side of a caption's text, inside its highlight.
constexpr int kCaptionMargin = 2;
// Room after an item of the small-icon and list views, so that neighbours' captions do not touch.
constexpr int kPlaceGap = 8;

// The right and bottom edges are outside, so a point on the border of two neighbouring places
// belongs to just one of them.
bool Inside(const RECT& r, POINT pt) { return pt.x >= r.left && pt.x < r.right && pt.y >= r.top && pt.y < r.bottom; }

// Unlike the Windows UnionRect, this does not ignore an empty rectangle: its position still
// stretches the result.
RECT Union(const RECT& a, const RECT& b) {
    return RECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}

} // namespace

// Without a font from WM_SETFONT the stock GUI font is used, which nobody has to delete.
HFONT TListViewWindow::Font() const { return font_ ? font_ : reinterpret_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)); }

// Small images without a list take no room at all, so captions then start at the left edge of the
// place.
SIZE TListViewWindow::ImageSize(bool normal) const {
    const HIMAGELIST list = normal ? normalImages_ : smallImages_;
    int width = 0, height = 0;
    if (list && ImageList_GetIconSize(list, &width, &height)) return SIZE{width, height};
    // An icon view keeps the room of a system icon without pictures.
    return normal ? SIZE{GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON)} : SIZE{0, 0};
}

// The text is measured in the control's own font, and a margin is added on both sides: 50 pixels
// of text give 54. The index must be valid, as Text does not check it.
int TListViewWindow::CaptionWidth(int index) const {
    const HDC dc = GetDC(hwnd_);
    SelectObject(dc, ToGdiObject(Font()));
    const String& caption = Text(index, 0);
    SIZE size{};
    GetTextExtentPoint32W(dc, caption.c_str(), int(caption.size()), &size);
    ReleaseDC(hwnd_, dc);
    return int(size.cx) + 2 * kCaptionMargin;
}

// The geometry is worked out anew on each call, so there is no stored copy to keep in step. It can
// measure every caption, which is why callers fetch it once and pass it on. Width and perLine are
// at least 1, because other methods divide by them.
TListViewWindow::TPlaces TListViewWindow::Places() const {
    const RECT client = ClientRect();
    if (View() == LVS_ICON) {
        const SIZE icon = ImageSize(true);
        const int width = std::max(kIconPlaceWidth, int(icon.cx) + 2 * kCaptionMargin);
        const int height = kIconTop + int(icon.cy) + kIconGap + kIconCaptionLines * FontHeight(hwnd_, Font()) + kIconTop;
        // With a 32-pixel icon the width stays 76, so a client 400 pixels wide holds 5 places per
        // line.
        return TPlaces{width, height, std::max(int(client.right) / width, 1), false};
    }
    int widest = 0;
    if (View() == LVS_LIST && listColumn_ > 0) {
        // Takes off what is added again below, so that the place comes out at the width that was
        // set: 120 with 16-pixel images gives 96 here, and 16 + 96 + 8 is 120.
        widest = listColumn_ - kPlaceGap - int(ImageSize(false).cx);
    } else {
        // No width has been set, or this is the small-icon view: the widest caption decides for
        // all places.
        for (int i = 0; i < Count(); ++i) widest = std::max(widest, CaptionWidth(i));
    }
    const int width = std::max(int(ImageSize(false).cx) + widest + kPlaceGap, 1);
    // In list view a line is a column, so perLine counts rows: a client height of 100 and rows of
    // 18 give 5.
    if (View() == LVS_LIST) return TPlaces{width, rowHeight_, std::max(int(client.bottom) / rowHeight_, 1), true};
    return TPlaces{width, rowHeight_, std::max(int(client.right) / width, 1), false};
}

RECT TListViewWindow::PlaceRect(int index, const TPlaces& places) const {
    const int line = index / places.perLine, at = index % places.perLine;
    const int x = places.columns ? line * places.width - scrollX_ : at * places.width;
    const int y = places.columns ? at * places.height : line * places.height - scrollY_;
    return RECT{x, y, x + places.width, y + places.height};
}

// The icon view centres the picture across the place, 22 pixels in for a 32-pixel icon in 76; the
// other views put it at the left edge and centre it vertically.
RECT TListViewWindow::IconRect(int index, const TPlaces& places) const {
    const RECT place = PlaceRect(index, places);
    const bool normal = View() == LVS_ICON;
    const SIZE size = ImageSize(normal);
    const int left = normal ? place.left + (places.width - int(size.cx)) / 2 : place.left;
    const int top = normal ? place.top + kIconTop : place.top + (places.height - int(size.cy)) / 2;
    return RECT{left, top, left + int(size.cx), top + int(size.cy)};
}

// An icon's caption is centred under it, on a second line when it is wider than the place.
RECT TListViewWindow::LabelRect(int index, const TPlaces& places) const {
    const RECT place = PlaceRect(index, places);
    const RECT icon = IconRect(index, places);
    const int caption = CaptionWidth(index);
    // Beside the picture the caption stays on one line and is cut at the edge of the place.
    if (View() != LVS_ICON) return RECT{icon.right, place.top, std::min(int(icon.right) + caption, int(place.right)), place.bottom};
    // In a place of 76 a caption of 40 gets one line, 18 pixels in; one of 100 gets the full 76
    // and two lines.
    const int width = std::min(caption, places.width);
    const int lines = caption > places.width ? kIconCaptionLines : 1;
    const int left = place.left + (places.width - width) / 2, top = icon.bottom + kIconGap;
    return RECT{left, top, left + width, top + lines * FontHeight(hwnd_, Font())};
}

// The left member carries the LVIR_ code in and is overwritten by the answer, so a caller must set
// it again before each call. An unknown code leaves the rectangle untouched.
LRESULT TListViewWindow::GetPlaceRect(int index, RECT* rect) const {
    if (!rect || !Valid(index)) return FALSE;
    const TPlaces places = Places();
    switch (rect->left) {
    case LVIR_BOUNDS: *rect = PlaceRect(index, places); return TRUE;
    case LVIR_ICON: *rect = IconRect(index, places); return TRUE;
    case LVIR_LABEL: *rect = LabelRect(index, places); return TRUE;
    case LVIR_SELECTBOUNDS: *rect = Union(IconRect(index, places), LabelRect(index, places)); return TRUE;
    default: return FALSE;
    }
}

// Only an item's picture and caption hit it; the rest of its place is nowhere.
LVHITTESTINFO TListViewWindow::HitTestPlaces(POINT pt) const {
    LVHITTESTINFO hit{pt, LVHT_NOWHERE, -1, 0};
    const RECT client = ClientRect();
    // Above and below are tested first, so a point beyond a corner reports only the vertical side.
    if (pt.y < 0) hit.flags = LVHT_ABOVE;
    else if (pt.y >= client.bottom) hit.flags = LVHT_BELOW;
    else if (pt.x >= client.right) hit.flags = LVHT_TORIGHT;
    if (hit.flags != LVHT_NOWHERE) return hit;
    const TPlaces places = Places();
    for (int i = 0; i < Count(); ++i) {
        // Places do not overlap, so the first one holding the point settles the answer, even when
        // it misses both picture and caption.
        if (!Inside(PlaceRect(i, places), pt)) continue;
        const UINT flags = Inside(IconRect(i, places), pt)    ? LVHT_ONITEMICON
                           : Inside(LabelRect(i, places), pt) ? LVHT_ONITEMLABEL
                                                                : LVHT_NOWHERE;
        if (flags != LVHT_NOWHERE) hit = LVHITTESTINFO{pt, flags, i, 0};
        return hit;
    }
    return hit;
}

// Rounded up so that a part-filled line counts: 11 items at 5 per line make 3 lines, and no items
// make none.
int TListViewWindow::Lines(const TPlaces& places) const { return (Count() + places.perLine - 1) / places.perLine; }

// Only whole columns count, but at least one, so that paging still moves in a window narrower than
// a column.
int TListViewWindow::VisibleColumns(const TPlaces& places) const {
    return std::max(int(ClientRect().right) / places.width, 1);
}

// The unit is columns in list view and pixels elsewhere. SetScrolled takes its position in the
// same unit.
int TListViewWindow::Scrolled(const TPlaces& places) const {
    return places.columns ? scrollX_ / places.width : scrollY_;
}

void TListViewWindow::SetScrolled(int position) {
    const TPlaces places = Places();
    if (places.columns) {
        // The last columns stop at the right edge: with 7 columns and 3 visible the position runs
        // from 0 to 4. When everything fits, only 0 is left.
        position = std::clamp(position, 0, std::max(Lines(places) - VisibleColumns(places), 0));
        // Pixels are compared rather than column numbers, so a changed place width still corrects
        // the offset.
        if (position * places.width == scrollX_) return;
        scrollX_ = position * places.width;
    } else {
        position = std::clamp(position, 0, std::max(Lines(places) * places.height - int(ClientRect().bottom), 0));
        if (position == scrollY_) return;
        scrollY_ = position;
    }
    InvalidateRect(hwnd_, nullptr, TRUE);
    UpdatePlacesScrollBars();
}

// By pixels in icon views; by columns in list view, a part of one counting as one.
void TListViewWindow::ScrollPlaces(int dx, int dy) {
    const TPlaces places = Places();
    if (!places.columns) return SetScrolled(scrollY_ + dy);
    // Rounds away from zero: with columns of 100, a dx of 150 moves 2 columns, -30 moves one back,
    // and 0 stays.
    const int columns = dx / places.width + (dx % places.width > 0) - (dx % places.width < 0);
    SetScrolled(Scrolled(places) + columns);
}

void TListViewWindow::ScrollPlacesBar(int bar, WORD code) {
    const TPlaces places = Places();
    // Each view scrolls in one direction; messages for the other bar are dropped.
    if ((bar == SB_HORZ) != places.columns) return;
    // All in the unit of Scrolled: one column, a viewful and the total, or one place's height, the
    // client height and the total height in pixels.
    const TScrollSteps steps = places.columns
                                   ? TScrollSteps{1, VisibleColumns(places), Lines(places)}
                                   : TScrollSteps{places.height, std::max(int(ClientRect().bottom), 1), Lines(places) * places.height};
    // Without a target the position stays as it is.
    if (const std::optional<int> to = ScrollTarget(hwnd_, bar, code, Scrolled(places), steps)) SetScrolled(*to);
}

void TListViewWindow::WheelPlaces(int notches) {
    const TPlaces places = Places();
    // Positive notches mean the wheel turned away from the user, which goes back towards the
    // start, hence the minus.
    SetScrolled(Scrolled(places) - notches * (places.columns ? 1 : places.height));
}

void TListViewWindow::EnsurePlaceVisible(int index) {
    const TPlaces places = Places();
    if (places.columns) {
        const int column = index / places.perLine, first = Scrolled(places), visible = VisibleColumns(places);
        // Scrolls no further than needed: with columns 2 to 4 visible, column 7 gives 7 - 3 + 1 =
        // 5, so that it becomes the last visible one.
        if (column < first) SetScrolled(column);
        else if (column >= first + visible) SetScrolled(column - visible + 1);
        return;
    }
    const RECT place = PlaceRect(index, places);
    const int height = ClientRect().bottom;
    // PlaceRect has already taken the scroll offset off, so a top of -30 is exactly the distance
    // to go back, and a bottom of 320 in a height of 300 means 20 forward.
    if (place.top < 0) SetScrolled(scrollY_ + place.top);
    else if (place.bottom > height) SetScrolled(scrollY_ + place.bottom - height);
}

// The bar along the view's direction; the other one hidden.
void TListViewWindow::UpdatePlacesScrollBars() {
    const TPlaces places = Places();
    // A page that covers the whole range makes Windows hide the bar.
    const SCROLLINFO none{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE | SIF_POS, 0, 0, 1, 0, 0};
    if (places.columns) {
        // The maximum of a scroll bar is inclusive, hence the - 1. For 7 columns with 3 visible
        // the range is 0 to 6, and the furthest position 6 - 3 + 1 = 4, the same limit that
        // SetScrolled clamps to.
        const SCROLLINFO columns{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE | SIF_POS, 0, std::max(Lines(places) - 1, 0),
                                 UINT(VisibleColumns(places)), Scrolled(places), 0};
        SetScrollInfo(hwnd_, SB_VERT, &none, TRUE);
        SetScrollInfo(hwnd_, SB_HORZ, &columns, TRUE);
    } else {
        const SCROLLINFO pixels{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE | SIF_POS, 0,
                                std::max(Lines(places) * places.height - 1, 0),
                                UINT(std::max(int(ClientRect().bottom), 1)), scrollY_, 0};
        SetScrollInfo(hwnd_, SB_HORZ, &none, TRUE);
        SetScrollInfo(hwnd_, SB_VERT, &pixels, TRUE);
    }
}

// Arrows move along the lines and across them; a key past the first or last item does nothing.
bool TListViewWindow::KeyDownPlaces(UINT vk) {
    const TPlaces places = Places();
    // The step for up and down, then for left and right. With 5 per line, down adds 5 in an icon
    // view but 1 in list view, and right the reverse.
    const int along = places.columns ? 1 : places.perLine, across = places.columns ? places.perLine : 1;
    // Without a focused item the keys start from the first one, so a right arrow in an icon view
    // goes to item 1.
    const int from = Valid(focus_) ? focus_ : 0;
    int to = from;
    switch (vk) {
    case VK_UP: to = from - along; break;
    case VK_DOWN: to = from + along; break;
    case VK_LEFT: to = from - across; break;
    case VK_RIGHT: to = from + across; break;
    // False tells the caller that the key was not an arrow; an arrow that leads nowhere still
    // counts as handled.
    default: return false;
    }
    if (Valid(to)) MoveByKey(to);
    return true;
}

int TListViewWindow::PlacesPerPage() const {
    const TPlaces places = Places();
    // List view answers for the columns in sight, but no more than there are items; the icon views
    // answer with the full count.
    return places.columns ? std::min(VisibleColumns(places) * places.perLine, Count()) : Count();
}

void TListViewWindow::PaintPlaces(HDC dc, const RECT& area) {
    const int saved = SaveDC(dc);
    SelectObject(dc, ToGdiObject(Font()));
    // The background goes down first for the whole area, because DrawPlace fills only the
    // highlight and the text background.
    FillBack(dc, area);
    const TPlaces places = Places();
    for (int i = 0; i < Count(); ++i)
        if (Intersects(PlaceRect(i, places), area)) DrawPlace(dc, i, places);
    // Undoes the font here and the colours and background modes that DrawPlace leaves set.
    RestoreDC(dc, saved);
}

void TListViewWindow::DrawPlace(HDC dc, int index, const TPlaces& places) {
    const TItem& item = items_[size_t(index)];
    const bool iconView = View() == LVS_ICON;
    const HIMAGELIST images = iconView ? normalImages_ : smallImages_;
    const RECT icon = IconRect(index, places), label = LabelRect(index, places);
    if (images && item.image >= 0) ImageList_Draw(images, item.image, dc, icon.left, icon.top, ILD_NORMAL);
    const bool highlighted = (item.state & LVIS_SELECTED) && (focused_ || (Style() & LVS_SHOWSELALWAYS));
    // The highlight covers only the caption; the picture is drawn the same whether selected or
    // not.
    if (highlighted) FillRect(dc, &label, GetSysColorBrush(focused_ ? COLOR_HIGHLIGHT : COLOR_BTNFACE));
    SetTextColor(dc, highlighted && focused_ ? GetSysColor(COLOR_HIGHLIGHTTEXT) : TextColour());
    const bool opaque = !highlighted && textBkColour_ != CLR_NONE;
    SetBkMode(dc, opaque ? OPAQUE : TRANSPARENT);
    if (opaque) SetBkColor(dc, TextBackColour());
    // Takes back the margins that CaptionWidth added, so a caption that fits its place gets its
    // measured width.
    RECT text{label.left + kCaptionMargin, label.top, label.right - kCaptionMargin, label.bottom};
    // Only the icon view wraps, matching the two lines that LabelRect can allow there.
    const UINT format = iconView ? DT_CENTER | DT_WORDBREAK : DT_LEFT | DT_SINGLELINE | DT_VCENTER;
    const String& caption = Text(index, 0);
    DrawTextW(dc, caption.c_str(), int(caption.size()), &text, format | DT_NOPREFIX | DT_END_ELLIPSIS);
    if (focused_ && index == focus_ && !FocusMarksHidden(hwnd_)) DrawFocusRect(dc, &label);
}
