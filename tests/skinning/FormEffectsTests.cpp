// The pieces the form effects use: the cover window that shows a picture of
// a window over it, and the task bar's window.

#include <gtest/gtest.h>

#include <memory>

#include "FormEffectsFixture.h"
#include "LayeredDesktop.h"
#include "PixelProbes.h"
#include "skinning/forms/FormEffects.h"

namespace formeffectstest {

class FormEffects : public TFormEffectsTest {};

// The cover lies at the window's place, on top, shown without taking the
// activation, and shows the window's pixels, frame included, fully opaque.
// Where layered windows are missing no cover is made.
TEST_F(FormEffects, CoverShowsThePixelsOfTheWindow) {
    for (const bool layered : {true, false}) {
        SCOPED_TRACE(layered ? "layered windows" : "no layered windows");
        skinningtest::TLayeredDesktop desktop(layered);
        TsSkinProvider& provider = MakeSkinnedForm();
        const HWND window = provider.Form->Handle();
        const TPoint probes[] = {{2, 2}, {kWidth / 2, 10}, {kWidth / 2, kHeight / 2}, {kWidth - 3, kHeight - 3}};
        std::vector<TColor> before;
        for (const TPoint p : probes) before.push_back(skinningtest::WindowPixel(window, p.X, p.Y));

        const std::unique_ptr<TForm> cover(MakeCoverForm(window));
        if (!layered) {
            EXPECT_EQ(cover, nullptr);
            continue;
        }
        ASSERT_NE(cover, nullptr);
        const HWND coverWindow = cover->Handle();
        RECT at{};
        GetWindowRect(coverWindow, &at);
        EXPECT_EQ(at.left, kLeft);
        EXPECT_EQ(at.top, kTop);
        EXPECT_EQ(at.right - at.left, kWidth);
        EXPECT_EQ(at.bottom - at.top, kHeight);
        EXPECT_TRUE(IsWindowVisible(coverWindow));
        EXPECT_EQ(GetWindowLongW(coverWindow, GWL_EXSTYLE) & (WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE),
                  LONG(WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE));
        EXPECT_EQ(cover->Tag(), -98);
        EXPECT_NE(GetActiveWindow(), coverWindow);
        // The form paints something else now: the cover still shows it as it was.
        provider.Form->SetColor(clBlack);
        for (size_t i = 0; i < std::size(probes); ++i)
            EXPECT_EQ(skinningtest::WindowPixel(coverWindow, probes[i].X, probes[i].Y), before[i]) << i;
    }
}

TEST_F(FormEffects, TheTaskBarIsTheShellsTrayWindow) {
    EXPECT_EQ(FindTaskBarWindow(), nullptr) << "none here";
    const TTaskBar bar(TRect{0, 570, 800, 600});
    EXPECT_EQ(FindTaskBarWindow(), bar.window);
}

} // namespace formeffectstest
