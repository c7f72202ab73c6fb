/*
 * Changes pixels of 32-bit bitmaps in place and draws text into them. The rectangle routines
 * obtain the rows and a clipped rectangle before their loops, which then run on bare pointers
 * without further checks. Where a byte's new value depends on nothing but its old value and its
 * channel, a 256-entry table is built first and the loop just looks it up. Text goes through a
 * temporary bitmap whose bytes act as blend weights; DrawSkinnedText picks the colours from a skin
 * section and calls DrawTextToBitmap32 once per layer.
 */
#include "skins/PaintPrimitives.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "platform/ui/Canvas.h"
#include "platform/ui/Font.h"
#include "platform/ui/graphics/Bitmap.h"
#include "platform/win/text/Text.h"
#include "skins/Bitmap32Blend.h"
#include "skins/SkinData.h"
#include "skins/SkinManager.h"
#include "skins/SkinCaptions.h"
#include "skins/WindowSkinningServices.h"

namespace {

using skins::LoadPixel;
using skins::StorePixel;
using skins::TRows;

// The part of Rect inside a Width x Height bitmap, computed in 64 bits; false
// when nothing is left.
bool ClipToRows(const TRect& rect, const TRows& rows, TRect& clipped) noexcept {
    const long long left = std::max<long long>(rect.Left, 0), top = std::max<long long>(rect.Top, 0);
    const long long right = std::min<long long>(rect.Right, rows.Width);
    const long long bottom = std::min<long long>(rect.Bottom, rows.Height);
    // Inverted rectangles fail here too, and Clipped is then left unset. Past this test all four
    // bounds lie within the bitmap, so the casts to int lose nothing.
    if (left >= right || top >= bottom) return false;
    clipped = TRect{int(left), int(top), int(right), int(bottom)};
    return true;
}

// The rows of a 32-bit bitmap and the part of Rect inside it.
bool RowsAndRect(TBitmap* bitmap, const TRect& rect, TRows& rows, TRect& clipped) {
    // The order matters: ClipToRows reads the width and height that Rows32 fills in.
    return skins::Rows32(bitmap, rows) && ClipToRows(rect, rows, clipped);
}

// The largest side of the temporary bitmap text is drawn into: far more than
// any caption needs, and small enough that the bitmap can always be made.
constexpr long long kMaxTextSide = 1 << 14;

} // namespace

// 0x11223344 becomes 0x44332211.
uint32_t SwapBytes32(uint32_t value) noexcept {
    return (value >> 24) | (value >> 8 & 0xFF00u) | (value << 8 & 0xFF0000u) | (value << 24);
}

// 0x11223344 becomes 0x11443322; applying it twice gives the value back.
uint32_t SwapRedBlue(uint32_t value) noexcept {
    return (value & 0xFF00FF00u) | (value & 0xFFu) << 16 | (value >> 16 & 0xFFu);
}

uint32_t GetBmpPixel32(TBitmap* bitmap, int x, int y) {
    TRows rows;
    if (!skins::Rows32(bitmap, rows) || x < 0 || y < 0 || x >= rows.Width || y >= rows.Height) return 0;
    return LoadPixel(rows.Pixel32(x, y));
}

void SetBmpPixel32(TBitmap* bitmap, int x, int y, uint32_t value) {
    TRows rows;
    if (!skins::Rows32(bitmap, rows) || x < 0 || y < 0 || x >= rows.Width || y >= rows.Height) return;
    StorePixel(rows.Pixel32(x, y), value);
}

void FillInt32(uint32_t* dest, int count, uint32_t value) noexcept {
    if (dest && count > 0) std::fill_n(dest, count, value);
}

// Rows of a DIB section are 4-byte aligned and pixels 4 bytes wide, so a row
// of 32-bit pixels may be filled as 32-bit values.
void FillRect32(TBitmap* bitmap, const TRect& rect, TColor color, uint8_t alpha) {
    TRows rows;
    TRect r;
    if (!RowsAndRect(bitmap, rect, rows, r)) return;
    // The mask drops the colour's own top byte, so that Alpha alone decides the pixel's alpha.
    const uint32_t value = uint32_t(alpha) << 24 | (::SwapRedBlue(uint32_t(color)) & 0x00FFFFFFu);
    for (int y = r.Top; y < r.Bottom; ++y)
        FillInt32(reinterpret_cast<uint32_t*>(rows.Pixel32(r.Left, y)), r.Width(), value);
}

