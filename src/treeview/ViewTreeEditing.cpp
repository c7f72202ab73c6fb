// The in-place edit protocol of every tree: an edit waits for timer 2 or
// starts at once (F2, BeginNodeEdit), runs through an edit link that owns the
// editor, and ends by taking the text (CommitNodeEdit) or dropping it
// (CancelNodeEdit). The link may call back into both while it stops, so each
// step reads the tree's state afresh rather than trusting what it saw before.

#include "platform/ui/Application.h"
#include "treeview/BaseViewTree.h"
#include "treeview/TreeErrors.h"

// The option, the enabled state and read-only only form the proposal handed to DoEditing; its
// result decides.
bool TBaseViewTree::EditAllowed(PViewNode node, TColumnIndex column) {
    const bool allowed = HasOption(toEditable) && Enabled() && !ReadOnly();
    return DoEditing(node, column, allowed);
}

// Answers whether an edit is running at the end. During an edit it returns true and leaves that
// edit alone, even if another node was asked for.
bool TBaseViewTree::BeginNodeEdit(PViewNode node, TColumnIndex column) {
    RTL_ASSERT(node, "Node must not be nil.");
    const int columnCount = header_ ? header_->Columns()->Count() : 0;
    // Without a header the count is 0, which leaves -1 as the one column that passes.
    RTL_ASSERT(column > kInvalidColumn && column < columnCount,
               "Column must be a valid column index (-1 if no header is shown).");
    if (states_.Contains(tsEditing) || ReadOnly()) return states_.Contains(tsEditing);
    SetFocusedNode(node);
    // The focus change can be refused, and StartEdit works on the focused node, so the edit goes
    // ahead only if the focus really arrived.
    if (focusedNode_ == node && EditAllowed(node, column)) {
        editColumn_ = column;
        if (!node->states.Contains(nsInitialized)) InitializeNode(node);
        StartEdit();
    }
    return states_.Contains(tsEditing);
}

// The column is fixed now, so a later change of the focused column does not redirect the waiting
// edit.
void TBaseViewTree::MakeEditPending() {
    ChangeTreeState({tsEditPending}, {});
    editColumn_ = focusedColumn_;
    StartTreeTimer(kEditTimer, editDelay_);
}

// Ends the waiting phase first, even if no edit follows. A link that is already set means an edit
// is under way, and no second one is created.
void TBaseViewTree::StartEdit() {
    Application().CancelHint();
    KillTreeTimer(kScrollTimer);
    KillTreeTimer(kEditTimer);
    ChangeTreeState({}, {tsEditPending});
    if (!focusedNode_ || focusedNode_->states.Contains(nsDisabled) || ReadOnly() || editLink_) return;
    CreateEditor(focusedNode_, editColumn_, editLink_);
    if (!editLink_) return;
    // The state has to be set before the editor is prepared, because PlaceEditorForNode does
    // nothing without tsEditing.
    ChangeTreeState({tsEditing}, {tsDrawSelPending, tsDrawSelecting});
    BringIntoView(focusedNode_, HasOption(toCenterScrollIntoView), !HasOption(toDisableAutoscrollOnEdit));
    // This second reference keeps the link alive through the calls below, even if one of them ends
    // the edit and clears editLink_.
    const TIntfPtr<IVTEditLink> link = editLink_;
    if (link->PrepareEditor(this, focusedNode_, editColumn_)) {
        PlaceEditorForNode();
        InvalidateRow(focusedNode_);
        if (!link->StartEditing()) ChangeTreeState({}, {tsEditing});
    } else {
        ChangeTreeState({}, {tsEditing});
    }
    // One test covers a refused preparation, a failed start and an edit that was ended from within
    // those calls.
    if (!states_.Contains(tsEditing)) editLink_ = nullptr;
}

// With no handler the link stays null and StartEdit gives up quietly. A handler that supplies no
// link is an error and raises.
void TBaseViewTree::CreateEditor(PViewNode node, TColumnIndex column, TIntfPtr<IVTEditLink>& link) {
    link = nullptr;
    if (!OnCreateEditor) return;
    OnCreateEditor(this, node, column, link);
    if (!link) RaiseTreeError(TTreeError::EditLinkIsNil);
}

