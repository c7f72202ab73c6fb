/*
 * Keeps the items, answers the window's messages and works out selection, expansion, scrolling and
 * geometry. Items are owned by roots_ or by their parent's children, and live_ holds the address
 * of each existing item, so a handle from outside is looked up there before use. Rows() flattens
 * the expanded branches into a cached list, while rowCount_ is counted separately; code that shows
 * or hides items adjusts rowCount_ and then calls RowsChanged. Notifications can change the tree
 * while a method is still running, which is why several methods consult live_ again afterwards.
 */
#include "platform/win/controls/TreeViewWindow.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "platform/win/controls/Controls.h"
#include "platform/win/controls/ScrollTarget.h"
#include "platform/win/controls/StandardControls.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/imagelist/ImageList.h"
#include "platform/win/nc/ScrollBars.h"
#include "platform/win/paint/Paint.h"
#include "platform/win/text/Text.h"

namespace {

// At most this many characters of callback text are read, even when the parent points pszText at
// storage of its own.
constexpr int kTextBufferLength = 260;

} // namespace

LRESULT TreeViewWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return ControlWindowProc<TTreeViewWindow>(hwnd, message, wParam, lParam);
}

TTreeViewWindow::~TTreeViewWindow() {
    // Only objects made by the control are freed; font_ and the image lists were handed in from
    // outside.
    if (hotFont_) DeleteObject(ToGdiObject(hotFont_));
    if (editBrush_) DeleteObject(ToGdiObject(editBrush_));
}

DWORD TTreeViewWindow::Style() const { return DWORD(GetWindowLongPtrW(hwnd_, GWL_STYLE)); }