void TintRect32(TBitmap* bitmap, const TRect& rect, TColor color, uint8_t alpha, int percent) {
    TRows rows;
    TRect r;
    if (!RowsAndRect(bitmap, rect, rows, r)) return;
    const uint32_t k = ColorToPixel(color);
    // The bytes are listed in memory order, blue first, so that index c matches p[c] in the loops.
    const int kc[3] = {int(k & 0xFF), int(k >> 8 & 0xFF), int(k >> 16 & 0xFF)};
    // Every byte value maps the same way: a table per channel.
    uint8_t table[3][256];
    // With 25 percent and C = 200, X = 100 becomes 100 + 25 = 125. A percentage outside 0..100
    // overshoots, and RoundByte limits the result to a byte.
    for (int c = 0; c < 3; ++c)
        for (int x = 0; x < 256; ++x) table[c][x] = skins::RoundByte(x - percent * double(x - kc[c]) / 100.0);
    for (int y = r.Top; y < r.Bottom; ++y) {
        uint8_t* p = rows.Pixel32(r.Left, y);
        for (int x = r.Left; x < r.Right; ++x, p += 4) {
            for (int c = 0; c < 3; ++c) p[c] = table[c][p[c]];
            p[3] = alpha;
        }
    }
}

void FillAlphaChannel(TBitmap* bitmap, const TRect& rect, uint8_t alpha, bool keepKey) {
    TRows rows;
    TRect r;
    if (!RowsAndRect(bitmap, rect, rows, r)) return;
    for (int y = r.Top; y < r.Bottom; ++y) {
        uint8_t* p = rows.Pixel32(r.Left, y);
        // With KeepKey all four bytes are compared, so a pixel of the key colour whose alpha is no
        // longer 0 is overwritten like the others.
        for (int x = r.Left; x < r.Right; ++x, p += 4)
            if (!keepKey || LoadPixel(p) != kKeyPixel) p[3] = alpha;
    }
}

void FillBorderStrips32(TBitmap* bitmap, const TRect& rect, int leftWidth, TColor color, int bottomWidth,
                        int rightWidth, int topWidth) {
    const int l = rect.Left, t = rect.Top, r = rect.Right, b = rect.Bottom;
    // The strips share no pixel. A 10 x 10 rectangle with all widths 2 gets a top of 10 x 2, a
    // left of 2 x 8, a bottom of 8 x 2 and a right of 2 x 6. A width of 0 gives an empty strip,
    // which FillRect32 skips.
    FillRect32(bitmap, TRect{l, t, r, t + topWidth}, color, 255);
    FillRect32(bitmap, TRect{l, t + topWidth, l + leftWidth, b}, color, 255);
    FillRect32(bitmap, TRect{l + leftWidth, b - bottomWidth, r, b}, color, 255);
    FillRect32(bitmap, TRect{r - rightWidth, t + topWidth, r, b - bottomWidth}, color, 255);
}

