// Editing an item's label in place: an "EDIT" child over the label, opened
// and closed with the parent's say through TVN_BEGINLABELEDITW and
// TVN_ENDLABELEDITW.

#include <algorithm>
#include <utility>

#include "platform/win/controls/Controls.h"
#include "platform/win/controls/TreeViewWindow.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/system/SystemMetrics.h"

namespace {

constexpr UINT_PTR kEditWaitTimer = 1;
// Room beyond the text, so that a few more characters are typed before the edit scrolls.
constexpr int kEditSlack = 32;

String WindowText(HWND hwnd) {
    // The extra character is room for the terminator; GetWindowTextW returns the count without it,
    // and the resize trims to that.
    String text(size_t(GetWindowTextLengthW(hwnd)) + 1, u'\0');
    text.resize(size_t(GetWindowTextW(hwnd, text.data(), int(text.size()))));
    return text;
}

} // namespace

// The text is lent, not copied, so it must outlive the notification. A null text tells the parent
// that the edit was cancelled.
TVITEMW TTreeViewWindow::EditedItem(TItem& item, char16_t* text) const {
    TVITEMW fields{};
    fields.mask = TVIF_HANDLE | TVIF_PARAM | TVIF_STATE | TVIF_TEXT;
    fields.hItem = ToHandle(&item);
    fields.lParam = item.param;
    fields.state = item.state | (&item == caret_ ? TVIS_SELECTED : 0u);
    fields.stateMask = ~0u;
    fields.pszText = text;
    fields.cchTextMax = text ? int(std::char_traits<char16_t>::length(text)) + 1 : 0;
    return fields;
}

HWND TTreeViewWindow::EditLabel(TItem* item) {
    KillTimer(hwnd_, kEditWaitTimer);
    // An edit still open is ended as if confirmed, so its text is offered to the parent before
    // another opens.
    if (edit_) EndEditLabel(false);
    // Select can be refused, and its notifications can move the caret elsewhere, so the caret is
    // checked as well as the result.
    if (!item || !live_.contains(item) || !Select(item, TVC_UNKNOWN) || caret_ != item) return nullptr;
    if (GetFocus() != hwnd_) SetFocus(hwnd_);
    String text = Shown(*item, TVIF_TEXT).text;
    const HWND edit = CreateWindowExW(0, u"EDIT", text.c_str(), WS_CHILD | WS_BORDER | ES_AUTOHSCROLL, 0, 0, 0, 0,
                                      hwnd_, nullptr, nullptr, nullptr);
    if (!edit) return nullptr;
    SendMessageW(edit, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
    // Set before the parent is asked, so that TVM_GETEDITCONTROL and TVM_ENDEDITLABELNOW already
    // work inside TVN_BEGINLABELEDITW.
    edit_ = edit;
    editItem_ = item;
    editProc_ = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&EditProc)));
    NMTVDISPINFOW info{};
    info.item = EditedItem(*item, text.data());
    const bool refused = Notify(info.hdr, TVN_BEGINLABELEDITW) != 0;
    if (edit_ != edit) return nullptr; // the parent ended it while asked
    if (refused || !live_.contains(item)) {
        // The flag makes EndEditLabel return at once if destroying the window leads back to it, so
        // a refused edit sends no TVN_ENDLABELEDITW.
        endingEdit_ = true;
        DestroyWindow(edit);
        edit_ = nullptr;
        editItem_ = nullptr;
        editProc_ = nullptr;
        endingEdit_ = false;
        return nullptr;
    }
    PlaceEdit(*item);
    ShowWindow(edit, SW_SHOW);
    SetFocus(edit);
    SendMessageW(edit, EM_SETSEL, 0, -1);
    return edit;
}

// Over the label: the edit's text where the label's was drawn, inside the client.
void TTreeViewWindow::PlaceEdit(const TItem& item) {
    RECT label{};
    if (!GetItemRect(const_cast<TItem*>(&item), true, label)) return;
    RECT client{};
    GetClientRect(hwnd_, &client);
    const int left = label.left + 1;
    // A label from 40 to 90 in a client 200 wide gives an edit from 41 to 122. Near the right
    // border the width stays at least kEditSlack, even if that runs past the client.
    const int right = std::max(std::min(label.right + kEditSlack, int(client.right)), left + kEditSlack);
    SetWindowPos(edit_, HWND_TOP, left, label.top, right - left, label.bottom - label.top, SWP_NOACTIVATE);
}

