#pragma once
// The glyph of a skinned button drawn for its state.

#include "platform/rtl/Geometry.h"

class TBitmap;

// Flags of DrawButtonGlyph for a glyph of one image drawn disabled; they combine, the grey first.
inline constexpr int kButtonGlyphHalfBlend = 1; // blended half way into the target
inline constexpr int kButtonGlyphGray = 2;      // turned grey

// Draws the glyph image for the state into the 32-bit target at Rect's
// top-left corner, cut to Rect and to the target. The glyph (of any format) is
// read as 32-bit pixels; in every image the colour of its bottom-left pixel is
// transparent. Copied pixels become opaque; blends with factor F give each
// colour byte round(S - (S - D) * F) and keep the target's alpha.
//
// One image (ImageCount 1 or less): enabled, a plain copy, or for Kind 0 with
// Percent above 0 a blend by Percent / 100; disabled, greyed first when Flags
// hold kButtonGlyphGray, then blended by 0.5 with kButtonGlyphHalfBlend, else
// copied.
//
// Several images side by side, each Width / ImageCount wide: image 0 when
// disabled or for Kind 0, image 1 for Kind 1 (0 for a 4-bit glyph), image
// State + 2 for Kind 2 when there is one (else as for Kind 1), image 0 for other
// kinds. A disabled glyph of Kind 0 with Percent above 0 is blended by
// Percent / 100, any other copied.
//
// Nothing for a null or empty glyph, a target that is not 32-bit, or images
// less than a pixel wide.
void DrawButtonGlyph(TBitmap* glyph, TBitmap* dst, const TRect& rect, int state, int percent, int kind, int flags,
                     bool enabled, int imageCount);
