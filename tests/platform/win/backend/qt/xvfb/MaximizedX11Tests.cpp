// A window maximised before it is shown, under a window manager (openbox):
// the window manager restores it, on its own, to the geometry the window was
// mapped with, which must be its normal rectangle and not the work area. The
// window manager's restore is watched from a connection of the test's own
// while our event loop stands still, so only the window manager has acted.

#include <gtest/gtest.h>

#include <xcb/xcb.h>

#include <chrono>
#include <cstdlib>
#include <string_view>
#include <thread>

#include <QWindow>

#include "XcbPager.h"
#include "XcbScreen.h"
#include "app/xvfb/WindowManager.h"
#include "platform/win/User.h"
#include "platform/win/backend/qt/DesktopManagers.h"
#include "platform/win/backend/qt/QtPresenter.h"

namespace {

bool Maximized(TPagerConnection& pager, xcb_window_t window) {
    return pager.HasState(window, "_NET_WM_STATE_MAXIMIZED_VERT") || pager.HasState(window, "_NET_WM_STATE_MAXIMIZED_HORZ");
}

// Polls without running our event loop until Done holds, for at most five seconds.
template <typename TDone>
bool WaitWithoutEvents(TDone done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

TEST(MaximizedOnX, AWindowManagerIsSeenOnlyWhileItRuns) {
    EXPECT_FALSE(WindowManagerRuns()) << "Xvfb alone";
    {
        const TWindowManager openbox;
        ASSERT_TRUE(openbox.Ready());
        EXPECT_TRUE(WindowManagerRuns());
    }
    EXPECT_FALSE(WindowManagerRuns()) << "once it has ended";
}

TEST(MaximizedOnX, TheWindowManagerRestoresAWindowMaximisedBeforeItWasShownToItsNormalRectangle) {
    const TWindowManager openbox;
    ASSERT_TRUE(openbox.Ready());
    TPagerConnection pager;
    ASSERT_TRUE(pager.Connected());
    WNDCLASSW wc{};
    wc.lpfnWndProc = DefWindowProcW;
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    wc.lpszClassName = u"X11MaximizedTestWindow";
    RegisterClassW(&wc);
    const HWND hwnd = CreateWindowExW(0, wc.lpszClassName, u"最大化 test", WS_OVERLAPPEDWINDOW, 120, 90, 420, 310,
                                      nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(hwnd);
    ShowWindow(hwnd, SW_SHOWMAXIMIZED);
    WINDOWPLACEMENT placement{};
    placement.length = sizeof placement;
    ASSERT_TRUE(GetWindowPlacement(hwnd, &placement));
    const RECT& normal = placement.rcNormalPosition;
    const SIZE normalSize{normal.right - normal.left, normal.bottom - normal.top};

    const QWindow* window = InstalledQtPresenter()->WindowOf(hwnd);
    ASSERT_TRUE(window);
    const xcb_window_t id = xcb_window_t(window->winId());
    ASSERT_TRUE(SettleUntil([&] { return Maximized(pager, id) && pager.Size(id).cx > normalSize.cx; }))
        << "maximised by the window manager";

    pager.AskToRemoveStates(id, "_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_STATE_MAXIMIZED_HORZ");
    ASSERT_TRUE(WaitWithoutEvents([&] { return !Maximized(pager, id) && pager.Size(id).cx <= normalSize.cx; }))
        << "restored by the window manager alone to " << pager.Size(id).cx << "x" << pager.Size(id).cy
        << ", its normal size " << normalSize.cx << "x" << normalSize.cy;
    const SIZE restored = pager.Size(id);
    EXPECT_EQ(restored.cx, normalSize.cx);
    EXPECT_EQ(restored.cy, normalSize.cy);

    // Told of it, the window system agrees: restored at its normal size.
    EXPECT_TRUE(SettleUntil([&] {
        RECT r{};
        GetWindowRect(hwnd, &r);
        return !IsZoomed(hwnd) && r.right - r.left == normalSize.cx && r.bottom - r.top == normalSize.cy;
    }));
    DestroyWindow(hwnd);
    UnregisterClassW(wc.lpszClassName, nullptr);
    SettleDesktop();
}

} // namespace
