// The preview's components on a form on a real X server (Qt's xcb platform,
// no window manager): a 320 x 240 video window plays fixture A scaled to
// 320 x 180 and, paused after a seek to 2.5 s, the X screen shows the upright
// picture of second 2 between black bars of 30 rows, the seek bar's thumb in
// the middle.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <thread>

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>

#include "PausedPicture.h"
#include "XcbDesktopEnvironment.h"
#include "XcbScreen.h"
#include "platform/ui/Application.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Screen.h"
#include "platform/win/backend/qttest/OffscreenDesktop.h"
#include "preview/AVPlayer.h"
#include "preview/SeekBar.h"
#include "preview/VideoWindow.h"

namespace {

[[maybe_unused]] testing::Environment* const xcbPreviewEnvironment =
    testing::AddGlobalTestEnvironment(new TXcbDesktopEnvironment("preview_xvfb_tests"));

class PreviewX11Test : public testing::TestWithParam<TAVShowMode> {
protected:
    static void SetUpTestSuite() { setenv("PULSE_SERVER", "unix:/nonexistent/ostrel-preview-tests", 1); }
    void SetUp() override {
        form_ = Application().CreateForm<TForm>();
        form_->SetBoundsRect({40, 60, 400, 400});
        host_ = new TFilterGraph(form_);
        window_ = new TVideoWindow(form_);
        window_->SetParent(form_);
        window_->SetBounds(0, 0, 320, 240);
        window_->SetMode(vmVMR);
        window_->SetFilterGraph(host_);
        player_ = new TAVPlayer(form_);
        player_->SetFilterGraph(host_);
        bar_ = new TDSTrackBar(form_);
        bar_->SetParent(form_);
        bar_->SetBounds(0, 250, 320, 30);
        bar_->SetFilterGraph(host_);
        form_->Show();
        SettleDesktop();
    }
    void TearDown() override {
        host_->SetActive(false);
        FreeApplication();
        FreeScreen();
        SettleDesktop();
    }
    QRgb At(const QImage& screen, int x, int y) {
        const TPoint p = window_->ClientToScreen({x, y});
        return screen.pixel(p.X, p.Y);
    }

    TForm* form_ = nullptr;
    TFilterGraph* host_ = nullptr;
    TVideoWindow* window_ = nullptr;
    TAVPlayer* player_ = nullptr;
    TDSTrackBar* bar_ = nullptr;
};

TEST_P(PreviewX11Test, PausedAfterASeekTheScreenShowsTheUprightPictureBetweenBars) {
    PauseAfterSeekIntoSecondTwo(*player_, *host_, GetParam());
    // The bar as a tick at 2.5 s of 5 leaves it, with a 100 ms interval.
    bar_->SetMax(50);
    bar_->SetPosition(25);

    QImage screen;
    ASSERT_TRUE(SettleUntil([&] {
        screen = GrabScreen();
        return ShowsSecondTwo(At(screen, 160, 120));
    })) << std::hex << At(screen, 160, 120);
    if (GetParam() == TAVShowMode::smRgb32) screen.save(PREVIEW_XVFB_SCREEN_PNG, "PNG");
    ExpectPausedPicture([&](int x, int y) { return uint32_t(At(screen, x, y)); });
}

INSTANTIATE_TEST_SUITE_P(ShowModes, PreviewX11Test, testing::Values(TAVShowMode::smYv12, TAVShowMode::smRgb32));

} // namespace
