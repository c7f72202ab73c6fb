#include "skins/ButtonGlyph.h"

#include <algorithm>
#include <memory>

#include "platform/ui/graphics/Bitmap.h"
#include "skins/Pixels32.h"

using namespace skins;

namespace {

// Draws the Width x Height image at (Sx, 0) of the glyph to (X, Y), cut to
// Limit, leaving out pixels of the image's bottom-left colour. F below 0
// copies; otherwise blends by F.
void DrawImage(const TRows& dst, const TRows& glyph, int sx, int width, int height, long long x, long long y,
               const TRect& limit, double f, bool gray) {
    const uint32_t key = LoadPixel(glyph.Pixel32(sx, height - 1)) & 0xFFFFFFu;
    width = int(std::min<long long>(width, (long long)limit.Right - x));
    height = int(std::min<long long>(height, (long long)limit.Bottom - y));
    TSpan span;
    if (!ClipSpan(x, y, sx, 0, width, height, dst.Width, dst.Height, sx + width, glyph.Height, span)) return;
    for (int row = 0; row < span.Height; ++row) {
        uint8_t* dp = dst.Pixel32(span.DstX, span.DstY + row);
        const uint8_t* sp = glyph.Pixel32(span.SrcX, span.SrcY + row);
        for (int col = 0; col < span.Width; ++col, dp += 4, sp += 4) {
            uint32_t colour = LoadPixel(sp) & 0xFFFFFFu;
            if (colour == key) continue;
            uint8_t c[3] = {uint8_t(colour), uint8_t(colour >> 8), uint8_t(colour >> 16)};
            if (gray) c[0] = c[1] = c[2] = uint8_t((c[0] + c[1] + c[2]) / 3);
            if (f < 0) {
                StorePixel(dp, uint32_t(c[0]) | uint32_t(c[1]) << 8 | uint32_t(c[2]) << 16 | 0xFF000000u);
            } else {
                for (int i = 0; i < 3; ++i) dp[i] = RoundByte(c[i] - (c[i] - dp[i]) * f);
            }
        }
    }
}

} // namespace

void DrawButtonGlyph(TBitmap* glyph, TBitmap* dst, const TRect& rect, int state, int percent, int kind, int flags,
                     bool enabled, int imageCount) {
    TRows target;
    if (!glyph || glyph->Empty() || !Rows32(dst, target)) return;
    const bool fourBit = glyph->PixelFormat() == pf4bit;
    // The glyph read as 32-bit pixels; the caller's stays as it is.
    std::unique_ptr<TBitmap> copy;
    TBitmap* pixels = glyph;
    if (glyph->PixelFormat() != pf32bit) {
        copy = std::make_unique<TBitmap>();
        copy->Assign(glyph);
        copy->SetPixelFormat(pf32bit);
        pixels = copy.get();
    }
    TRows rows;
    if (!Rows32(pixels, rows)) return;
    // The part of the target the glyph may cover.
    const TRect limit{std::max(rect.Left, 0), std::max(rect.Top, 0), std::min(rect.Right, target.Width),
                      std::min(rect.Bottom, target.Height)};
    if (limit.Left >= limit.Right || limit.Top >= limit.Bottom) return;
    const int count = std::max(imageCount, 1);
    const double blend = percent > 0 ? std::min(percent, 100) / 100.0 : -1;
    if (count == 1) {
        double f = -1;
        bool gray = false;
        if (enabled) {
            if (kind == 0) f = blend;
        } else {
            gray = (flags & kButtonGlyphGray) != 0;
            if (flags & kButtonGlyphHalfBlend) f = 0.5;
        }
        DrawImage(target, rows, 0, rows.Width, rows.Height, rect.Left, rect.Top, limit, f, gray);
        return;
    }
    const int width = rows.Width / count;
    if (width < 1) return;
    // Image 1 where the glyph has one, and not for a 4-bit glyph.
    const int second = fourBit ? 0 : std::min(1, count - 1);
    int index = 0;
    if (enabled && kind == 1) index = second;
    else if (enabled && kind == 2) index = state >= -2 && state < count - 2 ? state + 2 : second;
    const double f = !enabled && kind == 0 ? blend : -1;
    DrawImage(target, rows, index * width, width, rows.Height, rect.Left, rect.Top, limit, f, false);
}
