// OLE drag and drop: the tree as the source of a drag of its selection and
// as the drop target of its window. Drags run inside this process; the drop
// target's handlers let no exception escape to the drag loop.

#include <algorithm>

#include "platform/ui/Application.h"
#include "platform/ui/Mouse.h"
#include "platform/win/Constants.h"
#include "platform/win/User.h"
#include "treeview/BaseViewTree.h"
#include "treeview/DragImage.h"
#include "treeview/TreeDragManager.h"

namespace {

// The key state of a drop target call as a shift state; Alt has its own bit there.
TShiftState DropShiftState(DWORD keyState) {
    TShiftState shift = KeysToShiftState(keyState);
    if (keyState & MK_ALT) shift.Include(ssAlt);
    return shift;
}

// An empty set permits copy, move and link alike. Otherwise each member adds its own bit, so
// {doCopy, doMove} gives 1 | 2 = 3 and a link is not offered.
DWORD AllowedEffects(TDragOperations operations) {
    if (operations.IsEmpty()) return DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK;
    DWORD effects = 0;
    if (operations.Contains(doCopy)) effects |= DROPEFFECT_COPY;
    if (operations.Contains(doMove)) effects |= DROPEFFECT_MOVE;
    if (operations.Contains(doLink)) effects |= DROPEFFECT_LINK;
    return effects;
}

} // namespace

// The registration belongs to the window handle, not to the tree object, so it is made anew for
// each window created here. RevokeDropTarget is its counterpart and needs the same handle still
// alive.
void TBaseViewTree::CreateWnd() {
    TCustomControl::CreateWnd();
    if (!HasOption(toAcceptOLEDrop)) return;
    TIntfPtr<IDropTarget> target;
    if (Supports(EnsureDragManager(), target)) RegisterDragDrop(Handle(), target.get());
}

void TBaseViewTree::RevokeDropTarget() {
    // The option is tested as at registration, so this has to run while toAcceptOLEDrop is still
    // set, or the registration stays in place.
    if (HandleAllocated() && HasOption(toAcceptOLEDrop)) RevokeDragDrop(Handle());
}

// A drag that is armed but has not started yet already counts as dragging.
bool TBaseViewTree::Dragging() const {
    return states_.Contains(tsOLEDragPending) || states_.Contains(tsOLEDragging) || TCustomControl::Dragging();
}

// A dtVCL drag is left to the base class. For an OLE drag, Immediate runs the whole drag before
// this method returns, while otherwise only tsOLEDragPending is set and the drag itself has yet to
// start.
void TBaseViewTree::BeginDrag(bool immediate, int threshold) {
    if (dragType_ == dtVCL) {
        ChangeTreeState({tsVCLDragPending}, {});
        TCustomControl::BeginDrag(immediate, threshold);
        return;
    }
    if (states_.Contains(tsOLEDragPending) || states_.Contains(tsOLEDragging)) return;
    // A threshold of 0 or more is kept as given; a negative one, such as -1, takes the mouse's own
    // setting.
    dragThreshold_ = threshold >= 0 ? threshold : Mouse().DragThreshold();
    if (immediate) RunOleDrag(lastClickPos_);
    else ChangeTreeState({tsOLEDragPending}, {});
}

// Runs one OLE drag from start to end. DoDragDrop is modal, so everything after it sees the
// outcome, and the cleanup below also runs when no drag could be started.
void TBaseViewTree::RunOleDrag(TPoint p) {
    CancelNodeEdit();
    SetHotNode(nullptr);
    // The drag carries the selection, so an unselected focused node has to join it before the list
    // is taken on the next line.
    if (focusedNode_ && !focusedNode_->states.Contains(nsSelected)) SelectNode(focusedNode_);
    dragSelection_ = SelectionInTreeOrder(true);
    ChangeTreeState({tsOLEDragging}, {tsOLEDragPending, tsClearPending, tsToggleFocusedSelection});
    // The OLE drag loop captures the mouse for itself, so the tree gives up its own capture first.
    if (GetCapture() == Handle()) ReleaseCapture();
    TIntfPtr<IVTDragManager> manager = EnsureDragManager();
    TIntfPtr<IDropSource> dropSource;
    TIntfPtr<IDataObject> dataObject = manager ? manager->CurrentDataObject() : nullptr;
    BuildDragImage(p);
    DWORD effect = DROPEFFECT_NONE;
    // Without a data object or a drop source the loop is skipped and the effect stays
    // DROPEFFECT_NONE, so no node is removed below.
    if (dataObject && Supports(manager, dropSource))
        ::DoDragDrop(dataObject.get(), dropSource.get(), AllowedEffects(dragOperations_), &effect);
    if (manager) manager->ForceLeave();
    if (TVTDragImage* image = OleDragImage()) image->EndImage();
    // The member is emptied before any node goes, so it holds no pointer to a removed node.
    std::vector<PViewNode> dragged = std::exchange(dragSelection_, {});
    if (effect == DROPEFFECT_MOVE && HasOption(toAutoDeleteMovedNodes)) {
        BeginTreeUpdate();
        // In tree order a child comes after its parent. Going backwards removes a selected child
        // before its selected parent; going forwards, the child could already be gone with the
        // parent when its turn comes.
        for (auto node = dragged.rbegin(); node != dragged.rend(); ++node) RemoveNode(*node);
        EndTreeUpdate();
    }
    ChangeTreeState({}, {tsOLEDragging});
}

