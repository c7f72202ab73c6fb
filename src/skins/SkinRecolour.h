#pragma once
// Recolouring a loaded skin: its hue rotated by a number of degrees, or its
// colours made stronger or weaker by a percentage, over the master bitmap,
// the images with bitmaps of their own, every section's colours, font and
// contour colours and gradient colours, and the skin's shadow and border
// colours. A skin load runs the hue first, then the saturation.

class TsSkinManager;

// Nothing for 0. With the skin's BIKEEPHUE not 0 the title buttons keep
// their colours: the close buttons (and with BIKEEPHUE 1 also maximize,
// minimize, restore and help), big and small, and their "GLOW0" images that
// have bitmaps of their own.
void ApplyHueOffset(TsSkinManager& manager, int delta);
// Nothing for 0; Delta counts modulo 101 with its sign (150 is 49, -150 is
// -49, 101 changes nothing).
void ApplySaturation(TsSkinManager& manager, int delta);
