/*
 * Turns key presses, characters and mouse events into selection, expansion and label editing. Keys
 * work on row numbers in the list from Rows(), while mouse points go through HitTest; both end in
 * Select or Expand, which ask the parent and redraw. Key-downs and left-button presses first stop
 * a waiting label edit. Notifications run in the middle of these methods, so state read before one
 * may be out of date after it.
 */
#include <algorithm>

#include "platform/win/controls/Controls.h"
#include "platform/win/controls/TreeViewWindow.h"

void TTreeViewWindow::KeyDown(UINT vk) {
    StopEditWait();
    NMTVKEYDOWN key{};
    key.wVKey = WORD(vk);
    Notify(key.hdr, TVN_KEYDOWN);
    // Fetched after TVN_KEYDOWN, so that rows the parent adds or removes while handling the key
    // are counted.
    const auto& rows = Rows();
    if (rows.empty()) return;
    const int row = caret_ ? RowOf(caret_) : -1;
    const int last = int(rows.size()) - 1;
    auto selectRow = [&](int target) { Select(Rows()[size_t(std::clamp(target, 0, last))], TVC_BYKEYBOARD); };
    switch (vk) {
    case VK_UP: selectRow(row < 0 ? 0 : row - 1); break;
    case VK_DOWN: selectRow(row + 1); break;
    case VK_HOME: selectRow(0); break;
    case VK_END: selectRow(last); break;
    // A page keeps one row of overlap: 10 rows in view move the caret by 9, and a one-row view
    // still moves it by 1.
    case VK_PRIOR: selectRow(row - std::max(RowsInView() - 1, 1)); break;
    case VK_NEXT: selectRow(row + std::max(RowsInView() - 1, 1)); break;
    case VK_LEFT:
        if (!caret_) break;
        if ((caret_->state & TVIS_EXPANDED) && HasChildren(*caret_))
            Expand(caret_, TVE_COLLAPSE);
        else if (caret_->parent)
            Select(caret_->parent, TVC_BYKEYBOARD);
        break;
    case VK_RIGHT:
        if (!caret_ || !HasChildren(*caret_)) break;
        if (!(caret_->state & TVIS_EXPANDED))
            Expand(caret_, TVE_EXPAND);
        else if (!caret_->children.empty())
            Select(caret_->children.front().get(), TVC_BYKEYBOARD);
        break;
    case VK_ADD:
        if (caret_) Expand(caret_, TVE_EXPAND);
        break;
    case VK_SUBTRACT:
        if (caret_) Expand(caret_, TVE_COLLAPSE);
        break;
    case VK_MULTIPLY:
        if (caret_) ExpandAll(*caret_);
        break;
    default: break;
    }
}

// A letter selects the next row, after the caret and round to the top, whose text starts with it.
void TTreeViewWindow::Char(char16_t ch) {
    if (ch < u' ') return;
    const auto& rows = Rows();
    const int count = int(rows.size());
    const int from = caret_ ? RowOf(caret_) : -1;
    const String letter(1, ch);
    for (int step = 1; step <= count; ++step) {
        // With 5 rows and the caret on row 3 the order is 4, 0, 1, 2, 3; without a caret, from is
        // -1 and the search begins at row 0.
        TItem* item = Rows()[size_t((from + step + count) % count)];
        const String text = Shown(*item, TVIF_TEXT).text;
        if (!text.empty() && AnsiCompareText(text.substr(0, 1), letter) == 0) {
            Select(item, TVC_BYKEYBOARD);
            return;
        }
    }
}

void TTreeViewWindow::ButtonDown(POINT pt, bool doubleClick) {
    StopEditWait();
    // Focus and caret are read before SetFocus and Select change them: StartEditWait needs both as
    // they were before this press.
    const bool hadFocus = GetFocus() == hwnd_;
    TItem* const caretBefore = caret_;
    if (!hadFocus) SetFocus(hwnd_);
    UINT flags = 0;
    TItem* item = HitTest(pt, flags);
    NMHDR header{};
    if (item && (flags & TVHT_ONITEMBUTTON)) {
        Expand(item, TVE_TOGGLE);
        return;
    }
    const bool onItem = item && ((flags & TVHT_ONITEM) || (Style() & TVS_FULLROWSELECT));
    if (onItem) Select(item, TVC_BYMOUSE);
    if (!doubleClick) {
        StartEditWait(item, flags, hadFocus, caretBefore);
        Notify(header, NM_CLICK);
        return;
    }
    const LRESULT handled = Notify(header, NM_DBLCLK);
    // A nonzero answer from the parent suppresses the toggle, and the item may have been deleted
    // while the parent was told.
    if (!handled && onItem && live_.contains(item)) Expand(item, TVE_TOGGLE);
}

void TTreeViewWindow::RightButtonDown() {
    if (GetFocus() != hwnd_) SetFocus(hwnd_);
    NMHDR header{};
    Notify(header, NM_RCLICK);
}

void TTreeViewWindow::MouseMove(POINT pt) {
    if (!(Style() & TVS_TRACKSELECT)) return;
    UINT flags = 0;
    TItem* item = HitTest(pt, flags);
    const bool onItem = item && ((flags & (TVHT_ONITEMICON | TVHT_ONITEMLABEL)) || (Style() & TVS_FULLROWSELECT));
    SetHot(onItem ? item : nullptr);
}

// A hot item asks to hear when the pointer leaves the window.
void TTreeViewWindow::SetHot(TItem* item) {
    if (item == hot_) return;
    // Leave tracking lasts until the pointer leaves, so moving from one hot item to another needs
    // no new request.
    const bool tracking = hot_ != nullptr;
    InvalidateItem(hot_);
    hot_ = item;
    InvalidateItem(hot_);
    if (hot_ && !tracking) {
        TRACKMOUSEEVENT track{sizeof(TRACKMOUSEEVENT), TME_LEAVE, hwnd_, 0};
        TrackMouseEvent(&track);
    }
}
