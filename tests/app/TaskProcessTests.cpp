// Tasks across processes: a killed copy of the program, and two copies on one
// data folder. The other process is this test program running its child test
// in the role the parent names.

#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <thread>

#include "TaskFixture.h"
#include "app/tasks/KeptWrites.h"
#include "app/tasks/TaskBatch.h"
#include "app/tasks/Tasks.h"
#include "engine/TestMedia.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SyncObjs.h"
#include "platform/ui/Application.h"
#include "support/xml/XmlDomPersistent.h"

extern char** environ;

namespace {

constexpr const char* kTaskChildRole = "OSTREL_TASK_CHILD_ROLE";
constexpr const char* kTaskChildFolder = "OSTREL_TASK_CHILD_FOLDER";
constexpr const char* kTaskChildSemaphore = "OSTREL_TASK_CHILD_SEMAPHORE";

// Starts this program's child test in Role on Folder.
pid_t StartTaskChild(const std::string& role, const std::filesystem::path& folder, const std::string& semaphore) {
    std::vector<std::string> variables = {std::string(kTaskChildRole) + "=" + role,
                                          std::string(kTaskChildFolder) + "=" + folder.string(),
                                          std::string(kTaskChildSemaphore) + "=" + semaphore};
    std::vector<char*> environment;
    for (std::string& variable : variables) environment.push_back(variable.data());
    for (char** entry = environ; *entry; ++entry) environment.push_back(*entry);
    environment.push_back(nullptr);
    std::string program = std::filesystem::read_symlink("/proc/self/exe").string();
    std::string disabled = "--gtest_also_run_disabled_tests";
    std::string filter = "--gtest_filter=TaskProcessChild.DISABLED_Run";
    char* arguments[] = {program.data(), disabled.data(), filter.data(), nullptr};
    pid_t pid = -1;
    if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, arguments, environment.data()) != 0) return -1;
    return pid;
}

// The child's exit code; -1 when it did not exit by itself.
int WaitTaskChild(pid_t pid) {
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

int FreeProcessSlots(TSemaphore& semaphore) {
    int free = 0;
    while (semaphore.WaitFor(0) == wrSignaled) ++free;
    for (int i = 0; i < free; ++i) semaphore.Release();
    return free;
}

std::string SemaphoreNameOfTest() { return "TaskSlots" + std::to_string(getpid()); }

String FolderFile(const std::filesystem::path& folder, const char* name) { return String((folder / name).string()); }

// A short and a long clip in the data folder.
void WriteTaskClips(const std::filesystem::path& folder) {
    WriteTestMedia(FolderFile(folder, "clip.nut"), {VideoTrack(64, 48), AudioTrack(1)}, 30);
    WriteTestMedia(FolderFile(folder, "long.nut"), {VideoTrack(64, 48), AudioTrack(1)}, 1500);
}

// The category whose row has ID, as an explorer node.
TConvertedNode* AddStoredCategory(TShellTasks& shell, int id) {
    for (auto& category : TPersistentManager::LoadCategories(-1))
        if (category->ID() == id) {
            TConvertedNode* node = category.release();
            AddNodeObject(&shell.explorer, node, nullptr);
            return node;
        }
    return nullptr;
}

constexpr int kBatchFiles = 200;

// A batch of kBatchFiles files that are not there: their tasks wait for a slot as any other.
std::unique_ptr<TConversionSettings> BatchOfFiles(TShellTasks& shell, const std::filesystem::path& folder) {
    auto batch = shell.Mp4Settings(String(), FolderFile(folder, "out"));
    batch->SourceFiles()->Clear();
    for (int i = 0; i < kBatchFiles; ++i) batch->SourceFiles()->Add(Format("/nonexistent/clip %d.avi", {i}));
    return batch;
}

// Waits until the file Name is in Folder; false after two minutes.
bool WaitForFile(const std::filesystem::path& folder, const char* name) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (!std::filesystem::exists(folder / name))
        if (std::chrono::steady_clock::now() > deadline) return false;
        else std::this_thread::sleep_for(std::chrono::milliseconds(50));
    return true;
}

