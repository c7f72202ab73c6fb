#include "app/mainwindow/TaskListPane.h"

#include <unordered_map>

#include "app/mainwindow/DeleteForm.h"
#include "app/program/DataModule.h"
#include "app/tasks/NodeObjectTrees.h"
#include "app/tasks/OtherCopyLook.h"
#include "app/tasks/Tasks.h"
#include "platform/rtl/Files.h"
#include "platform/ui/Menus.h"
#include "platform/ui/Timer.h"
#include "platform/ui/graphics/ImageList.h"
#include "platform/win/Constants.h"
#include "treeview/ViewStringTree.h"
#include "treeview/ViewTreeHeader.h"

namespace {

constexpr uint32_t kElsewhereLookMs = 1000;

} // namespace

bool TaskStoppable(const TAVTask& task) {
    if (!task.Busy()) return false;
    const TAVTaskStatus status = task.Status();
    return status == stRunning || status == stPaused || status == stWaiting;
}

bool TaskConverts(const TAVTask& task) { return TaskStoppable(task) || task.Busy(); }

bool IsConverting(const TNodeObject& root) {
    for (const auto& task : root.Tasks())
        if (TaskConverts(*task)) return true;
    return false;
}

TFrameList::TFrameList(TComponent* owner)
    : TFrame(owner), vstTaskList(new TViewStringTree(this)), elsewhereTimer_(new TTimer(this)) {
    SetBounds(0, 0, 700, 353);
    vstTaskList->SetParent(this);
    vstTaskList->SetAlign(alClient);
    ConfigureNodeObjectTree(*vstTaskList, false);
    TVTHeader* header = vstTaskList->Header();
    header->SetStyle(hsXPStyle);
    header->SetOptions(header->Options() + TVTHeaderOptions{hoColumnResize, hoDrag, hoVisible});
    // A right click on a row outside the selection selects that row first, so
    // that the menu acts on the task the user pointed at.
    vstTaskList->TreeOptions()->SetSelectionOptions(
        TVTSelectionOptions{toFullRowSelect, toMultiSelect, toRightClickSelect});
    // Files dropped on the list reach the main window's drop target, not the tree's own.
    TVTMiscOptions misc = vstTaskList->TreeOptions()->MiscOptions();
    misc.Exclude(toAcceptOLEDrop);
    vstTaskList->TreeOptions()->SetMiscOptions(misc);
    if (TdmGlobal* module = dmGlobal()) {
        vstTaskList->SetPopupMenu(module->pmTask());
        vstTaskList->SetStateImages(module->ilList());
    }
    vstTaskList->OnKeyDown = [this](TObject*, uint16_t& key, TShiftState shift) {
        if (key == VK_DELETE && HasSelection()) DeleteSelected();
        // Space selects the focused row alone, as an arrow moving onto it would
        // (Tab leaves the first row focused but not selected).
        if (key == VK_SPACE && shift.IsEmpty()) {
            if (PViewNode focused = vstTaskList->FocusedNode()) {
                vstTaskList->EmptySelection();
                vstTaskList->SetNodeSelected(focused, true);
            }
            key = 0;
        }
    };
    // Tabbed into without a focused row, the list focuses its first row (not
    // selected) to show where the keys go on from; a click focuses its own row.
    vstTaskList->OnEnter = [this](TObject*) {
        const TViewTreeStates buttons{tsLeftButtonDown, tsMiddleButtonDown, tsRightButtonDown};
        if (vstTaskList->FocusedNode() || !(vstTaskList->TreeStates() * buttons).IsEmpty()) return;
        if (PViewNode first = vstTaskList->FirstVisibleNode()) vstTaskList->SetFocusedNode(first);
    };
    if (dmGlobal())
        elsewhereWatch_ = std::make_unique<TOtherCopyWatch>(
            ExpandFileName(TaskDatabaseFileName()),
            [this](const std::vector<TElsewhereState>& changes) { TakeElsewhere(changes); });
    elsewhereTimer_->SetInterval(kElsewhereLookMs);
    elsewhereTimer_->SetOnTimer([this](TObject*) {
        if (elsewhereWatch_) elsewhereWatch_->Look(ShownElsewhere());
    });
    elsewhereTimer_->SetEnabled(true);
}

