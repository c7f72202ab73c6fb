// The non-client mouse of a skinned form: hit test, hover, presses and
// releases on its caption, the system menu dropped from the caption, and the
// mouse side of the rubber-band drag.

#include "platform/ui/Application.h"
#include "platform/ui/Forms.h"
#include "platform/win/User.h"
#include "platform/win/system/SystemMetrics.h"
#include "skins/SkinManagerOptions.h"
#include "skins/SkinUtils.h"
#include "skinning/common/CommonData.h"
#include "skinning/forms/BorderDrag.h"
#include "skinning/forms/BorderForm.h"
#include "skinning/forms/FormGeometry.h"
#include "skinning/forms/SkinProvider.h"
#include "skinning/forms/SystemMenu.h"
#include "skinning/forms/TitleBar.h"
#include "skinning/forms/TitleBarItems.h"
#include "skinning/forms/TitleOptions.h"

namespace {

// Form is tested first, so a provider without a form counts as disabled. Handlers that return on a
// false answer may use Form after it without a test of their own.
bool MouseFormEnabled(const TsSkinProvider& provider) { return provider.Form && provider.Form->Enabled(); }

// Form must not be null here. The form's recorded state or the window's own state is enough by
// itself, so the answer is also yes while the two disagree.
bool MouseFormMinimized(const TsSkinProvider& provider) {
    return provider.Form->WindowState() == wsMinimized || IsIconic(provider.Form->Handle());
}

bool MouseFormMaximized(const TsSkinProvider& provider) {
    return provider.Form->WindowState() == wsMaximized || IsZoomed(provider.Form->Handle());
}

// The sizing codes run without a gap from HTLEFT (10) to HTBOTTOMRIGHT (17), so a range test
// covers all eight edges and corners. HTBORDER (18) stays outside.
bool IsSizingBorder(int code) { return code >= HTLEFT && code <= HTBOTTOMRIGHT; }

// The message's screen point in the coordinates of the form's frame image
// (the window's, or with a border form the border window's).
TPoint ImagePoint(TsSkinProvider& provider, const TMessage& message) {
    RECT window{};
    GetWindowRect(provider.Form->Handle(), &window);
    // The LParam macros keep the sign, which matters on a monitor left of or above the primary
    // one: x -300 in a window whose left is -400 gives 100.
    TPoint p{GET_X_LPARAM(message.LParam) - window.left, GET_Y_LPARAM(message.LParam) - window.top};
    if (provider.BorderForm) {
        // The border window's image begins further out than the form's window, so the point moves
        // by the border and shadow widths. With a delta of 4 and a shadow of 10, x 30 becomes 44.
        p.X += ExBorderDelta(provider.BorderForm) + provider.ShadowSize().Left;
        p.Y += ExTitleDelta(provider.BorderForm) + provider.ShadowSize().Top;
    }
    return p;
}

// The point under the size grip, when the grip shows.
bool OnSizeGrip(TsSkinProvider& provider, const TMessage& message) {
    TsSkinManager* manager = provider.SkinData()->SkinManager();
    if (!manager || !provider.GripVisible()) return false;
    const int mask = manager->ConstData.GripRightBottom;
    if (!manager->IsValidImgIndex(mask)) return false;
    const TPoint grip = provider.GripPosition(mask);
    const TPoint p = ImagePoint(provider, message);
    // Only the upper left corner of the grip bounds the area, and that edge itself does not count.
    // Points further right or down are on the grip, however far out they are.
    return p.X > grip.X && p.Y > grip.Y;
}

// The title button a hit code names, or null.
TsTitleButton* TitleButtonOf(TsSkinProvider& provider, int code) {
    // The hit codes of the user buttons follow each other from kHitUserButton, so kHitUserButton +
    // 2 means Items(2). Smaller codes give a negative index and end in null, which lets callers
    // try any code here.
    const int index = code - int(kHitUserButton);
    TsTitleButtons* buttons = provider.TitleButtons();
    if (!buttons || index < 0 || index >= buttons->Count()) return nullptr;
    return buttons->Items(index);
}

// Drops the system menu below the title icon, as a press on the icon does.
void DropSysMenuBelowIcon(TsSkinProvider& provider, bool checkSkinFrame) {
    TForm* form = provider.Form;
    const HWND window = form->Handle();
    const TPoint origin = provider.FormScreenOrigin();
    if (form->FormStyle() != fsMDIChild) {
        // The menu starts right of the left frame edge and below the top border, the icon and the
        // frame height together. Only the width honours checkSkinFrame.
        provider.DropSysMenu(origin.X + FormFrameWidth(window, provider.BorderForm, checkSkinFrame),
                             origin.Y + provider.BorderHeight(true) + provider.IconRect().Height() +
                                 FormFrameHeight(window, provider.BorderForm, false));
    } else if (MDISkinProvider) {
        // An MDI child gets its menu only while MDISkinProvider is set. With a caption of 20 the
        // menu drops 24 below the origin, or 8 below it when the child is minimized.
        provider.DropSysMenu(origin.X,
                             origin.Y + SysCaptionHeight(form) + 4 - (MouseFormMinimized(provider) ? 16 : 0));
    }
}

void SendSysCommand(TsSkinProvider& provider, WPARAM command, LPARAM lParam = 0) {
    SendMessageW(provider.Form->Handle(), WM_SYSCOMMAND, command, lParam);
}

// This overload serves ActiveChildProvider, which may be null. Nothing is sent unless there is a
// form whose window already exists.
void SendSysCommand(TsSkinProvider* provider, WPARAM command) {
    if (provider && provider->Form && provider->Form->HandleAllocated()) SendSysCommand(*provider, command);
}

// The border form passes its frame's presses and releases on with code -1:
// it answers for its frame itself. The message gets the code worked out.
int MessageCode(TsSkinProvider& provider, TMessage& message) {
    // The code is written back into WParam, so a later CallOldWndProc with the same message sees
    // the real code and not -1. Without a border form the value stays as it came.
    if (TacBorderForm* border = ExBorderForm(provider.BorderForm); border && int(message.WParam) == -1)
        message.WParam = WPARAM(border->Ex_WMNCHitTest(message));
    return int(message.WParam);
}

// A failed query counts as off, and a press that would drag the form then goes to the old window
// procedure.
bool FullWindowDragging() {
    BOOL on = FALSE;
    return SystemParametersInfoW(SPI_GETDRAGFULLWINDOWS, 0, &on, 0) && on;
}

} // namespace

