#pragma once
// The master bitmap of the small hostile skins the skin fuzz targets start
// from: 48 x 24 pixels, 32 bits. Three 16 x 12 state images (each with a
// key-coloured top-left pixel) lie above their mask row, whose red byte runs
// from 0 at the left to 255 at the right of each frame. The skin options
// target finds it as the master bitmap of every skin it loads; the seed
// writer packs it into the hostile archives.

#include <cstdint>
#include <memory>

#include "platform/ui/graphics/Bitmap.h"

inline std::unique_ptr<TBitmap> SmallFuzzMaster() {
    constexpr int width = 48, height = 24, frame = 16, rows = 12;
    auto bitmap = std::make_unique<TBitmap>();
    bitmap->SetPixelFormat(pf32bit);
    bitmap->SetSize(width, height);
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(bitmap->ScanLine(y));
        for (int x = 0; x < width; ++x) {
            const uint32_t image = uint32_t(x / frame), fx = uint32_t(x % frame);
            if (y >= rows)
                row[x] = 0xFF000000u | fx * 17 << 16 | fx * 17 << 8 | fx * 17;
            else if (fx == 0 && y == 0)
                row[x] = 0x00FF00FFu;
            else
                row[x] = 0xFF000000u | (60 + 80 * image) << 16 | uint32_t(y * 20) << 8 | fx * 15;
        }
    }
    return bitmap;
}
