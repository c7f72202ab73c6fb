#pragma once
// The rows of a device-independent bitmap as seen through its scan lines.

#include <cstddef>
#include <cstdint>

class TBitmap;

// Row y starts at Row0 + y * Stride (the stride is negative for bottom-up bitmaps).
struct TBitmapRows {
    uint8_t* Row0 = nullptr;
    std::ptrdiff_t Stride = 0;
    int Width = 0;
    int Height = 0;

    uint8_t* Row(int y) const noexcept { return Row0 + std::ptrdiff_t(y) * Stride; }
    uint8_t* Pixel32(int x, int y) const noexcept { return Row(y) + std::ptrdiff_t(x) * 4; }
};

// The rows of a non-empty bitmap of any DIB format it already has; false (and
// nothing touched) for a null, empty or device-dependent one.
bool BitmapRowsOf(TBitmap* bitmap, TBitmapRows& rows);
