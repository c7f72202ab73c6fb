// The tree's answer to the framework's hint manager. CM_HINTSHOW refuses a
// hint (answer 1) during gestures and where there is nothing to say; else it
// names the text, the area the hint belongs to and where it shows: a column's
// Hint over the header, the tree's own Hint (hmDefault), a node's hint below
// its cell, or, in hmTooltip mode, the node's cut-off text over itself. The
// tree's own hint window (ViewTreeHintWindow.h) shows it from the hint data.

#include <utility>

#include "platform/ui/ControlMessages.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Hints.h"
#include "platform/win/Constants.h"
#include "platform/win/User.h"
#include "treeview/BaseViewTree.h"
#include "treeview/ViewDrawTree.h"
#include "treeview/ViewTreeHintWindow.h"

// The base answer is the same for every node and column: the short part of the control's own Hint.
String TBaseViewTree::NodeHint(PViewNode, TColumnIndex, bool) { return GetShortHint(Hint()); }

bool TBaseViewTree::HintRefusedNow(PViewNode hitNode) {
    bool showAllowed;
    // During editing the node being edited gets no hint, which would cover the editor, but other
    // nodes may. Without the focus, an active parent form or an active window of this thread is
    // enough.
    if (states_.Contains(tsEditing)) {
        showAllowed = hitNode != focusedNode_;
    } else if (Focused()) {
        showAllowed = true;
    } else {
        TCustomForm* form = GetParentForm(this);
        showAllowed = (form && form->Active()) || GetActiveWindow() != nullptr;
    }
    // Mouse capture, dragging, draw selection, scrolling and any state set in the header each
    // refuse a hint, whatever the focus says.
    return GetCapture() || !ShowHint() || states_.Contains(tsVCLDragging) || states_.Contains(tsDrawSelecting) ||
           states_.Contains(tsScrolling) || (header_ && !header_->States().IsEmpty()) || !showAllowed;
}