// "crash": converts the short clip to the end and the long one partly, then
// writes "ready" with its log of the long task and waits to be killed.
// "commit": converts the short clip and stops where its file has taken its
// name and its row is not yet filed as finished; writes "committed" and waits
// to be killed.
// "waiting": adds two tasks of the short clip that wait for a slot none
// gives, writes "waiting" and waits to be killed.
// "batch": adds a batch of kBatchFiles files whose tasks wait for a slot none
// gives, writes "adding" once it is asked for and adds the rest while it
// waits to be killed; "kept": adds so what the data folder keeps.
// "refuse": the other process's running task shows running here, and neither starts nor goes.
// "start": the task the other process stopped shows stopped here, and starts here.
// "finished": the other process's running task shows running; once that
// process has written "finished" it shows failed, and starting it here takes
// it out of the list, as the other process finished it.
TEST(TaskProcessChild, DISABLED_Run) {
    const std::string role = std::getenv(kTaskChildRole) ? std::getenv(kTaskChildRole) : "";
    const std::filesystem::path folder = std::getenv(kTaskChildFolder) ? std::getenv(kTaskChildFolder) : "";
    ASSERT_FALSE(role.empty());
    TSemaphore taskSlots{2, 2, String(std::getenv(kTaskChildSemaphore))};
    TShellTasks shell(&folder);
    const String out = FolderFile(folder, "out");
    if (role == "crash") {
        const auto shortSettings = shell.Mp4Settings(FolderFile(folder, "clip.nut"), out);
        const auto longSettings = shell.Mp4Settings(FolderFile(folder, "long.nut"), out);
        bool finished = false, longFinished = false;
        AddTask(shell.root, shortSettings.get(), &taskSlots)->AddDestroyObserver([&](TNodeObject*) { finished = true; });
        // The long conversion waits for the main thread at each picture; its
        // slot is held until it has the handler that makes it wait.
        ASSERT_EQ(taskSlots.WaitFor(0), wrSignaled);
        TAVTask* converting = AddTask(shell.root, longSettings.get(), &taskSlots);
        converting->Converter()->OnVideoBuffer = [](TObject*, TAVBitmap*, double, bool&) {};
        taskSlots.Release();
        converting->AddDestroyObserver([&](TNodeObject*) { longFinished = true; });
        const auto started = std::chrono::steady_clock::now();
        // Served slowly: the long conversion goes on for longer than the short
        // one and the log's store interval.
        ASSERT_TRUE(PumpUntil([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            return longFinished || (finished && converting->Converter()->Position() >= 1 &&
                                    std::chrono::steady_clock::now() - started > std::chrono::milliseconds(1500));
        }));
        ASSERT_FALSE(longFinished) << "the long clip was converted before the kill";
        // The lines there are now must be stored once a further store interval has passed.
        const int linesBefore = converting->Log()->Count();
        const auto counted = std::chrono::steady_clock::now();
        ASSERT_TRUE(PumpUntil([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            return longFinished || std::chrono::steady_clock::now() - counted > std::chrono::milliseconds(1500);
        }));
        ASSERT_FALSE(longFinished) << "the long clip was converted before the kill";
        WriteWholeFile(folder / "lines", std::to_string(linesBefore));
        // Written whole before it appears: the parent reads it as soon as it exists.
        WriteWholeFile(folder / "ready.part", converting->Log()->Text().ToUtf8());
        std::filesystem::rename(folder / "ready.part", folder / "ready");
        for (;;) std::this_thread::sleep_for(std::chrono::seconds(1)); // its worker waits at its next picture
    }
    if (role == "batch" || role == "kept") {
        TSemaphore none(0, 1, String());
        if (role == "kept") AddKeptAdditions(shell.root, &none);
        else AddBatch(shell.root, BatchOfFiles(shell, folder), &none);
        WriteWholeFile(folder / "adding", "");
        for (;;) Application().HandleMessage();
    }
    if (role == "waiting") {
        TSemaphore none(0, 1, String());
        const auto settings = shell.Mp4Settings(FolderFile(folder, "clip.nut"), out);
        for (int i = 0; i < 2; ++i) ASSERT_EQ(AddTask(shell.root, settings.get(), &none)->Status(), stWaiting);
        WriteWholeFile(folder / "waiting", "");
        for (;;) CheckSynchronize(10);
    }
    if (role == "commit") {
        const auto settings = shell.Mp4Settings(FolderFile(folder, "clip.nut"), out);
        TAVTask* task = AddTask(shell.root, settings.get(), &taskSlots);
        task->Converter()->OnComplete = [&](TObject*) {
            WriteWholeFile(folder / "committed", "");
            for (;;) std::this_thread::sleep_for(std::chrono::seconds(1));
        };
        for (;;) CheckSynchronize(10);
    }
    shell.Show(shell.root);
    ASSERT_EQ(shell.root->Tasks().size(), 1u);
    TAVTask* task = shell.root->Tasks()[0].get();
    const bool otherRuns = role == "refuse" || role == "finished";
    EXPECT_EQ(task->RunsElsewhere(), otherRuns);
    EXPECT_EQ(task->Status(), otherRuns ? stRunning : stStopped);
    if (role == "finished") {
        const String target = task->Settings()->TargetFile();
        WriteWholeFile(folder / "loaded", "");
        ASSERT_TRUE(WaitForFile(folder, "finished"));
        EXPECT_FALSE(task->RunsElsewhere());
        EXPECT_EQ(task->Status(), stError);
        task->Start(&taskSlots);
        EXPECT_TRUE(shell.root->Tasks().empty());
        ASSERT_EQ(shell.boxes.Boxes.size(), 1u);
        EXPECT_EQ(shell.boxes.Boxes[0].Text, u"该任务已由另一个程序转换完成：" + target);
    } else if (role == "refuse") {
        task->Start(&taskSlots);
        EXPECT_FALSE(task->Busy());
        task->DeleteTask(false, false);
        ASSERT_EQ(shell.boxes.Boxes.size(), 2u);
        for (const auto& box : shell.boxes.Boxes)
            EXPECT_EQ(box.Text, u"该任务正在另一个程序中转换：" + task->Settings()->TargetFile());
        EXPECT_EQ(shell.root->Tasks().size(), 1u);
    } else {
        task->Start(&taskSlots);
        EXPECT_TRUE(task->Busy());
        EXPECT_TRUE(shell.boxes.Boxes.empty());
        task->Stop();
        EXPECT_TRUE(PumpUntil([&] { return !task->Busy(); }));
    }
}

