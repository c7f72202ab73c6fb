#pragma once
// Packed YV12 pictures in the preview's tests: made from decoded frames, as
// the decode thread queues them, and read back from delivered samples.

#include <cstdint>
#include <vector>

#include "TestMedia.h"

// A decoded YUV 4:2:0 picture packed as Y, V, U, rows as wide as the planes.
std::vector<uint8_t> PackYv12(const AVFrame& frame);
// The average colour of a 64 x 64 square in the middle of a packed YV12 picture.
TTestColour MiddleColourOfYv12(const std::vector<uint8_t>& yv12, int width, int height);
