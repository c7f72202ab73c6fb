// The border window's procedure: the frame's mouse messages worked out and
// passed on to the owner window, clicks on the shadow let through to the
// windows behind, the owner's edges stretched over the work area by a double
// click, and the window snapped to the work area's edges while dragged.

#include <memory>

#include "platform/ui/Application.h"
#include "platform/ui/Forms.h"
#include "platform/ui/graphics/Bitmap.h"
#include "platform/win/Constants.h"
#include "platform/win/User.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/input/Input.h"
#include "skinning/common/CommonData.h"
#include "skinning/common/LayerState.h"
#include "skinning/forms/BorderDrag.h"
#include "skinning/forms/BorderForm.h"
#include "skinning/forms/DialogFrame.h"
#include "skinning/forms/FormGeometry.h"
#include "skinning/forms/SkinProvider.h"
#include "skinning/forms/SystemMenu.h"
#include "skinning/forms/TitleBar.h"
#include "skinning/forms/TitleBarItems.h"
#include "skins/SkinGraphicsValues.h"
#include "skins/SkinManager.h"
#include "skins/SkinManagerOptions.h"

namespace {


bool BeingDestroyed(const TComponent* component) {
    return component && component->ComponentState().Contains(csDestroying);
}

// The codes that light up under the mouse. For the rest, such as the caption and the edges,
// WM_NCMOUSEMOVE sets the hot part to 0.
bool HotBorderCode(int code) {
    return code == HTMINBUTTON || code == HTMAXBUTTON || code == HTCLOSE || code == HTHELP ||
           (code >= int(kHitUserButton) && code <= 2100);
}

void DropActiveGraphControl(TsSkinManager* manager) {
    if (manager && manager->ActiveGraphControl()) manager->SetActiveGraphControl(nullptr);
}

} // namespace

// Sends the same message to the owner with wParam replaced and the point in lParam unchanged.
// SendMessageW returns only after the owner has handled it, so the owner's state may have changed
// by then.
void TacBorderForm::Forward(const TMessage& message, WPARAM wParam) {
    SendMessageW(OwnerHandle(), message.Msg, wParam, message.LParam);
}

// A case that returns has dealt with its message completely. Messages without a case go on to the
// range check at the end and, if they aren't client mouse messages, to OldBorderProc.
void TacBorderForm::BorderProc(TMessage& message) {
    switch (message.Msg) {
    // Swallowed, because the window's look comes from the picture handed to the layered window and
    // not from painting.
    case WM_ERASEBKGND:
    case WM_NCPAINT: return;
    case WM_SHOWWINDOW: return WMShowWindow(message);
    case WM_SETCURSOR:
        if (!Ex_WMSetCursor(message)) OldBorderProc(message);
        return;
    case WM_MOUSEACTIVATE: {
        // The border window itself is not activated by a click. An enabled owner is brought to the
        // front instead, and a disabled one, for example behind a modal dialog, is left where it
        // is.
        message.Result = MA_NOACTIVATE;
        const bool enabled = sp ? sp->Form->Enabled() : IsWindowEnabled(OwnerHandle()) != FALSE;
        if (enabled) SetForegroundWindow(OwnerHandle());
        return;
    }
    case WM_WINDOWPOSCHANGING:
        if (sp && (FormState() & kOwnerStateBlendMoving)) {
            // The proposed position is changed in place, before the window moves.
            if (auto* pos = reinterpret_cast<WINDOWPOS*>(message.LParam)) SnapToWorkArea(*pos);
            OldBorderProc(message);
            RECT r{};
            GetWindowRect(BorderHandle(), &r);
            // The message comes before the move, so this is the place the window is about to
            // leave.
            LastTopLeft = TPoint{r.left, r.top};
            return;
        }
        OldBorderProc(message);
        return;
    case WM_WINDOWPOSCHANGED: return WMWindowPosChanged(message);
    case WM_NCHITTEST:
        // Runs first because its answer stands when the point is on the shadow.
        OldBorderProc(message);
        // The frame takes the non-client mouse messages and hit-tests them itself.
        if (!MouseAboveTheShadow(message)) message.Result = HTOBJECT;
        return;
    case WM_NCMOUSEMOVE: {
        DropActiveGraphControl(Manager());
        const int code = Ex_WMNCHitTest(message);
        message.Result = code;
        SetHotHT(HotBorderCode(code) ? code : 0);
        return;
    }
    case WM_NCLBUTTONDOWN: return WMNCLButtonDown(message);
    case WM_NCLBUTTONUP:
    case WM_NCRBUTTONUP:
        // The button-up messages pass -1 in place of a hit-test code, while WM_NCRBUTTONDOWN
        // passes the real one.
        if (!MouseAboveTheShadow(message)) Forward(message, WPARAM(-1));
        return;
    case WM_NCRBUTTONDOWN:
        if (!MouseAboveTheShadow(message)) Forward(message, WPARAM(Ex_WMNCHitTest(message)));
        return;
    case WM_NCLBUTTONDBLCLK: return WMNCLButtonDblClk(message);
    default: break;
    }
    // Client mouse messages end here even when the point isn't on the shadow; they don't reach
    // OldBorderProc.
    if (message.Msg >= WM_MOUSEMOVE && message.Msg <= WM_MBUTTONDBLCLK) {
        if (MouseAboveTheShadow(message)) PassToWindowBehind(message);
        return;
    }
    OldBorderProc(message);
}

