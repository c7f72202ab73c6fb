#pragma once
// How the skin engine draws a 32-bit PNG graphic (the TPNGDraw32 its start-up
// registers): blended by its alpha over what the canvas already shows under
// Rect, with the glyph blend of the 32-bit routines.

#include "platform/rtl/Geometry.h"

class TCanvas;
class TPNGGraphic;

// In the image's own size as it is, with a fading reflection below Rect when
// Reflected is set; in another size stretched to Rect (nearest neighbour),
// without reflection. An empty image, or an empty or inverted Rect, draws nothing.
void DrawPng32(TPNGGraphic& image, TCanvas* canvas, const TRect& rect);
