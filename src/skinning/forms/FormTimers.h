#pragma once
// The timers that animate a skinned form:
//
//   TacSBAnimation  fades the hot (or pressed) image of one caption button in
//                   and out in a small click-through layered window above the
//                   title; the button record holds it in its Timer field.
//   TacMoveTimer    fades the form down to a translucent alpha while it is
//                   dragged (the provider's blended move, the dialog's likewise).
//   TacMinTimer     shrinks the form's picture toward the task bar when it is
//                   minimized and grows it back when it is restored; it stays
//                   in the provider's FormTimer between the two.
//
// Every tick runs on the GUI thread. A caption button's fade is started with
// StartButtonAnimation (CaptionButtons.h), the provider's effects by its
// StartMinimizeAnimation, StartRestoreAnimation and StartMoveBlending.

#include <cstdint>

#include "platform/rtl/Geometry.h"
#include "platform/ui/Timer.h"
#include "platform/win/Types.h"
#include "skinning/common/ThreadedTimer.h"

class TBitmap;
class TForm;
class TacBorderFormCore;
class TacCommonDataCore;
class TsSkinProvider;
struct TsCaptionButton;

// The button states a fade shows.
inline constexpr int kButtonNormal = 0, kButtonHot = 1, kButtonPressed = 2;
// The interval of the fades and of the blended move, and that of the minimize animation.
inline constexpr uint32_t kFadeIntervalMs = 12;
inline constexpr uint32_t kMinimizeIntervalMs = 15;

class TacSBAnimation : public TTimer {
    RTL_CLASS(TacSBAnimation, TTimer);

public:
    // Level 0, state normal, fading out, no image or window yet; the creator
    // sets the interval and enables it.
    explicit TacSBAnimation(TComponent* owner);
    // Stops, frees the image and the window, and clears the button's Timer.
    ~TacSBAnimation() override;

    TacBorderFormCore* BorderForm = nullptr; // the owner's border form, or null
    TacCommonDataCore* SkinData = nullptr;   // the owner's skin data (its owner object: the provider)
    HWND FormHandle = nullptr;               // the owner window
    TsCaptionButton* PBtnData = nullptr;     // the animated button
    int CurrentLevel = 0;
    int CurrentState = kButtonNormal;        // -1 once a fade-out has ended
    bool Up = false;                         // fading in
    int MaxIterations = 0;                   // steps of a fade; -1 once a fade-in has ended
    TForm* AForm = nullptr;                  // the layered window (owned)
    TBitmap* ABmp = nullptr;                 // the 32-bit image it shows (owned)

    // The screen has left the button: stops and tells the owner window (WM_MOUSELEAVE).
    void CheckMouseLeave();
    // Where the window goes: over the button, grown by the glow's margin when it glows.
    TRect GetFormBounds();
    void MakeForm();
    void MakeImg();
    // The glow margin of a hot minimize, maximize or close button; else 0.
    int Offset();
    void OnAnimTimer(TObject* sender);
    // Shows NewState: fading in toward a hot or pressed state, out toward normal.
    void StartAnimation(int NewState, bool ToUp);
    // The alpha one step adds; 0 steps count as one.
    int Step() const;
    // Shows the image at alpha Blend above the owner's window.
    void UpdateForm(int Blend);
    // Frees the image and the window (drawn anew by the next UpdateForm).
    void FreeImage();

private:
    // The hot image's glow mask, -1 when the button does not glow now.
    int GlowMask();
    // The button's own mask (a minimized form's minimize button: the restore glyph).
    int ButtonMask();
    // The provider behind the skin data, or null (a dialog).
    TsSkinProvider* Provider() const;
    // The window the button is drawn on: the border window, else the owner window.
    HWND HostWindow() const;
};

class TacMoveTimer : public TacThreadedTimer {
    RTL_CLASS(TacMoveTimer, TacThreadedTimer);

public:
    // Disabled and owned; its ticks run TimeHandler.
    explicit TacMoveTimer(TComponent* owner) : TacThreadedTimer(owner, true) {}

    uint8_t BlendValue = 255;        // the alpha while dragging
    uint8_t CurrentBlendValue = 255;
    uint8_t BlendStep = 0;
    TsSkinProvider* SP = nullptr;
    TacBorderFormCore* BorderForm = nullptr;
    HWND FormHandle = nullptr;

protected:
    // Shows the current alpha, then takes one step toward BlendValue.
    void TimeHandler() override;
};

class TacMinTimer : public TacThreadedTimer {
    RTL_CLASS(TacMinTimer, TacThreadedTimer);

public:
    // Disabled, owned by the provider Owner, prepared for a minimize (InitData).
    explicit TacMinTimer(TsSkinProvider* owner);
    // Frees the pictures and a cover window it made for a form without border form.
    ~TacMinTimer() override;

    TRect RectFrom, RectTo;
    double CurLeft = 0, CurTop = 0, CurRight = 0, CurBottom = 0;
    double DeltaX = 0, DeltaY = 0;
    int XFrom = 0, XTo = 0, YFrom = 0, YTo = 0;
    double DeltaW = 0, DeltaH = 0;
    uint8_t AlphaOrigin = 255, AlphaFrom = 255, AlphaTo = 0, CurrentAlpha = 0;
    double BlendStep = 0;
    TForm* AnimForm = nullptr;      // the window that shows the moving picture
    uint32_t TBPosition = 0;        // the task bar's side: 1 left, 2 top, 4 right, 8 bottom
    TsSkinProvider* sp = nullptr;
    TacBorderFormCore* BorderForm = nullptr;
    HWND FormHandle = nullptr;
    TBitmap* SavedImage = nullptr;  // the form's picture (owned)
    TBitmap* AlphaBmp = nullptr;    // the frame shown (owned)
    bool Minimized = false;         // the form is at the task bar: the next run restores it
    int StepCount = 0;

    // Where the picture goes: the task-bar button (not looked up while the
    // desktop is composed), else a point on the edge of a task-bar window of
    // ours, else the point (0, 0).
    TRect GetRectTo();
    // Prepares a run from the form's present look (or from where an
    // interrupted run stands).
    void InitData();
    // RectTo and the per-step moves toward it.
    void UpdateDstRect();

protected:
    void TimeHandler() override;

private:
    void ShowFrame();
    void MinimizeStep();
    void RestoreStep();
    void EndMinimize();
    void EndRestore();
    // The cover InitData made (AnimForm without a border form), freed.
    void FreeCover();
};

// The screen rectangle of the application's task-bar button, or an empty
// rectangle where no task bar published one. The button stands for the main
// form's window: the application's own window, which stands for a main form
// off the task bar elsewhere, is never shown on these desktops.
void FindTaskBarButtonRect(TRect& rect);
