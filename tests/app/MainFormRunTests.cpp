// Conversions run through the main window: the wizard's settings become
// tasks, the list repaints their progress, the toolbar drives the focused
// row and a finished task moves to its category's list.

#include <gtest/gtest.h>

#include <chrono>
#include <set>

#include "MainWindowFixture.h"
#include "app/tasks/FinishAlert.h"
#include "app/tasks/KeptWrites.h"
#include "app/tasks/TaskBatch.h"
#include "platform/rtl/Files.h"
#include "platform/ui/Timer.h"
#include "platform/ui/comctrls/ToolBar.h"
#include "platform/ui/comctrls/ToolButton.h"
#include "platform/win/desktop/Desktop.h"
#include "platform/win/menus/Menus.h"
#include "support/utils/ChildProcess.h"
#include "treeview/ViewTreeColumns.h"
#include "treeview/ViewTreeHeader.h"

namespace {

constexpr int kTaskListProgressColumn = 6;

class MainWindowLiveTest : public MainWindowRunTest {
protected:
    // Records the progress texts the task list paints.
    void WatchPaintedProgress() {
        TaskList().OnBeforePaint = [this](TBaseViewTree*, TCanvas*) { painting_ = true; };
        TaskList().OnAfterPaint = [this](TBaseViewTree*, TCanvas*) { painting_ = false; };
        TaskList().OnGetText = [this, text = TaskList().OnGetText](TBaseViewTree* sender, PViewNode node,
                                                                   TColumnIndex column, TVSTTextType type, String& out) {
            text(sender, node, column, type, out);
            if (painting_ && column == kTaskListProgressColumn && !out.IsEmpty()) paintedProgress_.insert(out);
        };
    }
    // Serves posted calls and window messages until Done holds.
    static bool RunWindowUntil(const std::function<bool()>& done) {
        return PumpUntil([&] {
            Application().ProcessMessages();
            return done();
        });
    }
    // Runs the program's message loop, as it runs, until Done holds: a
    // message, or the idle pass and a wait for the next (which serves the
    // posted calls); false when Done does not hold within two minutes.
    static bool RunLoopUntil(const std::function<bool()>& done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            Application().HandleMessage();
        }
        return true;
    }
    // 暂停 and 停止 are disabled, and so are their toolbar buttons.
    static bool PauseAndStopGrey(TFormMain& form) {
        for (TAction* action : {form.actPauseTask, form.actStopTask}) {
            if (action->Enabled()) return false;
            for (int i = 0; i < form.tlbMain->ButtonCount(); ++i)
                if (form.tlbMain->Buttons(i)->Action() == action && form.tlbMain->Buttons(i)->Enabled()) return false;
        }
        return true;
    }
    // Clicks the toolbar button of Action once the actions are up to date.
    void ClickToolButton(TAction* action) {
        form_->UpdateActions();
        for (int i = 0; i < form_->tlbMain->ButtonCount(); ++i) {
            TToolButton* button = form_->tlbMain->Buttons(i);
            if (button->Action() != action) continue;
            ASSERT_TRUE(button->Enabled());
            const TPoint p = button->ClientToScreen({button->Width() / 2, button->Height() / 2});
            DesktopClick({p.X, p.Y});
            Application().ProcessMessages();
            return;
        }
        FAIL() << "no button of the action";
    }

    bool painting_ = false;
    std::set<String> paintedProgress_;
};

