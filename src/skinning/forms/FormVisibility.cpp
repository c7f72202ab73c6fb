// Showing and hiding of a skinned form, from its messages: the border form,
// the form animations and the wrapping of the form's controls follow the
// form's visibility.

#include "skinning/common/LayerState.h"
#include "skinning/forms/SkinProvider.h"

#include "platform/ui/Application.h"
#include "platform/ui/Forms.h"
#include "platform/win/Constants.h"
#include "platform/win/User.h"
#include "skinning/common/CommonData.h"
#include "skinning/common/ThreadedTimer.h"
#include "skinning/forms/BorderForm.h"
#include "skinning/forms/CtrlAdapter.h"
#include "skinning/forms/FormAnimations.h"
#include "skinning/forms/FormGeometry.h"
#include "skinning/forms/FormMessageHelpers.h"
#include "skins/SkinGraphicsValues.h"
#include "skins/SkinManager.h"
#include "skins/SkinManagerOptions.h"

using namespace skinning::formmessages;

namespace {

// FormState: the restore animation runs (the one bit a new show keeps).
constexpr uint32_t kFormStateRestoreAnimating = 0x400;
// The hide animation steps every 12 ms: a shorter time plays no step.
constexpr int kHideAnimationStep = 12;

// False without a manager or its AnimEffects, so callers may pass the manager unchecked.
bool MinimizeAnimationActive(const TsSkinManager* manager) {
    return manager && manager->AnimEffects && manager->AnimEffects->Minimizing->Active;
}

// Goes through the same null chain, so a true result also proves that the manager and its
// AnimEffects exist. CMShowingChanged relies on that when it later reads the FormShow settings
// without another check.
bool FormShowAnimationActive(const TsSkinManager* manager) {
    return manager && manager->AnimEffects && manager->AnimEffects->FormShow->Active;
}

// Switches redrawing of every visible windowed child of Form on or off.
void SetChildrenRedraw(TForm* form, bool on) {
    // Only direct children are visited. CMShowingChanged switches them off before the form's
    // original handling and on again in both of its endings, animated and unskinned; a child left
    // off would no longer paint.
    for (int i = 0; i < form->ControlCount(); ++i) {
        auto* child = dynamic_cast<TWinControl*>(form->Controls(i));
        if (child && child->Visible() && child->HandleAllocated())
            SendMessageW(child->Handle(), WM_SETREDRAW, on ? 1 : 0, 0);
    }
}

// Clears this one bit and writes the style only when the bit was set, so the other extended styles
// stay as they are.
void DropLayeredStyle(HWND window) {
    const LONG exStyle = GetWindowLongW(window, GWL_EXSTYLE);
    if (exStyle & WS_EX_LAYERED) SetWindowLongW(window, GWL_EXSTYLE, exStyle & ~LONG(WS_EX_LAYERED));
}

// The form's controls are wrapped by its adapter, made when missing.
void WrapFormControls(TsSkinProvider& provider) {
    if (provider.Adapter) provider.Adapter->AddAllItems();
    else provider.CreateAdapter();
}

// The end of a show that was prepared for the animation while the skin went:
// the form shows at once, with the blend value it had before.
void FinishShowAnimation(TsSkinProvider& provider, uint8_t blend) {
    TForm* form = provider.Form;
    provider.FInAnimation = false;
    provider.SkinData()->SetUpdating(false);
    if (form->AlphaBlendValue() != blend) form->SetAlphaBlendValue(blend);
    // Without RDW_UPDATENOW this only marks the window, its frame and its children invalid. They
    // paint later, when the flags cleared above no longer hold anything back.
    RedrawFormWindow(provider.FormHandle(), RDW_FRAME | RDW_ALLCHILDREN | RDW_ERASE | RDW_INVALIDATE);
}

} // namespace