LRESULT TTreeViewWindow::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE:
        // Hiding the bar takes WS_VSCROLL away; the tree keeps it for when there is something to scroll.
        scrollBar_ = Style() & WS_VSCROLL;
        UpdateItemHeight();
        return 0;
    case WM_DESTROY:
        // Set before the items go, so that deleting them neither moves the caret nor scrolls or
        // redraws. TVN_DELETEITEMW is still sent for each, giving the parent its chance to release
        // what it attached.
        destroying_ = true;
        while (!roots_.empty()) DeleteItem(roots_.back().get());
        return 0;
    case WM_SETFONT:
        font_ = reinterpret_cast<HFONT>(wParam);
        // The hot font is an underlined copy of the old font and has to be rebuilt from the new
        // one.
        if (hotFont_) DeleteObject(ToGdiObject(std::exchange(hotFont_, nullptr)));
        UpdateItemHeight();
        if (LOWORD(lParam)) InvalidateRect(hwnd_, nullptr, TRUE);
        return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(font_);
    // A taller window can leave top_ beyond its new limit, so it is clamped again. The scroll bar
    // is updated separately because the page size changes even when top_ does not.
    case WM_SIZE: SetTop(top_); UpdateScrollBar(); return 0;
    // Claims the background as erased, which avoids flicker; PaintItems fills it.
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: return PaintControl(hwnd_, wParam, [this](HDC dc, const RECT& area) { Paint(dc, area); });
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_SETFOCUS:
    case WM_KILLFOCUS: {
        focused_ = message == WM_SETFOCUS;
        InvalidateItem(caret_);
        NMHDR header{};
        Notify(header, focused_ ? NM_SETFOCUS : NM_KILLFOCUS);
        return 0;
    }
    case WM_KEYDOWN: KeyDown(UINT(wParam)); return 0;
    case WM_TIMER: EditWaitEnded(UINT_PTR(wParam)); return 0;
    case WM_CTLCOLOREDIT:
        if (edit_ && reinterpret_cast<HWND>(lParam) == edit_) return EditColors(reinterpret_cast<HDC>(wParam));
        return DefWindowProcW(hwnd_, message, wParam, lParam);
    case WM_CHAR: Char(char16_t(wParam)); return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        ButtonDown(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}, message == WM_LBUTTONDBLCLK);
        return 0;
    case WM_RBUTTONDOWN: RightButtonDown(); return 0;
    case WM_MOUSEMOVE: MouseMove(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}); return 0;
    case WM_MOUSELEAVE: SetHot(nullptr); return 0;
    case WM_VSCROLL: Scroll(LOWORD(wParam)); return 0;
    // Three rows a notch. Multiplying before dividing keeps finer steps: a delta of 40 gives 3 *
    // 40 / 120 = 1 row.
    case WM_MOUSEWHEEL: SetTop(top_ - 3 * GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA); return 0;

    case TVM_INSERTITEMW: return lParam ? InsertItem(*reinterpret_cast<const TVINSERTSTRUCTW*>(lParam)) : 0;
    case TVM_DELETEITEM: {
        const HTREEITEM handle = reinterpret_cast<HTREEITEM>(lParam);
        // Both TVI_ROOT and null mean the whole tree.
        if (handle == TVI_ROOT || !handle) {
            while (!roots_.empty()) DeleteItem(roots_.back().get());
            return TRUE;
        }
        TItem* item = FromHandle(handle);
        return item && DeleteItem(item);
    }
    case TVM_EXPAND: return Expand(FromHandle(reinterpret_cast<HTREEITEM>(lParam)), UINT(wParam));
    case TVM_GETITEMRECT: {
        auto* rect = reinterpret_cast<RECT*>(lParam);
        if (!rect) return FALSE;
        // The caller passes the handle in the first bytes of the rectangle, so it must be read
        // before the rectangle is filled in.
        TItem* item = FromHandle(*reinterpret_cast<HTREEITEM*>(rect));
        return item && GetItemRect(item, wParam != 0, *rect);
    }
    case TVM_GETCOUNT: return LRESULT(live_.size());
    case TVM_GETVISIBLECOUNT: return RowsInView();
    case TVM_GETINDENT: return indent_;
    case TVM_SETINDENT:
        indent_ = std::max(int(wParam), 0);
        InvalidateRect(hwnd_, nullptr, TRUE);
        return TRUE;
    case TVM_GETIMAGELIST:
        return reinterpret_cast<LRESULT>(wParam == TVSIL_STATE ? stateImages_ : wParam == TVSIL_NORMAL ? images_ : nullptr);
    case TVM_SETIMAGELIST: {
        HIMAGELIST& slot = wParam == TVSIL_STATE ? stateImages_ : images_;
        // Other list kinds are turned away before the slot is written.
        if (wParam != TVSIL_STATE && wParam != TVSIL_NORMAL) return 0;
        const HIMAGELIST old = slot;
        slot = reinterpret_cast<HIMAGELIST>(lParam);
        // The tallest of text and image sets the row height, so a new list can change it.
        UpdateItemHeight();
        InvalidateRect(hwnd_, nullptr, TRUE);
        return reinterpret_cast<LRESULT>(old);
    }
    case TVM_GETNEXTITEM: {
        TItem* item = FromHandle(reinterpret_cast<HTREEITEM>(lParam));
        // A handle that is not null but unknown fails, while null goes on: TVGN_ROOT and
        // TVGN_CARET need no item.
        if (lParam && !item) return 0;
        return GetNextItem(UINT(wParam), item);
    }
    case TVM_SELECTITEM: {
        TItem* item = FromHandle(reinterpret_cast<HTREEITEM>(lParam));
        // Null is allowed past this point because selecting nothing clears the caret or the drop
        // highlight.
        if (lParam && !item) return FALSE;
        switch (wParam) {
        case TVGN_CARET: return Select(item, TVC_UNKNOWN);
        case TVGN_DROPHILITE:
            InvalidateItem(dropHilite_);
            dropHilite_ = item;
            InvalidateItem(dropHilite_);
            return TRUE;
        case TVGN_FIRSTVISIBLE:
            if (!item) return FALSE;
            // Expands collapsed ancestors first; without that the item would have no row for
            // SetTop to use. Near the end of the list SetTop clamps, and the item then stands
            // lower than the top.
            EnsureVisible(item);
            SetTop(RowOf(item));
            return TRUE;
        default: return FALSE;
        }
    }
    case TVM_SETBKCOLOR:
    case TVM_SETTEXTCOLOR: {
        COLORREF& slot = message == TVM_SETBKCOLOR ? bkColor_ : textColor_;
        const COLORREF old = std::exchange(slot, COLORREF(lParam));
        if (old != slot) InvalidateRect(hwnd_, nullptr, TRUE);
        // While the system colour is in use the old value returned is COLORREF(-1), not the colour
        // on screen.
        return LRESULT(old);
    }
    case TVM_GETBKCOLOR: return LRESULT(bkColor_);
    case TVM_GETTEXTCOLOR: return LRESULT(textColor_);
    case TVM_GETITEMW: return lParam && GetItem(*reinterpret_cast<TVITEMW*>(lParam));
    case TVM_SETITEMW: return lParam && SetItem(*reinterpret_cast<const TVITEMW*>(lParam));
    case TVM_HITTEST: {
        auto* info = reinterpret_cast<TVHITTESTINFO*>(lParam);
        if (!info) return 0;
        info->hItem = ToHandle(HitTest(info->pt, info->flags));
        return reinterpret_cast<LRESULT>(info->hItem);
    }
    case TVM_ENSUREVISIBLE: {
        TItem* item = FromHandle(reinterpret_cast<HTREEITEM>(lParam));
        if (!item) return FALSE;
        EnsureVisible(item);
        return TRUE;
    }
    case TVM_EDITLABELW: return reinterpret_cast<LRESULT>(EditLabel(FromHandle(reinterpret_cast<HTREEITEM>(lParam))));
    case TVM_GETEDITCONTROL: return reinterpret_cast<LRESULT>(edit_);
    case TVM_ENDEDITLABELNOW: return EndEditLabel(wParam != 0);
    case TVM_SORTCHILDREN: {
        const HTREEITEM handle = reinterpret_cast<HTREEITEM>(lParam);
        TItem* item = handle == TVI_ROOT || !handle ? nullptr : FromHandle(handle);
        // Null and TVI_ROOT sort the top level; an unknown handle must not fall into that case.
        if (handle && handle != TVI_ROOT && !item) return FALSE;
        return SortChildren(item, wParam != 0);
    }
    default: return DefWindowProcW(hwnd_, message, wParam, lParam);
    }
}

