// The tree's other window and framework messages: sizing, enabling and
// destruction, font changes, the accessibility query, the clipboard
// commands and the framework's drag and drop (DragType dtVCL).

#include "platform/ui/ControlMessages.h"
#include "platform/ui/Drag.h"
#include "platform/win/Constants.h"
#include "platform/win/User.h"
#include "platform/win/dataxfer/DataTransfer.h"
#include "treeview/BaseViewTree.h"

namespace {

// The framework's own drag object stands for the control it drags, unless the owner made it.
TObject* FrameworkDragSource(TDragObject* source, bool userDragObject) {
    auto* controlObject = dynamic_cast<TBaseDragControlObject*>(source);
    return controlObject && !userDragObject ? static_cast<TObject*>(controlObject->Control()) : source;
}

} // namespace

void TBaseViewTree::WMSize(TMessage& message) {
    InheritedMessage(message);
    if (!HandleAllocated() || states_.Contains(tsSizing) || states_.Contains(tsWindowCreating) || ClientHeight() < 1)
        return;
    ChangeTreeState({tsSizing}, {});
    try {
        if (header_) {
            header_->ApplyFixedAreaLimits();
            header_->SpreadSpringWidth();
        }
        SyncScrollBars(true);
        if (!HasHeaderColumns()) PlaceEditorForNode();
    } catch (...) {
        ChangeTreeState({}, {tsSizing});
        throw;
    }
    ChangeTreeState({}, {tsSizing});
}

void TBaseViewTree::WMEnable(TMessage& message) {
    InheritedMessage(message);
    if (HandleAllocated())
        RedrawWindow(Handle(), nullptr, nullptr, RDW_FRAME | RDW_NOCHILDREN | RDW_NOERASE | RDW_INVALIDATE);
}

void TBaseViewTree::WMNCDestroy(TMessage& message) {
    InterruptCacheBuild();
    RevokeDropTarget();
    KillTreeTimer(kChangeTimer);
    KillTreeTimer(kStructureChangeTimer);
    InheritedMessage(message);
}

// The framework repaints (the painter rebuilds the buttons for the new colours); a header
// with ParentFont takes the tree's font.
void TBaseViewTree::CMFontChanged(TMessage& message) {
    InheritedMessage(message);
    if (!header_ || !header_->ParentFont()) return;
    header_->Font()->Assign(Font());
    header_->Invalidate();
}

// No accessibility provider serves this program.
void TBaseViewTree::WMClipboardCommand(TMessage& message) {
    switch (message.Msg) {
    case WM_COPY: CopyToClipboard(); break;
    case WM_CUT: CutToClipboard(); break;
    case WM_PASTE: PasteFromClipboard(); break;
    }
}

int TBaseViewTree::VCLDragOver(TObject* source, TDragState state, TPoint screenPoint, bool& accepted) {
    const TPoint p = ScreenToClient(screenPoint);
    PViewNode node = state == dsDragLeave ? nullptr : NodeAt(p.X, p.Y);
    const TDropMode mode = node ? dmOnNode : dmNowhere;
    int effect = DROPEFFECT_COPY | DROPEFFECT_MOVE;
    accepted = DoDragOver(source, KeyboardStateToShiftState(), state, p, mode, effect);
    if (state != dsDragLeave) {
        lastDragTarget_ = node;
        SetDropTarget(node, mode);
    }
    return effect;
}

void TBaseViewTree::CMDrag(TMessage& message) {
    const TCMDrag drag(message);
    TDragRec* rec = drag.DragRec();
    if (dragType_ != dtVCL || rec->Docking) return InheritedMessage(message);
    TObject* source = FrameworkDragSource(rec->Source, states_.Contains(tsUserDragObject));
    bool accepted = false;
    switch (drag.DragMessage()) {
    case dmFindTarget:
        InheritedMessage(message);
        if (states_.Contains(tsVCLDragPending))
            ChangeTreeState({tsVCLDragging}, {tsClearPending, tsEditPending, tsVCLDragPending});
        return;
    case dmDragEnter:
        ChangeTreeState({tsVCLDragging}, {});
        vclDragObject_ = rec->Source;
        vclDragEffect_ = VCLDragOver(source, dsDragEnter, rec->Pos, accepted);
        message.Result = accepted;
        return;
    case dmDragMove:
        vclDragEffect_ = VCLDragOver(source, dsDragMove, rec->Pos, accepted);
        message.Result = accepted;
        return;
    case dmDragLeave:
        VCLDragOver(source, dsDragLeave, rec->Pos, accepted);
        message.Result = accepted;
        ChangeTreeState({}, {tsVCLDragging});
        vclDragObject_ = nullptr;
        SetDropTarget(nullptr, dmNowhere);
        return;
    case dmDragDrop: {
        // The leave before the drop cleared the target; the drop goes where the last move was.
        SetDropTarget(lastDragTarget_, lastDragTarget_ ? dmOnNode : dmNowhere);
        DoDragDrop(source, nullptr, TFormatArray{}, KeyboardStateToShiftState(), ScreenToClient(rec->Pos),
                   vclDragEffect_, LastDropMode());
        SetDropTarget(nullptr, dmNowhere);
        lastDragTarget_ = nullptr;
        return;
    }
    default: InheritedMessage(message);
    }
}
