// The video window in full screen on a real X server, with and without a
// window manager (openbox): its X window covers the screen (with openbox in
// the window manager's full-screen state), a click there reaches it with its
// screen position, and leaving, the window is back in its form where it was.
// The screen in full screen under openbox is kept as a PNG.

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include <QWindow>

#include "PausedPicture.h"
#include "XTestPointer.h"
#include "XcbPager.h"
#include "XcbScreen.h"
#include "app/xvfb/WindowManager.h"
#include "platform/ui/Application.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Screen.h"
#include "platform/win/backend/qt/QtPresenter.h"
#include "platform/win/window/Windows.h"
#include "preview/AVPlayer.h"
#include "preview/VideoWindow.h"

namespace {

RECT WindowRectOf(HWND hwnd) {
    RECT r{};
    GetWindowRect(hwnd, &r);
    return r;
}

// Gives none when the presenter has no Qt window for the handle, which is how the test tells a
// window inside the form from one standing on its own.
xcb_window_t XWindowOf(HWND top) {
    const QWindow* window = InstalledQtPresenter()->WindowOf(top);
    return window ? xcb_window_t(window->winId()) : xcb_window_t(XCB_WINDOW_NONE);
}

// With a window manager or without.
class FullScreenX11Test : public testing::TestWithParam<bool> {
protected:
    // The window manager must be ready before the form is shown. A failed assertion returns from
    // here early, with the pointers below still null.
    void SetUp() override {
        if (GetParam()) {
            openbox_.emplace();
            ASSERT_TRUE(openbox_->Ready());
        }
        form_ = Application().CreateForm<TForm>();
        form_->SetBoundsRect({60, 80, 440, 400});
        host_ = new TFilterGraph(form_);
        window_ = new TVideoWindow(form_);
        window_->SetParent(form_);
        window_->SetBounds(10, 20, 320, 240);
        window_->SetFilterGraph(host_);
        player_ = new TAVPlayer(form_);
        player_->SetFilterGraph(host_);
        form_->Show();
        SettleDesktop();
    }
    void TearDown() override {
        // The host is null if SetUp stopped at the window manager.
        if (host_) host_->SetActive(false);
        FreeApplication();
        FreeScreen();
        SettleDesktop();
    }
    // Grabs the screen anew on each call, so it can be polled; the position is in screen
    // coordinates.
    bool ShowsThePictureAt(TPoint p) { return ShowsSecondTwo(GrabScreen().pixel(p.X, p.Y)); }

    // Empty in the run without a window manager. As a member it outlives TearDown, so the form is
    // gone before openbox is.
    std::optional<TWindowManager> openbox_;
    TForm* form_ = nullptr;
    TFilterGraph* host_ = nullptr;
    TVideoWindow* window_ = nullptr;
    TAVPlayer* player_ = nullptr;
};

TEST_P(FullScreenX11Test, TheWindowCoversTheScreenTakesClicksThereAndComesBackToItsPlace) {
    TPagerConnection pager;
    ASSERT_TRUE(pager.Connected());
    PauseAfterSeekIntoSecondTwo(*player_, *host_, TAVShowMode::smRgb32);
    // Kept in screen coordinates, so the same spot can be looked at again after the return.
    const TPoint middle = window_->ClientToScreen({160, 120});
    ASSERT_TRUE(SettleUntil([&] { return ShowsThePictureAt(middle); })) << "the picture in the form";
    const HWND video = window_->Handle();
    const RECT before = WindowRectOf(video);
    const xcb_window_t form = XWindowOf(form_->Handle());
    const RECT formBefore = pager.Geometry(form);
    std::vector<TPoint> downs;
    window_->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int x, int y) { downs.push_back({x, y}); };

    window_->SetFullScreen(true);
    const xcb_window_t full = XWindowOf(video);
    ASSERT_NE(full, xcb_window_t(XCB_WINDOW_NONE));
    const RECT screen{0, 0, Screen().Width(), Screen().Height()};
    // The X server and the window manager apply the change in their own time, so the geometry is
    // polled. The full-screen state is asked for only when openbox runs, since it is the window
    // manager that keeps it.
    EXPECT_TRUE(SettleUntil([&] {
        return pager.Geometry(full) == screen && (!GetParam() || pager.HasState(full, "_NET_WM_STATE_FULLSCREEN"));
    })) << pager.Geometry(full).left << "," << pager.Geometry(full).top << " " << pager.Size(full).cx << "x"
        << pager.Size(full).cy;
    const TPoint centre{screen.right / 2, screen.bottom / 2};
    EXPECT_TRUE(SettleUntil([&] { return ShowsThePictureAt(centre); })) << "the picture over the screen";
    if (GetParam()) GrabScreen().save(PREVIEW_XVFB_FULL_SCREEN_PNG, "PNG");

    // With a screen of 1000 x 800, for example, this is 960, 770: near the far corner, where a
    // window that kept its old size of 320 x 240 would not be hit.
    const TPoint click{screen.right - 40, screen.bottom - 30};
    ASSERT_TRUE(XTestClickAt(click.X, click.Y));
    ASSERT_TRUE(SettleUntil([&] { return !downs.empty(); })) << "the click reached the window";
    EXPECT_EQ(downs.front(), click);

    window_->SetFullScreen(false);
    // Back in the form the video is a child again and has no X window of its own.
    EXPECT_EQ(XWindowOf(video), xcb_window_t(XCB_WINDOW_NONE));
    EXPECT_EQ(WindowRectOf(video), before);
    // Both are tested in one condition, so the picture must be back while the form has its old
    // geometry.
    EXPECT_TRUE(SettleUntil([&] { return ShowsThePictureAt(middle) && pager.Geometry(form) == formBefore; }))
        << "the picture back in the form, which stayed where it was";
}

// The parameter names the runs, None for false and Openbox for true, so a failure tells which
// setup it came from.
INSTANTIATE_TEST_SUITE_P(WindowManagers, FullScreenX11Test, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "Openbox" : "None"; });

} // namespace
