// Glow windows on the offscreen desktop. Where the desktop shows per-pixel
// alpha (the presenter's translucency switch, as on a compositing desktop) a
// glow is a borderless layered form around the control's rectangle, cut at
// the edges where the control is hidden, lying just above the control's
// window, never active and letting clicks through; where it does not, no glow
// window is made at all. The test skin's EDIT glow image is 24 x 24 with
// margins of 8 and a GLOWMARGIN of 3, so a glow reaches 5 pixels past each
// visible side of the control.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "LayeredDesktop.h"
#include "PixelProbes.h"
#include "SkinningFixture.h"
#include "platform/ui/Forms.h"
#include "platform/win/Constants.h"
#include "platform/win/User.h"
#include "platform/win/desktop/Desktop.h"
#include "platform/win/paint/Surface.h"
#include "platform/win/paint/Composite.h"
#include "platform/win/system/Modules.h"
#include "skinning/common/Glow.h"
#include "skinning/startup/SkinningServices.h"
#include "skins/SkinGraphicsValues.h"
#include "skins/SkinManager.h"
#include "skins/WindowSkinningServices.h"
#include "platform/ui/graphics/Bitmap.h"

namespace glowtest {

void Pump() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

RECT WindowRectOf(HWND window) {
    RECT r{};
    GetWindowRect(window, &r);
    return r;
}

// The control: 100 x 30 at (150, 150) on a shown form.
constexpr TRect kControl{150, 150, 250, 180};

class Glow : public skinningtest::TSkinningTest {
protected:
    void SetUp() override {
        TSkinningTest::SetUp();
        host = MakeForm(TRect{100, 100, 400, 300});
    }
    void TearDown() override {
        FreeGlowEffects(true);
        Pump();
        forms.clear();
        TSkinningTest::TearDown();
    }

    TForm* MakeForm(const TRect& bounds) {
        auto form = std::make_unique<TForm>(nullptr);
        form->SetBorderStyle(bsNone);
        form->SetBoundsRect(bounds);
        form->Show();
        forms.push_back(std::move(form));
        return forms.back().get();
    }
    int Show(const TRect& visible = TRect{0, 0, 100, 30}, const char16_t* section = u"EDIT") {
        return ShowGlow(kControl, visible, section, nullptr, host->Handle(), 255, 3, u"GLOW");
    }
    static HWND GlowWindow(int index) {
        if (index < 0 || size_t(index) >= GlowEffects.size() || !GlowEffects[size_t(index)]) return nullptr;
        TForm* form = GlowEffects[size_t(index)]->Wnd;
        return form ? form->Handle() : nullptr;
    }

