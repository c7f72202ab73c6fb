/*
 * Dispatches the list view's messages and keeps its items and their state. Handle unpacks the
 * parameters and passes the work to the methods, which change items_ or the settings, bring layout
 * and scroll bars up to date and invalidate; drawing waits for a paint message. Items are
 * addressed by index, so inserting, deleting and sorting must also carry focus_ and anchor_ along.
 * Focus and selection bits are changed through SetState, which keeps focus_ in step with them and
 * notifies the parent.
 */
#include "platform/win/controls/ListViewWindow.h"

#include <algorithm>

#include "platform/win/controls/Controls.h"
#include "platform/win/controls/StandardControls.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/imagelist/ImageList.h"
#include "platform/win/nc/ScrollBars.h"
#include "platform/win/text/Text.h"

LRESULT ListViewWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return ControlWindowProc<TListViewWindow>(hwnd, message, wParam, lParam);
}

namespace {

// Text returns a reference, so its answer for a missing text must be an object that outlives the
// call.
const String kNoText;


// Copies Text into the caller's buffer within its size; answers the units copied,
// or without a buffer the text's length.
int CopyText(const String& text, LPWSTR buffer, int size) {
    if (!buffer || size <= 0) return int(text.size());
    // Size counts the terminator: a buffer of 4 receives 3 units of a longer text and the closing
    // zero.
    const size_t n = std::min(text.size(), size_t(size - 1));
    std::copy_n(text.data(), n, buffer);
    buffer[n] = u'\0';
    return int(n);
}

} // namespace

// Read from the window each time, so a style change counts at once without a copy to refresh.
DWORD TListViewWindow::Style() const { return DWORD(GetWindowLongW(hwnd_, GWL_STYLE)); }

