/*
 * Plays a window's fade-out tick by tick: each tick composes a frame in DstBmp, hands it to the
 * layered window and advances the rectangle for the next one. Anim_Init derives the changes per
 * step, so StepCount, FBmpSize, StartBlendValue and AnimType must be set before it runs. Window
 * and pictures are freed together when the steps run out, while the timer itself stays, parked.
 */
#include "skinning/forms/HideTimer.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/rtl/ClassInfo.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Forms.h"
#include "platform/ui/graphics/Bitmap.h"
#include "platform/win/Constants.h"
#include "platform/win/User.h"
#include "platform/win/gdi/Gdi.h"
#include "skinning/common/LayeredWindows.h"
#include "skinning/forms/FormAnimationSteps.h"
#include "skins/PaintPrimitives.h"
#include "skins/SkinGraphicsValues.h"

TacHideTimer* HideAnimTimer = nullptr;

RTL_PUBLISHED_NONE(TacHideTimer);

namespace {

// The interval of a timer that has nothing left to play.
constexpr uint32_t kParkedInterval = 65535;

} // namespace

TacHideTimer::~TacHideTimer() {
    FreeAnimation();
    if (HideAnimTimer == this) HideAnimTimer = nullptr;
}

void TacHideTimer::FreeAnimation() {
    // Each pointer is nulled as it is taken, so calling this again, as the destructor may, does
    // nothing.
    delete std::exchange(SrcBmp, nullptr);
    delete std::exchange(DstBmp, nullptr);
    delete std::exchange(Form, nullptr);
}

void TacHideTimer::Anim_Init() {
    Trans = StartBlendValue;
    // For 255 over 10 steps p is 25.5: the first frame has alpha 230, the tenth 0.
    p = double(StartBlendValue) / StepCount;
    if (AnimType == atAero) {
        // A width of 800 over 10 steps gives dx = -10, so both sides move in by 10 a step and 600
        // remains after ten.
        dx = -double(FBmpSize.cx) / (8.0 * StepCount);
        dy = -double(FBmpSize.cy) / (8.0 * StepCount);
        l = t = 0;
        r = FBmpSize.cx;
        b = FBmpSize.cy;
    } else {
        dx = dy = l = t = r = b = 0;
    }
}

void TacHideTimer::Anim_DoNext() {
    Trans = std::max(0.0, Trans - p);
    FBlend.SourceConstantAlpha = BYTE(std::lround(Trans));
    const HDC dst = DstBmp->Canvas()->Handle();
    const HDC src = SrcBmp->Canvas()->Handle();
    if (AnimType == atAero) {
        if (l >= 0 && t >= 0) {
            // The shrinking picture no longer covers the previous frame's edges, so they are
            // cleared first.
            FillRect32(DstBmp, TRect{0, 0, DstBmp->Width(), DstBmp->Height()}, 0, 0);
            SetStretchBltMode(dst, COLORONCOLOR);
        }
        formanimation::DrawScaledPicture(dst, src, FBmpSize.cx, FBmpSize.cy, l, t, r, b);
    } else if (l == 0) {
        // The size doesn't change here, so one copy serves all frames; l = 1 marks it as done.
        BitBlt(dst, 0, 0, FBmpSize.cx, FBmpSize.cy, src, 0, 0, SRCCOPY);
        l = 1;
    }
}

void TacHideTimer::Anim_GoToNext() {
    if (AnimType != atAero) return;
    l -= dx;
    t -= dy;
    r += dx;
    b += dy;
}

void TacHideTimer::OnTimerProc(TObject*) {
    // A window freed by a later hide leaves nothing to show.
    if (i > StepCount || !Form) {
        SetInterval(kParkedInterval);
        SetOnTimer({});
        FreeAnimation();
        return;
    }
    Anim_DoNext();
    DC = GetDC(nullptr);
    if (UpdateLayeredWindowEntry) {
        POINT source{FBmpTopLeft.X, FBmpTopLeft.Y};
        UpdateLayeredWindowEntry(Form->Handle(), DC, nullptr, &FBmpSize, DstBmp->Canvas()->Handle(), &source,
                                 kLayeredNoKey, &FBlend, ULW_ALPHA);
    }
    ReleaseDC(nullptr, std::exchange(DC, nullptr));
    Anim_GoToNext();
    ++i;
}

void FreeHideAnimTimer() { delete HideAnimTimer; }