// Cuts the pixel under the mouse out of the border window's region. The system then finds the
// window behind at that point, and the input that follows goes there; the message itself isn't
// sent on.
void TacBorderForm::PassToWindowBehind(const TMessage& message) {
    DropActiveGraphControl(Manager());
    acInMouseMsg = true;
    const HWND border = BorderHandle();
    // Without a region from MakeRgn the whole window serves as the starting shape.
    HRGN region = MakeRgn(0, 0);
    if (!region) {
        const TPoint size = BorderSize();
        region = CreateRectRgn(0, 0, size.X, size.Y);
    }
    const int x = GET_X_LPARAM(message.LParam), y = GET_Y_LPARAM(message.LParam);
    // Right and lower limits are exclusive, so the point (5, 7) gives the rectangle from (5, 7) to
    // (6, 8), exactly one pixel. The XOR below takes it out of a region that covers it.
    const HRGN pixel = CreateRectRgn(x, y, x + 1, y + 1);
    CombineRgn(region, region, pixel, RGN_XOR);
    DeleteObject(HGDIOBJ(pixel));
    // A modal form gets no hole: a null region makes the whole window take the mouse again, so the
    // click can't reach a window behind. The unused region is deleted here, while in the other
    // branch the system takes it over.
    if (sp && sp->Form->FormState().Contains(TFormStateFlag::fsModal)) {
        DeleteObject(HGDIOBJ(region));
        SetWindowRgn(border, nullptr, FALSE);
    } else {
        SetWindowRgn(border, region, FALSE);
    }
    ResetRgn = true;
    acInMouseMsg = false;
}

// Acts on the main form's border when it is being hidden, and replaces the plain hiding with a
// picture that an animation can fade. For other forms' borders the message is dropped, and where
// no animation applies OldBorderProc does the usual work.
void TacBorderForm::WMShowWindow(TMessage& message) {
    const bool mainFormBorder = sp && sp->Form == Application().MainForm();
    if (!(LayeredWindowsSupported && mainFormBorder && !AnimationInProgress && Application().MainFormOnTaskBar() &&
          sp->DrawNonClientArea())) {
        if (mainFormBorder) OldBorderProc(message);
        return;
    }
    if (message.WParam != 0 || (message.LParam != 0 && message.LParam != 1)) {
        OldBorderProc(message);
        return;
    }
    // While minimizing, the message is answered without hiding the border window.
    if (sp->FormState & kOwnerStateMinimizing) {
        message.Result = 0;
        return;
    }
    // The bit is set below when the animated hiding begins, so a second message during it does
    // nothing.
    if (sp->FormState & kOwnerStateHiding) return;
    TsSkinManager* manager = Manager();
    const TacFormHide* hide = manager && manager->AnimEffects ? manager->AnimEffects->FormHide.get() : nullptr;
    if (!sp->AllowAnimation() || !hide || !hide->Active || hide->Time == 0 ||
        manager->ShowState == TsSkinManager::saMinimize) {
        OldBorderProc(message);
        return;
    }
    // The form hides animated from a picture of it shown here.
    sp->FormState |= kOwnerStateHiding;
    if (std::unique_ptr<TBitmap> snapshot = MakeFormSnapshot(sp, false)) {
        delete SkinData->FCacheBmp;
        SkinData->FCacheBmp = snapshot.release();
    }
    // Still set when the method returns. UpdateExBordersPos then leaves at once and can't replace
    // the picture being shown.
    ExBorderShowing = true;
    const HWND border = BorderHandle();
    SetLayeredBitmap(border, SkinData->FCacheBmp, sp->Form->AlphaBlend() ? sp->Form->AlphaBlendValue() : 255);
    SetWindowRgn(border, MakeRgn(0, 0), FALSE);
    SetWindowPos(border, nullptr, 0, 0, 0, 0, kBorderShownInPlace);
}

