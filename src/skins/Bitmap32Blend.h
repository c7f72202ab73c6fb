#pragma once
// Pixel routines of the skin library on 32-bit device-independent bitmaps:
// alpha blending with reflection, transparency and tint, weighted mixing,
// colour keys, greyscale and hue/saturation changes, and bitmap creation.
//
// Pixels are four bytes blue, green, red, alpha from the lowest; alpha is
// straight. A TColor (red in the low byte) is turned into pixel order before
// it is compared with pixels. A pixel whose whole value is kKeyPixel counts as
// transparent where a routine tests keys. Blends change the three colour bytes
// only, unless the alpha byte is named.
//
// Every routine is safe on any arguments: rectangles are clipped to both
// bitmaps (a negative origin on one side moves the other), a null, empty or
// non-32-bit bitmap makes the routine do nothing, and so do bitmaps of
// different sizes where equal ones are asked for. "/ 256" in a blend is an
// arithmetic shift right by 8; "/ 255" and "div" truncate toward zero; factor
// routines compute in double and round to the nearest integer, ties to even.
//
// Cache filling (TCacheInfo): a key pixel drawn at destination (x, y) takes
// the cache bitmap's pixel at (x + X, y + Y); where that lies outside the cache
// bitmap the pixel is left as it is.

#include <cstdint>
#include <memory>

#include "platform/rtl/Geometry.h"
#include "platform/ui/Colors.h"
#include "skins/CacheInfo.h"

class TBitmap;

// Magenta with alpha 0: the transparent key of skin images, as a pixel.
inline constexpr uint32_t kKeyPixel = 0x00FF00FF;
// The key colour as a TColor.
inline constexpr TColor kKeyColor = 0xFF00FF;
// The tint colour of DrawGlyph32 that means "no tint".
inline constexpr TColor kNoTint = 0x1FFFFFFF;

// A new 32-bit device-independent bitmap of that size.
std::unique_ptr<TBitmap> CreateBmp32(int width, int height);
// A new bitmap with the width, height and pixel format of Bitmap (empty for null).
std::unique_ptr<TBitmap> CreateBmpLike(TBitmap* bitmap);

// Per channel round(F * A + (1 - F) * B); the result carries the top byte of A.
TColor MixColors(TColor a, TColor b, double f);

// Every pixel's blue, green and red become (R + G + B) div 3.
void GrayscaleBitmap32(TBitmap* bitmap);
// Every pixel that is neither the key nor grey through HueShiftRGB / SaturateColor.
void ShiftBitmapHue(TBitmap* bitmap, int delta);
void ShiftBitmapSaturation(TBitmap* bitmap, int delta);
// Every non-key pixel: c' = round(F * (c - k) + k) per channel, k the colour's
// channel (F = 1 keeps the pixel, 0 gives the colour).
void BlendBitmapToColor(TBitmap* bitmap, TColor color, double f);

// D' = S + (D - S) * A / 256 per channel, A (0..255) the destination's weight,
// for the source rectangle copied to DstPoint.
void BlendRect(TBitmap* dst, TBitmap* src, int a, TPoint dstPoint, const TRect& srcRect);
// For source pixels whose value differs from Key: D' = round(S - (S - D) * F).
void BlendKeyedRect(TBitmap* dst, int x, int y, uint32_t key, double f, const TRect& srcRect, TBitmap* src);
// Bitmaps of equal size: D' = k + (D - k) * M / 256 per channel, M the mask's
// channel (255 keeps the destination, 0 gives the colour).
void ColorizeByMask(TBitmap* dst, TBitmap* mask, TColor color);

// D' = D + (S - D) * Sa / 256 per channel; where Sa > 0 the destination alpha
// becomes Da + Sa * (255 - Da) / 255. With the cache ready, key pixels are not
// blended: left, or with FillFromCache filled from the cache with alpha 255.
void AlphaBlendBitmap32(const TRect& dstRect, const TRect& srcRect, TBitmap* dst, bool fillFromCache,
                        const TCacheInfo& cache, TBitmap* src);
// Draws a 32-bit image with its alpha, at Transparency percent (0..100), tinted
// with Tint unless it is kNoTint, optionally with a fading reflection below the
// destination rectangle. With the cache ready, key source pixels are skipped
// (or filled from the cache with alpha 255); otherwise every pixel is blended.
void DrawGlyph32(const TRect& dstRect, const TRect& srcRect, TBitmap* dst, bool reflected, int transparency,
                 TColor tint, bool fillFromCache, const TCacheInfo& cache, TBitmap* src);
// DrawGlyph32 of the source rectangle stretched to the destination rectangle
// (no reflection): every destination pixel takes the source pixel under its
// centre, colour and alpha together, as StretchBlt maps them in COLORONCOLOR
// mode, and is blended as DrawGlyph32 blends. Destination pixels whose source
// pixel lies outside the source bitmap are left; an empty or inverted
// rectangle on either side, or one wider or taller than INT_MAX (more than
// StretchBlt can be asked for), draws nothing.
void DrawGlyph32Scaled(const TRect& dstRect, const TRect& srcRect, TBitmap* dst, int transparency, TColor tint,
                       bool fillFromCache, const TCacheInfo& cache, TBitmap* src);
// Draws a skin image whose per-channel mask lies half the height of MaskArea
// (the image's area, mask rows included) below each source row:
// D' = S + (D - S) * M / 256 (mask 255 keeps the destination, 0 shows the source).
void DrawMaskedImage(const TRect& dstRect, const TRect& srcRect, TBitmap* dst, const TRect& maskArea,
                     bool fillFromCache, const TCacheInfo& cache, TBitmap* src);

// Copies every pixel of Src whose colour differs from Key to (X, Y) with alpha
// 255; a source that is not 32-bit is compared through a 24-bit copy.
void CopyKeyedBitmap(TBitmap* dst, TBitmap* src, int x, TColor key, int y);
// Copies the rectangle to (X, Y) leaving out pixels equal to Key; see the
// source for how key pixels take the cache.
void CopyRectKeyed(TBitmap* dst, TBitmap* src, int x, bool fillFromCache, const TCacheInfo& cache, uint32_t key,
                   const TRect& srcRect, int y);
// Copies the rectangle to (X, Y) except pixels equal to Key in pixel order.
void CopyRectSkippingColor(TBitmap* dst, TBitmap* src, int x, TColor key, const TRect& srcRect, int y);
// Bitmaps of equal size: R = B + (A - B) * Alpha / 256 per channel; with a mask
// bitmap (of the same size) the mask's channel replaces Alpha.
void MixBitmaps(TBitmap* result, TBitmap* a, TBitmap* b, int alpha, TBitmap* mask = nullptr);

// Which way CopyBitmapChannel copies.
enum class TChannelCopy { ccToByteBitmap, ccFromByteBitmap };
using enum TChannelCopy;
// Copies byte ByteIndex (0 blue .. 3 alpha) of every pixel of a 32-bit bitmap
// into the pixels of an 8-bit bitmap of the same size, or back from them.
// Other formats, sizes or indexes do nothing.
void CopyBitmapChannel(TBitmap* bitmap32, TBitmap* bitmap8, int byteIndex, TChannelCopy direction);