// Picks the effect from the modifier keys, limited to what the source allows. With another tree as
// source and copy and move allowed, Ctrl+Shift asks for a link, which is not in the mask, and so
// gets the fallback, copy.
DWORD TBaseViewTree::ChooseDropEffect(TBaseViewTree* source, TShiftState shift, TPoint, DWORD allowed) {
    const DWORD preferred = source == this ? DROPEFFECT_MOVE : DROPEFFECT_COPY;
    const DWORD fallback = (allowed & preferred) ? preferred : allowed;
    const auto ask = [allowed, fallback](DWORD effect) { return (allowed & effect) ? effect : fallback; };
    const bool ctrl = shift.Contains(ssCtrl), shiftKey = shift.Contains(ssShift);
    // The combination is tested before the single keys, otherwise Ctrl alone would catch it. By
    // the same order Shift wins over Alt.
    if (ctrl && shiftKey) return ask(DROPEFFECT_LINK);
    if (ctrl) return ask(DROPEFFECT_COPY);
    if (shiftKey) return ask(DROPEFFECT_MOVE);
    if (shift.Contains(ssAlt)) return ask(DROPEFFECT_LINK);
    return fallback;
}

HRESULT TBaseViewTree::HandleDragEnter(DWORD keyState, TPoint screenPoint, DWORD& effect) {
    try {
        StopAutoScroll();
        TIntfPtr<IVTDragManager> manager = EnsureDragManager();
        return HandleDragOver(manager ? manager->SourceTree() : nullptr, keyState, dsDragEnter, screenPoint, effect);
    } catch (...) {
        effect = DROPEFFECT_NONE;
        return E_UNEXPECTED;
    }
}

// Effect comes in as the mask of allowed effects and leaves as the chosen one, with the scroll bit
// added if the view moved. The order matters: scroll, hit test, choose an effect, ask the handler,
// then update the drop mark and the drag image.
HRESULT TBaseViewTree::HandleDragOver(TBaseViewTree* source, DWORD keyState, TDragState state, TPoint screenPoint,
                                      DWORD& effect) {
    try {
        const TPoint p = ScreenToClient(screenPoint);
        // Near the edges the view moves by one increment per call.
        const TAutoScrollBits directions = ScrollDirectionsAt(p.X, p.Y);
        bool scrolled = false;
        if (directions & (kScrollUp | kScrollDown)) {
            // The cap at the client height keeps one step from jumping over rows that were never
            // shown. Client y is tree y plus offsetY_, so moving up adds the step.
            const int step = std::min(scrollBarOptions_->VerticalIncrement(), ClientHeight());
            const int before = offsetY_;
            ScrollToOffsetY(offsetY_ + ((directions & kScrollUp) ? step : -step));
            // The offsets are compared because a request to scroll need not move the view, and
            // only a real move is reported as DROPEFFECT_SCROLL.
            scrolled = offsetY_ != before;
        }
        if (directions & (kScrollLeft | kScrollRight)) {
            const int before = offsetX_;
            const int step = scrollBarOptions_->HorizontalIncrement();
            ScrollToOffsetX(offsetX_ + ((directions & kScrollLeft) ? step : -step));
            scrolled = scrolled || offsetX_ != before;
        }

        TTreeHitInfo hit;
        // The hit test follows the scrolling, since another row may now lie under the pointer.
        HitTest(p.X, p.Y, hit);
        const bool onLabel = hit.hitPositions.Contains(hpOnItemLabel) || hit.hitPositions.Contains(hpOnNormalIcon) ||
                             hit.hitPositions.Contains(hpOnStateIcon);
        PViewNode node = hit.hitNode;
        // In report mode a row counts as a target only on its label or icons in the main column,
        // or where the hit names no column. Elsewhere the pointer is over no node.
        if (node && HasOption(toReportMode) && !(onLabel && (hit.hitColumn == MainColumn() || hit.hitColumn < 0)))
            node = nullptr;
        TDropMode mode = dmNowhere;
        if (node) {
            if (onLabel || !HasOption(toShowDropmark)) {
                mode = dmOnNode;
            } else {
                int top = 0;
                NodeAt(p.X, p.Y, true, top);
                // The row is split at half its height: in a row 20 pixels high, 9 pixels below its
                // top means above the node and 10 means below it.
                mode = p.Y - top < int(NodeHeight(node)) / 2 ? dmAbove : dmBelow;
            }
        }

        const TShiftState shift = DropShiftState(keyState);
        DWORD chosen = ChooseDropEffect(source, shift, p, effect & ~DROPEFFECT_SCROLL);
        int answer = int(chosen);
        // The handler may replace the proposed effect through answer, but a refusal overrides
        // whatever it put there.
        const bool accepted = DoDragOver(source, shift, state, p, mode, answer);
        chosen = accepted ? DWORD(answer) : DROPEFFECT_NONE;
        // The expand timer restarts only when the node or the mode changes. Restarting it on each
        // call would keep it from running out while the pointer rests on a node.
        if (node != dropTargetNode_ || mode != LastDropMode()) {
            KillTreeTimer(kExpandTimer);
            if (accepted) SetDropTarget(node, mode);
            else SetDropTarget(nullptr, dmNowhere);
            if (accepted && node && HasOption(toAutoDropExpand) && node->states.Contains(nsHasChildren) &&
                !node->states.Contains(nsExpanded))
                StartTreeTimer(kExpandTimer, autoExpandDelay_);
        }
        // The picture belongs to the tree where the drag began, which may not be this one, and
        // there is none when the source is no tree.
        if (TVTDragImage* image = source ? source->OleDragImage() : nullptr) {
            image->ShowImage();
            image->MoveTo(screenPoint, scrolled);
        }
        effect = chosen | (scrolled ? DROPEFFECT_SCROLL : 0);
        return S_OK;
    } catch (...) {
        effect = DROPEFFECT_NONE;
        return E_UNEXPECTED;
    }
}

