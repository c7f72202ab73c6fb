// The tree's side of its header: the header sees every message first, the
// tree answers column resizes and measures a column's content.

#include <algorithm>

#include "platform/ui/graphics/ImageList.h"
#include "treeview/AccessibilityFactory.h"
#include "treeview/BaseViewTree.h"

TVTHeader* TBaseViewTree::Header() {
    if (!header_) header_ = CreateHeader();
    return header_.get();
}

TClass TBaseViewTree::ColumnClass() const { return TViewTreeColumn::StaticClass(); }

std::unique_ptr<TVTHeader> TBaseViewTree::CreateHeader() { return std::make_unique<TVTHeader>(this); }

// Tests header_ directly instead of calling Header(), so a message that comes before the header
// exists does not create it. A message the header reports as handled ends here and does not reach
// TCustomControl.
void TBaseViewTree::WndProc(TMessage& message) {
    if (header_ && header_->HandleMessage(message)) return;
    TCustomControl::WndProc(message);
}

// Operations nest by count. Just the outermost start clears the cancel flag, so a cancel raised
// during an inner operation is still seen by the outer ones.
void TBaseViewTree::BeginOperation() {
    if (operationCount_++ == 0) operationCanceled_ = false;
}

void TBaseViewTree::EndOperation() {
    RTL_ASSERT(operationCount_ > 0, "EndOperation must not be called when no operation in progress.");
    --operationCount_;
}

void TBaseViewTree::DoColumnResize(TColumnIndex column) {
    if (!HandleAllocated()) return;
    SyncHorizontalScrollBar(false);
    if (column >= 0 && header_) {
        header_->RepaintHeaderCell(column, true);
        Invalidate();
    }
    // While the header is in its hsResizing state the event is held back; the scroll bar, the
    // repaint and the editor's position are still updated for such a call.
    if (header_ && !header_->States().Contains(hsResizing) && OnColumnResize) OnColumnResize(header_.get(), column);
    PlaceEditorForNode();
}

bool TBaseViewTree::DoCanSplitterResizeColumn(TPoint p, TColumnIndex column, bool allowed) {
    if (OnCanSplitterResizeColumn) OnCanSplitterResizeColumn(header_.get(), p, column, allowed);
    return allowed;
}

void TBaseViewTree::DoHeaderClick(const TVTHeaderHitInfo& hitInfo) {
    if (OnHeaderClick) OnHeaderClick(header_.get(), hitInfo);
}

void TBaseViewTree::DoHeaderDblClick(const TVTHeaderHitInfo& hitInfo) {
    if (OnHeaderDblClick) OnHeaderDblClick(header_.get(), hitInfo);
}

void TBaseViewTree::MainColumnChanged() {
    CancelNodeEdit();
    NotifyAccessibleEvent(EVENT_OBJECT_NAMECHANGE);
    if (!HasOption(toExtendedFocus)) FocusColumn(MainColumn());
    Invalidate();
}

// Walks the visible nodes and keeps the widest cell, counting indentation, check box, images, text
// and margins. The walk lies inside an operation, so each way out must pass EndOperation or the
// count stays raised.
int TBaseViewTree::ColumnContentWidth(TColumnIndex column, bool useSmartColumnWidth) {
    BeginOperation();
    TVTHeader* header = Header();
    if (OnBeforeGetMaxColumnWidth) OnBeforeGetMaxColumnWidth(header, column, useSmartColumnWidth);
    // A list 16 pixels wide takes 18. A missing list gives 0, which also spares the walk its image
    // query for that kind.
    const auto allowance = [](TCustomImageList* list) { return list ? list->Width() + 2 : 0; };
    const int imageWidth = allowance(images_), stateImageWidth = allowance(stateImages_);
    const bool mainColumn = column == MainColumn();
    const int checkWidth = mainColumn && HasOption(toCheckSupport) ? allowance(checkImages_) : 0;
    // The smart width measures just the nodes in the client area. The stop node is the one after
    // the bottom node, so the bottom node is still measured; a null stop lets the walk run to the
    // last visible node.
    PViewNode node = useSmartColumnWidth ? NodeAtClientTop() : FirstVisibleNode();
    PViewNode stop = useSmartColumnWidth ? NodeAtClientBottom() : nullptr;
    if (stop) stop = NextVisibleNode(stop);
    const bool fixedIndent = HasOption(toFixedIndent);
    int offset = 0;
    if (mainColumn && node) {
        offset = fixedIndent ? int(indent_)
                             : int(NodeLevel(node) + (HasOption(toShowRoot) ? 1 : 0)) * int(indent_);
    }
    offset += margin_;
    int result = 0;
    while (node && node != stop) {
        int x = offset;
        bool ghosted = false;
        TCustomImageList* list = nullptr;
        if (checkWidth && node->checkType != ctNone) x += checkWidth;
        if (imageWidth && DoGetImageIndex(node, ikNormal, column, ghosted, list) >= 0) x += imageWidth;
        if (stateImageWidth && DoGetImageIndex(node, ikState, column, ghosted, list) >= 0) x += stateImageWidth;
        const TPoint margins = CellContentMargin(node, column, 0, nullptr);
        result = std::max(result, x + NodeWidth(node, column) + 2 * margins.X);
        PViewNode next = NextVisibleNode(node);
        // Carries the indentation along by level difference instead of computing it anew. With an
        // indent of 18, going from level 3 back to level 1 takes 36 off the offset.
        if (mainColumn && !fixedIndent && next)
            offset += (int(NodeLevel(next)) - int(NodeLevel(node))) * int(indent_);
        node = next;
    }
    if (HasOption(toShowVertGridLines)) ++result;
    if (OnAfterGetMaxColumnWidth) OnAfterGetMaxColumnWidth(header, column, result);
    EndOperation();
    return result;
}
