#pragma once
// Backgrounds, text and images of the extended controls. Visual themes are
// off, so each routine takes its classic path: a control's background is
// its plain colour, text goes through DrawTextW and images through
// ImageList_Draw, and nothing paints on glass.

#include "platform/rtl/Geometry.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Control.h"
#include "platform/win/imagelist/ImageList.h"

// Fills Rect in Color (clDefault: the canvas's brush colour) and leaves the
// brush colour as it was. NeedsParentBackground matters only with themes.
void FillControlBackground(TControl* control, TCanvas* canvas, const TRect& rect, bool needsParentBackground,
                           TColor color = clDefault);
// DrawTextW with the flags; Composited matters only with themes.
int DrawTextWithTheme(HDC dc, const String& text, TRect& rect, bool composited, UINT flags);
// ImageList_Draw; UseAlpha matters only with themes.
bool DrawImageWithAlpha(HIMAGELIST list, int index, HDC dc, int x, int y, UINT style, bool useAlpha);
bool PaintsOnGlass(TControl* control);
