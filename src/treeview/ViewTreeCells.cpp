// The cell steps of the row painter: how far a cell reaches, where the
// check, state and normal images go, the shift by the indentation, which
// images a cell shows and how they are drawn.

#include "platform/ui/Canvas.h"
#include "platform/ui/graphics/ImageList.h"
#include "platform/win/imagelist/ImageList.h"
#include "treeview/BaseViewTree.h"
#include "treeview/TreeDrawing.h"
#include "treeview/TreePaintState.h"

namespace {

// Images stand this far apart from what follows them.
constexpr int kCellImageSpacing = 2;

} // namespace

// Gives the first image of a group of four; CheckImageIndex adds 0 for normal, 1 for hot, 2 for
// pressed and 3 for disabled. The mixed state is decided before the type, so it gives 17 for all
// types. A checked check box starts at 13, so its disabled image is 16.
int CheckImageBase(TCheckType type, TCheckState state) {
    const bool mixed = state == csMixedNormal || state == csMixedPressed;
    const bool checked = state == csCheckedNormal || state == csCheckedPressed;
    if (mixed) return 17;
    switch (type) {
    case ctRadioButton: return checked ? 5 : 1;
    case ctButton: return 21;
    default: return checked ? 13 : 9;
    }
}

TTreePaintState& TBaseViewTree::PaintState() {
    if (!paintState_) paintState_ = std::make_unique<TTreePaintState>();
    return *paintState_;
}

// The old row is repainted only when the node changes, but the new row each time, since overButton
// may differ while the node stays the same.
void TBaseViewTree::SetHotNode(PViewNode node, bool overButton) {
    if (hotNode_ != node) InvalidateRow(hotNode_);
    hotNode_ = node;
    PaintState().hotButton = overButton;
    InvalidateRow(node);
}

// Does not create the paint state just to answer: until something else has made it, the mode is
// dmNowhere.
TDropMode TBaseViewTree::LastDropMode() const noexcept {
    return paintState_ ? paintState_->dropMode : dmNowhere;
}

void TBaseViewTree::SetDropTarget(PViewNode node, TDropMode mode) {
    if (dropTargetNode_ != node) InvalidateRow(dropTargetNode_);
    dropTargetNode_ = node;
    PaintState().dropMode = mode;
    InvalidateRow(node);
}

void TBaseViewTree::SetDrawSelectionRect(TRect r) { PaintState().drawSelectionRect = r; }

// Without header columns, or with none visible, the column is negative and painting starts at
// position 0.
void TBaseViewTree::StartAtFirstColumn(TVTPaintInfo& paintInfo) {
    paintInfo.Column = HasHeaderColumns() ? header_->Columns()->FirstVisibleColumn() : kNoColumn;
    paintInfo.Position = paintInfo.Column >= 0 ? int(header_->Columns()->Items(paintInfo.Column)->Position()) : 0;
}

// Takes the image's place off the leading edge of ContentRect, so successive calls line the images
// up and the text gets the rest. With a 16 pixel image and Left at 10, the image goes to 10 and
// Left becomes 28. Right to left with Right at 100, it goes to 84 and Right becomes 82. VAlign is
// the line, measured from the top, on which the image is centred.
void TBaseViewTree::PlaceCellImage(TVTPaintInfo& paintInfo, TVTImageInfoIndex which, int imageWidth,
                                   int imageHeight) {
    TVTImageInfo& image = paintInfo.ImageInfo[which];
    TRect& content = paintInfo.ContentRect;
    if (paintInfo.BidiMode == bdLeftToRight) {
        image.XPos = content.Left;
        content.Left += imageWidth + kCellImageSpacing;
    } else {
        image.XPos = content.Right - imageWidth;
        content.Right -= imageWidth + kCellImageSpacing;
    }
    image.YPos = content.Top + paintInfo.VAlign - imageHeight / 2;
}

// Moves images that were already placed together with the content edge, so their distances stay
// the same. Level 2 with an indent of 18 shifts by 36: Left and the image positions grow by 36, or
// right to left, Right and the positions shrink by 36.
void TBaseViewTree::ShiftByIndent(TVTPaintInfo& paintInfo, int level) {
    const int d = level * int(indent_);
    const bool leftToRight = paintInfo.BidiMode == bdLeftToRight;
    const int signedD = leftToRight ? d : -d;
    if (leftToRight) paintInfo.ContentRect.Left += d;
    else paintInfo.ContentRect.Right -= d;
    for (TVTImageInfoIndex which : {iiCheck, iiState, iiNormal}) paintInfo.ImageInfo[which].XPos += signedD;
}

// Disabled wins over pressed, and pressed over hot. An unchecked check box being pressed gives 9 +
// 2 = 11. The result -1 makes DrawCheckImage draw nothing.
int TBaseViewTree::CheckImageIndex(PViewNode node) {
    if (node->checkType == ctNone) return -1;
    const bool enabled = !node->states.Contains(nsDisabled) && Enabled();
    const bool pressed = node->checkState == csUncheckedPressed || node->checkState == csCheckedPressed ||
                         node->checkState == csMixedPressed;
    const int base = CheckImageBase(node->checkType, node->checkState);
    if (!enabled) return base + 3;
    if (pressed) return base + 2;
    return base + (node == hotNode_ ? 1 : 0);
}

void TBaseViewTree::ImageIndexFor(TVTPaintInfo& paintInfo, TVTImageKind kind, TVTImageInfoIndex which) {
    TVTImageInfo& image = paintInfo.ImageInfo[which];
    // Cleared first, so that the mark of a cell painted earlier cannot stay when the call below
    // leaves it untouched.
    image.Ghosted = false;
    image.Index = DoGetImageIndex(paintInfo.Node, kind, paintInfo.Column, image.Ghosted, image.Images);
}

