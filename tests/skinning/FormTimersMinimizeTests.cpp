// The minimize and restore animation: the form's picture shrinks and fades
// toward the task bar in steps of 15 ms and grows back from wherever it
// stands, where the picture aims for each place of the task bar, a second
// minimize while one plays, and a task bar that moves meanwhile.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "FormEffectsFixture.h"
#include "LayeredDesktop.h"
#include "platform/win/desktop/Desktop.h"
#include "skinning/forms/FormTimers.h"
#include "skins/SkinManager.h"
#include "skins/SkinManagerOptions.h"

namespace formtimersminimizetest {

using formeffectstest::ConstantAlpha;
using formeffectstest::Layered;
using formeffectstest::TLayeredRecorder;
using formeffectstest::TTaskBar;

constexpr uint64_t kStep = 15;
constexpr uint32_t kMinimizeRunning = 0x100, kRestoreRunning = 0x400;

class MinimizeAnimation : public formeffectstest::TFormEffectsTest {
protected:
    void SetUp() override {
        TFormEffectsTest::SetUp();
        Manager().AnimEffects->Minimizing->Active = true;
        Manager().AnimEffects->Minimizing->Time = 150;
    }
    static TacMinTimer* TimerOf(TsSkinProvider& provider) { return dynamic_cast<TacMinTimer*>(provider.FormTimer); }
    // Moves the clock on and takes the timers' ticks. (Only those: the window
    // system keeps asking an iconic skinned form to paint again here.)
    void Tick(uint64_t ms) { formeffectstest::TickTimers(Clock(), ms); }
    static void Command(TsSkinProvider& provider, WPARAM command) {
        SendMessageW(provider.Form->Handle(), WM_SYSCOMMAND, command, 0);
    }
};

// A 150 ms minimize takes 10 steps 15 ms apart: the picture, shown in a cover
// window while the form is transparent, loses AlphaFrom / 9 (rounded) each
// step, heads for (0, 0) where no task bar is, and the run ends on the step
// that reaches 0, the cover hidden and the form no longer layered.
TEST_F(MinimizeAnimation, MinimizeTakesTenStepsOf15Ms) {
    skinningtest::TLayeredDesktop desktop(true);
    TLayeredRecorder shows;
    TsSkinProvider& provider = MakeSkinnedForm();
    const HWND window = provider.Form->Handle();
    Command(provider, SC_MINIMIZE);
    EXPECT_TRUE(IsIconic(window));
    TacMinTimer* timer = TimerOf(provider);
    ASSERT_NE(timer, nullptr);
    EXPECT_EQ(timer->StepCount, 10);
    EXPECT_EQ(timer->Interval(), 15u);
    EXPECT_TRUE(timer->Enabled());
    EXPECT_EQ(Services.snapshots, 1) << "the picture is taken once";
    EXPECT_EQ(timer->SavedImage->Width(), kWidth);
    EXPECT_EQ(timer->RectFrom, (TRect{kLeft, kTop, kLeft + kWidth, kTop + kHeight}));
    EXPECT_EQ(timer->RectTo, (TRect{0, 0, 0, 0})) << "no task bar";
    EXPECT_TRUE(provider.fAnimating);
    EXPECT_TRUE(provider.FormState & kMinimizeRunning);
    EXPECT_TRUE(Layered(window));
    EXPECT_EQ(ConstantAlpha(window), 0);
    ASSERT_NE(timer->AnimForm, nullptr);
    const HWND picture = timer->AnimForm->Handle();
    shows.shows.clear();

    Tick(kStep - 1);
    EXPECT_TRUE(shows.Alphas(picture).empty()) << "nothing before 15 ms";
    Tick(1);
    for (int i = 1; i < 10; ++i) Tick(kStep);
    EXPECT_EQ(shows.Alphas(picture), (std::vector<int>{227, 199, 171, 143, 115, 87, 59, 31, 3, 0}));
    // Each picture nearer to (0, 0), centred on the shrinking rectangle.
    const std::vector<TLayeredRecorder::TShow> steps = shows.Of(picture);
    for (size_t i = 1; i + 1 < steps.size(); ++i) {
        ASSERT_TRUE(steps[i].at && steps[i - 1].at);
        EXPECT_LT(steps[i].at->x, steps[i - 1].at->x);
        EXPECT_LT(steps[i].at->y, steps[i - 1].at->y);
    }
    const double centreX = kLeft + kWidth / 2.0 - (kLeft + kWidth / 2.0) / 10;
    EXPECT_NEAR(steps[0].at->x + kWidth / 2.0, centreX, 1.0);
    EXPECT_FALSE(timer->Enabled());
    EXPECT_TRUE(timer->Minimized);
    EXPECT_FALSE(provider.fAnimating);
    EXPECT_FALSE(provider.FormState & kMinimizeRunning);
    EXPECT_FALSE(Layered(window));
    EXPECT_FALSE(IsWindowVisible(picture));
    EXPECT_TRUE(IsIconic(window));
}

// Where layered windows are missing nothing can show the picture: the form minimizes at once.
TEST_F(MinimizeAnimation, WithoutLayeredWindowsTheFormMinimizesAtOnce) {
    skinningtest::TLayeredDesktop desktop(false);
    TsSkinProvider& provider = MakeSkinnedForm();
    Command(provider, SC_MINIMIZE);
    EXPECT_TRUE(IsIconic(provider.Form->Handle()));
    EXPECT_EQ(provider.FormTimer, nullptr);
    EXPECT_FALSE(provider.fAnimating);
    EXPECT_FALSE(Layered(provider.Form->Handle()));
}

// A restore started half way turns the run back: from the rectangle and the
// alpha it had reached, a step of AlphaFrom / 9 up every 15 ms; at the end the
// form shows again at its place, not layered, and the cover is gone.
TEST_F(MinimizeAnimation, RestoreHalfWayContinuesFromWhereTheRunStands) {
    skinningtest::TLayeredDesktop desktop(true);
    TLayeredRecorder shows;
    TsSkinProvider& provider = MakeSkinnedForm();
    const HWND window = provider.Form->Handle();
    Command(provider, SC_MINIMIZE);
    TacMinTimer* timer = TimerOf(provider);
    ASSERT_TRUE(timer && timer->AnimForm);
    const HWND picture = timer->AnimForm->Handle();
    shows.shows.clear();
    for (int i = 0; i < 4; ++i) Tick(kStep);
    ASSERT_EQ(shows.Alphas(picture), (std::vector<int>{227, 199, 171, 143}));
    const std::vector<TLayeredRecorder::TShow> going = shows.Of(picture);

    Command(provider, SC_RESTORE);
    EXPECT_EQ(TimerOf(provider), timer) << "the same run goes on";
    EXPECT_TRUE(provider.FormState & kRestoreRunning);
    EXPECT_FALSE(provider.FormState & kMinimizeRunning);
    EXPECT_EQ(ConstantAlpha(window), 0) << "the form stays unseen while the picture grows";
    shows.shows.clear();
    Tick(kStep);
    const std::vector<TLayeredRecorder::TShow> back = shows.Of(picture);
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0].alpha, 171);
    EXPECT_EQ(back[0].at->x, going[2].at->x) << "one step back from where it stood";
    EXPECT_EQ(back[0].at->y, going[2].at->y);
    for (int i = 0; i < 4; ++i) Tick(kStep);
    const std::vector<int> alphas = shows.Alphas(picture);
    EXPECT_EQ(alphas, (std::vector<int>{171, 199, 227, 255})) << "the last shows the saved picture at its place";
    EXPECT_FALSE(timer->Enabled());
    EXPECT_FALSE(timer->Minimized);
    EXPECT_EQ(timer->AnimForm, nullptr) << "the cover goes with the restore";
    EXPECT_FALSE(IsWindow(picture));
    EXPECT_FALSE(provider.fAnimating);
    EXPECT_EQ(provider.FormState & (kMinimizeRunning | kRestoreRunning), 0u);
    EXPECT_FALSE(IsIconic(window));
    EXPECT_TRUE(IsWindowVisible(window));
    EXPECT_FALSE(Layered(window));
}