// The killed copy's unfinished task shows failed, with its log and a line
// that tells it was cut off; the partial file of its run is gone.
TEST(TaskProcesses, AKilledCopyLeavesItsUnfinishedTaskFailedWithItsLog) {
    TShellFolders folders;
    WriteTaskClips(folders.Folder());
    const std::string semaphore = SemaphoreNameOfTest();
    const pid_t child = StartTaskChild("crash", folders.Folder(), semaphore);
    ASSERT_GT(child, 0);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (!std::filesystem::exists(folders.Folder() / "ready") && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    kill(child, SIGKILL);
    EXPECT_EQ(WaitTaskChild(child), -1);
    ASSERT_TRUE(std::filesystem::exists(folders.Folder() / "ready"));
    TStringList childLog;
    childLog.SetText(String(ReadWholeFile(folders.Folder() / "ready")));

    TShellTasks shell(&folders.Folder());
    shell.Show(shell.root);
    ASSERT_EQ(shell.root->Tasks().size(), 1u);
    TAVTask* unfinished = shell.root->Tasks()[0].get();
    EXPECT_EQ(unfinished->Status(), stError);
    EXPECT_EQ(ExtractFileName(unfinished->Settings()->TargetFile()), String(u"long.mp4"));
    EXPECT_NE(unfinished->GetCellText(5), String(u"0:0:0")) << "the duration its run stored";
    // Every line logged a store interval before the kill was kept, in order,
    // and one more tells what became of the run.
    const int kept = unfinished->Log()->Count() - 1;
    ASSERT_GE(kept, std::stoi(ReadWholeFile(folders.Folder() / "lines")));
    ASSERT_LE(kept, childLog.Count());
    for (int i = 0; i < kept; ++i) EXPECT_EQ(unfinished->Log()->Strings(i), childLog.Strings(i));
    EXPECT_EQ(unfinished->Log()->Strings(kept), String(u"转换因程序退出而中断，未完成的输出文件已删除"));
    EXPECT_FALSE(std::filesystem::exists(PartialOutputName(unfinished->Settings()->TargetFile()).ToUtf8()));
    EXPECT_TRUE(std::filesystem::exists(folders.Folder() / "out" / "clip.mp4"));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folders.Folder() / "out"),
                            std::filesystem::directory_iterator()),
              1)
        << "no file of the cut-off run is left";

    TConvertedNode* defaultCategory = AddStoredCategory(shell, 1);
    ASSERT_NE(defaultCategory, nullptr);
    shell.Show(defaultCategory);
    ASSERT_EQ(defaultCategory->Tasks().size(), 1u);
    EXPECT_EQ(ExtractFileName(defaultCategory->Tasks()[0]->Settings()->TargetFile()), String(u"clip.mp4"));

    TSemaphore taskSlots{2, 2, String(semaphore)};
    EXPECT_EQ(FreeProcessSlots(taskSlots), 2);
}

