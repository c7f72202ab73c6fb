/*
 * Checks how CopyPicture moves a packed picture into a sample whose rows may lie further apart.
 * Numbered makes source bytes that can be told apart, PackedPictureSize gives the block's size,
 * and the sample is then compared with the source. The tests cover a pitch equal to the row
 * length, a sample too small for the picture, and wider pitches, for which the place of a byte is
 * worked out here, independently of the code under test.
 */
#include <gtest/gtest.h>

#include <memory>
#include <numeric>
#include <vector>

#include "platform/media/MediaFormats.h"
#include "preview/PictureCopy.h"

namespace {

// A block of exactly Size bytes on the heap, so that AddressSanitizer sees a read past it.
std::unique_ptr<uint8_t[]> Numbered(size_t size) {
    auto block = std::make_unique<uint8_t[]>(size);
    // 13 is odd, so the values repeat only after 256 bytes, and a byte taken from a nearby wrong
    // place shows as a mismatch.
    for (size_t i = 0; i < size; ++i) block[i] = static_cast<uint8_t>(i * 13 + 7);
    return block;
}

TEST(PreviewPictureCopy, AWidePictureCopiesInOneMoveWithinItsBlock) {
    // 854 x 480: the bitmap rule pads the rows, the packed picture does not.
    const size_t packed = PackedPictureSize(TAVShowMode::smYv12, 854, 480);
    // Packed is 854 * 480 + 2 * 427 * 240 = 614'880 bytes. The sample size is that of rows 856
    // bytes wide, 856 * 480 * 3 / 2 = 616'320, so 1440 bytes of it lie past the picture.
    const TMediaType type = VideoInfoType(MEDIASUBTYPE_YV12, 854, 480, 400000);
    const size_t sampleSize = VideoInfoOf(type.get())->bmiHeader.biSizeImage;
    ASSERT_EQ(packed, 614'880u);
    ASSERT_EQ(sampleSize, 616'320u);
    const auto picture = Numbered(packed);
    std::vector<uint8_t> sample(sampleSize, 0xEE);
    CopyPicture(TAVShowMode::smYv12, {picture.get(), packed, 854, 480}, sample.data(), sample.size(), 854);
    EXPECT_TRUE(std::equal(picture.get(), picture.get() + packed, sample.begin()));
    EXPECT_EQ(sample[packed], 0xEE);
}

TEST(PreviewPictureCopy, ASmallerSampleTakesWhatFits) {
    const size_t packed = PackedPictureSize(TAVShowMode::smRgb32, 4, 4);
    const auto picture = Numbered(packed);
    // Half of the 64 bytes, which is two of the four rows of 16.
    std::vector<uint8_t> sample(packed / 2);
    CopyPicture(TAVShowMode::smRgb32, {picture.get(), packed, 4, 4}, sample.data(), sample.size(), 16);
    EXPECT_TRUE(std::equal(sample.begin(), sample.end(), picture.get()));
}

// The renderer widened the pitch: rows go one by one, every plane's last row
// included; chroma rows lie half the pitch apart, rounded up for an odd pitch.
TEST(PreviewPictureCopy, RowsGoOneByOneAtAWiderPitch) {
    struct {
        TAVShowMode mode;
        int width, height, stride;
    } const cases[] = {
        {TAVShowMode::smYv12, 5, 3, 8},
        {TAVShowMode::smYv12, 5, 3, 5},
        {TAVShowMode::smYv12, 5, 3, 7},
        {TAVShowMode::smYv12, 4, 4, 8},
        {TAVShowMode::smYv12, 6, 5, 10},
        {TAVShowMode::smRgb32, 3, 3, 16},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " at " << c.stride);
        const size_t packed = PackedPictureSize(c.mode, c.width, c.height);
        const auto picture = Numbered(packed);
        const bool yv12 = c.mode == TAVShowMode::smYv12;
        const int chromaWidth = (c.width + 1) / 2, chromaRows = (c.height + 1) / 2;
        const size_t sampleSize = static_cast<size_t>(c.stride) * c.height +
                                  (yv12 ? 2 * static_cast<size_t>((c.stride + 1) / 2) * chromaRows : 0);
        std::vector<uint8_t> sample(sampleSize, 0xEE);
        CopyPicture(c.mode, {picture.get(), packed, c.width, c.height}, sample.data(), sample.size(), c.stride);
        const int rowBytes = yv12 ? c.width : c.width * 4;
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < rowBytes; ++x)
                ASSERT_EQ(sample[y * c.stride + x], picture[y * rowBytes + x]) << "row " << y << " byte " << x;
        if (!yv12) continue;
        for (int plane = 0; plane < 2; ++plane)
            for (int y = 0; y < chromaRows; ++y)
                for (int x = 0; x < chromaWidth; ++x) {
                    // For 5 x 3 at pitch 8 the last chroma byte (plane 1, row 1, byte 2) is read
                    // at 15 + 3 * 3 + 2 = 26 and expected at 24 + 3 * 4 + 2 = 38.
                    const size_t from = c.width * c.height + (plane * chromaRows + y) * chromaWidth + x;
                    const size_t to = c.stride * c.height + (plane * chromaRows + y) * ((c.stride + 1) / 2) + x;
                    ASSERT_EQ(sample[to], picture[from]) << "plane " << plane << " row " << y << " byte " << x;
                }
    }
}

} // namespace
