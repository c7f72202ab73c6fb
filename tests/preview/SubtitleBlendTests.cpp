/*
 * Checks that a subtitle rectangle is blended into RGB32 and YV12 pictures at the right place and
 * strength, and how a queued subtitle is judged against a picture's time. Both blending tests fill
 * a small picture with 100, draw one solid rectangle from RectCases on it and compare every pixel
 * with a value worked out from where the rectangle should land. Inside gives that expected
 * coverage for luma, RGB and chroma alike.
 */
#include <gtest/gtest.h>

#include <vector>

#include "preview/SubtitleBlend.h"

namespace {

// A rectangle of one opaque-enough palette entry.
struct TSolidRect {
    // Every pixel has index 1, which selects the given entry; index 0 is not used. The rect points
    // into this object's own vector and palette, so it is valid only as long as the object lives,
    // and a copied object's rect would still point at the original.
    TSolidRect(int x, int y, int w, int h, uint32_t entry)
        : indexes(static_cast<size_t>(std::max(w, 1) * std::max(h, 1)), 1), palette{0, entry} {
        rect.x = x;
        rect.y = y;
        rect.w = w;
        rect.h = h;
        rect.indexes = indexes.data();
        rect.lineSize = std::max(w, 1);
        rect.palette = palette;
    }
    std::vector<uint8_t> indexes;
    uint32_t palette[2];
    TSubtitleRect rect;
};

struct TRectCase {
    int x, y, w, h;
    // Where it lands once moved inside the picture.
    int drawnX, drawnY, drawnW, drawnH;
};

// Odd and even sizes, because YV12 shares one chroma sample among 2x2 pixels and an odd edge
// leaves blocks that are only partly inside the picture.
const int kPictureSizes[][2] = {{3, 3}, {4, 4}, {5, 3}};

// Each row gives the rectangle as asked for and then as drawn. In a 3x3 picture the fourth row
// asks for 2x2 at 2,2 and gets it whole at 1,1: it is moved, not cut. Only a rectangle larger than
// the picture loses size.
std::vector<TRectCase> RectCases(int width, int height) {
    return {
        {1, 1, 1, 1, 1, 1, 1, 1},
        {0, 0, width, height, 0, 0, width, height},
        {1, 0, 2, 3 > height ? height : 3, 1, 0, 2, 3 > height ? height : 3},
        // Partly outside: moved back in.
        {width - 1, height - 1, 2, 2, width - 2, height - 2, 2, 2},
        // Larger than the picture: cut to it.
        {-2, -1, width + 3, height + 2, 0, 0, width, height},
    };
}

bool Inside(const TRectCase& c, int x, int y) {
    return x >= c.drawnX && x < c.drawnX + c.drawnW && y >= c.drawnY && y < c.drawnY + c.drawnH;
}

TEST(PreviewSubtitleBlend, Rgb32BlendsEveryCoveredPixelOnce) {
    for (const auto& size : kPictureSizes) {
        const int width = size[0], height = size[1];
        for (const TRectCase& c : RectCases(width, height)) {
            SCOPED_TRACE(testing::Message() << width << "x" << height << " rect " << c.x << "," << c.y << " "
                                            << c.w << "x" << c.h);
            std::vector<uint8_t> picture(static_cast<size_t>(width * height * 4), 100);
            // Alpha 51 of (R 250, G 0, B 150): 100 -> 130, 80, 110 once, further each time again.
            const TSolidRect rect(c.x, c.y, c.w, c.h, 0x33FA0096);
            BlendRgb32(picture.data(), width, height, rect.rect);
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x) {
                    // The bytes lie in the order blue, green, red, and the fourth must stay
                    // untouched. A pixel blended twice would show, as red would go from 130 on to
                    // 154.
                    const uint8_t* pixel = &picture[(y * width + x) * 4];
                    const bool inside = Inside(c, x, y);
                    EXPECT_EQ(pixel[2], inside ? 130 : 100) << x << "," << y;
                    EXPECT_EQ(pixel[1], inside ? 80 : 100) << x << "," << y;
                    EXPECT_EQ(pixel[0], inside ? 110 : 100) << x << "," << y;
                    EXPECT_EQ(pixel[3], 100);
                }
        }
    }
}

