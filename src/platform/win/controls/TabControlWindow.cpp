/*
 * Answers the messages of a tab control: edits of the tab list, selection, fonts and images,
 * scrolling and hit tests. Handle unpacks each message and passes the larger jobs to the methods
 * below it. Whatever may move a tab clears layoutValid_ and invalidates the window, and code that
 * reads positions, such as HitTest, calls Layout first. Selection has two ways in: TCM_SETCURSEL
 * goes straight to SetCurSel, while keys and clicks go through SelectByUser, which notifies the
 * parent around the change.
 */
#include "platform/win/controls/TabControlWindow.h"

#include <algorithm>

#include "platform/win/controls/ControlWindow.h"
#include "platform/win/controls/Controls.h"
#include "platform/win/controls/StandardControls.h"

LRESULT TabControlWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return ControlWindowProc<TTabControlWindow>(hwnd, message, wParam, lParam);
}

LRESULT TTabControlWindow::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case TCM_GETITEMCOUNT: return LRESULT(tabs_.size());
    case TCM_INSERTITEMW: return lParam ? InsertItem(int(wParam), *reinterpret_cast<const TCITEMW*>(lParam)) : -1;
    case TCM_DELETEITEM: return DeleteItem(int(wParam));
    case TCM_DELETEALLITEMS: DeleteAll(); return TRUE;
    case TCM_GETITEMW: return lParam && GetItem(int(wParam), *reinterpret_cast<TCITEMW*>(lParam));
    case TCM_SETITEMW: return lParam && SetItem(int(wParam), *reinterpret_cast<const TCITEMW*>(lParam));
    case TCM_GETCURSEL: return selected_;
    case TCM_SETCURSEL: return SetCurSel(int(wParam));
    // rows_ is a result of the layout, so it is brought up to date before it is read.
    case TCM_GETROWCOUNT: Layout(); return rows_;
    case TCM_GETITEMRECT: {
        if (int(wParam) < 0 || size_t(wParam) >= tabs_.size() || !lParam) return FALSE;
        RECT& r = *reinterpret_cast<RECT*>(lParam);
        r = ItemRect(int(wParam));
        return r.right > r.left && r.bottom > r.top; // a tab in a row the control has no room for
    }
    case TCM_HITTEST: {
        if (!lParam) return -1;
        auto* info = reinterpret_cast<TCHITTESTINFO*>(lParam);
        return HitTest(info->pt, &info->flags);
    }
    case TCM_ADJUSTRECT:
        if (lParam) AdjustRect(wParam != 0, *reinterpret_cast<RECT*>(lParam));
        return 0;
    case TCM_GETIMAGELIST: return reinterpret_cast<LRESULT>(images_);
    case TCM_SETIMAGELIST: {
        HIMAGELIST previous = images_;
        // The layout is dropped along with the old list. The old handle goes back to the caller
        // and is not destroyed here.
        images_ = reinterpret_cast<HIMAGELIST>(lParam);
        layoutValid_ = false;
        InvalidateRect(hwnd_, nullptr, TRUE);
        return reinterpret_cast<LRESULT>(previous);
    }
    case WM_SETFONT:
        font_ = reinterpret_cast<HFONT>(wParam);
        layoutValid_ = false;
        // The low word is the sender's wish for a redraw; the layout is dropped either way, since
        // the new font may change the tab widths.
        if (LOWORD(lParam)) InvalidateRect(hwnd_, nullptr, TRUE);
        return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(font_);
    // Without this answer a dialog would use the arrow keys to move between its controls, and
    // OnKeyDown would not see them.
    case WM_GETDLGCODE: return DLGC_WANTARROWS;
    case WM_KEYDOWN: OnKeyDown(wParam); return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: OnButtonDown(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}); return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        focused_ = message == WM_SETFOCUS;
        InvalidateTab(selected_);
        return 0;
    case WM_HSCROLL:
        // The test for a null scroller_ matters: a standard scroll bar sends a null lParam, which
        // would equal a scroller_ not yet created. The position is a signed 16-bit value.
        if (HWND(lParam) == scroller_ && scroller_ && LOWORD(wParam) == SB_THUMBPOSITION) Scroll(short(HIWORD(wParam)));
        return 0;
    case WM_STYLECHANGED:
    // A new style or size needs a new layout; enabling or disabling changes only the look and
    // joins in at the redraw.
    case WM_SIZE: layoutValid_ = false; [[fallthrough]];
    case WM_ENABLE: InvalidateRect(hwnd_, nullptr, TRUE); return 0;
    case WM_ERASEBKGND: return TRUE; // painting covers everything
    case WM_PRINTCLIENT: Paint(reinterpret_cast<HDC>(wParam)); return 0;
    case WM_PAINT: return PaintControl(hwnd_, wParam, [this](HDC dc, const RECT&) { Paint(dc); });
    }
    return DefWindowProcW(hwnd_, message, wParam, lParam);
}