// --- Items --------------------------------------------------------------------------

TTreeViewWindow::TItem* TTreeViewWindow::FromHandle(HTREEITEM handle) const {
    auto* item = reinterpret_cast<TItem*>(handle);
    // A handle is the item's address. The lookup compares it without reading through it, so a
    // handle to a deleted item that is no longer in live_ gives null.
    return live_.contains(item) ? item : nullptr;
}

LRESULT TTreeViewWindow::InsertItem(const TVINSERTSTRUCTW& insert) {
    TItem* parent = nullptr;
    if (insert.hParent && insert.hParent != TVI_ROOT) {
        parent = FromHandle(insert.hParent);
        if (!parent) return 0;
    }
    auto& siblings = parent ? parent->children : roots_;
    auto item = std::make_unique<TItem>();
    item->parent = parent;
    // Fields go in before the item is linked, because TVI_SORT needs its text, and callback text
    // needs its param.
    ApplyItem(*item, insert.item);
    size_t at = siblings.size();
    if (insert.hInsertAfter == TVI_FIRST) {
        at = 0;
    } else if (insert.hInsertAfter == TVI_SORT) {
        const String text = Shown(*item, TVIF_TEXT).text;
        at = 0;
        // Passing equal texts puts the new item after them: among "apple" and "pear", "banana"
        // stops at index 1. The scan assumes siblings are already in order.
        while (at < siblings.size() && AnsiCompareText(Shown(*siblings[at], TVIF_TEXT).text, text) <= 0)
            ++at;
    } else if (insert.hInsertAfter && insert.hInsertAfter != TVI_LAST) {
        TItem* after = FromHandle(insert.hInsertAfter);
        // An item to insert after that is unknown, or has another parent, leaves the position at
        // the end.
        if (after && after->parent == parent) at = size_t(IndexInParent(after)) + 1;
    }
    TItem* raw = item.get();
    live_.insert(raw);
    siblings.insert(siblings.begin() + std::ptrdiff_t(at), std::move(item));
    // A new item has no children, so it adds exactly one row. In the other branch parent cannot be
    // null, since a root item shows in every case.
    if (Shows(*raw)) {
        ++rowCount_;
        RowsChanged();
    } else if (parent->children.size() == 1 && Shows(*parent)) {
        InvalidateItem(parent); // its button appears
    }
    return reinterpret_cast<LRESULT>(ToHandle(raw));
}

void TTreeViewWindow::ApplyItem(TItem& item, const TVITEMW& fields) {
    if (fields.mask & TVIF_TEXT) {
        // LPSTR_TEXTCALLBACKW is a marker and not a readable string, so it is recognised before
        // the text is copied.
        item.textCallback = fields.pszText == LPSTR_TEXTCALLBACKW;
        item.text = item.textCallback || !fields.pszText ? String() : String(fields.pszText);
    }
    if (fields.mask & TVIF_IMAGE) item.image = fields.iImage;
    if (fields.mask & TVIF_SELECTEDIMAGE) item.selectedImage = fields.iSelectedImage;
    if (fields.mask & TVIF_CHILDREN) item.childrenFlag = fields.cChildren;
    if (fields.mask & TVIF_PARAM) item.param = fields.lParam;
    // The selection is the caret's to say.
    if (fields.mask & TVIF_STATE) {
        // Only bits in the mask change: state 0x60 with mask 0x40 and new bits 0 becomes 0x20.
        const UINT mask = fields.stateMask & ~TVIS_SELECTED;
        item.state = (item.state & ~mask) | (fields.state & mask);
    }
}

