/*
 * Blends palette-indexed subtitle bitmaps into RGB32 and YV12 pictures in place, and judges
 * whether a subtitle is due. SubtitleRectOf gives the blenders a view of a decoded rectangle. The
 * blenders take the palette's bytes as they come, so SubtitlePaletteToYuv has to run before
 * BlendYv12 but not before BlendRgb32. Both cut the rectangle to the picture before they touch a
 * pixel.
 */
#include "preview/SubtitleBlend.h"

#include <algorithm>

#include "engine/AVUtils.h"

namespace {

int Clip(int value, int low, int high) { return std::max(low, std::min(value, high)); }

struct TAYUV {
    int a, y, u, v;
};

// Only splits the bytes: 0x80FF1020 gives 128, 255, 16, 32, whichever colour space the palette is
// in. The index is not checked against the palette's size.
TAYUV Entry(const TSubtitleRect& rect, int column, int row) {
    const uint32_t entry = rect.palette[rect.indexes[row * rect.lineSize + column]];
    return {int(entry >> 24), int(entry >> 16 & 0xFF), int(entry >> 8 & 0xFF), int(entry & 0xFF)};
}

} // namespace

// The size is cut first because the range left for the position depends on it. On a width of 720,
// a rectangle 100 wide at x = 680 moves to 620, while one 800 wide becomes 720 at x = 0 and loses
// its right columns, as indexes still points at the first pixel.
TSubtitleRect ClipSubtitleRect(const TSubtitleRect& rect, int width, int height) {
    TSubtitleRect clipped = rect;
    clipped.w = Clip(rect.w, 0, width);
    clipped.h = Clip(rect.h, 0, height);
    clipped.x = Clip(rect.x, 0, width - clipped.w);
    clipped.y = Clip(rect.y, 0, height - clipped.h);
    return clipped;
}

void BlendRgb32(uint8_t* picture, int width, int height, const TSubtitleRect& source) {
    const TSubtitleRect rect = ClipSubtitleRect(source, width, height);
    const int stride = width * 4;
    for (int row = 0; row < rect.h; ++row)
        for (int column = 0; column < rect.w; ++column) {
            const TAYUV e = Entry(rect, column, row); // a, r, g, b
            if (e.a == 0) continue;
            uint8_t* pixel = picture + (rect.y + row) * stride + (rect.x + column) * 4;
            // Blue comes first in memory, so red goes to byte 2; byte 3 is left as it was. With
            // alpha 128, old 100 and new 200 the result is 38300 / 255 = 150.
            pixel[2] = static_cast<uint8_t>(SubtitleBlend(e.a, pixel[2], e.y, 0));
            pixel[1] = static_cast<uint8_t>(SubtitleBlend(e.a, pixel[1], e.u, 0));
            pixel[0] = static_cast<uint8_t>(SubtitleBlend(e.a, pixel[0], e.v, 0));
        }
}

void BlendYv12(uint8_t* picture, int width, int height, const TSubtitleRect& source) {
    const TSubtitleRect rect = ClipSubtitleRect(source, width, height);
    // Without this, an empty rectangle at an odd x or y could still visit chroma blocks in which
    // it covers no pixel.
    if (rect.w == 0 || rect.h == 0) return;
    for (int row = 0; row < rect.h; ++row)
        for (int column = 0; column < rect.w; ++column) {
            const TAYUV e = Entry(rect, column, row);
            uint8_t& luma = picture[(rect.y + row) * width + rect.x + column];
            luma = static_cast<uint8_t>(SubtitleBlend(e.a, luma, e.y, 0));
        }
    // Odd sizes round up, so a width of 5 has 3 chroma samples per row. YV12 stores V before U.
    const int chromaWidth = (width + 1) / 2, chromaHeight = (height + 1) / 2;
    uint8_t* vPlane = picture + width * height;
    uint8_t* uPlane = vPlane + chromaWidth * chromaHeight;
    // Chroma blocks touched by the rectangle, each with the covered pixels of its 2 x 2 luma block.
    for (int by = rect.y / 2; by * 2 < rect.y + rect.h; ++by)
        for (int bx = rect.x / 2; bx * 2 < rect.x + rect.w; ++bx) {
            int alphas = 0, us = 0, vs = 0, count = 0;
            // Only the covered part of the block counts: for x = 3 and w = 4, block 1 takes column
            // 3, block 2 columns 4 and 5, and block 3 column 6.
            for (int py = std::max(by * 2, rect.y); py < std::min(by * 2 + 2, rect.y + rect.h); ++py)
                for (int px = std::max(bx * 2, rect.x); px < std::min(bx * 2 + 2, rect.x + rect.w); ++px) {
                    const TAYUV e = Entry(rect, px - rect.x, py - rect.y);
                    alphas += e.a;
                    us += e.u;
                    vs += e.v;
                    ++count;
                }
            // A block has 1, 2 or 4 covered pixels, and the shift scales the old sample to match
            // the summed values. The alphas are always divided by 4, so uncovered pixels count as
            // transparent: one opaque pixel alone gives 255 >> 2 = 63.
            const int shift = count == 4 ? 2 : count == 2 ? 1 : 0;
            const int alpha = alphas >> 2;
            uint8_t& u = uPlane[by * chromaWidth + bx];
            uint8_t& v = vPlane[by * chromaWidth + bx];
            u = static_cast<uint8_t>(SubtitleBlend(alpha, u, us, shift));
            v = static_cast<uint8_t>(SubtitleBlend(alpha, v, vs, shift));
        }
}

// Both ends are inclusive: a subtitle from 2.0 to 5.0 waits at 1.9, shows at 2.0 and at 5.0, and
// is dropped at 5.1.
TSubtitleVerdict JudgeSubtitle(double showTime, double hideTime, double pictureStart) {
    if (hideTime < pictureStart) return TSubtitleVerdict::Drop;
    return showTime <= pictureStart ? TSubtitleVerdict::Show : TSubtitleVerdict::Wait;
}

TSubtitleRect SubtitleRectOf(const AVSubtitleRect& rect) {
    TSubtitleRect result;
    result.x = rect.x;
    result.y = rect.y;
    result.w = rect.w;
    result.h = rect.h;
    // Only the pointers are taken, so the AVSubtitle must outlive the result.
    result.indexes = rect.data[0];
    result.lineSize = rect.linesize[0];
    result.palette = reinterpret_cast<const uint32_t*>(rect.data[1]);
    return result;
}

// Converts in place, so it must run just once per subtitle; a second run would treat Y, U and V as
// red, green and blue. Alpha keeps its byte, and rectangles without a palette are passed over.
void SubtitlePaletteToYuv(AVSubtitle& subtitle) {
    for (unsigned i = 0; i < subtitle.num_rects; ++i) {
        const AVSubtitleRect& rect = *subtitle.rects[i];
        auto* palette = reinterpret_cast<uint32_t*>(rect.data[1]);
        if (!palette) continue;
        for (int c = 0; c < rect.nb_colors; ++c) {
            const uint32_t argb = palette[c];
            const int r = (argb >> 16) & 0xFF, g = (argb >> 8) & 0xFF, b = argb & 0xFF;
            palette[c] = (argb & 0xFF000000u) | uint32_t(RgbToYCcir(r, g, b)) << 16 |
                         uint32_t(RgbToUCcir(r, g, b, 0)) << 8 | uint32_t(RgbToVCcir(r, g, b, 0));
        }
    }
}
