// Tree lines and expand buttons: the line images of a row and their drawing
// with the dotted pattern brush, and the four 9 x 9 button bitmaps.

#include <algorithm>
#include <cstring>

#include "platform/ui/Canvas.h"
#include "platform/win/gdi/Bitmaps.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/system/Modules.h"
#include "treeview/BaseViewTree.h"
#include "treeview/TreeDrawing.h"
#include "treeview/TreePaintState.h"

namespace {

// The size is odd so that the bars have a true middle: 9 / 2 = 4, with four pixels on either side.
constexpr int kTreeButtonSize = 9;
// Pixels of this colour in a button bitmap are not drawn.
constexpr uint32_t kButtonKeyPixel = 0x00FF00FF;
// CreateBitmap expects each scan line to fill whole 16-bit words, so a row of 8 pixels takes one
// uint16_t.
constexpr uint16_t kDottedLineRows[8] = {0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA};

// A 32-bit DIB pixel (0x00RRGGBB) of a colour.
uint32_t LinePixelOf(TColor color) {
    // A COLORREF has red in its lowest byte and a DIB pixel has blue there, so the two change
    // places: 0x00112233 becomes 0x00332211.
    const COLORREF c = ColorToRGB(color);
    return (c & 0xFF) << 16 | (c & 0xFF00) | (c >> 16 & 0xFF);
}

// A button bitmap's pixels, top down, Size x Size.
struct TButtonCanvas {
    // The canvas does not free the bitmap; BuildButtonBitmaps passes it to the paint state, which
    // owns it from then on.
    HBITMAP bitmap;
    // Points into the memory of the bitmap and is valid only as long as that exists.
    uint32_t* bits;
    void Set(int x, int y, uint32_t pixel) const {
        if (x >= 0 && y >= 0 && x < kTreeButtonSize && y < kTreeButtonSize) bits[y * kTreeButtonSize + x] = pixel;
    }
    // Right and bottom are exclusive: Fill(2, 4, 7, 5, ...) sets the pixels 2 to 6 of row 4.
    void Fill(int left, int top, int right, int bottom, uint32_t pixel) const {
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x) Set(x, y, pixel);
    }
};

TButtonCanvas NewButtonBitmap() {
    // The negative height makes the bitmap top down, which the index y * size + x in Set and in
    // DrawExpandButton relies on.
    const HBITMAP bitmap = NewDibSection(kTreeButtonSize, -kTreeButtonSize, 32);
    BITMAP bm{};
    GetObjectW(ToGdiObject(bitmap), sizeof bm, &bm);
    TButtonCanvas canvas{bitmap, static_cast<uint32_t*>(bm.bmBits)};
    // Starting with the key colour keeps every pixel that is not painted later transparent.
    canvas.Fill(0, 0, kTreeButtonSize, kTreeButtonSize, kButtonKeyPixel);
    return canvas;
}

// A black triangle with the corners given, filled row by row.
void FillTriangle(const TButtonCanvas& canvas, bool expanded) {
    for (int i = 0; i < 5; ++i) {
        // Expanded: rows 2..6 narrowing from (0..8) to (4); collapsed: columns 2..6 narrowing from rows 0..8.
        if (expanded) canvas.Fill(i, 2 + i, kTreeButtonSize - i, 3 + i, 0);
        else canvas.Fill(2 + i, i, 3 + i, kTreeButtonSize - i, 0);
    }
}

void DrawRectangleButton(const TButtonCanvas& canvas, bool expanded, uint32_t frame, uint32_t fill, uint32_t bar) {
    const int w = kTreeButtonSize;
    // Each fill covers part of the one before, so the order matters: the frame remains as a border
    // of one pixel around the inner area.
    canvas.Fill(0, 0, w, w, frame);
    canvas.Fill(1, 1, w - 1, w - 1, fill);
    canvas.Fill(2, w / 2, w - 2, w / 2 + 1, bar);
    // The second bar turns the minus into a plus.
    if (!expanded) canvas.Fill(w / 2, 2, w / 2 + 1, w - 2, bar);
}

