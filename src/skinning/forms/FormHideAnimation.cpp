// The hide animations: the picture of a hiding form or dialog is handed with
// the window that shows it (its border window, or a cover) to the hide timer,
// which fades it out and frees both.

#include <memory>
#include <utility>

#include "platform/rtl/Clock.h"
#include "platform/ui/Application.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Forms.h"
#include "platform/ui/graphics/Bitmap.h"
#include "platform/win/Constants.h"
#include "platform/win/User.h"
#include "skinning/common/CommonData.h"
#include "skinning/common/Glow.h"
#include "skinning/common/LayerState.h"
#include "skinning/forms/BorderForm.h"
#include "skinning/forms/DialogFrame.h"
#include "skinning/forms/FormAnimationSteps.h"
#include "skinning/forms/FormAnimations.h"
#include "skinning/forms/FormEffects.h"
#include "skinning/forms/HideTimer.h"
#include "skinning/forms/SkinProvider.h"
#include "skins/Bitmap32Blend.h"
#include "skins/PaintPrimitives.h"
#include "skins/SkinManager.h"
#include "skins/SkinManagerOptions.h"

using namespace formanimation;

namespace {

// Starts the fading of a hiding form or dialog: the cached image is copied, a window to show it is
// found, and StartHideAnimation takes ownership of both and sets up the shared hide timer. With a
// border form its own window is taken over and the copy keeps its alpha; without one a cover
// window shows an opaque copy. The single timer means that a new start ends the animation before
// it. AnimationInProgress covers only the start, while the timer's later steps run after it is
// cleared.
std::unique_ptr<TBitmap> CopyOf(TBitmap* cache, bool opaque) {
    std::unique_ptr<TBitmap> picture = CreateBmp32(cache->Width(), cache->Height());
    BitBlt(picture->Canvas()->Handle(), 0, 0, cache->Width(), cache->Height(), cache->Canvas()->Handle(), 0, 0,
           SRCCOPY);
    if (opaque) FillAlphaChannel(picture.get(), TRect{0, 0, picture->Width(), picture->Height()}, 255, false);
    return picture;
}

// The border window leaves its border form to show the hiding picture: its
// owner and its own window procedure given back. Null when it has none.
TForm* HandOverBorderWindow(TacBorderForm* border) {
    if (!border->AForm) border->CreateNewForm();
    // Emptying AForm separates the window from the border form, which may be deleted while the
    // window is still fading.
    TForm* window = std::exchange(border->AForm, nullptr);
    if (!window) return nullptr;
    // For a top-level window this index sets the owner, not a parent.
    if (border->ParentHandle) SetWindowLongPtrW(window->Handle(), GWLP_HWNDPARENT, LONG_PTR(border->ParentHandle));
    // The window outlives its border form's interest in it, so messages must no longer go through
    // the border form's procedure.
    if (border->OldBorderProc) window->SetWindowProc(border->OldBorderProc);
    return window;
}

const TacFormAnimation* HideOptions(const TacCommonDataCore* data, bool dialog) {
    // Null, for want of data, a manager or effects, makes both callers leave without animating.
    const TsSkinManager* manager = data ? data->SkinManager() : nullptr;
    if (!manager || !manager->AnimEffects) return nullptr;
    return dialog ? manager->AnimEffects->DialogHide.get() : manager->AnimEffects->FormHide.get();
}

void PlayProviderHideAnimation(TsSkinProvider* provider) {
    if (!provider || !provider->Form || provider->Form->FormStyle() == fsMDIChild) return;
    TsCommonData* data = provider->SkinData();
    const TacFormAnimation* options = HideOptions(data, false);
    if (!data || !data->FCacheBmp || !options) return;
    AnimationInProgress = true;
    if (!(provider->FormState & kFormStateHideAnimated)) provider->PaintAll();
    TacBorderForm* border = ExBorderForm(provider->BorderForm);
    TForm* window = nullptr;
    std::unique_ptr<TBitmap> picture;
    if (border) {
        window = HandOverBorderWindow(border);
        picture = CopyOf(data->FCacheBmp, false);
    } else {
        window = std::exchange(provider->CoverForm, nullptr);
        if (!window) window = MakeCoverForm(provider->FormHandle());
        // The frames are blended by per-pixel alpha, so without a border form the alpha is filled
        // with 255 to keep the picture from showing through.
        picture = CopyOf(data->FCacheBmp, true);
    }
    // Both pointers are given away here; without a window the unique_ptr still frees the picture.
    if (window) StartHideAnimation(window, picture.release(), options->Time, 255, options->Mode);
    if (border) {
        if (Application().Terminated()) {
            delete std::exchange(provider->BorderForm, nullptr);
        } else {
            // The fading window has already left AForm, so this can only free one created since.
            delete std::exchange(border->AForm, nullptr);
        }
    }
    AnimationInProgress = false;
    if (window && provider->FOnAfterAnimation) provider->FOnAfterAnimation(aeHiding);
}

} // namespace

