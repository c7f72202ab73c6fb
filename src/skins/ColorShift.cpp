/*
 * Recolours single values by turning the hue angle or by scaling each channel's distance from the
 * average. The two routines on plain 32-bit values do the arithmetic and carry the top byte over;
 * the two TColor routines wrap them and return early for a delta of 0. Only the hue depends on
 * which byte is red, so only that wrapper swaps red and blue before and after.
 */
#include "skins/ColorShift.h"

#include <algorithm>
#include <cmath>

#include "skins/PaintPrimitives.h"
#include "skins/Pixels32.h"

using skins::RoundByte;

uint32_t HueShiftRGB(int delta, uint32_t color) {
    const int r = int(color >> 16 & 0xFF), g = int(color >> 8 & 0xFF), b = int(color & 0xFF);
    const int v = std::max({r, g, b});
    const int range = v - std::min({r, g, b});
    // This also keeps the divisions by v and by range below away from zero.
    if (v == 0 || range == 0) return color; // saturation 0: greys keep their value
    const double s = double(range) / v;

    double h;
    if (r == v) h = double(g - b) * 60 / range;
    else if (g == v) h = 120 + double(b - r) * 60 / range;
    else h = 240 + double(r - g) * 60 / range;
    // Red as the maximum with more blue than green gives a negative angle: 0xFF00FF yields -60,
    // which becomes 300.
    if (h < 0) h += 360;

    // Nearest, ties to even (the rounding mode the program keeps).
    int shifted = int(std::lrint(h + delta) % 360);
    // The C++ remainder keeps its sign: pure red turned by -30 gives -30, then 330, which is
    // sector 5 with f 0.5.
    if (shifted < 0) shifted += 360;
    const int sector = shifted / 60;
    const double f = shifted / 60.0 - sector;
    const double value = v;
    const double p = std::clamp(value * (1 - s), 0.0, 255.0);
    const double q = std::clamp(value * (1 - f * s), 0.0, 255.0);
    const double t = std::clamp(value * (1 - (1 - f) * s), 0.0, 255.0);

    double nr, ng, nb;
    switch (sector) {
    case 0: nr = value, ng = t, nb = p; break;
    case 1: nr = q, ng = value, nb = p; break;
    case 2: nr = p, ng = value, nb = t; break;
    case 3: nr = p, ng = q, nb = value; break;
    case 4: nr = t, ng = p, nb = value; break;
    default: nr = value, ng = p, nb = q; break;
    }
    return (color & 0xFF000000u) | uint32_t(RoundByte(nr)) << 16 | uint32_t(RoundByte(ng)) << 8 | RoundByte(nb);
}

uint32_t SaturateColor(int delta, uint32_t color) {
    const int c0 = int(color & 0xFF), c1 = int(color >> 8 & 0xFF), c2 = int(color >> 16 & 0xFF);
    const double average = (c0 + c1 + c2) / 3.0;
    // With delta 50, 0x204060 has the average 64, so 96 moves to 112 and 32 to 16, giving
    // 0x104070.
    auto move = [&](int x) { return uint32_t(RoundByte(x - (average - x) * delta / 100.0)); };
    return (color & 0xFF000000u) | move(c2) << 16 | move(c1) << 8 | move(c0);
}

TColor ShiftColorHue(int delta, TColor color) {
    if (delta == 0) return color;
    return TColor(SwapRedBlue(HueShiftRGB(delta, SwapRedBlue(uint32_t(color)))));
}

TColor ShiftColorSaturation(TColor color, int delta) {
    if (delta == 0) return color;
    return TColor(SaturateColor(delta, uint32_t(color)));
}
