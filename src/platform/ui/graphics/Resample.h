#pragma once
// ResampleBitmap: scales a 24-bit or 32-bit bitmap to a new size with a
// separable filter, horizontally then vertically, with 16.16 fixed-point
// weights. Filters by number: 0 box, 1 triangle, 2 Hermite, 3 bell,
// 4 B-spline, 5 sinc product, 6 Mitchell (anything else reads as box).
//
// Dest becomes NewWidth x NewHeight in the source's format (a source of any
// other format is read through a 24-bit copy, so Dest is then 24-bit); a
// 32-bit source's alpha is resampled like its colours. A new width or height
// of 0 or less does nothing; the same size assigns the source. A source 1 pixel
// wide or high, or smaller, raises Exception "Source bitmap is too small" and
// leaves Dest as it was. Source and Dest may be the same bitmap.

#include <cstdint>

class TBitmap;

void ResampleBitmap(TBitmap* source, TBitmap* dest, int newWidth, uint8_t filter, int newHeight);