// The shaded look comes as resource bitmaps, copied into the 32-bit button.
void CopyResourceButton(const TButtonCanvas& canvas, const char16_t* name) {
    const HBITMAP loaded = LoadBitmapW(GetModuleHandleW(nullptr), name);
    // Without the resource the canvas keeps its key colour, and the button draws nothing.
    if (!loaded) return;
    const HDC source = CreateCompatibleDC(nullptr), target = CreateCompatibleDC(nullptr);
    const HGDIOBJ oldSource = SelectObject(source, ToGdiObject(loaded));
    const HGDIOBJ oldTarget = SelectObject(target, ToGdiObject(canvas.bitmap));
    BitBlt(target, 0, 0, kTreeButtonSize, kTreeButtonSize, source, 0, 0, SRCCOPY);
    // The old objects go back first, because a bitmap must not be deleted while it is selected
    // into a device context.
    SelectObject(source, oldSource);
    SelectObject(target, oldTarget);
    DeleteDC(source);
    DeleteDC(target);
    DeleteObject(ToGdiObject(loaded));
}

} // namespace

template <class H>
void TOwnedGdiObject<H>::Reset(H handle) {
    // Takes ownership of the new handle and deletes the one held so far; nullptr just releases.
    if (handle_) DeleteObject(ToGdiObject(handle_));
    handle_ = handle;
}
// The body of Reset is visible in this source file only, so each handle type used elsewhere has to
// be instantiated here.
template class TOwnedGdiObject<HBITMAP>;
template class TOwnedGdiObject<HBRUSH>;

// Fills one line image per indentation level, outermost first, the last being the node's own. The
// result is the number of selected ancestors, which is counted even when no lines are shown.
int TBaseViewTree::ComputeLineImages(PViewNode node, TLineImage& lineImages) {
    int selectedAncestors = 0;
    for (PViewNode run = node->parent; run && run != root_; run = run->parent)
        if (run->states.Contains(nsSelected)) ++selectedAncestors;
    const bool showRoot = HasOption(toShowRoot);
    // A node of level 2 gets two entries, or three with toShowRoot. A top-level node without
    // toShowRoot gets none, and the return below keeps own from becoming -1.
    const int levels = int(NodeLevel(node)) + (showRoot ? 1 : 0);
    lineImages.assign(size_t(levels), ltNone);
    if (levels == 0 || !HasOption(toShowTreeLines) ||
        (HasOption(toHideTreeLinesIfThemed) && states_.Contains(tsUseThemes)))
        return selectedAncestors;

    // Hidden siblings do not count, so no line leads towards a row that is not shown.
    auto hasNext = [this](PViewNode n) {
        for (PViewNode s = n->nextSibling; s; s = s->nextSibling)
            if (EffectivelyVisible(s)) return true;
        return false;
    };
    auto hasPrevious = [this](PViewNode n) {
        for (PViewNode s = n->prevSibling; s; s = s->prevSibling)
            if (EffectivelyVisible(s)) return true;
        return false;
    };
    const int own = levels - 1;
    const bool topLevel = node->parent == root_;
    if (HasOption(toChildrenAbove)) {
        // Here the parent row lies below its children, so a child's line goes on downwards even
        // when it is the last one; only a top-level node can end there.
        const bool openBelow = !topLevel || hasNext(node);
        if (hasPrevious(node)) lineImages[size_t(own)] = openBelow ? ltTopDownRight : ltTopRight;
        else lineImages[size_t(own)] = openBelow ? ltBottomRight : ltRight;
        int level = own - 1;
        // An ancestor's line passes this row only if it leads up to an earlier sibling. Without
        // toShowRoot the top-level ancestor has no column, and the test of level ends the walk
        // before it.
        for (PViewNode run = node->parent; run != root_ && level >= 0; run = run->parent, --level)
            if (hasPrevious(run)) lineImages[size_t(level)] = ltTopDown;
        return selectedAncestors;
    }

    if (!topLevel) {
        // A child is joined to the parent above it in either case; only the part below depends on
        // a next sibling.
        lineImages[size_t(own)] = hasNext(node) ? ltTopDownRight : ltTopRight;
        int level = own - 1;
        // The walk stops before the top-level ancestor, whose column exists only with toShowRoot
        // and is filled below. For a node of level 3 with the root shown, the entries 2 and 1 are
        // set here and entry 0 there.
        for (PViewNode run = node->parent; run->parent != root_; run = run->parent, --level)
            lineImages[size_t(level)] = hasNext(run) ? ltTopDown : ltNone;
    }
    if (showRoot) {
        if (topLevel) {
            const bool first = !hasPrevious(node), last = !hasNext(node);
            // The line goes up if there is an earlier sibling and down if there is a later one; a
            // lone top-level node keeps just the horizontal piece.
            lineImages[0] = first && last ? ltRight : last ? ltTopRight : first ? ltBottomRight : ltTopDownRight;
        } else {
            PViewNode top = node;
            while (top->parent != root_) top = top->parent;
            lineImages[0] = hasNext(top) ? ltTopDown : ltNone;
        }
    }
    return selectedAncestors;
}

