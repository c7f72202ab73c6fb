#include "skinning/dialogs/DialogWnd.h"

// Stand-in until the dialog painting is written.

bool DialogRgnSetting = false;

void TacDialogWnd::PaintAll() {}
void TacDialogWnd::PaintBorderIcons() {}
void TacDialogWnd::PaintCaption(HDC) {}
void TacDialogWnd::PaintForm(HDC&, bool) {}
void TacDialogWnd::PrepareTitleGlyph() {}
void TacDialogWnd::MakeTitleBG() {}
void TacDialogWnd::UpdateIconsIndexes() {}
void TacDialogWnd::PrepareRgnRects() {}
void TacDialogWnd::UpdateDialogRgn(bool) {}
void TacDialogWnd::Ac_WMPaint(TMessage&) {}
void TacDialogWnd::Ac_WMNCPaint(TMessage&) {}
void TacDialogWnd::Ac_WMNCActivate(TMessage&) {}
void TacDialogWnd::Ac_DrawStaticItem(TMessage&) {}
