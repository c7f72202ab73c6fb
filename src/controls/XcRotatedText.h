#pragma once
// Where a text turned by an angle goes: the box it covers and the point its
// run starts from, so that the box sits in the label's client area.

#include "platform/rtl/Alignment.h"
#include "platform/rtl/Geometry.h"

// The covered box of a run W x H pixels turned by Angle (degrees, 0 to
// 359), in four parts: with t the angle folded into one quadrant,
// A = W sin t, B = H cos t, C = W cos t, D = H sin t, each rounded.
struct TXcRotatedBox {
    int A = 0, B = 0, C = 0, D = 0;
    int Width() const noexcept { return A + B; }
    int Height() const noexcept { return C + D; }
};

TXcRotatedBox RotatedBox(int angle, int textWidth, int textHeight);
// The run's start. AutoSize: the box's top-left at (0, 0). Otherwise the box
// aligned across a client area of ClientWidth x ClientHeight and centred
// down it.
TPoint RotatedTextOrigin(const TXcRotatedBox& box, int angle, bool autoSize, TAlignment alignment, int clientWidth,
                         int clientHeight);
