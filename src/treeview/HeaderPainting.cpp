// The header's painting: every visible column's cell with its button face,
// header glyph, caption, sort glyph and drop mark, in the four header styles,
// into a buffer copied to the target in one block. Themes are never in use:
// hsXPStyle draws its buttons in fixed colours.

#include <algorithm>
#include <cmath>

#include "platform/ui/Brush.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Font.h"
#include "platform/ui/Pen.h"
#include "platform/ui/graphics/Bitmap.h"
#include "platform/ui/graphics/ImageList.h"
#include "platform/win/gdi/Gdi.h"
#include "treeview/BaseViewTree.h"
#include "treeview/TreeGlobals.h"
#include "treeview/TreeText.h"
#include "treeview/ViewTreeHeader.h"

namespace {

// Utility images of the header.
enum THeaderUtilityImage {
    // The values go straight to Draw as image indices, so they must follow the order of the
    // utilities image list. Images 4 and 5 are not drawn here.
    kUtilityDropMarkLeft = 0,
    kUtilityDropMarkRight = 1,
    kUtilitySortDescending = 2,
    kUtilitySortAscending = 3,
    kUtilityHoverLeft = 6,
    kUtilityHoverMiddle = 7,
    kUtilityHoverRight = 8,
};
// Serves as the step between hover tiles and as the distance of the end tile from the right edge,
// so the tiling closes up only if the images are this wide.
constexpr int kHoverTileWidth = 16;
// A cell's content stands this far inside its button.
constexpr int kHeaderCellInset = 2;

// Red goes in the low byte and blue in the third, so HeaderRgb(199, 197, 178) gives 0x00B2C5C7.
// Nothing is masked: a part outside 0 to 255 would spill into its neighbours.
constexpr TColor HeaderRgb(int red, int green, int blue) noexcept {
    return TColor(uint32_t(red) | uint32_t(green) << 8 | uint32_t(blue) << 16);
}
constexpr int kXpFace[3][3] = {{235, 234, 219}, {250, 248, 243}, {222, 223, 216}}; // normal, hover, pressed
constexpr int kXpShadeTarget[3] = {203, 199, 184};
constexpr TColor kXpSplitterDark = HeaderRgb(199, 197, 178);
// Ordered from the outermost line inwards.
constexpr TColor kXpPressedBorders[3] = {HeaderRgb(165, 165, 151), HeaderRgb(193, 194, 184),
                                         HeaderRgb(208, 209, 201)};

// The two arguments of DrawEdge that vary with style and state. Entries with BF_RECT already hold
// all four sides, so for them the rightBorder argument changes nothing.
struct THeaderEdge {
    UINT Edge;
    UINT Flags;
};
// Per style: normal, pressed and hot buttons. The right side is added where it applies.
constexpr THeaderEdge kHeaderEdges[3][3] = {
    {{EDGE_RAISED, BF_LEFT | BF_TOP | BF_BOTTOM | BF_MIDDLE | BF_SOFT | BF_ADJUST},
     {EDGE_RAISED, BF_RECT | BF_MIDDLE | BF_SOFT | BF_ADJUST | BF_FLAT},
     {EDGE_RAISED, BF_LEFT | BF_TOP | BF_BOTTOM | BF_MIDDLE | BF_SOFT | BF_ADJUST}},
    {{BDR_RAISEDINNER, BF_LEFT | BF_TOP | BF_BOTTOM | BF_MIDDLE | BF_ADJUST},
     {BDR_SUNKENOUTER, BF_RECT | BF_MIDDLE | BF_ADJUST},
     {BDR_RAISEDINNER, BF_LEFT | BF_TOP | BF_BOTTOM | BF_MIDDLE | BF_ADJUST}},
    {{BDR_RAISEDINNER, BF_RECT | BF_MIDDLE | BF_SOFT | BF_ADJUST},
     {BDR_SUNKENOUTER, BF_RECT | BF_MIDDLE | BF_ADJUST},
     {BDR_RAISEDINNER, BF_LEFT | BF_TOP | BF_BOTTOM | BF_MIDDLE | BF_ADJUST}},
};
// The values pick the column in kHeaderEdges, so their order must stay that of the table.
enum THeaderButtonState { kButtonNormal, kButtonPressed, kButtonHot };

// The style is capped at hsPlates because the table has only three rows. BF_ADJUST makes DrawEdge
// shrink the rectangle it is given; that is a local copy here, so the caller's cell keeps its
// size. BF_MIDDLE fills the interior, so the edge has to be drawn before the cell's content.
void DrawHeaderEdge(TCanvas* canvas, TRect r, TVTHeaderStyle style, THeaderButtonState state, bool rightBorder) {
    const THeaderEdge& edge = kHeaderEdges[std::min(int(style), int(hsPlates))][state];
    const UINT flags = edge.Flags | (state != kButtonPressed && rightBorder ? BF_RIGHT : 0);
    RECT rect{r.Left, r.Top, r.Right, r.Bottom};
    DrawEdge(canvas->Handle(), &rect, edge.Edge, flags);
}

// Draws one connected line through the points, of which there must be at least one. LineTo leaves
// out its end point, so callers name an end one pixel beyond the last one they want painted. The
// pen keeps the colour afterwards.
void HeaderLine(TCanvas* canvas, TColor color, std::initializer_list<TPoint> points) {
    canvas->Pen()->SetColor(color);
    auto it = points.begin();
    canvas->MoveTo(it->X, it->Y);
    for (++it; it != points.end(); ++it) canvas->LineTo(it->X, it->Y);
}

// Fills the face, then adds the decoration of one state: pressed wins over hover, and hover over
// normal. Some hover tiles may reach outside r, so the caller's clip has to confine them to the
// cell.
void PaintXPStyleButton(TCanvas* canvas, const TRect& r, bool splitter, bool pressed, bool hover) {
    const int(&face)[3] = kXpFace[pressed ? 2 : hover ? 1 : 0];
    canvas->Brush()->SetStyle(bsSolid);
    canvas->Brush()->SetColor(HeaderRgb(face[0], face[1], face[2]));
    canvas->FillRect(r);
    // A dark and a white line side by side form a groove at the right edge. With Top 0 and Bottom
    // 20 they cover rows 3 to 14.
    if (splitter && !pressed && !hover) {
        HeaderLine(canvas, kXpSplitterDark, {{r.Right - 2, r.Top + 3}, {r.Right - 2, r.Bottom - 5}});
        HeaderLine(canvas, clWhite, {{r.Right - 1, r.Top + 3}, {r.Right - 1, r.Bottom - 5}});
    }
    // The outer line runs down the left, along the bottom and up the right; it ends at Top - 1 so
    // that row Top is still painted. The two inner lines follow only the left and top sides, which
    // makes the button look sunken.
    if (pressed) {
        HeaderLine(canvas, kXpPressedBorders[0], {{r.Left, r.Top}, {r.Left, r.Bottom - 1},
                                                  {r.Right - 1, r.Bottom - 1}, {r.Right - 1, r.Top - 1}});
        HeaderLine(canvas, kXpPressedBorders[1], {{r.Left + 1, r.Bottom - 2}, {r.Left + 1, r.Top}, {r.Right - 1, r.Top}});
        HeaderLine(canvas, kXpPressedBorders[2],
                   {{r.Left + 2, r.Bottom - 2}, {r.Left + 2, r.Top + 1}, {r.Right - 1, r.Top + 1}});
    } else if (hover) {
        TCustomImageList* utilities = TreeImageSet(TTreeImageSet::Utilities);
        // Without the utility images the button keeps its plain hover face.
        if (!utilities) return;
        const int y = r.Bottom - 3;
        // The right tile comes last because it covers the overrun of the middle ones. For a cell
        // from 0 to 50, the left tile is at 0, middle tiles are at 16 and 32, and the right tile
        // at 34 overlaps the one at 32.
        if (r.Width() > 2 * kHoverTileWidth) {
            utilities->Draw(canvas, r.Left, y, kUtilityHoverLeft);
            for (int x = r.Left + kHoverTileWidth; x < r.Right - kHoverTileWidth; x += kHoverTileWidth)
                utilities->Draw(canvas, x, y, kUtilityHoverMiddle);
            utilities->Draw(canvas, r.Right - kHoverTileWidth, y, kUtilityHoverRight);
        } else {
            // Here the two end tiles may overlap, so the right one is drawn whole and the left one
            // only over the left half. In a cell from 0 to 20, the right tile starts at 4 and the
            // left tile then replaces columns 0 to 9.
            utilities->Draw(canvas, r.Right - kHoverTileWidth, y, kUtilityHoverRight);
            const int half = r.Width() / 2;
            // GetClipRgn copies into an existing region, hence the empty one. It returns 1 only if
            // the canvas had a clip; otherwise the null region below removes the temporary clip
            // altogether. SelectClipRgn works with a copy, so the region can be deleted right
            // after.
            const HRGN clip = CreateRectRgn(0, 0, 0, 0);
            const bool clipped = GetClipRgn(canvas->Handle(), clip) == 1;
            IntersectClipRect(canvas->Handle(), r.Left, y, r.Left + half, r.Bottom);
            utilities->Draw(canvas, r.Left, y, kUtilityHoverLeft);
            SelectClipRgn(canvas->Handle(), clipped ? clip : nullptr);
            DeleteObject(ToGdiObject(clip));
        }
    } else {
        // Three lines shading from the face to the target colour.
        int step[3];
        // A third of the way to the target for each channel, rounded. The normal face differs by
        // 32, 35 and 35, giving steps of 11, 12 and 12, so the lines are (224, 222, 207) and (213,
        // 210, 195). The third line takes the target itself, so rounding errors do not show in it.
        for (int c = 0; c < 3; ++c) step[c] = int(std::lround((face[c] - kXpShadeTarget[c]) / 3.0));
        for (int line = 1; line <= 3; ++line) {
            const TColor color = line == 3 ? HeaderRgb(kXpShadeTarget[0], kXpShadeTarget[1], kXpShadeTarget[2])
                                           : HeaderRgb(face[0] - line * step[0], face[1] - line * step[1],
                                                       face[2] - line * step[2]);
            const int y = r.Bottom - 4 + line;
            HeaderLine(canvas, color, {{r.Left, y}, {r.Right, y}});
        }
    }
}

// The caption in Bounds: shortened with "..." when it does not fit (unless
// wrapped), hot or in the font's colour, embossed when disabled.
void DrawCaptionText(TCanvas* canvas, const String& caption, const TRect& bounds, bool enabled, TColor hotColor,
                     bool hot, UINT format, bool wrap) {
    String text = caption;
    // The width is measured with the font currently in the canvas, so the caller must have
    // selected the header's font first.
    if (!wrap && canvas->TextWidth(text) > bounds.Width())
        text = TruncateWithEllipsis(canvas->Handle(), caption, bounds.Width());
    // A clear brush keeps the text from painting a background box over the button face.
    canvas->Brush()->SetStyle(bsClear);
    const UINT drawFormat = wrap ? format | DT_WORDBREAK : format | DT_SINGLELINE;
    const TColor fontColor = canvas->Font()->Color();
    const auto draw = [&](TRect r, TColor color) {
        canvas->Font()->SetColor(color);
        canvas->TextRect(r, text, drawFormat);
    };
    if (enabled) {
        draw(bounds, hot ? hotColor : fontColor);
    } else {
        // The highlight goes one pixel right and down and must come first, so that the shadow text
        // lies on top of it. The hot colour plays no part for a disabled column.
        draw(TRect{bounds.Left + 1, bounds.Top + 1, bounds.Right + 1, bounds.Bottom + 1}, clBtnHighlight);
        draw(bounds, clBtnShadow);
    }
    // The canvas is shared by all cells, and the next call reads its normal colour from this font,
    // so a hot or shadow colour must not stay behind.
    canvas->Font()->SetColor(fontColor);
}

TPoint Moved(TPoint p, int by) { return TPoint{p.X + by, p.Y + by}; }

} // namespace

