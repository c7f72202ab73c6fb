/*
 * Assembles the main window and links its parts. A change in the explorer fills the task list, a
 * change in the task list fills the details, and the shared actions reach the selection through
 * hooks set here. The window holds the semaphore that limits parallel conversions and passes it to
 * the run's root and to every task or batch it adds. Closing and destruction first finish the
 * stops already asked for.
 */
#include "app/mainwindow/MainForm.h"

#include <algorithm>

#include "app/mainwindow/CategoryDialog.h"
#include "app/mainwindow/CategoryExplorerPane.h"
#include "app/mainwindow/ExplorerActions.h"
#include "app/mainwindow/TaskDetailsPane.h"
#include "app/mainwindow/TaskListPane.h"
#include "app/program/AppConfiguration.h"
#include "app/program/AppProcessorCount.h"
#include "app/program/DataModule.h"
#include "app/shared/MessageBoxes.h"
#include "app/tasks/KeptWrites.h"
#include "app/tasks/NodeObjectTrees.h"
#include "app/tasks/NodeObjects.h"
#include "app/tasks/TaskBatch.h"
#include "app/tasks/Tasks.h"
#include "app/wizards/WizardEntries.h"
#include "engine/ConversionSettings.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/SyncObjs.h"
#include "platform/ui/Application.h"
#include "platform/ui/Menus.h"
#include "platform/ui/stdctrls/Panel.h"
#include "platform/ui/stdctrls/Splitter.h"
#include "treeview/ViewStringTree.h"

namespace {

constexpr int kMainClientWidth = 925;
constexpr int kMainClientHeight = 530;
constexpr int kMainExplorerWidth = 209;
constexpr int kMainTaskListHeight = 353;
// The task list's header and a few rows; the details' tabs and a few lines of log.
constexpr int kMainPaneMinHeight = 100;
// At least two conversions at once, even on one processor.
constexpr int kMinimumConversionSlots = 2;

TSplitter* PlaceMainSplitter(TComponent* owner, TWinControl* parent, TAlign align) {
    auto* splitter = new TSplitter(owner);
    splitter->SetAlign(align);
    splitter->SetParent(parent);
    return splitter;
}

} // namespace

// The order matters: the drop target and ConnectFrames need the panes, and FormCreate comes last
// because selecting the root there should already reach the connected task list.
TFormMain::TFormMain(TComponent* owner) : TForm(owner) {
    BeginLoading();
    SetCaption(u"Ostrel 视频转换器");
    SetClientWidth(kMainClientWidth);
    SetClientHeight(kMainClientHeight);
    SetWindowState(wsMaximized);
    CreateActions();
    CreateMenus();
    CreateToolbarRow();
    CreatePanes();
    CreateDropTarget(FrameList->vstTaskList);
    ConnectFrames();
    OnCloseQuery = [this](TObject*, bool& canClose) { FormCloseQuery(canClose); };
    EndLoading();
    // The window was maximised while it was being built, which resizes nothing.
    FitBanner();
    FormCreate();
}

TFormMain::~TFormMain() {
    if (TdmGlobal* module = dmGlobal()) {
        // The hooks capture this window and its explorer, so they are emptied before either goes;
        // the actions then see no selection.
        TExplorerActionHooks& hooks = module->Actions().Hooks;
        hooks.SelectedCategory = nullptr;
        hooks.SelectedTasks = nullptr;
        hooks.DeleteSelectedTasks = nullptr;
        hooks.ExecuteCategoryDialog = nullptr;
    }
    // The tasks go with the explorer, before the slots their conversions hold;
    // their stops asked for are made and recorded first. Runs still under way
    // (the program ends at a signal, which no close query asks) stop as the user's stop does.
    FinishStops();
    if (const TConvertingNode* root = FrameExplorer->Root()) StopRunsAtEnd(*root);
    // Called explicitly because members are destroyed only after this body: the slot semaphore
    // thus outlives the nodes and tasks that use it.
    DestroyComponents();
}

void TFormMain::CreatePanes() {
    FrameExplorer = new TFrameExplorer(this);
    FrameExplorer->SetWidth(kMainExplorerWidth);
    FrameExplorer->SetAlign(alLeft);
    FrameExplorer->SetParent(this);
    splExplorer = PlaceMainSplitter(this, this, alLeft);
    // Controls with the same alignment are ordered by position, so the splitter is put just past
    // the explorer, at 210, to dock on its right. The list's splitter below is placed at 354 for
    // the same reason.
    splExplorer->SetLeft(kMainExplorerWidth + 1);

    pnlTasks = new TPanel(this);
    pnlTasks->SetCaption(u"");
    pnlTasks->SetBevelOuter(bvNone);
    pnlTasks->SetAlign(alClient);
    pnlTasks->SetParent(this);
    FrameList = new TFrameList(this);
    taskListHeight_ = kMainTaskListHeight;
    FrameList->SetHeight(kMainTaskListHeight);
    FrameList->SetAlign(alTop);
    FrameList->SetParent(pnlTasks);
    splList = PlaceMainSplitter(this, pnlTasks, alTop);
    splList->SetTop(kMainTaskListHeight + 1);
    splList->SetMinSize(kMainPaneMinHeight);
    splList->SetAutoSnap(false);
    // Only a drag of the splitter changes the remembered height. FitTaskPanes may shrink the list
    // for a small window without losing the height the user chose.
    splList->OnMoved = [this](TObject*) { taskListHeight_ = FrameList->Height(); };
    FrameInfo = new TFrameInfo(this);
    FrameInfo->SetAlign(alClient);
    FrameInfo->SetParent(pnlTasks);
    pnlTasks->OnResize = [this](TObject*) { FitTaskPanes(); };
}

