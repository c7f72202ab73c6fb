#pragma once
// Small 32-bit bitmaps written and read as tables of pixel values (rows top
// down, 0xAARRGGBB) for the tests of the pixel routines of the graphics and the skins.

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <vector>

#include "platform/ui/graphics/Bitmap.h"

namespace graphicstest {

// A Width x Height pf32bit bitmap; Pixels lists the rows top down, or holds
// one value for every pixel.
inline std::unique_ptr<TBitmap> Bitmap32(int width, int height, const std::vector<uint32_t>& pixels) {
    if (pixels.size() != 1 && pixels.size() != size_t(width) * size_t(height))
        throw std::invalid_argument("the pixel table does not fit the bitmap");
    auto bitmap = std::make_unique<TBitmap>();
    bitmap->SetPixelFormat(pf32bit);
    bitmap->SetSize(width, height);
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(bitmap->ScanLine(y));
        for (int x = 0; x < width; ++x) row[x] = pixels.size() == 1 ? pixels[0] : pixels[size_t(y * width + x)];
    }
    return bitmap;
}

inline std::vector<uint32_t> Pixels(TBitmap& bitmap) {
    std::vector<uint32_t> out;
    for (int y = 0; y < bitmap.Height(); ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(bitmap.ScanLine(y));
        out.insert(out.end(), row, row + bitmap.Width());
    }
    return out;
}

inline uint32_t Pixel(TBitmap& bitmap, int x, int y) { return reinterpret_cast<const uint32_t*>(bitmap.ScanLine(y))[x]; }

} // namespace graphicstest
