// The row painter: every row that meets the window is drawn into one reused
// 32-bit row bitmap, layer by layer (erase, cell background and selection,
// tree lines, button, check, state and normal images, content, drop mark,
// rubber band), and copied to the target; the area below the last row gets
// the background. The window paint renders the update rectangle.

#include <algorithm>
#include <cmath>

#include "platform/ui/Canvas.h"
#include "platform/ui/graphics/Bitmap.h"
#include "platform/ui/graphics/ImageList.h"
#include "platform/ui/graphics/Picture.h"
#include "platform/win/gdi/Bitmaps.h"
#include "platform/win/gdi/Gdi.h"
#include "treeview/BaseViewTree.h"
#include "treeview/TreeDrawing.h"
#include "treeview/TreePaintState.h"

namespace {

// Leaves tsPainting however the render ends.
class TPaintingBracket {
public:
    // RenderTree refuses to start while tsPainting is set, so brackets are not nested and the
    // destructor may simply clear the flag.
    TPaintingBracket(TViewTreeStates& states) : states_(states) { states_.Include(tsPainting); }
    ~TPaintingBracket() { states_.Exclude(tsPainting); }
    // A copy would clear tsPainting when it died, while the original paint was still running.
    TPaintingBracket(const TPaintingBracket&) = delete;
    TPaintingBracket& operator=(const TPaintingBracket&) = delete;

private:
    // Refers to the tree's own state set, which must outlive the bracket.
    TViewTreeStates& states_;
};

// A selection in the brush colour framed in the pen colour; rounded only with a radius.
void DrawSelectionShape(TCanvas* canvas, const TRect& r, int radius) {
    // RoundRect fills with the brush and outlines with the pen in one call. The square form needs
    // two.
    if (radius > 0) {
        canvas->RoundRect(r.Left, r.Top, r.Right, r.Bottom, radius, radius);
        return;
    }
    canvas->FillRect(r);
    const TColor fill = canvas->Brush()->Color();
    // FrameRect draws with the brush, so the brush borrows the pen's colour for the frame and then
    // gets its fill colour back.
    canvas->Brush()->SetColor(canvas->Pen()->Color());
    canvas->FrameRect(r);
    canvas->Brush()->SetColor(fill);
}

// Right and bottom edges are exclusive: a rectangle ending at 10 does not meet one starting at 10.
bool RectsMeet(const TRect& a, const TRect& b) {
    return a.Left < b.Right && b.Left < a.Right && a.Top < b.Bottom && b.Top < a.Bottom;
}

} // namespace

TRowBitmap::~TRowBitmap() { Release(); }

// The canvas lets go of the DC first, and the DC gets its old bitmap back, because GDI does not
// delete a bitmap that is still selected. With no DC there is nothing to free, so repeated calls
// do no harm.
void TRowBitmap::Release() {
    canvas_.SetHandle(nullptr);
    if (dc_) {
        SelectObject(dc_, oldBitmap_);
        DeleteDC(dc_);
        DeleteObject(ToGdiObject(bitmap_));
    }
    dc_ = nullptr;
    bitmap_ = nullptr;
}

// Each side only grows: a request for 800 by 20 followed by 300 by 50 leaves 800 by 50. Growing
// discards the pixels and replaces the DC, so it has to come before the drawing of a row.
void TRowBitmap::Reserve(int width, int height) {
    if (dc_ && width <= width_ && height <= height_) return;
    const int newWidth = std::max(width, width_), newHeight = std::max(height, height_);
    Release();
    width_ = newWidth;
    height_ = newHeight;
    // The negative height asks for a top-down bitmap, so a row's first line is also first in
    // memory, as PaintRow expects.
    bitmap_ = NewDibSection(width_, -height_, 32);
    dc_ = CreateCompatibleDC(nullptr);
    oldBitmap_ = SelectObject(dc_, ToGdiObject(bitmap_));
    canvas_.SetHandle(dc_);
}

