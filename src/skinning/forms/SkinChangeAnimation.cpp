// The skin change of a form: where layered windows work, the new look fades
// in over the form in a layered window (with a border form, the old border
// window fades out meanwhile, three times as fast); elsewhere the form is
// covered by a frozen picture of its old look, into which pictures mixed
// from the old and the new look are drawn until the new one shows.

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

#include "platform/ui/Canvas.h"
#include "platform/ui/Forms.h"
#include "platform/ui/graphics/Bitmap.h"
#include "platform/win/Constants.h"
#include "platform/win/User.h"
#include "platform/rtl/Clock.h"
#include "skinning/common/CommonData.h"
#include "skinning/common/LayerState.h"
#include "skinning/common/SavedDC.h"
#include "skinning/forms/BorderForm.h"
#include "skinning/forms/FormAnimationSteps.h"
#include "skinning/forms/FormAnimations.h"
#include "skinning/forms/FormGeometry.h"
#include "skinning/forms/OutputWindow.h"
#include "skinning/forms/SkinProvider.h"
#include "skins/Bitmap32Blend.h"
#include "skins/PaintPrimitives.h"
#include "skins/SkinGraphicsValues.h"
#include "skins/SkinManager.h"

using namespace formanimation;

// The frozen path's picture and window, shared between FreezeFormImage, which makes them, and
// PlayFrozenSkinChange, which deletes and clears them. Freezing may come before the skin changes,
// so they have to outlive a single call.
TBitmap* FrozenImage = nullptr;
TWinControl* FrozenImageWindow = nullptr;