LRESULT TListViewWindow::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE: Create(); return 0;
    case WM_SIZE: UpdateLayout(); return 0;
    case WM_STYLECHANGED:
        if (int(wParam) == GWL_STYLE) {
            // The new style may mean another view, where the old offsets, kept in rows or pixels
            // of the former layout, have no meaning.
            top_ = scrollX_ = scrollY_ = 0;
            UpdateLayout();
            InvalidateRect(hwnd_, nullptr, TRUE);
        }
        return 0;
    case WM_SETFONT:
        font_ = reinterpret_cast<HFONT>(wParam);
        if (header_) SendMessageW(header_, WM_SETFONT, wParam, lParam);
        // The row height depends on the font and the layout on the row height, so the order
        // matters.
        UpdateRowHeight();
        UpdateLayout();
        if (LOWORD(lParam)) InvalidateRect(hwnd_, nullptr, TRUE);
        return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(font_);
    // Claims the erasing as done, because Paint fills the background itself; erasing here as well
    // would flicker.
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: return PaintControl(hwnd_, wParam, [this](HDC dc, const RECT& area) { Paint(dc, area); });
    case WM_PRINTCLIENT: Paint(reinterpret_cast<HDC>(wParam), ClientRect()); return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS: {
        // Set before the rows are invalidated, since the drawing code chooses colours and the
        // focus rectangle by it.
        focused_ = message == WM_SETFOCUS;
        InvalidateItem(focus_);
        if (!(Style() & LVS_SHOWSELALWAYS) || focused_)
            for (int i = 0; i < Count(); ++i)
                if (items_[size_t(i)].state & LVIS_SELECTED) InvalidateItem(i);
        NMHDR hdr{};
        Notify(hdr, focused_ ? NM_SETFOCUS : NM_KILLFOCUS);
        return 0;
    }
    // Inside a dialog the arrow keys would otherwise move between controls and not reach KeyDown.
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_KEYDOWN: KeyDown(UINT(wParam)); return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        ButtonDown(PointOf(lParam), UINT(wParam), message == WM_LBUTTONDBLCLK, false);
        return 0;
    case WM_RBUTTONDOWN: ButtonDown(PointOf(lParam), UINT(wParam), false, true); return 0;
    case WM_MOUSEWHEEL: {
        // Fine-grained wheels send parts of a notch, so the remainder is kept: three deltas of 40
        // give nothing, nothing, then one notch of 120.
        wheelDelta_ += GET_WHEEL_DELTA_WPARAM(wParam);
        const int notches = wheelDelta_ / WHEEL_DELTA;
        wheelDelta_ -= notches * WHEEL_DELTA;
        if (Report()) SetTop(top_ - notches * 3);
        else WheelPlaces(notches);
        return 0;
    }
    case WM_VSCROLL: Scroll(SB_VERT, LOWORD(wParam)); return 0;
    case WM_HSCROLL: Scroll(SB_HORZ, LOWORD(wParam)); return 0;
    case WM_NOTIFY: {
        const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
        // Only the own header's notifications are handled here, and only then is it right to read
        // the larger NMHEADERW behind the NMHDR.
        if (hdr && hdr->hwndFrom == header_ && header_) return HeaderNotify(*reinterpret_cast<const NMHEADERW*>(lParam));
        return 0;
    }

    case LVM_GETVIEW:
        switch (View()) {
        case LVS_ICON: return LV_VIEW_ICON;
        case LVS_REPORT: return LV_VIEW_DETAILS;
        case LVS_SMALLICON: return LV_VIEW_SMALLICON;
        default: return LV_VIEW_LIST;
        }
    case LVM_GETBKCOLOR: return BackColour();
    case LVM_SETBKCOLOR: return SetColour(bkColour_, COLORREF(lParam));
    case LVM_GETTEXTBKCOLOR: return TextBackColour();
    case LVM_SETTEXTBKCOLOR: return SetColour(textBkColour_, COLORREF(lParam));
    case LVM_GETTEXTCOLOR: return TextColour();
    case LVM_SETTEXTCOLOR: return SetColour(textColour_, COLORREF(lParam));
    case LVM_ARRANGE:
        // Places follow from the index alone, so there is nothing to move and a repaint is enough.
        // Report view has no arrangement and answers FALSE.
        if (Report()) return FALSE;
        InvalidateRect(hwnd_, nullptr, TRUE);
        return TRUE;
    case LVM_GETITEMPOSITION: {
        auto* pt = reinterpret_cast<POINT*>(lParam);
        if (!pt || !Valid(int(wParam))) return FALSE;
        const RECT place = Report() ? RowRect(int(wParam)) : PlaceRect(int(wParam), Places());
        *pt = POINT{place.left, place.top};
        return TRUE;
    }
    case LVM_GETHEADER: return reinterpret_cast<LRESULT>(header_);
    case LVM_SETEXTENDEDLISTVIEWSTYLE: {
        const DWORD old = exStyle_;
        // A zero mask stands for all bits. Otherwise only the masked ones change: 0x21 with mask
        // 0x20 and value 0 becomes 0x01.
        const DWORD mask = wParam ? DWORD(wParam) : ~DWORD(0);
        exStyle_ = (exStyle_ & ~mask) | (DWORD(lParam) & mask);
        if (exStyle_ != old) InvalidateRect(hwnd_, nullptr, TRUE);
        return old;
    }
    case LVM_GETEXTENDEDLISTVIEWSTYLE: return exStyle_;
    case LVM_SETIMAGELIST: {
        // Any kind other than LVSIL_SMALL lands in the normal slot. The former list is handed back
        // to the caller and not destroyed here.
        HIMAGELIST& slot = int(wParam) == LVSIL_SMALL ? smallImages_ : normalImages_;
        const HIMAGELIST old = slot;
        slot = reinterpret_cast<HIMAGELIST>(lParam);
        UpdateRowHeight();
        UpdateLayout();
        InvalidateRect(hwnd_, nullptr, TRUE);
        return reinterpret_cast<LRESULT>(old);
    }
    case LVM_GETIMAGELIST:
        return reinterpret_cast<LRESULT>(int(wParam) == LVSIL_SMALL ? smallImages_ : normalImages_);

    case LVM_GETITEMCOUNT: return Count();
    case LVM_INSERTITEMW: return InsertItem(reinterpret_cast<const LVITEMW*>(lParam));
    case LVM_DELETEITEM: return DeleteItem(int(wParam));
    case LVM_DELETEALLITEMS: DeleteAllItems(); return TRUE;
    case LVM_SETITEMW: return SetItem(reinterpret_cast<const LVITEMW*>(lParam));
    case LVM_GETITEMW: return GetItem(reinterpret_cast<LVITEMW*>(lParam));
    case LVM_SETITEMTEXTW: return SetItemText(int(wParam), reinterpret_cast<const LVITEMW*>(lParam));
    case LVM_GETITEMTEXTW: return GetItemText(int(wParam), reinterpret_cast<LVITEMW*>(lParam));
    case LVM_SETITEMSTATE: {
        const auto* item = reinterpret_cast<const LVITEMW*>(lParam);
        if (!item) return FALSE;
        // An index of -1 addresses all items.
        if (int(wParam) == -1) {
            for (int i = 0; i < Count(); ++i) SetState(i, item->state, item->stateMask);
            return TRUE;
        }
        // SetState indexes items_ without a check of its own, so the index has to be tested here.
        if (!Valid(int(wParam))) return FALSE;
        SetState(int(wParam), item->state, item->stateMask);
        return TRUE;
    }
    case LVM_GETITEMSTATE: return Valid(int(wParam)) ? LRESULT(items_[wParam].state & UINT(lParam)) : 0;
    case LVM_GETNEXTITEM: return GetNextItem(int(wParam), UINT(LOWORD(lParam)));
    case LVM_SORTITEMS:
    case LVM_SORTITEMSEX:
        // The two messages differ in what the callback compares: the items' params, or their
        // indexes for the EX form.
        return SortItems(LPARAM(wParam), reinterpret_cast<PFNLVCOMPARE>(lParam), message == LVM_SORTITEMSEX);
    case LVM_GETITEMRECT: return GetItemRect(int(wParam), reinterpret_cast<RECT*>(lParam));
    case LVM_HITTEST: {
        auto* info = reinterpret_cast<LVHITTESTINFO*>(lParam);
        if (!info) return -1;
        *info = HitTest(info->pt);
        return info->iItem;
    }
    case LVM_ENSUREVISIBLE:
        if (!Valid(int(wParam))) return FALSE;
        EnsureVisible(int(wParam), lParam != 0);
        return TRUE;
    case LVM_SCROLL: {
        const int dx = int(wParam), dy = int(lParam);
        if (!Report()) {
            ScrollPlaces(dx, dy);
            return TRUE;
        }
        SetScrollX(scrollX_ + dx);
        // Rows move by whole rows, a part of one counting as one.
        const int rows = dy / rowHeight_ + (dy % rowHeight_ > 0) - (dy % rowHeight_ < 0);
        // With rows of 18 pixels, a dy of 20 gives 2 rows and -5 gives -1.
        SetTop(top_ + rows);
        return TRUE;
    }
    case LVM_GETTOPINDEX:
        if (View() == LVS_LIST) {
            const TPlaces places = Places();
            // The first item of the first visible column: column 2 with 5 items per column gives
            // 10.
            return Scrolled(places) * places.perLine;
        }
        return Report() ? top_ : 0;
    case LVM_GETCOUNTPERPAGE: return Report() ? CountPerPage() : PlacesPerPage();

    case LVM_INSERTCOLUMNW: return InsertColumn(int(wParam), reinterpret_cast<const LVCOLUMNW*>(lParam));
    case LVM_DELETECOLUMN: return DeleteColumn(int(wParam));
    case LVM_SETCOLUMNW: return SetColumn(int(wParam), reinterpret_cast<const LVCOLUMNW*>(lParam));
    case LVM_GETCOLUMNW: return GetColumn(int(wParam), reinterpret_cast<LVCOLUMNW*>(lParam));
    case LVM_GETCOLUMNWIDTH: return View() == LVS_LIST ? Places().width : ColumnWidth(int(wParam));
    case LVM_SETCOLUMNWIDTH:
        // Zero is kept as the mark for an automatic width, and negative requests such as
        // LVSCW_AUTOSIZE become zero; Places then measures the captions.
        if (View() == LVS_LIST) {
            // List view's one width, that of all its columns; an automatic width fits the widest item.
            listColumn_ = std::max(GET_X_LPARAM(lParam), 0);
            UpdateLayout();
            InvalidateRect(hwnd_, nullptr, TRUE);
            return TRUE;
        }
        return SetColumnWidth(int(wParam), GET_X_LPARAM(lParam));
    default: return DefWindowProcW(hwnd_, message, wParam, lParam);
    }
}

