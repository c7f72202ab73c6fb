#pragma once
// TacHideTimer: the timer that fades a hiding form's or dialog's picture out
// in its own layered window, one frame every 12 ms (for atAero also shrinking
// it toward the centre), and then frees the window and the pictures. One
// timer plays every hide animation (HideAnimTimer); StartHideAnimation
// (FormAnimations.h) sets it going.

#include <cstdint>

#include "platform/rtl/Geometry.h"
#include "platform/win/Types.h"
#include "platform/win/gdi/GdiTypes.h"
#include "skinning/common/ThreadedTimer.h"
#include "skins/WindowSkinningServices.h"

class TBitmap;
class TForm;
class TsSkinProvider;

class TacHideTimer : public TacThreadedTimer {
    RTL_CLASS(TacHideTimer, TacThreadedTimer);

public:
    explicit TacHideTimer(TComponent* owner) : TacThreadedTimer(owner) {}
    // Frees SrcBmp, DstBmp and Form.
    ~TacHideTimer() override;

    TsSkinProvider* sp = nullptr;
    HDC DC = nullptr;                 // the screen DC, held during one step
    TForm* Form = nullptr;            // the layered window being faded (owned)
    SIZE FBmpSize{};
    TPoint FBmpTopLeft;
    BLENDFUNCTION FBlend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    double dx = 0, dy = 0;            // the picture rectangle's change a step (atAero)
    double l = 0, t = 0, r = 0, b = 0;
    int StartBlendValue = 255;
    int i = 0;
    int StepCount = 0;
    TacAnimType AnimType = atFading;
    int DelayValue = 12;
    double Trans = 0;                 // the current alpha
    double p = 0;                     // the alpha step
    TBitmap* SrcBmp = nullptr;        // the picture (owned)
    TBitmap* DstBmp = nullptr;        // the frame being shown (owned)

    void Anim_Init();
    void Anim_DoNext();
    void Anim_GoToNext();
    // One tick: the next frame, or, after the last, the end of the animation.
    void OnTimerProc(TObject* sender);
    // The window and both pictures freed now.
    void FreeAnimation();
};

// The timer playing hide animations; null until the first hide and after the skinning's shut-down.
extern TacHideTimer* HideAnimTimer;
// Frees HideAnimTimer (at the skinning's shut-down).
void FreeHideAnimTimer();