void BlendRectToColor(TBitmap* bitmap, const TRect& rect, int percent, TColor color) {
    TRows rows;
    // The rows are needed before the clipping, because the inclusive bounds are limited by the
    // bitmap's size before one is added; a Right of INT_MAX would overflow otherwise.
    if (!skins::Rows32(bitmap, rows)) return;
    // Inclusive bounds: one past them is the exclusive rectangle to clip.
    const TRect inclusive{rect.Left, rect.Top, int(std::min<long long>(rect.Right, rows.Width - 1)) + 1,
                          int(std::min<long long>(rect.Bottom, rows.Height - 1)) + 1};
    TRect r;
    if (!ClipToRows(inclusive, rows, r)) return;
    const uint32_t k = ColorToPixel(TColor(ColorToRGB(color)));
    const int kc[3] = {int(k & 0xFF), int(k >> 8 & 0xFF), int(k >> 16 & 0xFF)};
    // The share of the old pixel that stays: at 50 percent, P = 101 and C = 200 give 50.5 + 100 =
    // 150.5, stored as 150.
    const double f = percent / 100.0;
    uint8_t table[3][256];
    for (int c = 0; c < 3; ++c)
        for (int p = 0; p < 256; ++p) table[c][p] = skins::RoundByte(p * f + kc[c] * (1.0 - f));
    for (int y = r.Top; y < r.Bottom; ++y) {
        uint8_t* p = rows.Pixel32(r.Left, y);
        for (int x = r.Left; x < r.Right; ++x, p += 4)
            for (int c = 0; c < 3; ++c) p[c] = table[c][p[c]];
    }
}

void PremultiplyRect(TBitmap* bitmap, const TRect& rect) {
    TRows rows;
    TRect r;
    if (!RowsAndRect(bitmap, rect, rows, r)) return;
    for (int y = r.Top; y < r.Bottom; ++y) {
        uint8_t* p = rows.Pixel32(r.Left, y);
        for (int x = r.Left; x < r.Right; ++x, p += 4) {
            // The alpha itself is kept, so a second pass over the same pixels would scale them
            // again. Byte 200 at alpha 128 gives (25600 + 127) / 255 = 100; at alpha 0 every
            // colour byte gives 127 / 255 = 0.
            const uint32_t a = p[3];
            if (a == 255) continue;
            if (LoadPixel(p) == 0x00FFFFFFu) {
                StorePixel(p, 0);
                continue;
            }
            for (int c = 0; c < 3; ++c) p[c] = uint8_t((p[c] * a + 127) / 255);
        }
    }
}

void PremultiplyBitmap(TBitmap* bitmap) {
    if (bitmap) PremultiplyRect(bitmap, TRect{0, 0, bitmap->Width(), bitmap->Height()});
}

void GrayAndFadeBitmap(TBitmap* bitmap, int flags, TControl* control, TPoint point, const TCacheInfo& cache) {
    TRows rows;
    if (!skins::Rows32(bitmap, rows)) return;
    if (flags & kGrayAndFadeGray) GrayscaleBitmap32(bitmap);
    if (!(flags & kGrayAndFadeFade)) return;
    if (cache.Ready && cache.Bmp) {
        const int x = cache.X + point.X, y = cache.Y + point.Y;
        BlendKeyedRect(bitmap, 0, 0, kKeyPixel, 0.4, TRect{x, y, x + rows.Width, y + rows.Height}, cache.Bmp);
    } else {
        const TColor toward = cache.FillColor == kKeyColor ? GetControlBGColor(control) : cache.FillColor;
        // The width and height may be passed as inclusive bounds, since BlendRectToColor limits
        // them to the last column and row.
        BlendRectToColor(bitmap, TRect{0, 0, rows.Width, rows.Height}, 50, toward);
    }
}

