// The main window: its start on a data folder, its details pane, its actions
// and their enable rules, the wizards it starts and its close.

#include <gtest/gtest.h>

#include <algorithm>

#include "MainWindowFixture.h"
#include "OtherCopyLock.h"
#include "StoreNoticeText.h"
#include "app/mainwindow/ExplorerActions.h"
#include "app/mainwindow/HomePage.h"
#include "app/program/AppProcessorCount.h"
#include "app/tasks/KeptWrites.h"
#include "platform/rtl/Clock.h"
#include "platform/rtl/Conversions.h"
#include "platform/ui/IdleSteps.h"
#include "platform/ui/Menus.h"
#include "platform/ui/comctrls/PageControl.h"
#include "platform/ui/comctrls/ToolBar.h"
#include "platform/ui/stdctrls/Image.h"
#include "platform/ui/stdctrls/ListBox.h"
#include "platform/ui/stdctrls/Panel.h"
#include "platform/ui/stdctrls/Splitter.h"
#include "platform/win/desktop/Desktop.h"
#include "platform/win/menus/Menus.h"
#include "platform/win/shell/RecordingDesktopServices.h"
#include "platform/win/system/SystemMetrics.h"
#include "support/sqlite/SQLiteConnection.h"
#include "treeview/ViewTreeColumns.h"
#include "treeview/ViewTreeHeader.h"

namespace {

TEST_F(MainWindowTest, StartsMaximisedWithTheCurrentRunShown) {
    for (const bool shutdown : {false, true}) {
        SCOPED_TRACE(shutdown);
        GlobalConfiguration()->SetShutdownWhenDone(shutdown);
        TFormMain& form = Start();
        EXPECT_EQ(form.WindowState(), wsMaximized);
        EXPECT_EQ(form.Caption(), String(u"Ostrel 视频转换器"));
        EXPECT_EQ(form.mniShutdown->Checked(), shutdown);

        const PViewNode root = Explorer().RootNode()->firstChild;
        ASSERT_NE(root, nullptr);
        ASSERT_NE(root->nextSibling, nullptr);
        EXPECT_EQ(NodeObject(&Explorer(), root), Root());
        EXPECT_EQ(NodeCellText(&Explorer(), root, 0), String(u"任务列表"));
        EXPECT_EQ(NodeImageIndex(&Explorer(), root), 0);
        EXPECT_EQ(NodeCellText(&Explorer(), root->nextSibling, 0), String(u"默认分类"));
        EXPECT_EQ(NodeImageIndex(&Explorer(), root->nextSibling), 1);
        EXPECT_EQ(Explorer().FocusedNode(), root);
        EXPECT_TRUE(Explorer().Selected(root));

        EXPECT_EQ(Root()->TaskListTree(), &TaskList());
        EXPECT_EQ(TaskList().Header()->Columns()->Count(), 10);
        EXPECT_EQ(form.FrameInfo->pcInfo->ActivePage(), form.FrameInfo->tsLogs);
        EXPECT_FALSE(form.FrameInfo->tsTaskInfo->TabVisible());
        EXPECT_EQ(form.FrameExplorer->Width(), 209);
        EXPECT_EQ(form.FrameList->Height(), 353);
        EXPECT_EQ(form.imgBanner->Width(), 468);
        EXPECT_EQ(form.imgBanner->Left() + form.imgBanner->Width(), form.pnlToolbarRow->ClientWidth());
        form_.reset();
    }
}

// The toolbar's "主页", the help menu's first item and the banner open the
// program's own home page, written into the data folder.
TEST_F(MainWindowTest, TheHomeButtonTheHelpItemAndTheBannerOpenTheProgramsOwnPage) {
    TFormMain& form = Start();
    TToolButton* home = form.tlbMain->Buttons(form.tlbMain->ButtonCount() - 1);
    EXPECT_EQ(home->Caption(), String(u"主页"));
    EXPECT_EQ(home->Action(), form.actHome);
    TMenuItem* help = form.mmMain->Items()->Items(form.mmMain->Items()->Count() - 1);
    EXPECT_EQ(help->Items(0)->Caption(), String(u"Ostrel主页获取帮助"));
    EXPECT_EQ(help->Items(0)->Action(), form.actHome);
    TRecordingDesktopServices desktop;
    form.actHome->Execute();
    form.imgBanner->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(4, 4));
    form.imgBanner->Perform(WM_LBUTTONUP, 0, MAKELPARAM(4, 4));
    const TRecordingDesktopServices::TRequest opened{u"OpenDocument", HomePageAddress()};
    EXPECT_EQ(desktop.Requests, (std::vector<TRecordingDesktopServices::TRequest>{opened, opened}));
    EXPECT_TRUE(FileExists(HomePagePath()));
}

