// The places and sizes the program asks for, answered by a window manager of
// the test's own as each case says: once it has answered everything, the
// window is where the window manager last put it, and hears of no place or
// size the window only passed through.

#include <gtest/gtest.h>

#include <optional>
#include <utility>
#include <vector>

#include <QGuiApplication>
#include <QWindow>

#include "ScriptedWindowManager.h"
#include "platform/win/User.h"
#include "platform/win/WindowFixture.h"
#include "platform/win/backend/qt/QtPresenter.h"

namespace {

struct THeard {
    std::vector<POINT> moves;
    std::vector<std::pair<int, int>> sizes;
};

THeard& Heard() {
    static THeard heard;
    return heard;
}

LRESULT RecordGeometry(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_MOVE) Heard().moves.push_back({GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
    if (message == WM_SIZE) Heard().sizes.emplace_back(LOWORD(lParam), HIWORD(lParam));
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

RECT WindowRect(HWND hwnd) {
    RECT r{};
    GetWindowRect(hwnd, &r);
    return r;
}

// Both connections have done what they asked, and our loop has read what came of it.
void ReadAnswers() {
    QGuiApplication::sync();
    SettleDesktop();
}

struct TCase {
    const char* name;
    std::vector<RECT> asked;                  // by the program, in turn, before any answer
    std::vector<std::optional<RECT>> answers; // to each request: where the window manager puts it; none: refused
    std::optional<RECT> userMove;             // then, by the window manager on its own
    RECT ends;
};

TEST(WindowManagerAnswersOnX, TheWindowEndsWhereTheWindowManagerLastPutItAndHearsOnlyThat) {
    constexpr RECT kStart{600, 400, 800, 500}, kUp{600, 100, 800, 200}, kDown{600, 250, 800, 350},
        kElsewhere{500, 300, 700, 400}, kWider{600, 400, 900, 500}, kTaller{600, 400, 800, 600};
    const TCase cases[] = {
        {"a place other than asked", {kUp}, {kElsewhere}, std::nullopt, kElsewhere},
        {"both granted", {kUp, kDown}, {kUp, kDown}, std::nullopt, kDown},
        {"the second refused", {kUp, kDown}, {kUp, std::nullopt}, std::nullopt, kUp},
        {"both refused", {kUp, kDown}, {std::nullopt, std::nullopt}, std::nullopt, kStart},
        {"a user's move to the first place", {kUp, kDown}, {kUp, kDown}, kUp, kUp},
        {"two quick resizes", {kWider, kTaller}, {kWider, kTaller}, std::nullopt, kTaller},
        {"two quick resizes, the second refused", {kWider, kTaller}, {kWider, std::nullopt}, std::nullopt, kWider},
    };
    TScriptedWindowManager manager;
    ASSERT_TRUE(manager.Ready());
    WNDCLASSW wc{};
    wc.lpfnWndProc = RecordGeometry;
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    wc.lpszClassName = u"X11AnsweredTestWindow";
    RegisterClassW(&wc);
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A desktop alert's kind of window: managed, never focused, without a frame.
        const HWND hwnd = CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, wc.lpszClassName, u"", WS_POPUP,
                                          kStart.left, kStart.top, kStart.right - kStart.left,
                                          kStart.bottom - kStart.top, nullptr, nullptr, nullptr, nullptr);
        ASSERT_TRUE(hwnd);
        ShowWindow(hwnd, SW_SHOWNA);
        const QWindow* window = InstalledQtPresenter()->WindowOf(hwnd);
        ASSERT_TRUE(window);
        const xcb_window_t id = xcb_window_t(window->winId());
        ASSERT_TRUE(manager.Serve([&] { return window->isExposed() && manager.Geometry(id) == kStart; }));
        ReadAnswers();
        ASSERT_EQ(WindowRect(hwnd), kStart);

        for (const RECT& r : c.asked) {
            SetWindowPos(hwnd, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                         SWP_NOZORDER | SWP_NOACTIVATE);
            QGuiApplication::sync();
        }
        Heard() = {};
        std::vector<TScriptedWindowManager::TRequest> requests;
        for (const RECT& r : c.asked) {
            const auto request = manager.Next(id);
            ASSERT_TRUE(request);
            EXPECT_EQ(request->rect, r);
            requests.push_back(*request);
        }
        for (size_t i = 0; i < requests.size(); ++i) {
            if (c.answers[i])
                manager.Place(id, *c.answers[i]);
            else
                manager.Refuse(requests[i]);
        }
        if (c.userMove) {
            ReadAnswers();
            manager.Place(id, *c.userMove);
        }
        ReadAnswers();
        EXPECT_EQ(manager.Geometry(id), c.ends);
        EXPECT_TRUE(SettleUntil([&] { return WindowRect(hwnd) == c.ends; }))
            << "the window believes it is at " << testing::PrintToString(WindowRect(hwnd));
        for (const POINT& move : Heard().moves)
            EXPECT_EQ(move, (POINT{c.ends.left, c.ends.top})) << "a move it only passed through";
        for (const auto& size : Heard().sizes)
            EXPECT_EQ(size, std::pair(int(c.ends.right - c.ends.left), int(c.ends.bottom - c.ends.top)))
                << "a size it only passed through";
        DestroyWindow(hwnd);
        SettleDesktop();
    }
    UnregisterClassW(wc.lpszClassName, nullptr);
}

} // namespace
