/*
 * Runs the preview's components together on a shown form, in real time and with window messages
 * dispatched. OpenPreview takes a file from closed to playing, Run lets time pass while the seek
 * bar's timer and the graph's notifications are handled, and the tests then read the state from
 * the graph, the bar and the completion handler. Time spent without Run or PumpMessages dispatches
 * no messages, so waiting has to go through them.
 */
#include <gtest/gtest.h>

#include <stdlib.h>

#include <chrono>
#include <thread>

#include "../platform/ui/MessagePump.h"
#include "PreviewMedia.h"
#include "platform/media/BaseObject.h"
#include "platform/ui/Application.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Screen.h"
#include "preview/AVPlayer.h"
#include "preview/SeekBar.h"
#include "preview/VideoWindow.h"

namespace {

// The seek bar's mouse handlers, for a test to press and release the thumb.
class TPressedSeekBar : public TDSTrackBar {
public:
    using TDSTrackBar::TDSTrackBar;
    // Calls the handlers directly, without mouse messages. Press and release are at the same
    // point, so the thumb stays where SetPosition put it and the bar seeks the graph to that
    // position.
    void Release() {
        MouseDown(mbLeft, {}, 0, 0);
        MouseUp(mbLeft, {}, 0, 0);
    }
};

// The components as the preview frame creates them: graph, video window, player, seek bar.
class PreviewFormTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { setenv("PULSE_SERVER", "unix:/nonexistent/ostrel-preview-tests", 1); }
    void SetUp() override {
        form_ = Application().CreateForm<TForm>();
        form_->SetBoundsRect({20, 20, 420, 340});
        // The components are created with the form as owner, so the fixture keeps plain pointers
        // and deletes none of them.
        host_ = new TFilterGraph(form_);
        window_ = new TVideoWindow(form_);
        window_->SetParent(form_);
        window_->SetBounds(0, 0, 320, 240);
        window_->SetMode(vmVMR);
        window_->VMROptions()->SetStreams(1);
        // The window joins the graph before the player does, so its renderer is there when the
        // player's source needs one.
        window_->SetFilterGraph(host_);
        player_ = new TAVPlayer(form_);
        player_->SetFilterGraph(host_);
        bar_ = new TPressedSeekBar(form_);
        bar_->SetParent(form_);
        bar_->SetBounds(0, 250, 320, 30);
        bar_->SetFilterGraph(host_);
        form_->Show();
        // Handles the messages caused by showing the form before the test body starts.
        PumpMessages();
    }
    void TearDown() override {
        FreeApplication();
        FreeScreen();
        // Dispatches what the teardown left in the queue, so that it doesn't reach the next test.
        PumpMessages();
    }
    // The frame's OpenPreview: inactive, open, marks, active, play.
    bool OpenPreview(TPreviewMedia media) {
        // The graph may still be playing the previous file, so it goes inactive before the open.
        // If the open fails it stays inactive and the bar keeps its range.
        host_->SetActive(false);
        if (!player_->OpenSourceFile(PreviewMediaPath(media))) return false;
        bar_->SetMin(0);
        // Clears the range of the previous file; the bar sets a new maximum from the length of the
        // new one.
        bar_->SetMax(0);
        host_->SetActive(true);
        return host_->Play();
    }
    // Dispatches messages for Ms of real time.
    static void Run(int ms) {
        // The steady clock keeps the wait right when the system time changes. The short sleep
        // keeps the loop from spinning, and the wait can overrun by about one pass.
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (std::chrono::steady_clock::now() < end) {
            PumpMessages();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    REFERENCE_TIME Current() {
        TIntfPtr<IMediaSeeking> seeking;
        // Stays -1 when the graph offers no seeking interface, a value no valid position has.
        REFERENCE_TIME position = -1;
        if (Supports(host_, seeking)) seeking->GetCurrentPosition(&position);
        return position;
    }

    TForm* form_ = nullptr;
    TFilterGraph* host_ = nullptr;
    TVideoWindow* window_ = nullptr;
    TAVPlayer* player_ = nullptr;
    TPressedSeekBar* bar_ = nullptr;
};

TEST_F(PreviewFormTest, PlayPauseSeekByTheThumbThenStopAndClear) {
    // Set before opening because the interval is also the unit of the bar's positions.
    bar_->SetTimerInterval(100);
    ASSERT_TRUE(OpenPreview(TPreviewMedia::AviWithSound));
    Run(300);
    EXPECT_EQ(host_->GraphState(), gsPlaying);
    EXPECT_EQ(bar_->Max(), 50) << "5 s in steps of 100 ms";
    EXPECT_GT(bar_->Position(), 0);

    host_->Pause();
    // With the timer stopped, no tick can overwrite the position set next.
    EXPECT_FALSE(bar_->TimerRunning());
    bar_->SetPosition(25);
    bar_->Release();
    // Position 25 in steps of 100 ms is 2.5 s, or 25,000,000 units of 100 ns. The tolerance is 50
    // ms.
    EXPECT_NEAR(double(Current()), double(kUnitsPerSecond * 5 / 2), double(kUnitsPerSecond / 20));

    EXPECT_TRUE(host_->Stop());
    host_->SetActive(false);
    host_->ClearGraph();
    EXPECT_EQ(host_->GraphState(), gsUninitialized);
}

TEST_F(PreviewFormTest, OpeningAnotherFileWhilePlayingNeitherHangsNorLeaks) {
    ASSERT_TRUE(OpenPreview(TPreviewMedia::AviWithSound));
    Run(200);
    // Both counts are taken 200 ms into playing the same file, so they compare like with like.
    const int objects = TBCBaseObject::ObjectCount();
    ASSERT_TRUE(OpenPreview(TPreviewMedia::AviWithSound)) << "made inactive while playing, without Stop";
    Run(200);
    EXPECT_EQ(host_->GraphState(), gsPlaying);
    EXPECT_EQ(TBCBaseObject::ObjectCount(), objects);
}

// With the result and the renderer that ended last: the video window's.
TEST_F(PreviewFormTest, TheEndReachesOnGraphCompleteOnTheGuiThread) {
    const std::thread::id gui = std::this_thread::get_id();
    std::vector<std::thread::id> completions;
    HRESULT result = E_FAIL;
    IBaseFilter* renderer = nullptr;
    host_->OnGraphComplete = [&](TObject*, HRESULT hr, IBaseFilter* ended) {
        completions.push_back(std::this_thread::get_id());
        result = hr;
        renderer = ended;
    };
    ASSERT_TRUE(OpenPreview(TPreviewMedia::VideoOnly));
    // Ends after the first 100 ms slice that brings a completion, or after about 5 s for a file of
    // 1 s.
    for (int waited = 0; waited < 5000 && completions.empty(); waited += 100) Run(100);
    // Comparing with a list of one entry checks two things at once: the handler ran exactly once,
    // and on this thread.
    EXPECT_EQ(completions, std::vector<std::thread::id>{gui});
    EXPECT_EQ(result, S_OK);
    EXPECT_EQ(renderer, window_->GetFilter().get());
}

} // namespace