bool TTreeViewWindow::DeleteItem(TItem* item) {
    // The edit is cancelled while its item still exists, since ending it notifies the parent about
    // that item.
    if (item == editItem_) EndEditLabel(true);
    // Children go first, each with its own notification and row count, so that later only this
    // item's single row is left to subtract.
    DeleteChildren(*item);
    // Sent while the item is still linked and in live_, so the parent can look it up and read its
    // param.
    NotifyTree(TVN_DELETEITEMW, 0, item, nullptr);
    if (dropHilite_ == item) dropHilite_ = nullptr;
    if (hot_ == item) hot_ = nullptr;
    if (caret_ == item) {
        // Cleared before another item is selected, so TVN_SELCHANGEDW names no old item. The caret
        // passes to the next sibling, else the previous one, else the parent.
        caret_ = nullptr;
        if (!destroying_) {
            TItem* next = Next(item);
            if (!next) next = Previous(item);
            if (!next) next = item->parent;
            if (next) Select(next, TVC_UNKNOWN);
        }
    }
    auto& siblings = Siblings(item);
    TItem* parent = item->parent;
    // Visibility and parent are noted before the erase, which frees the item; the pointer must not
    // be followed after that.
    const bool shown = Shows(*item);
    live_.erase(item);
    siblings.erase(siblings.begin() + IndexInParent(item));
    if (shown) {
        // The count falls before RowsChanged, which clamps the scroll position by it and drops the
        // cached list that still holds the freed address.
        --rowCount_;
        RowsChanged();
    } else if (parent->children.empty() && Shows(*parent)) {
        InvalidateItem(parent); // its button goes
    }
    return true;
}

void TTreeViewWindow::DeleteChildren(TItem& item) {
    while (!item.children.empty()) DeleteItem(item.children.back().get());
}

bool TTreeViewWindow::GetItem(TVITEMW& fields) {
    TItem* item = FromHandle(fields.hItem);
    if (!item) return false;
    const TShown shown = Shown(*item, fields.mask & (TVIF_TEXT | TVIF_IMAGE | TVIF_CHILDREN));
    // Without a buffer the text's length (without the terminator) comes back in cchTextMax.
    if ((fields.mask & TVIF_TEXT) && !fields.pszText) fields.cchTextMax = int(shown.text.size());
    if ((fields.mask & TVIF_TEXT) && fields.pszText && fields.cchTextMax > 0) {
        // Longer text is cut to fit: "Folder" with cchTextMax 5 gives "Fold" and the terminator.
        const size_t n = std::min(shown.text.size(), size_t(fields.cchTextMax - 1));
        std::copy_n(shown.text.data(), n, fields.pszText);
        fields.pszText[n] = u'\0';
    }
    // Shown gives the image as drawn, which for the caret is the selected one, so a stored image
    // is taken from the item itself.
    if (fields.mask & TVIF_IMAGE) fields.iImage = item->image == I_IMAGECALLBACK ? shown.image : item->image;
    if (fields.mask & TVIF_SELECTEDIMAGE) fields.iSelectedImage = item->selectedImage;
    if (fields.mask & TVIF_CHILDREN) fields.cChildren = shown.hasChildren ? 1 : 0;
    if (fields.mask & TVIF_PARAM) fields.lParam = item->param;
    if (fields.mask & TVIF_STATE) {
        // Selection and drop highlight are not kept in the item's state; they are added here from
        // caret_ and dropHilite_.
        const UINT state = item->state | (item == caret_ ? TVIS_SELECTED : 0u) |
                           (item == dropHilite_ ? TVIS_DROPHILITED : 0u);
        fields.state = state & fields.stateMask;
    }
    return true;
}

bool TTreeViewWindow::SetItem(const TVITEMW& fields) {
    TItem* item = FromHandle(fields.hItem);
    if (!item) return false;
    const bool wasExpanded = item->state & TVIS_EXPANDED;
    ApplyItem(*item, fields);
    const bool expanded = item->state & TVIS_EXPANDED;
    // Setting TVIS_EXPANDED this way opens or closes the branch without the expanding
    // notifications, but the row count must still follow.
    if (expanded != wasExpanded && ExpandedChanged(*item, expanded)) RowsChanged();
    InvalidateItem(item);
    return true;
}

int TTreeViewWindow::IndexInParent(const TItem* item) {
    const auto& siblings = Siblings(const_cast<TItem*>(item));
    // A linear search, so Next and Previous take longer the more siblings there are.
    for (size_t i = 0; i < siblings.size(); ++i)
        if (siblings[i].get() == item) return int(i);
    return -1;
}

TTreeViewWindow::TItem* TTreeViewWindow::Next(TItem* item) {
    auto& siblings = Siblings(item);
    const size_t i = size_t(IndexInParent(item)) + 1;
    return i < siblings.size() ? siblings[i].get() : nullptr;
}

TTreeViewWindow::TItem* TTreeViewWindow::Previous(TItem* item) {
    const int i = IndexInParent(item);
    return i > 0 ? Siblings(item)[size_t(i) - 1].get() : nullptr;
}

