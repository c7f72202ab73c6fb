// The MDI form support of a skinned multiple-document main form: the client
// window gets one wrapper however often it is connected, the wrapper knows
// the form, the provider and its skin data and skins with its own data, and
// no wrapper is made in an inactive skin, for a form being designed or for a
// form without a client window; freeing the support unwraps the client.

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "MDIWndFixture.h"
#include "PixelProbes.h"
#include "platform/win/system/SystemColors.h"
#include "skinning/common/CommonData.h"

namespace mditest {

class MDIForm : public TMDITest {};

TEST_F(MDIForm, ConnectingAgainKeepsTheOneWrapper) {
    TsSkinProvider& provider = MakeMDIForm();
    TacMDIWnd* wrapper = ClientWrapper(provider);
    ASSERT_NE(wrapper, nullptr);
    EXPECT_EQ(provider.MDIForm->ListSW, wrapper);
    EXPECT_EQ(provider.MDIForm->FForm, provider.Form);
    EXPECT_EQ(wrapper->FForm, provider.Form);
    EXPECT_EQ(wrapper->MDISkinData, provider.SkinData());
    EXPECT_EQ(wrapper->SkinProvider, &provider);
    ASSERT_NE(wrapper->SkinData, nullptr);
    EXPECT_NE(wrapper->SkinData, provider.SkinData()) << "the wrapper skins with data of its own";
    EXPECT_EQ(wrapper->SkinData->SkinSection(), u"CHECKBOX");

    provider.MDIForm->ConnectToClient();
    provider.MDIForm->ConnectToClient();
    EXPECT_EQ(provider.MDIForm->ListSW, wrapper);
    EXPECT_EQ(ClientWrapper(provider), wrapper);

    // Refreshing replaces the wrapper: still one on the client.
    provider.MDIForm->RefreshMDIScrolls();
    ASSERT_NE(provider.MDIForm->ListSW, nullptr);
    EXPECT_EQ(ClientWrapper(provider), provider.MDIForm->ListSW);
    EXPECT_EQ(skinningtest::WrappedWindows().size(), 1u);
}

// Each case starts from a connected support, changes something, then
// connects (or refreshes) again: no wrapper may result.
TEST_F(MDIForm, NoWrapperWithoutAnActiveSkinAClientOrOutsideDesigning) {
    struct TCase {
        const char* name;
        std::function<void(TsSkinProvider&)> change;
        bool refresh;  // RefreshMDIScrolls instead of ConnectToClient after freeing the wrapper
    };
    const TCase cases[] = {
        {"the skin made inactive, refreshed", [this](TsSkinProvider&) { Manager().SetActive(false); }, true},
        {"the skin made inactive, connected", [this](TsSkinProvider&) { Manager().SetActive(false); }, false},
        {"the form being designed", [](TsSkinProvider& p) { p.Form->SetDesigning(true, false); }, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        TsSkinProvider& provider = MakeMDIForm();
        ASSERT_NE(ClientWrapper(provider), nullptr);
        c.change(provider);
        // A provider whose skin went has freed its support with the wrapper; a new one makes none.
        std::unique_ptr<TsMDIForm> fresh;
        TsMDIForm* support = provider.MDIForm;
        if (!support) support = (fresh = std::make_unique<TsMDIForm>(&provider)).get();
        if (c.refresh) {
            support->RefreshMDIScrolls();
        } else {
            support->DestroyScrolls();
            support->ConnectToClient();
        }
        EXPECT_EQ(support->ListSW, nullptr);
        EXPECT_EQ(ClientWrapper(provider), nullptr);
        provider.Form->SetDesigning(false, false);
        Manager().SetActive(true);
        ASSERT_TRUE(Manager().Active());
        FreeForms();
    }
}

// A form that holds no client window gets no wrapper.
TEST_F(MDIForm, AFormWithoutAClientWindowGetsNoWrapper) {
    auto* form = new TForm(nullptr);
    forms_.emplace_back(form);
    form->SetBounds(10, 10, 300, 200);
    form->Show();
    auto* provider = new TsSkinProvider(form);
    TsMDIForm support(provider);
    support.ConnectToClient();
    EXPECT_EQ(support.ListSW, nullptr);
    EXPECT_TRUE(skinningtest::WrappedWindows().empty());
}

// Freed, the support takes the wrapper off the client, which paints itself
// again in the workspace colour.
TEST_F(MDIForm, FreeingTheSupportUnwrapsTheClient) {
    TsSkinProvider& provider = MakeMDIForm();
    const HWND client = Client(provider);
    ASSERT_NE(ClientWrapper(provider), nullptr);
    delete provider.MDIForm;
    provider.MDIForm = nullptr;
    EXPECT_EQ(GetWndWrapper(client), nullptr);
    RedrawWindow(client, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME);
    EXPECT_EQ(skinningtest::WindowPixel(client, 20, 20), TColor(GetSysColor(COLOR_APPWORKSPACE)));
}

} // namespace mditest
