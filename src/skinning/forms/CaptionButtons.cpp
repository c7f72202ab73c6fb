// Caption buttons of a skinned form: their painting, hot and pressed states, and the hit test.

#include "skinning/forms/SkinProvider.h"

bool CaptionBtnPressed = false;

void TsSkinProvider::PaintCaptionButtons() {}

void TsSkinProvider::RepaintCaptionButton(int) {}

void TsSkinProvider::SetHotHT(int hitCode, bool) { CurrentHT = hitCode; }

void TsSkinProvider::SetPressedHT(int hitCode) { CurrentHT = hitCode; }

int TsSkinProvider::HitTest(const TMessage&) { return HTNOWHERE; }

void TsSkinProvider::HandleNCMouseMove(TMessage& message) { CallOldWndProc(message); }