LRESULT TTreeViewWindow::GetNextItem(UINT code, TItem* item) {
    TItem* found = nullptr;
    switch (code) {
    case TVGN_ROOT: found = roots_.empty() ? nullptr : roots_.front().get(); break;
    case TVGN_CARET: found = caret_; break;
    case TVGN_DROPHILITE: found = dropHilite_; break;
    case TVGN_FIRSTVISIBLE: found = top_ < int(Rows().size()) ? Rows()[size_t(top_)] : nullptr; break;
    case TVGN_NEXT: found = item ? Next(item) : nullptr; break;
    case TVGN_PREVIOUS: found = item ? Previous(item) : nullptr; break;
    case TVGN_PARENT: found = item ? item->parent : nullptr; break;
    case TVGN_CHILD: {
        // Without an item the top level is meant, so TVGN_CHILD with null gives the first root.
        const auto& children = item ? item->children : roots_;
        found = children.empty() ? nullptr : children.front().get();
        break;
    }
    case TVGN_NEXTVISIBLE:
    case TVGN_PREVIOUSVISIBLE: {
        const int row = item ? RowOf(item) : -1;
        // An item inside a collapsed branch has no row and so no visible neighbour. Visible here
        // means present in Rows(), not necessarily inside the window.
        if (row < 0) break;
        const int other = row + (code == TVGN_NEXTVISIBLE ? 1 : -1);
        if (other >= 0 && other < int(Rows().size())) found = Rows()[size_t(other)];
        break;
    }
    default: break;
    }
    return reinterpret_cast<LRESULT>(found ? ToHandle(found) : nullptr);
}

bool TTreeViewWindow::SortChildren(TItem* parent, bool recurse) {
    auto& children = parent ? parent->children : roots_;
    std::vector<String> keys;
    // Each text is fetched once in advance; asking inside the comparison would send a notification
    // for callback text again and again during the sort.
    for (auto& child : children) keys.push_back(Shown(*child, TVIF_TEXT).text);
    std::vector<std::pair<String, std::unique_ptr<TItem>>> keyed;
    // From here until the items are moved back, children holds null pointers, so nothing that
    // walks the tree or notifies the parent may run in between.
    for (size_t i = 0; i < children.size(); ++i) keyed.emplace_back(std::move(keys[i]), std::move(children[i]));
    // Stable, so items with equal text keep their present order.
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return AnsiCompareText(a.first, b.first) < 0; });
    for (size_t i = 0; i < keyed.size(); ++i) children[i] = std::move(keyed[i].second);
    if (recurse)
        for (auto& child : children) SortChildren(child.get(), true);
    // The number of rows is unchanged, but the cached order is not.
    RowsChanged();
    return true;
}

TTreeViewWindow::TShown TTreeViewWindow::Shown(const TItem& item, UINT mask) {
    // Starts from the stored values; the caret shows its selected image. Callback fields named in
    // the mask are then gathered into a single TVN_GETDISPINFOW.
    TShown shown{item.text, caret_ == &item ? item.selectedImage : item.image, false};
    NMTVDISPINFOW info{};
    info.item.hItem = ToHandle(&item);
    info.item.lParam = item.param;
    info.item.state = item.state;
    char16_t buffer[kTextBufferLength] = {};
    if ((mask & TVIF_TEXT) && item.textCallback) {
        info.item.mask |= TVIF_TEXT;
        // The parent may write into this buffer or point pszText elsewhere. Either way the text is
        // copied into the result before the buffer goes out of scope.
        info.item.pszText = buffer;
        info.item.cchTextMax = kTextBufferLength;
    }
    if ((mask & TVIF_IMAGE) && item.image == I_IMAGECALLBACK) info.item.mask |= TVIF_IMAGE;
    if ((mask & TVIF_IMAGE) && caret_ == &item && item.selectedImage == I_IMAGECALLBACK)
        info.item.mask |= TVIF_SELECTEDIMAGE;
    if ((mask & TVIF_CHILDREN) && item.childrenFlag == I_CHILDRENCALLBACK) info.item.mask |= TVIF_CHILDREN;
    if (info.item.mask) {
        Notify(info.hdr, TVN_GETDISPINFOW);
        if (info.item.mask & TVIF_TEXT) {
            const char16_t* text = info.item.pszText ? info.item.pszText : u"";
            shown.text = String(text, std::find(text, text + kTextBufferLength, u'\0'));
        }
        // The selected and the plain image arrive in separate fields, and only the one that suits
        // the item's present state is used.
        if (caret_ == &item && (info.item.mask & TVIF_SELECTEDIMAGE))
            shown.image = info.item.iSelectedImage;
        else if (caret_ != &item && (info.item.mask & TVIF_IMAGE))
            shown.image = info.item.iImage;
    }
    // For I_CHILDRENCALLBACK the answer is false unless TVIF_CHILDREN was asked for, so
    // hasChildren counts only for callers that put it in the mask. A positive childrenFlag
    // promises children that need not be inserted yet.
    if (item.childrenFlag == I_CHILDRENCALLBACK)
        shown.hasChildren = (info.item.mask & TVIF_CHILDREN) && info.item.cChildren != 0;
    else
        shown.hasChildren = item.childrenFlag > 0 || !item.children.empty();
    return shown;
}

