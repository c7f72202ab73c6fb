#pragma once
// The multiple-document tests' fixture: a shown, skinned main form of style
// fsMDIForm (the application's main form, so document forms go into its
// client window) whose provider keeps a TsMDIForm, with the client wrapped,
// and document forms made inside it. The form animations are off.
//
//   TsSkinProvider& provider = MakeMDIForm();
//   TacMDIWnd* wrapper = ClientWrapper(provider);
//   TForm* child = AddChild(TRect{10, 10, 210, 160});

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "SkinningFixture.h"
#include "StillForms.h"
#include "platform/ui/Application.h"
#include "platform/ui/Forms.h"
#include "platform/win/User.h"
#include "skinning/common/CommonData.h"
#include "skinning/common/LayerState.h"
#include "skinning/dialogs/DialogProviders.h"
#include "skinning/forms/MDIForm.h"
#include "skinning/forms/MDIWnd.h"
#include "skinning/forms/SkinProvider.h"
#include "skinning/wrappers/ScrollWnd.h"
#include "skins/SkinManagerOptions.h"

namespace mditest {

inline constexpr TRect kMDIFormBounds{40, 30, 540, 430};

class TMDITest : public skinningtest::TSkinningTest {
protected:
    void SetUp() override {
        TSkinningTest::SetUp();
        skinningtest::StopFormAnimations(Manager());
    }
    void TearDown() override {
        AnimationInProgress = false;
        ScrollTracking() = TacScrollTracking{};
        FreeForms();
        TSkinningTest::TearDown();
    }

    // Every form made so far goes, with the MDI support of its provider.
    void FreeForms() {
        for (TsSkinProvider* provider : providers_) {
            delete provider->MDIForm;
            provider->MDIForm = nullptr;
        }
        MDISkinProvider = nullptr;
        // Documents before their main form.
        while (!forms_.empty()) forms_.pop_back();
        providers_.clear();
        // The documents skinned as they were made.
        FreeProviderList();
    }

    // A shown MDI main form at kMDIFormBounds with a provider, painted once;
    // with Connect its TsMDIForm is made and connected as the provider's
    // hooking does it.
    TsSkinProvider& MakeMDIForm(bool connect = true, bool menu = false) {
        auto* form = Application().CreateForm<TForm>();
        forms_.emplace_back(form);
        form->SetFormStyle(fsMDIForm);
        form->SetBounds(kMDIFormBounds.Left, kMDIFormBounds.Top, kMDIFormBounds.Width(), kMDIFormBounds.Height());
        if (menu) skinningtest::AddMenu(form);
        form->Show();
        auto* provider = new TsSkinProvider(form);
        providers_.push_back(provider);
        if (connect) {
            Connect(*provider);
            // Hooked before its first painting, the form's image holds the client's area.
            provider->SkinData()->BGChanged = true;
        }
        RedrawWindow(form->Handle(), nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        // The provider hooks its client as it prepares the form; unconnected, the client stays plain.
        if (!connect) provider->HookMDI(false);
        return *provider;
    }
    // The provider's MDI support, made and connected unless it has one.
    static void Connect(TsSkinProvider& provider) {
        if (provider.MDIForm) return;
        MDISkinProvider = &provider;
        provider.MDIForm = new TsMDIForm(&provider);
        provider.MDIForm->ConnectToClient();
    }
    static HWND Client(const TsSkinProvider& provider) { return provider.Form->ClientHandle(); }
    static TacMDIWnd* ClientWrapper(const TsSkinProvider& provider) {
        return dynamic_cast<TacMDIWnd*>(GetWndWrapper(Client(provider)));
    }
    // A document form in the main form's client at Bounds (client coordinates), shown.
    TForm* AddChild(const TRect& bounds, bool maximized = false) {
        auto* child = Application().CreateForm<TForm>();
        forms_.emplace_back(child);
        child->SetFormStyle(fsMDIChild);
        child->SetBounds(bounds.Left, bounds.Top, bounds.Width(), bounds.Height());
        child->Show();
        if (maximized) child->SetWindowState(wsMaximized);
        return child;
    }

    std::vector<std::unique_ptr<TForm>> forms_;

private:
    std::vector<TsSkinProvider*> providers_;
};

} // namespace mditest
