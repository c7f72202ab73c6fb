#pragma once
// The small pixel routines the skin painters share on 32-bit device-
// independent bitmaps (pixel access, fills, tints, alpha, premultiplication)
// and the two routines that draw anti-aliased text into such bitmaps, in one
// colour or in the font and contour colours of a skin section.
//
// Pixels hold blue, green, red and alpha from the lowest byte up; a TColor
// holds red in the lowest byte and is turned into pixel order by swapping the
// first and third bytes. Every routine works through scan lines, clips its
// rectangle to the bitmap once, and does nothing for a null, empty or
// non-32-bit bitmap.
//
//   FillRect32(bmp, {0, 0, 4, 4}, clRed, 255);   // pixels 0xFFFF0000
//   PremultiplyRect(bmp, {0, 0, 4, 4});           // opaque pixels stay as they are

#include <cstdint>

#include "platform/rtl/Geometry.h"
#include "platform/rtl/String.h"
#include "platform/ui/Colors.h"
#include "platform/win/Types.h"
#include "skins/CacheInfo.h"
#include "skins/Pixels32.h"

class TBitmap;
class TControl;
class TsSkinManager;

// The value with its four bytes in reverse order.
uint32_t SwapBytes32(uint32_t value) noexcept;
// The first and third bytes exchanged; the second and fourth kept.
uint32_t SwapRedBlue(uint32_t value) noexcept;
// A TColor in pixel order (the same as SwapRedBlue); the top byte is kept.
using skins::ColorToPixel;

// The pixel at (X, Y); 0 outside the bitmap or for a bitmap that is not 32-bit.
uint32_t GetBmpPixel32(TBitmap* bitmap, int x, int y);
// Stores the pixel at (X, Y); nothing outside the bitmap.
void SetBmpPixel32(TBitmap* bitmap, int x, int y, uint32_t value);

// Stores Value Count times from Dest; nothing for a count of 0 or below.
void FillInt32(uint32_t* dest, int count, uint32_t value) noexcept;

// Every pixel of the rectangle becomes Alpha in the top byte and the colour
// (red and blue swapped) below. The colour is taken as it is: a system colour
// is not looked up.
void FillRect32(TBitmap* bitmap, const TRect& rect, TColor color, uint8_t alpha);
// Moves each colour byte X of the rectangle Percent percent toward the
// colour's byte C: X - Percent * (X - C) / 100, rounded; the alpha byte
// becomes Alpha.
void TintRect32(TBitmap* bitmap, const TRect& rect, TColor color, uint8_t alpha, int percent);
// Sets the alpha byte of every pixel of the rectangle; with KeepKey, pixels
// whose whole value is the key pixel 0x00FF00FF are left alone.
void FillAlphaChannel(TBitmap* bitmap, const TRect& rect, uint8_t alpha, bool keepKey);
// Four opaque strips along the inside of the rectangle: the top one across
// the whole width, the left one below it down to the bottom, the bottom one
// right of the left strip, the right one between the top and bottom strips.
void FillBorderStrips32(TBitmap* bitmap, const TRect& rect, int leftWidth, TColor color, int bottomWidth,
                        int rightWidth, int topWidth);
// Each colour byte P := P * Percent / 100 + C * (1 - Percent / 100), rounded
// (ties to even), C the byte of the colour after ColorToRGB. The rectangle's
// right and bottom bounds are inclusive; they are limited to the last column
// and row, the left and top bounds to 0. 100 keeps the pixels, 0 gives the colour.
void BlendRectToColor(TBitmap* bitmap, const TRect& rect, int percent, TColor color);
// Premultiplies the colour bytes by the alpha: each becomes
// (byte * alpha + 127) div 255, so opaque pixels stay unchanged; a pixel
// 0x00FFFFFF (transparent white) becomes 0.
void PremultiplyRect(TBitmap* bitmap, const TRect& rect);
void PremultiplyBitmap(TBitmap* bitmap);

// Flags of GrayAndFadeBitmap; they combine, the grey first.
inline constexpr int kGrayAndFadeFade = 1;
inline constexpr int kGrayAndFadeGray = 2;
// kGrayAndFadeGray turns the bitmap grey. kGrayAndFadeFade fades it toward
// what lies below the control: with the cache ready, the cache bitmap's area
// at (cache X + Point X, cache Y + Point Y) is laid over it keeping 40 percent
// of the bitmap (cache pixels equal to the key pixel are skipped); otherwise
// it is blended halfway toward the cache's fill colour, or, when that is the
// key colour, toward Control's background colour.
void GrayAndFadeBitmap(TBitmap* bitmap, int flags, TControl* control, TPoint point, const TCacheInfo& cache);

// Anti-aliased text in one colour: the text is drawn black on white in the
// bitmap's canvas font into a temporary bitmap of the rectangle's size, with
// the DrawText flags; then for every temporary pixel T that is not white each
// colour byte D of the bitmap under it becomes ((D - C) * t + C * 256) >> 8,
// t being T's byte of the channel and C the colour's, and its alpha 255.
// White temporary pixels leave the bitmap as it was. With Ansi the text goes
// through DrawTextA as bytes in the process code page (UTF-8). Nothing for an
// empty text, an empty rectangle or one over 16384 pixels on a side.
void DrawTextToBitmap32(TBitmap* bitmap, const String& text, TColor color, UINT flags, const TRect& rect,
                        bool ansi = false);
// Text in the colours of section SectionIndex of Manager (null: the default
// manager), in its hot state when Hot is set and the section has one: with
// Contours, each contour colour that is not -1 first, the rectangle shifted
// one pixel (Left to the left, Top up, Right to the right, Bottom down), then
// the font colour in the rectangle. Without a valid section the text takes
// the bitmap canvas's font colour. Nothing for an empty text or rectangle.
void DrawSkinnedText(TBitmap* bitmap, const String& text, bool contours, TsSkinManager* manager, bool hot,
                     int sectionIndex, UINT flags, const TRect& rect);
// The same for callers that pass whether the text's control is enabled; a
// disabled caption is drawn alike.
void DrawSkinnedText(TBitmap* bitmap, const String& text, bool contours, bool enabled, TsSkinManager* manager,
                     bool hot, int sectionIndex, UINT flags, const TRect& rect);
