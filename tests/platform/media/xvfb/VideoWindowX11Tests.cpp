// The video renderer on a real X server (Qt's xcb platform, no window
// manager): the synthetic source plays through a graph into a 320 x 240
// top-level window, and the X screen shows the picture's index blocks where
// the in-memory tests find them; made taller, the window shows the kept
// picture letter-boxed again between black bars.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <thread>

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>

#include "platform/media/GraphManager.h"
#include "platform/media/SyntheticSource.h"
#include "platform/media/VideoRenderer.h"
#include "platform/rtl/Clock.h"
#include "platform/win/backend/qt/QtDesktop.h"
#include "platform/win/backend/qttest/OffscreenDesktop.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/paint/Paint.h"
#include "platform/win/window/Windows.h"
#include "preview/FFPictureScaler.h"
#include "XcbDesktopEnvironment.h"
#include "XcbScreen.h"

using namespace media_test;

namespace {

[[maybe_unused]] testing::Environment* const xcbVideoEnvironment =
    testing::AddGlobalTestEnvironment(new TXcbDesktopEnvironment("media_xvfb_tests"));

constexpr int kVideoWindowLeft = 40, kVideoWindowTop = 60;
constexpr int kVideoWindowWidth = 320, kVideoWindowHeight = 240;

// The index a 64 x 32 picture shows when letter-boxed 320 x 160 into the
// window from row Top: eight blocks 40 pixels wide across its upper half.
int IndexOnScreen(const QImage& screen, int top) {
    int index = 0;
    for (int bit = 0; bit < 8; ++bit) {
        const int green = qGreen(screen.pixel(kVideoWindowLeft + 20 + 40 * bit, kVideoWindowTop + top + 60));
        if (green > 200)
            index |= 1 << (7 - bit);
        else if (green > 40)
            return -1;
    }
    return index;
}

// A grey window the video renderer takes over; grey shows wherever it does not paint.
class VideoWindowX11Test : public testing::Test {
protected:
    void SetUp() override {
        WNDCLASSW wc{};
        wc.lpfnWndProc = DefWindowProcW;
        wc.hbrBackground = reinterpret_cast<HBRUSH>(GetStockObject(GRAY_BRUSH));
        wc.lpszClassName = u"MediaX11VideoWindow";
        RegisterClassW(&wc);
        window_ = CreateWindowExW(0, u"MediaX11VideoWindow", u"", WS_POPUP | WS_VISIBLE, kVideoWindowLeft,
                                  kVideoWindowTop, kVideoWindowWidth, kVideoWindowHeight, nullptr, nullptr, nullptr,
                                  nullptr);
        ASSERT_NE(window_, nullptr);
        graph_ = MakeIntf<TGraphManager>();
        InstallFFPictureScalers();
        video_ = MakeIntf<TVideoRenderer>();
        video_->SetWindow(window_);
        video_->SetDestination(RECT{0, 0, kVideoWindowWidth, kVideoWindowHeight});
        TSyntheticFormat format;
        format.frames = 8;
        source_ = MakeIntf<TSyntheticSource>(format);
        ASSERT_EQ(graph_->AddFilter(video_.get(), u"Video Renderer"), S_OK);
        ASSERT_EQ(graph_->AddFilter(source_.get(), u"Source"), S_OK);
        ASSERT_EQ(graph_->Render(source_->VideoPin()), S_OK);
    }
    void TearDown() override {
        graph_->Stop();
        graph_.Reset();
        video_->SetWindow(nullptr);
        video_.Reset();
        source_.Reset();
        DestroyWindow(window_);
        SettleDesktop();
    }

    HWND window_ = nullptr;
    TIntfPtr<TGraphManager> graph_;
    TIntfPtr<TVideoRenderer> video_;
    TIntfPtr<TSyntheticSource> source_;
};

TEST_F(VideoWindowX11Test, PlayedFramesReachTheXScreenLetterBoxed) {
    TManualClock clock(5000);
    graph_->Pause();
    ASSERT_TRUE(SettleUntil([&] {
        FILTER_STATE state;
        return graph_->GetState(0, &state) == S_OK && IndexOnScreen(GrabScreen(), 40) == 0;
    })) << "the paused picture never reached the screen";
    ASSERT_EQ(graph_->Run(), S_OK);
    // Frame 5 (blocks 5 and 7 white) is due at 200 ms.
    for (int step = 0; step < 20; ++step) {
        clock.Advance(10);
        SettleDesktop();
    }
    ASSERT_TRUE(SettleUntil([&] { return IndexOnScreen(GrabScreen(), 40) == 5; }))
        << "the screen shows index " << IndexOnScreen(GrabScreen(), 40);

    // A taller window: the kept picture moves down to row 80, with bars of 80 rows.
    SetWindowPos(window_, nullptr, 0, 0, kVideoWindowWidth, 320, SWP_NOMOVE | SWP_NOZORDER);
    video_->SetDestination(RECT{0, 0, kVideoWindowWidth, 320});
    QImage screen;
    ASSERT_TRUE(SettleUntil([&] {
        screen = GrabScreen();
        return IndexOnScreen(screen, 80) == 5;
    })) << "the screen shows index " << IndexOnScreen(screen, 80) << " after the resize";
    screen.save(MEDIA_XVFB_SCREEN_PNG, "PNG");

    struct TProbe {
        int x, y;
        QRgb rgb;
    };
    const TProbe probes[] = {
        {10, 5, qRgb(0, 0, 0)},          // the bar above
        {220, 60, qRgb(0, 0, 0)},        // where block 5 was before the resize
        {310, 79, qRgb(0, 0, 0)},        // the bar's last row
        {10, 240, qRgb(0, 0, 0)},        // the bar below, on the new part of the window
        {310, 315, qRgb(0, 0, 0)},
        {220, 85, qRgb(255, 255, 255)},  // block 5, white
        {300, 150, qRgb(255, 255, 255)}, // block 7, white
        {140, 110, qRgb(0, 0, 0)},       // block 3, black
        {160, 200, qRgb(0, 0, 0)},       // the picture's lower half
    };
    for (const TProbe& probe : probes) {
        const QRgb actual = screen.pixel(kVideoWindowLeft + probe.x, kVideoWindowTop + probe.y);
        for (const int shift : {0, 8, 16})
            EXPECT_NEAR(int(actual >> shift & 0xFF), int(probe.rgb >> shift & 0xFF), 8)
                << "at " << probe.x << "," << probe.y << ": " << std::hex << actual;
    }
}

} // namespace
