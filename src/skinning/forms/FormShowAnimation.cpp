// The show animations: a form or a dialog about to appear is shown as its
// picture in a layered window that fades in (and grows, for atAero); the real
// window then takes its place behind it.

#include <memory>

#include "platform/rtl/Clock.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Forms.h"
#include "platform/ui/graphics/Bitmap.h"
#include "platform/win/Constants.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/User.h"
#include "skinning/common/CommonData.h"
#include "skinning/common/LayerState.h"
#include "skinning/forms/BorderForm.h"
#include "skinning/forms/DialogFrame.h"
#include "skinning/forms/FormAnimationSteps.h"
#include "skinning/forms/FormAnimations.h"
#include "skinning/forms/FormGeometry.h"
#include "skinning/forms/SkinProvider.h"
#include "skins/Bitmap32Blend.h"
#include "skins/PaintPrimitives.h"
#include "skins/SkinManager.h"

using namespace formanimation;

namespace {

// Under desktop composition the composed window needs a moment before the
// animation window may go.
constexpr uint32_t kCompositionPauseMs = 48;
// SWP_NOSIZE | SWP_NOMOVE | SWP_NOREDRAW | SWP_NOACTIVATE | SWP_NOOWNERZORDER | SWP_NOSENDCHANGING.
constexpr UINT kBehindFlags = 0x61B;

// The window a show animation plays in: the border window, or a form of its own.
struct TAnimationWindow {
    // Not owned here: it points at the border form's AForm or at own.get(), and has to be set
    // before Handle() is called, which dereferences it without a check.
    TForm* window = nullptr;
    std::unique_ptr<TForm> own;
    HWND Handle() const { return window->Handle(); }
};

// The window placed above Target at Bounds, the picture shown with alpha 0
// (Alpha without steps), and the frames played.
void PlayShowFrames(HWND window, HWND target, TBitmap* picture, const TRect& bounds, int steps, uint8_t alpha,
                    TacAnimType mode, TAnimationSteps::TKind kind, TForm* animationForm) {
    // A topmost target needs its picture in the topmost band too, or the picture would play
    // underneath it. An ordinary target uses the position from AboveOf. animationForm is null when
    // a border window is used, so only a form made for the animation has its style changed.
    HWND insertAfter = HWND_TOPMOST;
    if (DWORD(GetWindowLongW(target, GWL_EXSTYLE)) & WS_EX_TOPMOST) {
        if (animationForm) animationForm->SetFormStyle(fsStayOnTop);
    } else {
        insertAfter = AboveOf(target);
    }
    const HDC screen = GetDC(nullptr);
    MakeLayeredNoActivate(window);
    // The first frame is supplied before ShowWindow, so the window doesn't appear with stale
    // content. With zero steps no later frame would raise the alpha, hence the final value at
    // once.
    ShowFrame(window, screen, picture, steps == 0 ? alpha : 0);
    ShowWindow(window, SW_SHOWNOACTIVATE);
    SetWindowPos(window, insertAfter, bounds.Left, bounds.Top, picture->Width(), picture->Height(), kQuietPosition);
    const std::unique_ptr<TBitmap> work = MakeWorkBitmap(picture, true);
    if (steps > 0) TAnimationSteps(picture, work.get(), mode, steps, alpha, kind).Play(window, screen);
    ReleaseDC(nullptr, screen);
}

void ShowFinalPicture(HWND window, TBitmap* picture, uint8_t alpha) {
    const HDC screen = GetDC(nullptr);
    ShowFrame(window, screen, picture, alpha);
    ReleaseDC(nullptr, screen);
}

void PauseUnderComposition() {
    if (IsDwmCompositionEnabled()) Sleep(kCompositionPauseMs);
}

// A border without skin data, a manager or a loaded skin counts as not blurred. The border itself
// must not be null.
bool SkinBlursBorders(TacBorderFormCore* border) {
    const TsSkinManager* manager = border->SkinData ? border->SkinData->SkinManager() : nullptr;
    return manager && manager->SkinData && manager->SkinData->UseAeroBluring;
}

} // namespace

