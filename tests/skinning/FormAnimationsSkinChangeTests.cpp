// The skin change of a shown form, played as the manager unfreezes its forms
// after loading another skin:
// with layered windows the new look fades in over the form in a window of
// its own; without them the form is covered by a frozen picture of its old
// look into which mixes of the old and the new look are drawn.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "FormAnimationsFixture.h"
#include "PixelProbes.h"
#include "platform/rtl/Clock.h"
#include "platform/win/gdi/Gdi.h"
#include "skinning/forms/FormAnimations.h"
#include "skins/SkinChangeTransition.h"
#include "skins/SkinGraphicsValues.h"

namespace formanimationsskinchangetest {

using skinningtest::TAnimationFrame;
using skinningtest::TFrameRecorder;

// MixBitmaps' weighting: the new colour moved toward the old by Weight / 256.
TColor Mixed(TColor oldColour, TColor newColour, int weight) {
    TColor mixed = 0;
    for (const int shift : {0, 8, 16}) {
        const int o = int(oldColour >> shift & 0xFF), n = int(newColour >> shift & 0xFF);
        mixed |= TColor(n + (o - n) * weight / 256) << shift;
    }
    return mixed;
}

bool Near(TColor a, TColor b) {
    for (const int shift : {0, 8, 16})
        if (std::abs(int(a >> shift & 0xFF) - int(b >> shift & 0xFF)) > 1) return false;
    return true;
}

class FormAnimationsSkinChange : public skinningtest::TFormAnimationsTest {
protected:
    // The other skin is loaded with the forms frozen, then they are
    // unfrozen with the animation, as the manager changes a skin.
    void ChangeSkin() {
        if (VariantActive()) LoadEditedSkin("plain again", [](skintest::TTestSkin&) {});
        else ActivateVariant();
        UnlockSkinnedForms(&Manager(), true);
    }
    // A point of the client background, away from the controls.
    static TPoint ClientPoint(TsSkinProvider* provider) {
        return TPoint(provider->OffsetX() + 8, provider->OffsetY() + 180);
    }
};

// With layered windows the new look, taken from the form as it now paints,
// fades in over the form in a window of its own by a tenth of the form's
// alpha a step; afterwards the window is gone, the form shows the new look
// and the provider reports the change.
TEST_F(FormAnimationsSkinChange, WithLayeredWindowsTheNewLookFadesInOverTheForm) {
    TsSkinProvider* provider = MakeForm(true);
    TForm* form = provider->Form;
    Animate(Manager().AnimEffects->SkinChanging.get(), 120, atFading);
    std::vector<TacAnimEvent> events;
    provider->SetOnAfterAnimation([&](TacAnimEvent event) { events.push_back(event); });
    const TPoint at = ClientPoint(provider);
    const TColor oldColour = skinningtest::WindowPixel(form->Handle(), at.X, at.Y);
    TFrameRecorder recorder;
    const uint64_t start = Clock().Now();
    ChangeSkin();
    EXPECT_FALSE(AnimationInProgress);
    EXPECT_EQ(events, std::vector<TacAnimEvent>{aeSkinChanging});
    EXPECT_EQ(Clock().Now() - start, 132u);

    const HWND formWindow = form->Handle();
    std::vector<TAnimationFrame> frames;
    for (const TAnimationFrame& frame : recorder.Frames())
        if (frame.window != formWindow) frames.push_back(frame);
    ASSERT_EQ(frames.size(), 12u);
    EXPECT_EQ(frames[0].alpha, 0);
    const TColor newColour = skinningtest::WindowPixel(formWindow, at.X, at.Y);
    EXPECT_NE(newColour, oldColour) << "the skins differ there";
    for (size_t k = 1; k < frames.size(); ++k) {
        SCOPED_TRACE("step " + std::to_string(k));
        EXPECT_EQ(frames[k].window, frames[0].window);
        EXPECT_EQ(frames[k].alpha, std::lround(std::min(255.0, 25.5 * double(k))));
        EXPECT_TRUE(frames[k].inProgress);
        EXPECT_EQ(frames[k].Pixel(at.X, at.Y) & 0xFFFFFF, uint32_t(((newColour >> 16) & 0xFF) | (newColour & 0xFF00) |
                                                                    ((newColour & 0xFF) << 16)));
        EXPECT_EQ(frames[k].bounds.left, skinningtest::kAnimatedFormBounds.Left);
    }
    EXPECT_FALSE(IsWindow(frames[0].window));
}

// Without layered windows the form is frozen under a picture of its old
// look; N + 1 mixes of the old and the new look, 12 ms apart, are drawn
// into it, the old one's weight falling from 255 by 255 div N, then the new
// look. With a step count of 0 only the new look is drawn. The frozen
// window is gone afterwards and the form shows the new look.
TEST_F(FormAnimationsSkinChange, WithoutLayeredWindowsMixesAreDrawnIntoTheFrozenPicture) {
    for (const int time : {120, 36, 11}) {
        SCOPED_TRACE(std::to_string(time) + " ms");
        TsSkinProvider* provider = MakeForm(true);
        TForm* form = provider->Form;
        const TPoint at = ClientPoint(provider);
        const TColor oldColour = skinningtest::WindowPixel(form->Handle(), at.X, at.Y);
        Animate(Manager().AnimEffects->SkinChanging.get(), time, atFading);
        const bool layered = LayeredWindowsSupported;
        LayeredWindowsSupported = false;
        // What the frozen window shows at each pause.
        std::vector<TColor> mixes;
        TClockSubscription sampling([&] {
            if (!FrozenImageWindow) return;
            const HDC dc = GetDC(FrozenImageWindow->Handle());
            mixes.push_back(TColor(GetPixel(dc, at.X, at.Y) & 0xFFFFFF));
            ReleaseDC(FrozenImageWindow->Handle(), dc);
        });
        ChangeSkin();
        LayeredWindowsSupported = layered;
        EXPECT_FALSE(AnimationInProgress);
        EXPECT_EQ(FrozenImageWindow, nullptr);
        EXPECT_EQ(FrozenImage, nullptr);
        const TColor newColour = skinningtest::WindowPixel(form->Handle(), at.X, at.Y);
        ASSERT_NE(newColour, oldColour);
        const int steps = time / 12;
        ASSERT_EQ(mixes.size(), size_t(steps == 0 ? 0 : steps + 1));
        for (int i = 0; i <= steps && steps > 0; ++i)
            EXPECT_TRUE(Near(mixes[size_t(i)], Mixed(oldColour, newColour, 255 - i * (255 / steps))))
                << "mix " << i << ": " << std::hex << mixes[size_t(i)];
        form->Hide();
    }
}

} // namespace formanimationsskinchangetest