// CLR_DEFAULT stays in the stored setting and is looked up on use, so it follows later changes of
// the system colours.
COLORREF TListViewWindow::Resolved(COLORREF colour, int index) {
    return colour == CLR_DEFAULT ? GetSysColor(index) : colour;
}

// The slot is one of the colour members, stored as given; an equal colour costs no repaint but
// still answers TRUE.
LRESULT TListViewWindow::SetColour(COLORREF& slot, COLORREF colour) {
    if (slot != colour) {
        slot = colour;
        InvalidateRect(hwnd_, nullptr, TRUE);
    }
    return TRUE;
}

void TListViewWindow::Create() {
    DWORD headerStyle = WS_CHILD | HDS_HORZ | HDS_FULLDRAG;
    if (!(Style() & LVS_NOSORTHEADER)) headerStyle |= HDS_BUTTONS;
    // The header is created even when it is not to be seen, because the columns' formats are read
    // from it during drawing.
    if (!(Style() & LVS_NOCOLUMNHEADER)) headerStyle |= WS_VISIBLE;
    header_ = CreateWindowExW(0, u"SysHeader32", u"", headerStyle, 0, 0, 0, 0, hwnd_, nullptr, nullptr, nullptr);
    // Header first, then row height, then layout: the header starts with no size, and its place
    // depends on the layout.
    UpdateRowHeight();
    UpdateLayout();
}

