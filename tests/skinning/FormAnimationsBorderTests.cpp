// The form animations of a form with a border form: the show plays in the
// border window at the border's place, the hide takes the border window
// along to fade out, and the skin change fades the old border window out
// three times as fast as a new one fades the new look in.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "BorderFormFixture.h"
#include "FormAnimationsFixture.h"
#include "platform/ui/MessagePump.h"
#include "skinning/common/CommonData.h"
#include "skinning/forms/FormAnimations.h"
#include "skinning/forms/HideTimer.h"
#include "skins/SkinChangeTransition.h"

namespace formanimationsbordertest {

using skinningtest::TAnimationFrame;
using skinningtest::TFrameRecorder;

class FormAnimationsBorder : public skinningtest::TBorderFormTest {
protected:
    void TearDown() override {
        FreeHideAnimTimer();
        AnimationInProgress = false;
        TBorderFormTest::TearDown();
    }
    static void Animate(TacFormAnimation* animation, int timeMs, TacAnimType mode) {
        animation->Active = true;
        animation->Time = uint16_t(timeMs);
        animation->Mode = mode;
    }

private:
    skinningtest::TRegisteredSkinningServices services_;
};

// The show plays in the border window, placed where the border lies around
// the form, showing the whole frame image with its shadow; afterwards the
// border window keeps its place and has its region again.
TEST_F(FormAnimationsBorder, TheShowPlaysInTheBorderWindow) {
    Animate(Manager().AnimEffects->FormShow.get(), 36, atFading);
    TFrameRecorder recorder;
    TsSkinProvider* provider = MakeProvider();
    TacBorderForm* border = Border(provider);
    ASSERT_NE(border, nullptr);
    const HWND borderWindow = skinningtest::BorderWindow(border);
    ASSERT_NE(borderWindow, nullptr);
    std::vector<TAnimationFrame> steps;
    for (const TAnimationFrame& frame : recorder.FramesOf(borderWindow))
        if (frame.inProgress && frame.alpha != 0 && frame.alpha != 255) steps.push_back(frame);
    ASSERT_EQ(steps.size(), 2u) << "85 and 170 of the four frames";
    const RECT form = skinningtest::RectOf(provider->Form->Handle());
    TBitmap* image = provider->SkinData()->FCacheBmp;
    ASSERT_NE(image, nullptr);
    for (const TAnimationFrame& frame : steps) {
        EXPECT_EQ(frame.bounds.left, form.left - border->OffsetX());
        EXPECT_EQ(frame.bounds.top, form.top - border->OffsetY());
        EXPECT_EQ(frame.picture->Width(), image->Width());
        EXPECT_EQ(frame.picture->Height(), image->Height());
    }
    EXPECT_EQ(steps[0].alpha, 85);
    EXPECT_FALSE(AnimationInProgress);
    EXPECT_TRUE(IsWindowVisible(borderWindow));
    EXPECT_TRUE(skinningtest::InRegion(borderWindow, border->OffsetX() - 1, border->OffsetY() + 40))
        << "the frame beside the client area";
    EXPECT_FALSE(skinningtest::InRegion(borderWindow, border->OffsetX() + 40, border->OffsetY() + 100))
        << "the hole over the client area";
}

// The hide hands the border window over to the hide timer: it fades out
// and is freed, the border form keeps no window meanwhile.
TEST_F(FormAnimationsBorder, TheHideTakesTheBorderWindowAlong) {
    TsSkinProvider* provider = MakeProvider();
    TacBorderForm* border = Border(provider);
    ASSERT_NE(border, nullptr);
    const HWND borderWindow = skinningtest::BorderWindow(border);
    ASSERT_NE(borderWindow, nullptr);
    Animate(Manager().AnimEffects->FormHide.get(), 36, atFading);
    TFrameRecorder recorder;
    provider->Form->Hide();
    EXPECT_FALSE(AnimationInProgress);
    EXPECT_EQ(border->AForm, nullptr);
    for (int i = 0; i < 4; ++i) {
        Clock().Advance(12);
        PumpMessages();
    }
    // The border shows the form's last picture before it is handed over.
    std::vector<TAnimationFrame> frames = recorder.FramesOf(borderWindow);
    ASSERT_GE(frames.size(), 5u);
    frames.erase(frames.begin(), frames.end() - 5);
    EXPECT_EQ(frames[0].alpha, 255);
    EXPECT_EQ(frames[1].alpha, 170);
    EXPECT_EQ(frames[4].alpha, 0);
    for (size_t k = 2; k < frames.size(); ++k) EXPECT_EQ(frames[k].time, frames[k - 1].time + 12);
    EXPECT_FALSE(IsWindow(borderWindow));
}

// The skin change: a new border window fades the new look in by a tenth a
// step while the old one, showing the old look, fades out three times as
// fast; the old window is freed and the new one stays as the border.
TEST_F(FormAnimationsBorder, TheOldBorderFadesOutThreeTimesAsFast) {
    TsSkinProvider* provider = MakeProvider();
    TacBorderForm* border = Border(provider);
    ASSERT_NE(border, nullptr);
    const HWND oldWindow = skinningtest::BorderWindow(border);
    ASSERT_NE(oldWindow, nullptr);
    Animate(Manager().AnimEffects->SkinChanging.get(), 120, atFading);
    std::vector<TacAnimEvent> events;
    provider->SetOnAfterAnimation([&](TacAnimEvent event) { events.push_back(event); });
    TFrameRecorder recorder;
    ActivateVariant();
    recorder.Clear();
    UnlockSkinnedForms(&Manager(), true);
    EXPECT_EQ(events, std::vector<TacAnimEvent>{aeSkinChanging});
    const HWND newWindow = skinningtest::BorderWindow(border);
    ASSERT_NE(newWindow, nullptr);
    EXPECT_NE(newWindow, oldWindow);
    EXPECT_FALSE(IsWindow(oldWindow));

    std::vector<TAnimationFrame> fadingIn, fadingOut;
    for (const TAnimationFrame& frame : recorder.Frames()) {
        if (!frame.inProgress) continue;
        if (frame.window == newWindow) fadingIn.push_back(frame);
        if (frame.window == oldWindow) fadingOut.push_back(frame);
    }
    ASSERT_EQ(fadingIn.size(), 12u) << "the new look put up, then eleven frames";
    ASSERT_EQ(fadingOut.size(), 11u);
    for (size_t k = 0; k < fadingOut.size(); ++k) {
        SCOPED_TRACE("step " + std::to_string(k));
        const double in = std::min(255.0, 25.5 * double(k + 1));
        EXPECT_EQ(fadingIn[k + 1].alpha, std::lround(in));
        EXPECT_EQ(fadingOut[k].alpha, std::lround(std::clamp((255.0 - in) * 3, 0.0, 255.0)));
    }
}

} // namespace formanimationsbordertest
