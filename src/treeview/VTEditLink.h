#pragma once
// The interface between a tree and the editor of one in-place edit. The tree
// makes a link for each edit (OnCreateEditor, or the string tree's default
// link), asks it to prepare and place its editor, and ends the edit through it.

#include "platform/rtl/Interfaces.h"
#include "platform/rtl/Geometry.h"
#include "treeview/ViewTreeEvents.h"

struct TMessage;

class IVTEditLink : public virtual IInterface {
public:
    static constexpr TGUID IID = TGUID::Parse("{2BE3EAFA-5ACB-45B4-9D9A-B58BCC496E17}");
    // Shows the editor and gives it the focus; false when the edit ends before it began.
    virtual bool StartEditing() = 0;
    // Ends the edit without taking the text; false when it already ended.
    virtual bool AbortEditing() = 0;
    // Hands the text to the tree and ends the edit; false when it already ended.
    virtual bool FinishEditing() = 0;
    // Readies the editor for the node's cell; false when it cannot edit it.
    virtual bool PrepareEditor(TBaseViewTree* tree, PViewNode node, TColumnIndex column) = 0;
    virtual TRect EditorBounds() = 0;
    virtual void ForwardMessage(TMessage& message) = 0;
    // The editor's place over the cell, in the tree's client coordinates.
    virtual void PlaceEditor(TRect r) = 0;
};