bool TTreeViewWindow::EndEditLabel(bool cancel) {
    // Destroying the edit can take its focus away, and WM_KILLFOCUS calls this method again;
    // endingEdit_ stops that second round.
    if (!edit_ || endingEdit_) return false;
    endingEdit_ = true;
    KillTimer(hwnd_, kEditWaitTimer);
    const HWND edit = edit_;
    TItem* item = editItem_;
    String text = WindowText(edit);
    bool accepted = false;
    if (live_.contains(item)) {
        NMTVDISPINFOW info{};
        info.item = EditedItem(*item, cancel ? nullptr : text.data());
        accepted = Notify(info.hdr, TVN_ENDLABELEDITW) != 0;
    }
    // Read before the window is destroyed, since that moves the focus. If the user had already
    // gone to another window, the focus is left there.
    const bool hadFocus = GetFocus() == edit;
    if (IsWindow(edit)) DestroyWindow(edit);
    edit_ = nullptr;
    editItem_ = nullptr;
    editProc_ = nullptr;
    // Checked a second time because the parent may have deleted the item during TVN_ENDLABELEDITW.
    // An item with callback text stores nothing here: its text stays the parent's to supply.
    if (live_.contains(item)) {
        if (!cancel && accepted && !item->textCallback) item->text = std::move(text);
        InvalidateItem(item);
    }
    if (hadFocus && !destroying_ && IsWindow(hwnd_)) SetFocus(hwnd_);
    endingEdit_ = false;
    return true;
}

LRESULT TTreeViewWindow::EditColors(HDC dc) {
    const COLORREF background = BackgroundColor();
    SetTextColor(dc, TextColor());
    SetBkColor(dc, background);
    // The brush is returned to the system for painting the edit, so it is kept between calls and
    // replaced only when the background colour has changed.
    if (editBrush_ && editBrushColor_ != background) DeleteObject(ToGdiObject(std::exchange(editBrush_, nullptr)));
    if (!editBrush_) {
        editBrush_ = CreateSolidBrush(background);
        editBrushColor_ = background;
    }
    return reinterpret_cast<LRESULT>(editBrush_);
}

LRESULT TTreeViewWindow::EditProc(HWND edit, UINT message, WPARAM wParam, LPARAM lParam) {
    TTreeViewWindow* tree = ControlState<TTreeViewWindow>(GetParent(edit));
    if (!tree || tree->edit_ != edit || !tree->editProc_) return DefWindowProcW(edit, message, wParam, lParam);
    const WNDPROC previous = tree->editProc_;
    switch (message) {
    // In a dialog this brings Return and Escape to the edit instead of to the default and cancel
    // buttons.
    case WM_GETDLGCODE: return CallWindowProcW(previous, edit, message, wParam, lParam) | DLGC_WANTALLKEYS;
    case WM_KEYDOWN:
        if (wParam == VK_RETURN || wParam == VK_ESCAPE) {
            tree->EndEditLabel(wParam == VK_ESCAPE);
            return 0;
        }
        break;
    case WM_CHAR:
        if (wParam == u'\r' || wParam == u'\x1b') return 0;
        break;
    case WM_KILLFOCUS: {
        // The edit's own procedure runs first, because EndEditLabel destroys the window and clears
        // editProc_.
        const LRESULT result = CallWindowProcW(previous, edit, message, wParam, lParam);
        tree->EndEditLabel(false);
        return result;
    }
    default: break;
    }
    return CallWindowProcW(previous, edit, message, wParam, lParam);
}

void TTreeViewWindow::StartEditWait(TItem* item, UINT hitFlags, bool hadFocus, TItem* caretBefore) {
    // Only a click on the label of an item that was already the caret, in a tree that already had
    // the focus, starts the wait; a first click merely selects.
    if (!(Style() & TVS_EDITLABELS) || !item || item != caretBefore || !hadFocus || !(hitFlags & TVHT_ONITEMLABEL))
        return;
    // Waiting for the double-click time lets a second press cancel the edit through StopEditWait.
    SetTimer(hwnd_, kEditWaitTimer, GetDoubleClickTime(), nullptr);
}

void TTreeViewWindow::EditWaitEnded(UINT_PTR timer) {
    if (timer != kEditWaitTimer) return;
    // A window timer repeats until killed, and one expiry is enough.
    KillTimer(hwnd_, kEditWaitTimer);
    if (caret_ && (Style() & TVS_EDITLABELS)) EditLabel(caret_);
}

void TTreeViewWindow::StopEditWait() { KillTimer(hwnd_, kEditWaitTimer); }