// An index past the end appends: with three tabs, 10 becomes 3. The new tab starts from the TTab
// defaults, and SetItem fills in just the fields named in the mask, so a tab inserted without
// TCIF_IMAGE keeps image -1.
int TTabControlWindow::InsertItem(int index, const TCITEMW& item) {
    if (index < 0) return -1;
    index = std::min(index, int(tabs_.size()));
    tabs_.insert(tabs_.begin() + index, TTab{});
    SetItem(index, item);
    // The selection stays with its tab, not its index: with tab 1 selected, an insertion at 0 or 1
    // makes it 2. The first tab of an empty control becomes selected, without a notification.
    if (selected_ >= index)
        ++selected_;
    else if (selected_ < 0 && tabs_.size() == 1)
        selected_ = 0;
    layoutValid_ = false;
    InvalidateRect(hwnd_, nullptr, TRUE);
    return index;
}

bool TTabControlWindow::DeleteItem(int index) {
    if (index < 0 || size_t(index) >= tabs_.size()) return false;
    tabs_.erase(tabs_.begin() + index);
    // With tab 2 selected, deleting tab 0 makes it 1, while deleting tab 2 itself leaves nothing
    // selected; no neighbour takes over and the parent is not notified.
    if (selected_ == index)
        selected_ = -1;
    else if (selected_ > index)
        --selected_;
    layoutValid_ = false;
    InvalidateRect(hwnd_, nullptr, TRUE);
    return true;
}

void TTabControlWindow::DeleteAll() {
    tabs_.clear();
    selected_ = -1;
    layoutValid_ = false;
    InvalidateRect(hwnd_, nullptr, TRUE);
}

bool TTabControlWindow::GetItem(int index, TCITEMW& item) const {
    if (index < 0 || size_t(index) >= tabs_.size()) return false;
    const TTab& tab = tabs_[size_t(index)];
    if (item.mask & TCIF_TEXT) {
        // A request for text without a usable buffer fails as a whole, before any other field is
        // written.
        if (!item.pszText || item.cchTextMax <= 0) return false;
        // One place is kept for the terminating zero: a buffer of 5 takes at most 4 characters of
        // the caption.
        const int n = std::min(tab.text.Length(), item.cchTextMax - 1);
        std::copy_n(tab.text.c_str(), n, item.pszText);
        item.pszText[n] = 0;
    }
    if (item.mask & TCIF_IMAGE) item.iImage = tab.image;
    if (item.mask & TCIF_PARAM) item.lParam = tab.param;
    if (item.mask & TCIF_STATE) item.dwState = tab.state & item.dwStateMask;
    return true;
}