// The skin's own hit test answers first. Codes of title bar elements are final, while plain areas
// go on to the old procedure, which may put its own result in the message.
void TsSkinProvider::WMNCHitTest(TMessage& message) {
    if (RTInit) {
        // The flag falls before LoadInit runs, so a hit test that arrives during the loading does
        // not start it a second time.
        RTInit = false;
        LoadInit();
    }
    if (CaptionHeight(true) == 0 || !FDrawNonClientArea) {
        CallOldWndProc(message);
        return;
    }
    const int code = HitTest(message);
    message.Result = code;
    if ((code == HTMINBUTTON || code == HTMAXBUTTON || code == HTCLOSE) && Form->FormStyle() == fsMDIChild)
        UpdateSysMenuStyle(true);
    const bool plain = code == HTNOWHERE || code == HTCLIENT || code == HTCAPTION || code == HTMENU ||
                       IsSizingBorder(code);
    // Title bar codes must not reach the old procedure, which knows nothing of the skin's buttons
    // and could replace the result.
    if (!plain) return;
    // The grip wins over the plain code below it, so a press there sizes the form from its lower
    // right corner even where the hit test said client area.
    if (OnSizeGrip(*this, message)) message.Result = HTBOTTOMRIGHT;
    else CallOldWndProc(message);
}

void TsSkinProvider::WMNCMouseMove(TMessage& message) {
    if (!MouseFormEnabled(*this)) return;
    // The form becomes the manager's active control while the mouse is over its frame. WMMouseMove
    // clears this again once the mouse is in the client area.
    if (TsSkinManager* manager = SkinData()->SkinManager()) manager->SetActiveControl(Form->Handle());
    HandleNCMouseMove(message);
}

