// Hue rotation and saturation of single colours: sector by sector, rounding of
// the rotated hue and of ties in the channels, greys, the top byte, and
// arguments far outside the usual ranges.

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>

#include "skins/ColorShift.h"

namespace {

struct TColorCase {
    int delta;
    uint32_t in;
    uint32_t out;
};

TEST(ColorShift, HueOfTColorsRotatesThroughEverySector) {
    const TColorCase cases[] = {
        {120, 0x0000FF, 0x00FF00},      // red to green
        {-120, 0x0000FF, 0xFF0000},     // red to blue
        {240, 0x00FF00, 0x0000FF},      // green to red
        {60, 0x0000FF, 0x00FFFF},       // red to yellow
        {180, 0x0000FF, 0xFFFF00},      // red to cyan
        {300, 0x0000FF, 0xFF00FF},      // red to magenta
        {360, 0x0000FF, 0x0000FF},      // a whole turn
        {-720, 0x0000FF, 0x0000FF},
        {30, 0x0080FF, 0x00FFFF},       // hue 30.1 + 30 is rounded to 60: yellow
        {120, 0x120000FF, 0x1200FF00},  // the top byte stays
        {0, 0x7F0080FF, 0x7F0080FF},    // nothing for 0
        {77, 0x808080, 0x808080},       // greys, white and black
        {77, 0xFFFFFF, 0xFFFFFF},
        {77, 0x000000, 0x000000},
    };
    for (const TColorCase& c : cases)
        EXPECT_EQ(uint32_t(ShiftColorHue(c.delta, TColor(c.in))), c.out) << c.delta << " " << std::hex << c.in;
}

TEST(ColorShift, HueOfPixelsRoundsChannelsToEven) {
    const TColorCase cases[] = {
        {240, 0xAAFF0000, 0xAA0000FF},  // red pixel to blue, alpha kept
        {10, 0xC86432, 0xC87D32},       // hue 20 to 30: T = 125
        {0, 0xC86432, 0xC86432},        // a rotation by 0 gives the colour back
        {30, 0xFD0000, 0xFD7E00},       // T = 126.5 rounds to 126
        {30, 0xFF0000, 0xFF8000},       // T = 127.5 rounds to 128
    };
    for (const TColorCase& c : cases)
        EXPECT_EQ(HueShiftRGB(c.delta, c.in), c.out) << c.delta << " " << std::hex << c.in;
    // Extreme rotations stay inside the colour wheel and keep value and saturation.
    for (int delta : {INT_MAX, INT_MIN, INT_MIN + 1}) {
        const uint32_t shifted = HueShiftRGB(delta, 0x33FF0000);
        EXPECT_EQ(shifted >> 24, 0x33u);
        const int r = int(shifted >> 16 & 0xFF), g = int(shifted >> 8 & 0xFF), b = int(shifted & 0xFF);
        EXPECT_EQ(std::max({r, g, b}), 255) << delta;
        EXPECT_EQ(std::min({r, g, b}), 0) << delta;
    }
}

TEST(ColorShift, SaturationMovesChannelsAroundTheirAverage) {
    const TColorCase cases[] = {
        {-100, 0x204060, 0x404040},      // the grey of the channel average
        {100, 0x204060, 0x004080},       // the average stays, the others move twice as far
        {100, 0x0000F0, 0x0000FF},       // limited to 0..255
        {50, 0x020100, 0x020100},        // 2.5 rounds to 2, -0.5 to 0
        {50, 0x030300, 0x040400},        // 3.5 rounds to 4
        {-50, 0x000090, 0x181860},       // halfway toward the average 48
        {0, 0x7F204060, 0x7F204060},
        {-100, 0x7F204060, 0x7F404040},  // the top byte stays
        {100, 0x808080, 0x808080},       // greys, white and black
        {-100, 0xFFFFFF, 0xFFFFFF},
        {100, 0x000000, 0x000000},
        {INT_MAX, 0x204060, 0x0040FF},   // huge deltas are limited, not wrapped
        {INT_MIN, 0x204060, 0xFF4000},
    };
    for (const TColorCase& c : cases)
        EXPECT_EQ(uint32_t(ShiftColorSaturation(TColor(c.in), c.delta)), c.out) << c.delta << " " << std::hex << c.in;
    // The byte order does not matter to the pixel form.
    EXPECT_EQ(SaturateColor(100, 0x99604020), 0x99804000u);
}

} // namespace
