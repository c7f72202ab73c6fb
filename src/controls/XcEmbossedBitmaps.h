#pragma once
// The "disabled" look of a glyph: its shape pressed into the face, a
// highlight one pixel right and down and a shadow at the shape itself.

#include <memory>

#include "platform/ui/graphics/Bitmap.h"

class TCanvas;
class TCustomImageList;

// A new bitmap of the source's size in BackColor, with the source's non-key
// pixels drawn as Highlight at (+1, +1) when WithHighlight and as Shadow
// over them at (0, 0). A monochrome source keys on its white.
std::unique_ptr<TBitmap> CreateEmbossedBitmapEx(TBitmap* source, TColor key, TColor backColor, bool withHighlight,
                                                TColor shadow, TColor highlight);
// On the key colour, in clBtnHighlight and clBtnShadow.
std::unique_ptr<TBitmap> CreateEmbossedBitmap(TBitmap* source, TColor key);
// On clBtnFace, in clBtnHighlight and clBtnShadow.
std::unique_ptr<TBitmap> CreateStandardEmbossedBitmap(TBitmap* source, TColor key);

// The shape of the list's image Index (its mask) stamped on the canvas at
// (X, Y) in Shadow, over a Highlight copy at (X + 1, Y + 1) when
// WithHighlight; what lies around the shape stays.
void DrawImageEmbossed(TCustomImageList* images, TCanvas* canvas, int x, int y, int index, TColor shadow,
                       TColor highlight, bool withHighlight);