// Gives the line, counted from the row's top, on which buttons are centred. The two fixed modes
// use the node's align value as pixels from the bottom or top; the proportional mode uses it as a
// percentage.
int TBaseViewTree::RowVAlign(PViewNode node, int nodeHeight, bool imagesShown) {
    switch (nodeAlignment_) {
    case naFromBottom: return nodeHeight - node->align;
    case naFromTop: return node->align;
    case naProportional: break;
    }
    int partHeight = 0;
    // imagesShown promises at least one of the two lists, so the state images exist when the
    // normal ones do not.
    if (imagesShown) partHeight = images_ ? images_->Height() : stateImages_->Height();
    else if (HasOption(toShowButtons)) partHeight = PaintState().buttonHeight;
    if (partHeight == 0) return nodeHeight * node->align / 100;
    // The percentage spreads the free space, and half the part leads to its centre: height 30,
    // part 16 and align 50 give 7 + 8 = 15.
    return (nodeHeight - partHeight) * node->align / 100 + partHeight / 2;
}

// Window is in tree coordinates and targetPoint is where its top left corner lands on the target.
// Rows are drawn one by one into the shared row bitmap and copied out before the next one reuses
// it.
void TBaseViewTree::RenderTree(TCanvas* target, TRect window, TPoint targetPoint, TPaintTreeOptions options) {
    // A handler called during painting may ask for another render; that request is dropped, since
    // both would use the same row bitmap and paint state.
    if (states_.Contains(tsPainting)) return;
    TPaintingBracket bracket(states_);
    DoBeforePaint(target);
    TTreePaintState& state = PaintState();
    const TTreePaintState::TBuildKey key{int(buttonStyle_),
                                         int(buttonFillMode_),
                                         int(lineStyle_),
                                         colors_->Color(TVTColors::TreeLineColor),
                                         Color(),
                                         Font()->Color()};
    // The button bitmaps depend on these styles and colours and are rebuilt only when one of them
    // has changed.
    if (!(key == state.builtFrom)) {
        BuildButtonBitmaps(true, true);
        state.builtFrom = key;
    }
    if (HasOption(toAlwaysHideSelection) || (!Focused() && HasOption(toHideSelection))) options.Exclude(ipDrawSelection);
    if (HasOption(toHideFocusRect)) options.Exclude(ipDrawFocusRect);
    // Only a bitmap can serve as background; for another kind of graphic, or none, the cast gives
    // null and plain colour is used.
    const bool showBackground = HasOption(toShowBackground) && options.Contains(ipBackground) &&
                                dynamic_cast<TBitmap*>(background_->Graphic()) != nullptr;

    const int width = window.Width();
    int nodeTop = 0;
    PViewNode node = NodeAt(0, window.Top, false, nodeTop);
    // The first row may begin above the window. Without a node the area below the rows starts
    // right at the window's top.
    int rowTop = node ? nodeTop : window.Top;
    TVTPaintInfo paintInfo;
    paintInfo.Canvas = state.row.Canvas();
    paintInfo.PaintOptions = options;
    for (; node && rowTop < window.Bottom; node = NextVisibleNode(node)) {
        // Nodes are initialised when first painted. It comes before the images and the height are
        // asked for, as the handler may change the node.
        if (!node->states.Contains(nsInitialized)) InitializeNode(node);
        int selectionLevel = ComputeLineImages(node, state.lineImage);
        if (node->states.Contains(nsSelected) && !HasOption(toChildrenAbove)) ++selectionLevel;
        const int height = int(NodeHeight(node));
        // A row left out here still advances rowTop below, so with ipSelectedOnly the remaining
        // rows keep their places.
        if (height > 0 && !(options.Contains(ipSelectedOnly) && selectionLevel == 0)) {
            state.row.Reserve(width, height);
            paintInfo.Node = node;
            // With a window top of 100, a row top of 90 and a target Y of 0 the row lands at -10,
            // so its first ten lines lie above the target point.
            PaintRow(paintInfo, window, TPoint{targetPoint.X, targetPoint.Y + rowTop - window.Top}, rowTop, height,
                     showBackground);
            BitBlt(target->Handle(), targetPoint.X, targetPoint.Y + rowTop - window.Top, width, height,
                   state.row.Dc(), 0, 0, SRCCOPY);
        }
        rowTop += height;
    }
    if (rowTop < window.Bottom)
        PaintAreaBelowRows(target, TRect{window.Left, rowTop, window.Right, window.Bottom},
                           TPoint{targetPoint.X, targetPoint.Y + rowTop - window.Top}, showBackground, options);
    DoAfterPaint(target);
}

