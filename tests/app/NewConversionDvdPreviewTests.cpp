// The wizard's preview of a real disc's title: it follows the chosen title,
// chapters and angle off the window's thread, the marks refer to what it
// shows, and a disc that does not open or read is told once, with why.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>

#include "NewConversionFixture.h"
#include "PreviewGraphSteps.h"
#include "ScopedEnvironment.h"
#include "TaskFixture.h"
#include "app/tasks/RunFailureNotice.h"
#include "app/tasks/Tasks.h"
#include "app/wizards/DiscWork.h"
#include "app/wizards/DvdCombo.h"
#include "app/wizards/SourcePreview.h"
#include "controls/XcWizard.h"
#include "engine/AVConverter.h"
#include "engine/ConversionSettings.h"
#include "engine/ConverterWaits.h"
#include "engine/DvdStream.h"
#include "engine/InputFaults.h"
#include "engine/StreamProtocol.h"
#include "engine/TestDvd.h"
#include "engine/TestDvdFaults.h"
#include "engine/TestDvdHostile.h"
#include "platform/rtl/Format.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Timer.h"
#include "platform/ui/comctrls/StatusBar.h"
#include "platform/win/message/Messages.h"
#include "preview/FilterGraph.h"
#include "preview/SeekBar.h"

namespace {

namespace fs = std::filesystem;

class NewConversionDvdPreviewTest : public NewConversionTest {
protected:
    // A shown wizard with an MP4 profile on the disc, folder or image at Path,
    // its titles listed and the first one previewed; no drive of the system's.
    TFormNewConversion& DiscWizard(const String& path) {
        TFormNewConversion& wizard = Wizard();
        const fs::path none = units_.Folders().Folder() / "no drives";
        wizard.cbbDrive->SetRoots({none / "sys", none / "mounts", none / "by-label"});
        ChooseProfile(wizard, kMp4Category, kMp4Profile);
        wizard.Show();
        wizard.OpenSource(path);
        WaitForDvdTitles(wizard);
        return wizard;
    }
    static void Choose(TComboBox* combo, const String& item) {
        combo->SetItemIndex(combo->Items()->IndexOf(item));
        ASSERT_GE(combo->ItemIndex(), 0) << item.ToUtf8();
        combo->OnChange(combo);
    }
    // Pauses the preview and sets the mark of Action at Ms.
    static void Mark(TFramePreview& preview, TAction* action, int64_t ms) {
        TFilterGraph& graph = *preview.FilterGraph;
        graph.Pause();
        ASSERT_TRUE(GraphReaches(graph, gsPaused));
        SeekGraph(graph, ms);
        ASSERT_TRUE(action->Execute());
    }
    std::vector<String> Boxes() const {
        std::vector<String> texts;
        for (const auto& box : boxes_.Boxes) texts.push_back(box.Text);
        return texts;
    }
};

// Converts the settings' source as a task does; the failure, empty when it completed.
String Convert(const TConversionSettings& settings, const String& output) {
    TAVConverter converter(nullptr);
    converter.InputFiles()->Add(settings.SourceFiles()->Strings(0));
    converter.OutputFiles()->Add(output);
    converter.SetConvertOptions(settings.ConvertOptions());
    bool done = false;
    String failure;
    converter.OnError = [&](TObject*, const String& message, const String&, bool& handled) {
        failure = message;
        handled = true;
        done = true;
    };
    converter.OnComplete = [&](TObject*) { done = true; };
    converter.StartConversion(nullptr);
    if (!PumpUntil([&] { return done; })) return u"no end within two minutes";
    return failure.IsEmpty() && converter.Failed() ? converter.ErrorMessage() : failure;
}

// Title 1's chapters 2 and 3 (from 2 s of the 6 s title) in the preview, marked
// from its 1 s to its 2 s: the output's first picture is the one shown at 1 s.
TEST_F(NewConversionDvdPreviewTest, MarksSetAfterAChapterChangeCutFromThePictureThePreviewShowed) {
    const String disc = TestDvdFolder();
    TFormNewConversion& wizard = DiscWizard(disc);
    Choose(wizard.cbbChapter, u"2");
    WaitForDvdTitles(wizard);
    ASSERT_TRUE(wizard.FramePreview->FilterGraph->Active());
    Mark(*wizard.FramePreview, wizard.FramePreview->actSetStart, 1000);
    Mark(*wizard.FramePreview, wizard.FramePreview->actSetEnd, 2000);
    ASSERT_EQ(wizard.FramePreview->tbTime->SelStart(), 1);

    const auto chapters = std::make_shared<TDvdStream>(disc, 1, 1, 2, 3);
    const int id = RegisterStream(chapters);
    const std::vector<TDecodedPicture> shown = DecodePictures(StreamURL(id) + ".vob");
    UnregisterStream(id);
    ASSERT_FALSE(shown.empty());
    const auto marked = std::find_if(shown.begin(), shown.end(),
                                     [&](const TDecodedPicture& p) { return p.time >= shown[0].time + 0.999; });
    ASSERT_NE(marked, shown.end());

    const std::unique_ptr<TConversionSettings> settings = wizard.BuildConversionSettings();
    const String output = File("marked.mp4");
    ASSERT_EQ(Convert(*settings, output), String());
    const std::vector<TDecodedPicture> converted = DecodePictures(output);
    ASSERT_FALSE(converted.empty());
    EXPECT_NEAR(converted[0].luma, marked->luma, 2);
    EXPECT_TRUE(boxes_.Boxes.empty());
}

// Marks that fit the newly chosen chapters stay; those past their end go, with a word.
TEST_F(NewConversionDvdPreviewTest, MarksStayWhileTheyFitThePreviewedChaptersAndGoWithAWordWhenNot) {
    TFormNewConversion& wizard = DiscWizard(TestDvdFolder());
    TFramePreview& preview = *wizard.FramePreview;
    Mark(preview, preview.actSetStart, 1000);
    Mark(preview, preview.actSetEnd, 3000);

    Choose(wizard.cbbChapter, u"2");
    WaitForDvdTitles(wizard);
    EXPECT_EQ(preview.tbTime->SelStart(), 1) << "within the 4 s of chapters 2 and 3";
    EXPECT_EQ(preview.tbTime->SelEnd(), 3);
    EXPECT_TRUE(boxes_.Boxes.empty());

    Choose(wizard.cbbChapter, u"3");
    WaitForDvdTitles(wizard);
    EXPECT_EQ(preview.tbTime->SelStart(), 0) << "past the 2 s of chapter 3";
    EXPECT_EQ(preview.tbTime->SelEnd(), 0);
    EXPECT_EQ(preview.lblEnd->Caption(), String(u"End[0:0:0]"));
    EXPECT_EQ(Boxes(), std::vector<String>{u"剪切标记超出了预览内容的长度，已清除。"});
}

// A reader that exits by itself is told as the reader's fault, in one
// Chinese box each, where the disc's scan does not open and where the
// preview does not open a title; never as a damaged disc.
TEST_F(NewConversionDvdPreviewTest, AReaderThatExitsByItselfIsNamedAsItselfAtTheScanAndThePreview) {
    const String disc = TestDvdFolder();
    {
        const TScopedEnvironment reader("OSTREL_DVD_READER", "/bin/false");
        DiscWizard(disc);
        EXPECT_EQ(Boxes(), std::vector<String>{u"打不开DVD：DVD读取进程 /bin/false 自行退出，退出码 1。这不是光盘的问题："
                                                u"请重新安装本程序，或用 OSTREL_DVD_READER 指定能运行的读取程序"});
    }
    boxes_.Boxes.clear();
    TFormNewConversion& wizard = DiscWizard(disc);
    ASSERT_TRUE(boxes_.Boxes.empty());
    const TScopedEnvironment reader("OSTREL_DVD_READER", "/bin/false");
    Choose(wizard.cbbTitle, wizard.cbbTitle->Items()->Strings(1));
    WaitForDvdTitles(wizard);
    EXPECT_EQ(Boxes(), std::vector<String>{u"无法预览" + disc + u" (title 2)：DVD读取进程 /bin/false 自行退出，退出码 1。"
                                                u"这不是光盘的问题：请重新安装本程序，或用 OSTREL_DVD_READER 指定能运行的读取程序"});
}

// A reader held at its first batch of blocks, as a slow drive holds it: the
// window answers, and the preview opens once the reader lets go.
TEST_F(NewConversionDvdPreviewTest, TheWindowAnswersWhileThePreviewOpensATitle) {
    const String disc = TestDvdFolder();
    TFormNewConversion& wizard = DiscWizard(disc);
    const TDvdReaderHold hold("read 1");
    Choose(wizard.cbbTitle, wizard.cbbTitle->Items()->Strings(1));
    ASSERT_TRUE(PumpUntil([&] { return hold.Held(); }));
    bool answered = false;
    TThread::Queue(nullptr, [&] { answered = true; });
    ASSERT_TRUE(PumpUntil([&] { return answered; }));
    EXPECT_TRUE(wizard.DvdPreviewOpening());
    EXPECT_FALSE(wizard.FramePreview->FilterGraph->Active());
    EXPECT_FALSE(wizard.CanFinish()) << "the marks may yet be cleared";

    hold.LetGo();
    WaitForDvdTitles(wizard);
    EXPECT_TRUE(wizard.FramePreview->FilterGraph->Active());
    EXPECT_TRUE(wizard.CanFinish());
    EXPECT_TRUE(boxes_.Boxes.empty());
}

namespace {

// How long the calling thread has run or waited for a processor
// (/proc's schedstat); 0 where the kernel keeps no such figures.
std::chrono::nanoseconds ScheduledTime() {
    int64_t ran = 0, queued = 0;
    std::ifstream("/proc/thread-self/schedstat") >> ran >> queued;
    return std::chrono::nanoseconds(ran + queued);
}

// One look at the window's thread.
struct TThreadLook {
    std::chrono::steady_clock::time_point at = std::chrono::steady_clock::now();
    std::chrono::nanoseconds scheduled = ScheduledTime();
};

// What the thread slept between two looks: a window waiting on its reader
// sleeps, one slowed by a loaded machine runs or waits for a processor.
std::chrono::milliseconds Slept(const TThreadLook& from, const TThreadLook& to) {
    return std::chrono::duration_cast<std::chrono::milliseconds>((to.at - from.at) - (to.scheduled - from.scheduled));
}

} // namespace

// Readers that answer a second late (a slow or retrying drive) or never (a
// drive stuck on a read), at the disc's opening or at the title's blocks: the
// wizard's messages keep flowing, sampled as the program driver samples the
// program (a timer every tenth of a second; what counts is how long the
// window's thread slept between two samples, not how long a loaded machine
// kept it from running), its preview says the disc is read, and 取消 ends the
// wait at once.
TEST_F(NewConversionDvdPreviewTest, TheWindowAnswersWhileTheDiscAnswersLateOrNeverAndCancelEndsTheWait) {
    using Clock = std::chrono::steady_clock;
    // Past a late answer: the wizard is sampled this long, or this long into
    // the preview's reading of the title once that starts, then cancelled.
    constexpr auto kSampled = std::chrono::milliseconds(1500);
    constexpr auto kPreviewSampled = std::chrono::milliseconds(1200);
    // Room over the tenth of a second the window sleeps between samples,
    // below one late answer waited for on the window's thread.
    constexpr auto kLongestSleep = std::chrono::milliseconds(900);
    const String image = TestDvdImage();
    const struct {
        const char* what;
        const char* cue;
        bool never;
    } cases[] = {
        {"the disc's openings a second late", "open 1 late", false},
        // From after the blocks the title's opening reads: the preview's look at it.
        {"the title's blocks a second a batch", "read 6 late", false},
        {"the disc's opening never answered", "open 1", true},
        {"the title's blocks never read", "read 2", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::optional<TDvdReaderCue> late;
        std::optional<TDvdReaderHold> hold;
        if (c.never) hold.emplace(c.cue);
        else late.emplace(c.cue);
        // The wizard's start counts: what waits before its loop runs is a gap too.
        std::vector<TThreadLook> samples(1);
        std::optional<Clock::time_point> previewRead;
        std::optional<TThreadLook> cancelled;
        String status;
        TTimer sampler(nullptr);
        sampler.SetInterval(100);
        sampler.SetOnTimer([&](TObject*) {
            samples.emplace_back();
            auto* wizard = dynamic_cast<TFormNewConversion*>(Screen().ActiveForm());
            if (!wizard || cancelled) return;
            const Clock::time_point now = samples.back().at;
            if (wizard->DvdPreviewOpening() && !previewRead) previewRead = now;
            if (now - samples.front().at < kSampled && !(previewRead && now - *previewRead >= kPreviewSampled))
                return;
            status = wizard->FramePreview->StatusBar->Panels()->Items(0)->Text();
            cancelled.emplace();
            wizard->wizNewConversion->ButtonCancel()->Control()->Click();
            PostMessageW(wizard->Handle(), WM_NULL, 0, 0);
        });
        sampler.SetEnabled(true);
        EXPECT_EQ(RunNewConversionWizard(image), nullptr);
        samples.emplace_back();
        sampler.SetEnabled(false);

        ASSERT_TRUE(cancelled);
        EXPECT_EQ(status, String(u"正在读取光盘，请稍候……"));
        EXPECT_LT(Slept(*cancelled, samples.back()), kLongestSleep) << "取消 ends the wait";
        std::chrono::milliseconds longest{};
        for (size_t i = 1; i < samples.size(); ++i) longest = std::max(longest, Slept(samples[i - 1], samples[i]));
        EXPECT_LT(longest, kLongestSleep);
        if (hold) hold->LetGo();
        // The work let go ends before its reader's words go.
        EndDiscWork();
        EXPECT_TRUE(boxes_.Boxes.empty());
    }
}

// Titles whose cell commands jump back to a cell and over one: the list
// gives each the length it plays, every chapter previews without a box, also
// those the title's play from its first chapter does not reach, and the
// task's length is what its chapters read.
TEST_F(NewConversionDvdPreviewTest, ChaptersPassedByACellCommandPreviewAndTheTaskHasTheLengthTheyRead) {
    TFormNewConversion& wizard = DiscWizard(TestDvdCellCommandFolder());
    std::vector<String> titles;
    for (int i = 0; i < wizard.cbbTitle->Items()->Count(); ++i) titles.push_back(wizard.cbbTitle->Items()->Strings(i));
    EXPECT_EQ(titles, (std::vector<String>{u"1(00:00:04)", u"2(00:00:04)"}));
    const struct {
        int title;
        const char16_t* first;
        const char16_t* through;
        double seconds;
    } cases[] = {{1, u"1", u"3", 4}, {1, u"3", u"3", 2}, {2, u"2", u"2", 2}, {2, u"2", u"3", 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(Format(u"title %d, chapters %s..%s", {c.title, String(c.first), String(c.through)}).ToUtf8());
        Choose(wizard.cbbTitle, wizard.cbbTitle->Items()->Strings(c.title - 1));
        Choose(wizard.cbbChapter, c.first);
        Choose(wizard.cbbThrough, c.through);
        WaitForDvdTitles(wizard);
        EXPECT_TRUE(wizard.FramePreview->FilterGraph->Active());
        EXPECT_NEAR(wizard.BuildConversionSettings()->Duration(), c.seconds, 0.1);
    }
    EXPECT_EQ(Boxes(), std::vector<String>());
}

// A disc that does not open says why: the reader's file and why it does not
// run, the disc's information files that do not read.
TEST_F(NewConversionDvdPreviewTest, ADiscThatDoesNotOpenSaysWhy) {
    const fs::path folder = units_.Folders().Folder();
    const fs::path damaged = folder / "damaged";
    fs::create_directories(damaged / "VIDEO_TS");
    std::ofstream(damaged / "VIDEO_TS" / "VIDEO_TS.IFO") << "data";
    std::ofstream(damaged / "VIDEO_TS" / "VIDEO_TS.BUP") << "data";
    const fs::path notRunnable = folder / "not-runnable-reader";
    std::ofstream(notRunnable) << "no program";
    const fs::path noProgram = folder / "junk-reader";
    std::ofstream(noProgram) << "junk bytes";
    fs::permissions(noProgram, fs::perms::owner_all);
    const String disc = TestDvdFolder();
    const struct {
        const char* what;
        fs::path reader; // empty: the program's
        String disc;
        String why;
    } cases[] = {
        {"the information and its backup damaged", {}, String(damaged.string()),
         u"its VIDEO_TS.IFO and VIDEO_TS.BUP are both missing or damaged."},
        {"no reader", folder / "missing-reader", disc,
         Format(u"the DVD reader %s is missing or cannot be run.", {String((folder / "missing-reader").string())})},
        {"a reader not to be run", notRunnable, disc,
         Format(u"the DVD reader %s is missing or cannot be run.", {String(notRunnable.string())})},
        {"a reader that is no program", noProgram, disc,
         Format(u"the DVD reader %s cannot be started: Exec format error.", {String(noProgram.string())})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        boxes_.Boxes.clear();
        const TScopedEnvironment reader("OSTREL_DVD_READER",
                                        c.reader.empty() ? nullptr : c.reader.string().c_str());
        DiscWizard(c.disc);
        EXPECT_EQ(Boxes(), std::vector<String>{Format(u"打不开DVD：The DVD %s cannot be opened: ", {c.disc}) + c.why});
    }
}

// An image cut short in title 1's last chapter: the list's box names the
// block where the title stops reading, and neither the chapter's preview
// played to there nor its run as a task tells it again; the task's log names
// the same block.
TEST_F(NewConversionDvdPreviewTest, ADamagedTitleIsToldOnceInTheListNamingTheBlockWhereItsReadingStops) {
    const String image((units_.Folders().Folder() / "cut.iso").string());
    const int64_t unreadable = CutTestDvdImage(image);
    TFormNewConversion& wizard = DiscWizard(image);
    ASSERT_EQ(boxes_.Boxes.size(), 1u);
    const String told = boxes_.Boxes[0].Text;
    EXPECT_TRUE(told.starts_with(
        Format(u"DVD“%s”有标题不能完整读取：\n光盘已损坏或镜像不完整：标题 1 的第 %d 块读不出，", {image, unreadable})))
        << told.ToUtf8();
    Choose(wizard.cbbChapter, u"3");
    WaitForDvdTitles(wizard);
    TFilterGraph& graph = *wizard.FramePreview->FilterGraph;
    ASSERT_TRUE(graph.Active());
    bool ended = false;
    const auto tellEnd = graph.OnGraphComplete;
    graph.OnGraphComplete = [&](TObject* sender, HRESULT result, IBaseFilter* renderer) {
        tellEnd(sender, result, renderer);
        ended = true;
    };
    graph.Play();
    ASSERT_TRUE(PumpMessagesUntil([&] { return ended; }, 60));
    EXPECT_EQ(Boxes(), std::vector<String>{told});

    const std::unique_ptr<TConversionSettings> settings = wizard.BuildConversionSettings();
    settings->SetTargetFile(File("cut title.mp4"));
    TTaskTrees trees;
    TSemaphore slots{1, 1, String()};
    TAVTask* task = AddTask(trees.root, settings.get(), &slots);
    ASSERT_NE(task, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return !task->Busy(); }));
    EXPECT_EQ(task->Status(), stError);
    EXPECT_NE(task->Log()->IndexOf(DvdReadFaultMessage(image, {{1, unreadable}})), -1) << task->Log()->Text().ToUtf8();
    // The notice tells the failures not told yet together: the run's would come with this one.
    TellRunFailure(u"later", u"cause");
    ASSERT_TRUE(PumpUntil([&] { return boxes_.Boxes.size() > 1; }));
    EXPECT_EQ(Boxes(), (std::vector<String>{told, u"转换失败：later\ncause"}));
}

} // namespace