void TBaseViewTree::PaintLineImage(TVTPaintInfo& paintInfo, int x, int y, int h, int vAlign, TVTLineType style,
                                   bool reverse) {
    TCanvas* canvas = paintInfo.Canvas;
    const int indent = int(indent_);
    const int half = indent / 2;
    // The horizontal piece runs from the middle of the level towards the node's content. With
    // indent 18 and x = 36 it goes from 45 to 54, or to 36 when reversed.
    const int target = reverse ? x : x + indent;
    auto horizontal = [&] { DottedLineH(canvas, x + half, target, y + vAlign); };
    switch (style) {
    case ltBottomRight:
        DottedLineV(canvas, x + half, y + vAlign, y + h);
        horizontal();
        break;
    case ltTopDown: DottedLineV(canvas, x + half, y, y + h); break;
    case ltTopDownRight:
        DottedLineV(canvas, x + half, y, y + h);
        horizontal();
        break;
    case ltRight: horizontal(); break;
    case ltTopRight:
        DottedLineV(canvas, x + half, y, y + vAlign);
        horizontal();
        break;
    case ltLeft: DottedLineV(canvas, reverse ? x + indent : x, y, y + h); break;
    case ltLeftBottom:
        DottedLineV(canvas, reverse ? x + indent : x, y, y + h);
        DottedLineH(canvas, x, x + indent, y + h);
        break;
    case ltNone: break;
    }
}

// Both ends are included and may come in either order: 45 to 54 and 54 to 45 both give a width of
// 10 from 45.
void TBaseViewTree::DottedLineH(TCanvas* canvas, int left, int right, int top) {
    FillLineRect(canvas, std::min(left, right), top, std::abs(right - left) + 1, 1);
}

void TBaseViewTree::DottedLineV(TCanvas* canvas, int left, int top, int bottom) {
    FillLineRect(canvas, left, std::min(top, bottom), 1, std::abs(bottom - top) + 1);
}

// All line pieces end here. While DrawTreeLines is collecting they are queued, otherwise drawn at
// once; without a brush they are dropped.
void TBaseViewTree::FillLineRect(TCanvas* canvas, int left, int top, int width, int height) {
    TTreePaintState& state = PaintState();
    if (!state.lineBrush.Get()) return;
    const PATRECT r{left, top, width, height, state.lineBrush.Get()};
    if (state.collectingLines) state.lineRects.push_back(r);
    else PolyPatBlt(canvas->Handle(), PATCOPY, &r, 1, 0);
}

void TBaseViewTree::DrawTreeLines(TVTPaintInfo& paintInfo, const TLineImage& lineImage) {
    TCanvas* canvas = paintInfo.Canvas;
    TTreePaintState& state = PaintState();
    state.lineRects.clear();
    // The pieces of a row are gathered and drawn in a single call. That call has to come after
    // PaintLineImages, which also sets the colours the brush uses.
    state.collectingLines = true;
    PaintLineImages(paintInfo, lineImage);
    state.collectingLines = false;
    if (!state.lineRects.empty())
        PolyPatBlt(canvas->Handle(), PATCOPY, state.lineRects.data(), int(state.lineRects.size()), 0);
}