TEST_F(MainWindowLiveTest, TwoConversionsRunThroughTheWindow) {
    // Long enough to be converting still when the short one ends, also where
    // the short one's start waits behind other programs on few processors.
    const String veryLong = Folder("very long.nut");
    WriteTestMedia(veryLong, {VideoTrack(64, 48), AudioTrack(1)}, 3000);
    TFormMain& form = Start();
    WatchPaintedProgress();
    for (const String& source : {veryLong, clip_}) {
        wizards_.answers.push_back(Settings(source));
        form.actNewConversion->Execute();
    }
    ASSERT_EQ(Root()->Tasks().size(), 2u);
    TAVTask* longTask = Root()->Tasks()[0].get();
    TAVTask* shortTask = Root()->Tasks()[1].get();
    bool shortFreed = false;
    shortTask->AddDestroyObserver([&](TNodeObject*) { shortFreed = true; });
    ASSERT_TRUE(RunWindowUntil([&] { return shortFreed; }));
    EXPECT_GE(paintedProgress_.size(), 3u) << "the progress column repaints while the tasks run";
    ASSERT_EQ(TaskList().RootNodeCount(), 1u);
    EXPECT_EQ(NodeObject(&TaskList(), TaskList().FirstNode()), longTask);

    SelectOnly(longTask);
    ASSERT_EQ(longTask->Status(), stRunning);
    ClickToolButton(form.actPauseTask);
    EXPECT_EQ(longTask->Status(), stPaused);
    ClickToolButton(form.actStartTask);
    EXPECT_EQ(longTask->Status(), stRunning);
    ClickToolButton(form.actStopTask);
    EXPECT_EQ(longTask->Status(), stStopped);
    ASSERT_TRUE(Ended(longTask));

    ShowInExplorer(form.FrameExplorer->DefaultCategory());
    EXPECT_EQ(TaskList().Header()->Columns()->Count(), 7);
    ASSERT_EQ(TaskList().RootNodeCount(), 1u);
    auto* finished = dynamic_cast<TAVTask*>(NodeObject(&TaskList(), TaskList().FirstNode()));
    ASSERT_NE(finished, nullptr);
    EXPECT_EQ(finished->Settings()->SourceFiles()->Strings(0), clip_);
    EXPECT_EQ(finished->Status(), stFinished);
}

// The focused row's task finishes and leaves the list, its finish alert up:
// the program's own message loop greys 暂停 and 停止 with their buttons once
// it is idle, and either run with no row does nothing.
TEST_F(MainWindowLiveTest, PauseAndStopGreyWhenTheFocusedTaskLeavesTheList) {
    GlobalConfiguration()->SetShowAlert(true);
    TFormMain& form = Start();
    wizards_.answers.push_back(Settings(clip_));
    form.actNewConversion->Execute();
    ASSERT_EQ(Root()->Tasks().size(), 1u);
    TAVTask* task = Root()->Tasks()[0].get();
    SelectOnly(task);
    bool freed = false, seenRunning = false;
    task->AddDestroyObserver([&](TNodeObject*) { freed = true; });
    ASSERT_TRUE(RunLoopUntil([&] {
        seenRunning = seenRunning || form.actPauseTask->Enabled();
        return freed;
    }));
    EXPECT_TRUE(seenRunning) << "an idle pass saw the task run";
    ASSERT_EQ(TaskList().RootNodeCount(), 0u);
    ASSERT_EQ(TAVDesktopAlert::LiveCount(), 1u);
    EXPECT_TRUE(RunLoopUntil([&] { return PauseAndStopGrey(form); }));
    for (TAction* action : {form.actPauseTask, form.actStopTask}) EXPECT_FALSE(action->Execute());
    EXPECT_TRUE(boxes_.Boxes.empty());
    for (int i = Application().ComponentCount() - 1; i >= 0; --i)
        if (auto* alert = dynamic_cast<TAVDesktopAlert*>(Application().Components(i))) alert->CloseAlert();
    EXPECT_TRUE(RunWindowUntil([] { return TAVDesktopAlert::LiveCount() == 0; }));
}

// The task finishes while the menu bar is held (its menu closed by Escape,
// the bar still taking the keys): the menu's loop brings 暂停 and 停止 with
// their buttons up to date, as the program's idle pass would.
TEST_F(MainWindowLiveTest, PauseAndStopGreyWhileTheMenuBarIsHeld) {
    TFormMain& form = Start();
    TAVTask* task = AddTask(Root(), Settings(clip_).get(), &noSlots_);
    SelectOnly(task);
    bool freed = false, greyInMenu = false;
    task->AddDestroyObserver([&](TNodeObject*) { freed = true; });
    const HWND window = form.Handle();
    RECT fileItem;
    ASSERT_TRUE(GetMenuItemRect(window, GetMenu(window), 0, &fileItem));
    int ticks = 0;
    const auto timer = std::make_unique<TTimer>(nullptr);
    timer->SetInterval(20);
    timer->SetOnTimer([&](TObject*) {
        if (++ticks == 1) {
            // The run starts in the menu's loop and ends there.
            DesktopPress(VK_ESCAPE);
            noSlots_.Release();
            return;
        }
        greyInMenu = freed && PauseAndStopGrey(form);
        if (!greyInMenu && ticks < 3000) return;
        timer->SetEnabled(false);
        DesktopPress(VK_ESCAPE);
    });
    timer->SetEnabled(true);
    DesktopClick({(fileItem.left + fileItem.right) / 2, (fileItem.top + fileItem.bottom) / 2});
    Application().ProcessMessages();
    EXPECT_TRUE(freed);
    EXPECT_TRUE(greyInMenu);
}