// The static background is placed by its position on the target and stays put while the tree
// scrolls; the tiled one is placed by tree position and moves with the rows.
void TBaseViewTree::FillBackgroundRect(TCanvas* canvas, TRect r, TPoint treeOffset, TPoint targetOffset) {
    if (HasOption(toStaticBackground)) PaintStaticBackground(canvas, r, targetOffset);
    else PaintTiledBackground(canvas, r, treeOffset);
}

// Works on a normalised copy, as the stored rectangle may have been dragged up or to the left. A
// band without width or height is not drawn.
bool TBaseViewTree::RubberBandShown() {
    TRect band = PaintState().drawSelectionRect;
    NormalizeRect(band);
    return states_.Contains(tsDrawSelecting) && band.Width() > 0 && band.Height() > 0;
}

// Draws one row at the origin of the row bitmap, from the bottom layer up. Tree coordinates become
// row coordinates by subtracting window.Left and rowTop.
void TBaseViewTree::PaintRow(TVTPaintInfo& paintInfo, TRect window, TPoint targetPoint, int rowTop, int height,
                             bool showBackground) {
    TTreePaintState& state = PaintState();
    TCanvas* canvas = paintInfo.Canvas;
    PViewNode node = paintInfo.Node;
    const HDC dc = canvas->Handle();
    const int width = window.Width();
    // The row bitmap is top down: the row's pixels start its first Height lines,
    // and only Width of them are painted (the bitmap is kept as wide as the widest row).
    const TDcBitmapBits pixels = DcBitmapBits(dc);
    for (int y = 0; y < height; ++y) std::fill_n(pixels.Bits + size_t(y) * size_t(pixels.Width), width, 0u);
    canvas->SetFont(Font());
    paintInfo.BrushOrigin = TPoint{(-window.Left) & 7, (-rowTop) & 7};
    SetBrushOrgEx(dc, paintInfo.BrushOrigin.X, paintInfo.BrushOrigin.Y, nullptr);
    const bool imagesShown = images_ || stateImages_;
    paintInfo.VAlign = RowVAlign(node, height, imagesShown);
    const int levels = int(state.lineImage.size());
    // Centres the button in one indent step. Halves go to the even number in the default rounding
    // mode, so an indent of 18 and a button of 9 give 4; three levels then add 36, making 40.
    state.buttonX = int(std::nearbyint((int(indent_) - state.buttonWidth) / 2.0));
    if (!HasOption(toFixedIndent)) state.buttonX += (levels - 1) * int(indent_);
    state.buttonY = paintInfo.VAlign - state.buttonHeight / 2;

    const TRect itemRect{0, 0, width, height};
    // A true answer ends the row here, without cells, drop mark or rubber band. RenderTree still
    // copies the bitmap, so it shows what the handler drew.
    if (DoBeforeItemPaint(canvas, node, itemRect)) return;

    // Erasing.
    TColor itemColor = Color();
    TItemEraseAction eraseAction = eaDefault;
    DoBeforeItemErase(canvas, node, itemRect, itemColor, eraseAction);
    canvas->Brush()->SetStyle(bsSolid);
    if (eraseAction == eaColor) {
        canvas->Brush()->SetColor(itemColor);
        canvas->FillRect(itemRect);
    } else if (eraseAction == eaDefault) {
        if (showBackground) {
            FillBackgroundRect(canvas, itemRect, TPoint{window.Left, rowTop}, targetPoint);
        } else if (paintInfo.PaintOptions.Contains(ipDrawSelection) && HasOption(toFullRowSelect) &&
                   node->states.Contains(nsSelected) && !HasOption(toUseBlendedSelection)) {
            // The plain colour goes down first because a rounded selection leaves the corners
            // uncovered.
            canvas->Brush()->SetColor(Color());
            canvas->FillRect(itemRect);
            const bool focusedLook = Focused() || HasOption(toPopupMode);
            canvas->Brush()->SetColor(colors_->Color(focusedLook ? TVTColors::FocusedSelectionColor
                                                                 : TVTColors::UnfocusedSelectionColor));
            canvas->Pen()->SetColor(colors_->Color(focusedLook ? TVTColors::FocusedSelectionBorderColor
                                                               : TVTColors::UnfocusedSelectionBorderColor));
            // Leaves the bottom pixel line to the horizontal grid line.
            const int bottom = height - (HasOption(toShowHorzGridLines) ? 1 : 0);
            DrawSelectionShape(canvas, TRect{0, 0, width, bottom}, int(selectionCurveRadius_));
        } else {
            canvas->Brush()->SetColor(Color());
            canvas->FillRect(itemRect);
        }
    }
    DoAfterItemErase(canvas, node, itemRect);

    PaintCells(paintInfo, window, height);
    DoAfterItemPaint(canvas, node, itemRect);
    // Drawn after the cells so that no cell background covers it.
    if (node == dropTargetNode_ && HasOption(toShowDropmark) && paintInfo.PaintOptions.Contains(ipDrawDropMark))
        DrawDropMark(paintInfo, itemRect);
    if (RubberBandShown()) {
        // Each row draws its own slice of the band: for a band from 40 to 100 and a row top of 60
        // the rectangle runs from -20 to 40, and the bitmap cuts off the rest.
        TRect band = state.drawSelectionRect;
        NormalizeRect(band);
        DrawRubberBand(canvas, TRect{band.Left - window.Left, band.Top - rowTop, band.Right - window.Left,
                                     band.Bottom - rowTop});
    }
}