bool TTabControlWindow::SetItem(int index, const TCITEMW& item) {
    if (index < 0 || size_t(index) >= tabs_.size()) return false;
    TTab& tab = tabs_[size_t(index)];
    if (item.mask & TCIF_TEXT) tab.text = item.pszText ? String(item.pszText) : String();
    if (item.mask & TCIF_IMAGE) tab.image = item.iImage;
    if (item.mask & TCIF_PARAM) tab.param = item.lParam;
    // Bits outside the mask keep their value: state 1 with mask 2 and new state 2 gives 3.
    if (item.mask & TCIF_STATE) tab.state = (tab.state & ~item.dwStateMask) | (item.dwState & item.dwStateMask);
    layoutValid_ = false;
    InvalidateRect(hwnd_, nullptr, TRUE);
    return true;
}

// -1 leaves no tab selected.
int TTabControlWindow::SetCurSel(int index) {
    // -1 is tested apart from the upper bound, because as a size_t it would be a huge index. The
    // answer -1 can mean a bad index or that no tab was selected before.
    if (index < -1 || (index >= 0 && size_t(index) >= tabs_.size())) return -1;
    const int previous = selected_;
    if (index != previous) {
        selected_ = index;
        if (MultiLine()) layoutValid_ = false; // the selected tab's row moves next to the display area
        EnsureVisible(index);
        InvalidateRect(hwnd_, nullptr, TRUE);
    }
    return previous;
}

LRESULT TTabControlWindow::Notify(UINT code) {
    NMHDR header{};
    return SendNotify(hwnd_, code, header);
}

void TTabControlWindow::SelectByUser(int index) {
    if (index < 0 || size_t(index) >= tabs_.size() || index == selected_) return;
    // The parent may destroy the control while it handles the notification, so the handle is kept
    // in a local and checked before any member is used again.
    const HWND self = hwnd_;
    if (Notify(TCN_SELCHANGING) || !IsWindow(self)) return;
    SetCurSel(index);
    Notify(TCN_SELCHANGE);
}

// Targets are clamped, and SelectByUser ignores the tab already selected, so Left on the first tab
// does nothing. With no selection both arrows choose tab 0; with no tabs the target is -1 or 0,
// and SelectByUser rejects both.
void TTabControlWindow::OnKeyDown(WPARAM key) {
    const int last = int(tabs_.size()) - 1;
    switch (key) {
    case VK_LEFT: SelectByUser(std::max(0, selected_ - 1)); break;
    case VK_RIGHT: SelectByUser(std::min(last, selected_ + 1)); break;
    case VK_HOME: SelectByUser(0); break;
    case VK_END: SelectByUser(last); break;
    }
}

void TTabControlWindow::OnButtonDown(POINT pt) {
    const int hit = HitTest(pt, nullptr);
    if (hit < 0) return;
    if (!(GetWindowLongPtrW(hwnd_, GWL_STYLE) & TCS_FOCUSNEVER) && GetFocus() != hwnd_) SetFocus(hwnd_);
    SelectByUser(hit);
}

int TTabControlWindow::HitTest(POINT pt, UINT* flags) {
    Layout();
    // The selected tab stands out of the row and is tested first.
    if (pt.x >= VisibleRight()) {
        if (flags) *flags = TCHT_NOWHERE;
        return -1;
    }
    // Edges are half-open, so neighbouring tabs do not both claim a shared border, and an empty
    // rectangle is never hit. A tab partly scrolled off has a negative left side and counts only
    // from 0 on.
    auto hits = [&](int index) {
        const RECT r = ItemRect(index);
        return pt.x >= std::max(0, int(r.left)) && pt.x < r.right && pt.y >= r.top && pt.y < r.bottom;
    };
    int hit = -1;
    if (selected_ >= 0 && hits(selected_)) hit = selected_;
    for (int i = 0; hit < 0 && size_t(i) < tabs_.size(); ++i)
        if (hits(i)) hit = i;
    if (flags) *flags = hit < 0 ? TCHT_NOWHERE : TCHT_ONITEMLABEL;
    return hit;
}