// Title bar elements are tried first, and what remains is a press that may drag the form. A press
// on a caption button is only recorded here, and its command is sent by WMNCLButtonUp, so the
// order of the tests decides who gets the press.
void TsSkinProvider::WMNCLButtonDown(TMessage& message) {
    // When the skin does not draw the frame, the code is taken as it came and a -1 is not worked
    // out.
    const int code = FDrawNonClientArea ? MessageCode(*this, message) : int(message.WParam);
    if (!FDrawNonClientArea) {
        if (code != HTSYSMENU) {
            CallOldWndProc(message);
            return;
        }
        SetHotHT(0);
        CaptionBtnPressed = false;
        DropSysMenuBelowIcon(*this, true);
        return;
    }
    if (BorderForm && code == HTOBJECT) {
        CallOldWndProc(message);
        return;
    }
    const TPoint at{GET_X_LPARAM(message.LParam), GET_Y_LPARAM(message.LParam)};
    switch (code) {
    case HTSYSMENU: {
        // The result is cleared first, so a non-zero value after the call can only mean that the
        // old procedure took the press itself. No menu is dropped then.
        message.Result = 0;
        CallOldWndProc(message);
        if (message.Result != 0) return;
        SetHotHT(0);
        CaptionBtnPressed = false;
        TsSkinManager* manager = SkinData()->SkinManager();
        if (manager && !manager->SkinnedPopups()) WaitProcessingMessages(200);
        // This test has to follow the wait. Under the same condition of unskinned popups, a double
        // click on the icon sets Updating while it closes the form, and the menu must not drop in
        // the middle of that.
        if (SkinData()->Updating()) return;
        DropSysMenuBelowIcon(*this, false);
        return;
    }
    case HTMENU: CallOldWndProc(message); return;
    case HTMINBUTTON:
    case HTMAXBUTTON:
    case HTCLOSE:
    case HTHELP:
    case kHitMDIClose:
    case kHitMDIRestore:
    case kHitMDIMinimize:
        // The MDI buttons act on the active child, so the child's system menu decides whether
        // minimize and restore accept the press. Close is not checked, and without a child menu
        // the press is recorded as it is.
        if (ActiveChildProvider && ActiveChildProvider->SystemMenu) {
            TsSystemMenu* childMenu = ActiveChildProvider->SystemMenu;
            if (code == kHitMDIMinimize && !childMenu->EnabledMin()) return;
            if (code == kHitMDIRestore && !childMenu->EnabledRestore()) return;
        }
        SetPressedHT(code);
        return;
    default: break;
    }
    if (TsTitleButton* button = TitleButtonOf(*this, code)) {
        SetPressedHT(code);
        button->DoMouseDown(TMouseButton::mbLeft, TShiftState{}, at.X, at.Y);
        return;
    }
    if (TacTitleBarItem* item = TitleBarItemOfCode(*this, code)) {
        SetPressedHT(code);
        item->DoMouseDown(TMouseButton::mbLeft, TShiftState{}, at.X, at.Y);
        return;
    }
    // A minimized form is moved by a system command of its own and never reaches the rubber band
    // or the blending below.
    if (MouseFormMinimized(*this)) {
        Form->Perform(WM_SYSCOMMAND, kSysCommandDragMove, message.LParam);
        return;
    }
    SetHotHT(0);
    if (MouseFormMaximized(*this)) {
        RECT window{};
        GetWindowRect(Form->Handle(), &window);
        // The caption area is measured from the window's top, which may lie off screen. With top
        // -8, frame 8 and caption 30, a press at y 20 gives 28, which is below 38 and so on the
        // caption.
        if (at.Y - window.top < FormFrameHeight(Form->Handle(), BorderForm, true) + CaptionHeight(true)) {
            // A maximized form stays where it is: the press only brings it forward.
            if (!Form->Active() && Form->Enabled()) Form->SetFocus();
            return;
        }
    }
    // With full window dragging switched off in the system, the old procedure runs the drag, and
    // neither the skin's rubber band nor the blending starts.
    if (!FullWindowDragging()) {
        CallOldWndProc(message);
        return;
    }
    if (FResizeMode == rmBorder && MouseFormEnabled(*this) && code != HTMENU) {
        // The press starts the rubber band; the system commands it sends
        // prepare the drag without running the window system's own loop.
        DragFromPress = true;
        if (code == HTCAPTION) CallOldWndProc(message);
        DragMoving = !IsSizingBorder(code);
        // Hit codes and WMSZ values list the edges in the same order, so a shift is enough: HTLEFT
        // gives 10 - 10 + 1 = 1, WMSZ_LEFT, and HTBOTTOMRIGHT gives 17 - 10 + 1 = 8,
        // WMSZ_BOTTOMRIGHT. A code outside the sizing range moves the form.
        SendSysCommand(*this, DragMoving ? SC_MOVE : SC_SIZE | WPARAM(code - HTLEFT + WMSZ_LEFT), message.LParam);
        DragFromPress = false;
        StartBorderDrag(at.X, at.Y);
        return;
    }
    TsSkinManager* manager = SkinData()->SkinManager();
    const TacBlendOnMoving* blend =
        manager && manager->AnimEffects ? manager->AnimEffects->BlendOnMoving.get() : nullptr;
    // A blend value of 255 is fully opaque, so there would be nothing to see and the old procedure
    // moves the form instead. MDI children are left out as well.
    if (code == HTCAPTION && Form->FormStyle() != fsMDIChild && blend && blend->Active && blend->BlendValue != 255 &&
        FAllowBlendOnMoving) {
        // The active look is set before the focus and the blending start, so the frame image is
        // marked for redrawing before the move begins.
        if (!FormActive) {
            FormActive = true;
            SkinData()->BGChanged = true;
        }
        Form->SetFocus();
        StartMoveBlending();
        return;
    }
    CallOldWndProc(message);
}

