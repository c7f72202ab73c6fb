#pragma once
// What a skinned dialog asks of the form animations: its show and hide
// animations, its picture, and a cover over it while it changes. Until the
// animations come these show nothing and make no cover: the dialog appears,
// hides and moves at once.

#include <cstdint>

#include "skins/WindowSkinningServices.h"

class TBitmap;
class TForm;
class TacDialogWnd;

void PlayDialogShowAnimation(TacDialogWnd* Dialog, int TimeMs, uint8_t Alpha, TacAnimType Mode);
void PlayDialogHideAnimation(TacDialogWnd* Dialog);
// Puts the dialog's client area (WholeWindow: from its window) into Bmp.
void PaintDialogImage(TacDialogWnd* Dialog, TBitmap* Bmp, bool WholeWindow);
// A borderless topmost form showing a picture of Window, or null (the caller frees it).
TForm* MakeCoverForm(HWND Window);
