/*
 * Resizes a pixel buffer by building the new one beside the old and copying the rows that fit.
 */
#include "platform/win/pixels/Surface.h"

#include <algorithm>
#include <cstring>

#include "platform/win/pixels/FreshPages.h"

void TSurface::Resize(int newWidth, int newHeight) {
    newWidth = std::max(newWidth, 0);
    newHeight = std::max(newHeight, 0);
    if (newWidth == width && newHeight == height) return;
    std::vector<uint32_t> resized;
    resized.reserve(size_t(newWidth) * size_t(newHeight));
    // Reserving allocates without writing, so the pages can be asked for before the resize below
    // zeroes them.
    FaultInPagesAtOnce(resized.data(), resized.capacity() * sizeof(uint32_t));
    resized.resize(size_t(newWidth) * size_t(newHeight));
    const int keepWidth = std::min(width, newWidth), keepHeight = std::min(height, newHeight);
    for (int y = 0; y < keepHeight; ++y)
        std::memcpy(resized.data() + size_t(y) * size_t(newWidth), Row(y), size_t(keepWidth) * sizeof(uint32_t));
    pixels = std::move(resized);
    // Changed only now, because Row above steps through the old pixels by the old width.
    width = newWidth;
    height = newHeight;
    dirty &= TRegion(RECT{0, 0, width, height});
}
