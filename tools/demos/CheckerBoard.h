#pragma once
// The checker board the image demonstrations draw transparent pictures over,
// so that what shows through them can be seen.

#include <algorithm>

#include "platform/ui/Canvas.h"

inline void PaintCheckerBoard(TCanvas* canvas, const TRect& area, int square = 8) {
    for (int y = area.Top; y < area.Bottom; y += square)
        for (int x = area.Left; x < area.Right; x += square) {
            const bool dark = ((x - area.Left) / square + (y - area.Top) / square) % 2;
            canvas->Brush()->SetColor(dark ? TColor(0x00CCCCCC) : clWhite);
            canvas->FillRect(
                TRect{x, y, std::min(x + square, int(area.Right)), std::min(y + square, int(area.Bottom))});
        }
}
