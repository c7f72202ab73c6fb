#include "skinning/forms/MDIForm.h"

#include "skinning/forms/SkinProvider.h"
#include "skinning/wrappers/ScrollWnd.h"

RTL_PUBLISHED_NONE(TsMDIForm);

TsMDIForm::TsMDIForm(TsSkinProvider* owner) : SkinProvider(owner) {}

TsMDIForm::~TsMDIForm() { DestroyScrolls(); }

void TsMDIForm::ConnectToClient() {}

void TsMDIForm::RefreshMDIScrolls() {}

void TsMDIForm::DestroyScrolls() {
    delete ListSW;
    ListSW = nullptr;
}

void TsMDIForm::UpdateMDIIconItem() {}
