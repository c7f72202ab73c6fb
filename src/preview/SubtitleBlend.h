#pragma once
// Burns a graphic subtitle's rectangles into a packed picture (the layouts of
// PictureCopy.h). A rectangle is first moved and cut to lie inside the
// picture. Each covered pixel is blended once with its palette entry's alpha:
// blend(a, old, new, s) = ((old << s) x (255 - a) + new x a) / (255 << s).
// On YV12 each chroma sample blends the covered pixels of its 2 x 2 block:
// the sum of their alphas >> 2 and the sum of their values, s = 2 for 4
// pixels, 1 for 2 and 0 for 1.

#include <cstdint>

#include "preview/FFSample.h"

struct TSubtitleRect {
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
    // One palette index per pixel, rows LineSize apart.
    const uint8_t* indexes = nullptr;
    int lineSize = 0;
    // RGB32: 0xAARRGGBB. YV12: alpha << 24 | Y << 16 | U << 8 | V.
    const uint32_t* palette = nullptr;
};

constexpr int SubtitleBlend(int alpha, int oldValue, int newValue, int shift) {
    return ((oldValue << shift) * (255 - alpha) + newValue * alpha) / (255 << shift);
}

// The rectangle as it is drawn on a picture of Width x Height.
TSubtitleRect ClipSubtitleRect(const TSubtitleRect& rect, int width, int height);
void BlendRgb32(uint8_t* picture, int width, int height, const TSubtitleRect& rect);
void BlendYv12(uint8_t* picture, int width, int height, const TSubtitleRect& rect);

// What a queued subtitle means for a picture starting at a time: blended and
// kept, waiting for later pictures, or over and dropped.
enum class TSubtitleVerdict { Show, Wait, Drop };
TSubtitleVerdict JudgeSubtitle(double showTime, double hideTime, double pictureStart);

// The rectangles of a decoded subtitle as TSubtitleRect.
TSubtitleRect SubtitleRectOf(const AVSubtitleRect& rect);
// Turns the decoder's ARGB palettes into alpha, Y, U, V in the bytes of each
// entry, as BlendYv12 reads them.
void SubtitlePaletteToYuv(AVSubtitle& subtitle);
