#pragma once
// The skin item painters: a section's background (colour, gradient, texture
// or photograph, transparency over what lies below the control) and whole
// skin items (the background, the four corner images and the nine-part
// border) painted into 32-bit bitmaps, device contexts and, with an alpha
// channel kept, into the bitmaps of layered windows.
//
// The cache (TCacheInfo) describes what lies below: the parent's image with
// the control's offset in it, or a plain colour. Point moves that offset, as
// the mask painter's cache is moved: the cache image's pixel under bitmap
// pixel (x, y) is at (x + cache X + Point X, y + cache Y + Point Y).
//
// Every painter is safe on any arguments: a null, empty or non-32-bit bitmap,
// an invalid section or image index paints nothing; states are limited to
// 0 .. max(States, 1) - 1 of the section; a null manager is the default one.
//
//   PaintSkinItem(index, u"BUTTON", cache, -1, -1, manager, bmp, {0, 0}, {0, 0, 120, 30}, 1);

#include "platform/rtl/Geometry.h"
#include "platform/rtl/String.h"
#include "platform/ui/Colors.h"
#include "platform/win/Types.h"
#include "skins/CacheInfo.h"

class TBitmap;
class TacCommonDataCore;
class TsSkinManager;

// The background of section SkinIndex for State into Rect (clipped to the
// bitmap):
// - CustomColor other than 0xFF00FF replaces the section's values by a plain
//   opaque fill of that colour;
// - transparency 0, or a cache that is not ready and has no colour: the
//   opaque background;
// - transparency 100: the cache's image area (or its fill colour);
// - otherwise the opaque background blended over the cache's image or colour
//   (the cache keeping transparency x 2.55 of 256), or, for a plain colour
//   over a plain colour, the two colours mixed.
// The opaque background is the texture (HotTexture / Texture, else the
// section's "HOTPATTERN" / "PATTERN" images, else its photograph pattern of
// that name) at ImagePercent and the gradient at GradientPercent, the rest
// of 100 percent the section's colour; a texture image with mask rows and
// DrawMode 10 is tiled once more in the normal state, its uncovered strips
// taken from the cache.
void PaintSkinBackground(int skinIndex, const String& section, const TCacheInfo& cache, TColor customColor,
                         int hotTexture, int texture, TsSkinManager* manager, TBitmap* bmp, TPoint point,
                         const TRect& rect, int state);
// PaintSkinBackground for a control: its section, index, textures and
// manager; with FCustomColor its own colour (through ColorToRGB).
void PaintCommonDataBackground(TacCommonDataCore& data, const TCacheInfo& cache, int state, TBitmap* bmp, TPoint point,
                               const TRect& rect);
// The background of a section with explicit texture indexes (scroll-bar parts).
void PaintSkinBackgroundByIndex(int skinIndex, int hotTexture, int texture, TsSkinManager* manager, TBitmap* bmp,
                                TPoint point, const TRect& rect, int state, const TCacheInfo& cache);

// Background, corner images (ImgTL, ImgTR, ImgBL, ImgBR at the rectangle's
// corners, their key pixels filled from the bitmap itself) and border
// (BorderIndex, FillCorners passed on, the cache moved by Point). Nothing
// unless Rect is non-empty and lies inside the bitmap.
void PaintSkinItem(int skinIndex, const String& section, const TCacheInfo& cache, int hotTexture, int texture,
                   TsSkinManager* manager, TBitmap* bmp, TPoint point, const TRect& rect, int state,
                   bool fillCorners = true);
// PaintSkinItem into a temporary 32-bit bitmap of Rect's size (the cache
// offset by Rect's origin), copied onto the device context at Rect; the
// context's state is kept. Nothing for a negative origin, an empty rectangle,
// an invalid section or no context. Origin is the item's point in its parent.
void PaintSkinItemToDC(int skinIndex, const String& section, const TCacheInfo& cache, TsSkinManager* manager,
                       HDC dc, const TRect& rect, int state, bool fillCorners);
void PaintSkinItemToDC(int skinIndex, const String& section, const TCacheInfo& cache, TsSkinManager* manager,
                       HDC dc, TPoint origin, const TRect& rect, int state, bool fillCorners);
// PaintSkinBackgroundByIndex without textures, then border mask BorderIndex
// (when valid) with the cache moved by Point. Nothing unless the rectangle
// lies inside the bitmap.
void PaintSkinItemByIndexes(int skinIndex, int borderIndex, bool fillCorners, TsSkinManager* manager,
                            TBitmap* bmp, TPoint point, const TRect& rect, int state, const TCacheInfo& cache);
// The same with the background's texture images: Background for the normal
// state, HotBackground for the others. The section name is not read.
void PaintSkinItemByIndexes(int skinIndex, int borderIndex, int background, TsSkinManager* manager, TBitmap* bmp,
                            TPoint point, const TRect& rect, int state, bool fillCorners, const TCacheInfo& cache,
                            const String& section, int hotBackground);
// The item of the section named Section, else of FallbackSection, painted
// over the whole bitmap; answers that section's index, -1 (nothing painted)
// when neither exists. With a source context the bitmap first takes the
// context's pixels at Rect's top-left and serves as its own cache; without
// one the cache is FillColor.
int PaintSkinItemByName(TBitmap* bmp, const String& section, const String& fallbackSection, HDC srcDC,
                        TColor fillColor, const TRect& rect, TsSkinManager* manager, int state);
// A control's skin item: PaintCommonDataBackground, the section's corner
// images, the control's border (not in state 0 when its DrawMode has the
// value 2), then the control's hue offset and saturation over the whole
// bitmap. Without a border for this state the hue and saturation are applied
// only to a section state of transparency 0.
void PaintCommonDataItem(TacCommonDataCore& data, const TCacheInfo& cache, bool fillCorners, TBitmap* bmp, TPoint point,
                         const TRect& rect, int state);
// The same with the two pressed-variant flags callers pass; they are not read.
void PaintCommonDataItem(TacCommonDataCore& data, const TCacheInfo& cache, bool pressed, bool pressedDown,
                         bool fillCorners, TBitmap* bmp, TPoint point, const TRect& rect, int state);

// A section for layered windows, its alpha channel kept: the background
// (PaintSectionBackground32), then the border by the alpha-keeping mask
// painter with the rectangle's former pixels as cache; when Rect covers the
// whole bitmap, the bitmap is premultiplied. The background state is at most
// 1. Alpha is not read: the alpha channel is always kept.
void PaintSectionToBitmap(int skinIndex, bool alpha, int state, TsSkinManager* manager, TBitmap* bmp,
                          const TRect& rect, TPoint point);
// The same with the point taken from the cache record's offset.
void PaintSectionToBitmap(int skinIndex, bool alpha, int state, TsSkinManager* manager, TBitmap* bmp,
                          const TRect& rect, const TCacheInfo& cache);
// The opaque background of a section state with alpha 255 everywhere, blends
// toward the section colour made as tints; a state of transparency 100
// clears the bitmap to transparent black when Rect covers it all (else
// leaves it).
void PaintSectionBackground32(int skinIndex, int state, TsSkinManager* manager, TBitmap* bmp, const TRect& rect,
                              TPoint point);
