#include "skinning/dialogs/DialogWnd.h"

// Stand-in until the dialog wrapper is written.

TacDialogWnd::TacDialogWnd(HWND AHandle, TsCommonData* ASkinData, TsSkinManager* ASkinManager,
                           const String& SkinSection, bool Repaint)
    : TacScrollWnd(AHandle, ASkinData, ASkinManager, SkinSection, Repaint) {}
TacDialogWnd::~TacDialogWnd() = default;
void TacDialogWnd::acWndProc(TMessage& Message) { TacScrollWnd::acWndProc(Message); }
void TacDialogWnd::InitParams() {}
int TacDialogWnd::CaptionHeight(bool) { return 0; }
int TacDialogWnd::HeaderHeight() { return 0; }
int TacDialogWnd::BorderHeight() { return 0; }
int TacDialogWnd::OffsetX() { return 0; }
int TacDialogWnd::OffsetY() { return 0; }
TRect TacDialogWnd::ShadowSize() { return {}; }
TRect TacDialogWnd::IconRect() { return {}; }
int TacDialogWnd::ButtonHeight(int) { return 21; }
int TacDialogWnd::SysButtonWidth(const TsCaptionButton&) { return 21; }
int TacDialogWnd::TitleBtnsWidth() { return 0; }
TPoint TacDialogWnd::CursorToPoint(int x, int y) { return {x, y}; }
bool TacDialogWnd::VisibleClose() { return false; }
bool TacDialogWnd::VisibleMax() { return false; }
bool TacDialogWnd::VisibleMin() { return false; }
bool TacDialogWnd::VisibleHelp() { return false; }
bool TacDialogWnd::VisibleRestore() { return false; }
bool TacDialogWnd::EnabledClose() { return false; }
bool TacDialogWnd::EnabledMax() { return false; }
bool TacDialogWnd::EnabledMin() { return false; }
bool TacDialogWnd::EnabledRestore() { return false; }
void TacDialogWnd::UpdateBorderForm(bool) {}
void TacDialogWnd::KillAnimations() {}
TsCaptionButton* TacDialogWnd::ButtonOfHT(int) { return nullptr; }
void TacDialogWnd::CallSavedProc(TMessage& Message) {
    Message.Result = CallPrevWndProc(CtrlHandle, Message.Msg, Message.WParam, Message.LParam);
}
void SendMsgToChildWnds(HWND, UINT, WPARAM, LPARAM) {}
void ExcludeChildRects(HDC, HWND, int, int) {}
String GetWndText(HWND) { return {}; }
