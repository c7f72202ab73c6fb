#pragma once
// The tree's drag-and-drop helper, made on demand by the tree
// (EnsureDragManager): its window's drop target and the drop source of drags
// that start in it. The default one is TVTDragManager (TreeDragManager.h);
// an owner's OnCreateDragManager may supply another.

#include "platform/rtl/Interfaces.h"
#include "platform/win/dataxfer/DataTransfer.h"

class TBaseViewTree;

class IVTDragManager : public virtual IInterface {
public:
    static constexpr TGUID IID = TGUID::Parse("{C2E421A4-CAA3-4140-BB41-156650E32241}");
    // Ends the drag image of a drag that leaves without the target being told.
    virtual void ForceLeave() = 0;
    // The data object of the running drag, else a new one for a drag from the tree.
    virtual TIntfPtr<IDataObject> CurrentDataObject() = 0;
    // The live tree the running drag's data comes from; nil for data from elsewhere.
    virtual TBaseViewTree* SourceTree() = 0;
    virtual bool HasDropTargetHelper() = 0;
    virtual bool IsDropTarget() = 0;
};
