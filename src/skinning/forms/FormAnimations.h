#pragma once
// Skinned forms and dialogs appear, disappear and change their skin with a
// short animation: the window's whole image is captured into a 32-bit bitmap
// and shown in a layered window whose alpha (and, for atAero, whose scale)
// changes every 12 ms while the real window stays out of sight or frozen.
// Each animation takes Time div 12 steps; 0 steps play none.

#include <cstdint>

#include "skins/WindowSkinningServices.h"

class TBitmap;
class TControl;
class TForm;
class TWinControl;
class TacDialogWnd;
class TsSkinProvider;

// Paints Control and its windowed descendants into Bitmap at (X, Y).
void PaintControlImage(TBitmap* Bitmap, TControl* Control, int X, int Y, TsSkinProvider* Provider);
// Puts the dialog's client area into its picture (WholeWindow: from its window).
void PaintDialogImage(TacDialogWnd* Dialog, TBitmap* Bmp, bool WholeWindow);
// Shows a form or a dialog that is about to appear.
void PlayFormShowAnimation(TsSkinProvider* Provider, int TimeMs, uint8_t Alpha, TacAnimType Mode);
void PlayDialogShowAnimation(TacDialogWnd* Dialog, int TimeMs, uint8_t Alpha, TacAnimType Mode);
// Fades out the layered Window showing Bitmap, then frees both.
void StartHideAnimation(TForm* Window, TBitmap* Bitmap, int TimeMs, uint8_t StartAlpha, TacAnimType Mode);
void PlayDialogHideAnimation(TacDialogWnd* Dialog);
// Captures the screen under Form and covers the form with a window showing it.
void FreezeFormImage(TForm* Form);
// Moves Window in its parent's child order to the place after Control.
void PlaceAfterInChildOrder(HWND Window, TWinControl* Control);
