#pragma once
// The skin engine's drawing of 32-bit PNG graphics registered, as the skin
// library's start-up registers it, while in scope.

#include "platform/ui/graphics/PNGGraphic.h"
#include "skins/PngDrawing.h"

struct TPngDrawingScope {
    TPngDrawingScope() { SetPNGDraw32(DrawPng32); }
    ~TPngDrawingScope() { SetPNGDraw32(nullptr); }
    TPngDrawingScope(const TPngDrawingScope&) = delete;
    TPngDrawingScope& operator=(const TPngDrawingScope&) = delete;
};
