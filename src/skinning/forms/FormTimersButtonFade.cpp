// The fade of a caption button's hot or pressed image: the image (or the
// skin's glow around a minimize, maximize or close button) is drawn into a
// 32-bit bitmap and shown in a click-through layered window directly above
// the window that draws the title, its alpha rising by one step every 12 ms
// up to 255, and falling the same way back to nothing.

#include "skinning/forms/FormTimers.h"

#include <algorithm>
#include <cstring>

#include "platform/rtl/ClassInfo.h"
#include "platform/ui/Application.h"
#include "platform/ui/Forms.h"
#include "platform/ui/graphics/Bitmap.h"
#include "platform/win/Constants.h"
#include "platform/win/User.h"
#include "skinning/common/CommonData.h"
#include "skinning/forms/CaptionButtons.h"
#include "skinning/forms/DialogFrame.h"
#include "skinning/forms/FadeSteps.h"
#include "skinning/forms/FadeWindow.h"
#include "skinning/forms/SkinProvider.h"
#include "skinning/forms/TitleOptions.h"
#include "skins/Bitmap32Blend.h"
#include "skins/MaskPainter.h"
#include "skins/SkinData.h"
#include "skins/SkinManager.h"
#include "skins/SkinManagerOptions.h"
#include "skins/SkinUtils.h"

// Runs one fade for each caption button, held in the button's Timer field and reused while it
// lives. StartButtonAnimation is the way in: it redirects a running fade or creates one, fills in
// the host window, skin data and button, and starts it. Ticks move the level through the shared
// fade steps, and UpdateForm shows the result, building the bitmap and the window when they are
// missing. CurrentState ties the parts together, because the choice of glow, the window's bounds
// and the reuse of the bitmap depend on it. The fields must be set before the fade starts, since
// drawing reads them.
RTL_PUBLISHED_NONE(TacSBAnimation);

namespace {

// Offset has a margin for these same three codes, so a button added here needs a case there too.
bool IsGlowingButton(uint32_t hitCode) { return hitCode == HTREDUCE || hitCode == HTZOOM || hitCode == HTCLOSE; }

// The size of one image of a mask.
TSize MaskImageSize(const TsMaskData& mask) {
    // A mask without an image count is one picture across its whole rectangle, and a negative
    // MaskType means the rectangle's full height is one image.
    const int width = mask.ImageCount > 0 ? TsSkinManager::MaskFrameWidth(mask) : mask.R.Width();
    const int height = mask.MaskType >= 0 ? TsSkinManager::MaskFrameHeight(mask) : mask.R.Height();
    return TSize{width, height};
}

// Copies the first image of a mask, alpha and all, to the top-left of Dst.
void CopyMaskImage(TBitmap* dst, const TsMaskData& mask) {
    // A mask may carry its own bitmap; otherwise its rectangle lies in the manager's master
    // bitmap. Both bitmaps must be 32-bit, because the rows are copied as four bytes a pixel.
    TBitmap* src = mask.Bmp ? mask.Bmp : (mask.Manager ? mask.Manager->MasterBitmap.get() : nullptr);
    if (!src || src->PixelFormat() != pf32bit || dst->PixelFormat() != pf32bit) return;
    const TSize size = MaskImageSize(mask);
    // The copy is limited by the image, the target and what is left of the source. A 40 pixel
    // image at Left 180 of a 200 pixel source, going into a 32 pixel target, copies min(40, 32,
    // 20) = 20.
    const int width = std::min({size.cx, dst->Width(), src->Width() - mask.R.Left});
    const int height = std::min({size.cy, dst->Height(), src->Height() - mask.R.Top});
    for (int y = 0; y < height; ++y)
        std::memcpy(dst->ScanLine(y), src->ScanLine(mask.R.Top + y) + size_t(mask.R.Left) * 4, size_t(width) * 4);
}

void FillPixels(TBitmap* bmp, uint32_t value) {
    for (int y = 0; y < bmp->Height(); ++y)
        std::fill_n(reinterpret_cast<uint32_t*>(bmp->ScanLine(y)), bmp->Width(), value);
}

} // namespace