// Walks the columns from the first one and fills the cell fields of paintInfo anew for each. The
// row's paint options are kept aside, because single cells remove ipColumnColor from them.
void TBaseViewTree::PaintCells(TVTPaintInfo& paintInfo, TRect window, int height) {
    const TPaintTreeOptions rowOptions = paintInfo.PaintOptions;
    const int maximumRight = std::max(ClientWidth(), rangeX_);
    const bool useColumns = HasHeaderColumns();
    const TViewTreeColumns* columns = useColumns ? header_->Columns() : nullptr;
    const bool selectedFullRow = paintInfo.Node->states.Contains(nsSelected) && HasOption(toFullRowSelect) &&
                                 rowOptions.Contains(ipDrawSelection);
    // Without header columns the row is one cell of no column spanning the tree's width.
    StartAtFirstColumn(paintInfo);
    TColumnIndex column = paintInfo.Column;
    // There are header columns but none to start with, so the row has no cells.
    if (useColumns && column < 0) return;
    while (true) {
        const TViewTreeColumn* item = useColumns ? columns->Items(column) : nullptr;
        const int left = item ? item->Left() : 0;
        // Relative to the row bitmap: a column starting at 150 in a window that starts at 100
        // begins at 50.
        paintInfo.CellRect = TRect{left - window.Left, 0, (item ? left + item->Width() : maximumRight) - window.Left,
                                   height};
        // Cells starting beyond the window's right edge are not needed, and the walk ends there.
        if (paintInfo.CellRect.Left >= window.Width()) break;
        paintInfo.Column = column;
        paintInfo.Position = item ? int(item->Position()) : 0;
        paintInfo.BidiMode = item ? item->BiDiMode() : BiDiMode();
        paintInfo.Alignment = item ? item->Alignment() : alignment_;
        // Right-to-left cells swap left and right alignment; centred text stays as it is.
        if (paintInfo.BidiMode != bdLeftToRight) {
            if (paintInfo.Alignment == TAlignment::taLeftJustify) paintInfo.Alignment = TAlignment::taRightJustify;
            else if (paintInfo.Alignment == TAlignment::taRightJustify) paintInfo.Alignment = TAlignment::taLeftJustify;
        }
        paintInfo.PaintOptions = rowOptions;
        // The column colour would cover the selection already painted across the full row.
        if (!item || selectedFullRow || item->Options().Contains(coParentColor))
            paintInfo.PaintOptions.Exclude(ipColumnColor);
        paintInfo.IsMainColumn = IsMainPaintColumn(column);
        TColumnIndex next = kNoColumn;
        if (rowOptions.Contains(ipMainOnly) && !paintInfo.IsMainColumn) {
            next = columns->NextVisibleColumn(column);
        } else {
            ExtendCellRect(paintInfo, next);
            // Cells outside the window are skipped, though the walk goes on, as later ones may
            // still meet it. A negative next tells PaintCell that this is the last cell.
            if (RectsMeet(paintInfo.CellRect, TRect{0, 0, window.Width(), height}))
                PaintCell(paintInfo, maximumRight, window.Left, useColumns && next < 0);
        }
        if (next < 0) break;
        column = next;
    }
    // PaintRow reads the options again for the drop mark, so the last cell's changes must not
    // remain.
    paintInfo.PaintOptions = rowOptions;
}

