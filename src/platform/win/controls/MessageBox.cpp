/*
 * Shows a modal message box and returns the id of the button that answered it, or 0 without an
 * answer. Both entries fill a request; RunMessageBox checks it, settles owner and texts, and runs
 * one TMessageBox on the stack. That object creates the window off screen, measures and adds the
 * controls, places the box and then runs a modal loop until answer_ is set or the window is gone.
 * Clicks come through the window procedure and keys through the loop's filter before dispatch;
 * both end in Answer, where only help leaves the loop running.
 */
#include "platform/win/controls/MessageBox.h"

#include <algorithm>
#include <vector>

#include "platform/win/controls/ControlTexts.h"
#include "platform/win/controls/Controls.h"
#include "platform/win/controls/DialogClass.h"
#include "platform/win/controls/MessageBoxLayout.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/icons/Icons.h"
#include "platform/win/message/ModalWindows.h"
#include "platform/win/text/Text.h"

namespace {

// Far above the button ids, such as IDOK (1) and IDHELP (9), so neither the icon nor the text can
// be taken for a button.
constexpr int kIconId = 0xFFF0, kTextId = 0xFFF1;
// Off every screen, so that a position the box is given while it is made (by
// a creation hook: the dialog skinning moves a box where it was asked to)
// shows as one and is kept when the box is placed.
constexpr TRect kProvisionalBoxBounds{-30000, -30000, -29600, -29700};
constexpr TMessageBoxButton kHelpButton{IDHELP, &SMsgDlgHelp};

// What a box is asked to show, from either entry.
struct TMessageBoxRequest {
    HWND owner = nullptr; // the top-level window
    String text, caption;
    UINT type = 0;
    HICON userIcon = nullptr; // MB_USERICON's, loaded
    DWORD_PTR contextId = 0;
    MSGBOXCALLBACK callback = nullptr;
};

// Help goes last, so the set's own buttons keep their indexes. With MB_OKCANCEL and MB_HELP the
// row is OK, Cancel, Help, and MB_DEFBUTTON3 picks Help.
std::vector<TMessageBoxButton> ButtonRowOf(UINT type) {
    const std::span<const TMessageBoxButton> set = MessageBoxButtons(type);
    std::vector<TMessageBoxButton> buttons(set.begin(), set.end());
    if (type & MB_HELP) buttons.push_back(kHelpButton);
    return buttons;
}

// The letter after a single '&', upper case for ASCII letters; 0 without one.
char16_t Mnemonic(const String& caption) {
    // A final '&' has no letter after it and is ignored. A doubled one is skipped as a pair: in
    // "A&&B&c" the scan passes both signs at 1 and 2, then finds 'c' after the one at 4 and
    // returns 'C'.
    for (size_t i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] != u'&') continue;
        const char16_t c = caption[++i];
        if (c != u'&') return c >= u'a' && c <= u'z' ? char16_t(c - u'a' + u'A') : c;
    }
    return 0;
}

// One message box from creation to answer.
class TMessageBox {
public:
    // Fields are initialized in the order they are declared: kinds_ and closeAnswer_ read type_,
    // so type_ must stay declared before them.
    explicit TMessageBox(TMessageBoxRequest request)
        : owner_(request.owner), text_(std::move(request.text)), caption_(std::move(request.caption)),
          type_(request.type), userIcon_(request.userIcon), contextId_(request.contextId),
          callback_(request.callback), kinds_(ButtonRowOf(type_)),
          // The help button is no answer: Escape and the close box go by the others.
          closeAnswer_(MessageBoxCloseAnswer(MessageBoxButtons(type_))) {}
    // Run clears box_ once it has destroyed the window, so this acts only when Run is left early,
    // as by an exception.
    ~TMessageBox() {
        if (box_ && IsWindow(box_)) DestroyWindow(box_);
    }
    // The window stores this object's address, so a copy would not be the one its messages reach.
    TMessageBox(const TMessageBox&) = delete;
    TMessageBox& operator=(const TMessageBox&) = delete;

    int Run();

