// DVD tasks: the title's stream lives with the task, and a restart reads the
// title through a new one.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <memory>
#include <optional>

#include "ScopedEnvironment.h"
#include "TaskFixture.h"
#include "app/mainwindow/TaskListPane.h"
#include "app/tasks/Tasks.h"
#include "engine/AVUtils.h"
#include "engine/DvdInfo.h"
#include "engine/DvdStream.h"
#include "engine/StreamProtocol.h"
#include "engine/TestDvd.h"
#include "engine/TestDvdHostile.h"
#include "engine/TestDvdReaders.h"
#include "engine/TestMedia.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SyncObjs.h"

namespace {

// Settings converting chapters First..Last of Title on Disc into Folder as
// the wizard makes them, their source a stream over the title that Stream
// receives (it goes unless the caller or a task holds it).
std::unique_ptr<TConversionSettings> DvdTitleSettings(TShellTasks& shell, const String& disc, int title, int first,
                                                      int last, const String& folder,
                                                      std::shared_ptr<TDvdStream>& stream) {
    stream = std::make_shared<TDvdStream>(disc, title, 1, first, last);
    auto settings = shell.Mp4Settings(StreamURL(RegisterStream(stream)), folder);
    settings->SetSourceType(stDvd);
    settings->SetDvdDriver(disc);
    settings->SetDvdTitle(title);
    settings->SetDvdAngle(1);
    settings->SetDvdChapter(first);
    settings->SetDvdThrough(last);
    return settings;
}

TEST(TaskDvd, ATitleConvertsAndARestoredTaskReadsItAgainUntilTheFolderIsGone) {
    TShellFolders folders;
    const std::filesystem::path disc = folders.Folder() / "disc";
    std::filesystem::copy(TestDvdFolder().ToUtf8(), disc, std::filesystem::copy_options::recursive);
    const String output = String((folders.Folder() / "out").string());
    TSemaphore taskSlots{2, 2, String()};
    const auto dvdSettings = [&](TShellTasks& shell) {
        std::shared_ptr<TDvdStream> stream;
        auto settings = DvdTitleSettings(shell, String(disc.string()), 2, 1, 2, output, stream);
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
            // The run finds the disc gone, and fails as a conversion does, in the title's words and the reader's.
            ASSERT_TRUE(PumpUntil([&] { return !task->Busy() && !shell.boxes.Boxes.empty(); }));
            EXPECT_EQ(task->Status(), stError);
            ASSERT_EQ(shell.boxes.Boxes.size(), 1u);
            const String told = Format("转换失败：%s 标题 2\nCan not open DVD: The DVD %s cannot be opened: it does not exist.",
                                       {String(disc.string()), String(disc.string())});
            EXPECT_EQ(Trim(shell.boxes.Boxes[0].Text), told) << shell.boxes.Boxes[0].Text.ToUtf8();
            EXPECT_NE(task->Log()->IndexOf(u"Can not open DVD"), -1) << task->Log()->Text().ToUtf8();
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
    std::shared_ptr<TDvdStream> stream;
    auto settings = DvdTitleSettings(shell, image, title.Index(), 1, title.ChapterCount(),
                                     String((folders.Folder() / "out").string()), stream);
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
// of its title go: a reader its stream has open ends with the refusal.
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

    std::shared_ptr<TDvdStream> stream;
    auto settings = DvdTitleSettings(shell, TestDvdFolder(), 2, 1, 2, String(), stream);
    settings->SetTargetFile(waiting->Settings()->TargetFile());
    stream->Open();
    ASSERT_EQ(DvdReaders().size(), 1u);
    TSemaphore taskSlots{1, 1, String()};
    TAVTask* refused = AddTask(shell.root, settings.get(), &taskSlots);
    EXPECT_EQ(refused->Status(), stError);
    ASSERT_EQ(shell.boxes.Boxes.size(), 1u);
    EXPECT_EQ(shell.boxes.Boxes[0].Text, u"另一个任务正在输出到同一文件：" + waiting->Settings()->TargetFile());
    EXPECT_EQ(DvdReaders(), std::vector<pid_t>());
    stream.reset();

    waiting->Stop();
    EXPECT_TRUE(PumpUntil([&] { return !waiting->Busy(); }));
}

// The window's thread never waits on a disc: a start returns while the
// reader holds the title's scan, as a slow drive does or a first play that
// loops until the reader's bound, for a task made with the stream the wizard
// made and for a stored one, which makes its own as it starts after a
// restart; the run opens the title on its own thread and, let go, converts it.
TEST(TaskDvd, AStartReturnsWhileTheDiscIsSlowToAnswerAndTheRunConvertsItOnceItAnswers) {
    TShellFolders folders;
    const String output((folders.Folder() / "out").string());
    std::filesystem::create_directories(output.ToUtf8());
    TSemaphore taskSlots{1, 1, String()};
    TSemaphore none{0, 1, String()};
    for (const bool stored : {false, true}) {
        SCOPED_TRACE(stored ? "a stored task after a restart" : "a task made with its stream");
        bool freed = false;
        std::optional<TDvdReaderHold> hold;
        if (!stored) hold.emplace("scan 2");
        std::unique_ptr<TShellTasks> shell = std::make_unique<TShellTasks>(&folders.Folder());
        std::shared_ptr<TDvdStream> stream;
        TAVTask* task = nullptr;
        {
            const auto settings = DvdTitleSettings(*shell, TestDvdFolder(), 2, 1, 2, output, stream);
            task = AddTask(shell->root, settings.get(), stored ? &none : &taskSlots);
        }
        if (stored) {
            task->Stop();
            ASSERT_TRUE(PumpUntil([&] { return !task->Busy(); }));
            stream.reset();
            shell.reset();
            shell = std::make_unique<TShellTasks>(&folders.Folder());
            shell->Show(shell->root);
            ASSERT_EQ(shell->root->Tasks().size(), 1u);
            task = shell->root->Tasks()[0].get();
            hold.emplace("scan 2");
            task->Start(&taskSlots);
        }
        EXPECT_TRUE(task->Busy());
        EXPECT_TRUE(shell->boxes.Boxes.empty());
        EXPECT_TRUE(PumpUntil([&] { return hold->Held(); })) << "the run did not come to the scan";
        hold->LetGo();
        task->AddDestroyObserver([&](TNodeObject*) { freed = true; });
        EXPECT_TRUE(PumpUntil([&] { return freed; })) << "the run did not finish";
        EXPECT_TRUE(shell->boxes.Boxes.empty());
    }
}

// A reader that hangs in a read of the title's blocks, as a drive that no
// longer answers: 停止 ends the run within moments, the task stopped without
// a word of failure, and nothing converts any more, so that the program may quit.
TEST(TaskDvd, AStopEndsARunWhoseReaderHangsAndLeavesNothingConverting) {
    TShellFolders folders;
    const String output((folders.Folder() / "out").string());
    std::filesystem::create_directories(output.ToUtf8());
    TSemaphore taskSlots{1, 1, String()};
    const TDvdReaderHold hold("read 1");
    TShellTasks shell(&folders.Folder());
    std::shared_ptr<TDvdStream> stream;
    TAVTask* task = nullptr;
    {
        const auto settings = DvdTitleSettings(shell, TestDvdFolder(), 2, 1, 2, output, stream);
        task = AddTask(shell.root, settings.get(), &taskSlots);
    }
    ASSERT_TRUE(PumpUntil([&] { return hold.Held(); })) << "the run did not come to the read";
    const auto asked = std::chrono::steady_clock::now();
    task->Stop();
    ASSERT_TRUE(PumpUntil([&] { return !task->Busy(); }));
    EXPECT_LT(std::chrono::steady_clock::now() - asked, std::chrono::seconds(3));
    EXPECT_EQ(task->Status(), stStopped);
    EXPECT_FALSE(IsConverting(*shell.root));
    EXPECT_TRUE(shell.boxes.Boxes.empty());
}

// A reader that exits by itself as a run opens the disc: the run's failure,
// in its log and its box, names the reader first, what it did and what to
// do, each once.
TEST(TaskDvd, ARunWhoseReaderExitsByItselfNamesTheReaderAndWhatToDo) {
    TShellFolders folders;
    const String output((folders.Folder() / "out").string());
    std::filesystem::create_directories(output.ToUtf8());
    TSemaphore taskSlots{1, 1, String()};
    TShellTasks shell(&folders.Folder());
    const String disc = TestDvdFolder();
    const TScopedEnvironment reader("OSTREL_DVD_READER", "/bin/false");
    std::shared_ptr<TDvdStream> stream;
    const auto settings = DvdTitleSettings(shell, disc, 2, 1, 2, output, stream);
    TAVTask* task = AddTask(shell.root, settings.get(), &taskSlots);
    ASSERT_TRUE(PumpUntil([&] { return !task->Busy() && !shell.boxes.Boxes.empty(); }));
    const String words = u"The DVD reader /bin/false exited by itself with status 1 while it read " + disc +
                         u": its opening. The disc is not at fault: reinstall the program, or set OSTREL_DVD_READER "
                         u"to a reader that works.";
    EXPECT_NE(task->Log()->IndexOf(words), -1) << task->Log()->Text().ToUtf8();
    ASSERT_EQ(shell.boxes.Boxes.size(), 1u);
    EXPECT_EQ(shell.boxes.Boxes[0].Text, Format("转换失败：%s 标题 2\n", {disc}) + words);
}

} // namespace
