/*
 * Builds the combo from a list window and, unless it is a drop-down list, an edit child, then
 * dispatches what is sent to it. Handle deals with window messages and offers the others to
 * OnComboMessage, which turns most CB_ requests into LB_ messages for the list; what neither takes
 * goes to DefWindowProcW. The current index lives in the list, and ShowItem and the command
 * handlers bring the field into step with it. The flag settingEdit_ and the index reported_
 * separate the combo's own changes from those the parent must hear about.
 */
#include "platform/win/controls/ComboBoxWindow.h"

#include <algorithm>

#include "platform/win/controls/Controls.h"
#include "platform/win/controls/StandardControls.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/text/Text.h"

namespace {

// The command handlers tell the parts by window handle, not by these ids.
constexpr int kEditId = 1001;
constexpr int kListId = 1000;

// The list window of every combo box: a list box under its own class name,
// so that it can be told from the application's list boxes.
constexpr const char16_t* kComboListClass = u"ComboLBox";

void RegisterComboListClass() {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    // The lookup makes repeated calls harmless: a class already registered is left as it is.
    if (GetClassInfoExW(nullptr, kComboListClass, &wc)) return;
    // CS_DBLCLKS is needed for the list to get double-click messages at all. CS_SAVEBITS lets the
    // system keep the picture behind the popup, so closing it need not repaint the windows below.
    wc.style = CS_DBLCLKS | CS_SAVEBITS | CS_GLOBALCLASS;
    wc.lpfnWndProc = &ListBoxWindowProc;
    wc.cbWndExtra = kControlExtraBytes;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.lpszClassName = kComboListClass;
    RegisterClassExW(&wc); // another thread may have been first: that class is the same
}


// The combo's edit: the keys that work the list and the dialog code are the
// combo's; the rest is the edit's own.
LRESULT ComboEditProc(HWND edit, UINT message, WPARAM wParam, LPARAM lParam) {
    // Without a combo state the edit behaves as a plain one.
    TComboBoxWindow* combo = ControlState<TComboBoxWindow>(GetParent(edit));
    if (combo) {
        switch (message) {
        case WM_KEYDOWN:
            if (combo->HandleKey(UINT(wParam), false)) return 0;
            break;
        case WM_SYSKEYDOWN:
            // KF_ALTDOWN belongs to the high word of lParam, hence the shift. The bit has to be
            // tested because WM_SYSKEYDOWN also comes without Alt, as for F10.
            if (combo->HandleKey(UINT(wParam), (lParam & (LPARAM(KF_ALTDOWN) << 16)) != 0)) return 0;
            break;
        case WM_MOUSEWHEEL:
            if (combo->HandleWheel(wParam, lParam)) return 0;
            break;
        // The edit's own answer is the base, to which the combo adds the keys it needs.
        case WM_GETDLGCODE: return combo->DialogCode(UINT(EditWindowProc(edit, message, wParam, lParam)));
        default: break;
        }
    }
    return EditWindowProc(edit, message, wParam, lParam);
}

} // namespace

LRESULT ComboBoxWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return ControlWindowProc<TComboBoxWindow>(hwnd, message, wParam, lParam);
}

// --- Creation -------------------------------------------------------------------------