    static LRESULT Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

private:
    bool Create();
    void Build();
    void Place(SIZE client);
    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
    // What the dialog does with a key before the focused button sees it; true when taken.
    bool DialogKey(const MSG& msg);
    void MoveFocus(int step);
    void FocusButton(HWND button);
    int ButtonIndex(HWND button) const;
    // A button's id: the answer, or help asked for.
    void Answer(int id) {
        // Help leaves answer_ at 0, so the box stays open.
        if (id == IDHELP)
            Help();
        else
            answer_ = id;
    }
    void Help();

    HWND owner_;
    String text_, caption_;
    UINT type_;
    HICON userIcon_;
    DWORD_PTR contextId_;
    MSGBOXCALLBACK callback_;
    // kinds_, buttons_ and mnemonics_ run in parallel: the same index means the same button in
    // each.
    std::vector<TMessageBoxButton> kinds_;
    // Zero means the box has no answer for being closed; Escape and WM_CLOSE then do nothing.
    int closeAnswer_;
    HWND box_ = nullptr;
    std::vector<HWND> buttons_;
    std::vector<char16_t> mnemonics_;
    // The button that has the focus or gets it back; it is kept while another window is active.
    HWND focus_ = nullptr;
    // Zero means not answered yet, and the modal loop runs on that.
    int answer_ = 0;
};

LRESULT TMessageBox::Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* box = reinterpret_cast<TMessageBox*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (!box && message == WM_NCCREATE) {
        box = static_cast<TMessageBox*>(reinterpret_cast<const CREATESTRUCTW*>(lParam)->lpCreateParams);
        // Set here and not after creation returns, because Handle already needs box_ for the
        // messages that follow during creation.
        box->box_ = hwnd;
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(box));
    }
    if (!box) return DefDialogWindowProc(hwnd, message, wParam, lParam);
    // The link is cut before the last message is handled; the local pointer still serves this one
    // call.
    if (message == WM_NCDESTROY) SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
    return box->Handle(message, wParam, lParam);
}

int TMessageBox::Run() {
    const HWND previousActive = GetActiveWindow(), previousFocus = GetFocus();
    if (!Create()) return 0;
    TModalLoopOptions options;
    options.disable = WindowsToDisableForDialog(owner_, box_);
    options.filter = [this](MSG& msg) { return DialogKey(msg); };
    options.idle = [this] {
        if (owner_ && IsWindow(owner_)) SendMessageW(owner_, WM_ENTERIDLE, MSGF_DIALOGBOX, LPARAM(box_));
    };
    ShowWindow(box_, SW_SHOW);
    if (type_ & MB_SETFOREGROUND) SetForegroundWindow(box_);
    SetActiveWindow(box_);
    // Called after activation, since FocusButton moves the real focus only while the box is the
    // active window.
    FocusButton(focus_);
    // The icon bits double as the sound's type. A user icon has no sound of its own, so it gets
    // the plain MB_OK one.
    MessageBeep((type_ & MB_ICONMASK) == MB_USERICON ? MB_OK : type_ & MB_ICONMASK);
    const TModalEnd end = RunModalLoop([this] { return answer_ != 0 || !IsWindow(box_); }, options);
    // A loop ended by WM_QUIT counts as closing the box, unless a button was answered before;
    // without a close answer the result stays 0.
    if (end == TModalEnd::Quit && answer_ == 0) answer_ = closeAnswer_;
    // The windows are enabled again; the box goes and the window active before
    // comes back with the focus where it was.
    DestroyWindow(box_);
    box_ = nullptr;
    if (previousActive && IsWindow(previousActive)) SetActiveWindow(previousActive);
    // The focus returns only if its top-level window is active again; otherwise SetFocus would
    // activate a different window.
    if (previousFocus && IsWindow(previousFocus) && GetAncestor(previousFocus, GA_ROOT) == GetActiveWindow())
        SetFocus(previousFocus);
    return answer_;
}

bool TMessageBox::Create() {
    DWORD exStyle = WS_EX_DLGMODALFRAME;
    if (type_ & (MB_TOPMOST | MB_SYSTEMMODAL)) exStyle |= WS_EX_TOPMOST;
    // Made with room for any frame, so that Place can measure the frame's share
    // even when it lies inside the window (a frame the window draws itself).
    if (!CreateDialogWindow(exStyle, caption_, WS_POPUP | WS_CAPTION | WS_SYSMENU, kProvisionalBoxBounds, owner_,
                            &TMessageBox::Procedure, this))
        return false;
    Build();
    return true;
}

