#pragma once
// Skinned forms and dialogs appear, disappear and change their skin with a
// short animation: the window's whole image is captured into a 32-bit bitmap
// and shown in a layered window whose alpha (and, for atAero, whose scale)
// changes every 12 ms while the real window stays out of sight or frozen.
// Each animation takes Time div 12 steps; 0 steps play none and show the
// final picture at once. AnimationInProgress (SkinningUnits.h) is set while
// one plays.
//
// The files: FormImageCapture.cpp (the pictures and the form snapshot),
// FormAnimationSteps.h (the frames every animation shares),
// FormShowAnimation.cpp, FormHideAnimation.cpp with HideTimer.h (the fade
// out on a timer), SkinChangeAnimation.cpp with OutputWindow.h (the frozen
// picture where layered windows do not work).
//
//   PlayFormShowAnimation(provider, 120, 255, atAero);   // 11 frames, 12 ms apart

#include <cstdint>
#include <memory>

#include "skinning/common/LayerState.h"
#include "skins/WindowSkinningServices.h"

class TBitmap;
class TControl;
class TForm;
class TWinControl;
class TacDialogFrame;
class TsSkinProvider;

// Paints Control and its windowed descendants into Bitmap at (X, Y); with a
// provider (of a form) the whole frame image of the form.
void PaintControlImage(TBitmap* Bitmap, TControl* Control, int X, int Y, TsSkinProvider* Provider);
// Puts the dialog's client area into its picture (WholeWindow: from its window).
void PaintDialogImage(TacDialogFrame* Dialog, TBitmap* Bmp, bool WholeWindow);
// Shows a form or a dialog that is about to appear, fading it in to Alpha.
void PlayFormShowAnimation(TsSkinProvider* Provider, int TimeMs, uint8_t Alpha, TacAnimType Mode);
void PlayDialogShowAnimation(TacDialogFrame* Dialog, int TimeMs, uint8_t Alpha, TacAnimType Mode);
// Fades out the layered Window showing Bitmap, then frees both (at once for
// a time below 12 ms). A window still fading from an earlier call is freed.
void StartHideAnimation(TForm* Window, TBitmap* Bitmap, int TimeMs, uint8_t StartAlpha, TacAnimType Mode);
void PlayDialogHideAnimation(TacDialogFrame* Dialog);
// Captures the screen under Form into FrozenImage and covers the form with
// FrozenImageWindow showing it.
void FreezeFormImage(TForm* Form);
// Moves Window in its parent's child order to the place after Control (directly above it).
void PlaceAfterInChildOrder(HWND Window, TWinControl* Control);

// What the skin engine's services hand over to (SkinningServices.h): the
// skin change played over a form, a provider's hide animation (then
// SkinChangeAnimating cleared), and a picture of the form with its controls
// (null without a frame image; FreeCache frees the frame image).
void PlayFormSkinChange(TForm* form, int timeMs, uint8_t alpha, TacAnimType mode);
void PlayFormHide(TacSkinProviderCore* provider);
std::unique_ptr<TBitmap> CaptureFormSnapshot(TacSkinProviderCore* provider, bool freeCache);

// The screen picture of a form and the window that shows it during a skin
// change without layered windows; null otherwise.
extern TBitmap* FrozenImage;
extern TWinControl* FrozenImageWindow;