namespace {

// RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW | RDW_FRAME.
constexpr UINT kRedrawChanged = 0x585;
// SWP_NOZORDER | SWP_NOREDRAW | SWP_NOACTIVATE | SWP_HIDEWINDOW.
constexpr UINT kHideFrozen = 0x9C;
// SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW.
constexpr UINT kShowFrozen = 0x57;
// The old border fades out this much faster than the new look fades in.
constexpr int kFadeOutSpeed = 3;

bool IsTopmost(HWND window) { return (DWORD(GetWindowLongW(window, GWL_EXSTYLE)) & WS_EX_TOPMOST) != 0; }

// The picture of the form's new look, of the size of its frame image.
std::unique_ptr<TBitmap> NewLook(TsSkinProvider* provider) {
    // The cache is read only after PaintAll, which may replace it. A null result means no fade,
    // but the caller still has to turn the form's redrawing back on.
    provider->PaintAll();
    TBitmap* cache = provider->SkinData()->FCacheBmp;
    if (!cache) return nullptr;
    std::unique_ptr<TBitmap> picture = CreateBmp32(cache->Width(), cache->Height());
    PaintControlImage(picture.get(), provider->Form, 0, 0, provider);
    // Layered windows use each pixel's alpha, and plain GDI drawing can leave it at 0, so a form
    // without a border form is made opaque throughout. With a border form the alpha is kept for
    // the shadow.
    if (!provider->BorderForm) FillAlphaChannel(picture.get(), TRect{0, 0, picture->Width(), picture->Height()}, 255, false);
    return picture;
}

// The skin change of a form with a border form: the old border window keeps
// the old picture and fades out while a new border window fades the new one in.
void CrossFadeBorderWindows(TsSkinProvider* provider, TacBorderForm* border, TBitmap* newLook, HDC screen, int steps,
                            uint8_t alpha, TacAnimType mode) {
    TForm* form = provider->Form;
    const HWND formWindow = form->Handle();
    // Taken out of the provider, so the picture is freed here once the fade is over.
    std::unique_ptr<TBitmap> oldLook(std::exchange(provider->CoverBmp, nullptr));
    if (!oldLook && provider->SkinData()->FCacheBmp) {
        TBitmap* cache = provider->SkinData()->FCacheBmp;
        oldLook = CreateBmp32(cache->Width(), cache->Height());
        BitBlt(oldLook->Canvas()->Handle(), 0, 0, cache->Width(), cache->Height(), cache->Canvas()->Handle(), 0, 0,
               SRCCOPY);
    }
    // Detaching the old window lets CreateNewForm make a second one while the first stays on
    // screen. The old window is destroyed when this function returns, on the early return as well.
    std::unique_ptr<TForm> oldWindow(std::exchange(border->AForm, nullptr));
    if (oldWindow) {
        if (border->ParentHandle)
            SetWindowLongPtrW(oldWindow->Handle(), GWLP_HWNDPARENT, LONG_PTR(border->ParentHandle));
        if (border->OldBorderProc) oldWindow->SetWindowProc(border->OldBorderProc);
    }
    border->CreateNewForm();
    if (!border->AForm) return;
    const HWND window = border->AForm->Handle();

    const int frame = FormFrameWidth(formWindow, border, false);
    const TRect shadow = border->ShadowSize();
    const TsSkinData* skin = provider->SkinData()->SkinManager()->SkinData.get();
    const int titleHeight = skin ? skin->ExTitleHeight : 0, maxHeight = skin ? skin->ExMaxHeight : 0;
    // How far the border window's top lies above the form's. With a shadow of 10, a title of 30, a
    // caption of 23 and a frame of 4 it is 10 + 30 - 23 - 4 = 13; maximized with a maximized
    // height of 26 it is 10 + 30 + 30 - 23 - 4 - 26 = 17.
    int top;
    if (provider->FSysExHeight)
        top = shadow.Top;
    else if (form->WindowState() == wsMaximized && maxHeight != titleHeight)
        top = shadow.Top + titleHeight + titleHeight - SysCaptionHeight(form) - frame - maxHeight;
    else
        top = shadow.Top + titleHeight - SysCaptionHeight(form) - frame;
    const int left = BorderFormBorderWidth(border) + shadow.Left - frame;
    TRect bounds = WindowBounds(formWindow);
    bounds = MovedBack(bounds, left, top);

    SetWindowPos(window, AboveOf(formWindow), bounds.Left, bounds.Top, newLook->Width(), newLook->Height(),
                 kQuietPosition);
    // The first frame is set before the window is shown, so no stale content flashes up. Without
    // steps it already has its final alpha; otherwise it starts invisible.
    ShowFrame(window, screen, newLook, steps == 0 ? alpha : 0);
    ShowWindow(window, SW_SHOWNOACTIVATE);
    if (steps > 0) {
        const std::unique_ptr<TBitmap> work = MakeWorkBitmap(newLook, false);
        TAnimationSteps fade(newLook, work.get(), mode, steps, alpha, TAnimationSteps::ForForm);
        fade.Play(window, screen, [&] {
            if (!oldWindow || !oldLook) return;
            // The old border's alpha is three times what the new one still lacks, held within 0 to
            // 255. With a target of 255 it stays fully opaque until the new look reaches 170; at
            // 200 it is (255 - 200) * 3 = 165, and at 255 it is 0. The new look is thus mostly
            // there before the old one thins out.
            const double left = std::clamp((alpha - fade.CurrentAlpha()) * kFadeOutSpeed, 0.0, 255.0);
            ShowFrame(oldWindow->Handle(), screen, oldLook.get(), uint8_t(std::lround(left)));
        });
    }
    // The region is applied once the fade is over. Windows owns the region handle after this call,
    // so it is not deleted here.
    SetWindowRgn(window, border->MakeRgn(0, 0), FALSE);
    SetWindowPos(window, nullptr, bounds.Left, bounds.Top, newLook->Width(), newLook->Height(),
                 kQuietPosition | SWP_NOZORDER);
    border->UpdateExBordersPos(false, 255);
}

// The skin change of a form without a border form: the new look fades in
// over the form in a window of its own.
void FadeInOverForm(TForm* form, TBitmap* newLook, HDC screen, int steps, uint8_t alpha, TacAnimType mode,
                    std::unique_ptr<TForm>& window) {
    const HWND formWindow = form->Handle();
    // The window goes back to the caller through the reference, so it still covers the form while
    // the form is redrawn beneath it.
    window = MakeAnimationForm();
    const HWND handle = window->Handle();
    const bool topmost = IsTopmost(formWindow);
    if (topmost) window->SetFormStyle(fsStayOnTop);
    const TRect bounds = WindowBounds(formWindow);
    MakeLayeredNoActivate(handle);
    // A topmost form would hide an ordinary window, so the animation window then joins the topmost
    // ones.
    SetWindowPos(handle, topmost ? HWND_TOPMOST : AboveOf(formWindow), bounds.Left, bounds.Top, bounds.Width(),
                 bounds.Height(), kQuietPosition);
    ShowFrame(handle, screen, newLook, steps == 0 ? alpha : 0);
    ShowWindow(handle, SW_SHOWNOACTIVATE);
    if (steps == 0) return;
    const std::unique_ptr<TBitmap> work = MakeWorkBitmap(newLook, false);
    TAnimationSteps(newLook, work.get(), mode, steps, alpha, TAnimationSteps::ForForm).Play(handle, screen);
}

// Plays the fade first and wakes the form afterwards. The new look is drawn into a bitmap, shown
// in a layered window above the form, and only then is the form itself allowed to redraw.
void PlayLayeredSkinChange(TsSkinProvider* provider, int steps, uint8_t alpha, TacAnimType mode) {
    TForm* form = provider->Form;
    const HWND formWindow = form->Handle();
    TacBorderForm* border = ExBorderForm(provider->BorderForm);
    const std::unique_ptr<TBitmap> newLook = NewLook(provider);
    // Without SWP_NOZORDER the null handle means HWND_TOP: the form is raised, but neither
    // activated nor redrawn.
    SetWindowPos(formWindow, nullptr, 0, 0, 0, 0,
                 SWP_NOSIZE | SWP_NOMOVE | SWP_NOREDRAW | SWP_NOACTIVATE | SWP_NOCOPYBITS);
    std::unique_ptr<TForm> ownWindow;
    const HDC screen = GetDC(nullptr);
    if (newLook) {
        if (border)
            CrossFadeBorderWindows(provider, border, newLook.get(), screen, steps, alpha, mode);
        else
            FadeInOverForm(form, newLook.get(), screen, steps, alpha, mode, ownWindow);
    }
    ReleaseDC(nullptr, screen);
    // Cleared before the redraw below, which paints at once: the multiple-document client's
    // wrapper skips its painting while this flag is set.
    AnimationInProgress = false;
    if (form->AlphaBlend()) form->SetAlphaBlendValue(alpha);
    SendMessageW(formWindow, WM_SETREDRAW, 1, 0);
    RedrawWindow(formWindow, nullptr, nullptr, kRedrawChanged);
}

// N + 1 pictures mixed from the frozen old look (weight D, from 255 down by
// 255 div N) and the new one are drawn into the frozen window, then the new
// one; without steps only the new one.
void MixIntoFrozenWindow(HDC dc, TBitmap* oldLook, TBitmap* newLook, int steps) {
    // With 10 steps the weight falls by 25, giving 11 pictures with the old look at 255, 230 and
    // so on down to 5. The plain copy after the loop removes that last trace. Each picture blocks
    // the thread for kStepMs.
    if (steps > 0) {
        const std::unique_ptr<TBitmap> mix = CreateBmp32(newLook->Width(), newLook->Height());
        const int fall = 255 / steps;
        int weight = 255;
        for (int i = 0; i <= steps; ++i) {
            MixBitmaps(mix.get(), oldLook, newLook, std::max(0, weight));
            BitBlt(dc, 0, 0, mix->Width(), mix->Height(), mix->Canvas()->Handle(), 0, 0, SRCCOPY);
            Sleep(kStepMs);
            weight -= fall;
        }
    }
    BitBlt(dc, 0, 0, newLook->Width(), newLook->Height(), newLook->Canvas()->Handle(), 0, 0, SRCCOPY);
}

void PlayFrozenSkinChange(TForm* form, TsSkinProvider* provider, int steps) {
    // Freezes now only if nobody did so earlier. The form must have a handle, which
    // PlayFormSkinChange has checked, or no frozen window would be made.
    if (!FrozenImageWindow) FreezeFormImage(form);
    const std::unique_ptr<TBitmap> newLook = CreateBmp32(form->Width(), form->Height());
    PaintControlImage(newLook.get(), form, 0, 0, nullptr);
    const HWND frozen = FrozenImageWindow->Handle();
    // Gives the frozen window the shape of the newly skinned form, so corners outside that shape
    // are not covered. Windows takes over the region.
    if (provider && !provider->BorderForm) {
        provider->BuildRegionRects();
        SetWindowRgn(frozen, provider->RegionFromRects(0, 0), FALSE);
    }
    const HDC dc = GetDC(frozen);
    MixIntoFrozenWindow(dc, FrozenImage, newLook.get(), steps);

    AnimationInProgress = false;
    // WM_SETREDRAW with 1 also makes a window visible, so a hidden form is left alone.
    if (form->Visible()) {
        const HWND formWindow = form->Handle();
        SendMessageW(formWindow, WM_SETREDRAW, 1, 0);
        RedrawWindow(formWindow, nullptr, nullptr, kRedrawChanged);
        // The form has been repainted by now, so hiding the cover reveals the finished new look.
        if (!(DWORD(GetWindowLongW(formWindow, GWL_EXSTYLE)) & WS_EX_LAYERED))
            SetWindowPos(frozen, nullptr, 0, 0, 0, 0, kHideFrozen);
    }
    // The DC is released while its window still exists; the deletes follow. Clearing both pointers
    // makes the next skin change take a new picture.
    ReleaseDC(frozen, dc);
    delete std::exchange(FrozenImageWindow, nullptr);
    delete std::exchange(FrozenImage, nullptr);
}

} // namespace

