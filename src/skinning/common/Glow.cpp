#include "skinning/common/Glow.h"

// The glow windows themselves come with the layered-window wrappers; until
// then no control shows a glow.
int ShowGlow(const TRect&, const TRect&, const String&, TsSkinManager*, HWND, uint8_t, int, const String&) {
    return -1;
}

void HideGlow(int& index) { index = -1; }

void FreeGlowEffects(bool) {}
