#pragma once
// The per-pixel loop of MixBitmaps. Internal to the skins library.

#include <cstdint>

namespace skins {

// N pixels: R = B + (A - B) * W / 256 per colour channel (floored), W the
// weight 0..255 or, with a mask row M, the mask's byte of that channel. R's
// alpha bytes stay. R may be A or B.
void MixRow(uint8_t* r, const uint8_t* a, const uint8_t* b, const uint8_t* m, int weight, int n) noexcept;

} // namespace skins
