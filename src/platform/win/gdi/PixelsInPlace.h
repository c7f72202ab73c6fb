#pragma once
// Writing a DC's pixels in place, for a picture made elsewhere at its final
// size: the video renderer converts a picture shown at its own size straight
// into the window instead of into a bitmap it then copies.

#include <cstddef>
#include <cstdint>
#include <functional>

#include "platform/win/gdi/GdiTypes.h"

// When DC draws on 32-bit colour pixels (a window or a memory DC) and its clip
// holds Area (logical coordinates) whole, calls Draw with Area's top-left
// pixel and the bytes from a row to the one below, marks Area drawn and
// answers true; otherwise draws nothing and answers false. Draw writes each
// pixel of Area as 0xAARRGGBB.
bool DrawPixelsInPlace(HDC dc, const RECT& area, const std::function<void(uint8_t* first, ptrdiff_t stride)>& draw);