bool TTreeViewWindow::HasChildren(const TItem& item) {
    // Real children settle the question without asking the parent.
    if (!item.children.empty()) return true;
    return Shown(item, TVIF_CHILDREN).hasChildren;
}

int TTreeViewWindow::Level(const TItem& item) const {
    int level = 0;
    for (const TItem* p = item.parent; p; p = p->parent) ++level;
    return level;
}

LRESULT TTreeViewWindow::Notify(NMHDR& header, UINT code) {
    return SendNotify(hwnd_, code, header);
}

LRESULT TTreeViewWindow::NotifyTree(UINT code, UINT action, TItem* oldItem, TItem* newItem) {
    NMTREEVIEWW info{};
    info.action = action;
    auto fill = [&](TVITEMW& fields, TItem* item) {
        // A missing item leaves its half of the structure zero.
        if (!item) return;
        fields.mask = TVIF_HANDLE | TVIF_PARAM | TVIF_STATE;
        fields.hItem = ToHandle(item);
        fields.lParam = item->param;
        // The selected bit follows caret_ at the moment of sending: in TVN_SELCHANGINGW the old
        // item carries it, in TVN_SELCHANGEDW normally the new one.
        fields.state = item->state | (item == caret_ ? TVIS_SELECTED : 0u);
        fields.stateMask = ~0u;
    };
    fill(info.itemOld, oldItem);
    fill(info.itemNew, newItem);
    return Notify(info.hdr, code);
}

// --- Selection and expansion --------------------------------------------------------

bool TTreeViewWindow::Select(TItem* item, UINT cause) {
    // Selecting the caret again sends no notification but still brings it into view.
    if (item == caret_) {
        if (item) EnsureVisible(item);
        return true;
    }
    if (NotifyTree(TVN_SELCHANGINGW, cause, caret_, item)) return false;
    if (item && !FromHandle(ToHandle(item))) return false; // deleted while asking
    // Read again after the question, because the parent may have deleted or moved the old caret
    // while answering.
    TItem* old = caret_ && live_.contains(caret_) ? caret_ : nullptr;
    // Changed before TVN_SELCHANGEDW, so a parent that asks for the selection in its handler gets
    // the new item.
    caret_ = item;
    InvalidateItem(old);
    InvalidateItem(item);
    if (item) EnsureVisible(item);
    NotifyTree(TVN_SELCHANGEDW, cause, old, item);
    return true;
}

bool TTreeViewWindow::Expand(TItem* item, UINT code) {
    if (!item) return false;
    const bool expanded = item->state & TVIS_EXPANDED;
    // TVE_TOGGLE has both the collapse and the expand bit, so masking with it keeps the action and
    // drops additional flags.
    const UINT action = code & TVE_TOGGLE;
    const bool expand = action == TVE_TOGGLE ? !expanded : action == TVE_EXPAND;
    // No action, or a branch already in the wanted state, reports false and sends nothing.
    if (action == 0 || expand == expanded) return false;
    if (!HasChildren(*item)) return false;
    const UINT notified = expand ? TVE_EXPAND : TVE_COLLAPSE;
    // The parent can refuse with a nonzero answer, or insert the children only now. As the branch
    // is still closed, children added here are not counted as rows until ExpandedChanged does so.
    if (NotifyTree(TVN_ITEMEXPANDINGW, notified, nullptr, item)) return false;
    if (!live_.contains(item)) return false;
    item->state = expand ? item->state | TVIS_EXPANDED : item->state & ~TVIS_EXPANDED;
    // Must come before Select below, which looks up rows and would otherwise find the stale list.
    const bool rowsChanged = ExpandedChanged(*item, expand);
    // A collapsed branch cannot hold the caret in sight: it moves up to the branch.
    if (!expand && caret_) {
        for (TItem* p = caret_->parent; p; p = p->parent)
            if (p == item) {
                Select(item, TVC_UNKNOWN);
                break;
            }
    }
    if (rowsChanged) RowsChanged();
    NotifyTree(TVN_ITEMEXPANDEDW, notified, nullptr, item);
    return true;
}

void TTreeViewWindow::ExpandAll(TItem& item) {
    // The result is ignored: a branch that was already open, or that the parent kept closed, still
    // has its children visited.
    Expand(&item, TVE_EXPAND);
    if (!live_.contains(&item)) return;
    // An index is used because handlers may insert children and so reallocate the vector, which
    // would break an iterator.
    for (size_t i = 0; i < item.children.size(); ++i) ExpandAll(*item.children[i]);
}

// --- Rows and scrolling -------------------------------------------------------------

