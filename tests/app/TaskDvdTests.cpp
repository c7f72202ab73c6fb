// DVD tasks: the title's stream lives with the task, and a restart reads the
// title through a new one.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "TaskFixture.h"
#include "app/tasks/Tasks.h"
#include "engine/AVUtils.h"
#include "engine/DvdInfo.h"
#include "engine/DvdStream.h"
#include "engine/StreamProtocol.h"
#include "engine/TestDvd.h"
#include "engine/TestDvdReaders.h"
#include "engine/TestMedia.h"
#include "platform/rtl/SyncObjs.h"

namespace {

TEST(TaskDvd, ATitleConvertsAndARestoredTaskReadsItAgainUntilTheFolderIsGone) {
    TShellFolders folders;
    const std::filesystem::path disc = folders.Folder() / "disc";
    std::filesystem::copy(TestDvdFolder().ToUtf8(), disc, std::filesystem::copy_options::recursive);
    const String output = String((folders.Folder() / "out").string());
    TSemaphore taskSlots{2, 2, String()};
    const auto dvdSettings = [&](TShellTasks& shell) {
        auto stream = std::make_shared<TDvdStream>(String(disc.string()), 2, 1, 1, 2);
        auto settings = shell.Mp4Settings(StreamURL(RegisterStream(stream)), output);
        settings->SetSourceType(stDvd);
        settings->SetDvdDriver(String(disc.string()));
        settings->SetDvdTitle(2);
        settings->SetDvdAngle(1);
        settings->SetDvdChapter(1);
        settings->SetDvdThrough(2);
        settings->SetDvdVolume(u"MOVIE");
        return settings; // the stream goes with this scope: the task keeps its own
    };
    String target;
    {
        TShellTasks shell(&folders.Folder());
        TAVTask* finishing = AddTask(shell.root, dvdSettings(shell).get(), &taskSlots);
        bool freed = false;
        finishing->AddDestroyObserver([&](TNodeObject*) { freed = true; });
        ASSERT_TRUE(PumpUntil([&] { return freed; }));
        ASSERT_TRUE(shell.boxes.Boxes.empty());

        TSemaphore none{0, 1, String()};
        TAVTask* stopped = AddTask(shell.root, dvdSettings(shell).get(), &none);
        target = stopped->Settings()->TargetFile();
        EXPECT_EQ(stopped->GetCellText(0), String(u"dvd[MOVIE:title2]"));
        stopped->Stop();
        ASSERT_TRUE(PumpUntil([&] { return !stopped->Busy(); }));
    }
    std::filesystem::remove(target.ToUtf8());
    for (const bool discThere : {true, false}) {
        SCOPED_TRACE(discThere ? "restored" : "disc gone");
        if (!discThere) std::filesystem::remove_all(disc);
        TShellTasks shell(&folders.Folder());
        shell.Show(shell.root);
        ASSERT_EQ(shell.root->Tasks().size(), 1u);
        TAVTask* task = shell.root->Tasks()[0].get();
        EXPECT_EQ(StreamFromURL(task->Settings()->SourceFiles()->Strings(0)), nullptr);
        task->Start(&taskSlots);
        if (discThere) {
            EXPECT_NE(StreamFromURL(task->Settings()->SourceFiles()->Strings(0)), nullptr);
            bool freed = false;
            task->AddDestroyObserver([&](TNodeObject*) { freed = true; });
            ASSERT_TRUE(PumpUntil([&] { return freed; }));
            EXPECT_TRUE(std::filesystem::exists(target.ToUtf8()));
            // Back to unfinished for the next round, without the output: a completed run's output there
            // would file the row as finished.
            TPersistentManager::ExecSQL(u"update Conversions set Converting=1 where ID=(select max(ID) from Conversions)");
            std::filesystem::remove(target.ToUtf8());
        } else {
            EXPECT_FALSE(task->Busy());
            EXPECT_EQ(task->Status(), stError);
            ASSERT_EQ(shell.boxes.Boxes.size(), 1u);
            EXPECT_EQ(shell.boxes.Boxes[0].Text, String(u"Can not open DVD"));
            EXPECT_EQ(task->Log()->Strings(task->Log()->Count() - 1), String(u"Can not open DVD"));
        }
    }
}

// The row of a title that fails part way shows the length the disc lists, not the part that read.
TEST(TaskDvd, ATitleThatDoesNotReadWholeFailsShowingItsListedLength) {
    TShellFolders folders;
    const String image((folders.Folder() / "cut.iso").string());
    CutTestDvdImage(image);
    const TDvdInfo info(image);
    ASSERT_GE(info.TitleCount(), 1);
    const TDvdTitle& title = *info.Titles(0);
    const int listed = title.Hours() * 3600 + title.Minutes() * 60 + title.Seconds();
    TShellTasks shell(&folders.Folder());
    auto stream = std::make_shared<TDvdStream>(image, title.Index(), 1, 1, title.ChapterCount());
    auto settings = shell.Mp4Settings(StreamURL(RegisterStream(stream)), String((folders.Folder() / "out").string()));
    settings->SetSourceType(stDvd);
    settings->SetDvdDriver(image);
    settings->SetDvdTitle(title.Index());
    settings->SetDvdAngle(1);
    settings->SetDvdChapter(1);
    settings->SetDvdThrough(title.ChapterCount());
    settings->SetDvdVolume(u"CUT");
    settings->SetDuration(listed);
    stream.reset();
    TSemaphore taskSlots{1, 1, String()};
    TAVTask* task = AddTask(shell.root, settings.get(), &taskSlots);
    ASSERT_TRUE(PumpUntil([&] { return !task->Busy(); }));
    EXPECT_EQ(task->Status(), stError);
    ASSERT_NE(FormatHMS(std::lround(task->Converter()->Duration())), FormatHMS(listed)) << "the run found less";
    EXPECT_EQ(task->GetCellText(5), FormatHMS(listed));
}

// A task refused as it starts (its output is another task's) lets the reader
// of its title go: the reader its stream opened ends with the refusal.
TEST(TaskDvd, ATaskRefusedAsItStartsEndsTheReaderOfItsTitle) {
    TShellTasks shell;
    const std::filesystem::path folder = shell.folders.Folder();
    const String output((folder / "out").string());
    std::filesystem::create_directories(output.ToUtf8());
    const String clip((folder / "clip.nut").string());
    WriteTestMedia(clip, {VideoTrack(64, 48), AudioTrack(1)}, 10);
    TSemaphore none{0, 1, String()};
    const auto fileSettings = shell.Mp4Settings(clip, output);
    TAVTask* waiting = AddTask(shell.root, fileSettings.get(), &none);
    ASSERT_TRUE(waiting->Busy());

    auto stream = std::make_shared<TDvdStream>(TestDvdFolder(), 2, 1, 1, 2);
    ASSERT_EQ(DvdReaders().size(), 1u);
    auto settings = shell.Mp4Settings(StreamURL(RegisterStream(stream)), String());
    settings->SetSourceType(stDvd);
    settings->SetDvdDriver(TestDvdFolder());
    settings->SetDvdTitle(2);
    settings->SetDvdAngle(1);
    settings->SetDvdChapter(1);
    settings->SetDvdThrough(2);
    settings->SetTargetFile(waiting->Settings()->TargetFile());
    stream.reset();
    TSemaphore taskSlots{1, 1, String()};
    TAVTask* refused = AddTask(shell.root, settings.get(), &taskSlots);
    EXPECT_EQ(refused->Status(), stError);
    ASSERT_EQ(shell.boxes.Boxes.size(), 1u);
    EXPECT_EQ(shell.boxes.Boxes[0].Text, u"另一个任务正在输出到同一文件：" + waiting->Settings()->TargetFile());
    EXPECT_EQ(DvdReaders(), std::vector<pid_t>());

    waiting->Stop();
    EXPECT_TRUE(PumpUntil([&] { return !waiting->Busy(); }));
}

} // namespace