// The picture is only hidden, not ended, because the next tree entered shows it again in
// HandleDragOver. The handler is told with dsDragLeave, and its answer is not used.
void TBaseViewTree::HandleDragLeave() {
    KillTreeTimer(kExpandTimer);
    SetDropTarget(nullptr, dmNowhere);
    int effect = DROPEFFECT_NONE;
    TIntfPtr<IVTDragManager> manager = EnsureDragManager();
    TBaseViewTree* source = manager ? manager->SourceTree() : nullptr;
    if (TVTDragImage* image = source ? source->OleDragImage() : nullptr) image->HideImage();
    DoDragOver(source, {}, dsDragLeave, TPoint{}, dmNowhere, effect);
}

// Repeats HandleDragOver at the drop point, so the effect and the drop mode come from the final
// position and keys. A refused drop returns E_FAIL with no effect.
HRESULT TBaseViewTree::HandleDrop(IDataObject* dataObject, DWORD keyState, TPoint screenPoint, DWORD& effect) {
    KillTreeTimer(kExpandTimer);
    StopAutoScroll();
    HRESULT result = E_FAIL;
    try {
        TIntfPtr<IVTDragManager> manager = EnsureDragManager();
        TBaseViewTree* source = manager ? manager->SourceTree() : nullptr;
        if (HandleDragOver(source, keyState, dsDragMove, screenPoint, effect) == S_OK &&
            (effect & ~DROPEFFECT_SCROLL) != DROPEFFECT_NONE) {
            // HandleDragOver may have added the scroll bit, which must not reach the drop handler
            // as part of the effect.
            effect &= ~DROPEFFECT_SCROLL;
            TFormatArray formats;
            TIntfPtr<IEnumFORMATETC> enumerator;
            if (dataObject && dataObject->EnumFormatEtc(DATADIR_GET, enumerator) == S_OK && enumerator) {
                FORMATETC format;
                while (enumerator->Next(1, &format, nullptr) == S_OK) formats.push_back(format.cfFormat);
            }
            int answer = int(effect);
            DoDragDrop(source, dataObject, formats, DropShiftState(keyState), ScreenToClient(screenPoint), answer,
                       LastDropMode());
            effect = DWORD(answer);
            result = S_OK;
        } else {
            effect = DROPEFFECT_NONE;
        }
    } catch (const std::exception& error) {
        Application().HandleException(error);
        effect = DROPEFFECT_NONE;
        result = E_UNEXPECTED;
    }
    // The target is cleared only now because DoDragDrop above is given LastDropMode. A refused
    // drop and a reported exception pass here as well.
    SetDropTarget(nullptr, dmNowhere);
    return result;
}
