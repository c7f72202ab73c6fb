// Tasks that convert for real under a slot semaphore of their own.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <thread>

#include "ProcessStatus.h"
#include "TaskFixture.h"
#include "app/tasks/FinishAlert.h"
#include "app/tasks/RunFailureNotice.h"
#include "app/tasks/TaskStore.h"
#include "app/tasks/Tasks.h"
#include "controls/XcDesktopAlertForm.h"
#include "engine/AVConverter.h"
#include "engine/AVProfileList.h"
#include "engine/AVUtils.h"
#include "engine/CodecThreads.h"
#include "engine/OutputNames.h"
#include "engine/StreamProtocol.h"
#include "engine/TestMedia.h"
#include "support/sqlite/SQLiteConnection.h"
#include "support/sqlite/SQLiteProfile.h"
#include "platform/rtl/Conversions.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/PowerOff.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/SyncObjs.h"
#include "platform/rtl/Threads.h"
#include "platform/ui/Application.h"
#include "platform/ui/Forms.h"
#include "platform/ui/MessagePump.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Timer.h"
#include "platform/win/paint/Paint.h"
#include "treeview/ViewStringTree.h"

namespace {

class TRecordingPowerOff final : public IPowerOffExecutor {
public:
    bool PowerOff(uint32_t flags, uint32_t reason) override {
        calls.emplace_back(flags, reason);
        return true;
    }
    std::vector<std::pair<uint32_t, uint32_t>> calls;
};

class TaskRunner : public testing::Test {
protected:
    TaskRunner() {
        clip_ = String((shell_.folders.Folder() / "clip.nut").string());
        WriteTestMedia(clip_, {VideoTrack(64, 48), AudioTrack(1)}, 30);
        longClip_ = String((shell_.folders.Folder() / "long.nut").string());
        WriteTestMedia(longClip_, {VideoTrack(64, 48), AudioTrack(1)}, 300);
        output_ = String((shell_.folders.Folder() / "out").string());
        std::filesystem::create_directories(output_.ToUtf8());
        SetAVErrorHandler([this](const String& text) {
            std::lock_guard lock(boxesMutex_);
            converterBoxes_.push_back(text);
        });
    }
    ~TaskRunner() override { SetAVErrorHandler(nullptr); }

    std::unique_ptr<TConversionSettings> Settings(const String& source, int categoryId = 1) {
        return shell_.Mp4Settings(source, output_, categoryId);
    }

    // A task converting the long clip (or Source) into Name.mp4.
    TAVTask* AddLongTask(const String& name, const String& source = String()) {
        const auto settings = Settings(source.IsEmpty() ? longClip_ : source);
        settings->SetTargetFolder(String());
        settings->SetTargetFile(output_ + u"/" + name + u".mp4");
        return AddTask(shell_.root, settings.get(), &slots_);
    }

    // Serves posted calls until the task's conversion has begun.
    static bool Converting(TAVTask* task) {
        return PumpUntil([task] { return task->Converter()->Position() > 0.2; });
    }

    // Serves posted calls until the task's run has ended; false, with the task
    // not touched again, when it finished and left the list meanwhile.
    bool WaitEnded(TAVTask* task) {
        const auto gone = std::make_shared<bool>(false);
        const int observer = task->AddDestroyObserver([gone](TNodeObject*) { *gone = true; });
        const bool ended = PumpUntil([&] { return *gone || !task->Busy(); });
        if (*gone) return false;
        task->RemoveDestroyObserver(observer);
        return ended;
    }

    // The current run's list shown on a form of its own, so that it paints;
    // taken off the form before the form goes.
    class TListOnForm {
    public:
        explicit TListOnForm(TShellTasks& shell) : shell_(shell), form_(Application().CreateForm<TForm>()) {
            form_->SetBoundsRect({0, 0, 600, 300});
            shell_.taskList.SetParent(form_);
            shell_.taskList.SetBoundsRect({0, 0, 600, 300});
            form_->Show();
            shell_.Show(shell_.root);
        }
        ~TListOnForm() {
            shell_.taskList.SetParent(nullptr);
            delete form_;
        }
        TListOnForm(const TListOnForm&) = delete;
        TListOnForm& operator=(const TListOnForm&) = delete;

    private:
        TShellTasks& shell_;
        TForm* form_;
    };

    String Column(const String& sql) { return shell_.module.dbConfig().QueryValue(sql); }

    // Count tasks of the clip added together, as a batch's are, each with an
    // output of its own, waiting for Slots.
    std::vector<TAVTask*> AddWaitingTasks(int count, TSemaphore& slots) {
        std::vector<std::unique_ptr<TConversionSettings>> made;
        std::vector<TConversionSettings*> settings;
        for (int i = 0; i < count; ++i) {
            made.push_back(Settings(clip_));
            made.back()->SetTargetFolder(String());
            made.back()->SetTargetFile(output_ + u"/waiting " + IntToStr(i) + u".mp4");
            settings.push_back(made.back().get());
        }
        return AddTasks(shell_.root, settings, &slots);
    }

    // Whether the task's row records a stop: its settings' last run and its log.
    bool StopRecorded(const TAVTask& task) {
        TConversionSettings read;
        TPersistentManager::SettingsFromXml(
            Column(Format("select ConvertSettings from Conversions where ID=%d", {task.ID()})), &read);
        return read.LastRun() == lrStopped &&
               ContainsText(Column(Format("select Log from Conversions where ID=%d", {task.ID()})), u"转换已停止");
    }

    size_t ConverterBoxCount() {
        std::lock_guard lock(boxesMutex_);
        return converterBoxes_.size();
    }

