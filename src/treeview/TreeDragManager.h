#pragma once
// The default drag manager: the tree window's drop target, handing every
// call to its tree, and the drop source of the tree's own drags. It holds its
// tree uncounted; a dying tree detaches it, after which it refuses drops. The
// drag's source tree is kept as a live identity, never as an address.

#include <cstdint>

#include "treeview/DragManager.h"

class TVTDragManager : public TImplements<TInterfacedObject, IVTDragManager, IDropSource, IDropTarget> {
public:
    explicit TVTDragManager(TBaseViewTree* owner) : owner_(owner) {}
    void Detach() noexcept { owner_ = nullptr; }

    void ForceLeave() override {}
    TIntfPtr<IDataObject> CurrentDataObject() override;
    TBaseViewTree* SourceTree() override;
    // There is no system helper: the trees draw their own drag image.
    bool HasDropTargetHelper() override { return false; }
    bool IsDropTarget() override { return isDropTarget_; }

    HRESULT QueryContinueDrag(BOOL escapePressed, DWORD keyState) override;
    HRESULT GiveFeedback(DWORD effect) override;

    HRESULT DragEnter(IDataObject* data, DWORD keyState, POINTL point, DWORD& effect) override;
    HRESULT DragOver(DWORD keyState, POINTL point, DWORD& effect) override;
    HRESULT DragLeave() override;
    HRESULT Drop(IDataObject* data, DWORD keyState, POINTL point, DWORD& effect) override;

private:
    TBaseViewTree* owner_;
    uint64_t sourceIdentity_ = 0; // 0: the data comes from elsewhere
    bool isDropTarget_ = false;
    TIntfPtr<IDataObject> dataObject_;
};
