#pragma once
// The "disabled" look of a glyph: its shape pressed into the face, a
// highlight one pixel right and down and a shadow at the shape itself.

#include <memory>

#include "platform/ui/graphics/Bitmap.h"

// A new bitmap of the source's size in the key colour, with the source's
// non-key pixels drawn as clBtnHighlight at (+1, +1) and clBtnShadow over
// them at (0, 0).
std::unique_ptr<TBitmap> CreateEmbossedBitmap(TBitmap* source, TColor key);
