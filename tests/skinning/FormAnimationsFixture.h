#pragma once
// The form animations' tests: the window skinning's services registered
// (the hide and skin-change animations and the snapshot go through them),
// layered windows shown with per-pixel alpha (a test may nest another
// TLayeredDesktop),
// skinned forms made to order, and the manager's animations set per test.
//
//   TsSkinProvider* provider = MakeForm(false);
//   Animate(Manager().AnimEffects->FormShow.get(), 120, atFading);
//   provider->Form->Show();        // plays the show animation

#include <memory>
#include <optional>
#include <vector>

#include "AnimationFrames.h"
#include "LayeredDesktop.h"
#include "SkinningFixture.h"
#include "platform/ui/Forms.h"
#include "platform/ui/stdctrls/Edits.h"
#include "platform/ui/stdctrls/Panel.h"
#include "platform/win/User.h"
#include "skinning/common/LayerState.h"
#include "skinning/forms/SkinProvider.h"
#include "skinning/startup/SkinningServices.h"
#include "skins/SkinManagerOptions.h"

namespace skinningtest {

inline constexpr TColor kAnimatedPanelColour = 0x3060C0;
inline constexpr TRect kAnimatedFormBounds{70, 60, 430, 320};

// The window skinning's services registered while it lives.
class TRegisteredSkinningServices {
public:
    TRegisteredSkinningServices() : previous_(SetWindowSkinningServices(&services_)) {}
    ~TRegisteredSkinningServices() { SetWindowSkinningServices(previous_); }
    TRegisteredSkinningServices(const TRegisteredSkinningServices&) = delete;
    TRegisteredSkinningServices& operator=(const TRegisteredSkinningServices&) = delete;

private:
    TWindowSkinningServices services_;
    IWindowSkinningServices* previous_;
};

class TFormAnimationsTest : public TSkinningTest {
protected:
    void SetUp() override {
        TSkinningTest::SetUp();
        services_.emplace();
        desktop_.emplace(true);
    }
    void TearDown() override {
        // A form destroyed while shown plays its hide animation: the tests'
        // handlers, which write into the test body's locals, must not hear it.
        for (const std::unique_ptr<TForm>& form : forms_)
            for (int i = 0; i < form->ComponentCount(); ++i)
                if (auto* provider = dynamic_cast<TsSkinProvider*>(form->Components(i)))
                    provider->SetOnAfterAnimation(nullptr);
        forms_.clear();
        desktop_.reset();
        services_.reset();
        AnimationInProgress = false;
        TSkinningTest::TearDown();
    }

    // A skinned 360 x 260 form at kAnimatedFormBounds holding a coloured
    // panel (Panel) with an edit inside it, and an edit of its own; shown
    // and painted when Shown. The carets of focused edits belong to no picture.
    TsSkinProvider* MakeForm(bool shown) {
        forms_.push_back(std::make_unique<TForm>(nullptr));
        TForm* form = forms_.back().get();
        form->SetBounds(kAnimatedFormBounds.Left, kAnimatedFormBounds.Top, kAnimatedFormBounds.Width(),
                        kAnimatedFormBounds.Height());
        form->SetCaption(u"Wa");
        Panel = new TPanel(form);
        Panel->SetParent(form);
        Panel->SetBounds(20, 30, 150, 100);
        Panel->SetColor(kAnimatedPanelColour);
        auto* inner = new TEdit(form);
        inner->SetParent(Panel);
        inner->SetBounds(10, 40, 100, 24);
        auto* edit = new TEdit(form);
        edit->SetParent(form);
        edit->SetBounds(200, 60, 120, 24);
        form->HandleNeeded();
        auto* provider = new TsSkinProvider(form);
        if (shown) {
            form->Show();
            RedrawWindow(form->Handle(), nullptr, nullptr,
                         RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
            HideCaret(nullptr);
        }
        return provider;
    }
    // The animation plays (Time 0: at once).
    static void Animate(TacFormAnimation* animation, int timeMs, TacAnimType mode) {
        animation->Active = true;
        animation->Time = uint16_t(timeMs);
        animation->Mode = mode;
    }

    TPanel* Panel = nullptr;

private:
    std::vector<std::unique_ptr<TForm>> forms_;
    std::optional<TRegisteredSkinningServices> services_;
    std::optional<TLayeredDesktop> desktop_;
};

} // namespace skinningtest
