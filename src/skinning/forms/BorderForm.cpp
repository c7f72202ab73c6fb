#include "skinning/forms/BorderForm.h"

#include "platform/ui/Forms.h"

TacBorderForm::TacBorderForm(TsSkinProvider* owner) : sp(owner) {}
TacBorderForm::TacBorderForm(TacDialogWnd* owner) : Dlg(owner) {}
TacBorderForm::~TacBorderForm() { delete AForm; }

void TacBorderForm::BorderProc(TMessage& message) {
    if (OldBorderProc) OldBorderProc(message);
}
int TacBorderForm::Ex_WMNCHitTest(TMessage&) { return -1; }
bool TacBorderForm::Ex_WMSetCursor(TMessage&) { return false; }
bool TacBorderForm::MouseAboveTheShadow(TMessage&) { return false; }
void TacBorderForm::UpdateExBordersPos(bool, uint8_t) {}
void TacBorderForm::KillAnimations() {}
int TacBorderForm::OffsetX() { return 0; }
int TacBorderForm::OffsetY() { return 0; }
HWND TacBorderForm::OwnerHandle() { return nullptr; }
TRect TacBorderForm::ShadowSize() { return {}; }
void TacBorderForm::SetHotHT(int, bool) {}
int TacBorderForm::CaptionHeight(bool) { return 0; }
int TacBorderForm::MenuHeight() { return 0; }
TRect TacBorderForm::IconRect() { return {}; }
void TacBorderForm::PaintAll() {}
HRGN TacBorderForm::MakeRgn(int, int) { return nullptr; }
uint32_t TacBorderForm::FormState() { return 0; }
void TacBorderForm::CreateNewForm() {}
void TacBorderForm::UpdateRgn() {}