// A button's command is sent only when CaptionBtnPressed is set, so a press that began elsewhere
// and ends over a button triggers nothing. Codes that match no title bar element finish a running
// border drag or go to the old procedure.
void TsSkinProvider::WMNCLButtonUp(TMessage& message) {
    if (!FDrawNonClientArea || !MouseFormEnabled(*this)) {
        CallOldWndProc(message);
        return;
    }
    // A client-area release carries key states, not a hit code.
    const int code = message.Msg == WM_LBUTTONUP ? HTCLIENT : MessageCode(*this, message);
    // These are screen coordinates for a non-client release, but client coordinates when the
    // message is WM_LBUTTONUP. The end of the border drag below converts them for that reason.
    const TPoint at{GET_X_LPARAM(message.LParam), GET_Y_LPARAM(message.LParam)};
    switch (code) {
    case HTMINBUTTON:
        if (!CaptionBtnPressed) {
            SetHotHT(0);
            CallOldWndProc(message);
            return;
        }
        // The code alone is not enough for minimize: the release must also lie inside the button's
        // rectangle, which is kept in frame image coordinates.
        if (!ButtonMin.Rect.Contains(ImagePoint(*this, message))) {
            CallOldWndProc(message);
            return;
        }
        SetHotHT(0);
        if (Form == Application().MainForm()) {
            // SendMessageW returns only after the command is handled, so the flag covers the whole
            // minimizing of the main form and nothing after it.
            SkipAnimation = true;
            SendSysCommand(*this, SC_MINIMIZE);
            SkipAnimation = false;
        } else {
            // On a form that is already minimized the same button brings it back.
            SendSysCommand(*this, MouseFormMinimized(*this) ? SC_RESTORE : SC_MINIMIZE);
        }
        SkinData()->BGChanged = true;
        RegionChanged = true;
        return;
    case HTMAXBUTTON: {
        // A disabled maximize still lets the release through when the form is maximized and can be
        // restored, because the button then means restore.
        if (SystemMenu && !SystemMenu->EnabledMax() &&
            !(MouseFormMaximized(*this) && SystemMenu->EnabledRestore()))
            return;
        SetHotHT(0);
        if (!CaptionBtnPressed) {
            CallOldWndProc(message);
            return;
        }
        if (Form->FormStyle() == fsMDIChild) ActiveChildProvider = nullptr;
        SendSysCommand(*this, MouseFormMaximized(*this) ? SC_RESTORE : SC_MAXIMIZE);
        if (SystemMenu) SystemMenu->UpdateItems(false);
        CaptionBtnPressed = false;
        return;
    }
    case HTCLOSE:
        if (!CaptionBtnPressed) return;
        // The button is reset before the command, since closing may begin the form's destruction
        // and the code after it then returns at once.
        ButtonClose.State = 0;
        SendSysCommand(*this, SC_CLOSE);
        if (ComponentState().Contains(csDestroying) || !Form || Form->ComponentState().Contains(csDestroying)) return;
        StopButtonAnimations();
        if (Form->Visible()) {
            SkinData()->BGChanged = true;
            SetHotHT(0);
        }
        return;
    case HTHELP:
        if (CaptionBtnPressed) {
            SendSysCommand(*this, SC_CONTEXTHELP);
            SetHotHT(0);
            if (SystemMenu) SystemMenu->UpdateItems(false);
            CaptionBtnPressed = false;
            Form->Perform(WM_NCPAINT, 0, 0);
        } else {
            SetHotHT(0);
        }
        return;
    case kHitMDIClose:
        if (!CaptionBtnPressed) return;
        CaptionBtnPressed = false;
        // The button sits on this form's title bar, but the command goes to the active child's
        // form. The pointer overload does nothing when no child is active.
        SendSysCommand(ActiveChildProvider, SC_CLOSE);
        SetHotHT(0, false);
        return;
    case kHitMDIRestore:
        if (!CaptionBtnPressed) return;
        SendSysCommand(ActiveChildProvider, SC_RESTORE);
        CaptionBtnPressed = false;
        SetHotHT(0, false);
        return;
    case kHitMDIMinimize:
        if (!CaptionBtnPressed) return;
        // The update is held around the synchronous send and must be ended before the hover state
        // is reset. Each begin needs its end on the way out.
        if (MDISkinProvider) MDISkinProvider->SkinData()->BeginUpdate();
        CaptionBtnPressed = false;
        SendSysCommand(ActiveChildProvider, SC_MINIMIZE);
        if (MDISkinProvider) MDISkinProvider->SkinData()->EndUpdate();
        SetHotHT(0);
        return;
    default: break;
    }
    if (TsTitleButton* button = TitleButtonOf(*this, code)) {
        // The flag is cleared even when the release does not count as a click, so it cannot carry
        // over to the next release.
        if (CaptionBtnPressed) button->DoMouseUp(TMouseButton::mbLeft, TShiftState{}, at.X, at.Y);
        CaptionBtnPressed = false;
        SetHotHT(0);
        return;
    }
    if (TacTitleBarItem* item = TitleBarItemOfCode(*this, code)) {
        if (CaptionBtnPressed) item->DoMouseUp(TMouseButton::mbLeft, TShiftState{}, at.X, at.Y);
        CaptionBtnPressed = false;
        // Unlike a title button, the item stays hot after the release, because the mouse is still
        // over it.
        SetHotHT(code);
        return;
    }
    if (MouseFormMinimized(*this)) {
        if (MDISkinProvider) {
            POINT cursor{};
            GetCursorPos(&cursor);
            DropSysMenu(FormScreenOrigin().X + cursor.x, cursor.y);
        } else {
            CallOldWndProc(message);
        }
    } else if (FResizeMode == rmBorder && !MouseFormMaximized(*this) && DragActive) {
        POINT release{at.X, at.Y};
        // The drag is measured in screen coordinates. With the client area's origin at (200, 100),
        // a client release at (50, 40) ends the drag at (250, 140).
        if (message.Msg == WM_LBUTTONUP) ClientToScreen(Form->Handle(), &release);
        // The drag ends before the capture is given up, because ReleaseCapture sends
        // WM_CAPTURECHANGED at once to the window that loses it.
        EndBorderDrag(release.x, release.y);
        ReleaseCapture();
    } else {
        CallOldWndProc(message);
    }
    CaptionBtnPressed = false;
}

