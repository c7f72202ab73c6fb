#pragma once
// The skin manager unit's start-up and shut-down (SkinsUnits.h). Start-up
// decodes the built-in form shadow images, the resources RCDATA "acSHDA"
// (active form) and "acSHDI" (inactive form), into ShadowImageActive and
// ShadowImageInactive (SkinLoading.h) with every pixel of value 0x00FFFFFF
// made 0. A resource that is missing or does not decode leaves both null:
// skins without shadow images of their own then get no shadows. When the
// program was started with "/acver" (in any case), start-up first shows the
// library's name and version in a message box. Shut-down frees both images.

#include <memory>

#include "platform/rtl/String.h"

class TBitmap;

// The PNG image of the RCDATA resource Name with 0x00FFFFFF pixels made 0;
// null when there is no such resource or it does not decode.
std::unique_ptr<TBitmap> LoadShadowImageResource(const String& name);

// Whether the program was started with "/acver" (in any case).
bool AsksSkinLibraryVersion();

void InitializeSkinManagerUnit();
void FinalizeSkinManagerUnit();
