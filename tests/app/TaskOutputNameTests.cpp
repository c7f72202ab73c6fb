// The file a task writes: never one it did not write, whenever that file came.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "TaskFixture.h"
#include "app/tasks/TaskStore.h"
#include "app/tasks/Tasks.h"
#include "engine/AVConverter.h"
#include "engine/TestMedia.h"
#include "platform/rtl/Conversions.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SyncObjs.h"
#include "platform/ui/MessagePump.h"

namespace {

constexpr char kUsers[] = "the user's";

class TaskRunnerOutputs : public testing::Test {
protected:
    TaskRunnerOutputs() {
        clip_ = Path("clip.nut");
        WriteTestMedia(clip_, {VideoTrack(64, 48), AudioTrack(1)}, 30);
        longClip_ = Path("long.nut");
        WriteTestMedia(longClip_, {VideoTrack(64, 48), AudioTrack(1)}, 300);
        output_ = Path("out");
        std::filesystem::create_directories(output_.ToUtf8());
    }

    String Path(const char* name) const { return String((shell_.folders.Folder() / name).string()); }

    // A task of Source into the output folder, waiting for a slot of Slots.
    TAVTask* Add(const String& source, TSemaphore& slots) {
        const auto settings = shell_.Mp4Settings(source, output_);
        return AddTask(shell_.root, settings.get(), &slots);
    }

    static void WriteUsersFile(const String& name) { std::ofstream(name.ToUtf8(), std::ios::binary) << kUsers; }
    static bool HoldsUsersFile(const String& name) {
        std::ifstream file(name.ToUtf8(), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(file), {}) == kUsers;
    }
    static bool HoldsConversion(const String& name) {
        const TTestMediaInfo info = ReadTestMedia(name);
        const TTestStreamInfo* video = info.Find(AVMEDIA_TYPE_VIDEO);
        return video && video->packets > 0;
    }
    // The target its row holds.
    String StoredTarget(int id) {
        const String settings =
            shell_.module.dbConfig().QueryValue(Format("select ConvertSettings from Conversions where ID=%d", {id}));
        const size_t from = settings.find(u"<TargetFile>") + 12;
        return settings.substr(from, settings.find(u"</TargetFile>") - from);
    }
    static bool WaitEnded(TAVTask* task) {
        return PumpUntil([task] { return !task->Busy(); });
    }

