#pragma once
// Copies a packed picture as the decode thread queues it into a media
// sample whose rows may be further apart. Packed YV12 is the Y plane (width x
// height), then the V and the U plane (ceil(width / 2) x ceil(height / 2)
// each); packed RGB32 is height rows of width x 4 bytes. In the sample, YV12
// rows of the Y plane are Stride apart and those of V and U, which follow,
// ceil(Stride / 2) apart, as the video renderer reads them. Nothing is read
// outside the picture's block and nothing written outside the sample; what
// does not fit is left out.

#include <cstddef>
#include <cstdint>

#include "preview/AVConfig.h"

struct TPackedPicture {
    const uint8_t* data = nullptr;
    size_t size = 0;
    int width = 0;
    int height = 0;
};

// Bytes of a packed picture of the mode.
size_t PackedPictureSize(TAVShowMode mode, int width, int height);
// Bytes per row of the packed picture's first plane.
int PackedStride(TAVShowMode mode, int width);
void CopyPicture(TAVShowMode mode, const TPackedPicture& picture, uint8_t* sample, size_t sampleSize,
                 int outputStride);