void StartHideAnimation(TForm* Window, TBitmap* Bitmap, int TimeMs, uint8_t StartAlpha, TacAnimType Mode) {
    if (HideAnimTimer) delete std::exchange(HideAnimTimer->Form, nullptr);
    const int steps = StepCount(TimeMs);
    // The caller has given up both objects, so they are freed even when there is nothing to play.
    if (steps == 0 || !Window || !Bitmap) {
        delete Window;
        delete Bitmap;
        return;
    }
    if (!HideAnimTimer) HideAnimTimer = new TacHideTimer(&Application());
    TacHideTimer& timer = *HideAnimTimer;
    timer.i = 0;
    if (timer.SrcBmp != Bitmap) delete timer.SrcBmp;
    timer.SrcBmp = Bitmap;
    timer.StartBlendValue = StartAlpha;
    timer.Form = Window;
    timer.AnimType = Mode;
    timer.SetInterval(kStepMs);
    timer.DelayValue = kStepMs;
    timer.StepCount = steps;
    timer.FBmpSize = SIZE{Bitmap->Width(), Bitmap->Height()};
    timer.FBmpTopLeft = TPoint{0, 0};
    timer.FBlend = BLENDFUNCTION{AC_SRC_OVER, 0, StartAlpha, AC_SRC_ALPHA};

    const HWND window = Window->Handle();
    MakeLayeredNoActivate(window);
    {
        const HDC screen = GetDC(nullptr);
        // The first frame is drawn before the window is shown, so that it appears with its
        // picture.
        ShowFrame(window, screen, Bitmap, StartAlpha);
        ReleaseDC(nullptr, screen);
    }
    ShowWindow(window, SW_SHOWNOACTIVATE);
    RECT r{};
    GetWindowRect(window, &r);
    SetWindowPos(window, HWND_TOPMOST, r.left, r.top, Bitmap->Width(), Bitmap->Height(),
                 SWP_NOOWNERZORDER | SWP_NOCOPYBITS | SWP_NOACTIVATE | SWP_NOREDRAW);

    delete timer.DstBmp;
    timer.DstBmp = CreateBmp32(Bitmap->Width(), Bitmap->Height()).release();
    timer.Anim_Init();
    // A terminated application no longer dispatches timer messages, so the steps run here and
    // block until done; the loop relies on OnTimerProc to advance i.
    if (Application().Terminated()) {
        while (timer.i <= timer.StepCount) {
            timer.OnTimerProc(&timer);
            Sleep(kStepMs);
        }
        return;
    }
    timer.SetOnTimer([&timer](TObject* sender) { timer.OnTimerProc(sender); });
    // The first step is taken at once instead of one interval later.
    timer.OnTimerProc(&timer);
    timer.SetEnabled(true);
}

void PlayDialogHideAnimation(TacDialogFrame* Dialog) {
    if (!Dialog || !Dialog->DialogSkinData()) return;
    const TacFormAnimation* options = HideOptions(Dialog->DialogSkinData(), true);
    TBitmap* cache = Dialog->DialogSkinData()->FCacheBmp;
    if (!options || !cache) return;
    AnimationInProgress = true;
    ClearGlowEffects(false);
    TacBorderForm* border = ExBorderForm(Dialog->DialogBorderForm());
    TForm* window = nullptr;
    std::unique_ptr<TBitmap> picture;
    if (border) {
        window = HandOverBorderWindow(border);
        picture = CopyOf(cache, false);
    } else {
        window = std::exchange(Dialog->DialogCoverForm(), nullptr);
        if (!window) window = MakeCoverForm(Dialog->DialogWindow());
        picture = CopyOf(cache, true);
    }
    if (window) StartHideAnimation(window, picture.release(), options->Time, 255, options->Mode);
    if (border) {
        // The window now belongs to the hide timer and must not be freed along with the border
        // form.
        border->AForm = nullptr;
        delete std::exchange(Dialog->DialogBorderForm(), nullptr);
    }
    AnimationInProgress = false;
}

void PlayFormHide(TacSkinProviderCore* provider) {
    // A provider of another type casts to null, which is accepted; the flag below is cleared all
    // the same.
    PlayProviderHideAnimation(dynamic_cast<TsSkinProvider*>(provider));
    SkinChangeAnimating = false;
}
