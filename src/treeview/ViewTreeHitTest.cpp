// What lies under a point of the tree: the node, the column and the part of
// the row (indentation, button, check box, images, text and the space beside
// it), laid out as the row painter lays them out.

#include <algorithm>

#include "platform/ui/graphics/ImageList.h"
#include "treeview/BaseViewTree.h"
#include "treeview/TreePaintState.h"

namespace {
// Images stand 2 pixels apart from what follows them, as painted.
constexpr int kHitImageSpacing = 2;
// The lower splitter of a row reaches this far up from its bottom, the upper one this far down from its top.
constexpr int kLowerSplitterReach = 3;
constexpr int kUpperSplitterReach = 1;
} // namespace

// Finds the row first, then the cell, and leaves the parts within the cell to ClassifyCellPoint.
// With relative set, the point is in client coordinates and is shifted by the scroll offsets.
void TBaseViewTree::HitTest(int x, int y, TTreeHitInfo& hitInfo, bool relative) {
    hitInfo = TTreeHitInfo{};
    // The outside tests use the point as passed in, before scrolling is added. A point beyond a
    // corner gets two positions, such as hpToLeft with hpAbove, and no node is looked up.
    if (x < 0) hitInfo.hitPositions.Include(hpToLeft);
    else if (x > std::max(ClientWidth(), rangeX_)) hitInfo.hitPositions.Include(hpToRight);
    if (y < 0) hitInfo.hitPositions.Include(hpAbove);
    else if (y > std::max(ClientHeight(), rangeY_)) hitInfo.hitPositions.Include(hpBelow);
    if (!hitInfo.hitPositions.IsEmpty()) return;
    if (relative) {
        // Fixed columns do not scroll, so a point over them keeps its x. The vertical offset is
        // subtracted: with offsetY_ at -100, a y of 20 becomes 120.
        if (!HasHeaderColumns() || x >= header_->Columns()->VisibleFixedWidth()) x += EffectiveOffsetX();
        y -= offsetY_;
    }
    int nodeTop = 0;
    hitInfo.hitNode = NodeAt(x, y, false, nodeTop);
    if (!hitInfo.hitNode) {
        hitInfo.hitPositions.Include(hpNowhere);
        return;
    }
    PViewNode node = hitInfo.hitNode;
    // Initialized before its states, check type and height are read below, since initialization
    // may set them.
    if (!node->states.Contains(nsInitialized)) InitializeNode(node);

    int cellLeft = 0, cellRight = std::max(ClientWidth(), rangeX_);
    TAlignment alignment = alignment_;
    bool rightToLeft = BiDiMode() != bdLeftToRight;
    if (HasHeaderColumns()) {
        TViewTreeColumns* columns = header_->Columns();
        hitInfo.hitColumn = columns->ColumnAndBoundsFromPoint(TPoint{x, y}, cellLeft, cellRight, false);
        if (hitInfo.hitColumn >= 0 && HasOption(toAutoSpanColumns)) {
            const TColumnIndex initial = hitInfo.hitColumn;
            // An empty cell belongs to the nearest filled one before it, or to the first visible
            // column if there is none. With columns of 100, 50 and 50 from x 0, the last two
            // empty, a point in the second is reported in the first, with a cell from 0 to 200.
            while (CellIsEmpty(node, hitInfo.hitColumn)) {
                const TColumnIndex previous = columns->PreviousVisibleColumn(hitInfo.hitColumn);
                if (previous < 0) break;
                hitInfo.hitColumn = previous;
                cellLeft -= columns->Items(previous)->Width();
            }
            // Starts from the column first hit, not from the one moved to, because the columns
            // between them are already inside the bounds.
            for (TColumnIndex next = columns->NextVisibleColumn(initial); next >= 0 && CellIsEmpty(node, next);
                 next = columns->NextVisibleColumn(next))
                cellRight += columns->Items(next)->Width();
        }
        if (hitInfo.hitColumn >= 0) {
            alignment = columns->Items(hitInfo.hitColumn)->Alignment();
            rightToLeft = columns->Items(hitInfo.hitColumn)->UseRightToLeftReading();
        }
    }
    // The node stays set although the position is hpNowhere, so callers must not take a node alone
    // as a hit on an item.
    if (hitInfo.hitColumn == kInvalidColumn) {
        hitInfo.hitPositions.Include(hpNowhere);
        return;
    }
    hitInfo.hitPositions.Include(hpOnItem);
    if (HasOption(toNodeHeightResize)) {
        // For a row at 100 with a height of 20, y up to 101 is the upper splitter and y from 117
        // the lower one. The upper is tested first and wins where a very low row makes them
        // overlap.
        if (y <= nodeTop + kUpperSplitterReach) hitInfo.hitPositions.Include(hpUpperSplitter);
        else if (y >= nodeTop + int(NodeHeight(node)) - kLowerSplitterReach) hitInfo.hitPositions.Include(hpLowerSplitter);
    }
    const int width = cellRight - cellLeft;
    int offset = x - cellLeft;
    // Turning the point round lets ClassifyCellPoint work in reading direction alone: in a cell
    // 100 wide, offset 10 becomes 89.
    if (rightToLeft) {
        // Mirrored: measured from the cell's right edge, with the alignment turned round.
        offset = width - 1 - offset;
        if (alignment == TAlignment::taLeftJustify) alignment = TAlignment::taRightJustify;
        else if (alignment == TAlignment::taRightJustify) alignment = TAlignment::taLeftJustify;
    }
    ClassifyCellPoint(hitInfo, offset, width, alignment);
    // The sides were found in mirrored coordinates and are swapped back to the screen's left and
    // right. Both are read before either is removed, so that the swap does not lose one.
    if (rightToLeft) {
        const bool left = hitInfo.hitPositions.Contains(hpOnItemLeft);
        const bool right = hitInfo.hitPositions.Contains(hpOnItemRight);
        hitInfo.hitPositions.Exclude(hpOnItemLeft);
        hitInfo.hitPositions.Exclude(hpOnItemRight);
        if (left) hitInfo.hitPositions.Include(hpOnItemRight);
        if (right) hitInfo.hitPositions.Include(hpOnItemLeft);
    }
}

