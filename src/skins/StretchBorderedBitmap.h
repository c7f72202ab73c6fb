#pragma once
// Nine-part drawing of a bordered template bitmap: corners copied, edges and
// centre tiled or stretched to fill a larger or smaller target rectangle.

#include "platform/rtl/Geometry.h"

class TBitmap;

// Edge and centre modes of StretchBorderedBitmap.
inline constexpr int kBorderedTile = 0;
inline constexpr int kBorderedStretch = 1;

// Draws SrcRect of Src into DstRect of Dst as nine parts. The margins
// rectangles hold widths (Left, Top, Right, Bottom), one for the target and
// one for the template; each side uses the smaller of its two margins on both
// bitmaps, further limited so that opposite margins fit into both rectangles.
// Corners are copied; each edge (EdgeModes.Left, .Top, .Right, .Bottom) is
// tiled from its start (mode 0, the last tile cut) or stretched (mode 1) with
// StretchBlt in HALFTONE mode; the centre is drawn the same way by CentreMode
// when DrawCentre is set. Both bitmaps must be 32-bit; SrcRect is clipped to
// Src once, the drawing to Dst. Null, empty or other bitmaps draw nothing.
void StretchBorderedBitmap(TBitmap* dst, TBitmap* src, const TRect& dstRect, bool drawCentre, int centreMode,
                           const TRect& edgeModes, const TRect& dstMargins, const TRect& srcMargins,
                           const TRect& srcRect);