void TBaseViewTree::PaintLineImages(TVTPaintInfo& paintInfo, const TLineImage& lineImage) {
    TCanvas* canvas = paintInfo.Canvas;
    const bool reverse = paintInfo.BidiMode != bdLeftToRight;
    const int indent = int(indent_);
    const int count = int(lineImage.size());
    const TRect& cell = paintInfo.CellRect;
    // The level X of a line image, from the left or, right to left, from the right.
    auto levelX = [&](int level) {
        // With cell.Right = 200 and indent 18, right to left puts level 0 at 182 and level 1 at
        // 164.
        return reverse ? cell.Right - (level + 1) * indent : cell.Left + level * indent;
    };
    // The line brush's dots take the font colour, the gaps the tree's colour.
    auto setLineColors = [&](TColor lineColor) {
        canvas->Font()->SetColor(lineColor);
        const HDC dc = canvas->Handle();
        SetTextColor(dc, ColorToRGB(lineColor));
        SetBkColor(dc, ColorToRGB(Color()));
    };
    if (lineMode_ == lmBands) {
        // Bands belong to the grid lines and are left out when those are not painted.
        if (!paintInfo.PaintOptions.Contains(ipGridLines)) return;
        setLineColors(colors_->Color(TVTColors::GridLineColor));
        TLineImage bands = lineImage;
        PViewNode node = paintInfo.Node;
        const bool openWithChildren = node->states.Contains(nsExpanded) && FirstVisibleChildNode(node);
        for (int level = count - 1; level >= 0; --level) {
            // The band of an open node continues into its children's rows, so it gets no bottom
            // line at any level.
            if (openWithChildren) {
                bands[size_t(level)] = ltLeft;
            } else if (lineImage[size_t(level)] == ltNone || lineImage[size_t(level)] == ltTopDown) {
                const bool deeperOpen = level + 1 < count &&
                                        (bands[size_t(level + 1)] == ltNone || bands[size_t(level + 1)] == ltTopRight);
                bands[size_t(level)] = deeperOpen ? bands[size_t(level + 1)] : ltLeft;
            } else {
                // An image that branches to a node closes the band at the bottom: for a node
                // without open children, ltTopDown, ltTopRight becomes ltLeft, ltLeftBottom.
                bands[size_t(level)] = ltLeftBottom;
            }
        }
        // The height is one less than the cell's because line ends are inclusive: a cell at 40
        // with height 20 gets its bottom line at 59, its last pixel row.
        for (int level = 0; level < count; ++level)
            PaintLineImage(paintInfo, levelX(level), cell.Top, cell.Height() - 1, paintInfo.VAlign,
                           bands[size_t(level)], reverse);
        return;
    }
    setLineColors(colors_->Color(TVTColors::TreeLineColor));
    for (int level = 0; level < count; ++level)
        PaintLineImage(paintInfo, levelX(level), cell.Top, cell.Height(), paintInfo.VAlign, lineImage[size_t(level)],
                       reverse);
}

HBITMAP TBaseViewTree::ButtonBitmap(bool expanded, bool hot) {
    // The index has to match the one used in BuildButtonBitmaps: 0 collapsed, 1 expanded, and 2
    // more for hot.
    return PaintState().buttons[(expanded ? 1 : 0) + (hot ? 2 : 0)].Get();
}