// Settles the geometry first, then paints. Images are placed before the indent shift, and the grid
// lines shrink the cell before the background and content are drawn into it.
void TBaseViewTree::PaintCell(TVTPaintInfo& paintInfo, int maximumRight, int windowLeft, bool lastCell) {
    TTreePaintState& state = PaintState();
    PViewNode node = paintInfo.Node;
    TCanvas* canvas = paintInfo.Canvas;
    const bool useColumns = paintInfo.Column != kNoColumn;
    paintInfo.NodeWidth = NodeWidth(node, paintInfo.Column);
    paintInfo.ContentRect = paintInfo.CellRect;
    if (paintInfo.BidiMode == bdLeftToRight) paintInfo.ContentRect.Left += margin_;
    else paintInfo.ContentRect.Right -= margin_;
    // The same paintInfo serves all cells, so images of the previous cell would otherwise appear
    // in this one.
    for (TVTImageInfo& image : paintInfo.ImageInfo) image = TVTImageInfo{};
    if (paintInfo.IsMainColumn && HasOption(toCheckSupport) && checkImages_) {
        TVTImageInfo& check = paintInfo.ImageInfo[iiCheck];
        check.Index = CheckImageIndex(node);
        check.Images = checkImages_;
        if (check.Index >= 0) PlaceCellImage(paintInfo, iiCheck, checkImages_->Width(), checkImages_->Height());
    }
    ImageIndexFor(paintInfo, ikState, iiState);
    if (paintInfo.ImageInfo[iiState].Index >= 0 && paintInfo.ImageInfo[iiState].Images)
        PlaceCellImage(paintInfo, iiState, paintInfo.ImageInfo[iiState].Images->Width(),
                       paintInfo.ImageInfo[iiState].Images->Height());
    ImageIndexFor(paintInfo, node->states.Contains(nsSelected) ? ikSelected : ikNormal, iiNormal);
    if (paintInfo.ImageInfo[iiNormal].Index >= 0 && paintInfo.ImageInfo[iiNormal].Images)
        PlaceCellImage(paintInfo, iiNormal, paintInfo.ImageInfo[iiNormal].Images->Width(),
                       paintInfo.ImageInfo[iiNormal].Images->Height());
    // Only the main column is indented, by one step per line image, or by a single step with a
    // fixed indent.
    if (paintInfo.IsMainColumn) ShiftByIndent(paintInfo, HasOption(toFixedIndent) ? 1 : int(state.lineImage.size()));
    const HDC dc = canvas->Handle();
    TRect& cell = paintInfo.CellRect;
    // Keeps drawing from spilling into neighbouring columns until the clip region is removed at
    // the end.
    if (useColumns) IntersectClipRect(dc, cell.Left, cell.Top, cell.Right, cell.Bottom);

    const bool gridLines = paintInfo.PaintOptions.Contains(ipGridLines);
    if (gridLines && HasOption(toShowHorzGridLines)) {
        int left = cell.Left, right = cell.Right;
        // In band mode the line starts behind the indentation: three levels of 18 leave 54 pixels
        // free, on the right side for right-to-left cells.
        if (paintInfo.IsMainColumn && lineMode_ == lmBands) {
            const int indentation = int(state.lineImage.size()) * int(indent_);
            if (paintInfo.BidiMode == bdLeftToRight) left += indentation;
            else right -= indentation;
        }
        FillGridLine(canvas, TRect{left, cell.Bottom - 1, right, cell.Bottom});
        // Takes the line's pixel off both rectangles, so that background and content do not paint
        // over it.
        --cell.Bottom;
        --paintInfo.ContentRect.Bottom;
    }
    if (useColumns && gridLines && HasOption(toShowVertGridLines) &&
        !(lastCell && header_->Options().Contains(hoAutoResize))) {
        // An empty right-to-left cell gets no line, yet it gives up the pixel below like the
        // others.
        if (paintInfo.BidiMode == bdLeftToRight || !CellIsEmpty(node, paintInfo.Column))
            FillGridLine(canvas, TRect{cell.Right - 1, cell.Top, cell.Right, cell.Bottom});
        --cell.Right;
        --paintInfo.ContentRect.Right;
    }
    PaintCellBackground(paintInfo, windowLeft, maximumRight);
    if (paintInfo.IsMainColumn) {
        if (HasOption(toShowTreeLines) && !(HasOption(toHideTreeLinesIfThemed) && states_.Contains(tsUseThemes)))
            DrawTreeLines(paintInfo, state.lineImage);
        // A node whose children are all hidden loses its button only when toAutoHideButtons is on.
        if (HasOption(toShowButtons) && node->states.Contains(nsHasChildren) &&
            (!node->states.Contains(nsAllChildrenHidden) || !HasOption(toAutoHideButtons)))
            DrawExpandButton(paintInfo);
        if (paintInfo.ImageInfo[iiCheck].Index >= 0) DrawCheckImage(paintInfo);
    }
    DrawNodeImage(paintInfo, iiState, false);
    DrawNodeImage(paintInfo, iiNormal, true);
    PaintNodeContent(paintInfo);
    DoAfterCellPaint(canvas, node, paintInfo.Column, paintInfo.CellRect);
    // Comes after DoAfterCellPaint, so drawing done there is still confined to the cell. The next
    // cell sets its own clip.
    if (useColumns) SelectClipRgn(dc, nullptr);
}