void DrawTextToBitmap32(TBitmap* bitmap, const String& text, TColor color, UINT flags, const TRect& rect,
                        bool ansi) {
    TRows target;
    const long long width = skins::RectWidth(rect), height = skins::RectHeight(rect);
    if (text.empty() || !skins::Rows32(bitmap, target) || width <= 0 || height <= 0 || width > kMaxTextSide ||
        height > kMaxTextSide)
        return;
    // Clipping comes before the temporary bitmap is made, so text wholly outside the target costs
    // no drawing. The span later tells which part of the temporary bitmap lands where.
    skins::TSpan span;
    if (!skins::ClipSpan(rect.Left, rect.Top, 0, 0, width, height, target.Width, target.Height, int(width),
                         int(height), span))
        return;

    const std::unique_ptr<TBitmap> temp = CreateBmp32(int(width), int(height));
    TRows work;
    if (!skins::Rows32(temp.get(), work)) return;
    for (int y = 0; y < work.Height; ++y)
        FillInt32(reinterpret_cast<uint32_t*>(work.Row(y)), work.Width, 0x00FFFFFFu);
    TCanvas* canvas = temp->Canvas();
    canvas->SetFont(bitmap->Canvas()->Font());
    // Black on white turns each byte into the share of background that remains: 255 where no text
    // fell, 0 where it covers fully.
    canvas->Font()->SetColor(clBlack);
    const HDC dc = CanvasTextDC(canvas);
    // Keeps GDI from painting the text's cells in the background colour, which would spoil the
    // white that marks untouched pixels.
    SetBkMode(dc, TRANSPARENT);
    TRect all{0, 0, work.Width, work.Height};
    if (ansi) {
        std::string bytes = text.ToUtf8();
        RECT r{all.Left, all.Top, all.Right, all.Bottom};
        DrawTextA(dc, bytes.c_str(), int(bytes.size()), &r, flags);
    } else {
        DrawTextOnDC(dc, text, all, flags);
    }

    const uint32_t k = ColorToPixel(TColor(ColorToRGB(color)));
    const int kc[3] = {int(k & 0xFF), int(k >> 8 & 0xFF), int(k >> 16 & 0xFF)};
    for (int row = 0; row < span.Height; ++row) {
        const uint8_t* t = work.Pixel32(span.SrcX, span.SrcY + row);
        uint8_t* d = target.Pixel32(span.DstX, span.DstY + row);
        for (int col = 0; col < span.Width; ++col, t += 4, d += 4) {
            // White has to be skipped, not blended: with t = 255 the formula turns D = 100 over C
            // = 0 into 25500 >> 8 = 99, and the pixel would also become opaque. The top byte is
            // masked off because it says nothing about the text.
            if ((LoadPixel(t) & 0x00FFFFFFu) == 0x00FFFFFFu) continue;
            // D = 100, C = 200 and t = 128 give (-12800 + 51200) >> 8 = 150; t = 0 gives exactly
            // C.
            for (int c = 0; c < 3; ++c) d[c] = uint8_t(((d[c] - kc[c]) * t[c] + kc[c] * 256) >> 8);
            d[3] = 255;
        }
    }
}

void DrawSkinnedText(TBitmap* bitmap, const String& text, bool contours, TsSkinManager* manager, bool hot,
                     int sectionIndex, UINT flags, const TRect& rect) {
    // The bitmap is tested here because the fallback below reads its canvas font.
    if (text.empty() || !bitmap || skins::RectWidth(rect) <= 0 || skins::RectHeight(rect) <= 0) return;
    if (!manager) manager = DefaultManager;
    // The default manager may be null as well, and the index must be known valid before it selects
    // an element of gd.
    if (!manager || !manager->IsValidSkinIndex(sectionIndex)) {
        DrawTextToBitmap32(bitmap, text, bitmap->Canvas()->Font()->Color(), flags, rect);
        return;
    }
    const TsGeneralData& section = manager->gd[size_t(sectionIndex)];
    // A section with a single state uses its normal colours even when Hot is set.
    const TsFontColor& font = section.Props[hot && section.States > 1 ? 1 : 0].FontColor;
    if (contours) {
        const struct {
            TColor color;
            int dx, dy;
        } sides[] = {{font.Left, -1, 0}, {font.Top, 0, -1}, {font.Right, 1, 0}, {font.Bottom, 0, 1}};
        for (const auto& side : sides)
            if (side.color != -1)
                DrawTextToBitmap32(bitmap, text, side.color, flags,
                                   TRect{rect.Left + side.dx, rect.Top + side.dy, rect.Right + side.dx,
                                         rect.Bottom + side.dy});
    }
    // Drawn last, so that the text covers the contour copies beneath it and they show just around
    // its edges.
    DrawTextToBitmap32(bitmap, text, font.Color, flags, rect);
}

void DrawSkinnedText(TBitmap* bitmap, const String& text, bool contours, bool, TsSkinManager* manager, bool hot,
                     int sectionIndex, UINT flags, const TRect& rect) {
    DrawSkinnedText(bitmap, text, contours, manager, hot, sectionIndex, flags, rect);
}
