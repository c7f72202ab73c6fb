/*
 * Draws a PNG graphic onto a canvas by way of a 32-bit work bitmap: the canvas area is copied in,
 * the glyph blend lays the image over it, and the result is copied back.
 */
#include "skins/PngDrawing.h"

#include <climits>

#include "platform/ui/Canvas.h"
#include "platform/ui/graphics/PNGGraphic.h"
#include "platform/win/gdi/Gdi.h"
#include "skins/Bitmap32Blend.h"
#include "skins/Pixels32.h"

void DrawPng32(TPNGGraphic& image, TCanvas* canvas, const TRect& rect) {
    const long long width = skins::RectWidth(rect), height = skins::RectHeight(rect);
    if (image.Empty() || width <= 0 || height <= 0) return;
    // The reflection lies below Rect, within half the image's height.
    const bool ownSize = width == image.Width() && height == image.Height();
    const bool reflect = image.Reflected && ownSize;
    // An image 100 pixels high needs 150 rows with its reflection. The sum stays in 64 bits until
    // the test below, so the later casts to int cannot cut it.
    const long long workHeight = reflect ? height + height / 2 : height;
    if (width > INT_MAX || workHeight > INT_MAX) return;
    // Blended over a copy of what the canvas shows there, then copied back.
    const auto work = CreateBmp32(int(width), int(workHeight));
    const HDC target = canvas->Handle();
    const HDC workDc = work->Canvas()->Handle();
    // This has to precede the blend, which mixes the image with the pixels already in the work
    // bitmap.
    BitBlt(workDc, 0, 0, work->Width(), work->Height(), target, rect.Left, rect.Top, SRCCOPY);
    const TRect whole{0, 0, image.Width(), image.Height()};
    if (ownSize)
        DrawGlyph32(whole, whole, work.get(), reflect, 0, kNoTint, false, EmptyCacheInfo(), &image);
    else
        DrawGlyph32Scaled(TRect{0, 0, int(width), int(height)}, whole, work.get(), 0, kNoTint, false, EmptyCacheInfo(),
                          &image);
    BitBlt(target, rect.Left, rect.Top, work->Width(), work->Height(), workDc, 0, 0, SRCCOPY);
}
