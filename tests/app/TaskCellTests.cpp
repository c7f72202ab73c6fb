// The texts a task gives the task list's cells.

#include <gtest/gtest.h>

#include <filesystem>
#include <limits>
#include <memory>
#include <vector>

#include "TaskFixture.h"
#include "app/program/ProgramMain.h"
#include "app/tasks/TaskCells.h"
#include "app/tasks/Tasks.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Threads.h"
#include "platform/ui/Application.h"
#include "platform/ui/Forms.h"

namespace {

// Stands for "to the end" as a recording time. Cut passes it on unscaled, because multiplying it
// by a million would overflow.
constexpr int64_t kWhole = std::numeric_limits<int64_t>::max();

// A source of Seconds converted from Start for Length seconds (kWhole: to its end).
void Cut(TConversionSettings& settings, double seconds, int64_t start, int64_t length) {
    // The marks are stored in microseconds while the duration stays in seconds: Cut(s, 60, 10, 20)
    // sets a duration of 60, a start of 10000000 and a recording time of 20000000.
    constexpr int64_t kMicro = 1000000;
    settings.SetDuration(seconds);
    settings.ConvertOptions()->SetStartTime(start * kMicro);
    settings.ConvertOptions()->SetRecordingTime(length == kWhole ? kWhole : length * kMicro);
}

// Runs each test under the shell's number and date formats, which the expected texts depend on.
// The formats are global to the program, so the fixture puts the earlier ones back for the tests
// that follow.
class TaskCells : public testing::Test {
protected:
    // The copy is taken in the initializer list, before the body changes the global formats; taken
    // afterwards, it would restore the shell's formats instead of the earlier ones.
    TaskCells() : formats_(FormatSettings()) { SetShellFormatSettings(); }
    ~TaskCells() override { FormatSettings() = formats_; }

