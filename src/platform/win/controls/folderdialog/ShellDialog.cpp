/*
 * Ties a dialog object to its window, from creation through the modal run to destruction.
 * Procedure links the two on WM_NCCREATE and parts them on WM_NCDESTROY, so a null dialog_ means
 * there is no window. A derived class calls MakeDialogWindow first, then adds children, then calls
 * RunModal, whose loop offers keys to DialogKey before they are dispatched.
 */
#include "platform/win/controls/folderdialog/ShellDialog.h"

#include <algorithm>
#include <vector>

#include "platform/win/controls/DialogClass.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/message/ModalWindows.h"
#include "platform/win/text/Text.h"

TShellDialog::~TShellDialog() {
    // The derived part is already gone here, so messages sent during the destruction reach the
    // base DialogMessage.
    if (dialog_ && IsWindow(dialog_)) DestroyWindow(dialog_);
}

LRESULT TShellDialog::Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* dialog = reinterpret_cast<TShellDialog*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (!dialog && message == WM_NCCREATE) {
        dialog = static_cast<TShellDialog*>(reinterpret_cast<const CREATESTRUCTW*>(lParam)->lpCreateParams);
        // Set before CreateDialogWindow returns, because DialogMessage needs the handle for the
        // creation messages that follow.
        dialog->dialog_ = hwnd;
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(dialog));
    }
    if (!dialog) return DefDialogWindowProc(hwnd, message, wParam, lParam);
    if (message == WM_NCDESTROY) {
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
        // This also ends a running modal loop, which tests dialog_. The default call below must
        // therefore use hwnd.
        dialog->dialog_ = nullptr;
        return DefDialogWindowProc(hwnd, message, wParam, lParam);
    }
    return dialog->DialogMessage(message, wParam, lParam);
}

LRESULT TShellDialog::DialogMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    return DefDialogWindowProc(dialog_, message, wParam, lParam);
}

bool TShellDialog::MakeDialogWindow(HWND owner, const String& caption, DWORD style, SIZE client) {
    owner_ = owner;
    // The 400 by 300 size is provisional; it only serves to measure the frame.
    if (!CreateDialogWindow(WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT, caption, style, TRect{0, 0, 400, 300}, owner,
                            &TShellDialog::Procedure, this))
        return false;
    RECT window, inside;
    GetWindowRect(dialog_, &window);
    GetClientRect(dialog_, &inside);
    // Outer size minus client size is what the frame takes. With an outer width of 400 and a
    // client width of 394, a wanted 300 becomes 306.
    SetWindowPos(dialog_, nullptr, 0, 0, client.cx + (window.right - window.left) - inside.right,
                 client.cy + (window.bottom - window.top) - inside.bottom,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    return true;
}

HFONT TShellDialog::Font() const { return reinterpret_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)); }

HWND TShellDialog::Child(const char16_t* cls, const String& text, DWORD style, int id, DWORD exStyle) {
    // Children start with no size, so the caller must place them; for a child window the menu
    // argument carries the id.
    const HWND child = CreateWindowExW(exStyle, cls, text.c_str(), WS_CHILD | WS_VISIBLE | style, 0, 0, 0, 0, dialog_,
                                       HMENU(uintptr_t(id)), nullptr, nullptr);
    if (child) SendMessageW(child, WM_SETFONT, WPARAM(Font()), FALSE);
    return child;
}

bool TShellDialog::RunModal(const std::function<bool()>& finished, HWND focus) {
    const HWND previousActive = GetActiveWindow(), previousFocus = GetFocus();
    TModalLoopOptions options;
    options.disable = WindowsToDisableForDialog(owner_, dialog_);
    options.filter = [this](MSG& msg) {
        // Only messages for the dialog or its descendants are offered as keys; dialog_ is tested
        // first as the window may vanish during the run.
        return dialog_ && (msg.hwnd == dialog_ || IsChild(dialog_, msg.hwnd)) && DialogKey(msg);
    };
    options.idle = [this] {
        if (owner_ && IsWindow(owner_)) SendMessageW(owner_, WM_ENTERIDLE, MSGF_DIALOGBOX, LPARAM(dialog_));
    };
    ShowWindow(dialog_, SW_SHOW);
    SetActiveWindow(dialog_);
    if (focus && IsWindow(focus)) SetFocus(focus);
    // A destroyed window counts as finished too, so a true result does not prove that the user
    // answered.
    const TModalEnd end = RunModalLoop([&] { return !dialog_ || finished(); }, options);
    if (dialog_) ShowWindow(dialog_, SW_HIDE);
    if (previousActive && IsWindow(previousActive)) SetActiveWindow(previousActive);
    // Focus returns only inside the window that is now active, since SetFocus on a child of
    // another top-level window would activate that one.
    if (previousFocus && IsWindow(previousFocus) && GetAncestor(previousFocus, GA_ROOT) == GetActiveWindow())
        SetFocus(previousFocus);
    return end == TModalEnd::Done;
}

void TShellDialog::Tab(bool backwards) {
    // In the order the children were made: newer siblings lie on top, so from the bottom up.
    std::vector<HWND> stops;
    const HWND top = GetWindow(dialog_, GW_CHILD);
    for (HWND child = top ? GetWindow(top, GW_HWNDLAST) : nullptr; child; child = GetWindow(child, GW_HWNDPREV)) {
        const auto style = DWORD(GetWindowLongPtrW(child, GWL_STYLE));
        if ((style & WS_TABSTOP) && IsWindowVisible(child) && IsWindowEnabled(child)) stops.push_back(child);
    }
    if (stops.empty()) return;
    // The focus may sit deeper than a direct child, so climb to the child that holds it. Outside
    // the dialog this ends at null, and the first stop is taken.
    HWND focus = GetFocus();
    while (focus && GetParent(focus) != dialog_) focus = GetParent(focus);
    const auto at = std::find(stops.begin(), stops.end(), focus);
    const size_t count = stops.size();
    size_t next = 0;
    // Adding count - 1 steps back without going below zero. With three stops, back from 0 gives 2
    // % 3 = 2, and forward from 2 gives 3 % 3 = 0.
    if (at != stops.end()) next = (size_t(at - stops.begin()) + (backwards ? count - 1 : 1)) % count;
    SetFocus(stops[next]);
}