// A copy killed after its run gave the output its name and before the row was
// filed as finished: the next start finds the run's own output and files the
// task as finished, leaving the file as it is (no second conversion into
// "clip_1.mp4").
TEST(TaskProcesses, ARunKilledBeforeItsRowWasFiledIsFiledAsFinishedAtTheNextStart) {
    TShellFolders folders;
    WriteTaskClips(folders.Folder());
    const std::string semaphore = SemaphoreNameOfTest();
    const pid_t child = StartTaskChild("commit", folders.Folder(), semaphore);
    ASSERT_GT(child, 0);
    const bool committed = WaitForFile(folders.Folder(), "committed");
    kill(child, SIGKILL);
    EXPECT_EQ(WaitTaskChild(child), -1);
    ASSERT_TRUE(committed);
    const String output = FolderFile(folders.Folder() / "out", "clip.mp4");
    const std::optional<TOutputStamp> stamp = OutputStampOf(output);
    ASSERT_TRUE(stamp.has_value());

    TShellTasks shell(&folders.Folder());
    shell.Show(shell.root);
    EXPECT_TRUE(shell.root->Tasks().empty());
    TConvertedNode* defaultCategory = AddStoredCategory(shell, 1);
    ASSERT_NE(defaultCategory, nullptr);
    shell.Show(defaultCategory);
    ASSERT_EQ(defaultCategory->Tasks().size(), 1u);
    TAVTask& finished = *defaultCategory->Tasks()[0];
    EXPECT_EQ(finished.Settings()->TargetFile(), output);
    EXPECT_EQ(finished.Settings()->LastRun(), lrNone);
    ASSERT_GT(finished.Log()->Count(), 0);
    EXPECT_EQ(finished.Log()->Strings(finished.Log()->Count() - 1),
              u"转换已完成：" + output + u"（程序在记录完成之前退出，重新启动后补记）");
    EXPECT_EQ(OutputStampOf(output), stamp);
    EXPECT_TRUE(shell.boxes.Boxes.empty());
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folders.Folder() / "out"),
                            std::filesystem::directory_iterator()),
              1);
}

// The tasks of a killed copy that waited for a slot wrote nothing: the next
// start lists them waiting again, with no word of a cut run, and runs them.
TEST(TaskProcesses, TasksAKilledCopyLeftWaitingForASlotWaitAgainAndRun) {
    TShellFolders folders;
    WriteTaskClips(folders.Folder());
    const pid_t child = StartTaskChild("waiting", folders.Folder(), SemaphoreNameOfTest());
    ASSERT_GT(child, 0);
    const bool waiting = WaitForFile(folders.Folder(), "waiting");
    kill(child, SIGKILL);
    EXPECT_EQ(WaitTaskChild(child), -1);
    ASSERT_TRUE(waiting);

    TSemaphore taskSlots(0, 1, String());
    TShellTasks shell(&folders.Folder());
    shell.root->SetSlotSemaphore(&taskSlots);
    shell.Show(shell.root);
    ASSERT_EQ(shell.root->Tasks().size(), 2u);
    for (const auto& task : shell.root->Tasks()) {
        EXPECT_EQ(task->Status(), stWaiting);
        EXPECT_EQ(task->Log()->Count(), 0) << task->Log()->Text().ToUtf8();
    }
    taskSlots.Release();
    ASSERT_TRUE(PumpUntil([&] { return shell.root->Tasks().empty(); }));
    for (const char* name : {"clip.mp4", "clip_1.mp4"}) EXPECT_TRUE(std::filesystem::exists(folders.Folder() / "out" / name)) << name;
    EXPECT_TRUE(shell.boxes.Boxes.empty());
}

