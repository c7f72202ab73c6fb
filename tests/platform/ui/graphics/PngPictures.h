#pragma once
// Decoded PNG pictures of chosen pixels for the tests of PNG drawing and
// icons: the pixels are written as a PNG file by libpng and read back by the
// decoder, so the tests see what a loaded file gives.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/rtl/Streams.h"
#include "platform/ui/graphics/PNGGraphic.h"
#include "platform/ui/graphics/PngOracle.h"

namespace graphicstest {

// The decoder's picture of a PNG file.
inline std::unique_ptr<TPNGGraphic> DecodePng(const std::vector<uint8_t>& file) {
    auto picture = std::make_unique<TPNGGraphic>();
    TBytesStream stream(file);
    picture->LoadFromStream(stream);
    return picture;
}

// A PNG file of 0xAARRGGBB pixels (rows top down): colour type 6, or 2 (the
// alpha byte ignored) when Alpha is false.
inline std::vector<uint8_t> PngFileOf(int width, int height, const std::vector<uint32_t>& pixels, bool alpha = true) {
    std::vector<uint8_t> samples;
    for (const uint32_t p : pixels) {
        samples.insert(samples.end(), {uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p)});
        if (alpha) samples.push_back(uint8_t(p >> 24));
    }
    return WritePngSamples(width, height, alpha ? 6 : 2, samples);
}

inline std::unique_ptr<TPNGGraphic> Png32(int width, int height, const std::vector<uint32_t>& pixels) {
    return DecodePng(PngFileOf(width, height, pixels, true));
}
inline std::unique_ptr<TPNGGraphic> Png24(int width, int height, const std::vector<uint32_t>& pixels) {
    return DecodePng(PngFileOf(width, height, pixels, false));
}
// An indexed picture: one palette index a pixel over 0x00RRGGBB colours.
inline std::unique_ptr<TPNGGraphic> PngIndexed(int width, int height, const std::vector<uint8_t>& indexes,
                                               const std::vector<uint32_t>& colours) {
    std::vector<uint8_t> palette;
    for (const uint32_t c : colours) palette.insert(palette.end(), {uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c)});
    return DecodePng(WritePngSamples(width, height, 3, indexes, palette));
}

} // namespace graphicstest
