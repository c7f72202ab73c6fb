/*
 * Copies a picture in one block when the rows are equally far apart on both sides, else plane by
 * plane and row by row. CopyPicture works out from the mode and the strides where each plane
 * starts in both blocks; CopyPlane copies the rows and checks the bounds. No state is kept between
 * calls.
 */
#include "preview/PictureCopy.h"

#include <algorithm>
#include <cstring>

namespace {

struct TPlane {
    size_t offset;
    size_t stride;
    int rows;
};

// Rounds up, so an odd width or height keeps a chroma sample for its last column or row: 5 gives
// 3.
constexpr int HalfUp(int value) { return (value + 1) / 2; }

// Copies Rows rows of RowBytes from one plane to the other, within both blocks.
void CopyPlane(const TPackedPicture& picture, const TPlane& from, uint8_t* sample, size_t sampleSize,
               const TPlane& to, size_t rowBytes) {
    // The shortest of the three, so a row cannot run into the next one on either side.
    const size_t bytes = std::min({rowBytes, from.stride, to.stride});
    for (int row = 0; row < std::min(from.rows, to.rows); ++row) {
        const size_t source = from.offset + row * from.stride;
        const size_t target = to.offset + row * to.stride;
        // Offsets do not shrink from row to row, so once a row does not fit, no later one does.
        if (source + bytes > picture.size || target + bytes > sampleSize) return;
        std::memcpy(sample + target, picture.data + source, bytes);
    }
}

} // namespace

size_t PackedPictureSize(TAVShowMode mode, int width, int height) {
    if (mode == TAVShowMode::smRgb32) return static_cast<size_t>(width) * 4 * height;
    // A 5 x 3 YV12 picture takes 15 + 2 * 3 * 2 = 27 bytes.
    return static_cast<size_t>(width) * height + 2 * static_cast<size_t>(HalfUp(width)) * HalfUp(height);
}

int PackedStride(TAVShowMode mode, int width) { return mode == TAVShowMode::smRgb32 ? width * 4 : width; }

void CopyPicture(TAVShowMode mode, const TPackedPicture& picture, uint8_t* sample, size_t sampleSize,
                 int outputStride) {
    const int width = picture.width, height = picture.height;
    const size_t packedStride = static_cast<size_t>(PackedStride(mode, width));
    const size_t stride = static_cast<size_t>(outputStride);
    // Equal strides mean the chroma rows match too, as both sides halve them with the same
    // rounding.
    if (stride == packedStride) {
        const size_t packed = std::min(PackedPictureSize(mode, width, height), picture.size);
        std::memcpy(sample, picture.data, std::min(packed, sampleSize));
        return;
    }
    CopyPlane(picture, {0, packedStride, height}, sample, sampleSize, {0, stride, height}, packedStride);
    if (mode == TAVShowMode::smRgb32) return;
    const size_t chromaBytes = static_cast<size_t>(HalfUp(width));
    const size_t packedChroma = chromaBytes * HalfUp(height);
    const size_t sampleChromaStride = static_cast<size_t>(HalfUp(outputStride));
    const size_t sampleChroma = sampleChromaStride * HalfUp(height);
    // For a 6 x 4 picture and an output stride of 8, the chroma planes start at 24 and 30 in the
    // picture and at 32 and 40 in the sample.
    const size_t packedY = packedStride * height, sampleY = stride * height;
    for (int plane = 0; plane < 2; ++plane)
        CopyPlane(picture, {packedY + plane * packedChroma, chromaBytes, HalfUp(height)}, sample, sampleSize,
                  {sampleY + plane * sampleChroma, sampleChromaStride, HalfUp(height)}, chromaBytes);
}
