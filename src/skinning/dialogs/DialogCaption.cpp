#include "skinning/dialogs/DialogWnd.h"

// Stand-in until the dialog's caption buttons and mouse are written.

bool DialogCaptionBtnPressed = false;

int TacDialogWnd::HTProcess(TMessage& Message) { return int(Message.Result); }
int TacDialogWnd::TitleButtonAt(int) { return 0; }
bool TacDialogWnd::AboveBorder(TMessage&) { return false; }
void TacDialogWnd::SetHotHT(int, bool) {}
void TacDialogWnd::SetPressedHT(int) {}
void TacDialogWnd::RepaintButton(int) {}
void TacDialogWnd::DropSysMenu(int, int) {}
void TacDialogWnd::Ac_WMNCHitTest(TMessage& Message) { CallSavedProc(Message); }
void TacDialogWnd::Ac_WMNCLButtonDown(TMessage& Message) { CallSavedProc(Message); }
void TacDialogWnd::Ac_WMLButtonUp(TMessage& Message) { CallSavedProc(Message); }
void StartBlendOnMoving(TacDialogWnd*) {}
void StopBlendOnMoving(TacDialogWnd*) {}