// The toolbar's buttons keep their room: on a narrow screen the banner gives way.
TEST_F(MainWindowTest, TheBannerShowsWhereTheToolbarLeavesItRoom) {
    const struct {
        int screenWidth;
        bool banner;
    } cases[] = {{1024, false}, {1600, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.screenWidth);
        const TDesktopMetricsScope desktopScope;
        TDesktopMetrics desktop;
        desktop.Monitors = {TMonitorLayout{{0, 0, c.screenWidth, 900}, {0, 0, c.screenWidth, 860}, true, u"first"}};
        SetDesktopMetrics(desktop);
        TFormMain& form = Start();
        EXPECT_EQ(form.imgBanner->Visible(), c.banner);
        const TToolButton* last = form.tlbMain->Buttons(form.tlbMain->ButtonCount() - 1);
        EXPECT_LE(last->Left() + last->Width(), form.tlbMain->ClientWidth()) << "the last button shows whole";
        form_.reset();
    }
}

// Not maximised, the window is too low for the task list's height: the
// divider moves up so that the details keep their least height, and back
// down when the window is maximised again.
TEST_F(MainWindowTest, BothTaskPanesKeepTheirLeastHeightAndTheDividerMoves) {
    TFormMain& form = Start();
    form.SetWindowState(wsNormal);
    form.SetBounds(20, 20, 799, 485);
    Application().ProcessMessages();
    ASSERT_LT(form.pnlTasks->ClientHeight(), 353 + 100);
    EXPECT_GE(form.FrameInfo->Height(), 100);
    EXPECT_GE(form.FrameList->Height(), 100);
    EXPECT_EQ(form.splList->Top(), form.FrameList->Top() + form.FrameList->Height());
    EXPECT_EQ(form.FrameInfo->Top(), form.splList->Top() + form.splList->Height());

    form.SetWindowState(wsMaximized);
    Application().ProcessMessages();
    EXPECT_EQ(form.FrameList->Height(), 353);
    form_.reset();
}

// A row of an earlier run comes back failed with its log, which "Clear Log"
// empties with the stored one; a shown task that goes takes its log with it.
TEST_F(MainWindowTest, TheDetailsShowTheLogOfTheSelectedTaskUntilItGoes) {
    StoreRestoredRow(u"第一行\n第二行");
    StoreRestoredRow(u"其他");
    TFormMain& form = Start();
    ASSERT_EQ(Root()->Tasks().size(), 2u);
    ASSERT_EQ(TaskList().RootNodeCount(), 2u);
    TAVTask* first = Root()->Tasks()[0].get();
    EXPECT_EQ(first->Status(), stError);
    EXPECT_EQ(NodeImageIndex(&TaskList(), first->OwnNode()), int(stError));

    TListBox& log = *form.FrameInfo->lstLog;
    TAction* clear = form.FrameInfo->actClearLog;
    SelectOnly(first);
    EXPECT_EQ(form.FrameInfo->ShownObject(), first);
    ASSERT_EQ(log.Items()->Count(), 2);
    EXPECT_EQ(log.Items()->Strings(1), String(u"第二行"));
    EXPECT_TRUE(EnabledAfterUpdate(clear));
    clear->Execute();
    EXPECT_EQ(log.Items()->Count(), 0);
    EXPECT_EQ(first->Log()->Count(), 0);
    EXPECT_EQ(Column(Format("select Log is null from Conversions where ID=%d", {first->ID()})), String(u"1"));
    EXPECT_FALSE(EnabledAfterUpdate(clear));

    TAVTask* second = Root()->Tasks()[1].get();
    SelectOnly(second);
    ASSERT_EQ(log.Items()->Count(), 1);
    second->DeleteTask(false, false);
    EXPECT_EQ(form.FrameInfo->ShownObject(), nullptr);
    EXPECT_EQ(log.Items()->Count(), 0);
    EXPECT_FALSE(EnabledAfterUpdate(clear));
    clear->Execute();
}

