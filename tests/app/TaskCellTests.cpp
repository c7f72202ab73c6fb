// The texts a task gives the task list's cells.

#include <gtest/gtest.h>

#include <filesystem>

#include "TaskFixture.h"
#include "app/program/ProgramMain.h"
#include "app/tasks/TaskCells.h"
#include "app/tasks/Tasks.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Format.h"

namespace {

class TaskCells : public testing::Test {
protected:
    TaskCells() : formats_(FormatSettings()) { SetShellFormatSettings(); }
    ~TaskCells() override { FormatSettings() = formats_; }

    TFormatSettings formats_;
    TShellTasks shell_;
};

TEST_F(TaskCells, EachColumnShowsItsText) {
    const String existing = String((shell_.folders.Folder() / "kept.mp4").string());
    WriteWholeFile(existing.ToUtf8(), std::string(3000, 'x'));
    const String removed = String((shell_.folders.Folder() / "removed.mp4").string());
    struct TCase {
        const char* name;
        std::function<void(TConversionSettings&)> settings;
        bool finished;
        int column;
        String text;
    };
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
        settings.SourceFiles()->Add(u"/clips/a.avi");
        settings.SetTargetFile(u"/out/a.mp4");
        c.settings(settings);
        TConvertingTask task(&settings, &shell_.taskList);
        task.SetIsConverted(c.finished);
        task.SetDate(EncodeDateTime(2025, 3, 7, 9, 5, 2, 0));
        EXPECT_EQ(task.GetCellText(c.column), c.text);
    }
}

// What the converter reports of a run, in the list's formats.
TEST_F(TaskCells, TheFiguresOfARunShowInTheirFormats) {
    struct TCase {
        const char* name;
        TConversionFigures figures;
        int column;
        String text;
    };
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
    TConversionSettings settings;
    settings.SourceFiles()->Add(u"/clips/a.avi");
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CurrentTaskCellText(settings, c.figures, c.column), c.text);
    }
}

} // namespace
