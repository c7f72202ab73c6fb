#pragma once
// The task list: the rows of the node object the explorer shows (the current
// run's tasks or a category's finished ones). The rows point to tasks their
// node object owns; the list frees none. Delete asks and deletes the selected
// tasks, stopping those that still convert. Another copy of the program starts
// and ends tasks without a word to this one: once a second the list looks
// whether a row's task runs there, and repaints while one does and when that
// changed; a task it has filed as finished or deleted leaves the current run's
// list, at that look once the store changed and when the list is shown.

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/ui/Forms.h"

class TAVTask;
class TNodeObject;
class TTimer;
class TViewStringTree;

class TFrameList : public TFrame {
public:
    explicit TFrameList(TComponent* owner);

    bool HasSelection() const;
    // The task of the focused row; null when none is focused.
    TAVTask* SelectedTask() const;
    // The tasks of the selected rows, in the list's order.
    std::vector<TAVTask*> SelectedTasks() const;
    // Exactly one selected row, whose task's converted file exists.
    bool CanOpenTarget() const;
    // Exactly one selected row, whose task's source file exists.
    bool CanOpenSource() const;
    // A selected task can be stopped.
    bool AnySelectedActive() const;
    // Fills the list with Object's tasks.
    void ShowNode(TNodeObject* object);
    // Stops every selected task that can be stopped.
    void StopSelected();
    // After the confirmation: from the last selected task to the first, a
    // task that converts is stopped and stays; the others are deleted with
    // the confirmation's choices.
    void DeleteSelected();

    TViewStringTree* vstTaskList;

private:
    void RepaintRowsRunElsewhere();
    // When another copy has written to the store since the last look.
    void LeaveRowsEndedElsewhere();

    TTimer* elsewhereTimer_;
    int rowsRunElsewhere_ = 0;
    // The store's version at the last look at the rows, not yet looked while empty.
    std::optional<int64_t> storeVersion_;
};

// Running, paused or waiting here.
bool TaskStoppable(const TAVTask& task);
// Stoppable, or a stopped run whose worker has not ended.
bool TaskConverts(const TAVTask& task);
// A task of Root's list converts.
bool IsConverting(const TNodeObject& root);