TacSBAnimation::TacSBAnimation(TComponent* owner) : TTimer(owner) {
    SetEnabled(false);
    SetOnTimer([this](TObject* sender) { OnAnimTimer(sender); });
}

TacSBAnimation::~TacSBAnimation() {
    // The timer stops before the image and window go, so no further tick is due on them. The
    // button's field is cleared only if it still points here, as it may hold another timer by now.
    SetEnabled(false);
    FreeImage();
    if (PBtnData && PBtnData->Timer == this) PBtnData->Timer = nullptr;
}

void TacSBAnimation::FreeImage() {
    delete AForm;
    AForm = nullptr;
    delete ABmp;
    ABmp = nullptr;
}

TsSkinProvider* TacSBAnimation::Provider() const {
    return SkinData ? dynamic_cast<TsSkinProvider*>(SkinData->FOwnerObject) : nullptr;
}

HWND TacSBAnimation::HostWindow() const {
    // The border form's window is used once it really exists; until then the owner window stands
    // in, so positions and stacking have a window to refer to.
    if (BorderForm && BorderForm->AForm && BorderForm->AForm->HandleAllocated()) return BorderForm->AForm->Handle();
    return FormHandle;
}

int TacSBAnimation::Step() const { return FadeStepAlpha(MaxIterations); }

void TacSBAnimation::StartAnimation(int NewState, bool ToUp) {
    // The pressed image is another picture: it is drawn anew.
    if (NewState != CurrentState && NewState == kButtonPressed) FreeImage();
    StartFadeSteps(*this, Up, NewState, ToUp, kButtonNormal);
}

void TacSBAnimation::OnAnimTimer(TObject*) {
    const TacFadeEnd end = TickFadeSteps(*this, Up);
    // A finished fade-out gives up its bitmap and window, so the next one is drawn from the
    // button's state at that time.
    if (end == TacFadeEnd::Out) FreeImage();
    // Last: leaving hands the button back to its owner, which may change this fade.
    if (end == TacFadeEnd::In) CheckMouseLeave();
}

void TacSBAnimation::CheckMouseLeave() {
    // While the cursor is still over the button the fade stays as it is.
    if (!PBtnData || !CursorOutside(HostWindow(), PBtnData->Rect)) return;
    SetEnabled(false);
    // The message is handled before this call returns, and its handler may change or free the
    // fade. No member may be used after it.
    SendMessageW(FormHandle, WM_MOUSELEAVE, 0, 0);
}

int TacSBAnimation::Offset() {
    TsSkinManager* manager = SkinData ? SkinData->SkinManager() : nullptr;
    // Each condition that rules out a glow gives 0, and GetFormBounds then uses the plain button
    // rectangle.
    if (!manager || !manager->SkinData || !manager->Effects || !manager->Effects->AllowGlowing() ||
        CurrentState != kButtonHot || !PBtnData)
        return 0;
    const TsSkinData& skin = *manager->SkinData;
    switch (PBtnData->HitCode) {
        case HTREDUCE: return skin.BIMinGlowMargin;
        case HTZOOM: return skin.BIMaxGlowMargin;
        case HTCLOSE: return skin.BICloseGlowMargin;
        default: return 0;
    }
}

int TacSBAnimation::ButtonMask() {
    if (!PBtnData) return -1;
    TsSkinProvider* provider = Provider();
    // On a minimized form this button restores, so its glyph comes from the skin's global section
    // instead of the button's own image index.
    if (provider && PBtnData->HitCode == HTREDUCE && IsIconic(FormHandle)) {
        TsSkinManager* manager = SkinData->SkinManager();
        return manager ? manager->GetMaskIndex(u"GLOBALINFO", u"BICONNORM") : -1;
    }
    return PBtnData->ImageIndex;
}