// A selected task gives the details tree its three columns in place of
// whatever it had, and no rows; its header shows them.
TEST_F(MainWindowTest, TheDetailsOfASelectedTaskHaveTheirThreeColumns) {
    StoreRestoredRow(u"一");
    StoreRestoredRow(u"二");
    TFormMain& form = Start();
    ASSERT_EQ(Root()->Tasks().size(), 2u);
    TViewStringTree& details = *form.FrameInfo->vstTaskInfo;
    EXPECT_TRUE(details.Header()->Options().Contains(hoVisible));
    details.Header()->Columns()->AddColumn(u"earlier", 40);
    const auto columns = [&] {
        std::vector<std::pair<String, int>> shown;
        TViewTreeColumns& header = *details.Header()->Columns();
        for (int i = 0; i < header.Count(); ++i) shown.emplace_back(header.Items(i)->Text(), header.Items(i)->Width());
        return shown;
    };
    const std::vector<std::pair<String, int>> expected{{u"Category", 100}, {u"Property", 150}, {u"Value", 150}};
    for (const int task : {0, 1, 0}) {
        SCOPED_TRACE(task);
        SelectOnly(Root()->Tasks()[task].get());
        EXPECT_EQ(columns(), expected);
        EXPECT_EQ(details.RootNodeCount(), 0u);
    }
}

// The store's notice comes and changes while a menu of the main window is
// open: the menu stays open and the window keeps the activation.
TEST_F(MainWindowTest, TheStoresNoticeComesAndChangesWithoutClosingAnOpenMenu) {
    TFormMain& form = Start();
    const HWND window = form.Handle();
    const HMENU bar = GetMenu(window);
    const HMENU fileMenu = GetSubMenu(bar, 0);
    RECT fileItem;
    ASSERT_TRUE(GetMenuItemRect(window, bar, 0, &fileItem));
    TKeptWrites& kept = module_.KeptWrites();
    const ESQLiteError full(u"database or disk is full", SQLITE_FULL);
    const auto menuOpen = [fileMenu] {
        RECT item;
        return GetMenuItemRect(nullptr, fileMenu, 0, &item) != FALSE;
    };
    const int waiting = 0; // who waits, to the kept writes
    bool lookedAgain = false;
    {
        const TIdleSteps steps({[&] {
                                    ASSERT_TRUE(menuOpen());
                                    kept.Waiting(&waiting, u"等待添加：1 个新任务", full);
                                    EXPECT_NE(Pos(u"等待添加：1 个新任务", StoreNotice()), 0);
                                    kept.Waiting(&waiting, u"等待添加：批量任务的 2 个文件", full);
                                    EXPECT_NE(Pos(u"等待添加：批量任务的 2 个文件", StoreNotice()), 0);
                                },
                                [&] {
                                    lookedAgain = true;
                                    EXPECT_TRUE(menuOpen());
                                    EXPECT_EQ(GetActiveWindow(), window);
                                    // The first closes the menu, the second leaves the bar.
                                    DesktopPress(VK_ESCAPE);
                                    DesktopPress(VK_ESCAPE);
                                }});
        DesktopClick({(fileItem.left + fileItem.right) / 2, (fileItem.top + fileItem.bottom) / 2});
        Application().ProcessMessages();
    }
    EXPECT_TRUE(lookedAgain) << "the menu's loop ended after the notice came";
    EXPECT_EQ(GetActiveWindow(), window);
    kept.EndWaiting(&waiting);
    EXPECT_EQ(StoreNotice(), String());
}

