#pragma once
// Section background gradients: the skin text of a gradient turned into its
// steps, and the steps painted into a bitmap, alone or mixed with a tiled
// background picture.
//
// The kind of a gradient is the Mode1 of its first step: 0 vertical (steps
// follow one another down the rows), 1 horizontal (across the columns),
// 2 triangle (five colours, from the Color1 of the first five steps, at the
// corners and the centre, shaded by msimg32's GradientFill). Any other kind
// paints nothing.
//
// Within a step each channel of a row (column) goes from Color1 to Color2 in
// equal increments (Color2 - Color1) / rows: row j of n takes
// Color1 + (Color2 - Color1) * j / n, computed exactly and rounded to the
// nearest integer, ties to even; the last row stops one increment short of
// Color2. Gradient pixels of 32-bit bitmaps are opaque (alpha 255). Colours
// are plain RGB values (0x00BBGGRR); their top byte is not read.
//
// Every routine is safe on any arguments: the rectangle is clipped to the
// bitmap, and a null or empty bitmap, an empty rectangle or no steps paint
// nothing.

#include "platform/rtl/Geometry.h"
#include "platform/rtl/String.h"
#include "platform/win/gdi/Gdi.h"
#include "skins/SkinData.h"

class TBitmap;

// Empties Steps, then fills it from Text: numbers separated by ";", five to
// a step (Color1, Color2, Percent, Mode1, and one that is not read; a last
// incomplete group is ignored). Negative colours become 0 and the percent
// is kept within 0..100; Mode2 stays 0. A word that is not an integer raises
// EConvertError (Steps is then left empty).
void ParseGradientData(const String& text, TsGradArray& steps);

// Paints Steps into Rect of Bitmap.
//   Vertical: the first step starts at row Rect.Top + Offset and each step
//   covers round((Rect height + Offset) * Percent / 100) rows after the one
//   before it, up to Rect's bottom; the last one always runs to the bottom.
//   Rows before Rect's top are worked out but not painted, rows between the
//   top and a later start are left as they are.
//   Horizontal: from Rect's left, each step covers round(Rect width *
//   Percent / 100) columns, the last one to the right edge (Offset is not
//   used).
//   A step that covers no rows (columns) paints nothing.
// 32-bit bitmaps are written by scan lines (the horizontal kind computes the
// top row and copies it down); other bitmaps get each row (column) filled
// through their canvas. The triangle kind is drawn by GradientFillEntry on
// the bitmap's canvas in four triangles meeting at the centre, its vertices
// on Rect's corner pixels (the right and bottom ones on the last column and
// row, so nothing outside Rect is touched); without the entry nothing is
// painted.
void PaintGradient(TBitmap* bitmap, const TRect& rect, const TsGradArray& steps, int offset);

// As PaintGradient with no offset for the vertical and horizontal kinds
// (the triangle kind paints nothing), each gradient pixel G of the 32-bit
// Bitmap mixed with a background pixel B: G + (B - G) * Factor / 256 per
// channel ("/ 256" an arithmetic shift right by 8), Factor kept within
// 0..255. B is the pixel of Background at
// (BackgroundRect.Left + x mod width, BackgroundRect.Top + y mod height),
// x and y the destination pixel's column and row in Bitmap, width and height
// those of BackgroundRect: the background area tiles the bitmap.
// BackgroundRect is first clipped to Background; when nothing of it is left,
// or Background is not a 32-bit bitmap, or Bitmap is not one, the plain
// gradient is painted.
void PaintGradientOverBackground(TBitmap* bitmap, const TRect& rect, const TsGradArray& steps, int factor,
                                 const TRect& backgroundRect, TBitmap* background);

// msimg32's GradientFill as the gradient unit found it at start-up; null
// before, after shut-down, or when the library or the function is missing.
using TGradientFillProc = decltype(&GradientFill);
extern TGradientFillProc GradientFillEntry;

// The gradient unit's start-up and shut-down, run by the skin library's
// units (SkinsUnits.h): load msimg32 and look up GradientFill; free it.
void InitializeGradients();
void FinalizeGradients();