// Works in two halves around the original handling: before it, flags are reset and the window
// state is noted; after it, and only for a show, the MDI menu or the background of an embedded
// form is brought up to date.
void TsSkinProvider::WMShowWindow(TMessage& message) {
    const HWND window = Form->Handle();
    const bool shown = message.WParam == 1;
    const bool mdiChild = IsMDIChild(*this);
    if (!mdiChild && shown) {
        if (BorderForm) BorderForm->ExBorderShowing = false;
        // Keeps the one bit and drops the rest: 0x403 becomes 0x400, and 0x003 becomes 0.
        FormState &= kFormStateRestoreAnimating;
        if (IsDwmCompositionEnabled() && !AnimationInProgress &&
            !(DWORD(GetWindowLongW(window, GWL_EXSTYLE)) & WS_EX_LAYERED))
            RedrawFormWindow(window, RDW_FRAME | RDW_ALLCHILDREN | RDW_INVALIDATE);
    }
    // LParam is zero for a plain ShowWindow call. SW_PARENTCLOSING means the owner window is being
    // minimized, so the state the form has now is kept in ShowAction.
    if (message.LParam == SW_PARENTCLOSING) {
        const TWindowState state = Form->WindowState();
        ShowAction = state == wsMinimized   ? TsSkinManager::saMinimize
                     : state == wsMaximized ? TsSkinManager::saMaximize
                                            : TsSkinManager::saRestore;
    }
    // The message is passed on here just as below; what the early return leaves out is the work
    // after a show.
    if (message.LParam == SW_PARENTOPENING && MinimizeAnimationActive(SkinData()->SkinManager()) &&
        Application().MainForm() == Form) {
        CallOldWndProc(message);
        return;
    }
    CallOldWndProc(message);
    if (!shown) return;
    // A maximized MDI child puts its system menu and buttons into the main form's menu bar, so
    // that bar has to be painted again.
    if (mdiChild && Form->WindowState() == wsMaximized && MDISkinProvider) MDISkinProvider->RepaintMenu();
    if (Form->Parent() && !mdiChild) {
        SkinData()->ClearPlainPaint();
        SkinData()->BGChanged = true;
    }
}

// Does two jobs: a hide may be replaced by the hide animation, and any other change ends with the
// border window being moved after the form. The original handling runs exactly once on every path.
void TsSkinProvider::WMWindowPosChanged(TMessage& message) {
    TsCommonData* data = SkinData();
    TsSkinManager* manager = data->SkinManager();
    if (!manager || !LayeredWindowsSupported || !FDrawNonClientArea) {
        CallOldWndProc(message);
        return;
    }
    const HWND window = Form->Handle();
    const bool minimized = Form->WindowState() == wsMinimized;
    // The comparison is strict: with a maximum title height of 30, a system caption of 25 gives 29
    // and sets the flag, while 26 gives 30 and does not.
    FSysExHeight =
        BorderForm && Form->WindowState() == wsMaximized && SysCaptionHeight(Form) + 4 < ExMaxTitleHeight();
    const auto* pos = reinterpret_cast<const WINDOWPOS*>(message.LParam);
    // A message without a position record counts as flags 0, which is neither a hide nor a pure
    // z-order change, so it can only reach the full border update at the end.
    const UINT flags = pos ? pos->flags : 0;

    if ((flags & SWP_HIDEWINDOW) && !SkipAnimation && data->FCacheBmp && !minimized) {
        if (manager->ShowState == TsSkinManager::saMinimize && Application().MainForm() == Form &&
            MinimizeAnimationActive(manager)) {
            CallOldWndProc(message);
            fAnimating = false;
            return;
        }
        if (FAllowAnimation && FormHideAnimationActive(manager) && !Form->Parent() && !IsMDIChild(*this)) {
            const bool composed = IsDwmCompositionEnabled();
            if (composed) HideWindowLayered(window, true);
            CallOldWndProc(message);
            // Guards against re-entry: a hiding position change that arrives while the animation
            // plays fails the SkipAnimation test above and gets no second animation.
            SkipAnimation = true;
            PlayFormHideAnimation(this);
            if (Application().Terminated()) return;
            if (composed) HideWindowLayered(window, false);
            SkipAnimation = false;
            return;
        }
    }
    CallOldWndProc(message);

    // Tested after the original handling, so IsWindowVisible already reflects the change: a form
    // that has just been hidden does not move its border window.
    if (FInAnimation || !BorderForm || !IsWindowVisible(window) || minimized) return;
    if ((flags & (SWP_NOREDRAW | SWP_FRAMECHANGED)) || (FormState & kFormStateBlendMoving)) return;
    // A change of the z-order alone takes the border window along, right behind the form.
    if ((flags & SWP_NOSIZE) && (flags & SWP_NOMOVE)) {
        if (!BorderForm->AForm || !BorderForm->AForm->HandleAllocated()) return;
        // The active main form under composition is the exception: its border window goes to the
        // topmost group. Otherwise the form's handle is the insert-after window, which puts the
        // border directly below it.
        const bool topmost = IsDwmCompositionEnabled() && Application().MainForm() == Form && GetActiveWindow() == window;
        SetWindowPos(BorderForm->AForm->Handle(), topmost ? HWND_TOPMOST : window, 0, 0, 0, 0, kBorderShownInPlace);
        return;
    }
    BorderForm->UpdateExBordersPos(false, 255);
}