// Selected in its menu, the item says when the power-off comes.
TEST_F(MainWindowTest, TheShutdownItemTogglesTheSettingAndItsCheckMarkAndSaysWhenItPowersOff) {
    TFormMain& form = Start();
    for (const bool expected : {true, false}) {
        form.actShutdown->Execute();
        EXPECT_EQ(GlobalConfiguration()->ShutdownWhenDone(), expected);
        EXPECT_EQ(form.mniShutdown->Checked(), expected);
    }
    form.Perform(WM_MENUSELECT, MAKEWPARAM(form.mniShutdown->Command(), MF_HILITE),
                 LPARAM(form.mniShutdown->Parent()->Handle()));
    EXPECT_EQ(Application().Hint(),
              String(u"全部任务完成后关闭计算机：只在没有任务正在转换、等待或暂停，也没有窗口等待您操作时关机"));
    form.Perform(WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);
}

TEST_F(MainWindowRunTest, TheWizardsMakeTasksOfTheCurrentRun) {
    TFormMain& form = Start();
    TaskList().SetFocus();
    DesktopPressWith(VK_CONTROL, 'N');
    Application().ProcessMessages();
    EXPECT_EQ(wizards_.conversionFiles, std::vector<String>{String()});

    const std::vector<String> files = {Folder("a.nut"), Folder("b.nut"), Folder("c.nut")};
    auto batch = Settings(files[0]);
    for (size_t i = 1; i < files.size(); ++i) batch->SourceFiles()->Add(files[i]);
    for (const String& file : files) std::filesystem::copy_file(clip_.ToUtf8(), file.ToUtf8());
    wizards_.answers.push_back(std::move(batch));
    form.actNewBatch->Execute();
    EXPECT_EQ(wizards_.batches, 1);
    ASSERT_EQ(Root()->Tasks().size(), files.size());
    for (size_t i = 0; i < files.size(); ++i) {
        const TStrings& sources = *Root()->Tasks()[i]->Settings()->SourceFiles();
        ASSERT_EQ(sources.Count(), 1) << "each task holds its own file only";
        EXPECT_EQ(sources.Strings(0), files[i]);
    }
    EXPECT_EQ(TaskList().RootNodeCount(), files.size());
    EXPECT_TRUE(PumpUntil([&] { return Root()->Tasks().empty(); }));
}

