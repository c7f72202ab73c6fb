// The hide animations: a layered window showing a picture fades out on the
// hide timer, one frame every 12 ms, and is freed with its picture after the
// last; a hiding form hands its picture and its cover to that timer.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "FormAnimationsFixture.h"
#include "platform/ui/MessagePump.h"
#include "platform/ui/graphics/Bitmap.h"
#include "skinning/common/CommonData.h"
#include "skinning/forms/FormAnimations.h"
#include "skinning/forms/HideTimer.h"
#include "skins/PaintPrimitives.h"

namespace formanimationshidetest {

using skinningtest::TAnimationFrame;
using skinningtest::TFrameRecorder;

// A picture that tells when it is freed.
class TWatchedBitmap : public TBitmap {
public:
    explicit TWatchedBitmap(bool& freed) : freed_(freed) {
        SetPixelFormat(pf32bit);
        SetSize(120, 80);
        FillRect32(this, TRect(0, 0, 120, 80), 0x40A0E0, 255);
        FillRect32(this, TRect(30, 20, 90, 60), 0x102030, 255);
    }
    ~TWatchedBitmap() override { freed_ = true; }

private:
    bool& freed_;
};

// A borderless window at (200, 150) whose freeing shows as its window going.
struct THidingWindow {
    TForm* form;
    HWND handle;
};

class FormAnimationsHide : public skinningtest::TFormAnimationsTest {
protected:
    void TearDown() override {
        FreeHideAnimTimer();
        TFormAnimationsTest::TearDown();
    }
    static THidingWindow MakeWindow() {
        auto* form = new TForm(nullptr);
        form->SetBorderStyle(bsNone);
        form->SetBounds(200, 150, 120, 80);
        return {form, form->Handle()};
    }
    // Moves the clock on by one step and lets the hide timer tick.
    void Tick(int count = 1) {
        for (int i = 0; i < count; ++i) {
            Clock().Advance(12);
            PumpMessages();
        }
    }
};

// Below 12 ms the window and the picture are freed at once and nothing is
// shown; otherwise the fade runs on the timer: the picture at the start
// alpha at once, then one frame each 12 ms, StepCount + 1 of them, the
// alpha falling by StartAlpha / N to 0, and after the last the window and the
// picture are freed.
TEST_F(FormAnimationsHide, AWindowFadesOutByTheStepsOfItsTime) {
    struct TCase {
        const char* name;
        int time;
        uint8_t start;
    } cases[] = {{"0 ms", 0, 255}, {"11 ms", 11, 255}, {"120 ms", 120, 255}, {"60 ms from 200", 60, 200}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        bool pictureFreed = false;
        const THidingWindow window = MakeWindow();
        TFrameRecorder recorder;
        StartHideAnimation(window.form, new TWatchedBitmap(pictureFreed), c.time, c.start, atFading);
        const int steps = c.time / 12;
        if (steps == 0) {
            EXPECT_TRUE(pictureFreed);
            EXPECT_FALSE(IsWindow(window.handle));
            EXPECT_TRUE(recorder.Frames().empty());
            continue;
        }
        EXPECT_TRUE(IsWindowVisible(window.handle));
        EXPECT_TRUE(GetWindowLongW(window.handle, GWL_EXSTYLE) & WS_EX_TOPMOST);
        Tick(steps);
        EXPECT_TRUE(IsWindow(window.handle)) << "the last frame is still up";
        Tick();
        EXPECT_TRUE(pictureFreed);
        EXPECT_FALSE(IsWindow(window.handle));
        const std::vector<TAnimationFrame> frames = recorder.Frames();
        ASSERT_EQ(frames.size(), size_t(steps + 2));
        EXPECT_EQ(frames[0].alpha, c.start);
        for (int k = 1; k <= steps + 1; ++k) {
            SCOPED_TRACE("frame " + std::to_string(k));
            EXPECT_EQ(frames[size_t(k)].window, window.handle);
            EXPECT_EQ(frames[size_t(k)].alpha, std::lround(std::max(0.0, c.start - double(c.start) * k / steps)));
            EXPECT_EQ(frames[size_t(k)].time, frames[0].time + 12 * uint64_t(k - 1));
            EXPECT_FALSE(frames[size_t(k)].inProgress);
        }
    }
}

// atAero: the picture shrinks toward the centre, from its full size in the
// first frame to three quarters of it in the last.
TEST_F(FormAnimationsHide, AnAeroHideShrinksToThreeQuarters) {
    bool pictureFreed = false;
    const THidingWindow window = MakeWindow();
    auto* picture = new TWatchedBitmap(pictureFreed);
    const std::unique_ptr<TBitmap> expectedLast = skinningtest::ThreeQuarters(picture);
    const std::unique_ptr<TBitmap> expectedFirst = CreateBmp32(picture->Width(), picture->Height());
    BitBlt(expectedFirst->Canvas()->Handle(), 0, 0, 120, 80, picture->Canvas()->Handle(), 0, 0, SRCCOPY);
    TFrameRecorder recorder;
    StartHideAnimation(window.form, picture, 48, 255, atAero);
    Tick(5);
    const std::vector<TAnimationFrame> frames = recorder.Frames();
    ASSERT_EQ(frames.size(), 6u);
    EXPECT_EQ(skinningtest::PictureDifference(frames[1].picture.get(), expectedFirst.get()), "");
    EXPECT_EQ(skinningtest::PictureDifference(frames[5].picture.get(), expectedLast.get()), "");
    EXPECT_TRUE(pictureFreed);
}

// One timer plays every hide: a second hide frees the first one's window at
// once and plays its own from the start; the skinning's shut-down frees the
// timer with what it still holds.
TEST_F(FormAnimationsHide, ASecondHideFreesTheFirstOnesWindow) {
    bool firstFreed = false, secondFreed = false;
    const THidingWindow first = MakeWindow(), second = MakeWindow();
    StartHideAnimation(first.form, new TWatchedBitmap(firstFreed), 120, 255, atFading);
    Tick(3);
    TFrameRecorder recorder;
    StartHideAnimation(second.form, new TWatchedBitmap(secondFreed), 120, 255, atFading);
    EXPECT_FALSE(IsWindow(first.handle));
    EXPECT_TRUE(firstFreed);
    EXPECT_TRUE(IsWindow(second.handle));
    Tick(4);
    ASSERT_EQ(recorder.Frames().size(), 6u);
    EXPECT_EQ(recorder.Frames()[1].alpha, 230) << "the second fade starts from its own beginning";
    FreeHideAnimTimer();
    EXPECT_EQ(HideAnimTimer, nullptr);
    EXPECT_FALSE(IsWindow(second.handle));
    EXPECT_TRUE(secondFreed);
}

// A skinned form hidden with the hide animation on: its frame image, made
// opaque, fades out in the cover it had,, which the form no longer keeps;
// the animation flag is clear while the fade runs and the provider reports
// the hide.
TEST_F(FormAnimationsHide, AHidingFormHandsItsPictureAndCoverToTheTimer) {
    TsSkinProvider* provider = MakeForm(true);
    TForm* form = provider->Form;
    Animate(Manager().AnimEffects->FormHide.get(), 36, atFading);
    auto* cover = new TForm(nullptr);
    cover->SetBorderStyle(bsNone);
    cover->SetBoundsRect(skinningtest::kAnimatedFormBounds);
    const HWND coverWindow = cover->Handle();
    provider->CoverForm = cover;
    std::vector<TacAnimEvent> events;
    provider->SetOnAfterAnimation([&](TacAnimEvent event) { events.push_back(event); });
    SkinChangeAnimating = true;
    provider->PaintAll();
    TBitmap* image = provider->SkinData()->FCacheBmp;
    ASSERT_NE(image, nullptr);
    const std::unique_ptr<TBitmap> cache = CreateBmp32(image->Width(), image->Height());
    BitBlt(cache->Canvas()->Handle(), 0, 0, image->Width(), image->Height(), image->Canvas()->Handle(), 0, 0, SRCCOPY);
    TFrameRecorder recorder;
    form->Hide();
    EXPECT_FALSE(AnimationInProgress);
    EXPECT_FALSE(SkinChangeAnimating);
    EXPECT_EQ(provider->CoverForm, nullptr);
    EXPECT_EQ(events, std::vector<TacAnimEvent>{aeHiding});
    ASSERT_FALSE(recorder.Frames().empty());
    const TAnimationFrame shown = recorder.Frames().front();
    EXPECT_EQ(shown.window, coverWindow);
    ASSERT_EQ(shown.picture->Width(), cache->Width());
    for (const auto& [x, y] : {std::pair{0, 0}, std::pair{provider->OffsetX() + 5, provider->OffsetY() + 5},
                               std::pair{cache->Width() - 1, cache->Height() - 1}})
        EXPECT_EQ(shown.Pixel(x, y), 0xFF000000u | reinterpret_cast<const uint32_t*>(cache->ScanLine(y))[x])
            << x << ", " << y;
    Tick(4);
    EXPECT_FALSE(IsWindow(coverWindow));
    EXPECT_EQ(recorder.Frames().size(), 5u);
}

} // namespace formanimationshidetest
