#pragma once
// TCacheInfo: what lies under a control, handed to the painters. Bmp holds the
// parent's image (or is null), X and Y are the control's offset inside it,
// FillColor is the plain colour to use when there is no image (0xFF00FF, the
// key colour, meaning none) and Ready says the record has been filled.
//
// The routines that fill key pixels from the cache look up the cache pixel at
// (x + X, y + Y) for destination pixel (x, y).

#include "platform/ui/Colors.h"

class TBitmap;

struct TCacheInfo {
    TBitmap* Bmp = nullptr;
    int X = 0;
    int Y = 0;
    TColor FillColor = 0;
    bool Ready = false;
};

// The cache info of a control with nothing known under it: no bitmap, offsets
// far outside any bitmap, the key colour as fill and not ready. The skin
// library's start-up keeps a copy of it as its unit-level value.
constexpr TCacheInfo EmptyCacheInfo() noexcept { return {nullptr, -99, -99, 0xFF00FF, false}; }
