// The wizards' preview frame on a real clip and the profile summary frame.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <thread>

#include "PreviewGraphSteps.h"
#include "RecordingMessageBoxes.h"
#include "ShellFolders.h"
#include "app/player/PlayerForm.h"
#include "app/profiles/ProfileSummary.h"
#include "app/program/ProgramMain.h"
#include "app/wizards/SourcePreview.h"
#include "engine/AVLib.h"
#include "engine/AVUtils.h"
#include "engine/DvdInfo.h"
#include "engine/DvdStream.h"
#include "engine/StreamProtocol.h"
#include "engine/TestDvd.h"
#include "engine/TestDvdFaults.h"
#include "engine/TestMedia.h"
#include "platform/media/GraphUtil.h"
#include "platform/rtl/Format.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/Application.h"
#include "platform/ui/MessagePump.h"
#include "platform/ui/Screen.h"
#include "platform/ui/comctrls/StatusBar.h"
#include "platform/ui/stdctrls/Label.h"
#include "platform/ui/stdctrls/Panel.h"
#include "platform/ui/stdctrls/StdButtons.h"
#include "platform/win/controls/CommonControlConstants.h"
#include "platform/win/desktop/Desktop.h"
#include "preview/FilterGraph.h"
#include "preview/SeekBar.h"