void PlayFormShowAnimation(TsSkinProvider* Provider, int TimeMs, uint8_t Alpha, TacAnimType Mode) {
    if (!Provider || !Provider->SkinData() || !Provider->Form || !Provider->Form->HandleAllocated()) return;
    AnimationInProgress = true;
    TForm* form = Provider->Form;
    const HWND formWindow = form->Handle();
    TacBorderForm* border = ExBorderForm(Provider->BorderForm);

    TAnimationWindow animation;
    if (border) {
        if (!border->AForm) border->CreateNewForm();
        // A region left on the border window would clip the picture. MakeRgn supplies a new one
        // once the animation is over.
        if (border->AForm) SetWindowRgn(border->AForm->Handle(), nullptr, FALSE);
        Provider->PaintAll();
        animation.window = border->AForm;
    }
    // Also reached when a border form exists but still has no window after CreateNewForm. Clearing
    // border makes every later step take the borderless path.
    if (!animation.window) {
        border = nullptr;
        Provider->PaintAll();
        animation.own = MakeAnimationForm();
        animation.window = animation.own.get();
    }
    TBitmap* cache = Provider->SkinData()->FCacheBmp;
    if (!cache) {
        // The flag was set on entry, so this early exit has to clear it as well.
        AnimationInProgress = false;
        return;
    }
    const std::unique_ptr<TBitmap> picture = CreateBmp32(cache->Width(), cache->Height());
    PaintControlImage(picture.get(), form, 0, 0, Provider);
    // Plain GDI drawing doesn't maintain the alpha byte, so a borderless picture is made opaque
    // throughout. With a border the picture keeps its own alpha.
    if (!border) FillAlphaChannel(picture.get(), TRect{0, 0, picture->Width(), picture->Height()}, 255, false);

    TRect bounds = WindowBounds(formWindow);
    if (border) {
        const int frame = FormFrameWidth(formWindow, border, false);
        // True only for a maximized form whose border caption is less than 4 pixels taller than
        // the system one: with a system caption of 23, a caption of 26 qualifies and 27 doesn't.
        // The result selects the vertical offset below.
        Provider->FSysExHeight =
            form->WindowState() == wsMaximized && border->CaptionHeight(true) < SysCaptionHeight(form) + 4;
        const int top = Provider->FSysExHeight ? frame + border->ShadowSize().Top + ExTitleDelta(border)
                                               : border->OffsetY();
        // How far the picture extends left of the real window: a border of 4 and a shadow of 12
        // with a frame of 8 give 8.
        const int left = BorderFormBorderWidth(border) + border->ShadowSize().Left - frame;
        bounds = MovedBack(bounds, left, top);
    }
    const HWND window = animation.Handle();
    PlayShowFrames(window, formWindow, picture.get(), bounds, StepCount(TimeMs), Alpha, Mode,
                   TAnimationSteps::ForForm, animation.own.get());
    SetWindowPos(window, nullptr, bounds.Left, bounds.Top, picture->Width(), picture->Height(),
                 kQuietPosition | SWP_NOZORDER);
    ShowFinalPicture(window, picture.get(), Alpha);

    Provider->FInAnimation = false;
    // An alpha-blended form takes the opacity of the last frame, so the handover shows no jump in
    // brightness.
    if (form->AlphaBlend()) form->SetAlphaBlendValue(Alpha);
    // The form goes directly below the picture, which covers it while it is enabled for drawing
    // and painted. The zero position and size are ignored because of the flags.
    SetWindowPos(formWindow, window, 0, 0, 0, 0, kBehindFlags);
    SendMessageW(formWindow, WM_SETREDRAW, 1, 0);
    // Cleared before RedrawWindow, whose immediate painting would otherwise still run with the
    // animation flag set.
    AnimationInProgress = false;
    // RDW_UPDATENOW makes the painting finish inside the call, so the flag covers just this
    // redraw.
    if (border) border->ExBorderShowing = true;
    RedrawWindow(formWindow, nullptr, nullptr,
                 RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW | RDW_ERASENOW | RDW_FRAME);
    if (border) border->ExBorderShowing = false;
    PauseUnderComposition();
    SetWindowPos(window, formWindow, 0, 0, 0, 0, kQuietPosition | SWP_NOMOVE | SWP_NOSIZE);
    if (border) {
        // The system owns the region after a successful SetWindowRgn, so it must not be deleted
        // here.
        SetWindowRgn(window, border->MakeRgn(0, 0), FALSE);
        if (SkinBlursBorders(border)) border->UpdateExBordersPos(true, 255);
    }
    // Destroys a window made for the animation before the handler runs. With a border own is
    // empty, and the border window lives on.
    animation.own.reset();
    if (Provider->FOnAfterAnimation) Provider->FOnAfterAnimation(aeShowing);
}

