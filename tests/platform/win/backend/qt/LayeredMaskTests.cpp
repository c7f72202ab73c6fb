// The mask of a window showing pixels with their own alpha follows its
// pixels wherever they change, and stays as it is when the window only moves.

#include <QRegion>

#include "PresenterFixture.h"
#include "platform/win/GdiFixture.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/paint/Surface.h"

namespace {

using LayeredMaskTest = PresenterTest;

constexpr int kSide = 16;

// The pixels of a Width x Height picture whose alpha is not 0 inside Opaque
// (and 0 elsewhere), handed to the layered window at At (null: where it is).
bool ShowPixels(HWND window, const QRect& opaque, POINT* at = nullptr, int width = kSide, int height = kSide) {
    TCanvas canvas(width, height);
    canvas.Fill(0x00FFFFFF);
    for (int y = opaque.top(); y <= opaque.bottom(); ++y)
        for (int x = opaque.left(); x <= opaque.right(); ++x) canvas.At(x, y) = 0x80400000;
    SIZE size{width, height};
    BLENDFUNCTION own{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    return UpdateLayeredWindow(window, nullptr, at, &size, canvas.dc, nullptr, 0, &own, ULW_ALPHA);
}

// Whether the window's mask covers just Area (compared as areas, not lists of rectangles).
bool MaskIs(const TPresenterWindow* window, const QRegion& area) { return window->mask().xored(area).isEmpty(); }

TEST_F(LayeredMaskTest, TheMaskFollowsNewPixelsButNotAMove) {
    const HWND popup = Show(WS_POPUP, RECT{200, 200, 200 + kSide, 200 + kSide}, WS_EX_LAYERED | WS_EX_TOOLWINDOW,
                            nullptr, 0, SW_SHOWNA);
    const QRect left(0, 0, 8, kSide), right(8, 0, 8, kSide), band(0, 4, kSide, 8);
    ASSERT_TRUE(ShowPixels(popup, left));
    SettleDesktop();
    const TPresenterWindow* window = QtWindow(popup);
    ASSERT_TRUE(MaskIs(window, left));

    // Moves alone, by SetWindowPos and by UpdateLayeredWindow without pixels.
    SetWindowPos(popup, nullptr, 260, 240, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    EXPECT_TRUE(MaskIs(window, left));
    POINT to{300, 280};
    ASSERT_TRUE(UpdateLayeredWindow(popup, nullptr, &to, nullptr, nullptr, nullptr, 0, nullptr, 0));
    SettleDesktop();
    EXPECT_EQ(window->position(), QPoint(300, 280));
    EXPECT_TRUE(MaskIs(window, left));

    // New pixels in place, then new pixels together with a move, then a new size.
    ASSERT_TRUE(ShowPixels(popup, right));
    SettleDesktop();
    EXPECT_TRUE(MaskIs(window, right));
    to = POINT{320, 300};
    ASSERT_TRUE(ShowPixels(popup, band, &to));
    SettleDesktop();
    EXPECT_TRUE(MaskIs(window, band));
    ASSERT_TRUE(ShowPixels(popup, QRect(20, 2, 4, 4), nullptr, 32, 8));
    SettleDesktop();
    EXPECT_TRUE(MaskIs(window, QRegion(20, 2, 4, 4)));
}

// Pixels changed while the window is hidden are not presented then: showing
// it again brings their mask, and so does a region set before the show.
TEST_F(LayeredMaskTest, PixelsChangedWhileHiddenGiveTheMaskOnceShown) {
    const HWND popup = Show(WS_POPUP, RECT{200, 200, 200 + kSide, 200 + kSide}, WS_EX_LAYERED | WS_EX_TOOLWINDOW,
                            nullptr, 0, SW_SHOWNA);
    ASSERT_TRUE(ShowPixels(popup, QRect(0, 0, 8, kSide)));
    SettleDesktop();
    const TPresenterWindow* window = QtWindow(popup);

    ShowWindow(popup, SW_HIDE);
    SettleDesktop();
    ASSERT_TRUE(ShowPixels(popup, QRect(0, 0, kSide, 4)));
    SettleDesktop();
    ShowWindow(popup, SW_SHOWNA);
    EXPECT_TRUE(MaskIs(window, QRegion(0, 0, kSide, 4)));
    SettleDesktop();
    EXPECT_TRUE(MaskIs(window, QRegion(0, 0, kSide, 4)));

    // A region clips the pixels' mask without the pixels changing.
    SetWindowRgn(popup, CreateRectRgn(4, 0, 12, kSide), TRUE);
    SettleDesktop();
    EXPECT_TRUE(MaskIs(window, QRegion(4, 0, 8, 4)));
    SetWindowRgn(popup, nullptr, TRUE);
    SettleDesktop();
    EXPECT_TRUE(MaskIs(window, QRegion(0, 0, kSide, 4)));
}

// Pixels drawn straight onto the surface of a shown window reach its mask
// once presented, also when a move came between drawing and presenting.
TEST_F(LayeredMaskTest, DrawnPixelsReachTheMaskThroughAMoveBeforeThePresent) {
    const HWND popup = Show(WS_POPUP, RECT{200, 200, 200 + kSide, 200 + kSide}, WS_EX_LAYERED | WS_EX_TOOLWINDOW,
                            nullptr, 0, SW_SHOWNA);
    ASSERT_TRUE(ShowPixels(popup, QRect(0, 0, 8, kSide)));
    SettleDesktop();
    TSurface& surface = *WindowSurface(popup);
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) surface.Row(y)[x] = y >= 12 ? 0xFF00FF00u : 0;
    surface.dirty |= TRegion(RECT{0, 0, kSide, kSide});
    SetWindowPos(popup, nullptr, 240, 240, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    SettleDesktop();
    EXPECT_TRUE(MaskIs(QtWindow(popup), QRegion(0, 12, kSide, 4)));
}

} // namespace
