// The fonts of the non-client metrics, as the wrappers draw captions, menus
// and status texts with them.

#include "platform/ui/Canvas.h"
#include "platform/ui/Font.h"
#include "platform/win/Constants.h"
#include "platform/win/system/SystemMetrics.h"
#include "platform/win/text/Text.h"
#include "skinning/wrappers/WrapperBase.h"

// Makes a new font from the system's non-client metrics and, through SetCanvasSystemFont, puts it
// on a canvas. Kinds run from 1 to 5: kind 3 takes fonts[2], the menu font. Any other kind, or a
// failed query, gives null; a font returned is the caller's to free.
HFONT CreateSystemFont(int Kind) {
    if (Kind < 1 || Kind > 5) return nullptr;
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof(metrics);
    if (!SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0)) return nullptr;
    const LOGFONTW* fonts[] = {&metrics.lfCaptionFont, &metrics.lfSmCaptionFont, &metrics.lfMenuFont,
                               &metrics.lfStatusFont, &metrics.lfMessageFont};
    return CreateFontIndirectW(fonts[Kind - 1]);
}

void SetCanvasSystemFont(TCanvas* Canvas, int Kind) {
    if (!Canvas) return;
    // The handle goes over to the canvas's font and is not freed here. When no font could be made,
    // the canvas keeps the one it has.
    if (HFONT font = CreateSystemFont(Kind)) Canvas->Font()->SetHandle(font);
}