    TShellTasks shell_;
    String clip_;
    String longClip_;
    String output_;
};

// A file that comes at a waiting task's name, or at its name while it
// converts, stays; the task writes the next free name, and its row says so.
TEST_F(TaskRunnerOutputs, AFileThatComesAtATasksNameStaysAndTheTaskTakesTheNextFreeName) {
    for (const bool whileWaiting : {true, false}) {
        SCOPED_TRACE(whileWaiting ? "while it waits" : "while it converts");
        TSemaphore slots(0, 1, String());
        TAVTask* task = Add(whileWaiting ? clip_ : longClip_, slots);
        ASSERT_EQ(task->Status(), stWaiting);
        const int id = task->ID();
        const String target = task->Settings()->TargetFile();
        const String next = ChangeFileExt(target, String()) + u"_1.mp4";
        bool finished = false;
        task->AddDestroyObserver([&](TNodeObject*) { finished = true; });
        if (whileWaiting) WriteUsersFile(target);
        slots.Release();
        if (!whileWaiting) {
            ASSERT_TRUE(PumpUntil([&] { return task->Converter()->Position() > 0.2; }));
            WriteUsersFile(target);
        }
        ASSERT_TRUE(PumpUntil([&] { return finished; }));

        EXPECT_TRUE(HoldsUsersFile(target));
        EXPECT_TRUE(HoldsConversion(next));
        EXPECT_EQ(StoredTarget(id), next);
        EXPECT_TRUE(ContainsText(shell_.module.dbConfig().QueryValue(
                                     Format("select Log from Conversions where ID=%d", {id})),
                                 next));
        std::filesystem::remove_all(output_.ToUtf8());
        std::filesystem::create_directories(output_.ToUtf8());
    }
}

// Started again, a task writes over the file its last run left, and only
// that: a file put in its place, or one a row stored before the task kept
// what it wrote cannot tell, stays and the run takes the next free name.
TEST_F(TaskRunnerOutputs, AStartedAgainTaskReplacesOnlyTheFileItsLastRunWrote) {
    enum class TInPlace { ItsOwn, UsersFile, RowWithoutStamp };
    for (const TInPlace inPlace : {TInPlace::ItsOwn, TInPlace::UsersFile, TInPlace::RowWithoutStamp}) {
        SCOPED_TRACE(int(inPlace));
        TSemaphore slots(1, 1, String());
        // A source of its own: the earlier cases' rows name their targets.
        const String source = Path("long") + IntToStr(int(inPlace)) + u".nut";
        std::filesystem::copy_file(longClip_.ToUtf8(), source.ToUtf8());
        TAVTask* task = Add(source, slots);
        const int id = task->ID();
        const String target = task->Settings()->TargetFile();
        ASSERT_TRUE(PumpUntil([&] { return task->Converter()->Position() > 0.5; }));
        task->Stop();
        ASSERT_TRUE(WaitEnded(task));
        ASSERT_TRUE(HoldsConversion(target));
        EXPECT_EQ(task->Settings()->WrittenSize(), int64_t(std::filesystem::file_size(target.ToUtf8())));
        if (inPlace == TInPlace::UsersFile) WriteUsersFile(target);
        if (inPlace == TInPlace::RowWithoutStamp) {
            task->Settings()->SetWrittenSize(0);
            task->Settings()->SetWrittenTime(0);
        }
        const auto before = std::filesystem::file_size(target.ToUtf8());

        bool finished = false;
        task->AddDestroyObserver([&](TNodeObject*) { finished = true; });
        task->Start(&slots);
        ASSERT_TRUE(PumpUntil([&] { return finished; }));
        const String next = ChangeFileExt(target, String()) + u"_1.mp4";
        EXPECT_EQ(StoredTarget(id), inPlace == TInPlace::ItsOwn ? target : next);
        if (inPlace == TInPlace::ItsOwn) {
            EXPECT_GT(std::filesystem::file_size(target.ToUtf8()), before);
            EXPECT_FALSE(std::filesystem::exists(next.ToUtf8()));
        } else {
            EXPECT_EQ(std::filesystem::file_size(target.ToUtf8()), before);
            EXPECT_TRUE(HoldsConversion(next));
        }
        if (inPlace == TInPlace::UsersFile) {
            EXPECT_TRUE(HoldsUsersFile(target));
        }
        std::filesystem::remove_all(output_.ToUtf8());
        std::filesystem::create_directories(output_.ToUtf8());
    }
}

// The output folder replaced, while a batch waits, by a link to a folder of
// the user's holding files of the batch's names: none of them is replaced.
TEST_F(TaskRunnerOutputs, AnOutputFolderReplacedByALinkToTheUsersFilesLeavesThemAll) {
    const char* const names[] = {"a", "b", "c", "d"};
    TSemaphore slots(0, 2, String());
    std::vector<TAVTask*> tasks;
    bool finished[4] = {};
    for (int i = 0; i < 4; ++i) {
        const String source = Path(names[i]) + u".nut";
        std::filesystem::copy_file(clip_.ToUtf8(), source.ToUtf8());
        tasks.push_back(Add(source, slots));
        tasks.back()->AddDestroyObserver([&finished, i](TNodeObject*) { finished[i] = true; });
    }
    const String users = Path("users");
    std::filesystem::create_directories(users.ToUtf8());
    for (const char* name : names) WriteUsersFile(users + u"/" + name + u".mp4");
    std::filesystem::rename(output_.ToUtf8(), Path("out-before").ToUtf8());
    std::filesystem::create_directory_symlink(users.ToUtf8(), output_.ToUtf8());

    slots.Release();
    slots.Release();
    ASSERT_TRUE(PumpUntil([&] { return std::all_of(std::begin(finished), std::end(finished), [](bool f) { return f; }); }));
    for (const char* name : names) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(HoldsUsersFile(users + u"/" + name + u".mp4"));
        EXPECT_TRUE(HoldsConversion(users + u"/" + name + u"_1.mp4"));
    }
}

} // namespace