const std::vector<TTreeViewWindow::TItem*>& TTreeViewWindow::Rows() {
    // The reference stays the same, but its contents are rebuilt by the first call after a change,
    // so it should not be held across one.
    if (rowsValid_) return rows_;
    rows_.clear();
    // A lambda cannot name itself, so it is passed in as self. Roots A, open with children B and
    // C, and D give A, B, C, D.
    auto add = [this](auto& self, const std::vector<std::unique_ptr<TItem>>& items) -> void {
        for (const auto& item : items) {
            rows_.push_back(item.get());
            if (item->state & TVIS_EXPANDED) self(self, item->children);
        }
    };
    add(add, roots_);
    rowsValid_ = true;
    return rows_;
}

// True when each ancestor is expanded; the row may still be scrolled out of sight.
bool TTreeViewWindow::Shows(const TItem& item) {
    for (const TItem* p = item.parent; p; p = p->parent)
        if (!(p->state & TVIS_EXPANDED)) return false;
    return true;
}

int TTreeViewWindow::RowsBelow(const TItem& item) {
    int rows = 0;
    // The item's own state is not looked at, so the result holds both when opening and when
    // closing. Three children, one of them open with two of its own, give 5.
    for (const auto& child : item.children) rows += 1 + (child->state & TVIS_EXPANDED ? RowsBelow(*child) : 0);
    return rows;
}

bool TTreeViewWindow::ExpandedChanged(const TItem& item, bool expanded) {
    // Inside a closed branch, or without children, no row appears or disappears. A true result
    // obliges the caller to call RowsChanged.
    if (!Shows(item) || item.children.empty()) return false;
    const int below = RowsBelow(item);
    rowCount_ += expanded ? below : -below;
    rowsValid_ = false;
    return true;
}

void TTreeViewWindow::RowsChanged() {
    rowsValid_ = false;
    if (destroying_) return;
    // Fewer rows can lower the limit for top_. SetTop does nothing more when the position stays,
    // so the scroll bar is updated separately.
    SetTop(top_);
    UpdateScrollBar();
    InvalidateRect(hwnd_, nullptr, TRUE);
}

int TTreeViewWindow::RowOf(const TItem* item) {
    const auto& rows = Rows();
    const auto it = std::find(rows.begin(), rows.end(), item);
    return it == rows.end() ? -1 : int(it - rows.begin());
}

int TTreeViewWindow::ClientHeight() const {
    RECT client{};
    GetClientRect(hwnd_, &client);
    return client.bottom;
}

// Only whole rows count: a client of 100 with rows of 18 holds 5. The minimum of 1 keeps paging
// moving in a tiny window.
int TTreeViewWindow::RowsInView() const { return std::max(ClientHeight() / std::max(itemHeight_, 1), 1); }

// Rows still in sight move with their pixels; only the uncovered ones are painted.
void TTreeViewWindow::SetTop(int top) {
    // With 20 rows and 5 in view the last top is 15, which leaves the final row at the bottom.
    const int maxTop = std::max(rowCount_ - RowsInView(), 0);
    top = std::clamp(top, 0, maxTop);
    if (top == top_) return;
    // The edit was placed over a label that is about to move, so it is closed and its text offered
    // to the parent.
    EndEditLabel(false);
    // Taken before top_ changes: going from 10 to 12 with rows of 18 gives -36, which moves the
    // picture up.
    const int dy = (top_ - top) * itemHeight_;
    top_ = top;
    UpdateScrollBar();
    if (destroying_) return;
    // A move of a full client height or more leaves no pixels worth keeping.
    if (std::abs(dy) < ClientHeight())
        ScrollWindowEx(hwnd_, 0, dy, nullptr, nullptr, nullptr, nullptr, SW_INVALIDATE);
    else
        InvalidateRect(hwnd_, nullptr, TRUE);
}

void TTreeViewWindow::EnsureVisible(TItem* item) {
    bool expanded = false;
    // Goes from the inside out. An inner branch opened under a closed one adds no rows yet;
    // opening the outer one counts them all together.
    for (TItem* p = item->parent; p; p = p->parent)
        if (!(p->state & TVIS_EXPANDED)) expanded |= Expand(p, TVE_EXPAND);
    if (expanded && !live_.contains(item)) return;
    const int row = RowOf(item);
    // The parent may have refused to open an ancestor, and the item then has no row.
    if (row < 0) return;
    // Scrolls no further than needed: with 5 rows in view from top 0, row 7 gives top 3.
    if (row < top_)
        SetTop(row);
    else if (row >= top_ + RowsInView())
        SetTop(row - RowsInView() + 1);
}

void TTreeViewWindow::UpdateScrollBar() {
    if (!scrollBar_ || destroying_) return;
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    // The range is inclusive: 20 rows end at 19, and with a page of 5 the thumb stops at 15, the
    // same limit as in SetTop.
    info.nMax = std::max(rowCount_ - 1, 0);
    info.nPage = UINT(RowsInView());
    info.nPos = top_;
    SetScrollInfo(hwnd_, SB_VERT, &info, TRUE);
}