// A second minimize while the first plays starts nothing new: one picture, one run of 10 steps.
TEST_F(MinimizeAnimation, MinimizingTwiceStartsTheAnimationOnce) {
    skinningtest::TLayeredDesktop desktop(true);
    TLayeredRecorder shows;
    TsSkinProvider& provider = MakeSkinnedForm();
    provider.StartMinimizeAnimation();
    TacMinTimer* timer = TimerOf(provider);
    ASSERT_TRUE(timer && timer->AnimForm);
    const HWND picture = timer->AnimForm->Handle();
    Tick(kStep);
    provider.StartMinimizeAnimation();
    EXPECT_EQ(TimerOf(provider), timer);
    EXPECT_EQ(Services.snapshots, 1);
    EXPECT_EQ(timer->AnimForm->Handle(), picture);
    shows.shows.clear();
    for (int i = 0; i < 12; ++i) Tick(kStep);
    EXPECT_EQ(shows.Alphas(picture), (std::vector<int>{199, 171, 143, 115, 87, 59, 31, 3, 0}));
}

// With a task bar, the picture aims at a point on its inner edge: the right
// edge of one on the left, the bottom of one on top, the left edge of one on
// the right, the top of one at the bottom; the task bar's own buttons are
// never looked up, even where the shell's chain of windows is there.
TEST_F(MinimizeAnimation, AimsAtTheTaskBarsInnerEdge) {
    skinningtest::TLayeredDesktop desktop(true);
    TsSkinProvider& provider = MakeSkinnedForm();
    provider.StartMinimizeAnimation();
    TacMinTimer* timer = TimerOf(provider);
    ASSERT_NE(timer, nullptr);
    const int x = kLeft + kWidth / 2, y = kTop + kHeight / 2;
    ASSERT_EQ(timer->XFrom, x);
    ASSERT_EQ(timer->YFrom, y);
    struct TCase {
        const char* name;
        TRect bar;
        bool chain;
        uint32_t side;
        TRect target;
    };
    const TCase cases[] = {
        {"left", TRect{0, 0, 40, 600}, false, 1, TRect{40, y, 40, y}},
        {"top", TRect{0, 0, 800, 30}, true, 2, TRect{x, 30, x, 30}},
        {"right", TRect{760, 0, 800, 600}, false, 4, TRect{760, y, 760, y}},
        {"bottom", TRect{0, 570, 800, 600}, true, 8, TRect{x, 570, x, 570}},
        {"bottom, a little left of the screen", TRect{-2, 570, 798, 600}, false, 8, TRect{x, 570, x, 570}},
        {"elsewhere", TRect{-40, 570, 760, 600}, false, 4, TRect{-40, y, -40, y}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        const TTaskBar bar(c.bar, c.chain);
        ASSERT_NE(bar.window, nullptr);
        TRect button{1, 2, 3, 4};
        FindTaskBarButtonRect(button);
        EXPECT_EQ(button, TRect{}) << "the task bar's buttons are not read";
        EXPECT_EQ(timer->GetRectTo(), c.target);
        EXPECT_EQ(timer->TBPosition, c.side);
    }
    EXPECT_EQ(timer->GetRectTo(), (TRect{0, 0, 0, 0})) << "no task bar left";
}

// The work area changing (a task bar appearing or moving) while a run plays
// gives the run its new target, and the picture jumps there.
TEST_F(MinimizeAnimation, AWorkAreaChangeRenewsTheTarget) {
    skinningtest::TLayeredDesktop desktop(true);
    TsSkinProvider& provider = MakeSkinnedForm();
    provider.StartMinimizeAnimation();
    TacMinTimer* timer = TimerOf(provider);
    ASSERT_NE(timer, nullptr);
    Tick(kStep);
    ASSERT_EQ(timer->RectTo, (TRect{0, 0, 0, 0}));
    const TRect target{timer->XFrom, 30, timer->XFrom, 30};
    {
        const TTaskBar bar(TRect{0, 0, 800, 30});
        SendMessageW(provider.Form->Handle(), WM_SETTINGCHANGE, SPI_SETWORKAREA, 0);
        EXPECT_EQ(timer->RectTo, target);
        EXPECT_EQ(timer->XTo, target.Left);
        EXPECT_EQ(timer->YTo, 30);
        EXPECT_EQ(timer->DeltaY, (30.0 - timer->YFrom) / 10);
        EXPECT_EQ(timer->CurLeft, target.Left);
        EXPECT_EQ(timer->CurTop, 30);
        EXPECT_EQ(timer->CurRight, target.Right);
        EXPECT_EQ(timer->CurBottom, 30);
    }
    // Another setting leaves the target alone.
    const TTaskBar moved(TRect{0, 570, 800, 600});
    SendMessageW(provider.Form->Handle(), WM_SETTINGCHANGE, 0, 0);
    EXPECT_EQ(timer->RectTo, target);
    for (int i = 0; i < 12; ++i) Tick(kStep);
}

} // namespace formtimersminimizetest