void TsSkinProvider::WMNCLButtonDblClk(TMessage& message) {
    // The first press of the double click may have started a border drag. It is ended here, so the
    // command below does not change the window's state in the middle of a drag.
    if (DragActive) {
        const TPoint at{GET_X_LPARAM(message.LParam), GET_Y_LPARAM(message.LParam)};
        EndBorderDrag(at.X, at.Y);
        ReleaseCapture();
        DragActive = false;
    }
    switch (int(message.WParam)) {
    case HTCAPTION: {
        // The state is read before any command is sent, since the command changes it.
        const bool minimized = MouseFormMinimized(*this);
        const bool maxOrRestore =
            SystemMenu && HaveSysMenu && (SystemMenu->EnabledMax() || SystemMenu->EnabledRestore());
        // The system menu normally decides whether a double click may act. A minimized form
        // without a frame is let through regardless, as it must be possible to bring it back.
        const bool toggles = maxOrRestore || (!HasFrame() && minimized);
        if (toggles) {
            // A minimized or maximized form is restored, and a form in its normal state is
            // maximized.
            SendSysCommand(*this, MouseFormMaximized(*this) || minimized ? SC_RESTORE : SC_MAXIMIZE);
            if (SystemMenu) SystemMenu->UpdateItems(false);
        } else if (minimized) {
            // A minimized form with a frame comes back even when its menu offers neither maximize
            // nor restore.
            SendSysCommand(*this, SC_RESTORE);
            if (SystemMenu) SystemMenu->UpdateItems(false);
        }
        message.WParam = 0;
        return;
    }
    case HTSYSMENU: {
        TsSkinManager* manager = SkinData()->SkinManager();
        const bool holdPainting = manager && !manager->SkinnedPopups();
        if (holdPainting) SkinData()->SetUpdating(true);
        Form->Close();
        // A form that lives on (refused to close, or only hidden) paints again.
        if (holdPainting && !Form->ComponentState().Contains(csDestroying)) SkinData()->SetUpdating(false);
        return;
    }
    default: CallOldWndProc(message); return;
    }
}