// A kind without an image, or without a list to take it from, uses no space; an image 16 wide
// takes 18.
int TBaseViewTree::ImageSpace(PViewNode node, TVTImageKind kind, TColumnIndex column) {
    bool ghosted = false;
    TCustomImageList* list = nullptr;
    return DoGetImageIndex(node, kind, column, ghosted, list) >= 0 && list ? list->Width() + kHitImageSpacing : 0;
}

// X is the point's distance from the cell's start, CellRight the cell's width.
void TBaseViewTree::ClassifyCellPoint(TTreeHitInfo& hitInfo, int x, int cellRight, TAlignment alignment) {
    PViewNode node = hitInfo.hitNode;
    THitPositions& positions = hitInfo.hitPositions;
    const bool mainColumn = IsMainPaintColumn(hitInfo.hitColumn);
    int indent = 0;
    // At level 1 with toShowRoot and an indent of 18, the indentation is 36. Columns other than
    // the main one have none.
    if (mainColumn)
        indent = HasOption(toFixedIndent) ? int(indent_)
                                          : int(indent_ * (NodeLevel(node) + (HasOption(toShowRoot) ? 1 : 0)));
    if (x < indent) {
        if (HasOption(toShowButtons) && node->states.Contains(nsHasChildren)) {
            // The whole last indentation step counts as the button, and its last buttonWidth
            // pixels as the exact hit. With an indentation of 36, a step of 18 and a button 9
            // wide, x 18 to 35 is the button, 27 to 35 also exact, and x 5 plain indentation.
            if (x >= indent - int(indent_)) positions.Include(hpOnItemButton);
            if (x >= indent - PaintState().buttonWidth) positions.Include(hpOnItemButtonExact);
        }
        if (!positions.Contains(hpOnItemButton)) positions.Include(hpOnItemIndent);
        return;
    }
    // In report mode the other columns are not divided into parts; the point keeps hpOnItem and a
    // possible splitter position.
    if (!mainColumn && HasOption(toReportMode)) return;

    int imageOffset = indent + margin_;
    if (mainColumn && HasOption(toCheckSupport) && checkImages_ && node->checkType != ctNone)
        imageOffset += checkImages_->Width() + kHitImageSpacing;
    // The margin before the check box belongs to its zone. For a node without a check type the
    // zone is the bare margin and reports just the item, with splitter positions kept.
    if (mainColumn && x < imageOffset) {
        positions = THitPositions{hpOnItem} + (positions * THitPositions{hpUpperSplitter, hpLowerSplitter});
        if (node->checkType != ctNone) positions.Include(hpOnItemCheckbox);
        return;
    }
    // The offset grows zone by zone, first the state image and then the normal one. The order must
    // match the layout, since each test relies on the earlier ones having returned.
    imageOffset += ImageSpace(node, ikState, hitInfo.hitColumn);
    if (x < imageOffset) {
        positions.Include(hpOnStateIcon);
        return;
    }
    imageOffset += ImageSpace(node, ikNormal, hitInfo.hitColumn);
    if (x < imageOffset) {
        positions.Include(hpOnNormalIcon);
        return;
    }
    const int textWidth = NodeWidth(node, hitInfo.hitColumn);
    // A text wider than the room left for it fills the rest of the cell, so there is no free space
    // beside it, whatever the alignment.
    if (textWidth > cellRight - imageOffset) {
        positions.Include(hpOnItemLabel);
        return;
    }
    switch (alignment) {
    case TAlignment::taCenter: {
        // Centred in the room after the images: with an image offset of 20, a cell width of 100
        // and a text of 40, the text starts at 40, and x 40 to 79 is the label.
        const int textLeft = (imageOffset + cellRight - textWidth) / 2;
        positions.Include(x < textLeft ? hpOnItemLeft : x < textLeft + textWidth ? hpOnItemLabel : hpOnItemRight);
        break;
    }
    // With the same numbers, right-aligned text starts at 60, and everything before it counts as
    // left of the label.
    case TAlignment::taRightJustify: positions.Include(x < cellRight - textWidth ? hpOnItemLeft : hpOnItemLabel); break;
    default: positions.Include(x < imageOffset + textWidth ? hpOnItemLabel : hpOnItemRight);
    }
}
