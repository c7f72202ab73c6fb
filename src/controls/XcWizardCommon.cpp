/*
 * Draws frame lines and pictures onto a canvas the caller supplies. DrawFrameEdges turns a style
 * number into colours and has DrawEdgeLines draw them; both return the rectangle left inside, so
 * frames can be nested. DrawPlacedGraphic works out where a picture goes, or passes it to
 * DrawTiledGraphic. Line drawing leaves the canvas's pen changed, and tiling reads the canvas's
 * brush colour, so set the brush first.
 */
#include "controls/XcWizardCommon.h"

#include <iterator>

#include "platform/rtl/ResourceStrings.h"
#include "platform/ui/graphics/Bitmap.h"

namespace {

struct TXcFrameStyleColors {
    TColor first;
    TColor second;
};

// By style number; styles 0 and 1 draw nothing.
constexpr TXcFrameStyleColors kXcFrameStyleColors[] = {
    {clNone, clNone},
    {clWindow, clBtnFace},
    {clWindowFrame, clWindowFrame},
    {clBtnShadow, clBtnHighlight},
    {clBtnHighlight, clBtnShadow},
    {clBtnShadow, clBtnHighlight},
    {clBlack, clBtnFace},
};

TRect ShrinkXcEdges(TRect rect, int edges, int by) {
    if (edges & kXcEdgeLeft) rect.Left += by;
    if (edges & kXcEdgeTop) rect.Top += by;
    if (edges & kXcEdgeRight) rect.Right -= by;
    if (edges & kXcEdgeBottom) rect.Bottom -= by;
    return rect;
}

// LineTo leaves out the end pixel, so callers pass Right or Bottom itself as the end.
void XcLine(TCanvas* canvas, int x1, int y1, int x2, int y2) {
    canvas->MoveTo(x1, y1);
    canvas->LineTo(x2, y2);
}

} // namespace

TRect DrawEdgeLines(TCanvas* canvas, const TRect& rect, TColor first, TColor second, int edges) {
    TPen* pen = canvas->Pen();
    pen->SetStyle(psSolid);
    pen->SetMode(pmCopy);
    pen->SetColor(first);
    if (edges & kXcEdgeLeft) XcLine(canvas, rect.Left, rect.Top, rect.Left, rect.Bottom);
    if (edges & kXcEdgeTop) XcLine(canvas, rect.Left, rect.Top, rect.Right, rect.Top);
    // Drawn after the first colour, so the second one wins the shared top right and bottom left
    // corner pixels.
    pen->SetColor(second);
    if (edges & kXcEdgeRight) XcLine(canvas, rect.Right - 1, rect.Top, rect.Right - 1, rect.Bottom);
    if (edges & kXcEdgeBottom) XcLine(canvas, rect.Left, rect.Bottom - 1, rect.Right, rect.Bottom - 1);
    return ShrinkXcEdges(rect, edges, 1);
}

TRect DrawFrameEdges(TCanvas* canvas, const TRect& rect, int style, int edges) {
    if (style < 2 || style >= int(std::size(kXcFrameStyleColors))) return rect;
    const TXcFrameStyleColors colors = kXcFrameStyleColors[style];
    if (style == 2) return DrawEdgeLines(canvas, rect, colors.first, colors.second, edges);
    // With all edges of {0, 0, 100, 50}, the second colour goes to x = 1 and 99, y = 1 and 49,
    // then the first to x = 0 and 98, y = 0 and 48; {2, 2, 98, 48} is returned.
    const TRect moved{rect.Left + 1, rect.Top + 1, rect.Right, rect.Bottom};
    DrawEdgeLines(canvas, moved, colors.second, colors.second, edges);
    DrawEdgeLines(canvas, {moved.Left - 1, moved.Top - 1, moved.Right - 1, moved.Bottom - 1}, colors.first,
                  colors.first, edges);
    return ShrinkXcEdges(rect, edges, 2);
}

void DrawTiledGraphic(TCanvas* canvas, TGraphic* graphic, const TRect& rect) {
    // A zero width or height would keep the loops below from advancing.
    if (!graphic || graphic->Width() == 0 || graphic->Height() == 0)
        throw EXcWizardError(LoadResString(SXcTilingEmptyImage));
    // Drawing off screen cuts overhanging tiles at the rectangle's edge: for width 100 and a
    // graphic 40 wide, the tile at x = 80 loses 20.
    TBitmap tiles;
    tiles.SetSize(rect.Width(), rect.Height());
    tiles.Canvas()->Brush()->SetColor(canvas->Brush()->Color());
    tiles.Canvas()->FillRect({0, 0, rect.Width(), rect.Height()});
    const int w = graphic->Width();
    const int h = graphic->Height();
    for (int x = 0; x <= tiles.Width(); x += w)
        for (int y = 0; y <= tiles.Height(); y += h) tiles.Canvas()->Draw(x, y, graphic);
    canvas->Draw(rect.Left, rect.Top, &tiles);
}

void DrawPlacedGraphic(TCanvas* canvas, TGraphic* graphic, TRect rect, TXcWizardImageLayout layout,
                       TXcWizardImageAlignment alignment) {
    if (layout == ilTile) {
        DrawTiledGraphic(canvas, graphic, rect);
        return;
    }
    if (!graphic) return;
    const int w = rect.Width();
    const int h = rect.Height();
    const int gw = graphic->Width();
    const int gh = graphic->Height();
    int dx = 0;
    int dy = 0;
    // Centering takes dx off both sides: w = 100 and gw = 40 give dx = 30 and a rectangle 40 wide.
    // A picture too wide keeps dx = 0 and starts at the left edge.
    if ((alignment == iaRight || alignment == iaCenter) && gw < w) {
        dx = w - gw;
        if (alignment == iaCenter) {
            dx = (w - gw) / 2;
            rect.Right -= dx;
        }
    }
    if ((layout == ilBottom || layout == ilCenter) && gh < h) {
        dy = h - gh;
        if (layout == ilCenter) {
            dy = (h - gh) / 2;
            rect.Bottom -= dy;
        }
    }
    if (layout == ilTop && gh < h) rect.Bottom = rect.Top + gh;
    if (alignment == iaLeft && gw < w) rect.Right = rect.Left + gw;
    rect.Left += dx;
    rect.Top += dy;
    // Stretching fills what remains of the rectangle, so ilStretch with iaCenter keeps a narrow
    // picture's width and stretches its height. Draw uses the natural size and can overhang.
    if (alignment == iaStretch || layout == ilStretch)
        canvas->StretchDraw(rect, graphic);
    else
        canvas->Draw(rect.Left, rect.Top, graphic);
}
