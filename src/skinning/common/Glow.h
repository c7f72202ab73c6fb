#pragma once
// Glow windows around controls whose section has a glow. ShowGlow answers the
// glow's index (-1 when none was shown); HideGlow removes it and sets the
// index to -1.

#include <cstdint>

#include "platform/rtl/Geometry.h"
#include "platform/rtl/String.h"
#include "platform/win/Types.h"

class TsSkinManager;

int ShowGlow(const TRect& r, const TRect& realRect, const String& section, TsSkinManager* manager, HWND wnd,
             uint8_t alpha, int margin, const String& maskName);
void HideGlow(int& index);
// Frees every glow; with FreeWindows each glow window first gets its own
// procedure back and is freed. What the skin engine's ClearGlowEffects runs.
void FreeGlowEffects(bool FreeWindows);