void TsSkinProvider::WMNCRButtonDown(TMessage& message) {
    // The press is swallowed on the caption and the icon, because WMNCRButtonUp drops the menu
    // there on release.
    if (message.WParam == HTCAPTION || message.WParam == HTSYSMENU) return;
    CallOldWndProc(message);
}

void TsSkinProvider::WMNCRButtonUp(TMessage& message) {
    if (!HasFrame()) {
        CallOldWndProc(message);
        return;
    }
    // The code is worked out afresh from the point and not read from WParam, so it does not matter
    // which code the sender put in.
    const int code = HitTest(message);
    if (code != HTCAPTION && code != HTSYSMENU) return;
    SetHotHT(0);
    CaptionBtnPressed = false;
    DropSysMenu(GET_X_LPARAM(message.LParam), GET_Y_LPARAM(message.LParam));
}

void TsSkinProvider::WMMouseMove(TMessage& message) {
    CallOldWndProc(message);
    // The mouse is over the client area now, so the frame no longer counts as the active control.
    // A manager in the designer is left alone.
    if (DefaultManager && !DefaultManager->ComponentState().Contains(csDesigning))
        DefaultManager->SetActiveControl(nullptr);
    if (FResizeMode != rmBorder || !MouseFormEnabled(*this)) return;
    POINT at{GET_X_LPARAM(message.LParam), GET_Y_LPARAM(message.LParam)};
    ClientToScreen(Form->Handle(), &at);
    // This runs on each move of an enabled form in border mode, whether or not DragActive is set.
    // The point is in screen coordinates, like those given to StartBorderDrag and EndBorderDrag.
    FollowBorderDrag(*this, at.x, at.y);
}

void TsSkinProvider::ForwardMouseWheel(TMessage&) {
    // No control class is designated to take unanswered wheel notices: the
    // notice stays as the form's own procedure left it.
}
