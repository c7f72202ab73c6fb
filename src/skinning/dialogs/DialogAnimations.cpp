/*
 * Does nothing for each dialog effect and returns null as the cover form.
 */
#include "skinning/dialogs/DialogAnimations.h"

void PlayDialogShowAnimation(TacDialogWnd*, int, uint8_t, TacAnimType) {}
void PlayDialogHideAnimation(TacDialogWnd*) {}
void PaintDialogImage(TacDialogWnd*, TBitmap*, bool) {}
TForm* MakeCoverForm(HWND) { return nullptr; }