bool TComboBoxWindow::Create(const CREATESTRUCTW& cs) {
    // Has to come first: Simple and OwnerDraw read the style from here.
    style_ = cs.style;
    const bool simple = Simple();
    DWORD listStyle = WS_BORDER | WS_VSCROLL | LBS_NOINTEGRALHEIGHT;
    // A simple combo's list handles its own input, so it needs LBS_NOTIFY to reach OnListCommand.
    // The popup is driven by the combo and goes without.
    listStyle |= simple ? WS_CHILD | WS_VISIBLE | LBS_NOTIFY : WS_POPUP;
    if (style_ & CBS_SORT) listStyle |= LBS_SORT;
    if (style_ & CBS_OWNERDRAWFIXED) listStyle |= LBS_OWNERDRAWFIXED;
    if (style_ & CBS_OWNERDRAWVARIABLE) listStyle |= LBS_OWNERDRAWVARIABLE;
    // An owner-drawn combo without CBS_HASSTRINGS holds only the values the application passes in,
    // not text.
    if (!OwnerDraw() || (style_ & CBS_HASSTRINGS)) listStyle |= LBS_HASSTRINGS;
    RegisterComboListClass();
    // WS_EX_NOACTIVATE keeps a click on the popup from activating it. The menu argument is a child
    // id for the simple list but would be a real menu handle for a popup, so there it is null.
    list_ = CreateWindowExW(simple ? 0 : WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, kComboListClass, u"",
                            listStyle, 0, 0, cs.cx, 0, hwnd_,
                            simple ? reinterpret_cast<HMENU>(intptr_t{kListId}) : nullptr, cs.hInstance, nullptr);
    if (!list_) return false;
    SetNotifyTarget(list_, hwnd_);
    // The low two bits are one number, not flags: simple is 1, drop-down 2 and drop-down list 3.
    // Testing the CBS_DROPDOWN bit alone would match a drop-down list too.
    if ((style_ & 3) == CBS_DROPDOWN || simple) {
        DWORD editStyle = WS_CHILD | WS_VISIBLE;
        if (style_ & CBS_AUTOHSCROLL) editStyle |= ES_AUTOHSCROLL;
        if (style_ & CBS_UPPERCASE) editStyle |= ES_UPPERCASE;
        if (style_ & CBS_LOWERCASE) editStyle |= ES_LOWERCASE;
        edit_ = CreateWindowExW(cs.dwExStyle & WS_EX_RTLREADING, u"EDIT", u"", editStyle, 0, 0, 0, 0, hwnd_,
                                reinterpret_cast<HMENU>(intptr_t{kEditId}), cs.hInstance, nullptr);
        if (!edit_) return false;
        // ComboEditProc ends in EditWindowProc by name, so the replaced procedure need not be
        // kept.
        SetWindowLongPtrW(edit_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ComboEditProc));
    }
    // Everything below uses FaceHeight, which depends on the field height measured here.
    MeasureHeights();
    // The height given at creation covers face and list: 200 with a face of 24 leaves 176 for the
    // list. A result too small for a row makes DroppedRect use its default.
    droppedHeight_ = cs.cy - FaceHeight();
    // The window shrinks to its face. This passes through WM_WINDOWPOSCHANGING, which leaves
    // droppedHeight_ alone because the height asked for is no more than the face.
    if (!simple) SetWindowPos(hwnd_, nullptr, 0, 0, cs.cx, FaceHeight(), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    Layout();
    return true;
}

void TComboBoxWindow::Destroy() {
    // Giving up the capture reaches the WM_CAPTURECHANGED case while dropped_ is still set, so an
    // open list goes through CloseUp(false) before it is destroyed.
    if (dropped_ && GetCapture() == hwnd_) ReleaseCapture();
    dropped_ = false;
    if (list_) {
        SetNotifyTarget(list_, nullptr);
        DestroyWindow(list_);
        list_ = nullptr;
    }
}

