#pragma once
// The root window's pixels as the X server the tests run on has them, read
// through a connection of our own. Kept apart from the window system's
// headers, whose names Xlib's would clash with.

#include <cstdint>
#include <vector>

// The pixels of the rectangle, 0xRRGGBB, row by row; empty when the server refuses.
std::vector<uint32_t> XRootPixels(int left, int top, int right, int bottom);
