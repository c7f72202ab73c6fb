#pragma once
// The task list: the rows of the node object the explorer shows (the current
// run's tasks or a category's finished ones). The rows point to tasks their
// node object owns; the list frees none. Delete asks and deletes the selected
// tasks, stopping those that still convert. Another copy of the program starts
// and ends tasks without a word to this one: when the list is shown, and
// once a second on a thread of its own (OtherCopyLook.h), the list looks what
// that copy does with its rows' tasks; a row whose task waits or converts
// there shows so and is repainted when that changes, and a task it has filed
// as finished or deleted leaves the list.

#include <memory>
#include <vector>

#include "platform/ui/Forms.h"

class TAVTask;
class TNodeObject;
class TOtherCopyWatch;
struct TElsewhereState;
class TTimer;
class TViewStringTree;

class TFrameList : public TFrame {
public:
    explicit TFrameList(TComponent* owner);
    ~TFrameList() override;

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
    // The listed tasks another copy may run (stored, unfinished, not busy
    // here), with what that copy did with them at the last look.
    std::vector<TElsewhereState> ShownElsewhere() const;
    // What a look found changed: a task ended there leaves the list, the row
    // of one whose run there changed is repainted.
    void TakeElsewhere(const std::vector<TElsewhereState>& changes);

    TTimer* elsewhereTimer_;
    std::unique_ptr<TOtherCopyWatch> elsewhereWatch_;
};

// Running, paused or waiting here.
bool TaskStoppable(const TAVTask& task);
// Stoppable, or a stopped run whose worker has not ended.
bool TaskConverts(const TAVTask& task);
// A task of Root's list converts.
bool IsConverting(const TNodeObject& root);