// --- Items -----------------------------------------------------------------------------

LRESULT TListViewWindow::InsertItem(const LVITEMW* item) {
    // A sub-item cannot be inserted, only set later on an existing item. An index past the end is
    // accepted and appends.
    if (!item || item->iItem < 0 || item->iSubItem != 0) return -1;
    const int index = std::min(item->iItem, Count());
    TItem added;
    added.texts.resize(1);
    if ((item->mask & LVIF_TEXT) && item->pszText) added.texts[0] = item->pszText;
    if (item->mask & LVIF_IMAGE) added.image = item->iImage;
    if (item->mask & LVIF_PARAM) added.param = item->lParam;
    items_.insert(items_.begin() + index, std::move(added));
    // The item at the index moves down by one, and the focus and anchor with it: a focus on 3
    // becomes 4 after an insertion at 3. With no focus, -1 is below any index and stays.
    if (focus_ >= index) ++focus_;
    if (anchor_ >= index) ++anchor_;
    // Done only once the item is in place and focus_ has been shifted, since SetState works by
    // index and must take the focus from the right old item.
    if (item->mask & LVIF_STATE) SetState(index, item->state, item->stateMask);
    UpdateScrollBars();
    // Everything from the new item down has moved, as far as the partly visible row at the bottom.
    for (int i = index; i < Count() && i < top_ + CountPerPage() + 1; ++i) InvalidateItem(i);
    return index;
}

LRESULT TListViewWindow::DeleteItem(int index) {
    if (!Valid(index)) return FALSE;
    const int last = std::min(Count(), top_ + CountPerPage() + 1);
    // Must come before the erase: afterwards the last index is no longer valid, InvalidateItem
    // would ignore it, and the vacated row would stay on screen.
    for (int i = std::max(index, top_); i < last; ++i) InvalidateItem(i);
    items_.erase(items_.begin() + index);
    // Deleting the focused item leaves no focus rather than passing it to a neighbour; later
    // indexes move up by one.
    if (focus_ == index) focus_ = -1;
    else if (focus_ > index) --focus_;
    if (anchor_ == index) anchor_ = -1;
    else if (anchor_ > index) --anchor_;
    SetTop(top_);
    UpdateScrollBars();
    return TRUE;
}