// Changes the canvas brush and does not restore it, so callers must set their colour again before
// the next fill.
void TBaseViewTree::FillGridLine(TCanvas* canvas, TRect r) {
    canvas->Brush()->SetStyle(bsSolid);
    canvas->Brush()->SetColor(colors_->Color(TVTColors::GridLineColor));
    canvas->FillRect(r);
}

void TBaseViewTree::PaintCellBackground(TVTPaintInfo& paintInfo, int /*windowOrgX*/, int /*maxWidth*/) {
    TCanvas* canvas = paintInfo.Canvas;
    PViewNode node = paintInfo.Node;
    // PaintCells removes this option when there is no header column, so the column index is valid
    // here.
    if (paintInfo.PaintOptions.Contains(ipColumnColor)) {
        canvas->Brush()->SetStyle(bsSolid);
        canvas->Brush()->SetColor(header_->Columns()->Items(paintInfo.Column)->Color());
        canvas->FillRect(paintInfo.CellRect);
    }
    DoBeforeCellPaint(canvas, node, paintInfo.Column, cpmPaint, paintInfo.CellRect, paintInfo.ContentRect);
    TRect inner = paintInfo.ContentRect;
    // Narrows the area to the node's own width. With content from 10 to 110 and a width of 40,
    // left alignment gives 10 to 50, right 70 to 110 and centred 40 to 80.
    if (!HasOption(toGridExtensions) && paintInfo.NodeWidth < inner.Width()) {
        switch (paintInfo.Alignment) {
        case TAlignment::taLeftJustify: inner.Right = inner.Left + paintInfo.NodeWidth; break;
        case TAlignment::taRightJustify: inner.Left = inner.Right - paintInfo.NodeWidth; break;
        default:
            inner.Left = (inner.Left + inner.Right - paintInfo.NodeWidth) / 2;
            inner.Right = inner.Left + paintInfo.NodeWidth;
        }
    }
    const bool cellOfFocus = paintInfo.Column == focusedColumn_ || HasOption(toFullRowSelect);
    const bool focusedLook = Focused() || HasOption(toPopupMode);
    const TRect area = HasOption(toGridExtensions) || HasOption(toFullRowSelect) ? paintInfo.CellRect : inner;
    if (cellOfFocus && paintInfo.PaintOptions.Contains(ipDrawSelection)) {
        bool fill = false;
        TColor brush = clNone, pen = clNone;
        // A drop target takes the drop colours when the drop goes onto it or when it is selected.
        // An unselected target with a drop above or below gets no fill, as DrawDropMark shows that
        // case.
        if (node == dropTargetNode_ && (LastDropMode() == dmOnNode || node->states.Contains(nsSelected))) {
            fill = true;
            brush = colors_->Color(TVTColors::DropTargetColor);
            pen = colors_->Color(TVTColors::DropTargetBorderColor);
        } else if (node != dropTargetNode_ && node->states.Contains(nsSelected)) {
            fill = true;
            brush = colors_->Color(focusedLook ? TVTColors::FocusedSelectionColor : TVTColors::UnfocusedSelectionColor);
            pen = colors_->Color(focusedLook ? TVTColors::FocusedSelectionBorderColor
                                             : TVTColors::UnfocusedSelectionBorderColor);
        }
        if (fill && area.Width() > 0 && area.Height() > 0) {
            if (HasOption(toUseBlendedSelection)) {
                BlendRect(nullptr, canvas->Handle(), area, TPoint{}, bkColor, selectionBlendFactor_,
                          int(ColorToRGB(brush)));
            } else {
                canvas->Brush()->SetStyle(bsSolid);
                canvas->Brush()->SetColor(brush);
                canvas->Pen()->SetStyle(psSolid);
                canvas->Pen()->SetColor(pen);
                DrawSelectionShape(canvas, area, int(selectionCurveRadius_));
            }
        }
    }
    // Even with full row selection the focus frame belongs to the focused column alone.
    if (cellOfFocus && paintInfo.PaintOptions.Contains(ipDrawFocusRect) && focusedLook && node == focusedNode_ &&
        paintInfo.Column == focusedColumn_) {
        const TRect r = HasOption(toGridExtensions) ? paintInfo.CellRect : inner;
        const HDC dc = canvas->Handle();
        // DrawFocusRect combines its dots with the pixels below by XOR. Fixed white and black keep
        // the result independent of the colours left in the DC, which are put back afterwards for
        // the text.
        const COLORREF oldText = SetTextColor(dc, RGB(255, 255, 255));
        const COLORREF oldBack = SetBkColor(dc, RGB(0, 0, 0));
        const RECT focus{r.Left, r.Top, r.Right, r.Bottom};
        DrawFocusRect(dc, &focus);
        SetTextColor(dc, oldText);
        SetBkColor(dc, oldBack);
    }
}

