#pragma once
// Backgrounds of the extended controls. Visual themes are off, so a
// control's background is always its plain colour.

#include "platform/rtl/Geometry.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Control.h"

// Fills Rect in Color (clDefault: the canvas's brush colour) and leaves the
// brush colour as it was. NeedsParentBackground matters only with themes.
void FillControlBackground(TControl* control, TCanvas* canvas, const TRect& rect, bool needsParentBackground,
                           TColor color = clDefault);
