#pragma once
// The mask painter: draws skin images (TsMaskData) into 32-bit bitmaps.
//
// A skin image holds ImageCount state images side by side across R, each one
// frame wide (TsSkinManager::MaskFrameWidth) and one frame high
// (MaskFrameHeight). With MaskType 0 the image is a plain picture whose key
// pixels (0xFF00FF) are transparent; with MaskType 1 or more a row of masks of
// the same size lies one frame height below the images, and a mask pixel's
// red byte is the weight of what lies under the image (255 keeps the
// background, 0 shows the image).
//
// Borders are painted in nine parts: the four corners at their fixed sizes,
// the four edges and the centre tiled from the start of their span (the last
// piece cut) or, with DrawMode bit value 1, stretched to it.
//
// Every routine is safe on any arguments: null, empty or non-32-bit bitmaps do
// nothing; state indexes are limited to 0 .. max(ImageCount, 1) - 1 (a count
// below 1 counts as 1); every source area, its mask rows and every destination
// area are clipped to their bitmaps, and a part that lies outside its bitmap
// paints nothing; no routine raises.
//
//   PaintMaskRect(bmp, {0, 0, 120, 30}, 1, true, manager.ma[border], cache);

#include "platform/rtl/Geometry.h"
#include "skins/CacheInfo.h"
#include "skins/SkinData.h"

class TBitmap;
class TsSkinManager;

// Nine-part painting of state image State of Mask into Rect. Nothing for
// state 0 when DrawMode has bit value 2, for a rectangle narrower or lower
// than 2 pixels, or for a mask without a Manager. Margins wider than the
// rectangle shrink evenly (an odd excess takes one more from the right or
// bottom). With a mask row every part blends through it (DrawMaskedImage);
// the corners take Cache, and with FillCorners and a CornerType above 0 their
// key pixels are filled from it; edges and centre take no cache. Without a
// mask row the corners are copied with the key colour transparent
// (CopyRectKeyed) and the edges and centre copied as they are. The centre is
// painted only when DrawMode has bit value 4.
void PaintMaskRect(TBitmap* dst, const TRect& rect, int state, bool fillCorners, const TsMaskData& mask,
                   const TCacheInfo& cache);
// The same; FromSkinning is not used.
void PaintMaskRect(TBitmap* dst, const TRect& rect, bool fromSkinning, bool fillCorners, int state,
                   const TsMaskData& mask, const TCacheInfo& cache);
// PaintMaskRect's geometry with alpha-keeping blends, for layered windows:
// parts go through DrawMaskedImage32 (stretched ones StretchMaskedStrip32);
// without a mask row a part is taken as fully opaque except its key pixels.
// The source image is the mask's own bitmap, else Manager's MasterBitmap
// (Manager null: the mask's Manager).
void PaintMaskRect32(TBitmap* dst, const TRect& rect, int state, bool fillCorners, const TsMaskData& mask,
                     const TCacheInfo& cache, TsSkinManager* manager);

// Draws state image min(State, ImageCount - 1) of a glyph mask with its
// top-left corner at Point (parts left of or above the bitmap cut off): from
// the mask's own bitmap when it holds R, through DrawGlyphThroughMask;
// otherwise, with a Manager and an ImageCount other than 0, from its
// MasterBitmap: through the mask row when there is one, else a keyed copy
// whose key pixels are filled from Cache (Mode 1) or a half blend of the
// non-key pixels (other modes).
void PaintMaskGlyph(TBitmap* dst, TPoint point, int state, const TCacheInfo& cache, const TsMaskData& mask,
                    int mode = 1);
// Blends SrcRect of Src to DstPoint through the mask row one frame height
// below it. Source pixels of the key colour are skipped, and so are pixels
// whose mask red byte m is 255; otherwise each colour byte D becomes
// ((D - I) * M + I * 256) >> 8, I the image's byte and M the mask's byte of
// the channel (Mode 1) or that byte plus 100, at most 255 (other modes), and
// the alpha A becomes A + ((255 - A) * (255 - m) >> 8). A mask without a
// mask row is copied leaving the key colour out.
void DrawGlyphThroughMask(TBitmap* dst, const TRect& srcRect, TPoint dstPoint, const TsMaskData& mask, int mode,
                          TBitmap* src);