// Handles only drops above and below. The clear pen leaves the polygon without an outline and is
// set back to solid for later drawing.
void TBaseViewTree::DrawDropMark(TVTPaintInfo& paintInfo, TRect r) {
    const TDropMode mode = LastDropMode();
    if (mode != dmAbove && mode != dmBelow) return;
    TCanvas* canvas = paintInfo.Canvas;
    canvas->Pen()->SetStyle(psClear);
    canvas->Brush()->SetStyle(bsSolid);
    canvas->Brush()->SetColor(colors_->Color(TVTColors::DropMarkColor));
    if (mode == dmAbove) {
        const TPoint points[] = {{r.Left + 2, r.Top},     {r.Right - 2, r.Top},     {r.Right - 2, r.Top + 6},
                                 {r.Right - 6, r.Top + 2}, {r.Left + 6, r.Top + 2}, {r.Left + 2, r.Top + 6}};
        canvas->Polygon(points);
    } else {
        const TPoint points[] = {{r.Left + 2, r.Bottom - 1},  {r.Right - 2, r.Bottom - 1}, {r.Right - 2, r.Bottom - 8},
                                 {r.Right - 7, r.Bottom - 3}, {r.Left + 7, r.Bottom - 3},  {r.Left + 2, r.Bottom - 8}};
        canvas->Polygon(points);
    }
    canvas->Pen()->SetStyle(psSolid);
}

// The rectangle may reach beyond the row bitmap on any side, since each row gets the whole band in
// its own coordinates. Themed trees get the blended look whatever the selection mode.
void TBaseViewTree::DrawRubberBand(TCanvas* canvas, TRect r) {
    if (drawSelectionMode_ == smBlendedRectangle || states_.Contains(tsUseThemes)) {
        BlendRect(nullptr, canvas->Handle(), r, TPoint{}, bkColor, selectionBlendFactor_,
                  int(ColorToRGB(colors_->Color(TVTColors::SelectionRectangleBlendColor))));
        canvas->Brush()->SetStyle(bsSolid);
        canvas->Brush()->SetColor(colors_->Color(TVTColors::SelectionRectangleBorderColor));
        canvas->FrameRect(r);
        return;
    }
    const HDC dc = canvas->Handle();
    const COLORREF oldText = SetTextColor(dc, RGB(255, 255, 255));
    const COLORREF oldBack = SetBkColor(dc, RGB(0, 0, 0));
    const RECT focus{r.Left, r.Top, r.Right, r.Bottom};
    DrawFocusRect(dc, &focus);
    SetTextColor(dc, oldText);
    SetBkColor(dc, oldBack);
}