// Puts the border of a stay-on-top form back in its place after each position change. Other forms
// need nothing beyond OldBorderProc.
void TacBorderForm::WMWindowPosChanged(TMessage& message) {
    KillAnimations();
    OldBorderProc(message);
    if (!sp || placingTopmost_ || sp->Form->FormStyle() != fsStayOnTop) return;
    if (BeingDestroyed(sp) || BeingDestroyed(sp->Form) || BeingDestroyed(AForm)) return;
    const HWND owner = OwnerHandle();
    const bool topmost =
        IsDwmCompositionEnabled() && sp->Form == Application().MainForm() && GetActiveWindow() == owner;
    // Placing the window answers with this message again.
    placingTopmost_ = true;
    // The border becomes topmost only for the active main form under desktop composition;
    // otherwise it goes right behind its owner.
    SetWindowPos(BorderHandle(), topmost ? HWND_TOPMOST : owner, 0, 0, 0, 0, kBorderShownInPlace);
    placingTopmost_ = false;
}

void TacBorderForm::WMNCLButtonDown(TMessage& message) {
    if (MouseAboveTheShadow(message)) return;
    // Cleared so that UpdateExBordersPos works again for the changes this click sets off.
    ExBorderShowing = false;
    const int code = Ex_WMNCHitTest(message);
    if (code == HTCAPTION) {
        TsSkinManager* manager = Manager();
        const TacBlendOnMoving* blend =
            manager && manager->AnimEffects ? manager->AnimEffects->BlendOnMoving.get() : nullptr;
        if (blend && blend->Active) {
            if (!sp) {
                Dialog()->StartMoveBlending();
                return;
            }
            // Without composition a window that is neither maximized nor minimized is enough. With
            // it, a BlendValue of 255 would show no blending, so the click takes the ordinary way
            // to the owner.
            const bool moves = !OwnerMaximized() && !OwnerMinimized() &&
                               (!IsDwmCompositionEnabled() || (blend->BlendValue != 255 && sp->AllowBlendOnMoving()));
            if (moves) {
                sp->StartMoveBlending();
                return;
            }
        }
    }
    // Only the system menu keeps its code; clicks on buttons, edges and a caption that isn't
    // blended arrive as -1.
    Forward(message, code == HTSYSMENU ? WPARAM(HTSYSMENU) : WPARAM(-1));
}

