#pragma once
// An icon of one colour, for probing where a painter puts an icon.
//
//   const HICON icon = skinningtest::SolidIcon(0x00A05020);   // DestroyIcon when done

#include "platform/ui/Brush.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Colors.h"
#include "platform/ui/graphics/Bitmap.h"
#include "platform/win/icons/Icons.h"
#include "skins/PaintPrimitives.h"

namespace skinningtest {

// A 16 × 16 icon, opaque all over, in Colour; the caller destroys it.
inline HICON SolidIcon(TColor colour) {
    TBitmap image, mask;
    image.SetPixelFormat(pf32bit);
    image.SetSize(16, 16);
    FillRect32(&image, TRect{0, 0, 16, 16}, colour, 255);
    mask.SetMonochrome(true);
    mask.SetSize(16, 16);
    mask.Canvas()->Brush()->SetColor(clBlack);
    mask.Canvas()->FillRect(TRect{0, 0, 16, 16});
    ICONINFO info{TRUE, 0, 0, mask.Handle(), image.Handle()};
    return CreateIconIndirect(&info);
}

} // namespace skinningtest