    TSemaphore slots_{2, 2, String()};
    TShellTasks shell_;
    String clip_;
    String longClip_;
    String output_;
    std::mutex boxesMutex_;
    std::vector<String> converterBoxes_;
};

// Where a finished task goes depends on the list shown when it finishes.
TEST_F(TaskRunner, AFinishedTaskIsStoredAndGoesToTheListOfItsCategory) {
    enum class TShown { Root, ItsCategory, OtherCategory };
    for (const TShown shown : {TShown::Root, TShown::ItsCategory, TShown::OtherCategory}) {
        SCOPED_TRACE(static_cast<int>(shown));
        TConvertedNode* own = shell_.AddCategory(u"own");
        TConvertedNode* other = shell_.AddCategory(u"other");
        shell_.Show(shown == TShown::Root ? static_cast<TNodeObject*>(shell_.root)
                                          : shown == TShown::ItsCategory ? own : other);
        const auto settings = Settings(clip_, own->ID());
        TAVTask* task = AddTask(shell_.root, settings.get(), &slots_);
        const int id = task->ID();
        bool freed = false;
        task->AddDestroyObserver([&](TNodeObject*) { freed = true; });
        std::set<TAVTaskStatus> seen;
        ASSERT_TRUE(PumpUntil([&] {
            if (!freed && task->Category() == shell_.root) seen.insert(task->Status());
            return freed || task->Category() != shell_.root;
        }));
        EXPECT_TRUE(seen.count(stRunning));
        // Each round's output is a file of its own: clip.mp4, clip_1.mp4, ...
        const int round = static_cast<int>(shown);
        const String target = String((std::filesystem::path(output_.ToUtf8()) /
                                      (round ? Format("clip_%d.mp4", {round}) : String(u"clip.mp4")).ToUtf8())
                                         .string());
        EXPECT_TRUE(std::filesystem::exists(target.ToUtf8()));
        EXPECT_EQ(Column(Format("select Converting from Conversions where ID=%d", {id})), String(u"0"));
        EXPECT_EQ(Column(Format("select CategoryID from Conversions where ID=%d", {id})), IntToStr(own->ID()));
        EXPECT_FALSE(Column(Format("select ConvertedDate from Conversions where ID=%d", {id})).IsEmpty());
        EXPECT_TRUE(ContainsText(Column(Format("select ConvertSettings from Conversions where ID=%d", {id})), target));
        const String log = Column(Format("select Log from Conversions where ID=%d", {id}));
        TStringList lines;
        lines.SetText(log);
        EXPECT_GT(lines.Count(), 0);
        EXPECT_LE(lines.Count(), TAVTask::kMaxLogLines);
        EXPECT_TRUE(shell_.root->Tasks().empty());
        switch (shown) {
            case TShown::Root:
                EXPECT_TRUE(PumpUntil([&] { return freed; }));
                EXPECT_EQ(shell_.taskList.RootNodeCount(), 0u);
                break;
            case TShown::ItsCategory:
                ASSERT_EQ(own->Tasks().size(), 1u);
                EXPECT_EQ(own->Tasks()[0].get(), task);
                EXPECT_TRUE(task->IsConverted());
                EXPECT_EQ(shell_.taskList.RootNodeCount(), 1u);
                // Its row in the current run was never drawn, yet the source's size was filed.
                EXPECT_EQ(task->GetCellText(1), IntToStr(int(std::filesystem::file_size(clip_.ToUtf8()) / 1024)) + u"KB");
                {
                    // Its date as the list shows it once the category is shown again.
                    TConvertedNode reloaded;
                    reloaded.SetID(own->ID());
                    TPersistentManager::LoadConvertedTasks(&reloaded);
                    ASSERT_EQ(reloaded.Tasks().size(), 1u);
                    EXPECT_EQ(task->GetCellText(6), reloaded.Tasks()[0]->GetCellText(6));
                }
                break;
            case TShown::OtherCategory:
                EXPECT_TRUE(PumpUntil([&] { return freed; }));
                EXPECT_TRUE(other->Tasks().empty());
                break;
        }
        EXPECT_EQ(FreeSlots(slots_), 2);
        shell_.Show(shell_.root);
        shell_.explorer.RemoveNode(own->OwnNode());
        shell_.explorer.RemoveNode(other->OwnNode());
        std::filesystem::remove(target.ToUtf8());
    }
}

// A task filed under the default category, because none was chosen or the
// chosen one is gone, joins that category's list when it is the one shown.
TEST_F(TaskRunner, ATaskFiledUnderTheDefaultCategoryJoinsItsShownList) {
    TConvertedNode* defaultCategory = nullptr;
    for (auto& category : TPersistentManager::LoadCategories(-1))
        if (category->ID() == 1) {
            defaultCategory = category.release();
            AddNodeObject(&shell_.explorer, defaultCategory, nullptr);
        }
    ASSERT_NE(defaultCategory, nullptr);
    TConvertedNode* gone = shell_.AddCategory(u"gone");
    const int goneId = gone->ID();
    TPersistentManager::DeleteCategory(gone);
    shell_.explorer.RemoveNode(gone->OwnNode());
    const struct {
        const char* name;
        int chosen;
    } cases[] = {{"none chosen", 0}, {"the chosen one deleted", goneId}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        shell_.Show(shell_.root);
        shell_.Show(defaultCategory);
        const auto settings = Settings(clip_, c.chosen);
        TAVTask* task = AddTask(shell_.root, settings.get(), &slots_);
        bool freed = false;
        const int observer = task->AddDestroyObserver([&](TNodeObject*) { freed = true; });
        ASSERT_TRUE(PumpUntil([&] { return freed || task->Category() != shell_.root; }));
        ASSERT_FALSE(freed) << "no list took the finished task";
        task->RemoveDestroyObserver(observer);
        EXPECT_EQ(task->Category(), defaultCategory);
        EXPECT_EQ(task->CategoryId(), 1);
        EXPECT_EQ(shell_.taskList.RootNodeCount(), defaultCategory->Tasks().size());
        EXPECT_EQ(NodeObject(&shell_.taskList, task->OwnNode()), task);
        EXPECT_EQ(shell_.taskList.RootNode()->firstChild, task->OwnNode()) << "the list shows its newest first";
        std::filesystem::remove(std::filesystem::path(output_.ToUtf8()) / "clip.mp4");
    }
}

// The finish alerts on the screen.
std::vector<TAVDesktopAlert*> ShownFinishAlerts() {
    std::vector<TAVDesktopAlert*> alerts;
    for (int i = 0; i < Screen().FormCount(); ++i)
        if (auto* form = dynamic_cast<TXcFormDesktopAlert*>(Screen().Forms(i)); form && form->Visible())
            if (auto* alert = dynamic_cast<TAVDesktopAlert*>(form->Owner())) alerts.push_back(alert);
    return alerts;
}

// A finished task is announced by the finish alert, unless the settings turn it off.
TEST_F(TaskRunner, TheFinishAlertShowsWhenTheSettingsAskForIt) {
    for (const bool showAlert : {false, true}) {
        SCOPED_TRACE(showAlert);
        GlobalConfiguration()->SetShowAlert(showAlert);
        shell_.Show(shell_.root);
        const auto settings = Settings(clip_);
        const String target = AddTask(shell_.root, settings.get(), &slots_)->Settings()->TargetFile();
        ASSERT_TRUE(PumpUntil([&] { return shell_.root->Tasks().empty(); }));
        PumpMessages();
        const std::vector<TAVDesktopAlert*> alerts = ShownFinishAlerts();
        ASSERT_EQ(alerts.size(), showAlert ? 1u : 0u);
        for (TAVDesktopAlert* alert : alerts) {
            EXPECT_EQ(alert->OutputFile(), target);
            alert->CloseAlert();
        }
        PumpMessages();
        std::filesystem::remove(target.ToUtf8());
    }
}

// While a task runs, its progress reports repaint the shown task list.
TEST_F(TaskRunner, ProgressRepaintsTheShownList) {
    const TListOnForm onForm(shell_);
    TAVTask* task = AddLongTask(u"painted");
    bool gone = false;
    task->AddDestroyObserver([&](TNodeObject*) { gone = true; });
    int paintsWhileBusy = 0;
    shell_.taskList.OnBeforePaint = [&](TBaseViewTree*, TCanvas*) { paintsWhileBusy += !gone && task->Busy(); };
    ASSERT_TRUE(Converting(task));
    PumpMessages();
    paintsWhileBusy = 0;
    ASSERT_TRUE(PumpUntil([&] {
        PumpMessages();
        return gone;
    }));
    EXPECT_GT(paintsWhileBusy, 2);
    shell_.taskList.OnBeforePaint = nullptr;
}

// A progress report repaints its task's row, not the whole list.
TEST_F(TaskRunner, AProgressReportRepaintsItsRowOnly) {
    const TListOnForm onForm(shell_);
    TSemaphore none(0, 1, String());
    const auto settings = Settings(clip_);
    TAVTask* waiting = AddTask(shell_.root, settings.get(), &none);
    TAVTask* running = AddLongTask(u"running");
    ASSERT_TRUE(Converting(running));
    // Read now, their sizes do not repaint the rows after the paint.
    for (TAVTask* task : {waiting, running}) task->ReadFileSizes();
    TViewStringTree& list = shell_.taskList;
    list.Update();
    RECT updated{};
    ASSERT_TRUE(PumpUntil([&] { return GetUpdateRect(list.Handle(), &updated, FALSE); }));
    const int top = int(list.NodeTop(running->OwnNode())) + list.OffsetY();
    EXPECT_EQ(updated.top, top);
    EXPECT_EQ(updated.bottom, top + int(list.NodeHeight(running->OwnNode())));
    EXPECT_EQ(updated.left, 0);
    EXPECT_EQ(updated.right, list.ClientWidth());
    for (TAVTask* task : {waiting, running}) task->Stop();
    for (TAVTask* task : {waiting, running}) ASSERT_TRUE(WaitEnded(task));
}

// Pause, resume and stop change the row's picture: each repaints the shown
// list at once, not at the next progress report, which a paused run never sends.
TEST_F(TaskRunner, PauseResumeAndStopRepaintTheShownListAtOnce) {
    const TListOnForm onForm(shell_);
    TAVTask* task = AddLongTask(u"painted");
    ASSERT_TRUE(Converting(task));
    const struct {
        const char* name;
        std::function<void()> act;
        TAVTaskStatus shown;
    } steps[] = {{"pause", [&] { task->Pause(); }, stPaused},
                 {"resume", [&] { task->Resume(); }, stRunning},
                 {"stop", [&] { task->Stop(); }, stStopped}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        shell_.taskList.Update();
        ASSERT_FALSE(GetUpdateRect(shell_.taskList.Handle(), nullptr, FALSE));
        step.act();
        EXPECT_TRUE(GetUpdateRect(shell_.taskList.Handle(), nullptr, FALSE));
        EXPECT_EQ(NodeImageIndex(&shell_.taskList, task->OwnNode()), int(step.shown));
    }
    ASSERT_TRUE(WaitEnded(task));
}

// A stopped task shows stopped with the progress and time its run had, its
// log says where it stopped and where the converted part is, and after a
// restart its row shows the same, with the source's size, the duration and the
// size of what the run wrote.
TEST_F(TaskRunner, AStoppedTaskShowsWhereItStoppedHereAndAfterARestart) {
    shell_.Show(shell_.root);
    TSemaphore none(0, 1, String());
    const auto settings = Settings(longClip_);
    settings->SetTargetFolder(String());
    settings->SetTargetFile(output_ + u"/stopped.mp4");
    TAVTask* task = AddTask(shell_.root, settings.get(), &none);
    // Each picture is offered on this thread: unserved, the worker holds at the next while its time runs.
    task->Converter()->OnVideoBuffer = [](TObject*, TAVBitmap*, double, bool&) {};
    none.Release();
    ASSERT_TRUE(PumpUntil([&] { return task->Converter()->InputSize() > 0; }));
    const double sized = task->Converter()->Position();
    ASSERT_TRUE(PumpUntil([&] { return task->Converter()->Position() > sized + 0.5; }));
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    task->Stop();
    ASSERT_TRUE(WaitEnded(task));
    EXPECT_EQ(task->Status(), stStopped);
    EXPECT_EQ(NodeImageIndex(&shell_.taskList, task->OwnNode()), int(stStopped));
    const String target = task->Settings()->TargetFile();
    const String percent = task->GetCellText(6), elapsed = task->GetCellText(9), duration = task->GetCellText(5);
    EXPECT_NE(percent, String(u"0%"));
    EXPECT_EQ(percent, IntToStr(task->Settings()->StoppedPercent()) + u"%");
    EXPECT_NE(elapsed, String(u"0:0:0"));
    EXPECT_EQ(task->GetCellText(8), String()) << "nothing remains to be told";
    ASSERT_GT(task->Log()->Count(), 0);
    EXPECT_EQ(task->Log()->Strings(task->Log()->Count() - 1),
              Format("转换已停止：进度 %s，用时 %s；已转换的部分保留在：%s", {percent, elapsed, target}));
    const auto written = std::filesystem::file_size(target.ToUtf8());
    ASSERT_GT(written, 0u);

    TConvertingNode restarted;
    TPersistentManager::LoadConvertingTasks(&restarted);
    ASSERT_EQ(restarted.Tasks().size(), 1u);
    TAVTask& restored = *restarted.Tasks()[0];
    restored.TakeUpLastRun();
    EXPECT_EQ(restored.Status(), stStopped);
    // As the list reads them after its first paint.
    restored.ReadFileSizes();
    EXPECT_EQ(restored.GetCellText(1), IntToStr(int(std::filesystem::file_size(longClip_.ToUtf8()) / 1024)) + u"KB");
    EXPECT_EQ(restored.GetCellText(3), IntToStr(int(written / 1024)) + u"KB");
    EXPECT_NE(duration, String(u"0:0:0"));
    EXPECT_EQ(restored.GetCellText(5), duration);
    EXPECT_EQ(restored.GetCellText(6), percent);
    EXPECT_EQ(restored.GetCellText(9), elapsed);
    EXPECT_EQ(restored.Log()->Text(), task->Log()->Text());
    EXPECT_TRUE(std::filesystem::exists(target.ToUtf8())) << "the converted part stays";
}

// A stop that comes once the run has passed its last step, as it commits its
// output, stops nothing: the task is filed as finished, and no more busy.
TEST_F(TaskRunner, AStopAsTheRunCommitsItsOutputLeavesTheTaskFinished) {
    shell_.Show(shell_.root);
    TSemaphore none(0, 1, String());
    const auto settings = Settings(clip_);
    TAVTask* task = AddTask(shell_.root, settings.get(), &none);
    const String target = task->Settings()->TargetFile();
    TAVConverter& converter = *task->Converter();
    // A file comes to the output's name while the run writes: the commit asks about it.
    converter.OnVideoBuffer = [&](TObject*, TAVBitmap*, double, bool&) {
        if (!std::filesystem::exists(target.ToUtf8())) WriteWholeFile(target.ToUtf8(), "the user's");
    };
    const TAVOutputTakenEvent taken = converter.OnOutputTaken;
    converter.OnOutputTaken = [&](TObject* sender, int index, String& name, bool& replace) {
        taken(sender, index, name, replace);
        task->Stop();
    };
    bool freed = false;
    task->AddDestroyObserver([&](TNodeObject*) { freed = true; });
    none.Release();
    ASSERT_TRUE(PumpUntil([&] { return freed; })) << "the task stayed busy";
    EXPECT_TRUE(shell_.root->Tasks().empty());
    EXPECT_EQ(Column(u"select Converting from Conversions"), String(u"0"));
    EXPECT_EQ(ReadWholeFile(target.ToUtf8()), "the user's");
    EXPECT_TRUE(std::filesystem::exists(ChangeFileExt(target, u"_1.mp4").ToUtf8()));
}

// Tasks waiting for a slot hold no descriptor each (a batch of a thousand ran
// out of them) and no thread each (a batch of a thousand held as many, all
// waking together), and no lock file is left of tasks that ended.
TEST_F(TaskRunner, WaitingTasksHoldNoThreadOrDescriptorEachAndLeaveNoLockFiles) {
    constexpr int kTasks = 100;
    const auto openDescriptors = [] {
        const std::filesystem::directory_iterator entries("/proc/self/fd");
        return std::distance(begin(entries), end(entries));
    };
    TSemaphore none(0, 1, String());
    const auto before = openDescriptors();
    const int threadsBefore = ProcessThreads();
    std::vector<TAVTask*> tasks;
    for (int i = 0; i < kTasks; ++i) {
        const auto settings = Settings(clip_);
        settings->SetTargetFolder(String());
        settings->SetTargetFile(output_ + u"/waiting " + IntToStr(i) + u".mp4");
        tasks.push_back(AddTask(shell_.root, settings.get(), &none));
        ASSERT_EQ(tasks.back()->Status(), stWaiting);
    }
    EXPECT_LT(openDescriptors() - before, 10);
    EXPECT_LT(ProcessThreads() - threadsBefore, 10);
    for (TAVTask* task : tasks) task->Stop();
    for (TAVTask* task : tasks) ASSERT_TRUE(WaitEnded(task));
    const std::filesystem::directory_iterator locks(shell_.folders.Folder() / "Locks");
    EXPECT_LE(std::distance(begin(locks), end(locks)), 1);
}

// Two run, the third waits; a pause lends a slot, a resume waits for one.
TEST_F(TaskRunner, TasksShareTheSlots) {
    shell_.Show(shell_.root);
    TAVTask* a = AddLongTask(u"a");
    TAVTask* b = AddLongTask(u"b");
    ASSERT_TRUE(Converting(a));
    ASSERT_TRUE(Converting(b));
    TAVTask* c = AddLongTask(u"c");
    EXPECT_EQ(c->Status(), stWaiting);
    EXPECT_EQ(a->Status(), stRunning);
    EXPECT_EQ(b->Status(), stRunning);
    EXPECT_EQ(shell_.taskList.RootNodeCount(), 3u);

    a->Pause();
    EXPECT_EQ(a->Status(), stPaused);
    ASSERT_TRUE(PumpUntil([&] { return c->Status() == stRunning; }));
    a->Resume();
    EXPECT_EQ(a->Status(), stRunning);
    ASSERT_TRUE(PumpUntil([&] { return shell_.root->Tasks().empty(); }));
    EXPECT_EQ(FreeSlots(slots_), 2);
}

// A stop ends the run without completion; the task may start again once its
// worker has ended, into the same file. (The long clip: a short one may be
// converted whole by the time the stop comes.)
TEST_F(TaskRunner, AStoppedTaskStartsAgainWhenItsWorkerHasEnded) {
    shell_.Show(shell_.root);
    const auto settings = Settings(longClip_);
    TAVTask* task = AddTask(shell_.root, settings.get(), &slots_);
    const String target = task->Settings()->TargetFile();
    ASSERT_TRUE(PumpUntil([&] { return task->Converter()->Position() >= 0.5; }));
    task->Stop();
    EXPECT_EQ(task->Status(), stStopped);
    task->Start(&slots_);
    EXPECT_TRUE(task->Busy());
    ASSERT_TRUE(WaitEnded(task));
    EXPECT_EQ(task->Status(), stStopped);
    EXPECT_EQ(shell_.root->Tasks().size(), 1u);
    EXPECT_EQ(Column(Format("select Converting from Conversions where ID=%d", {task->ID()})), String(u"1"));
    const auto stoppedSize = std::filesystem::file_size(target.ToUtf8());
    EXPECT_EQ(FreeSlots(slots_), 2);

    bool freed = false;
    task->AddDestroyObserver([&](TNodeObject*) { freed = true; });
    task->Start(&slots_);
    EXPECT_EQ(task->Settings()->TargetFile(), target);
    ASSERT_TRUE(PumpUntil([&] { return freed; }));
    EXPECT_GT(std::filesystem::file_size(target.ToUtf8()), stoppedSize);
}

TEST_F(TaskRunner, AWaitingTaskCanBeStopped) {
    TSemaphore none(0, 1, String());
    const auto settings = Settings(clip_);
    TAVTask* task = AddTask(shell_.root, settings.get(), &none);
    EXPECT_EQ(task->Status(), stWaiting);
    task->Stop();
    ASSERT_TRUE(WaitEnded(task));
    EXPECT_EQ(task->Status(), stStopped);
    EXPECT_EQ(FreeSlots(none), 0);
    EXPECT_FALSE(std::filesystem::exists(task->Settings()->TargetFile().ToUtf8()));
}

// Tasks stopped together, waiting or running, each end stopped with its stop
// recorded in its row, as one stopped alone does.
TEST_F(TaskRunner, TasksStoppedTogetherAreEachStoppedAndRecorded) {
    TSemaphore one(1, 1, String());
    TAVTask* running = AddLongTask(u"running");
    std::vector<std::unique_ptr<TConversionSettings>> made;
    std::vector<TConversionSettings*> settings;
    for (int i = 0; i < 20; ++i) {
        made.push_back(Settings(longClip_));
        settings.push_back(made.back().get());
    }
    std::vector<TAVTask*> tasks = AddTasks(shell_.root, settings, &one);
    ASSERT_EQ(tasks.size(), 20u);
    tasks.push_back(running);
    ASSERT_TRUE(Converting(running));
    StopTasks(tasks);
    for (TAVTask* task : tasks) {
        ASSERT_TRUE(WaitEnded(task));
        EXPECT_EQ(task->Status(), stStopped);
        const String stored = Column(Format("select ConvertSettings from Conversions where ID=%d", {task->ID()}));
        TConversionSettings read;
        TPersistentManager::SettingsFromXml(stored, &read);
        EXPECT_EQ(read.LastRun(), lrStopped) << task->ID();
        EXPECT_TRUE(ContainsText(Column(Format("select Log from Conversions where ID=%d", {task->ID()})), u"转换已停止"));
    }
    EXPECT_EQ(FreeSlots(one), 1);
}

// Many tasks stopped at once stop in turns of the loop, the first at once: a
// call posted after the stop was asked for runs before the last task stops,
// the writes of each turn reach the store in one transaction, and every task
// ends stopped with its stop recorded.
TEST_F(TaskRunner, ManyTasksStoppedAtOnceStopInTurnsOfTheLoop) {
    TSemaphore none(0, 1, String());
    const std::vector<TAVTask*> tasks = AddWaitingTasks(120, none);
    ASSERT_EQ(tasks.size(), 120u);
    const auto stopped = [&] { return std::ranges::count_if(tasks, [](const TAVTask* task) { return !task->Busy(); }); };
    int commits = 0, logWrites = 0;
    struct TListening {
        int key;
        ~TListening() { RemoveSQLiteProfileListener(key); }
    } const listening{AddSQLiteProfileListener([&](TASQLite3DB& connection, const String& sql, uint64_t) {
        if (&connection != &shell_.module.dbConfig()) return;
        if (Trim(sql) == u"commit transaction") ++commits;
        if (StartsText(u"update conversions set Log=", sql)) ++logWrites;
    })};
    StopTasks(tasks);
    const auto stoppedAtOnce = stopped();
    EXPECT_GT(stoppedAtOnce, 0);
    EXPECT_LT(stoppedAtOnce, std::ssize(tasks));
    std::optional<std::ptrdiff_t> stoppedWhenPostedRan;
    QueueLater([&] { stoppedWhenPostedRan = stopped(); });
    // One turn at most a pass of the loop: those in which more tasks stopped.
    int turns = 1;
    auto seen = stoppedAtOnce;
    ASSERT_TRUE(PumpUntil([&] {
        if (const auto now = stopped(); now != seen) {
            seen = now;
            ++turns;
        }
        return seen == std::ssize(tasks) && stoppedWhenPostedRan.has_value();
    }));
    EXPECT_LT(*stoppedWhenPostedRan, std::ssize(tasks));
    EXPECT_GE(turns, 3);
    EXPECT_EQ(commits, turns);
    // Each stop writes its row's log once, with the line of the stop.
    EXPECT_EQ(logWrites, std::ssize(tasks));
    for (const TAVTask* task : tasks) {
        EXPECT_EQ(task->Status(), stStopped);
        EXPECT_TRUE(StopRecorded(*task)) << task->ID();
    }
}

// Slots that come free while stops wait for their turns go to none of the
// tasks being stopped: not one of them starts converting.
TEST_F(TaskRunner, TasksWaitingForTheirStopsTurnTakeNoSlot) {
    TSemaphore none(0, 1, String());
    const std::vector<TAVTask*> tasks = AddWaitingTasks(120, none);
    ASSERT_EQ(tasks.size(), 120u);
    StopTasks(tasks);
    ASSERT_TRUE(std::ranges::any_of(tasks, [](const TAVTask* task) { return task->Busy(); }));
    EXPECT_EQ(none.OpenRequests(), 0) << "those whose stops wait for their turn ask for no slot";
    none.Release();
    EXPECT_EQ(none.WaitFor(0), TWaitResult::wrSignaled) << "a slot that comes free stays free";
    bool started = false;
    ASSERT_TRUE(PumpUntil([&] {
        started = started || std::ranges::any_of(tasks, [](const TAVTask* task) { return task->Status() == stRunning; });
        return std::ranges::none_of(tasks, [](const TAVTask* task) { return task->Busy(); });
    }));
    EXPECT_FALSE(started);
    for (const TAVTask* task : tasks) EXPECT_EQ(task->Status(), stStopped);
}

// A task deleted, or stopped and started again, before its stop's turn is
// passed over; the stops left are made at once when the program ends.
TEST_F(TaskRunner, StopsLeftForLaterTurnsPassOverTasksGoneOrStartedAgain) {
    TSemaphore none(0, 1, String());
    const std::vector<TAVTask*> tasks = AddWaitingTasks(120, none);
    ASSERT_EQ(tasks.size(), 120u);
    StopTasks(tasks);
    TAVTask* deleted = tasks.back();
    TAVTask* again = tasks[tasks.size() - 2];
    ASSERT_TRUE(deleted->Busy());
    ASSERT_TRUE(again->Busy());
    bool freed = false;
    deleted->AddDestroyObserver([&](TNodeObject*) { freed = true; });
    // A busy task is stopped by the first, and goes with the second.
    deleted->DeleteTask(false, false);
    deleted->DeleteTask(false, false);
    ASSERT_TRUE(freed);
    again->Stop();
    ASSERT_FALSE(again->Busy());
    again->Start(&none);
    ASSERT_TRUE(again->Busy());
    FinishStops();
    for (const TAVTask* task : std::span(tasks).first(tasks.size() - 2)) {
        EXPECT_FALSE(task->Busy());
        EXPECT_EQ(task->Status(), stStopped);
        EXPECT_TRUE(StopRecorded(*task)) << task->ID();
    }
    EXPECT_EQ(again->Status(), stWaiting);
    // The turn still queued finds nothing to stop.
    PumpMessages();
    CheckSynchronize(0);
    EXPECT_EQ(again->Status(), stWaiting);
    again->Stop();
    EXPECT_FALSE(again->Busy());
}

// The stops left when the program ends are made though the store refuses
// their records for another cause than a lock or a full disk: a box tells it,
// nothing raises out of the main window's end.
TEST_F(TaskRunner, StopsLeftWhenTheProgramEndsAreMadeThoughTheStoreRefusesTheirRecords) {
    TSemaphore none(0, 1, String());
    const std::vector<TAVTask*> tasks = AddWaitingTasks(120, none);
    ASSERT_EQ(tasks.size(), 120u);
    StopTasks(tasks);
    ASSERT_TRUE(tasks.back()->Busy());
    TPersistentManager::ExecSQL(u"create trigger refuse before update on Conversions begin select raise(abort, 'refused'); end");
    EXPECT_NO_THROW(FinishStops());
    for (const TAVTask* task : tasks) EXPECT_EQ(task->Status(), stStopped);
    ASSERT_FALSE(shell_.boxes.Boxes.empty());
    EXPECT_NE(shell_.boxes.Boxes.back().Text.ToUtf8().find("refused"), std::string::npos);
    TPersistentManager::ExecSQL(u"drop trigger refuse");
    for (const TAVTask* task : tasks) EXPECT_TRUE(PumpUntil([task] { return !task->Busy(); }));
}

TEST_F(TaskRunner, DeletingARunningTaskStopsItAndAFailedOneGoesWithItsFiles) {
    shell_.Show(shell_.root);
    const String source = String((shell_.folders.Folder() / "copy.nut").string());
    std::filesystem::copy_file(clip_.ToUtf8(), source.ToUtf8());
    const auto settings = Settings(source);
    TAVTask* task = AddTask(shell_.root, settings.get(), &slots_);
    const int id = task->ID();
    ASSERT_TRUE(PumpUntil([&] { return task->Converter()->Position() >= 0.5; }));
    task->DeleteTask(true, true);
    EXPECT_EQ(shell_.root->Tasks().size(), 1u);
    ASSERT_TRUE(WaitEnded(task));
    EXPECT_EQ(task->Status(), stStopped);
    const String target = task->Settings()->TargetFile();
    ASSERT_TRUE(std::filesystem::exists(target.ToUtf8()));

    task->DeleteTask(true, true);
    EXPECT_TRUE(shell_.root->Tasks().empty());
    EXPECT_EQ(shell_.taskList.RootNodeCount(), 0u);
    EXPECT_FALSE(std::filesystem::exists(source.ToUtf8()));
    EXPECT_FALSE(std::filesystem::exists(target.ToUtf8()));
    EXPECT_EQ(Column(Format("select count(*) from Conversions where ID=%d", {id})), String(u"0"));
}

// Failed conversions leave the task failed, its log stored and no slot held.
// However the run fails (opening, setting up its encoders, or a source cut
// short found part-way), one box names the source and the cause, and the row
// shows no size for an output that is not there.
TEST_F(TaskRunner, AFailedConversionFailsTheTaskAndTellsTheUser) {
    const String notMedia = String((shell_.folders.Folder() / "notes.txt").string());
    WriteWholeFile(notMedia.ToUtf8(), "these are not pictures");
    const String aFile = String((shell_.folders.Folder() / "a-file").string());
    WriteWholeFile(aFile.ToUtf8(), "x");
    const String whole = String((shell_.folders.Folder() / "whole.mkv").string());
    WriteTestMedia(whole, {VideoTrack(96, 64, "mpeg4", 25), AudioTrack(1)}, 100);
    const String cutShort = String((shell_.folders.Folder() / "cut short.mkv").string());
    const std::vector<uint8_t> bytes = ReadFileBytes(whole);
    WriteWholeFile(cutShort.ToUtf8(), std::string(bytes.begin(), bytes.begin() + std::ptrdiff_t(bytes.size() / 2)));
    const struct {
        const char* name;
        String source;
        String targetFolder;
        int pass = 0;
    } cases[] = {{"not media", notMedia, output_},
                 {"missing", String((shell_.folders.Folder() / "missing.nut").string()), output_},
                 {"unwritable folder", clip_, aFile},
                 {"second pass without statistics", clip_, output_, 2},
                 {"cut short", cutShort, output_}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        shell_.boxes.Boxes.clear();
        const auto settings = Settings(c.source);
        settings->SetTargetFolder(c.targetFolder);
        settings->ConvertOptions()->VideoOptions()->SetPass(c.pass);
        TAVTask* task = AddTask(shell_.root, settings.get(), &slots_);
        ASSERT_TRUE(WaitEnded(task));
        ASSERT_TRUE(PumpUntil([&] { return !shell_.boxes.Boxes.empty(); }));
        EXPECT_EQ(task->Status(), stError);
        ASSERT_EQ(shell_.boxes.Boxes.size(), 1u);
        const String& box = shell_.boxes.Boxes[0].Text;
        EXPECT_TRUE(box.starts_with(u"转换失败：" + c.source + u"\n")) << box.ToUtf8();
        EXPECT_GT(Pos(task->Converter()->ErrorMessage(), box), 0) << box.ToUtf8();
        EXPECT_EQ(ConverterBoxCount(), 0u);
        EXPECT_TRUE(ExistingOutputFiles(task->Settings()->TargetFile()).empty());
        EXPECT_EQ(task->GetCellText(3), String()) << "no size for the output that is not there";
        EXPECT_FALSE(Column(Format("select Log from Conversions where ID=%d", {task->ID()})).IsEmpty());
        EXPECT_EQ(FreeSlots(slots_), 2);
        EXPECT_EQ(shell_.root->Tasks().back().get(), task);
    }
    for (const auto& task : shell_.root->Tasks()) EXPECT_FALSE(task->Busy());
}

// The failures of a batch are told once, in one box that names each source
// with its cause, once no conversion of the batch runs or waits any more.
TEST_F(TaskRunner, ABatchsFailuresAreToldInOneBoxNamingEachSource) {
    std::vector<String> sources;
    std::vector<std::unique_ptr<TConversionSettings>> made;
    std::vector<TConversionSettings*> settings;
    for (const char* name : {"one.txt", "two.txt", "three.txt", "four.txt", "five.txt"}) {
        sources.push_back(String((shell_.folders.Folder() / name).string()));
        WriteWholeFile(sources.back().ToUtf8(), "these are not pictures");
        made.push_back(Settings(sources.back()));
        settings.push_back(made.back().get());
    }
    const std::vector<TAVTask*> tasks = AddTasks(shell_.root, settings, &slots_);
    ASSERT_EQ(tasks.size(), sources.size());
    // Each failure has come once its task has ended.
    for (TAVTask* task : tasks) ASSERT_TRUE(WaitEnded(task));
    ASSERT_TRUE(PumpUntil([&] { return !shell_.boxes.Boxes.empty(); }));
    ASSERT_EQ(shell_.boxes.Boxes.size(), 1u);
    const String& box = shell_.boxes.Boxes[0].Text;
    EXPECT_TRUE(box.starts_with(u"5 个任务转换失败：\n")) << box.ToUtf8();
    for (const String& source : sources) EXPECT_GT(Pos(u"\n" + source + u"\n", box), 0) << source.ToUtf8();
}

// Failures not yet told when their data module goes (conversions still ran)
// go with it: the next module's box names its own failures only.
TEST(RunFailureNotice, FailuresUntoldWhenTheirModuleGoesAreNotToldByTheNext) {
    struct TRunningConversion {
        TRunningConversion() { CountRunningConversion(true); }
        ~TRunningConversion() { CountRunningConversion(false); }
    };
    {
        const TRunningConversion running;
        TShellTasks earlier;
        TellRunFailure(u"/earlier.nut", u"earlier cause");
        EXPECT_TRUE(earlier.boxes.Boxes.empty());
    }
    TShellTasks later;
    TellRunFailure(u"/later.nut", u"later cause");
    ASSERT_TRUE(PumpUntil([&] { return !later.boxes.Boxes.empty(); }));
    EXPECT_EQ(later.boxes.Boxes[0].Text, String(u"转换失败：/later.nut\nlater cause"));
}

// A run that fails as its encoders are set up, before any report, shows the
// source's size, and after a restart its duration as well.
TEST_F(TaskRunner, ARunFailingBeforeItsFirstReportKeepsItsFigures) {
    const auto settings = Settings(clip_);
    settings->ConvertOptions()->VideoOptions()->SetPass(2);
    TAVTask* task = AddTask(shell_.root, settings.get(), &slots_);
    ASSERT_TRUE(WaitEnded(task));
    ASSERT_EQ(task->Status(), stError);
    const String size = IntToStr(int(std::filesystem::file_size(clip_.ToUtf8()) / 1024)) + u"KB";
    EXPECT_EQ(task->GetCellText(1), size);
    EXPECT_EQ(task->GetCellText(5), u"0:0:3");

    TConvertingNode restarted;
    TPersistentManager::LoadConvertingTasks(&restarted);
    ASSERT_EQ(restarted.Tasks().size(), 1u);
    TAVTask& restored = *restarted.Tasks()[0];
    std::filesystem::remove(clip_.ToUtf8());
    EXPECT_EQ(restored.GetCellText(1), size);
    EXPECT_EQ(restored.GetCellText(5), u"0:0:3");
}

// An output that is the source, or that a running task writes, is refused.
TEST_F(TaskRunner, AnOutputThatWouldDestroyAFileIsRefused) {
    const std::filesystem::path folder = shell_.folders.Folder();
    const String mp4 = String((folder / "film.mp4").string());
    std::filesystem::copy_file(clip_.ToUtf8(), mp4.ToUtf8());
    std::filesystem::create_directory_symlink(folder, folder / "link");
    const auto sourceSize = std::filesystem::file_size(mp4.ToUtf8());
    const struct {
        const char* name;
        String targetFolder;
        String targetFile;
    } cases[] = {{"same name", String(), String((folder / "film.mp4").string())},
                 {"through a link", String(), String((folder / "link" / "film.mp4").string())},
                 {"relative name", String(), u"film.mp4"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto settings = Settings(mp4);
        settings->SetTargetFolder(c.targetFolder);
        settings->SetTargetFile(c.targetFile);
        shell_.boxes.Boxes.clear();
        TAVTask* task = AddTask(shell_.root, settings.get(), &slots_);
        EXPECT_FALSE(task->Busy());
        EXPECT_EQ(task->Status(), stError);
        ASSERT_EQ(shell_.boxes.Boxes.size(), 1u);
        EXPECT_EQ(Pos(u"输出文件不能与源文件相同：", shell_.boxes.Boxes[0].Text), 1);
        EXPECT_TRUE(ContainsText(Column(Format("select Log from Conversions where ID=%d", {task->ID()})),
                                 u"输出文件不能与源文件相同"));
        EXPECT_EQ(std::filesystem::file_size(mp4.ToUtf8()), sourceSize);
    }

    TAVTask* running = AddLongTask(u"running");
    ASSERT_TRUE(running->Busy());
    const auto second = Settings(clip_);
    second->SetTargetFolder(String());
    second->SetTargetFile(running->Settings()->TargetFile());
    shell_.boxes.Boxes.clear();
    TAVTask* refused = AddTask(shell_.root, second.get(), &slots_);
    EXPECT_EQ(refused->Status(), stError);
    ASSERT_EQ(shell_.boxes.Boxes.size(), 1u);
    EXPECT_EQ(shell_.boxes.Boxes[0].Text, u"另一个任务正在输出到同一文件：" + running->Settings()->TargetFile());
}

TEST_F(TaskRunner, TheLogKeepsItsLast51LinesInOrder) {
    TSemaphore none(0, 1, String());
    const auto settings = Settings(clip_);
    TAVTask* task = AddTask(shell_.root, settings.get(), &none);
    std::thread worker([task] {
        for (int i = 0; i < 52; ++i) task->Converter()->OnLog(task->Converter(), 32, Format("line %d ", {i}));
    });
    worker.join();
    ASSERT_TRUE(PumpUntil([&] { return task->Log()->Count() == TAVTask::kMaxLogLines; }));
    while (CheckSynchronize()) {
    }
    ASSERT_EQ(task->Log()->Count(), TAVTask::kMaxLogLines);
    EXPECT_EQ(task->Log()->Strings(0), String(u"line 1"));
    EXPECT_EQ(task->Log()->Strings(50), String(u"line 51"));
    task->Stop();
    ASSERT_TRUE(WaitEnded(task));
    EXPECT_EQ(Column(Format("select Log from Conversions where ID=%d", {task->ID()})), task->Log()->Text());
}

// The computer goes off when the last task finishes: not while another
// runs, nor while another is paused; once that one has gone on and finished.
TEST_F(TaskRunner, ShutdownWhenDoneWaitsForTheRunningAndPausedTasks) {
    TRecordingPowerOff powerOff;
    const TPowerOffExecutorScope installed(powerOff);
    GlobalConfiguration()->SetShutdownWhenDone(true);
    // Long enough to outlast the short task's whole run on a loaded machine.
    const String longer = String((shell_.folders.Folder() / "longer.nut").string());
    WriteTestMedia(longer, {VideoTrack(320, 240), AudioTrack(1)}, 300);
    for (const bool anotherRunning : {true, false}) {
        SCOPED_TRACE(anotherRunning ? "another running" : "another paused");
        powerOff.calls.clear();
        // Kept apart from the loop's frame: a task freed after a failed assertion still finds them.
        const auto otherFreed = std::make_shared<bool>(false), freed = std::make_shared<bool>(false);
        TAVTask* other = AddLongTask(anotherRunning ? u"other running" : u"other paused", longer);
        other->AddDestroyObserver([otherFreed](TNodeObject*) { *otherFreed = true; });
        ASSERT_TRUE(Converting(other));
        // Paused until the finishing task converts, so that it outlasts that one however loaded the machine.
        other->Pause();
        const auto settings = Settings(clip_);
        TAVTask* finishing = AddTask(shell_.root, settings.get(), &slots_);
        finishing->AddDestroyObserver([freed](TNodeObject*) { *freed = true; });
        if (anotherRunning) {
            ASSERT_TRUE(PumpUntil([&] { return *freed || finishing->Converter()->Position() > 0; }));
            other->Resume();
        }
        ASSERT_TRUE(PumpUntil([&] { return *freed; }));
        EXPECT_TRUE(powerOff.calls.empty());
        ASSERT_FALSE(*otherFreed) << "the other task ended before the finishing one";
        if (anotherRunning) {
            other->Stop();
            ASSERT_TRUE(WaitEnded(other));
            continue;
        }
        other->Resume();
        ASSERT_TRUE(PumpUntil([&] { return *otherFreed; }));
        EXPECT_EQ(powerOff.calls, (std::vector<std::pair<uint32_t, uint32_t>>{{1u, 0x40000u}}));
    }
}

// The last task finishing while a window waits for the user (a form shown
// modal) asks no power-off; once the window has closed with no task added,
// the program's loop asks it, once.
TEST_F(TaskRunner, ShutdownWhenDoneWaitsUntilTheWindowThatWaitsForTheUserCloses) {
    TRecordingPowerOff powerOff;
    const TPowerOffExecutorScope installed(powerOff);
    GlobalConfiguration()->SetShutdownWhenDone(true);
    const auto settings = Settings(clip_);
    TAVTask* task = AddTask(shell_.root, settings.get(), &slots_);
    bool finished = false;
    task->AddDestroyObserver([&](TNodeObject*) { finished = true; });
    const auto window = std::make_unique<TForm>(nullptr);
    // The window closes once the task has finished (or gives up after two minutes).
    std::optional<size_t> askedWhileUp;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    auto* look = new TTimer(window.get());
    look->SetInterval(50);
    look->SetOnTimer([&](TObject*) {
        if (!finished && std::chrono::steady_clock::now() < deadline) return;
        if (finished) askedWhileUp = powerOff.calls.size();
        window->SetModalResult(mrCancel);
    });
    window->ShowModal();
    ASSERT_TRUE(finished);
    EXPECT_EQ(askedWhileUp, 0u) << "asked while the window waits";
    const auto until = [&](const std::function<bool()>& done) {
        return PumpUntil([&] {
            Application().ProcessMessages();
            return done();
        });
    };
    EXPECT_TRUE(until([&] { return !powerOff.calls.empty(); }));
    const auto later = std::chrono::steady_clock::now() + std::chrono::milliseconds(600);
    EXPECT_TRUE(until([&] { return std::chrono::steady_clock::now() > later; }));
    EXPECT_EQ(powerOff.calls.size(), 1u);
}

} // namespace