    std::vector<std::unique_ptr<TForm>> forms;
    TForm* host = nullptr;
};

TEST_F(Glow, WithoutLayeredWindowsOrWithoutTheGlowImageNoWindowIsMade) {
    const size_t windows = skinningtest::ThreadWindows().size();
    {
        skinningtest::TLayeredDesktop opaque(false);
        EXPECT_FALSE(LayeredWindowsSupported);
        EXPECT_EQ(Show(), -1);
    }
    skinningtest::TLayeredDesktop translucent(true);
    ASSERT_TRUE(LayeredWindowsSupported);
    EXPECT_EQ(Show(TRect{0, 0, 100, 30}, u"PANEL"), -1) << "PANEL has no GLOW0";
    EXPECT_EQ(ShowGlow(kControl, TRect{0, 0, 100, 30}, u"EDIT", nullptr, host->Handle(), 255, 3, u"NOGLOW"), -1);
    EXPECT_TRUE(GlowEffects.empty());
    EXPECT_EQ(skinningtest::ThreadWindows().size(), windows);
}

TEST_F(Glow, TheWindowIsTheImageGrownByItsMarginsAndCutWhereTheControlIsHidden) {
    skinningtest::TLayeredDesktop translucent(true);
    const int mask = Manager().GetMaskIndex(u"EDIT", u"GLOW0");
    ASSERT_GE(mask, 0);
    ASSERT_EQ(Manager().MaskWidthLeft(mask), 8);
    ASSERT_EQ(Manager().MaskWidthTop(mask), 8);
    ASSERT_EQ(Manager().MaskWidthRight(mask), 8);
    ASSERT_EQ(Manager().MaskWidthBottom(mask), 8);
    struct TCase {
        const char* name;
        TRect visible; // control coordinates
        RECT glow;     // screen
    };
    // A side the control shows reaches 8 - 3 = 5 pixels past it; a hidden
    // side's glow ends exactly at the visible edge.
    const TCase cases[] = {
        {"fully visible", {0, 0, 100, 30}, {145, 145, 255, 185}},
        {"left 20 scrolled out", {20, 0, 100, 30}, {170, 145, 255, 185}},
        {"right 20 hidden", {0, 0, 80, 30}, {145, 145, 230, 185}},
        {"left and right hidden", {20, 0, 80, 30}, {170, 145, 230, 185}},
        {"top 10 scrolled out", {0, 10, 100, 30}, {145, 160, 255, 185}},
        {"bottom 10 hidden", {0, 0, 100, 20}, {145, 145, 255, 170}},
        {"only the middle", {20, 10, 80, 20}, {170, 160, 230, 170}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        int index = Show(c.visible);
        ASSERT_GE(index, 0);
        const HWND glow = GlowWindow(index);
        ASSERT_NE(glow, nullptr);
        EXPECT_EQ(WindowRectOf(glow), c.glow);
        EXPECT_TRUE(IsWindowVisible(glow));
        EXPECT_EQ(GlowEffects[size_t(index)]->AlphaBmp, nullptr) << "the image goes once shown";
        HideGlow(index);
        EXPECT_EQ(index, -1);
    }
}

TEST_F(Glow, TheWindowIsAClickThroughToolWindowThatNeverActivates) {
    skinningtest::TLayeredDesktop translucent(true);
    host->SetFocus();
    Pump();
    const HWND active = GetActiveWindow();
    int index = Show();
    const HWND glow = GlowWindow(index);
    ASSERT_NE(glow, nullptr);
    TForm* form = GlowEffects[size_t(index)]->Wnd;
    EXPECT_EQ(form->Tag(), -98);
    EXPECT_EQ(form->BorderStyle(), bsNone);
    EXPECT_FALSE(form->ControlStyle().Contains(csCaptureMouse));
    EXPECT_EQ(DWORD(GetWindowLongW(glow, GWL_EXSTYLE)) & 0x080800A0u, 0x080800A0u);
    EXPECT_EQ(GetActiveWindow(), active);
    EXPECT_EQ(GetForegroundWindow(), active);

    // A point of the glow left of the control, over the host form.
    const POINT over{147, 160};
    EXPECT_EQ(SendMessageW(glow, WM_NCHITTEST, 0, MAKELPARAM(WORD(over.x), WORD(over.y))), LRESULT(HTTRANSPARENT));
    EXPECT_EQ(WindowFromPoint(over), host->Handle());
    int presses = 0;
    const TWindowProc own = host->WindowProc();
    host->SetWindowProc([&](TMessage& m) {
        if (m.Msg == WM_LBUTTONDOWN) ++presses;
        own(m);
    });
    DesktopMouseButton(TDesktopButton::Left, true, over);
    DesktopMouseButton(TDesktopButton::Left, false, over);
    Pump();
    host->SetWindowProc(own);
    EXPECT_EQ(presses, 1) << "the press reaches the form under the glow";
    EXPECT_EQ(GetActiveWindow(), active);
    HideGlow(index);
}

TEST_F(Glow, TheWindowLiesJustAboveTheControlsWindow) {
    skinningtest::TLayeredDesktop translucent(true);
    // The host on top, then with another form above it.
    int first = Show();
    HWND glow = GlowWindow(first);
    ASSERT_NE(glow, nullptr);
    EXPECT_EQ(GetWindow(glow, GW_HWNDNEXT), host->Handle());
    EXPECT_EQ(GetWindow(host->Handle(), GW_HWNDPREV), glow);
    HideGlow(first);

    TForm* above = MakeForm(TRect{500, 100, 600, 200});
    ASSERT_EQ(GetWindow(host->Handle(), GW_HWNDPREV), above->Handle());
    int second = Show();
    glow = GlowWindow(second);
    ASSERT_NE(glow, nullptr);
    EXPECT_EQ(GetWindow(glow, GW_HWNDNEXT), host->Handle());
    EXPECT_EQ(GetWindow(glow, GW_HWNDPREV), above->Handle());
    HideGlow(second);

    // A stay-on-top form's glow stays on top too.
    host->SetFormStyle(fsStayOnTop);
    ASSERT_TRUE(GetWindowLongW(host->Handle(), GWL_EXSTYLE) & WS_EX_TOPMOST);
    int third = Show();
    glow = GlowWindow(third);
    ASSERT_NE(glow, nullptr);
    EXPECT_TRUE(GetWindowLongW(glow, GWL_EXSTYLE) & WS_EX_TOPMOST);
    EXPECT_EQ(GlowEffects[size_t(third)]->Wnd->FormStyle(), fsStayOnTop);
    HideGlow(third);
}

TEST_F(Glow, HidingTwiceOrAnUnknownIndexIsHarmless) {
    skinningtest::TLayeredDesktop translucent(true);
    const size_t windows = skinningtest::ThreadWindows().size();
    int index = Show();
    ASSERT_GE(index, 0);
    EXPECT_EQ(skinningtest::ThreadWindows().size(), windows + 1);
    int copy = index;
    HideGlow(index);
    EXPECT_EQ(index, -1);
    EXPECT_EQ(GlowEffects[size_t(copy)], nullptr);
    EXPECT_EQ(skinningtest::ThreadWindows().size(), windows);
    HideGlow(index);
    HideGlow(copy);
    EXPECT_EQ(copy, -1) << "a freed slot";
    for (int unknown : {-5, 1000}) {
        HideGlow(unknown);
        EXPECT_EQ(unknown, -1);
    }
    EXPECT_EQ(skinningtest::ThreadWindows().size(), windows);
}

// The glow form's own procedure, watched: at its window's destruction it
// tells whether it is the form's procedure again and whether the freeing is
// marked.
struct TWatchedProc {
    void Install(TacGlowEffect& effect) {
        own = effect.OldWndProc;
        form = effect.Wnd;
        effect.OldWndProc = [this](TMessage& m) {
            if (m.Msg == WM_DESTROY) {
                destroyed = true;
                freeingMarked = GlowWindowFreeing;
                TMessage probe{WM_NCHITTEST, 0, 0, 0};
                form->WindowProc()(probe);
                hitTestAtDestruction = probe.Result;
            }
            own(m);
        };
    }
    TWindowProc own;
    TForm* form = nullptr;
    bool destroyed = false, freeingMarked = false;
    LRESULT hitTestAtDestruction = 0;
};

TEST_F(Glow, ClearingWithWindowsGivesEachFormItsProcedureBackAndFreesIt) {
    skinningtest::TLayeredDesktop translucent(true);
    const size_t windows = skinningtest::ThreadWindows().size();
    const int a = Show(), b = Show(TRect{20, 0, 100, 30});
    int hidden = Show();
    HideGlow(hidden);
    ASSERT_EQ(GlowEffects.size(), 3u);
    TWatchedProc watched[2];
    watched[0].Install(*GlowEffects[size_t(a)]);
    watched[1].Install(*GlowEffects[size_t(b)]);
    FreeGlowEffects(true);
    EXPECT_TRUE(GlowEffects.empty());
    for (const TWatchedProc& w : watched) {
        EXPECT_TRUE(w.destroyed);
        EXPECT_TRUE(w.freeingMarked);
        EXPECT_NE(w.hitTestAtDestruction, LRESULT(HTTRANSPARENT)) << "the form's own procedure answers";
    }
    EXPECT_FALSE(GlowWindowFreeing);
    EXPECT_EQ(skinningtest::ThreadWindows().size(), windows);
}

// The skin engine clears the glows through the window skinning's services:
// with them registered its call frees the glow windows too.
TEST_F(Glow, TheSkinEnginesClearingReachesTheGlowWindows) {
    skinningtest::TLayeredDesktop translucent(true);
    TWindowSkinningServices services;
    IWindowSkinningServices* previous = SetWindowSkinningServices(&services);
    const size_t windows = skinningtest::ThreadWindows().size();
    const int index = Show();
    const HWND glow = GlowWindow(index);
    ASSERT_NE(glow, nullptr);
    TWatchedProc watched;
    watched.Install(*GlowEffects[size_t(index)]);
    ClearGlowEffects(true);
    SetWindowSkinningServices(previous);
    EXPECT_TRUE(GlowEffects.empty());
    EXPECT_TRUE(watched.destroyed);
    EXPECT_NE(watched.hitTestAtDestruction, LRESULT(HTTRANSPARENT)) << "the form's own procedure answers";
    EXPECT_FALSE(IsWindow(glow));
    EXPECT_EQ(skinningtest::ThreadWindows().size(), windows);
}

TEST_F(Glow, ClearingWithoutWindowsReleasesThemAfterThePendingMessages) {
    skinningtest::TLayeredDesktop translucent(true);
    const size_t windows = skinningtest::ThreadWindows().size();
    const int index = Show();
    const HWND glow = GlowWindow(index);
    ASSERT_NE(glow, nullptr);
    TWatchedProc watched;
    watched.Install(*GlowEffects[size_t(index)]);
    FreeGlowEffects(false);
    EXPECT_TRUE(GlowEffects.empty());
    EXPECT_TRUE(IsWindow(glow)) << "released, not yet freed";
    EXPECT_EQ(SendMessageW(glow, WM_NCHITTEST, 0, MAKELPARAM(200, 160)) == LRESULT(HTTRANSPARENT), false)
        << "its own procedure is back";
    Pump();
    EXPECT_FALSE(IsWindow(glow));
    EXPECT_TRUE(watched.destroyed);
    EXPECT_EQ(skinningtest::ThreadWindows().size(), windows);
}

TEST_F(Glow, TheDesktopShowsTheImageByItsAlphaOverTheForm) {
    skinningtest::TLayeredDesktop translucent(true);
    constexpr TColor kForm = 0x808080;
    host->SetColor(kForm);
    const TColor glowColour = skinningtest::SectionColours("EDIT").Border[1];
    int index = Show();
    ASSERT_NE(GlowWindow(index), nullptr);
    // Form coordinates of the row through the middle of the control (y 165):
    // left of the glow; its outermost, faint column; the hollow middle the
    // image leaves over the control (its centre is not drawn).
    const auto at = [this](int screenX) { return skinningtest::WindowPixel(host->Handle(), screenX - 100, 65); };
    EXPECT_EQ(at(144), kForm);
    EXPECT_NE(at(145), kForm);
    EXPECT_NE(at(145), glowColour) << "the outer column is faint";
    EXPECT_EQ(at(200), kForm);
    HideGlow(index);
    EXPECT_EQ(at(145), kForm);
}

} // namespace glowtest
