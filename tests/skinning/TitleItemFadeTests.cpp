// The hover fade of a title bar item: the alphas of its layered window step
// by step on the test clock, a fade of one step or none, the pressed state's
// new picture, the fade out, the pointer leaving, and where the window goes.

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "FormAnimationsFixture.h"
#include "FormEffectsFixture.h"
#include "LayeredDesktop.h"
#include "TitleBarFixture.h"
#include "platform/ui/graphics/Bitmap.h"
#include "platform/win/User.h"
#include "platform/win/desktop/Desktop.h"

namespace titleitemfadetest {

using formeffectstest::TLayeredRecorder;

class TitleItemFade : public titlebartest::TTitleBarTest {
protected:
    void SetUp() override {
        TTitleBarTest::SetUp();
        services_.emplace();
        Form().Show();
        item_ = AddItem(bsButton, 30);
        item_->Rect = TRect{40, 6, 70, 24};
        PointAtItem();
    }

    void TearDown() override {
        services_.reset();
        TTitleBarTest::TearDown();
    }

    TacTitleBarItem* Item() { return item_; }
    TacItemAnimation* Fade() { return item_->Timer; }
    HWND FadeWindow() { return Fade() && Fade()->AForm ? Fade()->AForm->Handle() : nullptr; }
    // The item's state changes and the provider starts its fade, as on the pointer's moves.
    void Turn(int state, int steps = kItemFadeSteps) {
        item_->AssignState(state);
        StartItemAnimation(item_, steps, nullptr, state != kItemNormal);
    }
    void Tick(uint64_t ms = kItemFadeIntervalMs) {
        Clock().Advance(ms);
        RunUntilIdle();
    }
    void PointAtItem() { SetCursorPos(kLeft + 50, kTop + 15); }

private:
    // The skinning's own layered windows.
    std::optional<skinningtest::TRegisteredSkinningServices> services_;
    TacTitleBarItem* item_ = nullptr;
};

// A fade of one step, or of none, shows the picture fully at once and runs no timer.
TEST_F(TitleItemFade, OneStepOrNoneShowsAtOnce) {
    skinningtest::TLayeredDesktop desktop(true);
    TLayeredRecorder shows;
    for (const int steps : {1, 0}) {
        for (const int state : {kItemHot, kItemPressed}) {
            SCOPED_TRACE(std::to_string(steps) + " steps, state " + std::to_string(state));
            Turn(state, steps);
            ASSERT_NE(FadeWindow(), nullptr);
            EXPECT_EQ(shows.Alphas(FadeWindow()), std::vector<int>{255});
            EXPECT_FALSE(Fade()->Enabled());
            delete Fade();
            EXPECT_EQ(Item()->Timer, nullptr) << "the fade leaves the item when it goes";
            Item()->AssignState(kItemNormal);
        }
    }
}

// With layered windows a hot item fades in by 25 every 12 ms up to 255 over
// the item, and back out to nothing, after which the window is freed.
// Without them no fade is made (the provider paints the state itself).
TEST_F(TitleItemFade, HotItemFadesInAndOut) {
    for (const bool layered : {true, false}) {
        SCOPED_TRACE(layered ? "layered windows" : "no layered windows");
        skinningtest::TLayeredDesktop desktop(layered);
        TLayeredRecorder shows;
        Turn(kItemHot);
        if (!layered) {
            EXPECT_EQ(Fade(), nullptr);
            continue;
        }
        const HWND window = FadeWindow();
        ASSERT_NE(window, nullptr);
        EXPECT_TRUE(IsWindowVisible(window));
        EXPECT_EQ(shows.Alphas(window), std::vector<int>{25});
        Tick(11);
        EXPECT_EQ(shows.Alphas(window).size(), 1u) << "nothing before 12 ms";
        Tick(1);
        for (int i = 0; i < 8; ++i) Tick();
        const std::vector<int> rising{25, 50, 75, 100, 125, 150, 175, 200, 225, 255};
        EXPECT_EQ(shows.Alphas(window), rising);
        Tick();
        Tick();
        EXPECT_EQ(shows.Alphas(window), rising) << "fully shown, it only watches the pointer";
        EXPECT_EQ(Fade()->MaxIterations, -1);
        EXPECT_TRUE(Fade()->Enabled());

        // Over the item, at its size; an item nobody paints shows yellow.
        const TLayeredRecorder::TShow last = shows.Of(window).back();
        ASSERT_TRUE(last.at.has_value());
        RECT form{};
        GetWindowRect(Form().Handle(), &form);
        EXPECT_EQ(last.at->x, form.left + 40);
        EXPECT_EQ(last.at->y, form.top + 6);
        EXPECT_EQ(last.size.cx, 30);
        EXPECT_EQ(last.size.cy, 18);
        const auto* pixel = reinterpret_cast<const uint32_t*>(Fade()->NewBmp->ScanLine(9));
        EXPECT_EQ(pixel[15], 0xFFFFFF00u);

        Turn(kItemNormal);
        const HWND out = FadeWindow();
        ASSERT_NE(out, nullptr);
        for (int i = 0; i < 9; ++i) Tick();
        const std::vector<int> alphas = shows.Alphas(out);
        ASSERT_GE(alphas.size(), 9u);
        const std::vector<int> falling(alphas.end() - 9, alphas.end());
        EXPECT_EQ(falling, (std::vector<int>{225, 200, 175, 150, 125, 100, 75, 50, 25}));
        EXPECT_NE(FadeWindow(), nullptr);
        Tick();
        EXPECT_EQ(FadeWindow(), nullptr) << "faded out: the window is freed";
        EXPECT_FALSE(IsWindow(out));
        EXPECT_EQ(Fade()->NewBmp, nullptr);
        EXPECT_EQ(Fade()->CurrentState, -1);
        EXPECT_FALSE(Fade()->Enabled());
        delete Fade();
    }
}

// Pressing draws the pressed picture anew in a new window shown at 255 on
// the next tick; the old window stays until then. The provider's painter
// draws the picture, told that it is the item's own image.
TEST_F(TitleItemFade, PressedItemShowsItsNewPicture) {
    skinningtest::TLayeredDesktop desktop(true);
    TLayeredRecorder shows;
    std::vector<int> paintedStates;
    Item()->FOnDrawItem = [&](TacTitleBarItem* item, TRect& r, TBitmap* bmp, bool noAlpha) {
        paintedStates.push_back(item->ItemState());
        EXPECT_EQ(r, (TRect{0, 0, 30, 18}));
        EXPECT_EQ(bmp, Fade()->NewBmp);
        EXPECT_EQ(bmp->PixelFormat(), pf32bit);
        EXPECT_TRUE(noAlpha);
    };
    Turn(kItemHot);
    for (int i = 0; i < 3; ++i) Tick();
    const HWND hot = FadeWindow();
    ASSERT_NE(hot, nullptr);
    Turn(kItemPressed);
    EXPECT_EQ(Fade()->AForm, nullptr);
    ASSERT_NE(Fade()->OldForm, nullptr);
    EXPECT_EQ(Fade()->OldForm->Handle(), hot) << "kept while the new one comes";
    Tick();
    const HWND pressed = FadeWindow();
    ASSERT_NE(pressed, nullptr);
    EXPECT_EQ(shows.Alphas(pressed), std::vector<int>{255});
    EXPECT_EQ(Fade()->OldForm, nullptr);
    EXPECT_FALSE(IsWindow(hot));
    EXPECT_EQ(paintedStates, (std::vector<int>{kItemHot, kItemPressed}));
}

// Once shown, the fade stops and tells the form (WM_MOUSELEAVE) when the
// pointer is off the item.
TEST_F(TitleItemFade, PointerLeavingTellsTheForm) {
    skinningtest::TLayeredDesktop desktop(true);
    Turn(kItemHot);
    for (int i = 0; i < 10; ++i) Tick();
    ASSERT_EQ(Fade()->MaxIterations, -1);
    skinningtest::TRecordingProc log(Form().Handle());
    Tick();
    EXPECT_EQ(log.Count(WM_MOUSELEAVE), 0);
    SetCursorPos(kLeft + 200, kTop + 15);
    Tick();
    EXPECT_EQ(log.Count(WM_MOUSELEAVE), 1);
    EXPECT_FALSE(Fade()->Enabled());
}

// The provider's border form shows the item: the window goes over the item
// there, and repainting the item drops the picture and window.
TEST_F(TitleItemFade, FadeFollowsTheHostAndRepaints) {
    skinningtest::TLayeredDesktop desktop(true);
    TLayeredRecorder shows;
    TForm host(nullptr);
    host.SetBounds(kLeft - 8, kTop - 20, kWidth + 16, kHeight + 28);
    host.Show();
    Item()->AssignState(kItemHot);
    StartItemAnimation(Item(), kItemFadeSteps, &host, true);
    EXPECT_EQ(Item()->ExtForm, &host);
    const HWND window = FadeWindow();
    ASSERT_NE(window, nullptr);
    RECT r{};
    GetWindowRect(host.Handle(), &r);
    EXPECT_EQ(shows.Of(window).back().at->x, r.left + 40);
    EXPECT_EQ(shows.Of(window).back().at->y, r.top + 6);

    Item()->Invalidate(false);
    EXPECT_EQ(Fade()->AForm, nullptr);
    EXPECT_EQ(Fade()->NewBmp, nullptr);
    EXPECT_FALSE(IsWindow(window));
    delete Fade();
    Item()->ExtForm = nullptr;
}

} // namespace titleitemfadetest