bool TBaseViewTree::CellIsEmpty(PViewNode node, TColumnIndex column) { return DoGetCellIsEmpty(node, column); }

void TBaseViewTree::ExtendCellRect(TVTPaintInfo& paintInfo, TColumnIndex& nextNonEmpty) {
    nextNonEmpty = HasHeaderColumns() ? header_->Columns()->NextVisibleColumn(paintInfo.Column) : kNoColumn;
}

// Measures the margin by letting the paint handler change a copy of the text rectangle and
// comparing the two. If text spans 10 to 110 and the handler makes it 14 to 104, type 1 gives X 4,
// type 2 gives 6 and other types their sum, 10. Without a handler there is no margin, and the
// rectangle need not be computed.
TPoint TBaseViewTree::CellContentMargin(PViewNode node, TColumnIndex column, int marginType, TCanvas* /*canvas*/) {
    if (!OnBeforeCellPaint) return TPoint{0, 0};
    const TRect text = DisplayRect(node, column, true);
    TRect content = text;
    DoBeforeCellPaint(Canvas(), node, column, cpmGetContentMargin, text, content);
    const TPoint topLeft{content.Left - text.Left, content.Top - text.Top};
    const TPoint bottomRight{text.Right - content.Right, text.Bottom - content.Bottom};
    switch (marginType) {
    case 1: return topLeft;
    case 2: return bottomRight;
    default: return TPoint{topLeft.X + bottomRight.X, topLeft.Y + bottomRight.Y};
    }
}

void TBaseViewTree::DrawNodeImage(TVTPaintInfo& paintInfo, TVTImageInfoIndex which, bool doOverlay) {
    PViewNode node = paintInfo.Node;
    const TVTImageInfo& image = paintInfo.ImageInfo[which];
    if (image.Index < 0 || !image.Images) return;
    // nsCutOrCopy marks copied nodes as well, so the tree's pending cut decides whether the node
    // looks cut.
    const bool cut = node->states.Contains(nsCutOrCopy) && states_.Contains(tsCutPending);
    const bool selected = node->states.Contains(nsSelected);
    const bool focusedLook = Focused() || HasOption(toGhostedIfUnfocused);
    int overlay = -1;
    if (doOverlay) {
        bool ghosted = false;
        TCustomImageList* overlayList = nullptr;
        overlay = DoGetImageIndex(node, ikOverlay, paintInfo.Column, ghosted, overlayList);
    }
    TColor blend = Color();
    if (selected && !image.Ghosted && !cut)
        blend = Focused() || HasOption(toGhostedIfUnfocused) || HasOption(toPopupMode)
                    ? colors_->Color(TVTColors::FocusedSelectionColor)
                    : colors_->Color(TVTColors::UnfocusedSelectionColor);
    UINT style = ILD_TRANSPARENT;
    // Overlay masks count from 1 and there are 15 of them, so overlay 3 becomes mask 4 and 14
    // becomes 15. An index from 15 up has no mask and is drawn below as an image of its own over
    // the first.
    if (overlay >= 0 && overlay <= 14) style |= INDEXTOOVERLAYMASK(UINT(overlay + 1));
    const bool selectedLook = selected && !HasOption(toFullRowSelect) && !HasOption(toGridExtensions);
    // The blend colour shows only with this style; without it ImageList_DrawEx draws the image in
    // its own colours.
    if (focusedLook && HasOption(toUseBlendedImages) && (image.Ghosted || selectedLook || cut)) style |= ILD_BLEND50;
    const bool enabled = !node->states.Contains(nsDisabled) && Enabled();
    TCanvas* canvas = paintInfo.Canvas;
    if (!enabled) {
        // Greyed, the overlay with the image: drawn from their masks in the system's shadow colours.
        if (overlay >= 0 && overlay <= 14)
            image.Images->DrawOverlay(canvas, image.XPos, image.YPos, image.Index, overlay, false);
        else
            image.Images->Draw(canvas, image.XPos, image.YPos, image.Index, false);
        if (overlay >= 15) image.Images->Draw(canvas, image.XPos, image.YPos, overlay, false);
        return;
    }
    const HIMAGELIST list = image.Images->Handle();
    const HDC dc = canvas->Handle();
    ImageList_DrawEx(list, image.Index, dc, image.XPos, image.YPos, 0, 0, CLR_NONE, ColorToRGB(blend), style);
    if (overlay >= 15)
        ImageList_DrawEx(list, overlay, dc, image.XPos, image.YPos, 0, 0, CLR_NONE, ColorToRGB(blend),
                         style & ~INDEXTOOVERLAYMASK(15));
}

// Needs no branch for disabled nodes, unlike DrawNodeImage: the greyed, pressed and hot looks are
// separate images, already chosen by CheckImageIndex.
void TBaseViewTree::DrawCheckImage(TVTPaintInfo& paintInfo) {
    const TVTImageInfo& image = paintInfo.ImageInfo[iiCheck];
    if (image.Index < 0 || !image.Images) return;
    PViewNode node = paintInfo.Node;
    COLORREF blend = CLR_DEFAULT;
    if (node->states.Contains(nsSelected) && !image.Ghosted)
        blend = ColorToRGB(Focused() || HasOption(toPopupMode) ? colors_->Color(TVTColors::FocusedSelectionColor)
                                                                : colors_->Color(TVTColors::UnfocusedSelectionColor));
    ImageList_DrawEx(image.Images->Handle(), image.Index, paintInfo.Canvas->Handle(), image.XPos, image.YPos, 0, 0,
                     CLR_NONE, blend, ILD_TRANSPARENT);
}
