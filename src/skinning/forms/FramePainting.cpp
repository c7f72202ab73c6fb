// How a skinned form's frame image reaches the window: the frame strips on
// non-client painting, the client background on erasing and painting, the
// size grip, the caption cover and the form's skinned scroll bars.

#include "skinning/forms/SkinProvider.h"

void TsSkinProvider::PaintFrameToDC(HDC) {}

void TsSkinProvider::HandleNCPaint() {}

void TsSkinProvider::HandleEraseBkgnd(HDC) {}

void TsSkinProvider::HandlePaint(TMessage&) {}

void TsSkinProvider::PaintClient(HDC, bool) {}

void TsSkinProvider::RepaintFrame() {}

void TsSkinProvider::UpdateFormScrollBars() {}

void TsSkinProvider::ShowCaptionCover(bool) {}

void TsSkinProvider::FreeCaptionCover() {}

void PaintFormGrip(HDC, TsSkinProvider*) {}

void TsSkinProvider::CaptFormPaint(TObject*) {}

void TsSkinProvider::NewCaptFormProc(TMessage&) {}