namespace {

// The hours are not wrapped at a day: 90'000'000 ms are 90'000 s, which reads 25:00:00. Parts of a
// second are cut, not rounded, so 10'999 ms stay at 10 s, and a negative time reads as zero.
TEST(ElapsedTime, ReadsAsTheLongTimeFormatWithHoursPastADay) {
    // The expected texts depend on these format settings, so they are set before the first call.
    SetShellFormatSettings();
    const struct {
        int64_t ms;
        const char16_t* text;
    } cases[] = {
        {0, u"0:00:00"},          {3'000, u"0:00:03"},       {10'999, u"0:00:10"},
        {3'723'000, u"1:02:03"},  {90'000'000, u"25:00:00"}, {360'001'000, u"100:00:01"},
        {-5'000, u"0:00:00"},
    };
    for (const auto& c : cases) EXPECT_EQ(FormatElapsedTime(c.ms), String(c.text)) << c.ms;
}

// One frame is reused for all the figures, so each Show call must replace what the one before it
// left. The two groups are filled and cleared independently of each other.
TEST(VideoInfoFrame, ShowsAndClearsTheProfilesFigures) {
    const auto frame = std::make_unique<TFrameVideoInfo>(nullptr);
    for (TLabel* label : {frame->lblVEncoder, frame->lblFrameSize, frame->lblFrameRate, frame->lblVideoBitrate,
                          frame->lblAudioEncoder, frame->lblChannels, frame->lblSampleRate, frame->lblAudioBitrate})
        EXPECT_TRUE(label->Caption().IsEmpty());
    EXPECT_FALSE(frame->grpAudio->Enabled());

    const struct {
        int channels;
        double bitRate;
        const char16_t* channelText;
        const char16_t* bitRateText;
    } audio[] = {{0, 12.2, u"mono", u"12.2"}, {-1, 128, u"mono", u"128"}, {1, 0.5, u"stereo", u"0.5"}};
    // The channels value is not a count of channels: 1 reads as stereo, while 0 and -1 read as
    // mono. Bit rates keep their fraction only when they have one, so 12.2 stays and 128 gets no
    // decimals.
    for (const auto& c : audio) {
        frame->ShowAudioInfo(u"aac", 44100, c.bitRate, c.channels);
        EXPECT_EQ(frame->lblAudioEncoder->Caption(), String(u"aac"));
        EXPECT_EQ(frame->lblChannels->Caption(), String(c.channelText)) << c.channels;
        EXPECT_EQ(frame->lblSampleRate->Caption(), String(u"44100"));
        EXPECT_EQ(frame->lblAudioBitrate->Caption(), String(c.bitRateText)) << c.bitRate;
    }
    const struct {
        double frameRate;
        const char16_t* text;
    } rates[] = {{29.97, u"29.97"}, {25, u"25.00"}, {30000.0 / 1001, u"29.97"}, {23.976, u"23.98"}, {0, u"Original"}};
    // Rates are rounded to two decimals: 30000/1001 is 29.97003 and reads 29.97, 23.976 reads
    // 23.98, and 25 is padded to 25.00. Zero stands for the source's own rate.
    for (const auto& c : rates) {
        // The height comes last, after the frame rate, and not beside the width; swapping the two
        // would still compile, as both are numbers.
        frame->ShowVideoInfo(u"libx264", 1280, 2500, c.frameRate, 720);
        EXPECT_EQ(frame->lblFrameRate->Caption(), String(c.text)) << c.frameRate;
    }
    EXPECT_EQ(frame->lblVEncoder->Caption(), String(u"libx264"));
    EXPECT_EQ(frame->lblFrameSize->Caption(), String(u"1280x720"));
    EXPECT_EQ(frame->lblVideoBitrate->Caption(), String(u"2500"));
    // The source's own size, and a profile that fixes one side only.
    const struct {
        int width, height;
        const char16_t* text;
    } sizes[] = {{0, 0, u"Original"}, {176, 144, u"176x144"}, {640, 0, u"640x0"}};
    // Only a size with both sides zero reads as Original; 640 with a zero height is still written
    // out as 640x0.
    for (const auto& c : sizes) {
        frame->ShowVideoInfo(u"mpeg4", c.width, 800, 25, c.height);
        EXPECT_EQ(frame->lblFrameSize->Caption(), String(c.text)) << c.width << "x" << c.height;
    }

    frame->ClearVideoInfo();
    EXPECT_TRUE(frame->lblVEncoder->Caption().IsEmpty());
    EXPECT_TRUE(frame->lblFrameRate->Caption().IsEmpty());
    EXPECT_EQ(frame->lblAudioEncoder->Caption(), String(u"aac")) << "the audio group stays";
    frame->ClearAudioInfo();
    EXPECT_TRUE(frame->lblAudioBitrate->Caption().IsEmpty());
}

// Each test gets a shown form with a preview frame on it, a folder for its clips and a recorder in
// place of real message boxes. The helpers act on whatever frame_ points to, so a test may aim
// them at another window's frame.
class PreviewFrame : public ::testing::Test {
protected:
    // Points PulseAudio clients at a socket that does not exist, so that the tests do not depend
    // on a sound server running on the machine. It must be set before the first graph opens; the 1
    // replaces a value already in the environment.
    static void SetUpTestSuite() { setenv("PULSE_SERVER", "unix:/nonexistent/ostrel-preview-frame-tests", 1); }
    // Also called in the middle of a test that has deleted the form, to build a new form and
    // frame; it therefore overwrites both pointers without freeing what they held.
    void SetUp() override {
        SetShellFormatSettings();
        form_ = Application().CreateForm<TForm>();
        form_->SetBoundsRect({20, 20, 420, 380});
        frame_ = new TFramePreview(form_);
        frame_->SetParent(form_);
        form_->Show();
        PumpMessages();
    }
    // Runs before the fixture's members are destroyed, so the windows go while the box recorder
    // and the folder are still there. The last pump handles messages left over from the freeing.
    void TearDown() override {
        FreeApplication();
        FreeScreen();
        PumpMessages();
    }
    // Eighty seconds at one picture a second: long enough for marks in whole seconds.
    String Clip() {
        const String path = String((folders_.Folder() / "预览 clip.avi").string());
        // The 800 gives the eighty seconds, so this length is in tenths of a second.
        WriteTestMedia(path, {VideoTrack(64, 48, "mpeg4", 1)}, 800);
        return path;
    }
    // Tests call this before they read enabled states, hints or images, those of the marks and the
    // time panel included, as they look at what the update made of the graph's current state.
    void UpdateActions() { frame_->actPlay->Update(); }
    bool Reaches(TFilterGraphState state) { return GraphReaches(*frame_->FilterGraph, state); }
    // The ASSERT in here ends only this helper, not the test that called it; the test goes on
    // after a failure, though it is still marked as failed.
    void PauseOpened() {
        frame_->FilterGraph->Pause();
        ASSERT_TRUE(Reaches(gsPaused));
    }
    // The leading :: is needed: inside the class the member's name hides the free function, and
    // the call with two arguments would not compile.
    void SeekGraph(int64_t ms) { ::SeekGraph(*frame_->FilterGraph, ms); }
    int64_t GraphMs() {
        REFERENCE_TIME position = -1;
        GraphSeeking(*frame_->FilterGraph)->GetCurrentPosition(&position);
        // Reference time counts units of 100 ns, so 90'000'000 units become 9'000 ms.
        return RefTimeToMilliseconds(position);
    }
    // Drags the seek bar's thumb with the pointer to Fraction of its channel.
    void DragThumbTo(double fraction) {
        TDSTrackBar* bar = frame_->tbTime;
        RECT thumb{}, channel{};
        SendMessageW(bar->Handle(), TBM_GETTHUMBRECT, 0, LPARAM(&thumb));
        SendMessageW(bar->Handle(), TBM_GETCHANNELRECT, 0, LPARAM(&channel));
        // Grabbing the thumb at its centre keeps the pointer and the thumb's middle together. For
        // a fraction of 0.1125 and a channel 400 pixels wide, the target lies 45 pixels from the
        // channel's left end.
        const TPoint grab = bar->ClientToScreen({(thumb.left + thumb.right) / 2, (thumb.top + thumb.bottom) / 2});
        const TPoint target = bar->ClientToScreen(
            {channel.left + int(fraction * (channel.right - channel.left)), (thumb.top + thumb.bottom) / 2});
        DesktopMouseButton(TDesktopButton::Left, true, {grab.X, grab.Y});
        // The messages are pumped after each step, so that the bar has taken the press before the
        // move arrives, and the move before the release.
        PumpMessages();
        DesktopMouseMove({target.X, target.Y});
        PumpMessages();
        DesktopMouseButton(TDesktopButton::Left, false, {target.X, target.Y});
        PumpMessages();
    }

    TShellFolders folders_;
    TRecordingMessageBoxes boxes_;
    // Declared after boxes_, which it refers to, so that it is destroyed first and never outlives
    // the recorder.
    TMessageBoxServiceScope boxesInstalled_{boxes_};
    TForm* form_ = nullptr;
    TFramePreview* frame_ = nullptr;
};

TEST_F(PreviewFrame, WithoutASourcePlayMarksAndSeekBarAreDisabled) {
    UpdateActions();
    EXPECT_FALSE(frame_->actPlay->Enabled());
    EXPECT_FALSE(frame_->actSetStart->Enabled());
    EXPECT_FALSE(frame_->actSetEnd->Enabled());
    EXPECT_FALSE(frame_->pnlTime->Enabled());
    // A disabled action refuses to run and returns false, so the label below keeps its initial
    // text.
    EXPECT_FALSE(frame_->actSetStart->Execute());
    EXPECT_EQ(frame_->lblStart->Caption(), String(u"Start[0:0:0]"));
}

TEST_F(PreviewFrame, PlayAndPauseFollowTheGraphsStates) {
    frame_->OpenPreview(Clip());
    ASSERT_TRUE(boxes_.Boxes.empty());
    ASSERT_TRUE(frame_->FilterGraph->Active());
    // Image, hint, marks enabled, seek bar enabled; per state.
    const auto expectState = [&](TFilterGraphState state, int image, const char16_t* hint, bool marks) {
        ASSERT_TRUE(Reaches(state)) << int(state);
        UpdateActions();
        EXPECT_TRUE(frame_->actPlay->Enabled());
        EXPECT_EQ(frame_->actPlay->ImageIndex(), image) << int(state);
        EXPECT_EQ(frame_->actPlay->Hint(), String(hint)) << int(state);
        EXPECT_EQ(frame_->actSetStart->Enabled(), marks) << int(state);
        EXPECT_EQ(frame_->actSetEnd->Enabled(), marks) << int(state);
        EXPECT_EQ(frame_->pnlTime->Enabled(), marks) << int(state);
    };
    // An opened but unstarted graph shows the same image as a paused one, yet its hint still reads
    // Pause; the hint turns to Play only on pausing. Marks and seek bar need a graph that is
    // playing or paused.
    expectState(gsStopped, 0, u"Pause", false);
    ASSERT_TRUE(frame_->actPlay->Execute());
    expectState(gsPlaying, 1, u"Pause", true);
    ASSERT_TRUE(frame_->actPlay->Execute());
    expectState(gsPaused, 0, u"Play", true);
    ASSERT_TRUE(frame_->actPlay->Execute());
    expectState(gsPlaying, 1, u"Pause", true);

    frame_->StopPreview();
    EXPECT_FALSE(frame_->FilterGraph->Active());
    EXPECT_EQ(frame_->FilterGraph->GraphState(), gsUninitialized);
    UpdateActions();
    EXPECT_FALSE(frame_->actPlay->Enabled());
}

TEST_F(PreviewFrame, MarksTakeTheGraphsPositionInWholeSecondsHalvesToEven) {
    frame_->OpenPreview(Clip());
    PauseOpened();
    ASSERT_EQ(frame_->tbTime->SelStart(), 0);
    // The bar counts in timer intervals and the label in seconds. Position 5 at 500 ms is 2.5 s
    // and goes down to 2, position 7 is 3.5 s and goes up to 4, both to the even second; 17 at 100
    // ms is 1.7 s and reads 2.
    const struct {
        uint32_t interval;
        int position;
        const char16_t* text;
    } cases[] = {
        {1000, 75, u"0:1:15"}, {1000, 0, u"0:0:0"}, {500, 5, u"0:0:2"}, {500, 7, u"0:0:4"}, {100, 17, u"0:0:2"},
    };
    for (const auto& c : cases) {
        frame_->tbTime->SetTimerInterval(c.interval);
        SeekGraph(int64_t(c.position) * c.interval);
        ASSERT_TRUE(frame_->actSetStart->Execute());
        EXPECT_EQ(frame_->tbTime->SelStart(), c.position);
        EXPECT_EQ(frame_->lblStart->Caption(), u"Start[" + String(c.text) + u"]") << c.interval << " " << c.position;
    }
    // Back to one step a second, so that 79 s, still inside the clip, is also position 79 on the
    // bar.
    frame_->tbTime->SetTimerInterval(1000);
    SeekGraph(79'000);
    ASSERT_TRUE(frame_->actSetEnd->Execute());
    EXPECT_EQ(frame_->tbTime->SelEnd(), 79);
    EXPECT_EQ(frame_->lblEnd->Caption(), String(u"End[0:1:19]"));

    // A reopened source starts without marks; the labels keep their last texts.
    frame_->OpenPreview(Clip());
    EXPECT_EQ(frame_->tbTime->SelStart(), 0);
    EXPECT_EQ(frame_->tbTime->SelEnd(), 0);
}

// Paused before the bar's timer first ticked, the thumb dragged to the places
// of 9 s and 24 s of the 80 s clip: the marks read where the graph went.
TEST_F(PreviewFrame, MarksSetBeforeTheFirstTickReadWhereTheThumbSentTheGraph) {
    frame_->OpenPreview(Clip());
    ASSERT_TRUE(frame_->actPlay->Execute());
    // The second run pauses what the first one started. No messages are pumped between the two,
    // which leaves the bar's timer no turn from the test before the pause.
    ASSERT_TRUE(frame_->actPlay->Execute());
    ASSERT_TRUE(Reaches(gsPaused));
    UpdateActions();
    ASSERT_TRUE(frame_->pnlTime->Enabled());
    EXPECT_NEAR(frame_->tbTime->Max(), 80, 1) << "the bar spans the clip before any tick";
    TDSTrackBar* bar = frame_->tbTime;
    const struct {
        double seconds;
        TAction* action;
        TLabel* label;
        const char16_t* caption;
        std::function<int()> selection;
    } marks[] = {
        {9, frame_->actSetStart, frame_->lblStart, u"Start", [bar] { return bar->SelStart(); }},
        {24, frame_->actSetEnd, frame_->lblEnd, u"End", [bar] { return bar->SelEnd(); }},
    };
    for (const auto& m : marks) {
        DragThumbTo(m.seconds / 80);
        // The thumb lands on whole pixels, so the graph may miss the wanted second by one. The
        // mark is therefore compared exactly with the graph's own position, and only loosely with
        // the wanted one.
        const int64_t graphSeconds = GraphMs() / 1000;
        EXPECT_NEAR(double(graphSeconds), m.seconds, 1) << String(m.caption).ToUtf8();
        ASSERT_TRUE(m.action->Execute());
        EXPECT_EQ(m.selection(), graphSeconds) << String(m.caption).ToUtf8();
        EXPECT_EQ(m.label->Caption(), String(m.caption) + u"[" + FormatHMS(graphSeconds) + u"]");
    }
}

// Unlike a successful reopening, which clears the marks, a failed one keeps the mark at 10 s and
// its label, while the earlier clip's graph is gone.
TEST_F(PreviewFrame, ASourceThatCannotBeOpenedIsReportedAndLeavesTheMarks) {
    frame_->OpenPreview(Clip());
    PauseOpened();
    SeekGraph(10'000);
    ASSERT_TRUE(frame_->actSetStart->Execute());

    const String text = String((folders_.Folder() / "notes.txt").string());
    WriteWholeFile(folders_.Folder() / "notes.txt", "not a clip");
    frame_->OpenPreview(text);
    ASSERT_EQ(boxes_.Boxes.size(), 1u);
    // The path comes twice: once from the frame's own sentence and once from the reason, which
    // ends in FFmpeg's text for invalid data.
    EXPECT_EQ(boxes_.Boxes[0].Text, Format(u"can not open the file %s! Input file %s is not a media file: "
                                           u"Invalid data found when processing input",
                                           {text, text}));
    EXPECT_FALSE(frame_->FilterGraph->Active());
    EXPECT_EQ(frame_->tbTime->SelStart(), 10);
    EXPECT_EQ(frame_->lblStart->Caption(), String(u"Start[0:0:10]"));
}

TEST_F(PreviewFrame, TheStatusShowsPositionAndDurationFromTheBarsTimer) {
    frame_->OpenPreview(Clip());
    // Calls the handler directly with a position of 3 s and a duration of 10 s, so the text
    // depends neither on a real tick nor on the clip's 80 s.
    frame_->tbTime->OnTimer()(frame_->tbTime, 3'000, 10'000);
    EXPECT_EQ(frame_->StatusBar->Panels()->Items(0)->Text(), String(u"Position: 0:00:03 Duration: 0:00:10"));
    frame_->OpenPreview(Clip());
    EXPECT_TRUE(frame_->StatusBar->Panels()->Items(0)->Text().IsEmpty()) << "a new source clears it";
}

// The wizard's frame and the player's window, freed in any state of their
// preview, end its threads first: no thread uses FFmpeg afterwards, so an
// unload at the program's end has nothing to wait for.
TEST_F(PreviewFrame, FreeingTheWindowInAnyStateEndsEveryThreadThatUsesFFmpeg) {
    const String clip = Clip();
    const String notes = String((folders_.Folder() / "notes.txt").string());
    WriteWholeFile(folders_.Folder() / "notes.txt", "not a clip");
    // The steps reach the preview through frame_ at the time they run, so the same table serves
    // the wizard's frame and the player's.
    const struct {
        const char* state;
        std::function<void()> reach;
    } states[] = {
        {"opened", [] {}},
        {"playing", [&] { frame_->FilterGraph->Play(); }},
        {"paused", [&] { PauseOpened(); }},
        {"seeking",
         [&] {
             frame_->FilterGraph->Play();
             // There is no wait after the seek, so the window may be deleted while the graph is
             // still working on it.
             SeekGraph(40'000);
         }},
        {"a source failing", [&] { frame_->OpenPreview(notes); }},
    };
    for (const bool player : {false, true})
        for (const auto& s : states) {
            SCOPED_TRACE(std::string(s.state) + (player ? " in the player" : " in the wizard's frame"));
            // In the player's rounds the fixture's form stays alive beside the player, and only
            // the player is deleted.
            TForm* window = form_;
            if (player) {
                auto* form = Application().CreateForm<TFormPlayer>();
                form->Show();
                frame_ = form->FramePreview;
                window = form;
            }
            frame_->OpenPreview(clip);
            ASSERT_TRUE(frame_->FilterGraph->Active());
            s.reach();
            delete window;
            PumpMessages();
            // With no time allowed for waiting, the unload succeeds only if no thread still uses
            // FFmpeg once the window is gone. The library is then loaded again for the next round.
            EXPECT_TRUE(UnloadAVLibWithin(std::chrono::milliseconds(0)));
            LoadAVLib();
            // The wizard's rounds deleted form_, and its frame with it, so both are built anew;
            // the player's rounds set frame_ themselves.
            if (!player) SetUp();
        }
    boxes_.Boxes.clear();
}

TEST_F(PreviewFrame, ThePlayersWindowPlaysItsFileWithoutTheMarks) {
    const String clip = Clip();
    auto* player = Application().CreateForm<TFormPlayer>();
    player->Show();
    ASSERT_TRUE(player->Play(clip));
    // The caption carries the file's name without its folder.
    EXPECT_EQ(player->Caption(), String(u"Ostrel 播放器 - 预览 clip.avi"));
    EXPECT_FALSE(player->FramePreview->actSetStart->Visible());
    EXPECT_FALSE(player->FramePreview->actSetEnd->Visible());
    EXPECT_FALSE(player->FramePreview->lblStart->Visible());
    EXPECT_TRUE(player->FramePreview->actPlay->Visible());

    // A missing file makes Play return false after one box, and the clip that was open before is
    // no longer active.
    EXPECT_FALSE(player->Play(clip + u".missing"));
    ASSERT_EQ(boxes_.Boxes.size(), 1u);
    EXPECT_FALSE(player->FramePreview->FilterGraph->Active());
}

// A title of an image cut short plays what reads, and its end says why it came there.
TEST_F(PreviewFrame, ADiscTitleCutShortSaysWhyItsPlayingEnded) {
    const String image((folders_.Folder() / "cut.iso").string());
    CutTestDvdImage(image);
    const TDvdInfo info(image);
    ASSERT_GE(info.TitleCount(), 1);
    const TDvdTitle& title = *info.Titles(0);
    // The test keeps its own share of the stream, so that it can still ask for the read fault
    // after the preview has ended.
    auto stream = std::make_shared<TDvdStream>(image, title.Index(), 1, 1, title.ChapterCount());
    const String url = StreamURL(RegisterStream(stream));
    frame_->OpenPreview(url);
    ASSERT_TRUE(boxes_.Boxes.empty());
    frame_->FilterGraph->Play();
    // The box comes only once playing reaches the cut, so messages are pumped until it appears.
    // The limit of 60 s turns a box that never comes into a failure instead of a hang.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (boxes_.Boxes.empty() && std::chrono::steady_clock::now() < end) {
        PumpMessages();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_EQ(boxes_.Boxes.size(), 1u);
    EXPECT_EQ(boxes_.Boxes[0].Text, u"预览只能播放到这里，后面的内容读不出：" + stream->ReadFault());
    // Without this check an empty fault would satisfy the comparison above with a box that gives
    // no reason.
    EXPECT_FALSE(stream->ReadFault().IsEmpty());
    frame_->StopPreview();
}

// A title whose blocks stop reading while the preview opens it (its packs
// scrambled from the first on, its end clear), and its video objects copied
// off the disc as a file, are not played, and the box says why; the title's
// box names the disc and the title, never the stream the preview reads.
TEST_F(PreviewFrame, ADiscTitleOrAFileThatDoesNotOpenSaysWhy) {
    const String disc = ScrambledDvdCopy(TestDvdSoundFormatsFolder(), "half-encrypted", 0.5);
    auto stream = std::make_shared<TDvdStream>(disc, 1, 1, 1, 3);
    const String title = StreamURL(RegisterStream(stream));
    const String objects = disc + "/VIDEO_TS/VTS_01_1.VOB";
    // The sources are held by reference, so title and objects must outlive the table. The first
    // goes through the registered stream and the second is opened as a plain file, hence the two
    // different wordings.
    const struct {
        const String& source;
        String box;
    } cases[] = {
        {title, Format(u"无法预览%s (title 1)：%s", {disc, DvdReadFaultMessage(disc, {{1, 0, TDvdFault::Encrypted}})})},
        {objects, Format(u"can not open the file %s! %s",
                         {objects, InputFaultMessage(TInputFault::Encrypted, objects)})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source.ToUtf8());
        // Cleared for each case, so that the count of one below belongs to this source alone.
        boxes_.Boxes.clear();
        frame_->OpenPreview(c.source);
        ASSERT_EQ(boxes_.Boxes.size(), 1u);
        EXPECT_EQ(boxes_.Boxes[0].Text, c.box);
        EXPECT_FALSE(frame_->FilterGraph->Active());
    }
}

} // namespace