// A show runs in a fixed order: prepare border, menu and controls, hide the form if an animation
// will play, let the original handling show it, then play the animation or finish without it.
// Forms not fully drawn by the skin, hides and MDI children leave early.
void TsSkinProvider::CMShowingChanged(TMessage& message) {
    TsCommonData* data = SkinData();
    TsSkinManager* manager = data->SkinManager();
    const HWND window = FormHandle();
    uint8_t blend = 255;
    if (!FDrawNonClientArea || !FDrawClientArea) {
        CallOldWndProc(message);
        const bool composed = IsDwmCompositionEnabled();
        if (composed && Form->Showing() && window) SetFormRedraw(window, true);
        data->SetUpdating(false);
        if (composed) RedrawFormWindow(window, RDW_UPDATENOW | RDW_ALLCHILDREN | RDW_INVALIDATE);
        return;
    }
    if (!Form->Showing()) {
        const TacFormHide* hide = manager && manager->AnimEffects ? manager->AnimEffects->FormHide.get() : nullptr;
        // Integer division decides whether a step can play: a Time of 11 gives 0 and the border
        // form is updated at once, while 12 gives 1 and leaves the border to the animation.
        if (!hide || !hide->Active || hide->Time / kHideAnimationStep == 0 || !FAllowAnimation) UpdateBorderForm(false);
        CallOldWndProc(message);
        return;
    }
    if (IsMDIChild(*this)) {
        WrapFormControls(*this);
        CallOldWndProc(message);
        return;
    }

    if (IsMDIForm(*this)) HookMDI(true);
    FormState &= ~kFormStateHideAnimated;
    if (BorderForm) BorderForm->ExBorderShowing = false;
    if (EditorPreviewMode && window) SendEditorHandshake(window);
    PrepareMenuLine();
    WrapFormControls(*this);
    fAnimating = FAllowAnimation && !Form->Parent() && FormShowAnimationActive(manager) && window &&
                 window != EditorTargetWnd;
    bool layeredHidden = false;
    if (fAnimating) {
        data->SetUpdating(true);
        FInAnimation = true;
        layeredHidden = HideWindowLayered(window, true);
        if (layeredHidden) {
            ApplyWindowRegion(false);
            RgnChanging = false;
        } else {
            // Without layered hiding the form is made invisible through its alpha. A form at 180
            // keeps 180 in blend, is shown at 0, and the animation is then given 180.
            blend = Form->AlphaBlendValue();
            Form->SetAlphaBlendValue(0);
        }
        SetChildrenRedraw(Form, false);
    } else {
        data->SetUpdating(false);
    }
    if (manager) UpdateBorderForm(manager->ExtendedBorders());
    CallOldWndProc(message);

    // Asked only after the original handling, because the skin can go while that runs; the
    // preparations above then have to be undone without an animation.
    if (data->Skinned() || !fAnimating) {
        UpdateFormScrollBars();
        if (fAnimating) {
            SetChildrenRedraw(Form, true);
            // A form that blends by itself still needs the layered style, so the style is taken
            // away only from the others.
            if (layeredHidden && !Form->AlphaBlend()) DropLayeredStyle(window);
            fAnimating = false;
            data->SetUpdating(false);
            const TacFormShow& show = *manager->AnimEffects->FormShow;
            PlayFormShowAnimation(this, show.Time, blend, show.Mode);
            // The animation gives a blending form its value back; any other gets it here.
            if (Form->AlphaBlendValue() != blend) Form->SetAlphaBlendValue(blend);
            RgnChanging = false;
        } else {
            RedrawFormWindow(window, RDW_ALLCHILDREN | RDW_INVALIDATE);
        }
        return;
    }
    // The skin went while the animation was prepared: the form shows unskinned at once.
    SetChildrenRedraw(Form, true);
    if (!Form->AlphaBlend()) DropLayeredStyle(window);
    fAnimating = false;
    FinishShowAnimation(*this, blend);
    RgnChanging = false;
}
