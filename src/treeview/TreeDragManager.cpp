/*
 * Passes the drag protocol on to the owner tree. DragEnter remembers the data object and the
 * identity of its source tree, DragOver looks that tree up again on each call, and DragLeave and
 * Drop both clear the state, so either may end a visit. Once detached, the manager reports
 * DROPEFFECT_NONE and E_FAIL for entering, moving and dropping.
 */
#include "treeview/TreeDragManager.h"

#include "platform/win/Constants.h"
#include "treeview/BaseViewTree.h"
#include "treeview/LiveTrees.h"
#include "treeview/TreeDataObject.h"

TIntfPtr<IDataObject> TVTDragManager::CurrentDataObject() {
    // While a drag is over this tree, its data comes first. Otherwise each call asks the tree for
    // an object or makes a new one, and neither is kept here.
    if (dataObject_) return dataObject_;
    if (!owner_) return nullptr;
    if (TIntfPtr<IDataObject> supplied = owner_->CreateDragDataObject()) return supplied;
    return MakeIntf<TVTDataObject>(owner_, false);
}

TBaseViewTree* TVTDragManager::SourceTree() { return sourceIdentity_ ? LiveTreeOfIdentity(sourceIdentity_) : nullptr; }

HRESULT TVTDragManager::QueryContinueDrag(BOOL escapePressed, DWORD keyState) {
    const DWORD bothButtons = MK_LBUTTON | MK_RBUTTON;
    // Tested before the release below: pressing the second button during a drag cancels it, and a
    // drop needs both buttons up.
    if (escapePressed || (keyState & bothButtons) == bothButtons) return DRAGDROP_S_CANCEL;
    if (!(keyState & (MK_LBUTTON | MK_RBUTTON))) return DRAGDROP_S_DROP;
    return S_OK;
}

HRESULT TVTDragManager::GiveFeedback(DWORD) { return DRAGDROP_S_USEDEFAULTCURSORS; }

HRESULT TVTDragManager::DragEnter(IDataObject* data, DWORD keyState, POINTL point, DWORD& effect) {
    if (!owner_) {
        effect = DROPEFFECT_NONE;
        return E_FAIL;
    }
    dataObject_ = data;
    isDropTarget_ = true;
    TBaseViewTree* source = TBaseViewTree::TreeOfDataObject(data);
    sourceIdentity_ = source ? LiveTreeIdentity(source) : 0;
    return owner_->HandleDragEnter(keyState, TPoint{point.x, point.y}, effect);
}

HRESULT TVTDragManager::DragOver(DWORD keyState, POINTL point, DWORD& effect) {
    if (!owner_) {
        effect = DROPEFFECT_NONE;
        return E_FAIL;
    }
    return owner_->HandleDragOver(SourceTree(), keyState, dsDragMove, TPoint{point.x, point.y}, effect);
}

HRESULT TVTDragManager::DragLeave() {
    if (owner_) owner_->HandleDragLeave();
    isDropTarget_ = false;
    sourceIdentity_ = 0;
    dataObject_ = nullptr;
    return S_OK;
}

HRESULT TVTDragManager::Drop(IDataObject* data, DWORD keyState, POINTL point, DWORD& effect) {
    const HRESULT result = owner_ ? owner_->HandleDrop(data, keyState, TPoint{point.x, point.y}, effect) : E_FAIL;
    // Asked again because handling the drop may destroy the tree, and Detach then clears owner_
    // during the call above.
    if (!owner_) effect = DROPEFFECT_NONE;
    isDropTarget_ = false;
    sourceIdentity_ = 0;
    dataObject_ = nullptr;
    return result;
}
