// The form effects of a form with a border form: the border window shows the
// fading picture of a blended move and of the minimize animation, and a
// caption button's fade lies over the border window.

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "BorderFormFixture.h"
#include "FormEffectsFixture.h"
#include "platform/win/desktop/Desktop.h"
#include "skinning/forms/CaptionButtons.h"
#include "skinning/forms/FormTimers.h"
#include "skins/SkinManagerOptions.h"

namespace formtimersborderformtest {

using formeffectstest::ConstantAlpha;
using formeffectstest::Layered;
using formeffectstest::TickTimers;
using formeffectstest::TLayeredRecorder;
using formeffectstest::TMoveLoopWatch;
using skinningtest::BorderWindow;

class BorderFormEffects : public formeffectstest::TFormEffectsTest {
protected:
    void SetUp() override {
        TFormEffectsTest::SetUp();
        borders_.emplace(Manager(), true);
        shows_.emplace();
    }
    void TearDown() override {
        shows_.reset();
        TFormEffectsTest::TearDown();
        borders_.reset();
    }
    // A skinned form with its border window shown.
    TsSkinProvider& MakeBorderedForm() {
        TsSkinProvider& provider = MakeSkinnedForm();
        EXPECT_NE(BorderWindow(provider.BorderForm), nullptr) << "the form has its border window";
        return provider;
    }
    TLayeredRecorder& Shows() { return *shows_; }

private:
    std::optional<skinningtest::TExtendedBorders> borders_;
    std::optional<TLayeredRecorder> shows_;
};

// A blended move of a form with a border form fades the border window (the
// form itself stays transparent meanwhile) and puts the form back under its
// frame, opaque, when the loop ends.
TEST_F(BorderFormEffects, BlendedMoveFadesTheBorderWindow) {
    TacBlendOnMoving& blend = *Manager().AnimEffects->BlendOnMoving;
    blend.Active = true;
    blend.Time = 120;
    blend.BlendValue = 155;
    TsSkinProvider& provider = MakeBorderedForm();
    const HWND window = provider.Form->Handle();
    const HWND border = BorderWindow(provider.BorderForm);
    ASSERT_NE(border, nullptr);
    const RECT frameBefore = skinningtest::RectOf(border), formBefore = skinningtest::RectOf(window);
    const POINT press{formBefore.left + 100, formBefore.top + 5};
    std::vector<int> formAlphas;
    TMoveLoopWatch watch(border, [&] {
        Shows().shows.clear();
        for (int i = 0; i < 3; ++i) TickTimers(Clock(), 12);
        formAlphas.push_back(Layered(window) ? 0 : 255);
        DesktopMouseButton(TDesktopButton::Left, true, press);
        DesktopMouseMove(POINT{press.x + 40, press.y + 30});
        DesktopMouseButton(TDesktopButton::Left, false, POINT{press.x + 40, press.y + 30});
    });
    provider.StartMoveBlending();
    RunUntilIdle();
    blend.Active = false;
    ASSERT_TRUE(watch.ran);
    const std::vector<int> shown = Shows().Alphas(border);
    ASSERT_GE(shown.size(), 3u);
    EXPECT_EQ(std::vector<int>(shown.begin(), shown.begin() + 3), (std::vector<int>{255, 245, 235}));
    EXPECT_EQ(formAlphas, std::vector<int>{0}) << "the form is layered and unseen while its frame moves";
    EXPECT_EQ(provider.FormTimer, nullptr);
    EXPECT_FALSE(Layered(window));
    EXPECT_FALSE(provider.BorderForm->ExBorderShowing);
    // The form keeps its place within its frame.
    const RECT frameAfter = skinningtest::RectOf(border), formAfter = skinningtest::RectOf(window);
    EXPECT_EQ(formAfter.left - frameAfter.left, formBefore.left - frameBefore.left);
    EXPECT_EQ(formAfter.top - frameAfter.top, formBefore.top - frameBefore.top);
}

// The minimize animation of a form with a border form plays in the border
// window, which goes at the end; the restore grows the picture back in the
// border window the form has then.
TEST_F(BorderFormEffects, MinimizePlaysInTheBorderWindow) {
    Manager().AnimEffects->Minimizing->Active = true;
    Manager().AnimEffects->Minimizing->Time = 60;
    TsSkinProvider& provider = MakeBorderedForm();
    const HWND window = provider.Form->Handle();
    const HWND border = BorderWindow(provider.BorderForm);
    ASSERT_NE(border, nullptr);
    provider.StartMinimizeAnimation();
    auto* timer = dynamic_cast<TacMinTimer*>(provider.FormTimer);
    ASSERT_NE(timer, nullptr);
    EXPECT_EQ(timer->AnimForm, provider.BorderForm->AForm);
    EXPECT_EQ(Services.snapshots, 0) << "the frame image is the picture";
    EXPECT_EQ(timer->SavedImage->Width(), provider.SkinData()->FCacheBmp->Width());
    EXPECT_TRUE(provider.BorderForm->ExBorderShowing);
    EXPECT_EQ(ConstantAlpha(window), 0);
    Shows().shows.clear();
    for (int i = 0; i < 4; ++i) TickTimers(Clock(), 15);
    EXPECT_EQ(Shows().Alphas(border), (std::vector<int>{170, 85}));
    EXPECT_TRUE(timer->Minimized);
    EXPECT_FALSE(IsWindow(border)) << "the border window that showed the run goes at the end";
    EXPECT_EQ(timer->AnimForm, nullptr);
    EXPECT_FALSE(Layered(window));

    ASSERT_TRUE(provider.StartRestoreAnimation());
    const HWND again = BorderWindow(provider.BorderForm);
    ASSERT_NE(again, nullptr) << "a border window again for the restore";
    EXPECT_EQ(timer->AnimForm, provider.BorderForm->AForm);
    Shows().shows.clear();
    for (int i = 0; i < 4; ++i) TickTimers(Clock(), 15);
    const std::vector<int> growing = Shows().Alphas(again);
    ASSERT_GE(growing.size(), 2u);
    EXPECT_EQ(std::vector<int>(growing.begin(), growing.begin() + 2), (std::vector<int>{85, 170}));
    EXPECT_FALSE(timer->Enabled());
    EXPECT_FALSE(timer->Minimized);
    EXPECT_EQ(timer->AnimForm, nullptr);
    EXPECT_EQ(provider.FormState & 0x500u, 0u);
}

// With a border form the buttons fade even where the skin does not let them
// glow, and the fade lies over the button where the border window shows it.
TEST_F(BorderFormEffects, ButtonFadeLiesOverTheBorderWindow) {
    Manager().Effects->SetAllowGlowing(false);
    TsSkinProvider& provider = MakeBorderedForm();
    const HWND border = BorderWindow(provider.BorderForm);
    ASSERT_NE(border, nullptr);
    provider.SetHotHT(HTCLOSE);
    auto* fade = dynamic_cast<TacSBAnimation*>(provider.ButtonClose.Timer);
    ASSERT_TRUE(fade && fade->AForm);
    const RECT frame = skinningtest::RectOf(border);
    const RECT shown = skinningtest::RectOf(fade->AForm->Handle());
    EXPECT_EQ(shown.left, frame.left + provider.ButtonClose.Rect.Left);
    EXPECT_EQ(shown.top, frame.top + provider.ButtonClose.Rect.Top);
    EXPECT_EQ(GetWindow(border, GW_HWNDPREV), fade->AForm->Handle()) << "directly above the border window";
    provider.StopButtonAnimations();
    EXPECT_EQ(provider.ButtonClose.Timer, nullptr);
}

} // namespace formtimersborderformtest
