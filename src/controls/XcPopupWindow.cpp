/*
 * Ties a hidden popup to the editor that owns it, shows it without taking the activation, and
 * turns a left release or a loss of activation into one close-up call with an accept flag. The
 * constructor fixes the editor for the popup's lifetime; ShowAt opens, and MouseUp and WndProc
 * lead to CloseDropDown.
 */
#include "controls/XcPopupWindow.h"

#include "controls/XcComboEdit.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/ClassInfo.h"
#include "platform/win/window/Windows.h"

RTL_PUBLISHED_NONE(TXcPopupWindow);

namespace {

// A null owner fails the cast just as a control without a window does, so both raise here, before
// the constructor's body runs.
TWinControl* PopupEditorOf(TComponent* owner) {
    auto* editor = dynamic_cast<TWinControl*>(owner);
    if (!editor) throw EInvalidCast(u"Invalid class typecast");
    return editor;
}

} // namespace

TXcPopupWindow::TXcPopupWindow(TComponent* owner) : TXcExCustomControl(owner), editor_(PopupEditorOf(owner)) {
    SetVisible(false);
    SetCtl3D(false);
    SetParentCtl3D(false);
    TControlStyle style = ControlStyle() + TControlStyle{csNoDesignVisible};
    if (!ComponentState().Contains(csDesigning)) style.Include(csAcceptsControls);
    SetControlStyle(style);
    SetParent(editor_);
}

void TXcPopupWindow::CreateParams(TCreateParams& params) {
    TXcExCustomControl::CreateParams(params);
    params.Style = WS_POPUP | WS_BORDER | WS_CLIPCHILDREN;
    params.ExStyle = WS_EX_TOOLWINDOW;
    params.WindowClass.style |= CS_SAVEBITS;
}

void TXcPopupWindow::CloseDropDown(bool accept) {
    if (OnCloseUp) OnCloseUp(this, accept);
}

void TXcPopupWindow::ShowAt(TPoint point) {
    // SWP_NOSIZE makes the two zeros for the size ignored. SetVisible follows to bring the
    // control's own flag in line with the window.
    SetWindowPos(Handle(), HWND_TOP, point.X, point.Y, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    SetVisible(true);
}

void TXcPopupWindow::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    TXcExCustomControl::MouseUp(button, shift, x, y);
    if (button == mbLeft) CloseDropDown(x >= 0 && y >= 0 && x < ClientWidth() && y < ClientHeight());
}

void TXcPopupWindow::WndProc(TMessage& message) {
    switch (message.Msg) {
    case WM_MOUSEACTIVATE:
        if (activateOnClick_) break;
        // MA_NOACTIVATE still lets the click through to the popup, but the active window stays as
        // it was.
        message.Result = MA_NOACTIVATE;
        return;
    case WM_ACTIVATE:
        TXcExCustomControl::WndProc(message);
        // The upper half of WParam carries the minimized state, so only the lower half is
        // compared. A combo edit is told through PostPopupClosed; any other editor gets the cancel
        // directly.
        if (LOWORD(message.WParam) == WA_INACTIVE) {
            if (auto* combo = dynamic_cast<TXcCustomComboEdit*>(editor_))
                combo->PostPopupClosed(false);
            else
                CloseDropDown(false);
        }
        return;
    default: break;
    }
    TXcExCustomControl::WndProc(message);
}