TEST(PreviewSubtitleBlend, Yv12BlendsLumaOnceAndChromaByBlock) {
    for (const auto& size : kPictureSizes) {
        const int width = size[0], height = size[1];
        // Rounded up, so a 3x3 picture has 2x2 samples in each chroma plane, and 9 + 2 * 4 = 17
        // bytes in all.
        const int chromaWidth = (width + 1) / 2, chromaHeight = (height + 1) / 2;
        for (const TRectCase& c : RectCases(width, height)) {
            SCOPED_TRACE(testing::Message() << width << "x" << height << " rect " << c.x << "," << c.y << " "
                                            << c.w << "x" << c.h);
            std::vector<uint8_t> picture(static_cast<size_t>(width * height + 2 * chromaWidth * chromaHeight), 100);
            // Alpha 204, Y 200, U 50, V 150.
            const TSolidRect rect(c.x, c.y, c.w, c.h, 0xCCC83296);
            BlendYv12(picture.data(), width, height, rect.rect);
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x)
                    EXPECT_EQ(picture[y * width + x], Inside(c, x, y) ? SubtitleBlend(204, 100, 200, 0) : 100)
                        << "luma " << x << "," << y;
            // In YV12 the V plane comes right after the luma, and U follows it.
            const uint8_t* v = picture.data() + width * height;
            const uint8_t* u = v + chromaWidth * chromaHeight;
            for (int by = 0; by < chromaHeight; ++by)
                for (int bx = 0; bx < chromaWidth; ++bx) {
                    int covered = 0;
                    for (int y = by * 2; y < by * 2 + 2; ++y)
                        for (int x = bx * 2; x < bx * 2 + 2; ++x) covered += Inside(c, x, y) && x < width && y < height;
                    // A rectangle can cover 0, 1, 2 or 4 pixels of a 2x2 block but not 3, so the
                    // average needs no division other than a shift.
                    ASSERT_NE(covered, 3);
                    // The colour is passed as a sum over the covered pixels, and the shift divides
                    // it by their number: two pixels of U 50 give 100, shifted by 1.
                    const int shift = covered == 4 ? 2 : covered == 2 ? 1 : 0;
                    // Alpha is averaged over all four places of the block, covered or not: 51 for
                    // one pixel, 102 for two, 204 for four. At an odd edge the places outside the
                    // picture count as uncovered, so even a full rectangle is fainter there.
                    const int alpha = covered * 204 >> 2;
                    const int expectedU = covered ? SubtitleBlend(alpha, 100, covered * 50, shift) : 100;
                    const int expectedV = covered ? SubtitleBlend(alpha, 100, covered * 150, shift) : 100;
                    EXPECT_EQ(u[by * chromaWidth + bx], expectedU) << "U block " << bx << "," << by;
                    EXPECT_EQ(v[by * chromaWidth + bx], expectedV) << "V block " << bx << "," << by;
                }
        }
    }
}

TEST(PreviewSubtitleBlend, QueuedSubtitlesShowWaitOrGo) {
    // Both ends of the interval count as shown: a picture at exactly 1.0 or 2.0 still gets the
    // subtitle. An earlier picture keeps it waiting, and a later one drops it.
    struct {
        double show, hide, picture;
        TSubtitleVerdict verdict;
    } const cases[] = {
        {1.0, 2.0, 1.5, TSubtitleVerdict::Show},
        {1.0, 2.0, 1.0, TSubtitleVerdict::Show},
        {1.0, 2.0, 2.0, TSubtitleVerdict::Show},
        {1.0, 2.0, 0.5, TSubtitleVerdict::Wait},
        {1.0, 2.0, 2.5, TSubtitleVerdict::Drop},
    };
    for (const auto& c : cases)
        EXPECT_EQ(JudgeSubtitle(c.show, c.hide, c.picture), c.verdict) << c.show << ".." << c.hide << " at " << c.picture;
}

} // namespace