// Stretches SrcRect of Src, and its mask MaskOffset rows below it, to the
// Width x Height area at (X, Y) and blends the image through the mask:
// D := ((D - I) * M + I * 256) >> 8 per channel, the alpha 255. Nothing for a
// negative position or size, a height of 0 or a target of at most one pixel.
// MaskOffset 0 or below means no mask row: a plain stretched copy. A 1 x 1
// source with Stretch fills the area directly (mask red byte 255: nothing,
// 0: the image colour, else the blend). Otherwise the parts are resampled
// (Mitchell for the image, Hermite for the mask) when Stretch is set or the
// area shrinks the source in one direction only, and mapped nearest-neighbour
// (each target pixel from the source pixel under its centre) when not, or
// when the source is only one pixel wide or high.
void StretchMaskedStrip(TBitmap* dst, int x, int y, int width, int height, bool stretch, int maskOffset,
                        TBitmap* src, const TRect& srcRect);
// As StretchMaskedStrip with an alpha-keeping blend: mask red byte m of 255
// leaves the pixel, 0 copies the image pixel with alpha 255; otherwise with
// w := min(m, D's alpha) each colour byte becomes (D * w + I * (255 - w)) >> 8
// and the alpha max(alpha, 255 - m).
void StretchMaskedStrip32(TBitmap* dst, int x, int y, int width, int height, bool stretch, int maskOffset,
                          TBitmap* src, const TRect& srcRect);

// SrcRect of the mask's image (its own bitmap, else its Manager's
// MasterBitmap) drawn at DstPoint: through the mask row one frame height
// below (DrawMaskedImage) or, without one, as a keyed copy; either way the
// key pixels are filled from Cache.
void DrawMaskedWithCache(TBitmap* dst, TPoint dstPoint, const TRect& srcRect, const TsMaskData& mask,
                         const TCacheInfo& cache);
// The alpha-keeping blend of PaintMaskRect32, the mask half MaskArea's height
// below each source row. Key pixels (0x00FF00FF) take the cache pixel (with
// FillFromCache and a ready cache holding it) or become 0, fully transparent;
// other pixels become S + (D - S) * M / 256 per channel, M the mask's byte,
// and their alpha max(alpha, 255 - m), m the mask's red byte.
void DrawMaskedImage32(const TRect& dstRect, const TRect& srcRect, TBitmap* dst, const TRect& maskArea,
                       bool fillFromCache, const TCacheInfo& cache, TBitmap* src);

// Copies Src's pixels from SrcPoint into DstRect of Dst wherever the mask's
// corner holds the key colour (low 24 bits 0xFF00FF): CornerType 13 top-left,
// 14 top-right, 16 bottom-left, 17 bottom-right of state image 0 of mask
// MaskIndex of Manager (other types: top-left); with MaskIndex -1 wherever Dst
// itself holds the key colour. Mask pixels outside the mask's bitmap count as
// not key.
void CopyUnderKeyColor(TBitmap* dst, TBitmap* src, const TRect& dstRect, int cornerType, TsSkinManager* manager,
                       int maskIndex, TPoint srcPoint);

// Tiles the first state image of a mask (R's width divided by ImageCount, half
// R's height, the masks below) from Rect's top-left through
// DrawMaskedWithCache; only for a mask with a Manager. Mode 0: whole and cut
// tiles over the rectangle. Mode 10: whole tiles only, then the strips left at
// the right and bottom come from the cache bitmap (ready cache), else the
// cache's FillColor (opaque). Other modes, and tiles smaller than 1 x 1, paint
// nothing.
void TileMaskImage(TBitmap* dst, const TRect& rect, const TCacheInfo& cache, int mode, const TsMaskData& mask);
