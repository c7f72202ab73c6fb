#pragma once
// Start-up of the older effects library's units: the processor test that
// picks the effects bitmap's pixel loops, msimg32's TransparentBlt and
// AlphaBlend, Comctl32's text 4163, and the user32 and dwmapi entry points
// its window code would use. Shut-down frees the libraries and clears the
// entry points.

#include "platform/rtl/String.h"
#include "platform/win/Types.h"

// What the last unit found; every entry null where it is missing.
struct TEffectsSystemEntries {
    FARPROC MonitorFromWindow = nullptr;
    FARPROC GetMonitorInfoA = nullptr;
    FARPROC GetScrollBarInfo = nullptr;
    FARPROC SetLayeredWindowAttributes = nullptr;
    FARPROC UpdateLayeredWindow = nullptr;
    FARPROC DwmIsCompositionEnabled = nullptr;
    FARPROC DwmSetWindowAttribute = nullptr;
    FARPROC DwmEnableBlurBehindWindow = nullptr;
    bool PlatformNT = false;
};
const TEffectsSystemEntries& EffectsSystemEntries();
// Comctl32's string 4163 as start-up read it (empty when it has none).
const String& EffectsComctlText();

// The three units' work, run by the skin library's units (SkinsUnits.h).
void StartEffects();
void FinishEffects();
void StartComctlText();
void FinishComctlText();
void StartSystemEntries();
void FinishSystemEntries();
