// Whether the X desktop shows translucent windows: only while a compositing
// manager owns the screen's _NET_WM_CM_S0 selection (Xvfb's one screen), which
// a client of our own claims here; openbox, a window manager that composes
// nothing, leaves the answer false. The entry of UpdateLayeredWindow follows.
// Without one, a layered popup still shows its opaque pixels and lets what
// lies below show through its transparent ones. "dwmapi" calls the desktop
// composed exactly then.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>

#include "XcbScreen.h"
#include "XcbSelectionOwner.h"
#include "app/xvfb/WindowManager.h"
#include "platform/win/GdiFixture.h"
#include "platform/win/User.h"
#include "platform/win/backend/qttest/OffscreenDesktop.h"
#include "platform/win/system/Modules.h"

namespace {

bool EntryAnswered() {
    return GetProcAddress(GetModuleHandleW(u"user32"), "UpdateLayeredWindow") != nullptr;
}

TEST(TranslucencyOnX, ShownOnlyWhileACompositingManagerOwnsTheScreensSelection) {
    ASSERT_EQ(QGuiApplication::platformName(), "xcb");
    EXPECT_FALSE(Presenter()->ShowsTranslucentTopLevels()) << "Xvfb alone";
    EXPECT_FALSE(EntryAnswered());
    {
        const TXcbSelectionOwner manager;
        ASSERT_TRUE(manager.Owned());
        EXPECT_TRUE(Presenter()->ShowsTranslucentTopLevels());
        EXPECT_TRUE(EntryAnswered());
    }
    EXPECT_FALSE(Presenter()->ShowsTranslucentTopLevels()) << "its owner gone";
    EXPECT_FALSE(EntryAnswered());
}

// What "dwmapi" answers of the desktop's composition: 1 on, 0 off, -1 no answer.
int Composed() {
    using TQuery = HRESULT (*)(BOOL*);
    const auto query =
        reinterpret_cast<TQuery>(GetProcAddress(LoadLibraryW(u"DWMAPI.DLL"), "DwmIsCompositionEnabled"));
    BOOL on = FALSE;
    if (!query || query(&on) != S_OK) return -1;
    return on ? 1 : 0;
}

TEST(TranslucencyOnX, TheDesktopIsComposedOnlyWhileACompositingManagerRuns) {
    EXPECT_EQ(Composed(), 0) << "Xvfb alone";
    {
        const TXcbSelectionOwner manager;
        ASSERT_TRUE(manager.Owned());
        EXPECT_EQ(Composed(), 1);
    }
    EXPECT_EQ(Composed(), 0) << "its owner gone";
    const TWindowManager openbox;
    ASSERT_TRUE(openbox.Ready());
    EXPECT_EQ(Composed(), 0) << "a window manager that composes nothing";
}

TEST(TranslucencyOnX, NotShownUnderAWindowManagerThatComposesNothing) {
    const TWindowManager openbox;
    ASSERT_TRUE(openbox.Ready());
    EXPECT_FALSE(Presenter()->ShowsTranslucentTopLevels());
    EXPECT_FALSE(EntryAnswered());
}

// A popup in the window colour (white) at (100, 100), 200 x 100, and above it at (120, 120) a layered
// one given 40 x 20 pixels: opaque red on the left half, transparent on the right.
TEST(TranslucencyOnX, ALayeredPopupShowsItsOpaquePixelsAndTheWindowBelowThroughTheOthers) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = DefWindowProcW;
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    wc.lpszClassName = u"X11LayeredTestWindow";
    RegisterClassW(&wc);
    const HWND below = CreateWindowExW(0, wc.lpszClassName, u"", WS_POPUP | WS_VISIBLE, 100, 100, 200, 100, nullptr,
                                       nullptr, nullptr, nullptr);
    const HWND layered = CreateWindowExW(WS_EX_LAYERED | WS_EX_TOOLWINDOW, wc.lpszClassName, u"", WS_POPUP, 0, 0, 1,
                                         1, nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(below && layered);
    TCanvas canvas(40, 20);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 40; ++x) canvas.At(x, y) = x < 20 ? 0xFFFF0000u : 0u;
    POINT at{120, 120};
    SIZE size{40, 20};
    BLENDFUNCTION own{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    ASSERT_TRUE(UpdateLayeredWindow(layered, nullptr, &at, &size, canvas.dc, nullptr, 0, &own, ULW_ALPHA));
    ShowWindow(layered, SW_SHOWNA);
    const QRgb white = GetSysColor(COLOR_WINDOW) == RGB(255, 255, 255) ? 0xFFFFFFu : 0u;
    ASSERT_EQ(white, 0xFFFFFFu) << "the window colour is white";
    QImage screen;
    const auto shows = [&] {
        screen = GrabScreen();
        return (screen.pixel(125, 125) & 0xFFFFFF) == 0xFF0000u && (screen.pixel(150, 125) & 0xFFFFFF) == white &&
               (screen.pixel(105, 105) & 0xFFFFFF) == white;
    };
    const bool shown = SettleUntil(shows);
    screen.save(WIN_QT_XVFB_SCREEN_PNG, "PNG");
    EXPECT_TRUE(shown) << "opaque half " << std::hex << screen.pixel(125, 125) << ", transparent half "
                       << screen.pixel(150, 125) << ", beside it " << screen.pixel(105, 105);
    DestroyWindow(layered);
    DestroyWindow(below);
    UnregisterClassW(wc.lpszClassName, nullptr);
    SettleDesktop();
}

} // namespace