// The field's height from the font, or from the parent for an owner-drawn
// combo, which also tells the height of the list's items.
void TComboBoxWindow::MeasureHeights() {
    const int textHeight = FontHeight(hwnd_, font_ ? font_ : reinterpret_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)));
    // Text 16 high gives a field of 18 and, with the 6 that FaceHeight adds, a face of 24. Those 6
    // are the 3 pixels FieldRect takes off at top and bottom.
    fieldHeight_ = textHeight + 2;
    if (!OwnerDraw()) return;
    const HWND target = NotifyTarget(hwnd_);
    // The item id -1 asks for the field's height. The structure starts with the font's value,
    // which stands if the parent changes nothing.
    MEASUREITEMSTRUCT measure{ODT_COMBOBOX, UINT(GetWindowLongPtrW(hwnd_, GWLP_ID)), UINT(-1), 0, UINT(fieldHeight_), 0};
    SendMessageW(target, WM_MEASUREITEM, measure.CtlID, reinterpret_cast<LPARAM>(&measure));
    fieldHeight_ = int(measure.itemHeight);
    // Items of fixed height share one answer, asked for as item 0 and handed to the list.
    if (style_ & CBS_OWNERDRAWFIXED) {
        measure.itemID = 0;
        measure.itemHeight = UINT(textHeight);
        SendMessageW(target, WM_MEASUREITEM, measure.CtlID, reinterpret_cast<LPARAM>(&measure));
        List(LB_SETITEMHEIGHT, 0, LPARAM(measure.itemHeight));
    }
}

void TComboBoxWindow::SetFont(HFONT font, bool redraw) {
    font_ = font;
    List(WM_SETFONT, WPARAM(font), FALSE);
    if (edit_) SendMessageW(edit_, WM_SETFONT, WPARAM(font), FALSE);
    // Measured after the font is stored and before the window is resized, since the face height
    // follows from it.
    MeasureHeights();
    RECT r{};
    GetWindowRect(hwnd_, &r);
    if (!Simple())
        SetWindowPos(hwnd_, nullptr, 0, 0, r.right - r.left, FaceHeight(), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    // Called directly because a resize to the same size brings no WM_SIZE, and a simple combo is
    // not resized here at all.
    Layout();
    if (redraw) InvalidateRect(hwnd_, nullptr, TRUE);
}

void TComboBoxWindow::Layout() {
    if (edit_) {
        const RECT field = FieldRect();
        MoveWindow(edit_, field.left, field.top, field.right - field.left, field.bottom - field.top, TRUE);
    }
    if (Simple() && list_) {
        RECT client{};
        GetClientRect(hwnd_, &client);
        // The list takes what is left under the face, down to a height of zero when the window is
        // shorter than that.
        MoveWindow(list_, 0, FaceHeight(), client.right, std::max<int>(0, client.bottom - FaceHeight()), TRUE);
    }
}

// --- Items and the field ----------------------------------------------------------------

String TComboBoxWindow::ItemText(int index) const {
    const LRESULT length = List(LB_GETTEXTLEN, WPARAM(index));
    // An error is negative, so an invalid index gives an empty string just as an empty item does.
    if (length <= 0) return String();
    // LB_GETTEXT also writes a terminator, hence the extra character, which the resize below takes
    // off again.
    String text(size_t(length) + 1, u'\0');
    const LRESULT copied = List(LB_GETTEXT, WPARAM(index), reinterpret_cast<LPARAM>(text.data()));
    text.resize(size_t(std::clamp<LRESULT>(copied, 0, length)));
    return text;
}

String TComboBoxWindow::EditText() const {
    String text(size_t(std::max<LRESULT>(0, SendMessageW(edit_, WM_GETTEXTLENGTH, 0, 0))) + 1, u'\0');
    const LRESULT copied = SendMessageW(edit_, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()));
    // The count is limited to the buffer without its terminator, whatever the edit returns.
    text.resize(size_t(std::clamp<LRESULT>(copied, 0, LRESULT(text.size()) - 1)));
    return text;
}