void PlayDialogShowAnimation(TacDialogFrame* Dialog, int TimeMs, uint8_t Alpha, TacAnimType Mode) {
    if (!Dialog || !Dialog->DialogSkinData() || !Dialog->DialogWindow()) return;
    AnimationInProgress = true;
    const HWND dialogWindow = Dialog->DialogWindow();
    TacBorderFormCore* const dialogBorder = Dialog->DialogBorderForm();
    // Unlike the form version, this one doesn't create a missing border window; without AForm the
    // dialog is treated as borderless.
    TacBorderFormCore* border = dialogBorder && dialogBorder->AForm ? dialogBorder : nullptr;

    TAnimationWindow animation;
    if (border) {
        animation.window = border->AForm;
    } else {
        animation.own = MakeAnimationForm();
        animation.window = animation.own.get();
    }
    Dialog->PaintAll();
    TBitmap* cache = Dialog->DialogSkinData()->FCacheBmp;
    if (!cache) {
        AnimationInProgress = false;
        return;
    }
    const std::unique_ptr<TBitmap> picture = CreateBmp32(cache->Width(), cache->Height());
    // The cached skin image is the base, and PaintDialogImage then draws onto this copy, leaving
    // the cache itself unchanged.
    BitBlt(picture->Canvas()->Handle(), 0, 0, cache->Width(), cache->Height(), cache->Canvas()->Handle(), 0, 0,
           SRCCOPY);
    PaintDialogImage(Dialog, picture.get(), false);

    TRect bounds = WindowBounds(dialogWindow);
    if (border) {
        const int frame = FormFrameWidth(dialogWindow, border, false);
        const TRect shadow = Dialog->ShadowSize();
        // Only the title height beyond the dialog's own caption counts: shadow 10, title 30,
        // caption 22 and frame 8 give 10.
        const int top = shadow.Top + BorderFormTitleHeight(border) - Dialog->CaptionHeight(false) - frame;
        const int left = BorderFormBorderWidth(border) + shadow.Left - frame;
        bounds = MovedBack(bounds, left, top);
    }
    const HWND window = animation.Handle();
    PlayShowFrames(window, dialogWindow, picture.get(), bounds, StepCount(TimeMs), Alpha, Mode,
                   TAnimationSteps::ForDialog, animation.own.get());

    SetWindowRgn(window, nullptr, FALSE);
    // Here the picture is raised over the dialog, where the form version lowers the real window
    // beneath it. Either way the picture hides the first paint.
    SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, kQuietPosition | SWP_NOMOVE | SWP_NOSIZE);
    ShowFinalPicture(window, picture.get(), Alpha);
    SendMessageW(dialogWindow, WM_SETREDRAW, 1, 0);
    AnimationInProgress = false;
    if (border) {
        border->ExBorderShowing = true;
        RedrawWindow(dialogWindow, nullptr, nullptr, RDW_FRAME | RDW_UPDATENOW | RDW_ALLCHILDREN | RDW_INVALIDATE);
        border->ExBorderShowing = false;
        // The dialog's region is updated after its frame is redrawn and before the border window
        // is repositioned around it.
        Dialog->UpdateDialogRgn(false);
        border->UpdateExBordersPos(true, 255);
    } else {
        RedrawWindow(dialogWindow, nullptr, nullptr,
                     RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW | RDW_FRAME);
    }
    PauseUnderComposition();
    // Moving the picture behind the dialog reveals the painted window. A window made for the
    // animation is destroyed when the function returns, already out of the way.
    SetWindowPos(window, dialogWindow, 0, 0, 0, 0, kQuietPosition | SWP_NOMOVE | SWP_NOSIZE);
}
