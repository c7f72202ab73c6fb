/*
 * Starts the control hidden and settles its window style when the handle is made: with a parent
 * the inherited child style stays, without one it turns into a popup. Erasing is reported as done
 * and frame painting is dropped, while other messages reach TCustomControl.
 */
#include "skinning/forms/OutputWindow.h"

#include "platform/rtl/ClassInfo.h"
#include "platform/ui/Application.h"
#include "platform/win/Constants.h"
#include "platform/win/User.h"
#include "skinning/forms/FormAnimationSteps.h"

RTL_PUBLISHED_NONE(TOutputWindow);

TOutputWindow::TOutputWindow(TComponent* owner) : TCustomControl(owner) {
    SetText(u"acOutputWindow");
    SetVisible(false);
    SetColor(0xFF00FF);
    SetTag(formanimation::kAnimationWindowTag);
}

void TOutputWindow::CreateParams(TCreateParams& params) {
    TCustomControl::CreateParams(params);
    if (Parent() || ParentWindow()) return;
    // Assigned rather than added, so the child and border bits set by the base are gone.
    params.Style = WS_POPUP;
    if (auto* owner = dynamic_cast<TWinControl*>(Owner());
        owner && owner->HandleAllocated() && (DWORD(GetWindowLongW(owner->Handle(), GWL_EXSTYLE)) & WS_EX_TOPMOST))
        params.ExStyle |= WS_EX_TOPMOST;
    params.WndParent = Application().Handle();
}

void TOutputWindow::WndProc(TMessage& message) {
    switch (message.Msg) {
    case WM_ERASEBKGND: message.Result = 1; return;
    case WM_NCPAINT: message.Result = 0; return;
    default: TCustomControl::WndProc(message);
    }
}