void TComboBoxWindow::SetEditText(const String& text) {
    // The edit sends EN_UPDATE and EN_CHANGE from within WM_SETTEXT. The flag makes OnEditCommand
    // ignore them; otherwise they would be told to the parent as typing and the selection would be
    // searched for anew.
    settingEdit_ = true;
    SendMessageW(edit_, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
    settingEdit_ = false;
}

// An index of -1 clears both selection and field. Nothing is notified and reported_ is untouched,
// so programmatic changes such as CB_SETCURSEL stay silent.
void TComboBoxWindow::ShowItem(int index) {
    List(LB_SETCURSEL, WPARAM(index));
    if (edit_) {
        SetEditText(index >= 0 ? ItemText(index) : String());
        // With the whole text selected, the next typed character replaces it.
        if (focused_) SendMessageW(edit_, EM_SETSEL, 0, -1);
    }
    InvalidateRect(hwnd_, nullptr, FALSE);
}

void TComboBoxWindow::SelectByUser(int index) {
    ShowItem(index);
    // Set before the parent is told: if its handler closes the list, CloseUp finds the choice
    // already reported and does not send it twice.
    reported_ = index;
    NotifyParent(hwnd_, CBN_SELCHANGE);
}

void TComboBoxWindow::SetFocused(bool focused) {
    if (focused == focused_) return;
    focused_ = focused;
    // An open list is cancelled first, so the parent hears of the closing before CBN_KILLFOCUS.
    if (!focused && dropped_) CloseUp(false);
    if (focused && edit_) SendMessageW(edit_, EM_SETSEL, 0, -1);
    InvalidateRect(hwnd_, nullptr, FALSE);
    NotifyParent(hwnd_, focused ? CBN_SETFOCUS : CBN_KILLFOCUS);
}

void TComboBoxWindow::OnEditCommand(WORD code) {
    switch (code) {
    // When there is an edit it holds the real focus, and its focus counts as the combo's.
    case EN_SETFOCUS: SetFocused(true); break;
    case EN_KILLFOCUS: SetFocused(false); break;
    case EN_UPDATE:
        if (!settingEdit_) NotifyParent(hwnd_, CBN_EDITUPDATE);
        break;
    case EN_CHANGE: {
        if (settingEdit_) break;
        // The selection follows the text: the item it names, or none.
        const String text = EditText();
        // Starting at -1 searches from the first item. A failed search returns -1, which
        // LB_SETCURSEL takes as no selection.
        List(LB_SETCURSEL, WPARAM(List(LB_FINDSTRINGEXACT, WPARAM(-1), reinterpret_cast<LPARAM>(text.c_str()))));
        // The parent learns of typing through CBN_EDITCHANGE, so accepting the list afterwards
        // owes it no CBN_SELCHANGE for the same item.
        reported_ = Current();
        NotifyParent(hwnd_, CBN_EDITCHANGE);
        break;
    }
    default: break;
    }
}

void TComboBoxWindow::OnListCommand(WORD code) {
    switch (code) {
    case LBN_SELCHANGE: {
        // The list has already moved its selection, which leaves only the edit to update.
        const int index = Current();
        if (edit_) {
            SetEditText(index >= 0 ? ItemText(index) : String());
            if (focused_) SendMessageW(edit_, EM_SETSEL, 0, -1);
        }
        reported_ = index;
        NotifyParent(hwnd_, CBN_SELCHANGE);
        break;
    }
    case LBN_DBLCLK: NotifyParent(hwnd_, CBN_DBLCLK); break;
    // The edit keeps the focus: the list is worked by the pointer.
    case LBN_SETFOCUS:
        if (edit_) SetFocus(edit_);
        break;
    default: break;
    }
}

// --- Text ----------------------------------------------------------------------------------

LRESULT TComboBoxWindow::SetText(const char16_t* text) {
    const String value = text ? String(text) : String();
    const int index = int(List(LB_FINDSTRINGEXACT, WPARAM(-1), reinterpret_cast<LPARAM>(value.c_str())));
    // An edit takes any text, with no selection if no item matches. Without one, the text can only
    // pick an item that matches it exactly, and anything else fails.
    if (edit_) {
        List(LB_SETCURSEL, WPARAM(index));
        SetEditText(value);
        return TRUE;
    }
    if (index < 0) return CB_ERR;
    ShowItem(index);
    return TRUE;
}

LRESULT TComboBoxWindow::GetText(WPARAM size, char16_t* buffer) const {
    if (edit_) return SendMessageW(edit_, WM_GETTEXT, size, reinterpret_cast<LPARAM>(buffer));
    if (!buffer || size == 0) return 0;
    const String text = Current() >= 0 ? ItemText(Current()) : String();
    // The size includes the terminator: a size of 4 for "Hello" copies "Hel" and returns 3.
    const size_t copied = std::min<size_t>(text.size(), size - 1);
    std::copy_n(text.data(), copied, buffer);
    buffer[copied] = u'\0';
    return LRESULT(copied);
}

LRESULT TComboBoxWindow::TextLength() const {
    if (edit_) return SendMessageW(edit_, WM_GETTEXTLENGTH, 0, 0);
    return Current() >= 0 ? std::max<LRESULT>(0, List(LB_GETTEXTLEN, WPARAM(Current()))) : 0;
}

// --- Owner draw and colours of the parts --------------------------------------------------------

// The list's owner-draw requests go to the combo's parent as the combo's.
void TComboBoxWindow::ForwardOwnerItem(UINT message, LPARAM lParam) {
    const UINT id = UINT(GetWindowLongPtrW(hwnd_, GWLP_ID));
    if (message == WM_DRAWITEM) {
        auto* item = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
        item->CtlType = ODT_COMBOBOX;
        item->CtlID = id;
        item->hwndItem = hwnd_;
    } else if (message == WM_MEASUREITEM) {
        auto* item = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
        item->CtlType = ODT_COMBOBOX;
        item->CtlID = id;
    } else {
        auto* item = reinterpret_cast<DELETEITEMSTRUCT*>(lParam);
        item->CtlType = ODT_COMBOBOX;
        item->CtlID = id;
        item->hwndItem = hwnd_;
    }
    SendMessageW(NotifyTarget(hwnd_), message, id, lParam);
}

UINT TComboBoxWindow::DialogCode(UINT base) const {
    // DLGC_WANTALLKEYS applies just while the list is open, so that Enter and Escape close it
    // instead of working the dialog's buttons.
    return base | DLGC_WANTARROWS | DLGC_WANTCHARS | (dropped_ ? DLGC_WANTALLKEYS : 0);
}

// --- Messages ---------------------------------------------------------------------------------

LRESULT TComboBoxWindow::OnComboMessage(UINT message, WPARAM wParam, LPARAM lParam, bool& handled) {
    // Assumed true and withdrawn in the default case. List results can be returned unchanged
    // because LB_ERR and CB_ERR are both -1.
    handled = true;
    switch (message) {
    case CB_ADDSTRING: return List(LB_ADDSTRING, 0, lParam);
    case CB_INSERTSTRING: return List(LB_INSERTSTRING, wParam, lParam);
    case CB_DELETESTRING: {
        const LRESULT result = List(LB_DELETESTRING, wParam);
        InvalidateRect(hwnd_, nullptr, FALSE);
        return result;
    }
    case CB_RESETCONTENT:
        List(LB_RESETCONTENT);
        if (edit_) SetEditText(String());
        InvalidateRect(hwnd_, nullptr, FALSE);
        return CB_OKAY;
    case CB_GETCOUNT: return List(LB_GETCOUNT);
    case CB_GETLBTEXT: return List(LB_GETTEXT, wParam, lParam);
    case CB_GETLBTEXTLEN: return List(LB_GETTEXTLEN, wParam);
    case CB_GETITEMDATA: return List(LB_GETITEMDATA, wParam);
    case CB_SETITEMDATA: return List(LB_SETITEMDATA, wParam, lParam);
    case CB_FINDSTRING: return List(LB_FINDSTRING, wParam, lParam);
    case CB_FINDSTRINGEXACT: return List(LB_FINDSTRINGEXACT, wParam, lParam);
    case CB_GETTOPINDEX: return List(LB_GETTOPINDEX);
    case CB_SETTOPINDEX: return List(LB_SETTOPINDEX, wParam);
    case CB_SELECTSTRING: {
        const LRESULT index = List(LB_FINDSTRING, wParam, lParam);
        // Without a match, selection and field stay as they are.
        if (index >= 0) ShowItem(int(index));
        return index;
    }
    case CB_SETCURSEL: {
        const int index = int(wParam);
        // An index out of range, -1 included, clears the selection and returns CB_ERR.
        const bool valid = index >= 0 && index < Count();
        ShowItem(valid ? index : -1);
        return valid ? index : CB_ERR;
    }
    case CB_GETCURSEL: return Current();
    case CB_SETITEMHEIGHT:
        if (int(wParam) != -1) return List(LB_SETITEMHEIGHT, wParam, lParam);
        if (lParam <= 0) return CB_ERR;
        fieldHeight_ = int(lParam);
        SetWindowPos(hwnd_, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
        Layout();
        return CB_OKAY;
    // Item -1 stands for the field; other numbers are rows of the list.
    case CB_GETITEMHEIGHT: return int(wParam) == -1 ? fieldHeight_ : List(LB_GETITEMHEIGHT, wParam);
    case CB_SHOWDROPDOWN:
        if (wParam)
            DropDown();
        else
            CloseUp(false);
        return TRUE;
    case CB_GETDROPPEDSTATE: return dropped_;
    case CB_SETDROPPEDWIDTH:
        droppedWidth_ = int(wParam);
        // The answer is the width in effect, which is no less than the combo's: asking for 60 on a
        // combo 100 wide returns 100.
        [[fallthrough]];
    case CB_GETDROPPEDWIDTH: {
        const RECT r = DroppedRect();
        return r.right - r.left;
    }
    case CB_GETDROPPEDCONTROLRECT:
        if (lParam) *reinterpret_cast<RECT*>(lParam) = DroppedRect();
        return TRUE;
    case CB_GETEDITSEL: return edit_ ? SendMessageW(edit_, EM_GETSEL, wParam, lParam) : CB_ERR;
    case CB_SETEDITSEL:
        if (!edit_) return CB_ERR;
        // The two positions come packed in lParam. SHORT keeps the sign, so that -1 still means
        // "to the end" or "no selection" for EM_SETSEL.
        SendMessageW(edit_, EM_SETSEL, WPARAM(SHORT(LOWORD(lParam))), LPARAM(SHORT(HIWORD(lParam))));
        return TRUE;
    case CB_LIMITTEXT:
        if (!edit_) return CB_ERR;
        SendMessageW(edit_, EM_LIMITTEXT, wParam, 0);
        return TRUE;
    default: handled = false; return 0;
    }
}

LRESULT TComboBoxWindow::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_NCCREATE:
        // Scroll bars asked of a combo belong to its list, which always has one.
        SetWindowLongPtrW(hwnd_, GWL_STYLE, GetWindowLongPtrW(hwnd_, GWL_STYLE) & ~LONG_PTR(WS_VSCROLL | WS_HSCROLL));
        return DefWindowProcW(hwnd_, message, wParam, lParam);
    // Returning -1 makes the window's creation fail.
    case WM_CREATE: return Create(*reinterpret_cast<const CREATESTRUCTW*>(lParam)) ? 0 : -1;
    case WM_DESTROY: Destroy(); return 0;
    case WM_PAINT:
    case WM_PRINTCLIENT: Paint(reinterpret_cast<HDC>(wParam)); return 0;
    // Claims the erasing as done, since Paint fills the face itself; this avoids flicker.
    case WM_ERASEBKGND: return 1;
    case WM_WINDOWPOSCHANGING: {
        // The window is the face; a taller height sets the list's.
        auto* pos = reinterpret_cast<WINDOWPOS*>(lParam);
        // Until MeasureHeights has run the field height is 0 and sizes pass unchanged. Later a
        // height of 200 on a face of 24 becomes 24, with 176 kept for the list; 24 or less keeps
        // the list's former height.
        if (!(pos->flags & SWP_NOSIZE) && fieldHeight_ > 0 && !Simple()) {
            if (pos->cy > FaceHeight()) droppedHeight_ = pos->cy - FaceHeight();
            pos->cy = FaceHeight();
        }
        return 0;
    }
    case WM_SIZE: Layout(); return 0;
    case WM_SETFONT: SetFont(reinterpret_cast<HFONT>(wParam), LOWORD(lParam) != 0); return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(font_);
    case WM_SETTEXT: return SetText(reinterpret_cast<const char16_t*>(lParam));
    case WM_GETTEXT: return GetText(wParam, reinterpret_cast<char16_t*>(lParam));
    case WM_GETTEXTLENGTH: return TextLength();
    case WM_GETDLGCODE: return DialogCode(0);
    case WM_CUT:
    case WM_COPY:
    case WM_PASTE:
    case WM_CLEAR: return edit_ ? SendMessageW(edit_, message, wParam, lParam) : 0;
    case WM_SETFOCUS:
        // SetFocused then follows from the edit's EN_SETFOCUS.
        if (edit_)
            SetFocus(edit_);
        else
            SetFocused(true);
        return 0;
    case WM_KILLFOCUS:
        // With an edit, the combo loses the focus merely by handing it on, which must not count as
        // leaving.
        if (!edit_) SetFocused(false);
        return 0;
    case WM_ENABLE:
        if (edit_) EnableWindow(edit_, BOOL(wParam));
        if (!wParam && dropped_) CloseUp(false);
        InvalidateRect(hwnd_, nullptr, FALSE);
        return 0;
    case WM_KEYDOWN:
        if (HandleKey(UINT(wParam), false)) return 0;
        break;
    case WM_SYSKEYDOWN:
        if (HandleKey(UINT(wParam), (lParam & (LPARAM(KF_ALTDOWN) << 16)) != 0)) return 0;
        break;
    case WM_CHAR:
        if (!edit_) TypeAhead(char16_t(wParam));
        return 0;
    case WM_MOUSEWHEEL:
        if (HandleWheel(wParam, lParam)) return 0;
        break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_LBUTTONUP:
    case WM_MOUSEMOVE: OnMouse(message, lParam); return 0;
    case WM_CAPTURECHANGED:
        // lParam is the window gaining the capture. The list may borrow it for its scroll bar, and
        // CloseUp clears dropped_ before its own release, so neither case closes the list here.
        if (dropped_ && !trackingScroll_ && reinterpret_cast<HWND>(lParam) != hwnd_) CloseUp(false);
        return 0;
    case WM_CANCELMODE:
        CloseUp(false);
        return 0;
    case WM_COMMAND:
        if (edit_ && reinterpret_cast<HWND>(lParam) == edit_) OnEditCommand(HIWORD(wParam));
        // Commands from a popup list are ignored, because the combo itself sets that selection.
        if (Simple() && reinterpret_cast<HWND>(lParam) == list_) OnListCommand(HIWORD(wParam));
        return 0;
    case WM_DRAWITEM:
    case WM_MEASUREITEM:
    case WM_DELETEITEM: ForwardOwnerItem(message, lParam); return TRUE;
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORLISTBOX: {
        // The parts' colours are the parent's, asked for with the part's window.
        const HWND target = NotifyTarget(hwnd_);
        const LRESULT brush = target ? SendMessageW(target, message, wParam, lParam) : 0;
        // Without a target, or when it answers 0, the system's default brush is used.
        return brush ? brush : DefWindowProcW(hwnd_, message, wParam, lParam);
    }
    default: {
        bool handled = false;
        const LRESULT result = OnComboMessage(message, wParam, lParam, handled);
        if (handled) return result;
        break;
    }
    }
    return DefWindowProcW(hwnd_, message, wParam, lParam);
}
