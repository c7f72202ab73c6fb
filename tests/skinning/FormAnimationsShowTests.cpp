// The show animations of a form (played by its provider as it is shown) and
// of a dialog: how many frames, how far apart, at which alpha and how large,
// and what the form is left with afterwards; and the hide of a dialog.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <memory>
#include <vector>

#include "DialogWndFixture.h"
#include "FormAnimationsFixture.h"
#include "LayeredDesktop.h"
#include "PixelProbes.h"
#include "platform/ui/MessagePump.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/graphics/Bitmap.h"
#include "skinning/common/CommonData.h"
#include "skinning/forms/FormAnimations.h"
#include "skinning/forms/HideTimer.h"
#include "skins/Bitmap32Blend.h"
#include "skins/PaintPrimitives.h"

namespace formanimationsshowtest {

using skinningtest::TAnimationFrame;
using skinningtest::TFrameRecorder;
using skinningtest::kAnimatedFormBounds;

// The frames of one show: the picture put up first, the steps, the picture at the end.
struct TShowFrames {
    TAnimationFrame first;
    std::vector<TAnimationFrame> steps;
    TAnimationFrame last;
};

TShowFrames SplitShow(const std::vector<TAnimationFrame>& frames) {
    TShowFrames show;
    if (frames.size() < 2) return show;
    show.first = frames.front();
    show.last = frames.back();
    show.steps.assign(frames.begin() + 1, frames.end() - 1);
    return show;
}

class FormAnimationsShow : public skinningtest::TFormAnimationsTest {};

// A form shown with the show animation: for a time below 12 ms the final
// picture at once; for 120 ms ten steps in eleven frames 12 ms apart, the
// alpha rising by a tenth of the form's own alpha each, on both presenters.
// The animation flag is set for every frame and clear afterwards, the form
// keeps its alpha, and the provider reports the show.
TEST_F(FormAnimationsShow, AFormFadesInByTheStepsOfItsTime) {
    struct TCase {
        const char* name;
        int time;
        bool alphaBlend;
        uint8_t alpha;
        bool layered;
    } cases[] = {
        {"0 ms", 0, false, 255, true},
        {"11 ms", 11, false, 255, false},
        {"120 ms", 120, false, 255, true},
        {"120 ms, no per-pixel alpha", 120, false, 255, false},
        {"120 ms, form alpha 200", 120, true, 200, true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        skinningtest::TLayeredDesktop desktop(c.layered);
        Animate(Manager().AnimEffects->FormShow.get(), c.time, atFading);
        TsSkinProvider* provider = MakeForm(false);
        TForm* form = provider->Form;
        if (c.alphaBlend) {
            form->SetAlphaBlend(true);
            form->SetAlphaBlendValue(c.alpha);
        }
        std::vector<TacAnimEvent> events;
        provider->SetOnAfterAnimation([&](TacAnimEvent event) { events.push_back(event); });
        TFrameRecorder recorder;
        const uint64_t start = Clock().Now();
        form->Show();
        EXPECT_FALSE(AnimationInProgress);
        EXPECT_EQ(events, std::vector<TacAnimEvent>{aeShowing});
        EXPECT_EQ(form->AlphaBlendValue(), c.alpha);

        const TShowFrames show = SplitShow(recorder.Frames());
        const int steps = c.time / 12;
        ASSERT_EQ(show.steps.size(), size_t(steps == 0 ? 0 : steps + 1));
        EXPECT_EQ(show.first.alpha, steps == 0 ? c.alpha : 0);
        EXPECT_EQ(show.last.alpha, c.alpha);
        EXPECT_EQ(Clock().Now() - start, uint64_t(steps == 0 ? 0 : 12 * (steps + 1)));
        for (size_t k = 0; k < show.steps.size(); ++k) {
            SCOPED_TRACE("step " + std::to_string(k));
            const TAnimationFrame& frame = show.steps[k];
            EXPECT_EQ(frame.alpha, std::lround(std::min<double>(c.alpha, c.alpha * (k + 1) / 10.0)));
            EXPECT_EQ(frame.time, show.first.time + 12 * k);
            EXPECT_TRUE(frame.inProgress);
            EXPECT_EQ(skinningtest::PictureDifference(frame.picture.get(), show.last.picture.get()), "");
        }
        EXPECT_TRUE(show.first.inProgress && show.last.inProgress);
        EXPECT_EQ(show.last.picture->Width(), form->Width());
        EXPECT_EQ(show.last.picture->Height(), form->Height());
        EXPECT_TRUE(IsWindowVisible(form->Handle()));
        form->Hide();
    }
}

// atAero: the first frame shows the picture at three quarters of its size,
// centred on black, the last at its full size.
TEST_F(FormAnimationsShow, AnAeroShowGrowsFromThreeQuartersToTheFullSize) {
    Animate(Manager().AnimEffects->FormShow.get(), 96, atAero);
    TsSkinProvider* provider = MakeForm(false);
    TFrameRecorder recorder;
    provider->Form->Show();
    const TShowFrames show = SplitShow(recorder.Frames());
    ASSERT_EQ(show.steps.size(), 9u);
    TBitmap* picture = show.last.picture.get();
    EXPECT_EQ(skinningtest::PictureDifference(show.steps.front().picture.get(), skinningtest::ThreeQuarters(picture).get()), "");
    EXPECT_EQ(show.steps.front().Pixel(0, 0), 0u) << "transparent black around the picture";
    EXPECT_EQ(skinningtest::PictureDifference(show.steps.back().picture.get(), picture), "");
    provider->Form->Hide();
}

// The form's picture plays in a window of its own that lies where the form
// lies and is gone afterwards; the form shows its own pixels.
TEST_F(FormAnimationsShow, TheAnimationWindowCoversTheFormAndGoes) {
    Animate(Manager().AnimEffects->FormShow.get(), 24, atFading);
    TsSkinProvider* provider = MakeForm(false);
    TForm* form = provider->Form;
    TFrameRecorder recorder;
    form->Show();
    const TShowFrames show = SplitShow(recorder.Frames());
    ASSERT_EQ(show.steps.size(), 3u);
    const HWND window = show.first.window;
    EXPECT_NE(window, form->Handle());
    for (const TAnimationFrame& frame : show.steps) {
        EXPECT_EQ(frame.window, window);
        EXPECT_EQ(frame.bounds.left, kAnimatedFormBounds.Left);
        EXPECT_EQ(frame.bounds.top, kAnimatedFormBounds.Top);
        EXPECT_EQ(frame.bounds.right, kAnimatedFormBounds.Right);
        EXPECT_EQ(frame.bounds.bottom, kAnimatedFormBounds.Bottom);
    }
    EXPECT_FALSE(IsWindow(window)) << "the animation window is freed";
    EXPECT_EQ(skinningtest::WindowPixel(form->Handle(), provider->OffsetX() + 25, provider->OffsetY() + 35),
              skinningtest::kAnimatedPanelColour);
    form->Hide();
}

class DialogAnimations : public skinningtest::TDialogWndTest {
protected:
    void TearDown() override {
        FreeHideAnimTimer();
        TDialogWndTest::TearDown();
    }
};

// A dialog's alpha rises by an eleventh of its target a step: the last step
// reaches it; below 12 ms the final picture shows at once.
TEST_F(DialogAnimations, ADialogFadesInByElevenths) {
    for (const int time : {0, 120}) {
        SCOPED_TRACE(time);
        TWrapped d = Make(skinningtest::kCaptioned, 0, true);
        TFrameRecorder recorder;
        const uint64_t start = Clock().Now();
        PlayDialogShowAnimation(d.wrapper, time, 220, atFading);
        EXPECT_FALSE(AnimationInProgress);
        const TShowFrames show = SplitShow(recorder.Frames());
        const int steps = time / 12;
        ASSERT_EQ(show.steps.size(), size_t(steps == 0 ? 0 : steps + 1));
        EXPECT_EQ(Clock().Now() - start, uint64_t(steps == 0 ? 0 : 12 * (steps + 1)));
        for (size_t k = 0; k < show.steps.size(); ++k)
            EXPECT_EQ(show.steps[k].alpha, std::lround(220.0 * (k + 1) / 11)) << "step " << k;
        EXPECT_EQ(show.last.alpha, 220);
        RECT r{};
        GetWindowRect(d.dialog, &r);
        EXPECT_EQ(show.last.picture->Width(), r.right - r.left);
        EXPECT_EQ(show.last.picture->Height(), r.bottom - r.top);
        DestroyWindow(d.dialog);
    }
}

// A hiding dialog hands its cover and its picture, made opaque, to the hide
// timer, which fades them out and frees them.
TEST_F(DialogAnimations, AHidingDialogFadesOutInItsCover) {
    TWrapped d = Make(skinningtest::kCaptioned, 0, true);
    RedrawWindow(d.dialog, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    TBitmap* cache = d.wrapper->SkinData->FCacheBmp;
    ASSERT_NE(cache, nullptr);
    TacFormAnimation& hide = *Manager().AnimEffects->DialogHide;
    hide.Active = true;
    hide.Time = 24;
    hide.Mode = atFading;
    auto* cover = new TForm(nullptr);
    cover->SetBorderStyle(bsNone);
    const HWND coverWindow = cover->Handle();
    d.wrapper->CoverForm = cover;
    TFrameRecorder recorder;
    PlayDialogHideAnimation(d.wrapper);
    EXPECT_FALSE(AnimationInProgress);
    EXPECT_EQ(d.wrapper->CoverForm, nullptr);
    ASSERT_EQ(recorder.Frames().size(), 2u) << "the picture put up and the first step";
    const TAnimationFrame& shown = recorder.Frames().front();
    EXPECT_EQ(shown.window, coverWindow);
    EXPECT_EQ(shown.Pixel(2, 2), 0xFF000000u | reinterpret_cast<const uint32_t*>(cache->ScanLine(2))[2]);
    EXPECT_EQ(recorder.Frames()[1].alpha, 128);
    for (int i = 0; i < 3; ++i) {
        Clock().Advance(12);
        PumpMessages();
    }
    EXPECT_EQ(recorder.Frames().size(), 4u);
    EXPECT_EQ(recorder.Frames().back().alpha, 0);
    EXPECT_FALSE(IsWindow(coverWindow));
}

} // namespace formanimationsshowtest