int TacSBAnimation::GlowMask() {
    TsSkinManager* manager = SkinData ? SkinData->SkinManager() : nullptr;
    if (!manager || !manager->Effects || !manager->Effects->AllowGlowing() || CurrentState != kButtonHot ||
        !PBtnData || !IsGlowingButton(PBtnData->HitCode))
        return -1;
    const int mask = ButtonMask();
    if (!manager->IsValidImgIndex(mask)) return -1;
    // The glow is found by name: the mask's property name with GLOW0 added, in the global section.
    // A skin without such a mask gives -1, and the button's own image is shown instead.
    const int glow = manager->GetMaskIndex(u"GLOBALINFO", manager->ma[size_t(mask)].PropertyName + u"GLOW0");
    return manager->IsValidImgIndex(glow) ? glow : -1;
}

TRect TacSBAnimation::GetFormBounds() {
    RECT window{};
    if (const HWND host = HostWindow()) GetWindowRect(host, &window);
    // The conditional yields a temporary rectangle, and binding it to a const reference keeps it
    // alive to the end of the method. Without a button it is empty.
    const TRect& r = PBtnData ? PBtnData->Rect : TRect{};
    const int left = window.left + r.Left, top = window.top + r.Top;
    const int offset = Offset();
    const int glow = offset != 0 ? GlowMask() : -1;
    if (glow >= 0) {
        const TSize size = MaskImageSize(SkinData->SkinManager()->ma[size_t(glow)]);
        // For a window at 100, 50, a button at 200, 4, a margin of 10 and a glow image of 50 by
        // 40, the result runs from 290, 44 to 340, 84. The glow image sets the size, not the
        // button.
        return TRect{left - offset, top - offset, left - offset + size.cx, top - offset + size.cy};
    }
    return TRect{left, top, left + r.Width(), top + r.Height()};
}

void TacSBAnimation::MakeImg() {
    // In the normal state an existing image is kept, because a fade-out has to show the picture
    // that was faded in.
    if ((CurrentState == kButtonNormal && ABmp) || !PBtnData) return;
    TsSkinManager* manager = SkinData ? SkinData->SkinManager() : nullptr;
    if (!manager) return;
    const int mask = ButtonMask();
    const int glow = GlowMask();
    const TRect bounds = GetFormBounds();
    // An existing bitmap is reused at its old size. A picture of another size needs FreeImage
    // first, as the pressed state does.
    if (!ABmp) ABmp = CreateBmp32(bounds.Width(), bounds.Height()).release();
    if (glow >= 0) {
        FillPixels(ABmp, 0);
        CopyMaskImage(ABmp, manager->ma[size_t(glow)]);
        return;
    }
    FillPixels(ABmp, 0);
    const bool validMask = manager->IsValidImgIndex(mask);
    if (validMask)
        PaintMaskGlyph(ABmp, TPoint{0, 0}, PBtnData->State, MakeCacheInfo(ABmp, 0, 0), manager->ma[size_t(mask)]);
    // Without a border form, pixels that equal kKeyPixel exactly get full alpha and keep their
    // colour bits, so the layered window shows them. This applies when the button has no valid
    // mask or one of type 0.
    if (!BorderForm && (!validMask || manager->ma[size_t(mask)].MaskType == 0)) {
        for (int y = 0; y < ABmp->Height(); ++y) {
            auto* row = reinterpret_cast<uint32_t*>(ABmp->ScanLine(y));
            for (int x = 0; x < ABmp->Width(); ++x)
                if (row[x] == kKeyPixel) row[x] |= 0xFF000000u;
        }
    }
    // A user title button's own glyph over its face.
    TsSkinProvider* provider = Provider();
    // User buttons are numbered upward from kHitUserButton, the first giving index 0. Codes
    // outside the list, such as those of the system buttons, end the drawing here.
    const int index = int(PBtnData->HitCode) - int(kHitUserButton);
    if (!provider || !provider->TitleButtons() || index < 0 || index >= provider->TitleButtons()->Count()) return;
    TBitmap* glyph = provider->TitleButtons()->Items(index)->Glyph();
    if (!glyph || glyph->Empty()) return;
    const int shift = PBtnData->State == kButtonPressed ? 1 : 0;
    if (glyph->PixelFormat() == pf32bit) {
        // The glyph is centred and moves one pixel right and down when pressed: 16 pixels in a
        // width of 30 start at 7, or at 8 when pressed.
        const int x = (ABmp->Width() - glyph->Width()) / 2 + shift, y = (ABmp->Height() - glyph->Height()) / 2 + shift;
        AlphaBlendBitmap32(TRect{x, y, x + glyph->Width(), y + glyph->Height()},
                           TRect{0, 0, glyph->Width(), glyph->Height()}, ABmp, false, EmptyCacheInfo(), glyph);
    } else {
        const TRect& r = PBtnData->Rect;
        // A glyph without alpha takes its bottom-left pixel as the transparent colour. The mask
        // removes the top byte so that just the colour is compared.
        const TColor key = TColor(GetPixel(glyph->Canvas()->Handle(), 0, glyph->Height() - 1) & 0xFFFFFF);
        CopyKeyedBitmap(ABmp, glyph, (r.Width() - glyph->Width()) / 2 + shift, key,
                        (r.Height() - glyph->Height()) / 2 + shift);
    }
}