// A copy killed at any moment while it adds a batch, or what a copy before
// it kept for it to add, leaves the next start each file of the batch once:
// stored, or kept and added then.
TEST(TaskProcesses, ACopyKilledWhileItAddsABatchLeavesEachFileOnceToTheNextStart) {
    for (const char* role : {"batch", "kept"})
        for (const int delayMs : {0, 20, 60}) {
            SCOPED_TRACE(Format("%s, killed %d ms after it began", {String(role), delayMs}).ToUtf8());
            TShellFolders folders;
            if (std::string(role) == "kept") {
                TShellTasks ended(&folders.Folder());
                const auto batch = BatchOfFiles(ended, folders.Folder());
                ended.module.KeptWrites().Adding({false, TXmlDomWriter::SaveToString(batch.get()), std::nullopt});
            }
            const pid_t child = StartTaskChild(role, folders.Folder(), SemaphoreNameOfTest());
            ASSERT_GT(child, 0);
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
            while (!std::filesystem::exists(folders.Folder() / "adding") && std::chrono::steady_clock::now() < deadline)
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
            kill(child, SIGKILL);
            EXPECT_EQ(WaitTaskChild(child), -1);

            TSemaphore none(0, 1, String()); // outlives the tasks waiting on it
            TShellTasks next(&folders.Folder());
            next.root->SetSlotSemaphore(&none);
            next.Show(next.root);
            AddKeptAdditions(next.root, &none);
            ASSERT_TRUE(PumpUntil([&] {
                Application().ProcessMessages();
                return !AddingBatch(next.root);
            }));
            std::map<String, int> listed;
            for (const auto& task : next.root->Tasks()) ++listed[task->Settings()->SourceFiles()->Strings(0)];
            EXPECT_EQ(listed.size(), size_t(kBatchFiles));
            for (const auto& [file, times] : listed) EXPECT_EQ(times, 1) << file.ToUtf8();
            EXPECT_TRUE(next.boxes.Boxes.empty());
        }
}

TEST(TaskProcesses, ATaskAnotherCopyConvertsIsNeitherStartedNorDeletedHere) {
    TShellFolders folders;
    WriteTaskClips(folders.Folder());
    const std::string semaphore = SemaphoreNameOfTest();
    TSemaphore taskSlots{2, 2, String(semaphore)};
    TShellTasks shell(&folders.Folder());
    const auto settings = shell.Mp4Settings(FolderFile(folders.Folder(), "long.nut"), FolderFile(folders.Folder(), "out"));
    TAVTask* task = AddTask(shell.root, settings.get(), &taskSlots);
    ASSERT_TRUE(PumpUntil([&] { return task->Converter()->Position() > 0.2; }));
    // Its worker now waits at its next report: the task stays under way.
    EXPECT_EQ(WaitTaskChild(StartTaskChild("refuse", folders.Folder(), semaphore)), 0);

    task->Stop();
    ASSERT_TRUE(PumpUntil([&] { return !task->Busy(); }));
    EXPECT_EQ(WaitTaskChild(StartTaskChild("start", folders.Folder(), semaphore)), 0);
}

// A task one copy runs and finishes is not converted again by another copy
// that listed it while it ran.
TEST(TaskProcesses, ATaskAnotherCopyFinishedIsNotConvertedAgainHere) {
    TShellFolders folders;
    WriteTaskClips(folders.Folder());
    const std::string semaphore = SemaphoreNameOfTest();
    TSemaphore taskSlots{2, 2, String(semaphore)};
    TShellTasks shell(&folders.Folder());
    const auto settings = shell.Mp4Settings(FolderFile(folders.Folder(), "long.nut"), FolderFile(folders.Folder(), "out"));
    TAVTask* task = AddTask(shell.root, settings.get(), &taskSlots);
    const int id = task->ID();
    const String target = task->Settings()->TargetFile();
    bool finished = false;
    task->AddDestroyObserver([&](TNodeObject*) { finished = true; });
    ASSERT_TRUE(PumpUntil([&] { return task->Converter()->Position() > 0.2; }));
    const pid_t child = StartTaskChild("finished", folders.Folder(), semaphore);
    ASSERT_GT(child, 0);
    ASSERT_TRUE(WaitForFile(folders.Folder(), "loaded"));
    ASSERT_TRUE(PumpUntil([&] { return finished; }));
    const auto converted = std::filesystem::last_write_time(target.ToUtf8());
    const auto size = std::filesystem::file_size(target.ToUtf8());
    WriteWholeFile(folders.Folder() / "finished", "");
    EXPECT_EQ(WaitTaskChild(child), 0);
    EXPECT_EQ(std::filesystem::last_write_time(target.ToUtf8()), converted);
    EXPECT_EQ(std::filesystem::file_size(target.ToUtf8()), size);
    EXPECT_EQ(shell.module.dbConfig().QueryValue(Format("select Converting from Conversions where ID=%d", {id})),
              String(u"0"));
}

} // namespace
