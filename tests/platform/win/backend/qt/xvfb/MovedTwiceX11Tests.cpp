// A window the program moves twice in a row under a window manager (openbox):
// the window manager reports both places in turn, the first after the second
// was asked for. That late report is the desktop catching up with what we
// asked, not a move of its own: the window hears of no move back to the first
// place, and ends where it was last put.

#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

#include <QGuiApplication>
#include <QWindow>

#include "XcbScreen.h"
#include "app/xvfb/WindowManager.h"
#include "platform/win/User.h"
#include "platform/win/backend/qt/QtPresenter.h"

namespace {

std::vector<POINT>& Moves() {
    static std::vector<POINT> moves;
    return moves;
}

LRESULT RecordMoves(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_MOVE) Moves().push_back({GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

TEST(MovedTwiceOnX, TheWindowManagersLateReportOfAnEarlierPlaceIsNoMove) {
    const TWindowManager openbox;
    ASSERT_TRUE(openbox.Ready());
    WNDCLASSW wc{};
    wc.lpfnWndProc = RecordMoves;
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    wc.lpszClassName = u"X11MovedTwiceTestWindow";
    RegisterClassW(&wc);
    // Made as a desktop alert is: a topmost tool popup, shown and framed,
    // then moved up and at once down again.
    for (int round = 0; round < 5; ++round) {
        SCOPED_TRACE(round);
        const HWND hwnd = CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, wc.lpszClassName, u"", WS_POPUP, 600,
                                          400, 200, 100, nullptr, nullptr, nullptr, nullptr);
        ASSERT_TRUE(hwnd);
        ShowWindow(hwnd, SW_SHOWNA);
        const QWindow* window = InstalledQtPresenter()->WindowOf(hwnd);
        ASSERT_TRUE(window);
        ASSERT_TRUE(SettleUntil([&] { return window->isExposed(); }));
        SetWindowPos(hwnd, nullptr, 600, 100, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        // The request leaves; the window manager's answer waits unread.
        QGuiApplication::sync();
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        SetWindowPos(hwnd, nullptr, 600, 250, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        Moves().clear();
        // The window manager answers from its own process: give it time.
        for (int i = 0; i < 50; ++i) {
            SettleDesktop();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        for (const POINT& move : Moves()) EXPECT_EQ(move.y, 250) << "a move to " << move.x << ", " << move.y;
        RECT rect{};
        GetWindowRect(hwnd, &rect);
        EXPECT_EQ(rect.top, 250);
        DestroyWindow(hwnd);
        SettleDesktop();
    }
    UnregisterClassW(wc.lpszClassName, nullptr);
}

} // namespace