void TBaseViewTree::BuildButtonBitmaps(bool buttons, bool lines) {
    TTreePaintState& state = PaintState();
    if (buttons) {
        state.buttonWidth = state.buttonHeight = kTreeButtonSize;
        for (int expanded = 0; expanded < 2; ++expanded) {
            for (int hot = 0; hot < 2; ++hot) {
                const TButtonCanvas canvas = NewButtonBitmap();
                if (buttonStyle_ == bsTriangle) {
                    FillTriangle(canvas, expanded != 0);
                } else if (buttonFillMode_ == fmShaded) {
                    CopyResourceButton(canvas, expanded ? u"VT_XPBUTTONMINUS" : u"VT_XPBUTTONPLUS");
                } else {
                    // For the other fill modes the inside takes the key colour, so the row's
                    // background shows through.
                    const uint32_t fill = buttonFillMode_ == fmTreeColor     ? LinePixelOf(Color())
                                          : buttonFillMode_ == fmWindowColor ? LinePixelOf(clWindow)
                                                                             : kButtonKeyPixel;
                    DrawRectangleButton(canvas, expanded != 0, LinePixelOf(colors_->Color(TVTColors::TreeLineColor)),
                                        fill, LinePixelOf(Font()->Color()));
                }
                state.buttons[expanded + 2 * hot].Reset(canvas.bitmap);
            }
        }
    }
    if (lines) {
        uint16_t rows[8];
        if (lineStyle_ == lsSolid) {
            // A monochrome pattern brush paints its 0 bits in the text colour, so rows of zeros
            // give an unbroken line.
            std::fill(std::begin(rows), std::end(rows), uint16_t(0));
        } else {
            // Copied before the custom style is asked for, so the dots remain when DoGetLineStyle
            // supplies no bits.
            std::copy(std::begin(kDottedLineRows), std::end(kDottedLineRows), rows);
            if (lineStyle_ == lsCustomStyle) {
                void* bits = nullptr;
                DoGetLineStyle(bits);
                // The bits supplied must cover eight 16-bit rows, 16 bytes in all.
                if (bits) std::memcpy(rows, bits, sizeof rows);
            }
        }
        // The old brush is released before the bitmap it was made from, and the new bitmap must
        // exist before the new brush.
        state.lineBrush.Reset(nullptr);
        state.linePattern.Reset(CreateBitmap(8, 8, 1, 1, rows));
        state.lineBrush.Reset(CreatePatternBrush(state.linePattern.Get()));
    }
}

// Writes the button's pixels straight into the bitmap behind the canvas, skipping the key colour.
// GDI does not clip such writes, so rows and columns outside the target are tested by hand.
void TBaseViewTree::DrawExpandButton(TVTPaintInfo& paintInfo) {
    TTreePaintState& state = PaintState();
    PViewNode node = paintInfo.Node;
    const bool hot = HasOption(toHotTrack) && node == hotNode_ && state.hotButton;
    const HBITMAP button = ButtonBitmap(node->states.Contains(nsExpanded), hot);
    if (!button) return;
    BITMAP bm{};
    GetObjectW(ToGdiObject(button), sizeof bm, &bm);
    const auto* source = static_cast<const uint32_t*>(bm.bmBits);
    const TDcBitmapBits target = DcBitmapBits(paintInfo.Canvas->Handle());
    // The height can be negative, its sign giving the row order; ScanLineAddress gets it with the
    // sign, the bounds test without.
    const int targetRows = std::abs(target.Height);
    const TRect& cell = paintInfo.CellRect;
    // The row painter placed the button in its indentation level.
    const int left = paintInfo.BidiMode == bdLeftToRight ? cell.Left + state.buttonX
                                                         : cell.Right - state.buttonX - state.buttonWidth;
    const int top = cell.Top + state.buttonY;
    for (int y = 0; y < state.buttonHeight; ++y) {
        const int ty = top + y;
        if (ty < 0 || ty >= targetRows) continue;
        uint32_t* row = ScanLineAddress(target.Bits, target.Width, target.Height, ty);
        for (int x = 0; x < state.buttonWidth; ++x) {
            const int tx = left + x;
            // The top byte carries no colour and is cleared, so that it cannot spoil the
            // comparison with the key pixel.
            const uint32_t pixel = source[y * state.buttonWidth + x] & 0x00FFFFFF;
            if (tx >= 0 && tx < target.Width && pixel != kButtonKeyPixel) row[tx] = pixel;
        }
    }
}
