// The rubber band (draw selection): its rectangle follows the pointer in
// unscrolled tree coordinates, and the nodes whose content it starts or stops
// covering change their selection (or flip, when Ctrl was held at the start).

#include <algorithm>

#include "platform/win/User.h"
#include "treeview/BaseViewTree.h"
#include "treeview/TreeDrawing.h"

// Keeps the drag rectangle and turns its change since the previous step into selection changes and
// repaints. UpdateBandRect moves the corner under the pointer and, once drawing is active, first
// stores the former rectangle in lastSelRect_. HandleDrawSelection compares both rectangles node
// by node, and InvalidateBand repaints either the window or their union, so UpdateBandRect has to
// run first for each pointer move. Only Right and Bottom change here, so they may end up left of
// or above the starting corner; the readers normalize copies.
bool TBaseViewTree::UpdateBandRect(int x, int y) {
    if (states_.Contains(tsDrawSelecting)) lastSelRect_ = newSelRect_;
    const TRect before = newSelRect_;
    newSelRect_.Right = std::clamp(x + EffectiveOffsetX(), 0, std::max(ClientWidth(), rangeX_));
    newSelRect_.Bottom = std::clamp(y - offsetY_, 0, std::max(ClientHeight(), rangeY_));
    SetDrawSelectionRect(newSelRect_);
    return newSelRect_ != before;
}

void TBaseViewTree::InvalidateBand(bool selectionChanged) {
    if (selectionChanged) {
        Invalidate();
        return;
    }
    TRect band = newSelRect_, last = lastSelRect_;
    NormalizeRect(band);
    NormalizeRect(last);
    // The union with the former rectangle also wipes its old outline. Window coordinates come from
    // adding offsetY_, which is zero or negative: top 100 at offset -40 lands at 60. The extra 1
    // is needed because a RECT excludes its right and bottom edges.
    RECT r{std::min(band.Left, last.Left) - EffectiveOffsetX(), std::min(band.Top, last.Top) + offsetY_,
           std::max(band.Right, last.Right) - EffectiveOffsetX() + 1, std::max(band.Bottom, last.Bottom) + offsetY_ + 1};
    InvalidateRect(Handle(), &r, FALSE);
}

void TBaseViewTree::EndDrawSelection() {
    ChangeTreeState({}, {tsDrawSelPending, tsDrawSelecting});
    Invalidate();
}

bool TBaseViewTree::HandleDrawSelection(int mouseX) {
    if (!states_.Contains(tsDrawSelecting)) return false;
    TRect band = newSelRect_, last = lastSelRect_;
    NormalizeRect(band);
    NormalizeRect(last);
    const bool flipping = drawSelShift_.Contains(ssCtrl);
    const bool simple = HasOption(toSimpleDrawSelection);
    const TColumnIndex mainColumn = HasHeaderColumns() ? MainColumn() : kNoColumn;
    int columnLeft = 0, columnRight = std::max(ClientWidth(), rangeX_);
    TAlignment alignment = alignment_;
    if (mainColumn >= 0) {
        header_->Columns()->ColumnBounds(mainColumn, columnLeft, columnRight);
        alignment = header_->Columns()->Items(mainColumn)->Alignment();
    }
    mouseX += EffectiveOffsetX();

    const int top = std::min(band.Top, last.Top);
    const int bottom = std::max(band.Bottom, last.Bottom);
    int nodeTop = 0;
    // Rows outside both rectangles cannot have changed, so the walk covers only their vertical
    // union.
    PViewNode node = NodeAt(0, top, false, nodeTop);
    bool changed = false;
    for (; node && nodeTop < bottom; node = NextVisibleNode(node)) {
        const int nextTop = nodeTop + int(NodeHeight(node));
        auto covers = [&](const TRect& r, int left, int right) {
            // A row that only touches the band vertically is not covered: row 40 to 60 misses a
            // band starting at 60.
            return nextTop > r.Top && nodeTop < r.Bottom && (simple || (r.Left <= right && r.Right >= left));
        };
        int left = columnLeft, right = columnRight;
        if (!simple) {
            int spanRight = columnRight;
            if (mainColumn >= 0 && HasOption(toAutoSpanColumns)) {
                TViewTreeColumns* columns = header_->Columns();
                for (TColumnIndex next = columns->NextVisibleColumn(mainColumn);
                     next >= 0 && CellIsEmpty(node, next); next = columns->NextVisibleColumn(next))
                    spanRight += columns->Items(next)->Width();
            }
            const int contentLeft = columnLeft + ContentOffset(node, mainColumn);
            const int width = NodeWidth(node, mainColumn);
            left = contentLeft;
            right = spanRight;
            if (width < columnRight - contentLeft) {
                // For content from 20, a column ending at 200 and width 60, centring gives 80 to
                // 140 and right alignment 140 to 200.
                switch (alignment) {
                case TAlignment::taCenter: left = (contentLeft + columnRight - width) / 2; break;
                case TAlignment::taRightJustify: left = columnRight - width; break;
                default: break;
                }
                right = left + width;
            }
            // The pointer beyond the content takes the whole cell.
            if (mouseX > right) right = spanRight;
        }
        const bool inNew = covers(band, left, right);
        // Only a change of coverage counts. With Ctrl, a node is thus flipped once on entering and
        // flipped back on leaving, not at every move in between.
        if (covers(last, left, right) != inNew) {
            changed = true;
            const bool select = flipping ? !node->states.Contains(nsSelected) : inNew;
            if (!select) MarkForDeselection(node);
            else if (!node->states.Contains(nsSelected)) CacheNodeForBatch(node);
        }
        nodeTop = nextTop;
    }
    if (!changed) return false;
    PackSelection();
    // Read before the next call, which empties the cache. Additions notify through
    // SelectNodeBatch, so only a pure deselection notifies here.
    const bool adding = !tempNodeCache_.empty();
    AddCachedNodesToSelection();
    if (!adding) NotifyChange(nullptr);
    return true;
}
