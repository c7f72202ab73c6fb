#pragma once
// The task details: a page control whose "Task Info" page (the details tree)
// has no tab and whose "Logs" page lists the shown task's log, with "Clear
// Log" in its popup menu. The frame forgets a shown object when it is freed.

#include "platform/ui/Forms.h"

class TAction;
class TActionList;
class TListBox;
class TNodeObject;
class TPageControl;
class TPopupMenu;
class TTabSheet;
class TViewStringTree;

class TFrameInfo : public TFrame {
public:
    explicit TFrameInfo(TComponent* owner);
    ~TFrameInfo() override;

    // Fills the details and the log from Object (null: both empty) and remembers it.
    void ShowTask(TNodeObject* object);
    TNodeObject* ShownObject() const noexcept { return shown_; }

    TPageControl* pcInfo;
    TTabSheet* tsTaskInfo;
    TTabSheet* tsLogs;
    TViewStringTree* vstTaskInfo;
    TListBox* lstLog;
    TPopupMenu* pmLog;
    TActionList* alInfo;
    // Empties the shown task's log, its list and its stored log; enabled while the list has lines.
    TAction* actClearLog;

private:
    void Forget();

    TNodeObject* shown_ = nullptr;
    int shownObserver_ = 0;
};
