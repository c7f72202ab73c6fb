/*
 * Keeps at most one wrapper on the client window. Connecting does nothing once a wrapper exists,
 * while refreshing drops the old one first and makes a new one only if the skin data is skinned
 * and the form has a client handle. The wrapper borrows its form, skin data and provider pointers,
 * and the destructor deletes it.
 */
#include "skinning/forms/MDIForm.h"

#include "platform/ui/Forms.h"
#include "skinning/common/CommonData.h"
#include "skinning/forms/MDIWnd.h"
#include "skinning/forms/SkinProvider.h"

RTL_PUBLISHED_NONE(TsMDIForm);

TsMDIForm::TsMDIForm(TsSkinProvider* owner) : SkinProvider(owner) {
    if (!owner || !owner->Form) return;
    FForm = owner->Form;
    FForm->HandleNeeded();
}

TsMDIForm::~TsMDIForm() { DestroyScrolls(); }

void TsMDIForm::ConnectToClient() {
    if (ListSW || (FForm && FForm->ComponentState().Contains(csDesigning))) return;
    RefreshMDIScrolls();
}

void TsMDIForm::RefreshMDIScrolls() {
    DestroyScrolls();
    TsCommonData* data = SkinProvider ? SkinProvider->SkinData() : nullptr;
    // Only a multiple-document form has a client window to wrap.
    if (!data || !data->Skinned() || !FForm || !FForm->ClientHandle()) return;
    auto* wrapper = new TacMDIWnd(FForm->ClientHandle(), nullptr, data->SkinManager(), u"CHECKBOX", true);
    wrapper->FForm = FForm;
    wrapper->MDISkinData = data;
    wrapper->SkinProvider = SkinProvider;
    ListSW = wrapper;
}

void TsMDIForm::DestroyScrolls() {
    delete ListSW;
    // Cleared so that a failed refresh leaves null behind and ConnectToClient can try again.
    ListSW = nullptr;
}

void TsMDIForm::UpdateMDIIconItem() {
    if (SkinProvider) SkinProvider->RepaintMenu();
}