void TacSBAnimation::MakeForm() {
    if (AForm) return;
    // The fade has to be topmost when the border form is, or it would lie behind the title it
    // decorates.
    AForm = MakeFadeForm(BorderForm && BorderForm->AForm && BorderForm->AForm->FormStyle() == fsStayOnTop);
}

void TacSBAnimation::UpdateForm(int Blend) {
    if (!ABmp) MakeImg();
    if (!AForm) MakeForm();
    // MakeImg leaves no bitmap when the button or the manager is missing, and then there is
    // nothing to show.
    if (!ABmp || !AForm) return;
    TRect bounds = GetFormBounds();
    // Once the state is no longer hot, the bounds shrink to the bare button while the kept bitmap
    // may still be the larger glow. Centring it keeps the picture from jumping.
    if (bounds.Width() != ABmp->Width()) bounds = CentredOn(bounds, *ABmp);
    // Directly above the window that draws the title.
    ShowFadeForm(AForm, HostWindow(), ABmp, Blend, bounds.TopLeft());
}

// --- Who makes the fades -------------------------------------------------------------------------

void StartButtonAnimation(TsCaptionButton& button, int state, int steps, TacDialogFrame* dialog,
                          TsSkinProvider* provider, bool up) {
    if (auto* running = dynamic_cast<TacSBAnimation*>(button.Timer)) {
        // A fade-out leaves the state alone, so the glow and its bounds stay those of the picture
        // being faded.
        if (up) running->CurrentState = state;
        running->MaxIterations = steps;
        running->Up = up;
        running->SetEnabled(true);
        if (state == kButtonPressed) {
            // A pressed button does not fade in: the level jumps to its end and the new picture is
            // shown at once, its alpha limited to 255.
            running->CurrentLevel = steps;
            running->FreeImage();
            running->UpdateForm(std::clamp(running->Step() * steps, 0, 255));
        }
        return;
    }
    if (!provider && !dialog) return;
    TacSBAnimation* fade = nullptr;
    if (provider) {
        // The provider owns the fade as a component. For a dialog, which has no provider, the
        // application does.
        fade = new TacSBAnimation(provider);
        fade->BorderForm = provider->BorderForm;
        fade->FormHandle = provider->Form->Handle();
        fade->SkinData = provider->SkinData();
    } else {
        fade = new TacSBAnimation(&Application());
        fade->BorderForm = dialog->DialogBorderForm();
        fade->FormHandle = dialog->DialogWindow();
        fade->SkinData = dialog->DialogSkinData();
    }
    fade->PBtnData = &button;
    button.Timer = fade;
    fade->MaxIterations = steps;
    fade->SetInterval(kFadeIntervalMs);
    fade->StartAnimation(state, up);
}
