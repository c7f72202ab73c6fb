/*
 * Keeps the tasks of each tree entry and fills the task list with them on demand. Showing an entry
 * empties the list tree, sets its columns, loads tasks from the store and adds a row for each. The
 * current run is loaded once and its task objects are then kept, while a category loads again at
 * each showing. Rows hold plain pointers to tasks the entry owns, so the old rows go before the
 * tasks are touched.
 */
#include "app/tasks/NodeObjects.h"

#include <algorithm>

#include "app/program/DataModule.h"
#include "app/tasks/NodeObjectTrees.h"
#include "app/tasks/TaskStore.h"
#include "app/tasks/Tasks.h"
#include "platform/rtl/Exceptions.h"
#include "platform/ui/Menus.h"
#include "treeview/ViewStringTree.h"

RTL_PUBLISHED_NONE(TNodeObject);
RTL_PUBLISHED_NONE(TConvertingNode);
RTL_PUBLISHED_NONE(TConvertedNode);

namespace {

constexpr TTreeColumn kCurrentRunColumns[] = {
    {u"\u6587\u4ef6", 150},        {u"\u5927\u5c0f", 100},         {u"\u76ee\u6807", 150},
    {u"\u76ee\u6807\u5927\u5c0f", 100}, {u"\u76ee\u6807\u8f93\u51fa\u914d\u7f6e", 100}, {u"\u65f6\u957f", 60},
    {u"\u8fdb\u5ea6", 70},         {u"\u6bd4\u7279\u7387(kbs)", 70}, {u"\u5269\u4f59\u65f6\u95f4", 70},
    {u"\u5df2\u7528\u65f6\u95f4", 70}};
// The first six columns match kCurrentRunColumns; the lists part at index 6. A column's place here
// is the index its cells are asked for.
constexpr TTreeColumn kFinishedColumns[] = {
    {u"\u6587\u4ef6", 150},        {u"\u5927\u5c0f", 100},         {u"\u76ee\u6807", 150},
    {u"\u76ee\u6807\u5927\u5c0f", 100}, {u"\u76ee\u6807\u8f93\u51fa\u914d\u7f6e", 100}, {u"\u65f6\u957f", 60},
    {u"\u65e5\u671f", 120}};

// Empties Tree (the task objects stay) and gives it Columns.
void PrepareTaskList(TBaseViewTree* tree, std::span<const TTreeColumn> columns) {
    // Rows must go while their tasks still exist, because ForgetNodeObject reaches into the task
    // of the row being freed.
    tree->SetRootNodeCount(0);
    ReplaceColumns(tree, columns);
}

// A row for each task of the object's list, the tree laid out once.
void AddTaskRows(TNodeObject& object, TBaseViewTree* tree) {
    std::vector<TAVTask*> tasks;
    tasks.reserve(object.Tasks().size());
    for (const auto& task : object.Tasks()) tasks.push_back(task.get());
    AddTaskNodes(tree, tasks);
}

} // namespace

TNodeObject::TNodeObject() = default;

TNodeObject::~TNodeObject() {
    // Runs over a copy, since an observer may remove itself while being called, which would upset
    // a loop over the member.
    for (const auto& [id, observer] : std::vector(destroyObservers_)) observer(this);
    // Done here and not left to the members' own destruction: that runs in reverse order, so
    // heldOutputs_ would be gone before the tasks.
    ClearTasks();
}

TAVTask* TNodeObject::AppendTask(std::unique_ptr<TAVTask> task) {
    task->SetCategory(this);
    return tasks_.emplace_back(std::move(task)).get();
}

std::unique_ptr<TAVTask> TNodeObject::ExtractTask(TAVTask* task) {
    const auto found = std::find_if(tasks_.begin(), tasks_.end(), [task](const auto& held) { return held.get() == task; });
    if (found == tasks_.end()) return nullptr;
    std::unique_ptr<TAVTask> extracted = std::move(*found);
    // Only the emptied slot is erased; the task lives on in the returned pointer, its category
    // unchanged.
    tasks_.erase(found);
    return extracted;
}

void TNodeObject::ClearTasks() {
    while (!tasks_.empty()) tasks_.pop_back();
}

void TNodeObject::LetGoOfOutput(const std::string& key) {
    const auto held = heldOutputs_.find(key);
    RTL_ASSERT(held != heldOutputs_.end(), "The output is not held");
    // Two tasks writing one output count 2: the first release leaves 1, the second reaches 0 and
    // drops the entry.
    if (--held->second == 0) heldOutputs_.erase(held);
}

int TNodeObject::OutputHolders(const std::string& key) const {
    const auto held = heldOutputs_.find(key);
    return held == heldOutputs_.end() ? 0 : held->second;
}

int TNodeObject::AddDestroyObserver(TDestroyObserver observer) {
    // Ids start at 1 and are not reused, so 0 never names an observer and a stale id removes
    // nothing.
    destroyObservers_.emplace_back(++nextObserverId_, std::move(observer));
    return nextObserverId_;
}

void TNodeObject::RemoveDestroyObserver(int id) {
    std::erase_if(destroyObservers_, [id](const auto& entry) { return entry.first == id; });
}

void TNodeObject::DeleteTask(bool, bool) { throw EInvalidOperation("Only a task can be deleted"); }

void TNodeObject::ShowProperties(TBaseViewTree* detailsTree, TCustomListBox* logListBox) {
    detailsTree_ = detailsTree;
    logListBox_ = logListBox;
}

String TConvertingNode::GetCellText(int) { return u"\u4efb\u52a1\u5217\u8868"; }

void TConvertingNode::ShowTasks(TBaseViewTree* tree) {
    TNodeObject::ShowTasks(tree);
    PrepareTaskList(tree, kCurrentRunColumns);
    if (!loaded_) {
        TPersistentManager::LoadConvertingTasks(this);
        // Set only once the load has returned, so a load that throws is tried again at the next
        // showing.
        loaded_ = true;
        std::vector<TAVTask*> loaded;
        for (const auto& task : Tasks()) loaded.push_back(task.get());
        TAVTask::TakeUpLastRuns(loaded);
    }
    // The files may have changed while another list was shown.
    for (const auto& task : Tasks()) task->ForgetFileSizes();
    AddTaskRows(*this, tree);
}

TPopupMenu* TConvertedNode::GetPopupMenu() {
    TdmGlobal* module = dmGlobal();
    if (!module) return nullptr;
    // One menu serves all categories, so its Tag names the category last asked and must be set on
    // each call.
    module->pmConverted()->SetTag(reinterpret_cast<intptr_t>(this));
    return module->pmConverted();
}

String TConvertedNode::GetCellText(int) { return category_; }

void TConvertedNode::ShowTasks(TBaseViewTree* tree) {
    TNodeObject::ShowTasks(tree);
    PrepareTaskList(tree, kFinishedColumns);
    TPersistentManager::LoadConvertedTasks(this);
    AddTaskRows(*this, tree);
}