// Uses the row bitmap for the whole remaining area, which can make it grow to that height. The
// bitmap is not cleared first, so the handler or one of the fills must cover it fully.
void TBaseViewTree::PaintAreaBelowRows(TCanvas* target, TRect area, TPoint targetPoint, bool showBackground,
                                       TPaintTreeOptions options) {
    TTreePaintState& state = PaintState();
    const int width = area.Width(), height = area.Height();
    state.row.Reserve(width, height);
    TCanvas* canvas = state.row.Canvas();
    const TRect r{0, 0, width, height};
    if (!DoPaintBackground(canvas, r)) {
        if (showBackground) {
            FillBackgroundRect(canvas, r, TPoint{area.Left, area.Top}, targetPoint);
        } else {
            canvas->Brush()->SetStyle(bsSolid);
            canvas->Brush()->SetColor(Color());
            canvas->FillRect(r);
            // The strips go over the plain fill, which stays visible where no column lies.
            if (HasHeaderColumns()) PaintColumnStrips(canvas, r, area.Left, options);
        }
    }
    if (RubberBandShown()) {
        TRect band = state.drawSelectionRect;
        NormalizeRect(band);
        DrawRubberBand(canvas, TRect{band.Left - area.Left, band.Top - area.Top, band.Right - area.Left,
                                     band.Bottom - area.Top});
    }
    BitBlt(target->Handle(), targetPoint.X, targetPoint.Y, width, height, state.row.Dc(), 0, 0, SRCCOPY);
}

// Continues the column colours, and the vertical lines when full-height ones are wanted, below the
// last row. Relies on the caller having set a solid brush.
void TBaseViewTree::PaintColumnStrips(TCanvas* canvas, TRect r, int windowLeft, TPaintTreeOptions options) {
    const TViewTreeColumns* columns = header_->Columns();
    const bool gridLines = options.Contains(ipGridLines) && HasOption(toShowVertGridLines) &&
                           HasOption(toFullVertGridLines);
    const TColumnIndex last = columns->LastVisibleColumn();
    for (TColumnIndex index : columns->PositionToIndex()) {
        const TViewTreeColumn* column = columns->Items(index);
        if (!column->Visible()) continue;
        TRect strip{column->Left() - windowLeft, r.Top, column->Left() + column->Width() - windowLeft, r.Bottom};
        if (strip.Right <= r.Left || strip.Left >= r.Right) continue;
        // Set for each strip, because the grid line of the previous one leaves its colour in the
        // brush.
        canvas->Brush()->SetColor(column->Options().Contains(coParentColor) ? Color() : column->Color());
        canvas->FillRect(strip);
        // The last column has no line when it resizes with the window, the same rule as in
        // PaintCell.
        if (gridLines && !(index == last && header_->Options().Contains(hoAutoResize)))
            FillGridLine(canvas, TRect{strip.Right - 1, strip.Top, strip.Right, strip.Bottom});
    }
}

void TBaseViewTree::Paint() { RenderClient(Canvas(), Canvas()->ClipRect(), kWindowPaintOptions); }

// Renders up to two parts with different horizontal offsets. With a fixed width of 100, an offset
// of -50, no shift and an update from 0 to 300, the first part shows tree columns 0 to 100 and the
// second 150 to 350, placed at 100.
void TBaseViewTree::RenderClient(TCanvas* canvas, TRect update, TPaintTreeOptions options) {
    if (update.Width() <= 0 || update.Height() <= 0) return;
    // Fixed columns stay put: client point (x, y) shows tree point (x - R, y - OffsetY) left of
    // the fixed width and (x - R - OffsetX, y - OffsetY) right of it, R the right-to-left offset.
    const int fixedWidth = HasHeaderColumns() ? header_->Columns()->VisibleFixedWidth() : 0;
    const int shift = RightToLeftOffset();
    if (update.Left < fixedWidth)
        RenderTree(canvas,
                   TRect{update.Left - shift, update.Top - offsetY_, std::min(update.Right, fixedWidth) - shift,
                         update.Bottom - offsetY_},
                   TPoint{update.Left, update.Top}, options);
    // Starts the scrolled part behind the fixed columns, so the two never overlap. An update lying
    // wholly within the fixed width leaves nothing for it.
    const int left = std::max(update.Left, fixedWidth);
    const int scrolled = shift + offsetX_;
    if (left < update.Right)
        RenderTree(canvas,
                   TRect{left - scrolled, update.Top - offsetY_, update.Right - scrolled, update.Bottom - offsetY_},
                   TPoint{left, update.Top}, options);
}
