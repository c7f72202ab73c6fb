#pragma once
// The skin border of a control painted into its cached image, with an extra
// plain frame of a given width in the control's colour, and that frame copied
// onto a device context; what the frame adapter and the form skinning's fast
// painting use.
//
//   TRect inner;
//   PaintControlBorder(dc, TRect{0, 0, w, h}, 2, inner, state, *data);
//   // inner: the rectangle inside the frame

#include "platform/rtl/Geometry.h"
#include "platform/win/Types.h"

class TsCommonData;

// With a border mask (Data.BorderIndex valid): the mask is painted into R of
// the cached image (prepared first) in State (limited to the section's
// states) over the parent's background, and Inner is R inset by the mask's
// margins; with Width not 0 the strips between the mask's margins and Width
// are filled with the control's colour (opaque), Inner becomes R inset by
// Width, and the Width-wide frame of R is copied from the cached image to DC
// unless DC is the cached image's own. Without a mask, a Width-wide frame of R
// is filled with the control's colour on DC and Inner is R inset by Width.
// Inner never has a negative size.
void PaintControlBorder(HDC dc, const TRect& r, int width, TRect& inner, int state, TsCommonData& data);