// The items go without a state notification for those that were selected or focused.
void TListViewWindow::DeleteAllItems() {
    items_.clear();
    focus_ = anchor_ = -1;
    top_ = 0;
    UpdateScrollBars();
    InvalidateRect(hwnd_, nullptr, TRUE);
}

// The index must be valid, but the sub-item may be any number; one without a text gives the empty
// text. The reference lasts only until the item's texts or the item list change.
const String& TListViewWindow::Text(int index, int subItem) const {
    const TItem& item = items_[size_t(index)];
    return subItem >= 0 && subItem < int(item.texts.size()) ? item.texts[size_t(subItem)] : kNoText;
}

LRESULT TListViewWindow::SetItem(const LVITEMW* item) {
    if (!item || !Valid(item->iItem) || item->iSubItem < 0) return FALSE;
    TItem& target = items_[size_t(item->iItem)];
    if (item->mask & LVIF_TEXT) SetItemText(item->iItem, item);
    // Picture, param and state belong to the whole item, so for a sub-item only the text is taken.
    if (item->iSubItem == 0) {
        if (item->mask & LVIF_IMAGE) target.image = item->iImage;
        if (item->mask & LVIF_PARAM) target.param = item->lParam;
        if (item->mask & LVIF_STATE) SetState(item->iItem, item->state, item->stateMask);
    }
    InvalidateItem(item->iItem);
    return TRUE;
}

// The mask chooses which fields are filled in; the others keep the caller's values. State is
// narrowed further to the bits in stateMask.
LRESULT TListViewWindow::GetItem(LVITEMW* item) const {
    if (!item || !Valid(item->iItem)) return FALSE;
    const TItem& source = items_[size_t(item->iItem)];
    if (item->mask & LVIF_TEXT) CopyText(Text(item->iItem, item->iSubItem), item->pszText, item->cchTextMax);
    if (item->mask & LVIF_IMAGE) item->iImage = source.image;
    if (item->mask & LVIF_PARAM) item->lParam = source.param;
    if (item->mask & LVIF_STATE) item->state = source.state & item->stateMask;
    return TRUE;
}

LRESULT TListViewWindow::SetItemText(int index, const LVITEMW* item) {
    if (!item || !Valid(index) || item->iSubItem < 0) return FALSE;
    auto& texts = items_[size_t(index)].texts;
    // Texts grow on demand: an item with one text that gets sub-item 3 then has four, with empty
    // ones between. A null text clears the entry.
    if (int(texts.size()) <= item->iSubItem) texts.resize(size_t(item->iSubItem) + 1);
    texts[size_t(item->iSubItem)] = item->pszText ? String(item->pszText) : String();
    InvalidateItem(index);
    return TRUE;
}

LRESULT TListViewWindow::GetItemText(int index, LVITEMW* item) const {
    if (!item || !Valid(index)) return 0;
    // Answers the units copied without the terminator, or the full length if there is no buffer.
    return CopyText(Text(index, item->iSubItem), item->pszText, item->cchTextMax);
}

LRESULT TListViewWindow::GetNextItem(int start, UINT flags) const {
    const UINT wanted = (flags & LVNI_SELECTED ? LVIS_SELECTED : 0) | (flags & LVNI_FOCUSED ? LVIS_FOCUSED : 0);
    // For the focus alone focus_ already has the answer, so no scan is needed; it must still lie
    // after start.
    if (flags == LVNI_FOCUSED) return focus_ > start ? focus_ : -1;
    // A start of -1 begins at the first item. An item must carry all wanted bits, so without such
    // flags simply the next item is found.
    for (int i = std::max(start + 1, 0); i < Count(); ++i)
        if ((items_[size_t(i)].state & wanted) == wanted) return i;
    return -1;
}

