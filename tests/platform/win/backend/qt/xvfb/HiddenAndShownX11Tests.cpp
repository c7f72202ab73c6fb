// A window the program hides and shows again under a window manager
// (openbox), which withdraws it and frames it anew: what the window manager
// reports on the way (the place of a frame not yet placed, the screen's
// corner) is the desktop catching up, not a move. The window stays where the
// program put it, as the program and the X server see it; a move by the window
// manager once the window is mapped and placed still moves it. Without a
// window manager nothing comes between, and the same holds.

#include <gtest/gtest.h>

#include <xcb/xcb.h>

#include <functional>
#include <optional>
#include <vector>

#include <QGuiApplication>
#include <QWindow>

#include "HeardGeometry.h"
#include "XcbPager.h"
#include "XcbScreen.h"
#include "app/xvfb/WindowManager.h"
#include "platform/win/User.h"
#include "platform/win/WindowFixture.h"
#include "platform/win/backend/qt/QtPresenter.h"

namespace {

RECT Moved(const RECT& r, int dx, int dy) { return RECT{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy}; }

struct TKind {
    const char* name;
    DWORD exStyle, style;
};

void Hide(HWND hwnd) { ShowWindow(hwnd, SW_HIDE); }
void Show(HWND hwnd) { ShowWindow(hwnd, SW_SHOWNA); }

struct TSequence {
    const char* name;
    bool mappedBefore; // the window manager has mapped the window shown first
    // Hides the window and shows it again; Withdrawn waits until the window
    // manager has withdrawn the hidden window.
    std::function<void(HWND, const std::function<void()>& withdrawn)> hideAndShow;
};

constexpr RECT kPlaced{300, 200, 620, 320};

// The times Qt has seen a window mapped: exposed after it was not. (Qt drops
// the filter once it is destroyed.)
class TMapCount : public QObject {
public:
    explicit TMapCount(QWindow& window) : window_(window), exposed_(window.isExposed()) {
        window.installEventFilter(this);
    }
    int Count() const { return count_; }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::Expose) return false;
        if (window_.isExposed() && !exposed_) ++count_;
        exposed_ = window_.isExposed();
        return false;
    }

private:
    QWindow& window_;
    bool exposed_;
    int count_ = 0;
};

// Both connections have done all they were asked, and our loop has read what came of it.
void Answered(TPagerConnection& pager, bool managed) {
    for (int i = 0; i < 3; ++i) {
        QGuiApplication::sync();
        if (managed) {
            EXPECT_TRUE(pager.SyncWindowManager());
        }
        SettleDesktop();
    }
}

