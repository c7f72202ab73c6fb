/*
 * Packs decoded 4:2:0 frames into YV12 without row padding and averages the middle of such a
 * picture; both functions rely on the order Y, V, U.
 */
#include "Yv12Pictures.h"

#include <cstring>

#include "preview/PictureCopy.h"

std::vector<uint8_t> PackYv12(const AVFrame& frame) {
    std::vector<uint8_t> packed(PackedPictureSize(TAVShowMode::smYv12, frame.width, frame.height));
    uint8_t* to = packed.data();
    // Rounded up, so a picture 5 wide has chroma rows of 3.
    const int chromaWidth = (frame.width + 1) / 2, chromaHeight = (frame.height + 1) / 2;
    const struct {
        int plane, width, height;
    } planes[] = {{0, frame.width, frame.height}, {2, chromaWidth, chromaHeight}, {1, chromaWidth, chromaHeight}};
    // Copies row by row because a frame's linesize may exceed the picture's width.
    for (const auto& p : planes)
        for (int row = 0; row < p.height; ++row, to += p.width)
            std::memcpy(to, frame.data[p.plane] + row * frame.linesize[p.plane], p.width);
    return packed;
}

TTestColour MiddleColourOfYv12(const std::vector<uint8_t>& yv12, int width, int height) {
    const int chromaWidth = (width + 1) / 2, chromaHeight = (height + 1) / 2;
    const uint8_t* v = yv12.data() + width * height;
    const uint8_t* u = v + chromaWidth * chromaHeight;
    const auto mean = [](const uint8_t* plane, int stride, int x, int y, int side) {
        int sum = 0;
        for (int row = y; row < y + side; ++row)
            for (int column = x; column < x + side; ++column) sum += plane[row * stride + column];
        return sum / (side * side);
    };
    // For 320 x 240 the square starts at 128, 88 and its chroma half at 64, 44. Both sides must be
    // at least 64.
    const int x = width / 2 - 32, y = height / 2 - 32;
    return {mean(yv12.data(), width, x, y, 64), mean(u, chromaWidth, x / 2, y / 2, 32),
            mean(v, chromaWidth, x / 2, y / 2, 32)};
}