// The places are sorted first and the items moved once into them.
LRESULT TListViewWindow::SortItems(LPARAM sortParam, PFNLVCOMPARE compare, bool byIndex) {
    if (!compare) return FALSE;
    std::vector<int> order(items_.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = int(i);
    // Items stay in place while the callback runs, so the indexes it receives keep naming the same
    // items throughout. The stable sort leaves equal items in their former order.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        return (byIndex ? compare(a, b, sortParam)
                        : compare(items_[size_t(a)].param, items_[size_t(b)].param, sortParam)) < 0;
    });
    std::vector<TItem> sorted;
    sorted.reserve(items_.size());
    // Each entry of order is an old index: {2, 0, 1} puts the former third item first.
    for (int i : order) sorted.push_back(std::move(items_[size_t(i)]));
    items_ = std::move(sorted);
    // The old indexes mean nothing now. The focused bit travelled with its item, so the focus is
    // found again by it, and the anchor joins it there.
    focus_ = anchor_ = -1;
    for (int i = 0; i < Count(); ++i)
        if (items_[size_t(i)].state & LVIS_FOCUSED) focus_ = anchor_ = i;
    InvalidateRect(hwnd_, nullptr, TRUE);
    return TRUE;
}

// --- State and notifications -----------------------------------------------------------

LRESULT TListViewWindow::Notify(NMHDR& hdr, UINT code) const {
    // The NMHDR is the head of a larger structure in most callers, so the receiver can read on
    // behind it.
    return SendNotify(hwnd_, code, hdr);
}

void TListViewWindow::NotifyActivate(UINT code, int index, POINT pt) const {
    NMITEMACTIVATE nm{};
    nm.iItem = index;
    nm.ptAction = pt;
    Notify(nm.hdr, code);
}

// One focused item, and one selected item in a single-selection view: a new
// one first gives the old one up.
void TListViewWindow::SetState(int index, UINT state, UINT mask) {
    // Other state bits are ignored, whatever the caller asks for.
    mask &= LVIS_FOCUSED | LVIS_SELECTED;
    const bool focusing = (mask & state & LVIS_FOCUSED) != 0;
    // The nested call passes a state of 0, so it neither focuses nor selects and goes no deeper.
    // The old item's notification is therefore sent before the new one's.
    if (focusing && focus_ != index && Valid(focus_)) SetState(focus_, 0, LVIS_FOCUSED);
    if ((mask & state & LVIS_SELECTED) && SingleSelect())
        for (int i = 0; i < Count(); ++i)
            if (i != index && (items_[size_t(i)].state & LVIS_SELECTED)) SetState(i, 0, LVIS_SELECTED);
    TItem& item = items_[size_t(index)];
    const UINT old = item.state;
    // Bits outside the mask survive: a selected item that gains the focus keeps its selection.
    item.state = (old & ~mask) | (state & mask);
    if (focusing) focus_ = index;
    else if ((mask & LVIS_FOCUSED) && focus_ == index) focus_ = -1;
    // An unchanged item is neither repainted nor reported, which lets SelectRange call this for
    // every item.
    if (item.state == old) return;
    InvalidateItem(index);
    NMLISTVIEW nm{};
    nm.iItem = index;
    nm.uNewState = item.state;
    nm.uOldState = old;
    nm.uChanged = LVIF_STATE;
    nm.lParam = item.param;
    // Sent last, when state and focus_ are already up to date, so a handler that asks the control
    // gets the new values.
    Notify(nm.hdr, LVN_ITEMCHANGED);
}

// The others are cleared before the new one is selected. An invalid index such as -1 just clears
// the selection.
void TListViewWindow::SelectOnly(int index) {
    for (int i = 0; i < Count(); ++i)
        if (i != index && (items_[size_t(i)].state & LVIS_SELECTED)) SetState(i, 0, LVIS_SELECTED);
    if (Valid(index)) SetState(index, LVIS_SELECTED, LVIS_SELECTED);
}

void TListViewWindow::SelectRange(int from, int to) {
    // The ends may come in either order and both are included: 5 and 2 select items 2 to 5, and
    // the rest lose their selection.
    if (from > to) std::swap(from, to);
    for (int i = 0; i < Count(); ++i) SetState(i, i >= from && i <= to ? LVIS_SELECTED : 0, LVIS_SELECTED);
}

// Leaves the selection alone, and an invalid index keeps the present focus.
void TListViewWindow::Focus(int index) {
    if (Valid(index)) SetState(index, LVIS_FOCUSED, LVIS_FOCUSED);
}