void TacBorderForm::WMNCLButtonDblClk(TMessage& message) {
    // A border drag still active is ended at this point and the capture given back before the
    // double click changes the form's size.
    if (sp && sp->ResizeMode() == rmBorder && DragActive) {
        sp->EndBorderDrag(GET_X_LPARAM(message.LParam), GET_Y_LPARAM(message.LParam));
        ReleaseCapture();
        DragActive = false;
    }
    const int code = Ex_WMNCHitTest(message);
    message.WParam = WPARAM(code);
    // A dialog without sp gets only the code in wParam.
    if (!sp) return;
    const HWND owner = OwnerHandle();
    TsSystemMenu* menu = sp->SystemMenu;
    const bool sizeable = sp->Form->BorderStyle() == bsSizeable;
    switch (code) {
    case HTCAPTION: {
        const bool minimized = OwnerMinimized();
        const bool allowed = (sp->HaveSysMenu && menu && (menu->EnabledMax() || menu->EnabledRestore())) ||
                             (!sp->HasFrame() && minimized);
        if (allowed || minimized) {
            // A minimized or maximized window is restored, any other is maximized. A minimized one
            // is restored even when the menu doesn't allow it, since the condition above lets it
            // through.
            SendMessageW(owner, WM_SYSCOMMAND, allowed && !minimized && !OwnerMaximized() ? SC_MAXIMIZE : SC_RESTORE,
                         0);
            if (menu) menu->UpdateItems(false);
        }
        message.WParam = 0;
        return;
    }
    case HTSYSMENU: SendMessageW(owner, WM_SYSCOMMAND, SC_CLOSE, 0); return;
    case HTLEFT:
    case HTRIGHT:
        if (sizeable) StretchForm(true);
        return;
    case HTTOP:
    case HTBOTTOM:
        if (sizeable) StretchForm(false);
        return;
    default:
        if (TacTitleBarItem* item = TitleBarItemOfCode(*sp, code)) {
            delete item->Timer;
            sp->SetHotHT(code);
            sp->SetPressedHT(code);
            item->DoClick();
        }
        return;
    }
}

// Toggles one direction between the work area and the form's own size. Width and height have
// separate bits and can be stretched independently. In NormalBounds, Right holds the width and
// Bottom the height, not coordinates: a form at left 100 with width 400 is kept as 100 and 400.
void TacBorderForm::StretchForm(bool horizontal) {
    TForm* form = sp->Form;
    const uint32_t bit = horizontal ? kOwnerStateStretchedWidth : kOwnerStateStretchedHeight;
    TRect& normal = sp->NormalBounds;
    if (sp->FormState & bit) {
        if (horizontal) form->SetBounds(normal.Left, form->Top(), normal.Right, form->Height());
        else form->SetBounds(form->Left(), normal.Top, form->Width(), normal.Bottom);
        sp->FormState &= ~bit;
        return;
    }
    const TRect area = FormWorkArea(form);
    const int delta = ExBorderDelta(this);
    if (horizontal) {
        normal.Left = form->Left();
        normal.Right = form->Width();
        // With a work area from 0 to 1920 and a delta of 4, the form goes to 4 with a width of
        // 1912, which leaves the delta free on both sides.
        form->SetBounds(area.Left + delta, form->Top(), area.Width() - 2 * delta, form->Height());
    } else {
        const int titleDelta = ExTitleDelta(this);
        normal.Top = form->Top();
        normal.Bottom = form->Height();
        // The top gives way by titleDelta and the bottom by delta. For an area from 0 to 1040 with
        // 6 and 4, the form starts at 6 with a height of 1030 and ends at 1036.
        form->SetBounds(form->Left(), area.Top + titleDelta, form->Width(), area.Height() - titleDelta - delta);
    }
    sp->FormState |= bit;
}

// Needs sp, which BorderProc checks before calling. A maximized form isn't snapped, nor is a
// position of exactly (0, 0).
void TacBorderForm::SnapToWorkArea(WINDOWPOS& pos) {
    if (!sp->ScreenSnap() || OwnerMaximized() || (pos.x == 0 && pos.y == 0)) return;
    const TRect area = FormWorkArea(sp->Form);
    const TPoint size = BorderSize();
    const TsSkinData* skin = Skin();
    const int o = skin ? skin->ExShadowOffs : 0;
    const TRect sh = ShadowSize();
    const int distance = sp->SnapBuffer();
    // The last argument is where the visible edge lies inside the picture, so the frame and not
    // its shadow meets the work area. With a width of 300, a shadow of 10 and no offset it is 290;
    // the frame touches an edge at 1920 when x is 1630.
    SnapToEdge(pos.x, area.Right, distance, size.X + o - sh.Right);
    SnapToEdge(pos.y, area.Bottom, distance, size.Y + o - sh.Bottom);
    SnapToEdge(pos.x, area.Left, distance, sh.Left - o);
    SnapToEdge(pos.y, area.Top, distance, sh.Top - o);
}