// A window of Kind placed at kPlaced, hidden and shown again by Sequence, then moved from outside.
void HideShowAndMove(LPCWSTR windowClass, const TKind& kind, const TSequence& sequence,
                     TPagerConnection& pager, bool managed) {
    const HWND hwnd = CreateWindowExW(kind.exStyle, windowClass, u"隐藏再显示", kind.style, kPlaced.left,
                                      kPlaced.top, kPlaced.right - kPlaced.left, kPlaced.bottom - kPlaced.top,
                                      nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(hwnd);
    Show(hwnd);
    QWindow* window = InstalledQtPresenter()->WindowOf(hwnd);
    ASSERT_TRUE(window);
    const xcb_window_t id = xcb_window_t(window->winId());
    TMapCount maps(*window);
    if (sequence.mappedBefore) {
        ASSERT_TRUE(SettleUntil([&] { return maps.Count() == 1 && pager.Geometry(id) == kPlaced; }));
        Answered(pager, managed);
        ASSERT_EQ(WindowRect(hwnd), kPlaced);
    }
    const int mapsBefore = maps.Count();

    Heard() = {};
    sequence.hideAndShow(hwnd, [&] {
        EXPECT_TRUE(SettleUntil([&] { return !pager.Viewable(id); }));
        Answered(pager, managed);
    });
    EXPECT_TRUE(SettleUntil([&] { return maps.Count() > mapsBefore && pager.Viewable(id); }));
    Answered(pager, managed);
    EXPECT_EQ(WindowRect(hwnd), kPlaced) << "as the program sees it";
    EXPECT_EQ(pager.Geometry(id), kPlaced) << "as the X server sees it";
    for (const POINT& move : Heard().moves) ADD_FAILURE() << "a move to " << move.x << ", " << move.y;

    // Moved from outside, as a user's drag of its frame moves it.
    const RECT dragged = Moved(kPlaced, -120, 90);
    pager.Move(id, POINT{dragged.left, dragged.top});
    Answered(pager, managed);
    EXPECT_TRUE(SettleUntil([&] { return WindowRect(hwnd) == dragged; }))
        << "the window believes it is at " << testing::PrintToString(WindowRect(hwnd));
    EXPECT_EQ(pager.Geometry(id), dragged) << "as the X server sees it";
    DestroyWindow(hwnd);
    SettleDesktop();
}

TEST(HiddenAndShownOnX, TheWindowStaysWhereTheProgramPutItAndAMoveOfTheWindowManagerStillMovesIt) {
    const TKind kinds[] = {
        // The store's notice: a dialog on top that never takes the activation.
        {"a captioned form", WS_EX_TOPMOST | WS_EX_NOACTIVATE, WS_POPUP | WS_CAPTION | WS_SYSMENU},
        {"a desktop alert", WS_EX_TOPMOST | WS_EX_TOOLWINDOW, WS_POPUP},
    };
    const TSequence sequences[] = {
        {"hidden and shown in one turn", true,
         [](HWND hwnd, const auto&) {
             Hide(hwnd);
             Show(hwnd);
         }},
        {"hidden and shown twice in one turn", true,
         [](HWND hwnd, const auto&) {
             for (int i = 0; i < 2; ++i) {
                 Hide(hwnd);
                 Show(hwnd);
             }
         }},
        {"hidden and shown again before the window manager withdrew it", true,
         [](HWND hwnd, const auto&) {
             Hide(hwnd);
             QGuiApplication::sync();
             SettleDesktop();
             Show(hwnd);
         }},
        {"shown again once the window manager withdrew it", true,
         [](HWND hwnd, const auto& withdrawn) {
             Hide(hwnd);
             withdrawn();
             Show(hwnd);
         }},
        {"shown, hidden and shown again before the window manager mapped it", false,
         [](HWND hwnd, const auto&) {
             Hide(hwnd);
             Show(hwnd);
         }},
        // As a form is shown again: sized to its new text and placed, then shown.
        {"hidden, resized and shown in one turn", true,
         [](HWND hwnd, const auto&) {
             Hide(hwnd);
             SetWindowPos(hwnd, nullptr, 0, 0, 360, 140, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
             SetWindowPos(hwnd, nullptr, 0, 0, 320, 120, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
             Show(hwnd);
         }},
        {"hidden, moved away and back and shown in one turn", true,
         [](HWND hwnd, const auto&) {
             Hide(hwnd);
             SetWindowPos(hwnd, nullptr, 100, 100, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
             SetWindowPos(hwnd, nullptr, 300, 200, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
             Heard() = {}; // the program's own moves
             Show(hwnd);
         }},
    };
    WNDCLASSW wc{};
    wc.lpfnWndProc = RecordGeometry;
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    wc.lpszClassName = u"X11HiddenAndShownTestWindow";
    RegisterClassW(&wc);
    TPagerConnection pager;
    ASSERT_TRUE(pager.Connected());
    for (const bool managed : {true, false}) {
        SCOPED_TRACE(managed ? "under openbox" : "without a window manager");
        std::optional<TWindowManager> openbox;
        if (managed) {
            openbox.emplace();
            ASSERT_TRUE(openbox->Ready());
        }
        // The window manager's reports race our loop: each case is run a few times.
        for (int round = 0; round < 3; ++round) {
            SCOPED_TRACE(round);
            for (const TKind& kind : kinds) {
                SCOPED_TRACE(kind.name);
                for (const TSequence& sequence : sequences) {
                    SCOPED_TRACE(sequence.name);
                    HideShowAndMove(wc.lpszClassName, kind, sequence, pager, managed);
                }
            }
        }
    }
    UnregisterClassW(wc.lpszClassName, nullptr);
}

} // namespace