void TBaseViewTree::CMHintShow(TMessage& message) {
    THintInfo& info = *MessageHintInfo(message);
    const TPoint cursor = info.CursorPos;
    // Refusal is the starting answer, so each early return refuses; the last line alone turns it
    // into consent.
    message.Result = 1;
    // The cursor is still inside the area answered last, so nothing new is worked out and the
    // tsHint state stays as it is.
    if (lastHintRect_.Contains(cursor)) return;
    // The header lies above the client area, so points over it have a negative Y.
    const bool overHeader = header_ && header_->Visible() && cursor.Y < 0;
    int nodeTop = 0;
    const TRect client = ClientRect();
    PViewNode node = overHeader || cursor.Y >= client.Bottom ? nullptr : NodeAt(cursor.X, cursor.Y, true, nodeTop);
    TColumnIndex column = kNoColumn;
    int left = 0, right = client.Right;
    if (HasHeaderColumns()) column = header_->Columns()->ColumnAndBoundsFromPoint(cursor, left, right);

    // Forgets the last area as well, or a later request from the same place would be turned away
    // before being looked at.
    const auto refuse = [this] {
        lastHintRect_ = TRect{};
        ChangeTreeState({}, {tsHint});
    };
    if (HintRefusedNow(node)) return refuse();
    bool shown = true;
    String text = u" ";
    TRect area = info.CursorRect;
    TVTHintData data;
    data.Tree = this;
    data.Node = node;
    data.Column = column;
    if (overHeader && HasHeaderColumns() && header_->Options().Contains(hoShowHint)) {
        const bool valid = header_->Columns()->IsValidColumn(column);
        text = valid ? header_->Columns()->Items(column)->Hint() : String();
        // GetKeyState is negative while the key is down, so a pressed left button keeps the
        // column's hint away.
        shown = valid && GetKeyState(VK_LBUTTON) >= 0 && !text.IsEmpty();
        area = TRect{left, -header_->Height(), right, 0};
        info.HintPos = ClientToScreen(TPoint{left, 0});
        data.Node = nullptr;
        data.DefaultHint = text;
    } else if (hintMode_ == hmDefault) {
        text = GetShortHint(Hint());
        data.DefaultHint = text;
    } else if (node && column != kInvalidColumn && !OwnerHintSizeEmpty(node, column, data.HintRect)) {
        // The cell's text may run on over the empty cells after it, so the right bound grows with
        // them up to the first filled one. A cell from 100 to 200 followed by an empty column of
        // 50 ends at 250.
        if (HasHeaderColumns() && HasOption(toAutoSpanColumns)) {
            const TViewTreeColumns* columns = header_->Columns();
            for (TColumnIndex next = columns->NextVisibleColumn(column); next >= 0 && CellIsEmpty(node, next);
                 next = columns->NextVisibleColumn(next))
                right += columns->Items(next)->Width();
        }
        const bool insideExtent = cursor.X >= left && cursor.X < right;
        if (hintMode_ == hmTooltip) {
            const TRect textRect = RowDisplayRect(node, nodeTop, column, true, true, true);
            // The cell's last pixel column does not count as room for text: with a right bound of
            // 200, a text ending at 199 fits and one ending at 200 is cut off.
            const bool cutOff = textRect.Right > std::min(right - 1, client.Right) ||
                                textRect.Left < std::max(left, 0) || textRect.Bottom > client.Bottom ||
                                textRect.Top < 0;
            // A multiline node passes without being cut off here. The hint window measures its
            // wrapped text later and cancels if it fits after all.
            shown = textRect.Contains(cursor) && insideExtent && (node->states.Contains(nsMultiline) || cutOff);
            area = textRect;
            // For a draw tree HintRect already holds the size from OwnerHintSizeEmpty and must not
            // be overwritten.
            if (!AsDrawTree()) data.HintRect = textRect;
            info.HintPos = ClientToScreen(textRect.TopLeft());
        } else {
            const TRect cell = RowDisplayRect(node, nodeTop, column, false);
            area = TRect{left, cell.Top, right, cell.Bottom};
            // Just the vertical position is set, 2 pixels below the cell; the horizontal one stays
            // as the framework proposed it.
            info.HintPos.Y = ClientToScreen(TPoint{0, cell.Bottom}).Y + 2;
        }
        text = NodeHint(node, column, hintMode_ == hmTooltip);
    } else if (hintMode_ == hmHintAndDefault && !node) {
        text = GetShortHint(Hint());
        shown = !text.IsEmpty();
        data.DefaultHint = text;
    } else {
        shown = false;
    }

    if (!shown) return refuse();
    info.HintStr = std::move(text);
    info.CursorRect = area;
    info.HintWindowClass = TViewTreeHintWindow::StaticClass();
    // The hint info carries a bare pointer that is read after this handler has returned, so the
    // data lives in the tree and not in the local variable. The window makes its own copy in
    // CalcHintRect.
    if (!hintData_) hintData_ = std::make_unique<TVTHintData>();
    *hintData_ = data;
    info.HintData = hintData_.get();
    lastHintRect_ = area;
    if (!states_.Contains(tsHint)) ChangeTreeState({tsHint}, {});
    message.Result = 0;
}

// Returns false and leaves the rectangle alone for a tree that is not a draw tree. A draw tree
// that leaves the size at zero gives true, and the hint for that node is then refused.
bool TBaseViewTree::OwnerHintSizeEmpty(PViewNode node, TColumnIndex column, TRect& r) {
    TCustomViewDrawTree* drawTree = AsDrawTree();
    if (!drawTree) return false;
    r = TRect{};
    drawTree->GetHintSize(node, column, r);
    return r.Width() <= 0 || r.Height() <= 0;
}

// Tooltips show at once.
void TBaseViewTree::CMHintShowPause(TMessage& message) {
    if (hintMode_ == hmTooltip) *reinterpret_cast<int*>(message.LParam) = 0;
}
