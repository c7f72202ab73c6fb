/*
 * Paints solid areas straight onto a device context. Both fills take the same path: save the
 * context, make one brush, fill, restore the context, delete the brush. If the context can't be
 * saved they return before a brush exists, so nothing is painted and nothing needs freeing.
 */
#include "skins/DcFills.h"

#include <algorithm>

#include "platform/win/gdi/Gdi.h"

namespace {

// A strip of the rectangle (Left, Top, Right, Bottom in 64 bits) limited to it.
RECT Strip(const TRect& rect, long long left, long long top, long long right, long long bottom) {
    // The upper bound is raised to low for an inverted rectangle, because std::clamp is undefined
    // when its bounds are reversed.
    auto within = [](long long v, int low, int high) { return int(std::clamp<long long>(v, low, std::max(low, high))); };
    return RECT{within(left, rect.Left, rect.Right), within(top, rect.Top, rect.Bottom),
                within(right, rect.Left, rect.Right), within(bottom, rect.Top, rect.Bottom)};
}

} // namespace

void FillDCRect(HDC dc, const TRect& rect, TColor color) {
    const int saved = SaveDC(dc);
    if (!saved) return;
    const HBRUSH brush = CreateSolidBrush(ColorToRGB(color));
    const RECT area{rect.Left, rect.Top, rect.Right, rect.Bottom};
    FillRect(dc, &area, brush);
    RestoreDC(dc, saved);
    DeleteObject(ToGdiObject(brush));
}

void FillDCEdges(HDC dc, const TRect& rect, int left, TColor color, int bottom, int right, int top) {
    left = std::max(left, 0);
    bottom = std::max(bottom, 0);
    right = std::max(right, 0);
    top = std::max(top, 0);
    if (left == 0 && bottom == 0 && right == 0 && top == 0) return;
    const int saved = SaveDC(dc);
    if (!saved) return;
    const HBRUSH brush = CreateSolidBrush(ColorToRGB(color));
    const long long l = rect.Left, t = rect.Top, r = rect.Right, b = rect.Bottom;
    // For a 100 x 50 rectangle at (0, 0) and widths of 10 these are (0,0,100,10), (0,10,10,50),
    // (10,40,100,50) and (90,10,100,40), so no pixel is filled twice. The 64-bit sums can't
    // overflow before Strip cuts them.
    const RECT strips[] = {
        Strip(rect, l, t, r, t + top),
        Strip(rect, l, t + top, l + left, b),
        Strip(rect, l + left, b - bottom, r, b),
        Strip(rect, r - right, t + top, r, b - bottom),
    };
    for (const RECT& strip : strips)
        if (strip.left < strip.right && strip.top < strip.bottom) FillRect(dc, &strip, brush);
    RestoreDC(dc, saved);
    DeleteObject(ToGdiObject(brush));
}
