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
// The clip rectangle that stands for "no clip".
inline constexpr TRect kXcNoClipRect{2147483647, 2147483647, 2147483647, 2147483647};
// Has the control's parent erase its background onto DC (WM_ERASEBKGND with
// DC as both parameters), nothing without a parent. Clip, in DC's coordinates
// as they stand, narrows the painting. The window origin then moves by Offset,
// so that with Offset the control's place in its parent the parent paints in
// its own coordinates: on a windowed control's DC (origin at the control) as
// on a graphic control's (origin already moved back to the parent's). Origin
// and clip are given back afterwards, also when the parent raises.
void EraseWithParentBackground(TControl* control, HDC dc, TPoint offset, const TRect& clip = kXcNoClipRect);
// Offset: the control's left and top.
void EraseWithParentBackground(TControl* control, HDC dc, const TRect& clip = kXcNoClipRect);
// DrawTextW with the flags; Composited matters only with themes.
int DrawTextWithTheme(HDC dc, const String& text, TRect& rect, bool composited, UINT flags);
// ImageList_Draw; UseAlpha matters only with themes.
bool DrawImageWithAlpha(HIMAGELIST list, int index, HDC dc, int x, int y, UINT style, bool useAlpha);
bool PaintsOnGlass(TControl* control);