void TMessageBox::Build() {
    const HFONT font = reinterpret_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    HICON icon = nullptr;
    SIZE iconSize{};
    if (userIcon_)
        icon = userIcon_;
    else if (LPCWSTR name = MessageBoxIconName(type_))
        icon = LoadIconW(nullptr, name);
    // Without an icon the size stays 0 by 0 and goes to the layout that way.
    if (icon) iconSize = {GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON)};
    std::vector<String> captions;
    for (const TMessageBoxButton& kind : kinds_) captions.push_back(LoadResString(*kind.caption));

    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    // Without an owner the box itself is asked about, and as it still lies off every screen the
    // primary monitor is taken.
    GetMonitorInfoW(MonitorFromWindow(owner_ ? owner_ : box_, MONITOR_DEFAULTTOPRIMARY), &monitor);
    HDC dc = GetDC(box_);
    // The text is measured in the font the controls will use; the old font goes back before the DC
    // is released.
    const HGDIOBJ oldFont = SelectObject(dc, ToGdiObject(font));
    TEXTMETRICW tm{};
    GetTextMetricsW(dc, &tm);
    const int workWidth = monitor.rcWork.right - monitor.rcWork.left;
    // Text wraps at five eighths of the work area or 64 average characters, whichever is less: at
    // 1920 wide and 6 per character that is min(1200, 384) = 384.
    const int maxTextWidth = std::max(1, std::min(workWidth * 5 / 8, 64 * int(tm.tmAveCharWidth)));
    const TMessageBoxLayout layout = LayOutMessageBox(dc, text_, iconSize, captions, maxTextWidth);
    SelectObject(dc, oldFont);
    ReleaseDC(box_, dc);

    const auto child = [&](const char16_t* cls, const String& text, DWORD style, const RECT& r, int id) {
        const HWND h = CreateWindowExW(0, cls, text.c_str(), WS_CHILD | WS_VISIBLE | style, r.left, r.top,
                                       r.right - r.left, r.bottom - r.top, box_, HMENU(uintptr_t(id)), nullptr,
                                       nullptr);
        SendMessageW(h, WM_SETFONT, WPARAM(font), FALSE);
        return h;
    };
    if (icon) SendMessageW(child(u"STATIC", String(), SS_ICON, layout.icon, kIconId), STM_SETICON, WPARAM(icon), 0);
    // SS_NOPREFIX shows an '&' in the message as it is, where a static control would otherwise
    // underline the next letter.
    child(u"STATIC", text_, SS_LEFT | SS_NOPREFIX, layout.text, kTextId);
    // The default button is stored in bits 8 to 11: MB_DEFBUTTON2 (0x100) gives index 1. An index
    // beyond the row, such as 2 with two buttons, falls back to the first.
    size_t defaultIndex = (type_ & MB_DEFMASK) >> 8;
    if (defaultIndex >= kinds_.size()) defaultIndex = 0;
    for (size_t i = 0; i < kinds_.size(); ++i) {
        const DWORD style = WS_TABSTOP | (i == defaultIndex ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
        buttons_.push_back(child(u"BUTTON", captions[i], style, layout.buttons[i], kinds_[i].id));
        mnemonics_.push_back(Mnemonic(captions[i]));
    }
    // The row is never empty here, because RunMessageBox refuses a type without buttons.
    focus_ = buttons_[defaultIndex];
    if (!closeAnswer_) EnableMenuItem(GetSystemMenu(box_, FALSE), SC_CLOSE, MF_BYCOMMAND | MF_GRAYED);
    Place(layout.client);
}

