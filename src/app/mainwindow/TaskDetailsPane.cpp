/*
 * Shows the details and log of one object at a time and keeps a pointer to it without owning it.
 * ShowTask lets the object fill the tree and the list itself, and registers a destroy observer on
 * it. That observer clears the pointer when the object goes first; the destructor removes it when
 * the frame goes first.
 */
#include "app/mainwindow/TaskDetailsPane.h"

#include "app/shared/MenuItems.h"
#include "app/tasks/NodeObjectTrees.h"
#include "app/tasks/Tasks.h"
#include "platform/ui/Actions.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/Menus.h"
#include "platform/ui/comctrls/PageControl.h"
#include "platform/ui/stdctrls/ListBox.h"
#include "treeview/ViewStringTree.h"
#include "treeview/ViewTreeHeader.h"

TFrameInfo::TFrameInfo(TComponent* owner)
    : TFrame(owner),
      pcInfo(new TPageControl(this)),
      tsTaskInfo(new TTabSheet(this)),
      tsLogs(new TTabSheet(this)),
      vstTaskInfo(new TViewStringTree(this)),
      lstLog(new TListBox(this)),
      pmLog(new TPopupMenu(this)),
      alInfo(new TActionList(this)),
      actClearLog(new TAction(this)) {
    SetBounds(0, 0, 700, 160);
    pcInfo->SetParent(this);
    pcInfo->SetAlign(alClient);
    tsTaskInfo->SetCaption(u"Task Info");
    tsTaskInfo->SetPageControl(pcInfo);
    tsTaskInfo->SetTabVisible(false);
    tsLogs->SetCaption(u"Logs");
    tsLogs->SetPageControl(pcInfo);

    vstTaskInfo->SetParent(tsTaskInfo);
    vstTaskInfo->SetAlign(alClient);
    ConfigureNodeObjectTree(*vstTaskInfo, true);
    // The columns a shown task gives the tree show in its header.
    vstTaskInfo->Header()->SetOptions(vstTaskInfo->Header()->Options() + TVTHeaderOptions{hoVisible});

    lstLog->SetParent(tsLogs);
    lstLog->SetAlign(alClient);
    lstLog->SetPopupMenu(pmLog);
    actClearLog->SetCaption(u"Clear Log");
    actClearLog->SetActionList(alInfo);
    actClearLog->OnUpdate = [this](TObject*) { actClearLog->SetEnabled(lstLog->Items()->Count() > 0); };
    actClearLog->OnExecute = [this](TObject*) {
        // The shown object need not be a task, and there may be none; the cast gives null in both
        // cases and nothing happens.
        if (auto* task = dynamic_cast<TAVTask*>(shown_)) task->ClearLog();
    };
    AddMenuItems(pmLog->Items(), {{u"Clear Log", actClearLog}});
    pcInfo->SetActivePage(tsLogs);
}

TFrameInfo::~TFrameInfo() {
    // The observer captures this frame, so it must not outlive it on an object that lives on.
    if (shown_) shown_->RemoveDestroyObserver(shownObserver_);
}

void TFrameInfo::ShowTask(TNodeObject* object) {
    // The old object's observer goes before shown_ changes; otherwise the old object's end would
    // make the frame forget the new one.
    if (shown_) shown_->RemoveDestroyObserver(shownObserver_);
    shown_ = object;
    if (!object) {
        Forget();
        return;
    }
    shownObserver_ = object->AddDestroyObserver([this](TNodeObject*) { Forget(); });
    object->ShowProperties(vstTaskInfo, lstLog);
}

// Does not remove the observer: it runs either from the object's own destruction or after ShowTask
// has removed it.
void TFrameInfo::Forget() {
    shown_ = nullptr;
    lstLog->Items()->Clear();
}
