/*
 * Drives a video window inside a form, with a graph host and a player, and checks its pixels on
 * the composed desktop, its parent, place and styles through window calls, and the events it
 * raises. Most tests call ShowFirstPicture, which sets up the player, activates the host and
 * pauses it, and then change the window and look again. A picture need not be up when a call
 * returns, so they poll with WaitUntil, while Pump inside the pixel reads lets the window paint.
 * Application and screen are global, so they are freed after each test.
 */
#include <gtest/gtest.h>

#include <stdlib.h>

#include <chrono>
#include <thread>

#include "../platform/ui/MessagePump.h"
#include "PausedPicture.h"
#include "PreviewMedia.h"
#include "platform/ui/Application.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Menus.h"
#include "platform/ui/Screen.h"
#include "platform/win/paint/Composite.h"
#include "platform/win/desktop/Desktop.h"
#include "platform/win/paint/Paint.h"
#include "platform/win/window/Windows.h"
#include "preview/AVPlayer.h"
#include "preview/VideoWindow.h"

namespace {

// 0 and 17 lie just outside the range and fall back to 1, not to the nearer bound: 17 gives 1, not
// 16. 1 and 16 are the bounds themselves and are kept.
TEST(VMROptions, StreamsOutsideOneToSixteenBecomeOne) {
    struct TCase {
        unsigned given, kept;
    };
    for (const TCase c : {TCase{0, 1}, TCase{17, 1}, TCase{1, 1}, TCase{16, 16}, TCase{5, 5}}) {
        TVMROptions options;
        options.SetStreams(c.given);
        EXPECT_EQ(options.Streams(), c.kept) << c.given;
    }
}

// The top byte is masked off, so only the colour bits decide.
bool IsBlack(uint32_t pixel) { return (pixel & 0xFFFFFF) == 0; }
// Red of the first second of the numbered pictures, give or take the coding.
bool IsRed(uint32_t pixel) {
    const int r = (pixel >> 16) & 0xFF, g = (pixel >> 8) & 0xFF, b = pixel & 0xFF;
    return r > 180 && g < 80 && b < 80;
}

// A form with a 320 x 240 video window at its client origin; the window,
// a graph host and a player built in the preview frame's order.
class VideoWindowTest : public ::testing::Test {
protected:
    // Points PulseAudio clients at a socket that should not exist, so a sound server running on
    // the machine is not used. The last argument replaces a value already set.
    static void SetUpTestSuite() { setenv("PULSE_SERVER", "unix:/nonexistent/ostrel-preview-tests", 1); }
    // The host, window and player get the form as their owner; the fixture keeps plain pointers
    // and deletes none of them itself.
    void SetUp() override {
        form_ = Application().CreateForm<TForm>();
        form_->SetBoundsRect({20, 20, 420, 340});
        host_ = new TFilterGraph(form_);
        window_ = new TVideoWindow(form_);
        window_->SetParent(form_);
        window_->SetBounds(0, 0, 320, 240);
        window_->SetFilterGraph(host_);
        player_ = new TAVPlayer(form_);
        player_->SetFilterGraph(host_);
        form_->Show();
        Pump();
    }
    void TearDown() override {
        // The graph stops while the window it draws to still exists; only then are the application
        // and its form freed.
        host_->SetActive(false);
        FreeApplication();
        FreeScreen();
        PumpMessages();
    }
    // The first pump handles what is queued, UpdateWindow paints at once whatever is still
    // invalid, and the second pump handles messages posted by that painting.
    void Pump() {
        PumpMessages();
        UpdateWindow(window_->Handle());
        PumpMessages();
    }
    // Fixture A scaled to 320 x 180 square samples (the scaler alone keeps
    // its 4:3 display aspect), paused on its first picture.
    void ShowFirstPicture() {
        player_->SetDisableAudio(true);
        player_->SetVideoFilters(u"scale=320:180,setsar=1");
        ASSERT_TRUE(player_->OpenSourceFile(PreviewMediaPath(TPreviewMedia::AviWithSound)));
        host_->SetActive(true);
        host_->Pause();
        // The numbered pictures are red in their first second, so red in the middle means that the
        // first picture has arrived.
        ASSERT_TRUE(WaitUntil([&] { return Shows(160, 120, IsRed); })) << std::hex << At(160, 120);
    }
    // Takes client coordinates and composes just the one screen pixel under them. It pumps first,
    // so polling through this method also keeps the window's messages moving.
    uint32_t At(int x, int y) {
        Pump();
        const TPoint p = window_->ClientToScreen({x, y});
        return ComposeDesktop(RECT{p.X, p.Y, p.X + 1, p.Y + 1}).Pixel(p.X, p.Y) & 0xFFFFFF;
    }
    template <class Test>
    bool Shows(int x, int y, Test test) {
        return test(At(x, y));
    }
    // Gives up after 500 tries with 10 ms between them, at least 5 seconds. It does not pump, so a
    // condition that depends on messages must pump itself, as Shows does through At.
    template <class Pred>
    static bool WaitUntil(Pred done) {
        for (int i = 0; i < 500; ++i) {
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }

    TForm* form_ = nullptr;
    TFilterGraph* host_ = nullptr;
    TVideoWindow* window_ = nullptr;
    TAVPlayer* player_ = nullptr;
};

// The fresh window has neither owner nor parent, so its size and colour are the defaults; the
// handle check uses the fixture's window, which is in a form.
TEST_F(VideoWindowTest, ANewWindowIsSmallBlackAndItsVideoHandleIsItsOwn) {
    TVideoWindow fresh(nullptr);
    EXPECT_EQ(fresh.Width(), 160);
    EXPECT_EQ(fresh.Height(), 120);
    EXPECT_EQ(fresh.Color(), clBlack);
    EXPECT_TRUE(fresh.TabStop());
    EXPECT_EQ(window_->VideoHandle(), window_->Handle());
}

// The host is attached but never activated, so the colour must fill the middle as well as the
// corner.
TEST_F(VideoWindowTest, WithoutAGraphTheWindowShowsItsColour) {
    window_->SetColor(clRed);
    EXPECT_TRUE(Shows(160, 120, IsRed));
    EXPECT_TRUE(Shows(2, 2, IsRed));
}

// A 320 x 180 picture in a 320 x 240 window leaves (240 - 180) / 2 = 30 rows above and below, so
// rows 10 and 235 fall in the bars.
TEST_F(VideoWindowTest, ThePictureIsLetterBoxedAndFollowsSizeAspectAndVisibility) {
    ShowFirstPicture();
    EXPECT_TRUE(Shows(160, 10, IsBlack)) << "the bar above";
    EXPECT_TRUE(Shows(160, 235, IsBlack)) << "the bar below";

    // At half the width the picture is 160 x 90, so the bars grow to (240 - 90) / 2 = 75 rows and
    // row 40 is now black.
    window_->SetBounds(0, 0, 160, 240);
    EXPECT_TRUE(WaitUntil([&] { return Shows(80, 120, IsRed); }));
    EXPECT_TRUE(Shows(80, 40, IsBlack)) << "a half as wide picture leaves bars of 75 rows";

    // Row 10 was in the upper bar; it turns red only when the picture fills the height too.
    window_->VMROptions()->SetKeepAspectRatio(false);
    EXPECT_TRUE(WaitUntil([&] { return Shows(80, 10, IsRed); })) << "stretched over the window";

    window_->SetVisible(false);
    EXPECT_FALSE(Shows(80, 120, IsRed));
}

// The mark covers columns 10 to 29 and rows 110 to 129, inside the picture's rows 30 to 209.
// Column 20 must show it and column 40 the untouched picture.
TEST_F(VideoWindowTest, OnPaintDrawsOverThePicture) {
    window_->OnPaint = [this](TObject*) {
        window_->Canvas()->Brush()->SetColor(clLime);
        window_->Canvas()->FillRect(TRect{10, 110, 30, 130});
    };
    ShowFirstPicture();
    const auto isLime = [](uint32_t pixel) { return pixel == 0x00FF00; };
    EXPECT_TRUE(Shows(20, 120, isLime)) << std::hex << At(20, 120);
    EXPECT_TRUE(Shows(40, 120, IsRed)) << "the picture beside the mark";
}

class VideoWindowPictureTest : public VideoWindowTest, public ::testing::WithParamInterface<TAVShowMode> {};

TEST_P(VideoWindowPictureTest, PausedAfterASeekThePictureIsUprightBetweenBarsOf30Rows) {
    PauseAfterSeekIntoSecondTwo(*player_, *host_, GetParam());
    ASSERT_TRUE(WaitUntil([&] { return Shows(160, 120, ShowsSecondTwo); })) << std::hex << At(160, 120);
    // The check reads through At, so its coordinates are those of the window's client area.
    ExpectPausedPicture([&](int x, int y) { return At(x, y); });
}

INSTANTIATE_TEST_SUITE_P(ShowModes, VideoWindowPictureTest, ::testing::Values(TAVShowMode::smYv12, TAVShowMode::smRgb32));

RECT WindowRectOf(HWND hwnd) {
    RECT r{};
    GetWindowRect(hwnd, &r);
    return r;
}

// Takes screen coordinates and, unlike At, does not pump; a caller that waits for a change must do
// so.
uint32_t ScreenAt(int x, int y) { return ComposeDesktop(RECT{x, y, x + 1, y + 1}).Pixel(x, y) & 0xFFFFFF; }

// The second round starts from the state the first one left, so it also shows that entering and
// leaving can be repeated.
TEST_F(VideoWindowTest, FullScreenCoversTheScreenOutOfTheFormAndComesBackToItsPlace) {
    ShowFirstPicture();
    const HWND video = window_->Handle();
    const RECT before = WindowRectOf(video);
    const LONG style = GetWindowLongW(video, GWL_STYLE), exStyle = GetWindowLongW(video, GWL_EXSTYLE);
    const RECT screen{0, 0, Screen().Width(), Screen().Height()};
    for (const bool topMost : {false, true}) {
        window_->SetFullScreenTopMost(topMost);
        window_->SetFullScreen(true);
        EXPECT_EQ(GetAncestor(video, GA_PARENT), GetDesktopWindow()) << topMost;
        EXPECT_EQ(WindowRectOf(video), screen);
        EXPECT_EQ(GetWindowLongW(video, GWL_STYLE) & (WS_CHILD | WS_CAPTION | WS_THICKFRAME), 0);
        EXPECT_EQ((GetWindowLongW(video, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0, topMost);
        EXPECT_TRUE(IsWindowVisible(video));
        EXPECT_TRUE(WaitUntil([&] {
            Pump();
            return IsRed(ScreenAt(screen.right / 2, screen.bottom / 2)) && IsRed(ScreenAt(4, screen.bottom / 2));
        })) << "the picture scaled over the screen";
        // Flips the setting while in full screen to see it act without entering again, then puts
        // it back before leaving.
        window_->SetFullScreenTopMost(!topMost);
        EXPECT_EQ((GetWindowLongW(video, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0, !topMost) << "applied at once";
        window_->SetFullScreenTopMost(topMost);

        window_->SetFullScreen(false);
        EXPECT_EQ(GetAncestor(video, GA_PARENT), form_->Handle());
        EXPECT_EQ(WindowRectOf(video), before);
        EXPECT_EQ(GetWindowLongW(video, GWL_STYLE), style);
        EXPECT_EQ(GetWindowLongW(video, GWL_EXSTYLE), exStyle);
        EXPECT_EQ(window_->BoundsRect(), (TRect{0, 0, 320, 240}));
        EXPECT_TRUE(WaitUntil([&] { return Shows(160, 120, IsRed); })) << "the picture back in the form";
    }
}

// The wish is only remembered until Play. Deactivating the host brings the window back to the
// form, yet the property stays true.
TEST_F(VideoWindowTest, FullScreenAskedBeforeAStartIsTakenAtTheStartAndLeftWithTheGraph) {
    const HWND video = window_->Handle();
    window_->SetFullScreen(true);
    EXPECT_EQ(GetAncestor(video, GA_PARENT), form_->Handle()) << "no renderer yet";
    ShowFirstPicture();
    EXPECT_EQ(GetAncestor(video, GA_PARENT), form_->Handle()) << "paused, not started";
    window_->SetBounds(10, 10, 300, 200);
    host_->Play();
    EXPECT_EQ(GetAncestor(video, GA_PARENT), GetDesktopWindow());
    // These bounds differ from the ones held on entering, so the check after the return shows that
    // the later ones were used.
    window_->SetBounds(0, 0, 320, 240);
    EXPECT_EQ(WindowRectOf(video), (RECT{0, 0, Screen().Width(), Screen().Height()})) << "kept for the way back";
    host_->SetActive(false);
    EXPECT_EQ(GetAncestor(video, GA_PARENT), form_->Handle());
    EXPECT_EQ(window_->BoundsRect(), (TRect{0, 0, 320, 240}));
    EXPECT_TRUE(window_->FullScreen());
}

TEST_F(VideoWindowTest, FullScreenTakesAWindowedRendererButNotAWindowlessOne) {
    struct TCase {
        TVideoMode mode;
        TVMRVideoMode vmrMode;
        bool fullScreen;
    } const cases[] = {{vmNormal, vmrWindowed, true}, {vmVMR, vmrWindowed, true}, {vmVMR, vmrWindowless, false}};
    for (const TCase& c : cases) {
        window_->SetMode(c.mode);
        window_->VMROptions()->SetMode(c.vmrMode);
        ShowFirstPicture();
        window_->SetFullScreen(true);
        const HWND expected = c.fullScreen ? GetDesktopWindow() : form_->Handle();
        EXPECT_EQ(GetAncestor(window_->Handle(), GA_PARENT), expected) << int(c.mode) << " " << int(c.vmrMode);
        // Cleared by hand because the property outlasts deactivation and would carry over into the
        // next case.
        window_->SetFullScreen(false);
        host_->SetActive(false);
    }
}

// Where a popup menu was asked to show.
class TPlacedPopup : public TPopupMenu {
public:
    using TPopupMenu::TPopupMenu;
    // Does not call the base, so no real menu opens and the test only reads the position.
    void Popup(int x, int y) override { at = TPoint{x, y}; }
    TPoint at{-1, -1};
};

TEST_F(VideoWindowTest, InFullScreenMouseEventsCarryScreenPositionsAndTheMenuShowsAtTheCursor) {
    ShowFirstPicture();
    window_->SetFullScreen(true);
    std::vector<TPoint> downs, ups;
    window_->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int x, int y) { downs.push_back({x, y}); };
    window_->OnMouseUp = [&](TObject*, TMouseButton, TShiftState, int x, int y) { ups.push_back({x, y}); };
    const POINT click{Screen().Width() - 30, Screen().Height() - 20};
    DesktopClick(click);
    Pump();
    EXPECT_EQ(downs, (std::vector<TPoint>{TPoint{click.x, click.y}}));
    EXPECT_EQ(ups, (std::vector<TPoint>{TPoint{click.x, click.y}}));

    auto* menu = new TPlacedPopup(form_);
    window_->SetPopupMenu(menu);
    DesktopMouseMove(POINT{300, 200});
    Pump();
    const HWND video = window_->Handle();
    // A position of -1, -1 is how Windows marks a context menu asked for from the keyboard; the
    // menu must then use the cursor's place, 300, 200.
    SendMessageW(video, WM_CONTEXTMENU, WPARAM(video), MAKELPARAM(-1, -1));
    EXPECT_EQ(menu->at, (TPoint{300, 200})) << "from the keyboard too";
}

// Setting the mode is accepted; the error comes when the host is activated.
TEST_F(VideoWindowTest, TheRenderlessModeHasNoAllocator) {
    window_->SetMode(vmVMR);
    window_->VMROptions()->SetMode(vmrRenderless);
    try {
        host_->SetActive(true);
        FAIL() << "no exception";
    } catch (const EDSKitException& e) {
        EXPECT_EQ(e.Message(), u"Allocator class not set.");
    }
}

} // namespace