    TFormatSettings formats_;
    TShellTasks shell_;
};

// A column's meaning depends on whether the task is finished: column 6 is the progress of an
// unfinished task and the date of a finished one, and columns 7 to 9 carry figures of unfinished
// tasks. That is why a case names both the state and the column.
TEST_F(TaskCells, EachColumnShowsItsText) {
    const String existing = String((shell_.folders.Folder() / "kept.mp4").string());
    // Sizes show in whole kilobytes, rounded down: 3000 / 1024 = 2.9 gives 2KB, and the 5000 of a
    // later case gives 4KB. The path named removed below is never written, so it stands for an
    // output that is gone.
    WriteWholeFile(existing.ToUtf8(), std::string(3000, 'x'));
    const String removed = String((shell_.folders.Folder() / "removed.mp4").string());
    struct TCase {
        const char* name;
        std::function<void(TConversionSettings&)> settings;
        bool finished;
        int column;
        String text;
    };
    // Durations round to the nearest second, with halves going to the even one: 3599.5 becomes
    // 3600, 0.5 becomes 0 and 2.5 becomes 2. A cut is limited by its source: from 45 of 3600
    // seconds to the end leaves 3555, or 0:59:15; 90 seconds asked of 60 give 60; a start at 70 of
    // 60 leaves 0, not a negative length.
    const TCase cases[] = {
        {"dvd source", [](TConversionSettings& s) { s.SetSourceType(stDvd), s.SetDvdVolume(u"MOVIE"), s.SetDvdTitle(2); },
         false, 0, u"dvd[MOVIE:title2]"},
        {"file source", [](TConversionSettings&) {}, true, 0, u"a.avi"},
        {"input size unknown, no source file: blank", [](TConversionSettings&) {}, false, 1, u""},
        {"input size of the source file before its run",
         [&](TConversionSettings& s) { s.SourceFiles()->SetStrings(0, existing); }, false, 1, u"2KB"},
        {"input size known", [](TConversionSettings& s) { s.SetSourceFileSize(5000); }, false, 1, u"4KB"},
        {"target name", [](TConversionSettings&) {}, false, 2, u"a.mp4"},
        {"no output file yet: blank", [](TConversionSettings& s) { s.SetDuration(3); }, false, 3, u""},
        {"output of an earlier run", [&](TConversionSettings& s) { s.SetTargetFile(existing), s.SetDuration(3); },
         false, 3, u"2KB"},
        {"converted file", [&](TConversionSettings& s) { s.SetTargetFile(existing); }, true, 3, u"2KB"},
        {"converted file removed: blank", [&](TConversionSettings& s) { s.SetTargetFile(removed); }, true, 3, u""},
        {"profile", [](TConversionSettings& s) { s.SetProfile(u"MP4"); }, true, 4, u"MP4"},
        {"duration rounded up", [](TConversionSettings& s) { s.SetDuration(3599.5); }, true, 5, u"1:0:0"},
        {"half a second to even", [](TConversionSettings& s) { s.SetDuration(0.5); }, true, 5, u"0:0:0"},
        {"two and a half to even", [](TConversionSettings& s) { s.SetDuration(2.5); }, true, 5, u"0:0:2"},
        // A task cut by its marks lasts what it converts, not what its source lasts.
        {"cut between two marks", [](TConversionSettings& s) { Cut(s, 60, 10, 20); }, false, 5, u"0:0:20"},
        {"cut between two marks, finished", [](TConversionSettings& s) { Cut(s, 60, 10, 20); }, true, 5, u"0:0:20"},
        {"cut from a start mark to the end", [](TConversionSettings& s) { Cut(s, 3600, 45, kWhole); }, false, 5,
         u"0:59:15"},
        {"an end mark past the end", [](TConversionSettings& s) { Cut(s, 60, 0, 90); }, true, 5, u"0:1:0"},
        {"a start mark past the end", [](TConversionSettings& s) { Cut(s, 60, 70, kWhole); }, false, 5, u"0:0:0"},
        {"cut chapters of a DVD title",
         [](TConversionSettings& s) { s.SetSourceType(stDvd), Cut(s, 600, 100, 30); }, false, 5, u"0:0:30"},
        {"progress", [](TConversionSettings&) {}, false, 6, u"0%"},
        {"date", [](TConversionSettings&) {}, true, 6, u"2025/3/7 9:05:02"},
        {"bitrate", [](TConversionSettings&) {}, false, 7, u".0"},
        {"remaining before any progress: blank, not the placeholder", [](TConversionSettings&) {}, false, 8, u""},
        {"elapsed", [](TConversionSettings&) {}, false, 9, u"0:0:0"},
        {"no column 7 when finished", [](TConversionSettings&) {}, true, 7, String()},
        {"no column 10", [](TConversionSettings&) {}, false, 10, String()},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        TConversionSettings settings;
        // These defaults come before the case's own settings, which may replace them;
        // SetStrings(0, ...) needs this first entry to be there.
        settings.SourceFiles()->Add(u"/clips/a.avi");
        settings.SetTargetFile(u"/out/a.mp4");
        c.settings(settings);
        TConvertingTask task(&settings, &shell_.taskList);
        task.SetIsConverted(c.finished);
        task.SetDate(EncodeDateTime(2025, 3, 7, 9, 5, 2, 0));
        // No paint runs in this test to ask for the sizes, so they are read here before the cell
        // is asked for its text.
        task.ReadFileSizes();
        EXPECT_EQ(task.GetCellText(c.column), c.text);
    }
}

// A paint looks at no file, however many a row's output holds: the sizes a
// row shows are read after the paint that first wants them, and kept.
TEST_F(TaskCells, APaintLooksAtNoFile) {
    const std::filesystem::path folder = shell_.folders.Folder();
    const String source = String((folder / "clip.avi").string());
    WriteWholeFile(source.ToUtf8(), std::string(5000, 'x'));
    const String output = String((folder / "clip.mp4").string());
    WriteWholeFile(output.ToUtf8(), std::string(3000, 'x'));
    std::filesystem::create_directories(folder / "pictures");
    // Three files of 1024 bytes make 3072, so the sequence named by p-%d.png has to show the sum,
    // 3KB, and not the size of one picture.
    for (const char* picture : {"p-1.png", "p-2.png", "p-3.png"})
        WriteWholeFile((folder / "pictures" / picture).string(), std::string(1024, 'x'));
    const struct {
        const char* name;
        String target;
        bool finished;
        String outputSize;
    } cases[] = {
        {"stored task, one file", output, false, u"2KB"},
        {"stored task, a picture sequence", String((folder / "pictures" / "p-%d.png").string()), false, u"3KB"},
        {"stored task, no output file", String((folder / "removed.mp4").string()), false, u""},
        {"finished task, one file", output, true, u"2KB"},
        {"finished task, its file removed", String((folder / "removed.mp4").string()), true, u""},
    };
    TForm* form = Application().CreateForm<TForm>();
    form->SetBoundsRect({0, 0, 800, 300});
    shell_.taskList.SetParent(form);
    shell_.taskList.SetBoundsRect({0, 0, 800, 300});
    form->Show();
    // The list's own first paint (the header's captions, its fonts) looks at files of its own.
    shell_.Show(shell_.root);
    shell_.taskList.Repaint();
    std::vector<TAVTask*> tasks;
    for (const auto& c : cases) {
        TConversionSettings settings;
        settings.SourceFiles()->Add(source);
        settings.SetTargetFile(c.target);
        settings.SetDuration(3);
        auto task = std::make_unique<TConvertingTask>(&settings, &shell_.taskList);
        task->SetIsConverted(c.finished);
        // The root takes ownership of the task, so tasks holds plain pointers for the checks
        // below. Each task outlives the settings object of its pass through the loop.
        tasks.push_back(shell_.root->AppendTask(std::move(task)));
    }
    shell_.Show(shell_.root);
    // Takes the difference of a running counter around one repaint, so lookups made earlier, while
    // the files and rows were set up, do not count.
    const auto lookupsOfAPaint = [&] {
        const uint64_t before = ThreadFileLookups();
        shell_.taskList.Repaint();
        return ThreadFileLookups() - before;
    };
    EXPECT_EQ(lookupsOfAPaint(), 0u) << "the rows' first paint";
    // Runs what the first paint queued for this thread until nothing is left. Without it the sizes
    // would still be unread, and the second paint would not be tested with sizes to show.
    while (CheckSynchronize()) {
    }
    EXPECT_EQ(lookupsOfAPaint(), 0u) << "a paint of the sizes read";
    for (size_t i = 0; i < tasks.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        // A missing output counts as read too: its size is known to be blank, and the flag is
        // expected to be set for the removed files as well.
        EXPECT_TRUE(tasks[i]->FileSizesRead()) << "the paint asked for them";
        EXPECT_EQ(tasks[i]->GetCellText(1), u"4KB");
        EXPECT_EQ(tasks[i]->GetCellText(3), cases[i].outputSize);
    }
    // The list belongs to the fixture, not to the form, so it is taken off the form before the
    // form is deleted.
    shell_.taskList.SetParent(nullptr);
    delete form;
}

// What the converter reports of a run, in the list's formats.
TEST_F(TaskCells, TheFiguresOfARunShowInTheirFormats) {
    // A case names only the figures it is about; the others keep their defaults, so {} is a run
    // that has reported nothing yet.
    struct TCase {
        const char* name;
        TConversionFigures figures;
        int column;
        String text;
    };
    // Bit rates show one decimal at least and two at most, without a zero before the point:
    // 1234.567 gives 1,234.57 and 0.5 gives .5. Sizes round down here as well, 11263 bytes being
    // 10KB, and 3661 seconds split into 1:1:1 without padding.
    const TCase cases[] = {
        {"bit rate with thousands", {.bitrate = 1234.567}, 7, u"1,234.57"},
        {"bit rate below one", {.bitrate = 0.5}, 7, u".5"},
        {"bit rate of millions", {.bitrate = 1234567.8}, 7, u"1,234,567.8"},
        {"input size from the converter", {.inputSize = 2048}, 1, u"2KB"},
        {"output so far", {.outputSize = 10 * 1024 + 1023}, 3, u"10KB"},
        {"no output file", {}, 3, u""},
        {"input size unknown", {}, 1, u""},
        {"duration to the nearest second", {.duration = 59.5}, 5, u"0:1:0"},
        {"progress", {.progressPercent = 42}, 6, u"42%"},
        {"remaining", {.remainingSeconds = 3661}, 8, u"1:1:1"},
        {"elapsed", {.elapsedSeconds = 59}, 9, u"0:0:59"},
    };
    // One settings object serves all the cases, as they differ only in their figures. It holds no
    // input size or duration of its own, so those texts can come only from the figures.
    TConversionSettings settings;
    settings.SourceFiles()->Add(u"/clips/a.avi");
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CurrentTaskCellText(settings, c.figures, c.column), c.text);
    }
}

} // namespace
