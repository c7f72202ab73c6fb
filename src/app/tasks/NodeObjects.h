#pragma once
// The objects behind the nodes of the shell's trees: the explorer's root (the
// tasks of the current run), its categories (the finished tasks filed under
// each) and the tasks. A node object owns the tasks of its list; the task
// list's rows only point to them.

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/rtl/ClassInfo.h"
#include "platform/rtl/InterfacedPersistent.h"
#include "treeview/ViewNode.h"

class TAVTask;
class TBaseViewTree;
class TSemaphore;
class TCustomListBox;
class TPopupMenu;

class TNodeObject : public TInterfacedPersistent {
    RTL_CLASS(TNodeObject, TInterfacedPersistent);

public:
    using TDestroyObserver = std::function<void(TNodeObject* object)>;

    // Out of line: a task is incomplete here.
    TNodeObject();
    // Tells its observers first, then frees its tasks, last first.
    ~TNodeObject() override;

    // The tree the object last filled with its tasks (a task: the task list it was made for).
    TBaseViewTree* TaskListTree() const noexcept { return taskListTree_; }
    void SetTaskListTree(TBaseViewTree* value) noexcept { taskListTree_ = value; }
    TBaseViewTree* DetailsTree() const noexcept { return detailsTree_; }
    // The tree that holds the object's own node.
    TBaseViewTree* OwnerTree() const noexcept { return ownerTree_; }
    void SetOwnerTree(TBaseViewTree* value) noexcept { ownerTree_ = value; }
    TCustomListBox* LogListBox() const noexcept { return logListBox_; }
    PViewNode OwnNode() const noexcept { return ownNode_; }
    void SetOwnNode(PViewNode value) noexcept { ownNode_ = value; }

    const std::vector<std::unique_ptr<TAVTask>>& Tasks() const noexcept { return tasks_; }
    // Appends Task to the list, which owns it from now on; its Category becomes this object.
    TAVTask* AppendTask(std::unique_ptr<TAVTask> task);
    // Takes Task out of the list without freeing it; null when the list does not hold it.
    std::unique_ptr<TAVTask> ExtractTask(TAVTask* task);
    // Frees every task of the list, last first.
    void ClearTasks();

    // The outputs the list's busy tasks write, by SameFileKey, once for each
    // task (TAVTask holds and lets go of its own).
    void HoldOutput(const std::string& key) { ++heldOutputs_[key]; }
    void LetGoOfOutput(const std::string& key);
    // How many busy tasks of the list write the output of Key.
    int OutputHolders(const std::string& key) const;

    // Called with the object when it is destroyed; the answer removes the observer.
    int AddDestroyObserver(TDestroyObserver observer);
    void RemoveDestroyObserver(int id);

    virtual TPopupMenu* GetPopupMenu() { return nullptr; }
    // Double click.
    virtual void Activate() {}
    // Tasks only.
    virtual void DeleteTask(bool deleteSource, bool deleteConverted);
    virtual String GetCellText(int column) = 0;
    virtual int GetImageIndex() { return -1; }
    // Fills Tree with the object's tasks; the base only remembers the tree.
    virtual void ShowTasks(TBaseViewTree* tree) { taskListTree_ = tree; }
    // Fills the details tree and the log list box; the base only remembers both.
    virtual void ShowProperties(TBaseViewTree* detailsTree, TCustomListBox* logListBox);

private:
    TBaseViewTree* taskListTree_ = nullptr;
    TBaseViewTree* detailsTree_ = nullptr;
    TBaseViewTree* ownerTree_ = nullptr;
    TCustomListBox* logListBox_ = nullptr;
    PViewNode ownNode_ = nullptr;
    std::vector<std::unique_ptr<TAVTask>> tasks_;
    std::unordered_map<std::string, int> heldOutputs_;
    std::vector<std::pair<int, TDestroyObserver>> destroyObservers_;
    int nextObserverId_ = 0;
};

// The explorer's root "任务列表": the tasks of the current run.
class TConvertingNode : public TNodeObject {
    RTL_CLASS(TConvertingNode, TNodeObject);

public:
    String GetCellText(int column) override;
    int GetImageIndex() override { return 0; }
    // The current-run columns; the unfinished rows of the database are loaded the first time.
    void ShowTasks(TBaseViewTree* tree) override;
    bool Loaded() const noexcept { return loaded_; }
    // The slots the runs of its tasks share: a loaded task whose run the
    // program left waiting for one waits for one again (none: it runs at once).
    TSemaphore* SlotSemaphore() const noexcept { return slotSemaphore_; }
    void SetSlotSemaphore(TSemaphore* value) noexcept { slotSemaphore_ = value; }

private:
    bool loaded_ = false;
    TSemaphore* slotSemaphore_ = nullptr;
};

// A category: the finished tasks filed under it.
class TConvertedNode : public TNodeObject {
    RTL_CLASS(TConvertedNode, TNodeObject);

public:
    // The category's output folder.
    const String& Path() const noexcept { return path_; }
    void SetPath(const String& value) { path_ = value; }
    // The row id in "Categories".
    int ID() const noexcept { return id_; }
    void SetID(int value) noexcept { id_ = value; }
    const String& Category() const noexcept { return category_; }
    void SetCategory(const String& value) { category_ = value; }
    bool IsDefaultCategory() const noexcept { return id_ == 1; }

    // The data module's category menu, its Tag set to this category.
    TPopupMenu* GetPopupMenu() override;
    String GetCellText(int column) override;
    int GetImageIndex() override { return 1; }
    // The finished columns; the tasks are loaded afresh every time.
    void ShowTasks(TBaseViewTree* tree) override;

private:
    String path_;
    int id_ = 0;
    String category_;
};
