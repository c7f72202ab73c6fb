#pragma once
// TsMDIForm: what a form's skin provider keeps while its form is a
// multiple-document main form: the wrapper of the form's client window
// (TacMDIWnd), which skins the client's background, edge and scroll bars.
//
//   provider->MDIForm = new TsMDIForm(provider);
//   provider->MDIForm->ConnectToClient();

#include "platform/rtl/Component.h"

class TacScrollWnd;
class TCustomForm;
class TsSkinProvider;

class TsMDIForm : public TPersistent {
    RTL_CLASS(TsMDIForm, TPersistent);

public:
    // Makes the window of the provider's form at once.
    explicit TsMDIForm(TsSkinProvider* owner);
    ~TsMDIForm() override;

    TCustomForm* FForm = nullptr;
    // The client's wrapper (a TacMDIWnd); null while the form is not skinned. Owned.
    TacScrollWnd* ListSW = nullptr;
    TsSkinProvider* SkinProvider = nullptr;

    // Wraps the client unless it is wrapped already or the form is being designed.
    void ConnectToClient();
    // A new wrapper on the client while the provider's skin data is skinned; none otherwise.
    void RefreshMDIScrolls();
    void DestroyScrolls();
    // The provider repaints its menu line (the maximized child's icon and buttons).
    void UpdateMDIIconItem();
};
