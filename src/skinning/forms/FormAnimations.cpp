/*
 * Gives the animation entry points bodies that play nothing and return at once.
 * PlayFormHideAnimation still clears SkinChangeAnimating, the one piece of state changed here, and
 * MakeFormSnapshot returns null, so its callers must cope with having no picture.
 */
#include "skinning/forms/FormAnimations.h"

#include "skinning/common/SkinningMessageBox.h"

void PaintControlImage(TBitmap*, TControl*, int, int, TsSkinProvider*) {}
void PaintDialogImage(TacDialogWnd*, TBitmap*, bool) {}
void PlayFormShowAnimation(TsSkinProvider*, int, uint8_t, TacAnimType) {}
void PlayDialogShowAnimation(TacDialogWnd*, int, uint8_t, TacAnimType) {}
void StartHideAnimation(TForm*, TBitmap*, int, uint8_t, TacAnimType) {}
void PlayDialogHideAnimation(TacDialogWnd*) {}
void FreezeFormImage(TForm*) {}
void PlaceAfterInChildOrder(HWND, TWinControl*) {}

void TWindowSkinningServices::PlaySkinChangeAnimation(TForm*, int, uint8_t, TacAnimType) {}
void TWindowSkinningServices::PlayFormHideAnimation(TacSkinProviderCore*) { SkinChangeAnimating = false; }
std::unique_ptr<TBitmap> TWindowSkinningServices::MakeFormSnapshot(TacSkinProviderCore*, bool) { return nullptr; }
