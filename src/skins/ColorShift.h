#pragma once
// Hue rotation and saturation change of single colours, as the skin
// recolouring applies them to images and section colours. The top byte of a
// colour or pixel is never changed.
//
//   ShiftColorHue(120, 0x0000FF) == 0x00FF00      // red turns green
//   ShiftColorSaturation(0x204060, -100) == 0x404040   // the channel average

#include <cstdint>

#include "platform/ui/Colors.h"

// Rotates the hue of a pixel-ordered value (red in the third byte) by Delta
// degrees, through value, saturation and hue; greys come back unchanged.
uint32_t HueShiftRGB(int delta, uint32_t color);
// Moves each colour byte away from the average of the three (toward it for a
// negative Delta) by Delta percent of its distance; -100 gives the average.
// The byte order does not matter.
uint32_t SaturateColor(int delta, uint32_t color);

// HueShiftRGB on a TColor (red in the low byte); Color itself when Delta is 0.
TColor ShiftColorHue(int delta, TColor color);
// SaturateColor on a TColor; Color itself when Delta is 0.
TColor ShiftColorSaturation(TColor color, int delta);