// Changes only the stacking order; place, size and activation stay as they are. Nothing happens
// unless the control already has a handle.
void PlaceAfterInChildOrder(HWND Window, TWinControl* Control) {
    if (!Window || !Control || !Control->HandleAllocated()) return;
    SetWindowPos(Window, AboveOf(Control->Handle()), 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

// Copies the form's pixels from the screen, so it has to run while the old look is still showing,
// and whatever overlaps the form is copied too. A repeated call reuses the bitmap and the window.
void FreezeFormImage(TForm* Form) {
    if (!Form || !Form->HandleAllocated()) return;
    const HWND formWindow = Form->Handle();
    const TRect bounds = WindowBounds(formWindow);
    if (!FrozenImage) FrozenImage = CreateBmp32(Form->Width(), Form->Height()).release();
    {
        const HDC screen = GetDC(nullptr);
        // Copied before the frozen window is shown, which would otherwise be in the picture
        // itself.
        BitBlt(FrozenImage->Canvas()->Handle(), 0, 0, FrozenImage->Width(), FrozenImage->Height(), screen, bounds.Left,
               bounds.Top, SRCCOPY);
        ReleaseDC(nullptr, screen);
    }
    if (!FrozenImageWindow) FrozenImageWindow = new TOutputWindow(Form);
    TWinControl* frozen = FrozenImageWindow;
    // A form inside a parent needs the parent's coordinates and a cover among the same siblings; a
    // free form uses screen coordinates.
    if (TWinControl* parent = Form->Parent()) {
        frozen->SetParent(parent);
        PlaceAfterInChildOrder(frozen->Handle(), Form);
        frozen->SetBoundsRect(Form->BoundsRect());
        ShowWindow(frozen->Handle(), SW_SHOWNOACTIVATE);
    } else {
        frozen->SetBounds(bounds.Left, bounds.Top, bounds.Width(), bounds.Height());
        SetWindowPos(frozen->Handle(), nullptr, 0, 0, 0, 0, kShowFrozen);
    }
    // Drawn only after the window is shown. TOutputWindow does not paint this picture itself, but
    // it does not erase it either.
    const TSavedDC dc(GetDC(frozen->Handle()), frozen->Handle());
    BitBlt(dc.Handle(), 0, 0, FrozenImage->Width(), FrozenImage->Height(), FrozenImage->Canvas()->Handle(), 0, 0,
           SRCCOPY);
}

// Raises the animation flag, which both paths clear before they redraw the form. The layered path
// needs a provider with skin data; all other forms take the frozen one. Either way the call
// returns only after the animation has ended.
void PlayFormSkinChange(TForm* form, int timeMs, uint8_t alpha, TacAnimType mode) {
    if (!form || !form->HandleAllocated()) return;
    AnimationInProgress = true;
    // The command's answer is a plain number holding a TacSkinProviderCore pointer, so it is cast
    // to that type first. The dynamic cast turns 0 or another kind of provider into null.
    auto* provider = dynamic_cast<TsSkinProvider*>(
        reinterpret_cast<TacSkinProviderCore*>(SendSkinCommand(form, SkinCmdGetProvider)));
    const int steps = StepCount(timeMs);
    if (LayeredWindowsSupported && provider && provider->SkinData())
        PlayLayeredSkinChange(provider, steps, alpha, mode);
    else
        PlayFrozenSkinChange(form, provider, steps);
    // Raised last, when the form has its new look and the temporary windows are gone.
    if (provider && provider->FOnAfterAnimation) provider->FOnAfterAnimation(aeSkinChanging);
}