TFrameList::~TFrameList() = default;

std::vector<TElsewhereState> TFrameList::ShownElsewhere() const {
    std::vector<TElsewhereState> shown;
    for (PViewNode node = vstTaskList->RootNode()->firstChild; node; node = node->nextSibling)
        if (const auto* task = dynamic_cast<TAVTask*>(NodeObject(vstTaskList, node));
            task && !task->Busy() && task->ID() != 0 && !task->IsConverted())
            shown.push_back({.id = task->ID(), .run = task->SeenElsewhere()});
    return shown;
}

void TFrameList::TakeElsewhere(const std::vector<TElsewhereState>& changes) {
    std::unordered_map<int, const TElsewhereState*> changed;
    for (const TElsewhereState& change : changes) changed.emplace(change.id, &change);
    std::vector<std::pair<TAVTask*, const TElsewhereState*>> tasks;
    for (PViewNode node = vstTaskList->RootNode()->firstChild; node; node = node->nextSibling)
        if (auto* task = dynamic_cast<TAVTask*>(NodeObject(vstTaskList, node)); task && !task->Busy())
            if (const auto change = changed.find(task->ID()); change != changed.end())
                tasks.emplace_back(task, change->second);
    for (const auto& [task, change] : tasks) {
        if (!change->ended) {
            const bool letGo = task->SeenElsewhere() != TRunElsewhere::None && change->run == TRunElsewhere::None;
            task->SetSeenElsewhere(change->run);
            if (letGo) task->TakeUpRunEndedElsewhere();
            vstTaskList->InvalidateRow(task->OwnNode());
            continue;
        }
        // Without a word: that copy told its user. The row is read again,
        // through this copy's connection, before the task goes.
        try {
            task->LeaveIfEndedElsewhere(false);
        } catch (const Exception&) {
            // Locked by the copy that writes: the next look finds it again.
        }
    }
}

bool TFrameList::HasSelection() const { return vstTaskList->SelectedCount() > 0; }

TAVTask* TFrameList::SelectedTask() const {
    return dynamic_cast<TAVTask*>(NodeObject(vstTaskList, vstTaskList->FocusedNode()));
}

std::vector<TAVTask*> TFrameList::SelectedTasks() const {
    std::vector<TAVTask*> tasks;
    for (PViewNode node = vstTaskList->FirstSelectedNode(); node; node = vstTaskList->NextSelectedNode(node))
        if (auto* task = dynamic_cast<TAVTask*>(NodeObject(vstTaskList, node))) tasks.push_back(task);
    return tasks;
}

bool TFrameList::CanOpenTarget() const {
    const std::vector<TAVTask*> tasks = SelectedTasks();
    return tasks.size() == 1 && tasks[0]->TargetExists();
}

bool TFrameList::CanOpenSource() const {
    const std::vector<TAVTask*> tasks = SelectedTasks();
    return tasks.size() == 1 && tasks[0]->SourceExists();
}

bool TFrameList::AnySelectedActive() const {
    for (TAVTask* task : SelectedTasks())
        if (TaskStoppable(*task)) return true;
    return false;
}

void TFrameList::ShowNode(TNodeObject* object) {
    object->ShowTasks(vstTaskList);
    TdmGlobal* module = dmGlobal();
    if (!module) return;
    try {
        TakeElsewhere(TOtherCopyLook().Look(module->dbConfig(), ShownElsewhere()));
    } catch (const Exception&) {
        // Locked by the copy that writes: the timer looks again.
    }
}

void TFrameList::StopSelected() {
    std::vector<TAVTask*> tasks = SelectedTasks();
    std::erase_if(tasks, [](const TAVTask* task) { return !TaskStoppable(*task); });
    StopTasks(tasks);
}

void TFrameList::DeleteSelected() {
    bool deleteSource = false, deleteConverted = true;
    if (!ConfirmDeleteTasks(deleteSource, deleteConverted)) return;
    const std::vector<TAVTask*> tasks = SelectedTasks();
    for (auto task = tasks.rbegin(); task != tasks.rend(); ++task) (*task)->DeleteTask(deleteSource, deleteConverted);
}
