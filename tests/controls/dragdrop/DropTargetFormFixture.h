#pragma once
// What the drop-target tests on a live form share: the drag-and-drop units,
// a shown form carrying a file drop target, a data object holding one file,
// and screen points of client points.

#include "DragDropFixture.h"
#include "ScrollingPanel.h"
#include "controls/dragdrop/DropTarget.h"
#include "platform/ui/ControlFixture.h"
#include "platform/ui/StartedUiUnits.h"

class DropTargetFormTest : public FormTest {
protected:
    void SetUp() override { StartDragDropUnits(); }
    void TearDown() override {
        data_.Reset();
        FormTest::TearDown();
        StopDragDropUnits();
    }

    // A shown form at the given bounds with a file drop target that allows
    // every drag type; the target is not yet attached to a control.
    void ShowFormWithTarget(TRect bounds) {
        form_ = ShownForm(bounds);
        target_ = new TDropFileTarget(form_);
        target_->DragTypes = TDragTypes{dtCopy, dtMove, dtLink};
        data_ = MakeIntf<TStoredDataObject>();
        data_->SetFiles({u"/tmp/a.mkv"});
    }

    static POINTL ScreenOf(TWinControl* control, int x, int y) {
        const TPoint p = control->ClientToScreen({x, y});
        return POINTL{p.X, p.Y};
    }

    TStartedUiUnits units_;
    TForm* form_ = nullptr;
    TDropFileTarget* target_ = nullptr;
    TIntfPtr<TStoredDataObject> data_;
};

// The main window's set-up: a file target on the task list that answers a
// link for one file and refuses more.
class TaskListDropTest : public DropTargetFormTest {
protected:
    void ShowTaskListForm() {
        ShowFormWithTarget({100, 100, 500, 400});
        taskList_ = new TScrollingTestPanel(form_);
        taskList_->SetBounds(150, 10, 300, 250);
        taskList_->SetParent(form_);
        target_->GetDataOnEnter = true;
        target_->OptimizedMove = true;
        target_->SetTarget(taskList_);
        target_->OnDragOver = [this](TObject*, TShiftState, TPoint, DWORD& effect) {
            effect = target_->Files().Count() < 2 ? DROPEFFECT_LINK : DROPEFFECT_NONE;
        };
    }

    TScrollingTestPanel* taskList_ = nullptr;
};