void TMessageBox::Place(SIZE client) {
    RECT window, inside;
    GetWindowRect(box_, &window);
    GetClientRect(box_, &inside);
    // The frame's share is the window's size less its client area's. If the provisional 400 by 300
    // window has 384 by 261 inside, the frame takes 16 by 39, and a client of 300 by 120 needs a
    // window of 316 by 159.
    const int width = client.cx + (window.right - window.left) - inside.right;
    const int height = client.cy + (window.bottom - window.top) - inside.bottom;

    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoW(MonitorFromWindow(owner_ ? owner_ : box_, MONITOR_DEFAULTTOPRIMARY), &monitor);
    RECT around = monitor.rcWork;
    // The box is centred on the owner if that can be seen, otherwise on the work area.
    if (owner_ && IsWindowVisible(owner_) && !IsIconic(owner_)) GetWindowRect(owner_, &around);
    const RECT& work = monitor.rcWork;
    // An owner from 1700 to 2100 and a width of 316 give 1742, which a work area ending at 1920
    // pulls back to 1604. The inner max keeps the upper bound from falling below the lower, which
    // std::clamp does not allow; a box wider than the work area starts at its left edge.
    int x = std::clamp(int(around.left + around.right - width) / 2, int(work.left),
                       std::max(int(work.left), int(work.right) - width));
    int y = std::clamp(int(around.top + around.bottom - height) / 2, int(work.top),
                       std::max(int(work.top), int(work.bottom) - height));
    // A position given during creation is taken as it stands, neither centred nor held to the work
    // area.
    if (window.left != kProvisionalBoxBounds.Left || window.top != kProvisionalBoxBounds.Top) {
        x = window.left;
        y = window.top;
    }
    const HWND zOrder = (type_ & (MB_TOPMOST | MB_SYSTEMMODAL)) ? HWND_TOPMOST : nullptr;
    SetWindowPos(box_, zOrder, x, y, width, height, SWP_NOACTIVATE | (zOrder ? 0 : SWP_NOZORDER));
}

LRESULT TMessageBox::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_COMMAND:
        // Only clicks from the box's own buttons count; lParam is the control that sent the
        // notification.
        if (HIWORD(wParam) == BN_CLICKED && ButtonIndex(reinterpret_cast<HWND>(lParam)) >= 0)
            Answer(LOWORD(wParam));
        return 0;
    case WM_CLOSE:
        if (closeAnswer_) Answer(closeAnswer_);
        return 0;
    case WM_ACTIVATE:
        // Coming back, the focus returns to the button that had it.
        if (LOWORD(wParam) != WA_INACTIVE) FocusButton(focus_);
        return 0;
    case WM_SETFOCUS: FocusButton(focus_); return 0;
    }
    return DefDialogWindowProc(box_, message, wParam, lParam);
}

bool TMessageBox::DialogKey(const MSG& msg) {
    // The filter sees every message of the loop, so those for other windows are passed over.
    if (msg.hwnd != box_ && !IsChild(box_, msg.hwnd)) return false;
    switch (msg.message) {
    case WM_KEYDOWN:
        switch (msg.wParam) {
        // Enter answers the button with the focus; on the help button it asks for help and the box
        // stays.
        case VK_RETURN: Answer(GetDlgCtrlID(focus_)); return true;
        case VK_ESCAPE:
            // The key is taken even when the box has no close answer, so nothing else reacts to
            // it.
            if (closeAnswer_) Answer(closeAnswer_);
            return true;
        case VK_TAB: MoveFocus(GetKeyState(VK_SHIFT) < 0 ? -1 : 1); return true;
        case VK_LEFT:
        case VK_UP: MoveFocus(-1); return true;
        case VK_RIGHT:
        case VK_DOWN: MoveFocus(1); return true;
        case VK_F1:
            if (!(type_ & MB_HELP)) return false;
            Help();
            return true;
        }
        return false;
    case WM_CHAR:
    // A letter works alone (WM_CHAR) or with Alt (WM_SYSCHAR), and is put in upper case as
    // Mnemonic does so that the two compare equal.
    case WM_SYSCHAR: {
        const char16_t c = char16_t(msg.wParam);
        const char16_t key = c >= u'a' && c <= u'z' ? char16_t(c - u'a' + u'A') : c;
        const auto found = std::find(mnemonics_.begin(), mnemonics_.end(), key);
        // A button without a mnemonic holds 0 in the list, so a zero character must not be looked
        // up there. If two buttons share a letter, the first one answers.
        if (key == 0 || found == mnemonics_.end()) return false;
        Answer(kinds_[size_t(found - mnemonics_.begin())].id);
        return true;
    }
    }
    return false;
}