// Having nothing to commit counts as success. An edit that is only pending is dropped, and the
// answer is then false, as no text was taken.
bool TBaseViewTree::CommitNodeEdit() {
    return states_.Contains(tsEditing) || states_.Contains(tsEditPending) ? FinishEdit() : true;
}

bool TBaseViewTree::CancelNodeEdit() {
    return HandleAllocated() && (states_.Contains(tsEditing) || states_.Contains(tsEditPending)) ? AbortEdit()
                                                                                                 : true;
}

// If the link declines to finish, tsEditing and the link remain and the edit goes on.
bool TBaseViewTree::FinishEdit() {
    KillTreeTimer(kEditTimer);
    const TIntfPtr<IVTEditLink> link = editLink_; // alive while it stops, whatever the tree does meanwhile
    const bool finished = states_.Contains(tsEditing) && link && link->FinishEditing();
    if (finished) {
        ChangeTreeState({}, {tsEditing});
        editLink_ = nullptr;
        // State and link are cleared before this event, so its handler can begin the next edit;
        // BeginNodeEdit and StartEdit would otherwise turn it away.
        DoEdited(focusedNode_, editColumn_);
    }
    ChangeTreeState({}, {tsEditPending});
    return finished;
}

bool TBaseViewTree::AbortEdit() {
    KillTreeTimer(kEditTimer);
    ChangeTreeState({}, {tsEditPending});
    const TIntfPtr<IVTEditLink> link = editLink_;
    const bool aborted = states_.Contains(tsEditing) && link && link->AbortEditing();
    if (aborted) {
        ChangeTreeState({}, {tsEditing});
        DoEditCancelled(editColumn_);
        // The link is still set during DoEditCancelled, so a StartEdit from that handler returns
        // without creating an editor.
        if (!Destroying()) editLink_ = nullptr;
    }
    return aborted;
}

TBiDiMode TBaseViewTree::ColumnBiDiMode(TColumnIndex column) const {
    const bool inColumn = HasHeaderColumns() && header_->Columns()->IsValidColumn(column);
    return inColumn ? header_->Columns()->Items(column)->BiDiMode() : BiDiMode();
}

// Right-to-left reading swaps the sides: a left-justified column yields right, and a centred one
// stays centred.
TAlignment TBaseViewTree::ReadingAlignment(TColumnIndex column) const {
    const bool inColumn = HasHeaderColumns() && header_->Columns()->IsValidColumn(column);
    const TAlignment alignment = inColumn ? header_->Columns()->Items(column)->Alignment() : alignment_;
    if (ColumnBiDiMode(column) == bdLeftToRight) return alignment;
    switch (alignment) {
    case TAlignment::taLeftJustify: return TAlignment::taRightJustify;
    case TAlignment::taRightJustify: return TAlignment::taLeftJustify;
    default: return alignment;
    }
}

void TBaseViewTree::PlaceEditorForNode() {
    if (!states_.Contains(tsEditing) || !editLink_ || !focusedNode_) return;
    TRect r = DisplayRect(focusedNode_, editColumn_, true, !focusedNode_->states.Contains(nsMultiline), true);
    if (HasOption(toGridExtensions)) {
        // The editor grows from the text to the far edge of its cell, or of the client area
        // without columns. Left-aligned text at 30 to 80 in a column from 0 to 200 gets 30 to 200.
        int left = 0, right = ClientWidth();
        if (HasHeaderColumns()) header_->Columns()->ColumnBounds(editColumn_, left, right);
        if (ReadingAlignment(editColumn_) == TAlignment::taLeftJustify) r.Right = right;
        else r.Left = left;
    }
    // The row's last pixel line is left free for the grid line.
    if (HasOption(toShowHorzGridLines)) --r.Bottom;
    editLink_->PlaceEditor(r);
}
