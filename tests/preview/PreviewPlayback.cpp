/*
 * Works out from the bytes of a delivered picture which number and which second of the numbered
 * fixture it shows. RGB pictures are first brought to luma or Y, U, V, so both show modes end in
 * the same test readers.
 */
#include "PreviewPlayback.h"

#include "Yv12Pictures.h"

namespace {
constexpr int kPlaybackWidth = 320, kPlaybackHeight = 240;

// A studio-range Y, U, V of an RGB pixel.
TTestColour ColourOfRgb(int r, int g, int b) {
    // Weights are in 1/256, and the added 128 rounds. White gives Y = 16 + 56228 / 256 = 235 with
    // U and V at 128; black gives 16, 128, 128.
    return {16 + (66 * r + 129 * g + 25 * b + 128) / 256, 128 + (-38 * r - 74 * g + 112 * b + 128) / 256,
            128 + (112 * r - 94 * g - 18 * b + 128) / 256};
}
} // namespace

int DeliveredPictureIndex(TAVShowMode mode, const std::vector<uint8_t>& bytes) {
    if (mode == TAVShowMode::smYv12) {
        // YV12 starts with its luma plane, so the top kTestIndexBlock rows are enough. A shorter
        // buffer gives -1.
        if (bytes.size() < size_t(kPlaybackWidth) * kTestIndexBlock) return -1;
        return ReadTestPictureIndex(bytes.data(), kPlaybackWidth);
    }
    // The index blocks are black or white: green tells them apart as luma does.
    std::vector<uint8_t> luma(size_t(kPlaybackWidth) * kTestIndexBlock);
    if (bytes.size() < luma.size() * 4) return -1;
    // Pixels are stored blue, green, red and a fourth byte, so green is at 1, 5, 9 and so on.
    for (size_t i = 0; i < luma.size(); ++i) luma[i] = bytes[i * 4 + 1];
    return ReadTestPictureIndex(luma.data(), kPlaybackWidth);
}

int DeliveredPictureSecond(TAVShowMode mode, const std::vector<uint8_t>& bytes) {
    if (mode == TAVShowMode::smYv12)
        return NearestTestSecond(MiddleColourOfYv12(bytes, kPlaybackWidth, kPlaybackHeight));
    // Row 120, column 160: (120 * 320 + 160) * 4 = 154240. The caller must pass a whole picture.
    const size_t middle = (size_t(kPlaybackHeight / 2) * kPlaybackWidth + kPlaybackWidth / 2) * 4;
    return NearestTestSecond(ColourOfRgb(bytes[middle + 2], bytes[middle + 1], bytes[middle]));
}

std::vector<int> DeliveredIndexes(TAVShowMode mode, const std::vector<TRecordingRenderer::TRecord>& records) {
    std::vector<int> indexes;
    // Unreadable pictures stay in the list as -1, so each index lines up with its record.
    for (const auto& record : records) indexes.push_back(DeliveredPictureIndex(mode, record.bytes));
    return indexes;
}
