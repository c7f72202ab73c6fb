#pragma once
// Solid fills of device contexts by the skin painters.

#include "platform/rtl/Geometry.h"
#include "platform/ui/Colors.h"
#include "platform/win/gdi/GdiTypes.h"

// Fills the rectangle with a solid brush of ColorToRGB(Color), created and
// deleted here; the context's state is saved before and restored after.
void FillDCRect(HDC dc, const TRect& rect, TColor color);
// Fills four strips along the inside of the rectangle with one solid brush:
// the top one across the whole width, the left one below it down to the
// bottom, the bottom one right of the left strip, the right one between the
// top and bottom strips. Widths below 0 count as 0 and each strip stays inside
// the rectangle; widths of 0 paint nothing. The context's state is restored.
void FillDCEdges(HDC dc, const TRect& rect, int left, TColor color, int bottom, int right, int top);