// A right click on a row outside the selection selects that row alone before
// the task menu opens, so that the menu's items are brought up to date for
// it; one on a selected row keeps the selection.
TEST_F(MainWindowTest, ARightClickSelectsTheRowUnderThePointerBeforeTheTaskMenu) {
    for (int i = 0; i < 3; ++i) StoreRestoredRow(u"x");
    Start();
    ASSERT_EQ(TaskList().RootNodeCount(), 3u);
    TAVTask* first = Root()->Tasks()[0].get();
    TAVTask* second = Root()->Tasks()[1].get();
    TAVTask* third = Root()->Tasks()[2].get();
    TPopupMenu* menu = module_.pmTask();
    TMenuItem* deleteItem = menu->Items()->Items(0);
    ASSERT_EQ(deleteItem->Action(), module_.Actions().actDelTask);
    int popups = 0;
    menu->OnPopup = [&](TObject*) { ++popups; };
    // The menu opens as the button comes up and closes with Escape.
    const auto rightClick = [&](TAVTask* task) {
        const TRect row = TaskList().DisplayRect(task->OwnNode(), kNoColumn, true);
        const TPoint p = TaskList().ClientToScreen({row.Left + 5, (row.Top + row.Bottom) / 2});
        DesktopMouseButton(TDesktopButton::Right, true, {p.X, p.Y});
        DesktopMouseButton(TDesktopButton::Right, false, {p.X, p.Y});
        DesktopPress(VK_ESCAPE);
        Application().ProcessMessages();
    };
    const struct {
        const char* name;
        std::vector<TAVTask*> selectedBefore;
        TAVTask* clicked;
        std::vector<TAVTask*> selectedAfter;
    } cases[] = {{"nothing selected", {}, second, {second}},
                 {"inside a selection of two", {first, third}, third, {first, third}},
                 {"another row selected", {third}, first, {first}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TaskList().EmptySelection();
        for (TAVTask* task : c.selectedBefore) TaskList().SetNodeSelected(task->OwnNode(), true);
        TaskList().SetFocusedNode(c.selectedBefore.empty() ? nullptr : c.selectedBefore[0]->OwnNode());
        module_.Actions().actDelTask->SetEnabled(false);
        const int popupsBefore = popups;
        rightClick(c.clicked);
        EXPECT_EQ(popups, popupsBefore + 1);
        EXPECT_EQ(form_->FrameList->SelectedTasks(), c.selectedAfter);
        EXPECT_EQ(form_->FrameList->SelectedTask(), c.clicked);
        EXPECT_TRUE(deleteItem->Enabled());
    }
    menu->OnPopup = nullptr;
}

// Tabbed into with rows but none focused, the task list focuses its first
// row without selecting it, which shows its focus mark; Down goes on from there.
TEST_F(MainWindowTest, TheTaskListTabbedIntoFocusesItsFirstRowWithoutSelectingIt) {
    for (int i = 0; i < 3; ++i) StoreRestoredRow(u"x");
    TFormMain& form = Start();
    ASSERT_EQ(TaskList().RootNodeCount(), 3u);
    TaskList().EmptySelection();
    TaskList().SetFocusedNode(nullptr);
    Explorer().SetFocus();
    for (int i = 0; i < 10 && form.ActiveControl() != &TaskList(); ++i) {
        DesktopPress(VK_TAB);
        Application().ProcessMessages();
    }
    ASSERT_EQ(form.ActiveControl(), &TaskList());
    EXPECT_EQ(TaskList().FocusedNode(), Root()->Tasks()[0]->OwnNode());
    EXPECT_EQ(TaskList().SelectedCount(), 0u);
    EXPECT_EQ(form.FrameInfo->ShownObject(), nullptr);
    DesktopPress(VK_DOWN);
    Application().ProcessMessages();
    EXPECT_EQ(form.FrameList->SelectedTasks(), std::vector<TAVTask*>{Root()->Tasks()[1].get()});
}

// Another copy starting and ending a task tells this one nothing: the list
// looks once a second and shows the row as the task is there, waiting for a
// slot or converting, repainted when that changed.
TEST_F(MainWindowTest, TheListShowsRowsAsAnotherCopyRunsTheirTasks) {
    TManualClock clock;
    StoreRestoredRow(u"x");
    Start();
    TAVTask* task = Root()->Tasks()[0].get();
    int paints = 0;
    TaskList().OnBeforePaint = [&](TBaseViewTree*, TCanvas*) { ++paints; };
    std::unique_ptr<TOtherCopyLock> otherCopy;
    const struct {
        const char* name;
        std::function<void()> otherCopyDoes;
        TAVTaskStatus shown;
    } steps[] = {{"takes it, to wait for a slot", [&] { otherCopy = std::make_unique<TOtherCopyLock>(task->ID()); }, stWaiting},
                 {"converts it", [&] { otherCopy = std::make_unique<TOtherCopyLock>(task->ID(), true); }, stRunning},
                 {"ends it unfinished", [&] { otherCopy.reset(); }, stError}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        TaskList().Update();
        paints = 0;
        otherCopy.reset();
        step.otherCopyDoes();
        EXPECT_TRUE(PumpUntil([&] {
            clock.Advance(1000);
            Application().ProcessMessages();
            return paints > 0 && NodeImageIndex(&TaskList(), task->OwnNode()) == int(step.shown);
        }));
    }
    TaskList().OnBeforePaint = nullptr;
}

// A task another copy converts and then files as finished shows as converting
// until it leaves the list, never as failed once that copy has let go of it.
TEST_F(MainWindowTest, ATaskAnotherCopyFinishesLeavesTheListWithoutShowingFailed) {
    TManualClock clock;
    StoreRestoredRow(u"x");
    Start();
    TAVTask* task = Root()->Tasks()[0].get();
    bool gone = false;
    task->AddDestroyObserver([&](TNodeObject*) { gone = true; });
    auto otherCopy = std::make_unique<TOtherCopyLock>(task->ID(), true);
    ASSERT_TRUE(PumpUntil([&] {
        clock.Advance(1000);
        Application().ProcessMessages();
        return task->SeenElsewhere() == TRunElsewhere::Converting;
    }));
    TASQLite3DB otherConnection;
    otherConnection.SetDatabase(TaskDatabaseFileName());
    otherConnection.SetConnected(true);
    otherConnection.RunStatements(Format("update Conversions set Converting=0 where ID=%d", {task->ID()}));
    otherCopy.reset();
    bool shownFailed = false;
    EXPECT_TRUE(PumpUntil([&] {
        shownFailed = shownFailed || (!gone && task->Status() != stRunning);
        clock.Advance(1000);
        Application().ProcessMessages();
        return gone;
    }));
    EXPECT_FALSE(shownFailed);
    EXPECT_EQ(TaskList().RootNodeCount(), 0u);
    EXPECT_TRUE(boxes_.Boxes.empty());
}

// A task another copy stops shows as stopped here once that copy lets go of
// it, with the log that copy stored, not as failed.
TEST_F(MainWindowTest, ATaskAnotherCopyStopsShowsStoppedWithThatCopysLog) {
    TManualClock clock;
    StoreRestoredRow(u"x");
    Start();
    TAVTask* task = Root()->Tasks()[0].get();
    auto otherCopy = std::make_unique<TOtherCopyLock>(task->ID(), true);
    ASSERT_TRUE(PumpUntil([&] {
        clock.Advance(1000);
        Application().ProcessMessages();
        return task->SeenElsewhere() == TRunElsewhere::Converting;
    }));
    TASQLite3DB otherConnection;
    otherConnection.SetDatabase(TaskDatabaseFileName());
    otherConnection.SetConnected(true);
    otherConnection.RunStatements(Format(
        "update Conversions set ConvertSettings='<data PropFormat=\"node\"><TConversionSettings><LastRun>lrStopped"
        "</LastRun></TConversionSettings></data>', Log='stopped there' where ID=%d",
        {task->ID()}));
    otherCopy.reset();
    EXPECT_TRUE(PumpUntil([&] {
        clock.Advance(1000);
        Application().ProcessMessages();
        return task->SeenElsewhere() == TRunElsewhere::None;
    }));
    EXPECT_EQ(task->Status(), stStopped);
    EXPECT_EQ(NodeImageIndex(&TaskList(), task->OwnNode()), int(stStopped));
    EXPECT_EQ(task->Log()->Text(), u"stopped there\n");
    EXPECT_TRUE(boxes_.Boxes.empty());
}

// Another copy that finishes or deletes a task of this one's current run
// takes it off the list without a word: at the next look once the store has
// changed, or when the list is shown again.
TEST_F(MainWindowTest, TasksAnotherCopyFinishedOrDeletedLeaveTheCurrentList) {
    TManualClock clock;
    for (const char16_t* log : {u"finished there", u"deleted there", u"still to do", u"finished unseen"})
        StoreRestoredRow(log);
    Start();
    ASSERT_EQ(Root()->Tasks().size(), 4u);
    const int finished = Root()->Tasks()[0]->ID(), deleted = Root()->Tasks()[1]->ID();
    const int kept = Root()->Tasks()[2]->ID(), finishedUnseen = Root()->Tasks()[3]->ID();
    TASQLite3DB otherCopy;
    otherCopy.SetDatabase(TaskDatabaseFileName());
    otherCopy.SetConnected(true);
    otherCopy.RunStatements(Format("update Conversions set Converting=0 where ID=%d; delete from Conversions where ID=%d",
                                   {finished, deleted}));
    ASSERT_TRUE(PumpUntil([&] {
        clock.Advance(1000);
        Application().ProcessMessages();
        return Root()->Tasks().size() <= 2;
    }));
    ASSERT_EQ(Root()->Tasks().size(), 2u);
    EXPECT_EQ(Root()->Tasks()[0]->ID(), kept);
    EXPECT_EQ(TaskList().RootNodeCount(), 2u);

    ShowInExplorer(NodeObject(&Explorer(), Explorer().RootNode()->firstChild->nextSibling));
    Application().ProcessMessages();
    otherCopy.RunStatements(Format("update Conversions set Converting=0 where ID=%d", {finishedUnseen}));
    ShowInExplorer(Root());
    Application().ProcessMessages();
    ASSERT_EQ(Root()->Tasks().size(), 1u);
    EXPECT_EQ(Root()->Tasks()[0]->ID(), kept);
    EXPECT_EQ(TaskList().RootNodeCount(), 1u);
    EXPECT_TRUE(boxes_.Boxes.empty());
}

// Start, Pause and Stop by the status of the focused and selected rows;
// the data module's task actions see the selected rows.
TEST_F(MainWindowRunTest, TheTaskActionsFollowTheTaskStates) {
    SetAppProcessorCount(4);
    StoreRestoredRow(u"x");
    StoreRestoredRow(u"y");
    StoreFinishedRow();
    TFormMain& form = Start();
    TAVTask* failed = Root()->Tasks()[0].get();
    TAVTask* elsewhere = Root()->Tasks()[1].get();
    const TOtherCopyLock otherCopy(elsewhere->ID(), true);
    EXPECT_EQ(elsewhere->Status(), stRunning);
    EXPECT_EQ(NodeImageIndex(&TaskList(), elsewhere->OwnNode()), int(stRunning));
    TAVTask* running = AddLongTask(u"running");
    TAVTask* paused = AddLongTask(u"paused");
    TAVTask* stopping = AddLongTask(u"stopping");
    for (TAVTask* task : {running, paused, stopping}) ASSERT_TRUE(Converting(task));
    paused->Pause();
    stopping->Stop();
    TAVTask* waiting = AddLongTask(u"waiting", &noSlots_);
    const struct {
        const char* name;
        TAVTask* task;
        bool start, pause, stop;
    } cases[] = {{"failed", failed, true, false, false},  {"running", running, false, true, true},
                 {"paused", paused, true, false, true},   {"stopping", stopping, false, false, false},
                 {"waiting", waiting, false, false, true}, {"run by another copy", elsewhere, false, false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SelectOnly(c.task);
        EXPECT_EQ(EnabledAfterUpdate(form.actStartTask), c.start);
        EXPECT_EQ(EnabledAfterUpdate(form.actPauseTask), c.pause);
        EXPECT_EQ(EnabledAfterUpdate(form.actStopTask), c.stop);
    }
    EXPECT_TRUE(form.IsConverting());

    TExplorerActions& actions = module_.Actions();
    SelectOnly(failed);
    EXPECT_FALSE(EnabledAfterUpdate(actions.actOpenSource));
    SelectOnly(running);
    EXPECT_TRUE(EnabledAfterUpdate(actions.actOpenSource));
    TaskList().SetNodeSelected(failed->OwnNode(), true);
    EXPECT_FALSE(EnabledAfterUpdate(actions.actOpenSource));
    EXPECT_TRUE(EnabledAfterUpdate(actions.actDelTask));

    form.actStopTask->Execute();
    EXPECT_EQ(running->Status(), stStopped);
    EXPECT_EQ(paused->Status(), stPaused);

    ShowInExplorer(form.FrameExplorer->DefaultCategory());
    ASSERT_EQ(TaskList().RootNodeCount(), 1u);
    auto* finished = dynamic_cast<TAVTask*>(NodeObject(&TaskList(), TaskList().FirstNode()));
    ASSERT_NE(finished, nullptr);
    SelectOnly(finished);
    for (TAction* action : {form.actStartTask, form.actPauseTask, form.actStopTask})
        EXPECT_FALSE(EnabledAfterUpdate(action));
    StopAll();
}

// Space selects the focused row alone, as Tab leaves it focused but not
// selected, and the actions follow: a running task's 停止 is enabled.
TEST_F(MainWindowRunTest, SpaceSelectsTheFocusedRow) {
    TFormMain& form = Start();
    TAVTask* waiting = AddLongTask(u"waiting", &noSlots_);
    TAVTask* other = AddLongTask(u"other", &noSlots_);
    TaskList().SetFocus();
    TaskList().EmptySelection();
    TaskList().SetFocusedNode(waiting->OwnNode());
    ASSERT_EQ(TaskList().SelectedCount(), 0u);
    EXPECT_FALSE(EnabledAfterUpdate(form.actStopTask));
    DesktopPress(VK_SPACE);
    Application().ProcessMessages();
    EXPECT_EQ(form.FrameList->SelectedTasks(), std::vector<TAVTask*>{waiting});
    EXPECT_TRUE(EnabledAfterUpdate(form.actStopTask));
    SelectOnly(other);
    TaskList().SetFocusedNode(waiting->OwnNode());
    DesktopPress(VK_SPACE);
    Application().ProcessMessages();
    EXPECT_EQ(form.FrameList->SelectedTasks(), std::vector<TAVTask*>{waiting}) << "alone";
    StopAll();
}

// Closing while the stops of a selection wait for their turns makes them at
// once: the window closes, and every task's row records its stop.
TEST_F(MainWindowRunTest, ClosingMakesTheStopsThatWaitForTheirTurns) {
    TFormMain& form = Start();
    std::vector<TAVTask*> tasks;
    for (int i = 0; i < 120; ++i) tasks.push_back(AddLongTask(u"waiting " + IntToStr(i), &noSlots_));
    TaskList().SelectRange(TaskList().FirstNode(), TaskList().LastNode());
    form.actStopTask->Execute();
    ASSERT_TRUE(std::ranges::any_of(tasks, [](const TAVTask* task) { return task->Busy(); }));
    form.actExit->Execute();
    Application().ProcessMessages();
    EXPECT_FALSE(form.Visible());
    EXPECT_TRUE(boxes_.Boxes.empty());
    EXPECT_EQ(Column(u"select count(*) from Conversions where cast(ConvertSettings as text) like "
                     u"'%<LastRun>lrStopped</LastRun>%' and cast(Log as text) like '%转换已停止%'"),
              IntToStr(std::ssize(tasks)));
}

// Closing is refused while a task of the current run converts, whichever
// list is shown; with failed and finished tasks and one another copy runs
// only the window closes and its tasks go with it.
TEST_F(MainWindowRunTest, TheWindowClosesOnlyWhenNoTaskConverts) {
    StoreRestoredRow(u"x");
    StoreRestoredRow(u"y");
    StoreFinishedRow();
    TFormMain& form = Start();
    const TOtherCopyLock otherCopy(Root()->Tasks()[1]->ID());
    TAVTask* paused = AddLongTask(u"paused");
    ASSERT_TRUE(Converting(paused));
    paused->Pause();
    ShowInExplorer(form.FrameExplorer->DefaultCategory());
    ASSERT_EQ(TaskList().RootNodeCount(), 1u);
    const std::function<void()> closes[] = {[&] { form.Close(); }, [&] { form.actExit->Execute(); },
                                            [&] { DesktopCloseRequest(form.Handle()); }};
    for (const auto& close : closes) {
        boxes_.Boxes.clear();
        close();
        Application().ProcessMessages();
        EXPECT_TRUE(form.Visible());
        ASSERT_EQ(boxes_.Boxes.size(), 1u);
        EXPECT_EQ(boxes_.Boxes[0].Text, String(u"正在转换....还不能退出"));
    }

    paused->Stop();
    ASSERT_TRUE(Ended(paused));
    std::vector<bool> freed(Root()->Tasks().size(), false);
    for (size_t i = 0; i < freed.size(); ++i)
        Root()->Tasks()[i]->AddDestroyObserver([&freed, i](TNodeObject*) { freed[i] = true; });
    boxes_.Boxes.clear();
    form.actExit->Execute();
    Application().ProcessMessages();
    EXPECT_FALSE(form.Visible());
    EXPECT_TRUE(boxes_.Boxes.empty());
    form_.reset();
    EXPECT_EQ(freed, std::vector<bool>(freed.size(), true));
}

} // namespace