void TMessageBox::MoveFocus(int step) {
    const int count = int(buttons_.size());
    const int current = std::max(0, ButtonIndex(focus_));
    // Adding count keeps the remainder from going negative: with three buttons, a step of -1 from
    // index 0 gives (0 - 1 + 3) % 3 = 2, the last one.
    FocusButton(buttons_[size_t((current + step + count) % count)]);
}

// The focused push button is the default one, which Enter answers.
void TMessageBox::FocusButton(HWND button) {
    for (HWND b : buttons_) {
        const bool isDefault = b == button;
        const DWORD type = DWORD(GetWindowLongPtrW(b, GWL_STYLE)) & BS_TYPEMASK;
        // Only buttons whose style has to change are restyled, which avoids redrawing the rest.
        if (isDefault != (type == BS_DEFPUSHBUTTON))
            SendMessageW(b, BM_SETSTYLE, isDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON, TRUE);
    }
    focus_ = button;
    // The focus is not taken while another window is active; focus_ remembers the button and
    // WM_ACTIVATE applies it later.
    if (GetFocus() != button && GetActiveWindow() == box_) SetFocus(button);
}

void TMessageBox::Help() {
    HELPINFO info{};
    info.cbSize = sizeof info;
    info.iContextType = HELPINFO_WINDOW;
    info.hItemHandle = box_;
    info.dwContextId = contextId_;
    GetCursorPos(&info.MousePos);
    // A callback takes the place of the WM_HELP message to the owner. With neither, the request
    // has no effect. The record lives on the stack, so it is valid only during the call.
    if (callback_)
        callback_(&info);
    else if (owner_ && IsWindow(owner_))
        SendMessageW(owner_, WM_HELP, 0, LPARAM(&info));
}

int TMessageBox::ButtonIndex(HWND button) const {
    const auto found = std::find(buttons_.begin(), buttons_.end(), button);
    return found == buttons_.end() ? -1 : int(found - buttons_.begin());
}

int RunMessageBox(HWND owner, LPCWSTR text, LPCWSTR caption, TMessageBoxRequest request) {
    // Checked before anything is made, because Build indexes the button row without testing for an
    // empty one.
    if (MessageBoxButtons(request.type).empty()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // A child window given as owner is replaced by its top-level window, the one that is disabled,
    // centred on and sent WM_HELP.
    request.owner = owner ? GetAncestor(owner, GA_ROOT) : nullptr;
    if (owner && !request.owner) return 0; // not a window of this thread: the error is set
    request.text = text ? String(text) : String();
    // Only a null caption gets the default title; an empty one stays empty.
    request.caption = caption ? String(caption) : LoadResString(SMsgDlgError);
    TMessageBox box(std::move(request));
    return box.Run();
}

} // namespace

int MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type) {
    // The icon, help context and callback keep their null defaults, so help from such a box goes
    // to the owner as WM_HELP.
    TMessageBoxRequest request;
    request.type = type;
    return RunMessageBox(owner, text, caption, std::move(request));
}

int MessageBoxIndirectW(const MSGBOXPARAMSW* params) {
    // The size must match exactly, so a record of another layout is refused before any other field
    // is read.
    if (!params || params->cbSize != sizeof(MSGBOXPARAMSW)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    TMessageBoxRequest request;
    request.type = params->dwStyle;
    // The icon name is read only under MB_USERICON. If none is loaded, userIcon stays null and
    // Build asks MessageBoxIconName instead.
    if ((params->dwStyle & MB_ICONMASK) == MB_USERICON && params->lpszIcon)
        request.userIcon = LoadIconW(params->hInstance, params->lpszIcon);
    request.contextId = params->dwContextHelpId;
    request.callback = params->lpfnMsgBoxCallback;
    return RunMessageBox(params->hwndOwner, params->lpszText, params->lpszCaption, std::move(request));
}