// Paints in the header's own coordinates and copies only r to dc, at the same place. The
// background comes first, then the columns in position order, each within its own clip. hOffset
// moves only the columns from the first visible one that is not fixed.
void TViewTreeColumns::DrawHeader(HDC dc, const TRect& r, int hOffset) {
    TBaseViewTree* tree = Tree();
    TVTHeader* header = header_;
    const TRect headerRect{0, 0, tree->ClientWidth(), header->Height()};
    // The buffer is created at the first paint and kept; later paints only set its size again.
    if (!headerBitmap_) {
        headerBitmap_ = std::make_unique<TBitmap>();
        headerBitmap_->SetPixelFormat(pf32bit);
    }
    headerBitmap_->SetSize(std::max(r.Width(), headerRect.Right), headerRect.Bottom);
    TCanvas* canvas = headerBitmap_->Canvas();
    canvas->SetFont(header->Font());
    const HDC target = canvas->Handle();

    const TVTHeaderOptions options = header->Options();
    const bool designing = tree->ComponentState().Contains(csDesigning);
    // The advanced way needs both of its handlers and takes precedence over the plain
    // OnHeaderDraw. Neither is used while designing.
    const bool advancedOwnerDraw = options.Contains(hoOwnerDraw) && tree->OnHeaderDrawQueryElements &&
                                   tree->OnAdvancedHeaderDraw && !designing;
    const bool ownerDraw = !advancedOwnerDraw && options.Contains(hoOwnerDraw) && tree->OnHeaderDraw && !designing;
    const TVTHeaderStyle style = header->Style();

    // This first info describes the background, so it names no column. The elements stay empty
    // unless the query handler fills them, which is why finding hpeBackground implies that
    // OnAdvancedHeaderDraw is assigned.
    THeaderPaintInfo info;
    info.TargetCanvas = canvas;
    info.PaintRectangle = r;
    info.ShowRightBorder = true;
    THeaderPaintElements elements;
    if (advancedOwnerDraw) tree->OnHeaderDrawQueryElements(header, info, elements);
    if (elements.Contains(hpeBackground)) {
        tree->OnAdvancedHeaderDraw(header, info, {hpeBackground});
    } else if (style == hsXPStyle) {
        PaintXPStyleButton(canvas, headerRect, false, false, false);
    } else {
        canvas->Brush()->SetStyle(bsSolid);
        canvas->Brush()->SetColor(header->Background());
        canvas->FillRect(r);
    }

    // run is the true left edge of the next column, scrolled and not cut off, while previous holds
    // the cell last laid out. The two part company when columns scroll under the fixed ones.
    int run = headerRect.Left + tree->RightToLeftOffset();
    TRect previous{headerRect.Left, r.Top, headerRect.Left, r.Bottom};
    bool offsetApplied = false;
    const TColumnPosition lastPosition = TColumnPosition(PositionToIndex().size()) - 1;
    // The last column goes without its right border only if columns resize automatically, the tree
    // has a bevel and the style is not hsThickButtons.
    const bool lastGetsRightBorder =
        style == hsThickButtons || !options.Contains(hoAutoResize) || tree->BevelKind() == bkNone;
    const TColor hotColor = tree->Colors()->Color(TVTColors::HeaderHotColor);
    TCustomImageList* utilities = TreeImageSet(TTreeImageSet::Utilities);

    for (TColumnIndex index : PositionToIndex()) {
        TViewTreeColumn* column = Items(index);
        if (!column->Visible()) continue;
        // The scroll offset is added once and later columns inherit it through run. This relies on
        // the fixed columns standing first in position order.
        if (!offsetApplied && !column->Fixed()) {
            run += hOffset;
            offsetApplied = true;
        }
        // A cell never starts before the end of the previous one, so scrolled columns vanish
        // behind the fixed ones. After a fixed column of 50 and an offset of -30, a column of 100
        // runs from 20 to 120 and gets the cell 50 to 120; one of 25 would end at 45 and gets an
        // empty cell.
        TRect cell{previous.Right, r.Top, std::max(run + column->Width(), previous.Right), r.Bottom};
        run += column->Width();
        previous = cell;
        // Skipping is allowed only here, after run and previous have moved on; otherwise the
        // following cells would shift.
        if (cell.Right <= r.Left) continue;
        if (r.Right < cell.Left) break;
        cell = TRect{std::max(cell.Left, r.Left), cell.Top, std::min(cell.Right, r.Right), cell.Bottom};
        // The clip keeps content and handlers from painting over neighbouring cells. The canvas
        // takes a copy of the region, so it is deleted at once.
        const HRGN clip = CreateRectRgn(cell.Left, cell.Top, cell.Right, cell.Bottom);
        SelectClipRgn(target, clip);
        DeleteObject(ToGdiObject(clip));

        const TVTColumnOptions columnOptions = column->Options();
        // A fresh info keeps values of the previous column, such as a drop mark, from carrying
        // over.
        info = THeaderPaintInfo{};
        info.TargetCanvas = canvas;
        info.Column = column;
        info.PaintRectangle = cell;
        info.IsHoverIndex = index == hoverIndex_ && options.Contains(hoHotTrack) && columnOptions.Contains(coEnabled);
        info.IsDownIndex = index == downIndex_;
        // The dragged column shows no mark on itself.
        if (columnOptions.Contains(coShowDropMark) && index == dropTarget_ && index != dragIndex_)
            info.DropMark = dropBefore_ ? dmmLeft : dmmRight;
        info.IsEnabled = columnOptions.Contains(coEnabled) && tree->Enabled();
        info.ImageList = column->CheckBox() ? tree->CheckImages() : header->Images();
        // A check box column needs only the check images; other columns need an image list and an
        // image index of 0 or more.
        info.ShowHeaderGlyph = options.Contains(hoShowImages) &&
                               (column->CheckBox() ? info.ImageList != nullptr
                                                   : info.ImageList && column->ImageIndex() >= 0);
        // The test for utilities is part of this flag, so the drawing of the sort glyph below
        // needs none of its own.
        info.ShowSortGlyph = index == header->SortColumn() && options.Contains(hoShowSortGlyphs) && utilities;
        info.ShowRightBorder = column->Position() != lastPosition || lastGetsRightBorder;
        const bool wrapCaption = columnOptions.Contains(coWrapCaption);

        elements = {};
        if (advancedOwnerDraw) tree->OnHeaderDrawQueryElements(header, info, elements);
        // Under plain owner drawing, a vsOwnerDraw column gets no button here, because
        // OnHeaderDraw paints the entire cell below.
        if (column->Style() == vsText || !ownerDraw || advancedOwnerDraw) {
            if (elements.Contains(hpeBackground)) tree->OnAdvancedHeaderDraw(header, info, {hpeBackground});
            else if (style == hsXPStyle)
                PaintXPStyleButton(canvas, cell, info.ShowRightBorder, info.IsDownIndex, info.IsHoverIndex);
            else if (info.IsDownIndex)
                DrawHeaderEdge(canvas, cell, style, kButtonPressed, info.ShowRightBorder);
            else if (style == hsPlates && info.IsHoverIndex && columnOptions.Contains(coAllowClick) &&
                     columnOptions.Contains(coEnabled))
                DrawHeaderEdge(canvas, cell, style, kButtonHot, info.ShowRightBorder);
            else DrawHeaderEdge(canvas, cell, style, kButtonNormal, info.ShowRightBorder);
        }

        if (column->Style() == vsOwnerDraw && ownerDraw) {
            tree->OnHeaderDraw(header, canvas, column, cell, info.IsHoverIndex, info.IsDownIndex, info.DropMark);
        } else {
            const TRect client{cell.Left + kHeaderCellInset, cell.Top + kHeaderCellInset,
                               cell.Right - kHeaderCellInset, cell.Bottom - kHeaderCellInset};
            // DT_NOPREFIX shows an ampersand in a caption as it is instead of underlining the next
            // letter. Left alignment needs no flag.
            UINT format = DT_NOPREFIX;
            if (column->CaptionAlignment() == TAlignment::taRightJustify) format |= DT_RIGHT;
            else if (column->CaptionAlignment() == TAlignment::taCenter) format |= DT_CENTER;
            if (column->UseRightToLeftReading()) format |= DT_RTLREADING;
            THeaderCellLayout layout =
                column->LayOutHeaderCell(target, client, info.ShowHeaderGlyph, info.ShowSortGlyph, format);
            // The content of a pressed button moves one pixel right and down. The shift is applied
            // before the positions go into info, so handlers paint where the built-in code would.
            const int pressedShift = info.IsDownIndex ? 1 : 0;
            layout.GlyphPos = Moved(layout.GlyphPos, pressedShift);
            layout.SortGlyphPos = Moved(layout.SortGlyphPos, pressedShift);
            layout.TextBounds = TRect{layout.TextBounds.Left + pressedShift, layout.TextBounds.Top + pressedShift,
                                      layout.TextBounds.Right + pressedShift, layout.TextBounds.Bottom + pressedShift};
            info.TextRectangle = layout.TextBounds;
            info.GlyphPos = layout.GlyphPos;
            info.SortGlyphPos = layout.SortGlyphPos;
            // Starts out as not painted; only the glyph drawing below sets it to true, so a column
            // whose glyph is left out does not keep the mark of an earlier paint.
            column->SetPaintedImage(column->ImageRect(), false);

            const TSize glyph = info.ShowHeaderGlyph ? column->HeaderGlyphSize() : TSize{};
            // In left-to-right reading the glyph is dropped if the sort glyph would cover part of
            // it: a glyph 16 wide at 10 ends at 26, so a sort glyph at 20 suppresses it.
            if (!elements.Contains(hpeHeaderGlyph) && info.ShowHeaderGlyph &&
                (!info.ShowSortGlyph || column->UseRightToLeftReading() ||
                 layout.SortGlyphPos.X >= layout.GlyphPos.X + glyph.cx)) {
                const int image = column->CheckBox()
                                      ? CheckImageBase(column->CheckType(), column->CheckState()) +
                                            (info.IsEnabled ? 0 : 3)
                                      : column->ImageIndex();
                info.ImageList->Draw(canvas, layout.GlyphPos.X, layout.GlyphPos.Y, image, info.IsEnabled);
                column->SetPaintedImage(TRect{layout.GlyphPos.X, layout.GlyphPos.Y, layout.GlyphPos.X + glyph.cx,
                                              layout.GlyphPos.Y + glyph.cy},
                                        true);
            }
            if (!elements.Contains(hpeText) && !column->Text().IsEmpty())
                DrawCaptionText(canvas, wrapCaption ? column->CaptionText() : column->Text(), layout.TextBounds,
                                info.IsEnabled, hotColor, info.IsHoverIndex && options.Contains(hoHotTrack),
                                format, wrapCaption);
            if (!elements.Contains(hpeSortGlyph) && info.ShowSortGlyph) {
                const int image =
                    header->SortDirection() == sdAscending ? kUtilitySortAscending : kUtilitySortDescending;
                utilities->Draw(canvas, layout.SortGlyphPos.X, layout.SortGlyphPos.Y, image);
            }
            // Drawn after the caption and glyphs so that it lies on top of them. It is centred
            // vertically: in a cell from 0 to 24, an image 16 high starts at 4.
            if (!elements.Contains(hpeDropMark) && info.DropMark != dmmNone && utilities) {
                const int y = (cell.Top + cell.Bottom - utilities->Height()) / 2;
                if (info.DropMark == dmmLeft) utilities->Draw(canvas, cell.Left, y, kUtilityDropMarkLeft);
                else utilities->Draw(canvas, cell.Right - 16, y, kUtilityDropMarkRight);
            }
            // The background was settled before the content. Everything else the handler asked for
            // goes to it in a single call, after the built-in parts.
            const THeaderPaintElements foreground = elements - THeaderPaintElements{hpeBackground};
            if (!foreground.IsEmpty()) {
                // The handler may change the device context, such as its clip or selected objects;
                // restoring it keeps that out of the next cell.
                const int saved = SaveDC(target);
                tree->OnAdvancedHeaderDraw(header, info, foreground);
                RestoreDC(target, saved);
            }
        }
        // The buffer outlives this call, and the next paint fills its background before any cell
        // sets a clip, so none may remain. The continue and break above come before the clip is
        // set.
        SelectClipRgn(target, nullptr);
    }
    BitBlt(dc, r.Left, r.Top, r.Width(), r.Height(), target, r.Left, r.Top, SRCCOPY);
}