void TTreeViewWindow::Scroll(WORD code) {
    if (const std::optional<int> to = ScrollTarget(hwnd_, SB_VERT, code, top_, {1, RowsInView(), rowCount_}))
        SetTop(*to);
}

void TTreeViewWindow::UpdateItemHeight() {
    int imageHeight = 0, imageWidth = 0;
    if (images_) ImageList_GetIconSize(images_, &imageWidth, &imageHeight);
    itemHeight_ = std::max(FontHeight(hwnd_, font_) + 3, imageHeight);
    // A new height changes how many rows fit, so the position is clamped again.
    SetTop(top_);
    UpdateScrollBar();
}

int TTreeViewWindow::IndentOf(const TItem& item) const {
    // Roots move one step in only when lines or buttons need that column. At level 2 with an
    // indent of 19 the result is 57 with the step and 38 without.
    const bool rootStep = (Style() & TVS_LINESATROOT) && (Style() & (TVS_HASLINES | TVS_HASBUTTONS));
    return (Level(item) + (rootStep ? 1 : 0)) * indent_;
}

int TTreeViewWindow::ImageWidth() const {
    int width = 0, height = 0;
    if (images_) ImageList_GetIconSize(images_, &width, &height);
    // The width is reserved for items without an image too, which keeps labels on one level
    // aligned.
    return images_ ? width + 2 : 0;
}

bool TTreeViewWindow::GetItemRect(TItem* item, bool textOnly, RECT& rect) {
    const int row = RowOf(item);
    if (row < 0) return false;
    RECT client{};
    GetClientRect(hwnd_, &client);
    // Negative for rows above the top, so the rectangle may lie outside the client; only an item
    // missing from Rows() fails.
    const int top = (row - top_) * itemHeight_;
    const RECT whole{0, top, client.right, top + itemHeight_};
    rect = textOnly ? LabelRect(*item, whole) : whole;
    return true;
}

RECT TTreeViewWindow::LabelRect(TItem& item, const RECT& row) {
    const HDC dc = GetDC(hwnd_);
    const HGDIOBJ old = font_ ? SelectObject(dc, ToGdiObject(font_)) : nullptr;
    const String text = Shown(item, TVIF_TEXT).text;
    SIZE size{};
    GetTextExtentPoint32W(dc, text.c_str(), int(text.size()), &size);
    if (old) SelectObject(dc, old);
    ReleaseDC(hwnd_, dc);
    const int left = IndentOf(item) + ImageWidth();
    // The 4 extra pixels are a margin of 2 on each side, matching the text start in DrawRow.
    return RECT{left, row.top, left + int(size.cx) + 4, row.bottom};
}

TTreeViewWindow::TItem* TTreeViewWindow::HitTest(POINT pt, UINT& flags) {
    RECT client{};
    GetClientRect(hwnd_, &client);
    flags = 0;
    if (pt.y < 0) flags |= TVHT_ABOVE;
    if (pt.y >= client.bottom) flags |= TVHT_BELOW;
    if (pt.x < 0) flags |= TVHT_TOLEFT;
    if (pt.x >= client.right) flags |= TVHT_TORIGHT;
    // Outside the client the flags may combine, such as above and to the left, and no item is
    // returned.
    if (flags) return nullptr;
    // With top_ 3 and rows of 18, y = 40 falls in row 3 + 2 = 5.
    const int row = top_ + pt.y / std::max(itemHeight_, 1);
    if (row >= int(Rows().size())) {
        flags = TVHT_NOWHERE;
        return nullptr;
    }
    TItem* item = Rows()[size_t(row)];
    const int indent = IndentOf(*item);
    const int rowTop = (row - top_) * itemHeight_;
    const RECT label = LabelRect(*item, RECT{0, rowTop, client.right, rowTop + itemHeight_});
    const bool buttons = (Style() & TVS_HASBUTTONS) && (item->parent || (Style() & TVS_LINESATROOT));
    // The button takes the last column before the item: for indent 38 and a step of 19, x from 19
    // to 37. HasChildren stands last because it may have to ask the parent.
    if (pt.x < indent)
        flags = buttons && pt.x >= indent - indent_ && HasChildren(*item) ? TVHT_ONITEMBUTTON : TVHT_ONITEMINDENT;
    else if (pt.x < label.left)
        flags = TVHT_ONITEMICON;
    else if (pt.x < label.right)
        flags = TVHT_ONITEMLABEL;
    else
        flags = TVHT_ONITEMRIGHT;
    return item;
}

void TTreeViewWindow::InvalidateItem(TItem* item) {
    // Null is accepted so that callers can pass hot_, caret_ or dropHilite_ without a test.
    if (!item || destroying_) return;
    RECT rect{};
    if (GetItemRect(item, false, rect)) InvalidateRect(hwnd_, &rect, TRUE);
}