// Shares the height left beside the splitter, keeping 100 for the details where possible. With the
// remembered 353, a room of 500 gives the list 353, and a room of 300 gives it 200. A room of 150
// cannot hold both minimums, so each pane gets 75. A negative room gives 0.
void TFormMain::FitTaskPanes() {
    const int room = pnlTasks->ClientHeight() - splList->Height();
    const int most = room - kMainPaneMinHeight;
    FrameList->SetHeight(most < kMainPaneMinHeight ? std::max(0, room / 2) : std::min(taskListHeight_, most));
}

void TFormMain::ConnectFrames() {
    TViewStringTree* explorer = FrameExplorer->vstExplorer;
    explorer->OnChange = [this](TBaseViewTree* sender, PViewNode node) {
        // A change that leaves no object keeps the task list as it is, whereas the details below
        // are passed the empty result too.
        if (TNodeObject* object = NodeObject(sender, node)) FrameList->ShowNode(object);
    };
    FrameList->vstTaskList->OnChange = [this](TBaseViewTree* sender, PViewNode node) {
        FrameInfo->ShowTask(NodeObject(sender, node));
    };
    if (TdmGlobal* module = dmGlobal()) {
        TExplorerActionHooks& hooks = module->Actions().Hooks;
        // When the current run's root has the focus the cast gives null, so the category commands
        // find no category to act on.
        hooks.SelectedCategory = [explorer] { return dynamic_cast<TConvertedNode*>(FocusedObject(explorer)); };
        hooks.SelectedTasks = [this] { return FrameList->SelectedTasks(); };
        hooks.DeleteSelectedTasks = [this] { FrameList->DeleteSelected(); };
        hooks.ExecuteCategoryDialog = ExecuteCategoryDialog;
    }
}

void TFormMain::FormCreate() {
    // One slot for each processor, but no fewer than two: 1 processor gives 2 slots, 8 give 8. All
    // slots start free.
    const int slots = std::max(kMinimumConversionSlots, AppProcessorCount());
    slotSemaphore_ = std::make_unique<TSemaphore>(slots, slots, u"ThreadSem");
    try {
        FrameExplorer->BuildExplorerTree();
    } catch (const std::exception& error) {
        // A store that cannot be read is reported and the window still opens, without the steps
        // below.
        Application().HandleException(error);
        return;
    }
    TViewStringTree* explorer = FrameExplorer->vstExplorer;
    if (TConvertingNode* root = FrameExplorer->Root()) {
        // The root gets the semaphore before kept additions are placed under it. Selecting its row
        // makes the task list show the current run from the start.
        root->SetSlotSemaphore(SlotSemaphore());
        explorer->SetNodeSelected(root->OwnNode(), true);
        explorer->SetFocusedNode(root->OwnNode());
        AddKeptAdditions(root, SlotSemaphore());
    }
    if (TAVConfiguration* settings = GlobalConfiguration()) mniShutdown->SetChecked(settings->ShutdownWhenDone());
}

void TFormMain::FormCloseQuery(bool& canClose) {
    // Stops already asked for are finished first, so the test below judges what is still running
    // after them.
    FinishStops();
    if (IsConverting()) {
        canClose = false;
        ShowError(u"正在转换....还不能退出");
        return;
    }
    // An empty question means there is nothing to ask. Otherwise the window closes only if the
    // user agrees to the warning.
    const String waiting = dmGlobal() ? dmGlobal()->KeptWrites().QuitQuestion() : String();
    if (!waiting.IsEmpty() && !AskWarning(waiting)) canClose = false;
}

bool TFormMain::IsConverting() const {
    const TConvertingNode* root = FrameExplorer->Root();
    // The leading :: is needed: without it the name would find this member function, which takes
    // no argument, and not the free one.
    return root && ::IsConverting(*root);
}

// Without settings from the wizard nothing is added. Otherwise their ownership moves on to the new
// task, and the pointer here is empty afterwards.
void TFormMain::NewConversion(const String& file) {
    std::unique_ptr<TConversionSettings> settings = ShowNewConversion(file);
    if (settings && FrameExplorer->Root()) AddTaskWhenStored(FrameExplorer->Root(), std::move(settings), SlotSemaphore());
}

// Works as NewConversion does, but a single settings object is handed over for the whole batch.
void TFormMain::NewBatch() {
    std::unique_ptr<TConversionSettings> settings = ExecuteNewBatch();
    if (settings && FrameExplorer->Root()) AddBatch(FrameExplorer->Root(), std::move(settings), SlotSemaphore());
}
