#pragma once
// The X server the tests run on, through a connection of our own: the root
// window's pixels, and keys typed into a window. Kept apart from the window
// system's headers, whose names Xlib's would clash with.

#include <cstdint>
#include <vector>

// The pixels of the rectangle, 0xRRGGBB, row by row; empty when the server refuses.
std::vector<uint32_t> XRootPixels(int left, int top, int right, int bottom);
// A press and a release of Return sent to the window as events.
void XTypeReturn(unsigned long window);
// A press and a release of each key, named as X names its keysyms ("1", "minus", "a").
void XTypeKeys(unsigned long window, const std::vector<const char*>& keysymNames);
