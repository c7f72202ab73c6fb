// The fade of a caption button's hot and pressed images: the alphas of the
// fade window step by step on the test clock, a fade of one step or none, the
// glow of a hot minimize, maximize or close button, and the fade out when the
// pointer leaves the button.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "FormEffectsFixture.h"
#include "LayeredDesktop.h"
#include "PixelProbes.h"
#include "platform/win/desktop/Desktop.h"
#include "skinning/forms/CaptionButtons.h"
#include "skinning/forms/FormTimers.h"
#include "skins/SkinData.h"
#include "skins/SkinManager.h"
#include "skins/SkinManagerOptions.h"

namespace formtimersbuttonfadetest {

using formeffectstest::TLayeredRecorder;

TPoint Centre(const TRect& r) { return TPoint{(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2}; }

TacSBAnimation* FadeOf(const TsCaptionButton& button) { return dynamic_cast<TacSBAnimation*>(button.Timer); }

HWND FadeWindow(const TsCaptionButton& button) {
    const TacSBAnimation* fade = FadeOf(button);
    return fade && fade->AForm ? fade->AForm->Handle() : nullptr;
}

class ButtonFade : public formeffectstest::TFormEffectsTest {
protected:
    // The pointer over a point of the form's window, taken as the desktop gives it.
    void PointAt(TsSkinProvider& provider, TPoint p) {
        DesktopMouseMove(ScreenPoint(provider.Form->Handle(), p));
        RunUntilIdle();
    }
};

// With layered windows, a button the pointer reaches (help: it never glows) fades in: 25 at once,
// then 25 more every 12 ms, and 255 after the tenth step; without them the
// button turns hot at once and no fade is made.
TEST_F(ButtonFade, HotButtonFadesInStepByStep) {
    for (const bool layered : {true, false}) {
        SCOPED_TRACE(layered ? "layered windows" : "no layered windows");
        skinningtest::TLayeredDesktop desktop(layered);
        TLayeredRecorder shows;
        Manager().Effects->SetAllowGlowing(true);
        TsSkinProvider& provider = MakeSkinnedForm(TBorderIcons{biSystemMenu, biMinimize, biMaximize, biHelp});
        PointAt(provider, Centre(provider.ButtonHelp.Rect));
        ASSERT_EQ(provider.ButtonHelp.State, 1);
        ASSERT_EQ(provider.ButtonHelp.HitCode, uint32_t(HTHELP)) << "a button that never glows";
        if (!layered) {
            EXPECT_EQ(provider.ButtonHelp.Timer, nullptr);
            EXPECT_EQ(skinningtest::WindowPixel(provider.Form->Handle(), Centre(provider.ButtonHelp.Rect).X,
                                                Centre(provider.ButtonHelp.Rect).Y),
                      skinningtest::TitleGlyphColours("BICONHELP")[1]);
            continue;
        }
        const HWND window = FadeWindow(provider.ButtonHelp);
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(shows.Alphas(window), std::vector<int>{25});
        EXPECT_TRUE(IsWindowVisible(window));
        EXPECT_TRUE(FadeOf(provider.ButtonHelp)->Enabled());
        Tick(11);
        EXPECT_EQ(shows.Alphas(window).size(), 1u) << "nothing before 12 ms";
        Tick(1);
        for (int i = 0; i < 8; ++i) Tick(12);
        const std::vector<int> rising{25, 50, 75, 100, 125, 150, 175, 200, 225, 255};
        EXPECT_EQ(shows.Alphas(window), rising);
        // Fully shown, the fade goes on only watching the pointer.
        Tick(12);
        Tick(12);
        EXPECT_EQ(shows.Alphas(window), rising);
        EXPECT_EQ(FadeOf(provider.ButtonHelp)->MaxIterations, -1);
        EXPECT_EQ(shows.Of(window).back().size.cx, provider.ButtonHelp.Rect.Width());
        const POINT at = *shows.Of(window).back().at;
        const POINT button = ScreenPoint(provider.Form->Handle(), provider.ButtonHelp.Rect.TopLeft());
        EXPECT_EQ(at.x, button.x);
        EXPECT_EQ(at.y, button.y);
        // The window shows the hot glyph where the button is.
        const TPoint middle = Centre(provider.ButtonHelp.Rect);
        EXPECT_EQ(skinningtest::WindowPixel(window, middle.X - provider.ButtonHelp.Rect.Left,
                                            middle.Y - provider.ButtonHelp.Rect.Top),
                  skinningtest::TitleGlyphColours("BICONHELP")[1]);
        DesktopMouseMove(POINT{kLeft + kWidth / 2, kTop + kHeight / 2});
        RunUntilIdle();
    }
}

// A fade of one step, and one of none, shows the image fully at once and runs no timer.
TEST_F(ButtonFade, OneStepOrNoneShowsTheImageAtOnce) {
    skinningtest::TLayeredDesktop desktop(true);
    TLayeredRecorder shows;
    TsSkinProvider& provider = MakeSkinnedForm();
    for (const int steps : {1, 0}) {
        SCOPED_TRACE(steps);
        for (const int state : {1, 2}) {
            SCOPED_TRACE(state);
            TsCaptionButton& button = provider.ButtonMax;
            button.State = state;
            StartButtonAnimation(button, state, steps, nullptr, &provider, true);
            const HWND window = FadeWindow(button);
            ASSERT_NE(window, nullptr);
            EXPECT_EQ(shows.Alphas(window), std::vector<int>{255});
            EXPECT_FALSE(FadeOf(button)->Enabled());
            delete button.Timer;
            EXPECT_EQ(button.Timer, nullptr) << "the fade leaves the button when it goes";
            button.State = 0;
        }
    }
}

// Where the skin gives the minimize, maximize or close button a glow, the
// hot button's fade window shows the glow image, reaching the glow's margin
// past the button's top-left corner.
TEST_F(ButtonFade, HotSystemButtonShowsItsGlow) {
    skinningtest::TLayeredDesktop desktop(true);
    LoadEditedSkin("ButtonGlows", [](skintest::TTestSkin& skin) {
        const skintest::TTestSkinImage* glow = skin.Image("EDIT", "GLOW0");
        ASSERT_NE(glow, nullptr);
        const std::string header = "[GLOBALINFO]\r\n";
        std::string keys;
        for (const char* button : {"BICONMIN", "BICONMAX", "BICONCLOSE"})
            keys += std::string(button) + "GLOW0=" + glow->Value + "\r\n" + button + "GLOW=6\r\n" + button +
                    "GLOWMARGIN=3\r\n";
        skin.Options.insert(skin.Options.find(header) + header.size(), keys);
    });
    Manager().Effects->SetAllowGlowing(true);
    ASSERT_EQ(Manager().SkinData->BIMinGlowMargin, 3);
    const int glowMask = Manager().GetMaskIndex(u"GLOBALINFO", u"BICONCLOSEGLOW0");
    ASSERT_TRUE(Manager().IsValidImgIndex(glowMask));
    TBitmap* glowImage = Manager().ma[size_t(glowMask)].Bmp;
    ASSERT_NE(glowImage, nullptr);

    TsSkinProvider& provider = MakeSkinnedForm();
    struct TCase {
        const char* name;
        int code;
        TsCaptionButton* button;
    };
    const TCase cases[] = {{"minimize", HTREDUCE, &provider.ButtonMin},
                           {"maximize", HTZOOM, &provider.ButtonMax},
                           {"close", HTCLOSE, &provider.ButtonClose}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        provider.SetHotHT(c.code);
        TacSBAnimation* fade = FadeOf(*c.button);
        ASSERT_NE(fade, nullptr);
        EXPECT_EQ(fade->Offset(), 3);
        RECT shown{};
        GetWindowRect(FadeWindow(*c.button), &shown);
        const POINT corner = ScreenPoint(provider.Form->Handle(), c.button->Rect.TopLeft());
        EXPECT_EQ(shown.left, corner.x - 3);
        EXPECT_EQ(shown.top, corner.y - 3);
        EXPECT_EQ(shown.right - shown.left, glowImage->Width());
        EXPECT_EQ(shown.bottom - shown.top, glowImage->Height());
        ASSERT_NE(fade->ABmp, nullptr);
        for (const TPoint p : {TPoint{0, 0}, TPoint{5, 7}, TPoint{12, 12}})
            EXPECT_EQ(skinningtest::BitmapPixel(fade->ABmp, p.X, p.Y), skinningtest::BitmapPixel(glowImage, p.X, p.Y));
        EXPECT_EQ(c.button->GlowID, -1) << "the glow is the fade's own image, not a glow window";
    }
    provider.SetHotHT(0);
    provider.StopButtonAnimations();
}

// The pointer leaving a fully shown button stops the fade and tells the form
// (WM_MOUSELEAVE); the button then fades out from 250 down by 25 every 12 ms
// and its window goes.
TEST_F(ButtonFade, LeavingTheButtonFadesItOut) {
    skinningtest::TLayeredDesktop desktop(true);
    TLayeredRecorder shows;
    Manager().Effects->SetAllowGlowing(true);
    TsSkinProvider& provider = MakeSkinnedForm();
    auto leaves = std::make_shared<int>(0);
    provider.OldWndProc = [leaves, old = provider.OldWndProc](TMessage& message) {
        if (message.Msg == WM_MOUSELEAVE) ++*leaves;
        old(message);
    };
    PointAt(provider, Centre(provider.ButtonMin.Rect));
    for (int i = 0; i < 10; ++i) Tick(12);
    const HWND window = FadeWindow(provider.ButtonMin);
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(shows.Alphas(window).back(), 255);
    EXPECT_EQ(*leaves, 0);

    DesktopMouseLeave(POINT{kLeft - 30, kTop - 30});
    shows.shows.clear();
    Tick(12);
    EXPECT_EQ(*leaves, 1);
    EXPECT_EQ(provider.ButtonMin.State, 0);
    TacSBAnimation* fade = FadeOf(provider.ButtonMin);
    ASSERT_NE(fade, nullptr);
    EXPECT_FALSE(fade->Up);
    for (int i = 0; i < 10; ++i) Tick(12);
    EXPECT_EQ(shows.Alphas(window), (std::vector<int>{250, 225, 200, 175, 150, 125, 100, 75, 50, 25}));
    EXPECT_NE(fade->AForm, nullptr);
    Tick(12);
    EXPECT_EQ(fade->AForm, nullptr) << "the window goes once faded out";
    EXPECT_EQ(fade->CurrentState, -1);
    EXPECT_FALSE(fade->Enabled());
    EXPECT_EQ(*leaves, 1);
}

} // namespace formtimersbuttonfadetest
