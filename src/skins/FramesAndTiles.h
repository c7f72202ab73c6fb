#pragma once
// The drawing routines the skin painters and the window skinning share for
// frames and tiles: border strips copied between device contexts, graphic
// children cut out of a clip region, three-dimensional and dotted focus
// frames, a soft rounded shadow, pictures and skin textures tiled over a
// rectangle, and the placement of a button's glyph beside its caption.
// None keeps state; none raises. A null canvas, DC or bitmap, an empty
// rectangle and a tile smaller than one pixel paint nothing, and tiling loops
// only over the tiles that meet the target's clip box.
//
//   TRect r{0, 0, 100, 100};
//   PaintTexture(bmp->Canvas(), r, nullptr, 6, mask); // texture 10 rows high
//   // r is now {0, 0, 100, 90}: the bottom row of tiles is painted

#include "platform/rtl/Geometry.h"
#include "platform/ui/Colors.h"
#include "platform/win/Types.h"

class TBitmap;
class TCanvas;
class TGraphic;
class TWinControl;
struct TsMaskData;

// Copies the left, top, right and bottom strips, BorderWidth wide, of the
// Width x Height rectangle at (X, Y) from the same-sized rectangle at
// (SrcX, SrcY), with four SRCCOPY blits. The strips never reach beyond the
// rectangle: a border wider than it copies the whole rectangle.
void BitBltBorderStrips(HDC dst, int x, int y, int width, int height, HDC src, int srcX, int srcY, int borderWidth);
// The same with the strip width before the source and the size after it.
void BitBltBorderStrips(HDC dst, int x, int y, int stripWidth, HDC src, int srcX, int srcY, int height, int width);

// Cuts the bounds of every visible graphic (window-less) child of Parent,
// moved by the offsets, out of the DC's clip region.
void ExcludeGraphicControls(HDC dc, TWinControl* parent, int yOffset, int xOffset);

// Width nested one-pixel frames, the left and top edges in TopColor and the
// right and bottom edges in BottomColor (system colours are resolved). Rect
// comes back inset by Width, and Width comes back 0 (a negative width draws
// nothing and insets nothing; frames past the rectangle's middle are not
// drawn, only counted in the inset).
void DrawFrameRects(HDC dc, TRect& rect, TColor topColor, int& width, TColor bottomColor);

// A dotted frame on the rectangle's outer pixel rows and columns: from each
// edge's start every third pixel (offsets 0, 3, 6, .. up to length div 3 * 3)
// in Color2 and the pixel before it in Color1; pixels that would fall
// outside the rectangle are left alone.
void DrawDottedFocusRect(TCanvas* canvas, const TRect& rect, TColor color1, TColor color2);

// A soft rounded shadow of Color over the rectangle of a 32-bit bitmap: the
// strength rises over ShadowSize rings (limited to half the smaller side)
// from nothing at the edge to CoreTransparency percent of the background kept
// inside; CornerRadius rounds the rings (also limited to half a side). Only
// the part of the rectangle inside the bitmap is worked, with the geometry of
// the whole rectangle.
void PaintRoundShadow(TBitmap* bitmap, const TRect& rect, int coreTransparency, int cornerRadius, int shadowSize,
                      TColor color);

// Tiles a bitmap (whole and partial tiles from the top-left corner) or a JPEG
// (whole pictures clipped to the rectangle) over the rectangle; any other or
// empty graphic draws nothing.
void TileGraphic(TCanvas* canvas, const TRect& rect, TGraphic* graphic);

// Paints a skin texture into part of Rect and returns in Rect the part left
// unpainted; (-1, -1, -1, -1) when nothing is left. The source is the mask's
// area R of its own bitmap, or of its manager's master bitmap when it has none.
// A non-empty Bitmap is tiled over the whole rectangle instead, whatever the
// mode. Modes:
//   0  tiles over the whole rectangle                 -> nothing left
//   1  the source stretched over it (COLORONCOLOR)     -> nothing left
//   2  a row of tiles along the top                    -> starts h lower
//   3  a column of tiles along the left                -> starts w further right
//   4  the source stretched to the width, h high, top  -> starts h lower
//   5  the source stretched to the height, w wide      -> starts w further right
//   6  a row of tiles along the bottom                 -> ends h higher
//   7  a column of tiles along the right               -> ends w further left
//   10 whole rows of tiles (the right column cut)      -> nothing left
// (w and h are the source area's size.) A strip never leaves the rectangle,
// and a rectangle left over is never turned inside out: a strip taller or
// wider than the rectangle leaves it empty at its far edge. Other modes, a
// missing source and a source area under one pixel paint nothing and leave
// Rect as it is.
void PaintTexture(TCanvas* canvas, TRect& rect, TBitmap* bitmap, int mode, const TsMaskData& mask);

// Places a glyph and a caption inside Client as a bitmap button lays them
// out. Layout: 0 glyph left of the caption, 1 right, 2 above, 3 below (flag 2,
// right-to-left reading, exchanges 0 and 1). Alignment along the layout's
// axis: 0 start, 1 end, 2 centre; across it both are centred. Margin -1 picks
// an edge margin (2, or centring with alignment 2); a negative gap spreads the
// free length (a third each to margin and gap with margin -1). CaptionRect
// comes back as the caption's rectangle, GlyphPos as the glyph's top-left.
// Alignments outside 0..2 count as 0, layouts outside 0..3 as 0.
void CalcGlyphCaptionLayout(const TRect& client, TSize glyph, TSize caption, int flags, TRect& captionRect,
                            TPoint& glyphPos, int gap, int margin, int alignment, int layout);