// Closing while a batch's files wait for the store (another program holds
// it locked, as a full disk refuses it) asks first, naming what waits and
// that it is kept for the next start: No keeps the window, Yes closes it,
// and no box follows at the end.
TEST_F(MainWindowRunTest, ClosingWhileABatchWaitsForTheStoreAsksFirst) {
    TFormMain& form = Start();
    const String database = ExpandFileName(TaskDatabaseFileName());
    TChildProcess holder(DATABASE_HOLDER, {database.ToUtf8()});
    ASSERT_EQ(holder.ReadLine(), "locked");
    auto batch = Settings(clip_);
    batch->SourceFiles()->Add(longClip_);
    AddBatch(Root(), std::move(batch), &noSlots_);
    ASSERT_TRUE(Root()->Tasks().empty());
    for (const int answer : {IDNO, IDYES}) {
        SCOPED_TRACE(answer == IDNO ? "stays" : "quits");
        boxes_.Boxes.clear();
        boxes_.Answer = answer;
        form.Close();
        Application().ProcessMessages();
        EXPECT_EQ(form.Visible(), answer == IDNO);
        ASSERT_EQ(boxes_.Boxes.size(), 1u);
        EXPECT_EQ(boxes_.Boxes[0].Text,
                  u"任务数据库被另一个程序锁定：" + database +
                      u"\ndatabase is locked\n等待添加：批量任务的 2 个文件\n"
                      u"等待添加的任务已保留，下次启动时自动添加。\n仍要退出吗？");
    }
    boxes_.Boxes.clear();
    form_.reset();
    module_.KeptWrites().Finish();
    EXPECT_TRUE(boxes_.Boxes.empty());
    EXPECT_EQ(holder.Finish(), 0);
}

// The end at a signal, which asks no question: a run under way and a paused
// one stop as the user's stop does, their logs naming the files that keep what
// they converted; a task still waiting for its slot begins nothing and is
// left waiting for the next start.
TEST_F(MainWindowRunTest, TheEndAtASignalStopsTheRunsAndLeavesTheWaitingTaskWaiting) {
    Start();
    TSemaphore twoSlots(2, 2, String());
    TAVTask* running = AddLongTask(u"running", &twoSlots);
    TAVTask* paused = AddLongTask(u"paused", &twoSlots);
    ASSERT_TRUE(Converting(running));
    ASSERT_TRUE(Converting(paused));
    paused->Pause();
    TAVTask* waiting = AddLongTask(u"waiting", &noSlots_);
    ASSERT_EQ(waiting->Status(), stWaiting);
    const int waitingId = waiting->ID();
    const std::vector<std::pair<int, String>> stopped = {{running->ID(), running->Settings()->TargetFile()},
                                                         {paused->ID(), paused->Settings()->TargetFile()}};
    form_.reset();
    for (const auto& [id, target] : stopped) {
        SCOPED_TRACE(target.ToUtf8());
        const String log = Column(Format("select Log from Conversions where ID=%d", {id}));
        EXPECT_NE(Pos(u"已转换的部分保留在：" + target, log), 0) << log.ToUtf8();
        EXPECT_NE(Pos(u"<LastRun>lrStopped</LastRun>",
                      Column(Format("select ConvertSettings from Conversions where ID=%d", {id}))),
                  0);
        EXPECT_TRUE(std::filesystem::exists(target.ToUtf8()));
    }
    EXPECT_EQ(Column(Format("select Log from Conversions where ID=%d", {waitingId})), String());
    EXPECT_NE(Pos(u"<LastRun>lrWaiting</LastRun>",
                  Column(Format("select ConvertSettings from Conversions where ID=%d", {waitingId}))),
              0);
    EXPECT_EQ(twoSlots.WaitFor(0), wrSignaled);
    EXPECT_EQ(twoSlots.WaitFor(0), wrSignaled) << "both slots given back";

    TConvertingNode restarted;
    restarted.SetSlotSemaphore(&noSlots_);
    TPersistentManager::LoadConvertingTasks(&restarted);
    ASSERT_EQ(restarted.Tasks().size(), 3u);
    for (const auto& task : restarted.Tasks()) {
        task->TakeUpLastRun();
        EXPECT_EQ(task->Status(), task->ID() == waitingId ? stWaiting : stStopped);
    }
    EXPECT_TRUE(boxes_.Boxes.empty());
}

} // namespace
