#include "skins/Bitmap32Blend.h"

#include <algorithm>
#include <climits>
#include <vector>

#include "platform/rtl/Conversions.h"
#include "platform/ui/graphics/Bitmap.h"
#include "skins/ColorShift.h"
#include "skins/Pixels32.h"

using namespace skins;

namespace {

// d + (s - d) * w / 256 with the division a shift (floor).
inline uint8_t Toward(int d, int s, int w) noexcept { return uint8_t(d + (((s - d) * w) >> 8)); }

uint8_t RoundByte(double v) { return uint8_t(std::clamp<int64_t>(Round(std::clamp(v, -1.0, 256.0)), 0, 255)); }

bool SameSize(const TRows& a, const TRows& b) noexcept { return a.Width == b.Width && a.Height == b.Height; }

// Calls Op(pixel) for every pixel of a 32-bit bitmap.
template <class Op> void ForEachPixel(TBitmap* bitmap, Op op) {
    TRows rows;
    if (!Rows32(bitmap, rows)) return;
    for (int y = 0; y < rows.Height; ++y) {
        uint8_t* p = rows.Row(y);
        for (int x = 0; x < rows.Width; ++x, p += 4) op(p);
    }
}

// The drawn area of a routine given a destination and a source rectangle: the
// smaller of the two sizes, clipped to both bitmaps.
bool ClipRects(const TRect& dstRect, const TRect& srcRect, const TRows& dst, const TRows& src, TSpan& span) {
    const long long w = std::min(RectWidth(dstRect), RectWidth(srcRect));
    const long long h = std::min(RectHeight(dstRect), RectHeight(srcRect));
    return ClipSpan(dstRect.Left, dstRect.Top, srcRect.Left, srcRect.Top, w, h, dst.Width, dst.Height, src.Width,
                    src.Height, span);
}

bool ClipAt(int x, int y, const TRect& srcRect, const TRows& dst, const TRows& src, TSpan& span) {
    return ClipSpan(x, y, srcRect.Left, srcRect.Top, RectWidth(srcRect), RectHeight(srcRect), dst.Width, dst.Height,
                    src.Width, src.Height, span);
}

// A cache pixel with alpha 255.
inline void FillOpaque(uint8_t* d, const uint8_t* c) noexcept {
    d[0] = c[0];
    d[1] = c[1];
    d[2] = c[2];
    d[3] = 255;
}

} // namespace

std::unique_ptr<TBitmap> CreateBmp32(int width, int height) {
    auto bitmap = std::make_unique<TBitmap>();
    bitmap->SetPixelFormat(pf32bit);
    bitmap->SetHandleType(bmDIB);
    bitmap->SetSize(std::max(width, 0), std::max(height, 0));
    return bitmap;
}

std::unique_ptr<TBitmap> CreateBmpLike(TBitmap* bitmap) {
    auto result = std::make_unique<TBitmap>();
    if (!bitmap) return result;
    result->SetPixelFormat(bitmap->PixelFormat());
    result->SetSize(bitmap->Width(), bitmap->Height());
    return result;
}

TColor MixColors(TColor a, TColor b, double f) {
    const uint32_t ua = uint32_t(a), ub = uint32_t(b);
    uint32_t result = ua & 0xFF000000u;
    for (int shift = 0; shift < 24; shift += 8)
        result |= uint32_t(RoundByte(f * (ua >> shift & 0xFF) + (1 - f) * (ub >> shift & 0xFF))) << shift;
    return TColor(result);
}

void GrayscaleBitmap32(TBitmap* bitmap) {
    ForEachPixel(bitmap, [](uint8_t* p) { p[0] = p[1] = p[2] = uint8_t((p[0] + p[1] + p[2]) / 3); });
}

void ShiftBitmapHue(TBitmap* bitmap, int delta) {
    ForEachPixel(bitmap, [delta](uint8_t* p) {
        if ((p[0] == p[1] && p[1] == p[2]) || LoadPixel(p) == kKeyPixel) return;
        StorePixel(p, HueShiftRGB(delta, LoadPixel(p)));
    });
}

void ShiftBitmapSaturation(TBitmap* bitmap, int delta) {
    ForEachPixel(bitmap, [delta](uint8_t* p) {
        if ((p[0] == p[1] && p[1] == p[2]) || LoadPixel(p) == kKeyPixel) return;
        StorePixel(p, SaturateColor(delta, LoadPixel(p)));
    });
}

void BlendBitmapToColor(TBitmap* bitmap, TColor color, double f) {
    const uint32_t k = ColorToPixel(color);
    const double kb = k & 0xFF, kg = k >> 8 & 0xFF, kr = k >> 16 & 0xFF;
    ForEachPixel(bitmap, [&](uint8_t* p) {
        if (LoadPixel(p) == kKeyPixel) return;
        p[0] = RoundByte(f * (p[0] - kb) + kb);
        p[1] = RoundByte(f * (p[1] - kg) + kg);
        p[2] = RoundByte(f * (p[2] - kr) + kr);
    });
}

void BlendRect(TBitmap* dst, TBitmap* src, int a, TPoint dstPoint, const TRect& srcRect) {
    TRows d, s;
    TSpan span;
    if (!Rows32(dst, d) || !Rows32(src, s) || !ClipAt(dstPoint.X, dstPoint.Y, srcRect, d, s, span)) return;
    const int w = std::clamp(a, 0, 255);
    for (int y = 0; y < span.Height; ++y) {
        uint8_t* dp = d.Pixel32(span.DstX, span.DstY + y);
        const uint8_t* sp = s.Pixel32(span.SrcX, span.SrcY + y);
        for (int x = 0; x < span.Width; ++x, dp += 4, sp += 4)
            for (int c = 0; c < 3; ++c) dp[c] = Toward(sp[c], dp[c], w);
    }
}

void BlendKeyedRect(TBitmap* dst, int x, int y, uint32_t key, double f, const TRect& srcRect, TBitmap* src) {
    TRows d, s;
    TSpan span;
    if (!Rows32(dst, d) || !Rows32(src, s) || !ClipAt(x, y, srcRect, d, s, span)) return;
    for (int row = 0; row < span.Height; ++row) {
        uint8_t* dp = d.Pixel32(span.DstX, span.DstY + row);
        const uint8_t* sp = s.Pixel32(span.SrcX, span.SrcY + row);
        for (int col = 0; col < span.Width; ++col, dp += 4, sp += 4) {
            if (LoadPixel(sp) == key) continue;
            for (int c = 0; c < 3; ++c) dp[c] = RoundByte(sp[c] - (sp[c] - dp[c]) * f);
        }
    }
}

void ColorizeByMask(TBitmap* dst, TBitmap* mask, TColor color) {
    TRows d, m;
    if (!Rows32(dst, d) || !Rows32(mask, m) || !SameSize(d, m)) return;
    const uint32_t k = ColorToPixel(color);
    const int kc[3] = {int(k & 0xFF), int(k >> 8 & 0xFF), int(k >> 16 & 0xFF)};
    for (int y = 0; y < d.Height; ++y) {
        uint8_t* dp = d.Row(y);
        const uint8_t* mp = m.Row(y);
        for (int x = 0; x < d.Width; ++x, dp += 4, mp += 4)
            for (int c = 0; c < 3; ++c) dp[c] = Toward(kc[c], dp[c], mp[c]);
    }
}

namespace {

// Hands Blend each destination pixel of the span with its source pixel. With
// the cache ready a key source pixel is not blended: with FillFromCache it
// takes the cache's pixel under it, opaque, else it is left.
template <typename TBlend>
void BlendSpan(const TRows& d, const TRows& s, const TSpan& span, bool fillFromCache, const TCacheInfo& cache,
               const TBlend& blend) {
    const TCacheRows fill(cache);
    for (int y = 0; y < span.Height; ++y) {
        const int dy = span.DstY + y;
        uint8_t* dp = d.Pixel32(span.DstX, dy);
        const uint8_t* sp = s.Pixel32(span.SrcX, span.SrcY + y);
        for (int x = 0; x < span.Width; ++x, dp += 4, sp += 4) {
            if (cache.Ready && LoadPixel(sp) == kKeyPixel) {
                if (fillFromCache)
                    if (const uint8_t* cp = fill.At(span.DstX + x, dy)) FillOpaque(dp, cp);
                continue;
            }
            blend(dp, sp);
        }
    }
}

} // namespace

void AlphaBlendBitmap32(const TRect& dstRect, const TRect& srcRect, TBitmap* dst, bool fillFromCache,
                        const TCacheInfo& cache, TBitmap* src) {
    TRows d, s;
    TSpan span;
    if (!Rows32(dst, d) || !Rows32(src, s) || !ClipRects(dstRect, srcRect, d, s, span)) return;
    BlendSpan(d, s, span, fillFromCache, cache, [](uint8_t* dp, const uint8_t* sp) {
        const int sa = sp[3];
        if (sa == 0) return;
        for (int c = 0; c < 3; ++c) dp[c] = Toward(dp[c], sp[c], sa);
        dp[3] = uint8_t(dp[3] + sa * (255 - dp[3]) / 255);
    });
}

namespace {

// DrawGlyph32's blend of one pixel, at a transparency and with an optional tint.
class TGlyphBlend {
public:
    TGlyphBlend(int transparency, TColor tint) : t_(std::clamp(transparency, 0, 100)), tinted_(tint != kNoTint) {
        // Tinted channels by grey level: min(255, round(g * tint channel / 255)).
        if (!tinted_) return;
        const uint32_t tintPixel = ColorToPixel(tint);
        for (int c = 0; c < 3; ++c)
            for (int g = 0; g < 256; ++g) tinting_[c][g] = RoundByte(g * double(tintPixel >> (8 * c) & 0xFF) / 255.0);
    }

    int Transparency() const noexcept { return t_; }

    // The colour a source pixel is drawn in: its own, or its grey level through the tint.
    void Colour(const uint8_t* sp, int out[3]) const noexcept {
        if (!tinted_) {
            out[0] = sp[0], out[1] = sp[1], out[2] = sp[2];
            return;
        }
        const int g = (sp[0] + sp[1] + sp[2]) / 3;
        for (int c = 0; c < 3; ++c) out[c] = tinting_[c][g];
    }

    void operator()(uint8_t* dp, const uint8_t* sp) const noexcept {
        const int sa = sp[3];
        const int k = t_ == 0 ? sa : (100 - t_) * sa / 100;
        int c3[3];
        Colour(sp, c3);
        for (int c = 0; c < 3; ++c) dp[c] = Toward(dp[c], c3[c], k);
        if (t_ == 0) dp[3] = std::max(dp[3], sp[3]);
    }

private:
    int t_;
    bool tinted_;
    uint8_t tinting_[3][256];
};

// The source index of destination index I when W destination pixels stretch
// over Sw source pixels: the source pixel under the destination pixel's centre,
// the nearest-neighbour mapping StretchBlt draws with in COLORONCOLOR mode.
// W and Sw are at most INT_MAX, so the product fits.
inline long long StretchSourceIndex(long long i, long long w, long long sw) noexcept {
    return (2 * i + 1) * sw / (2 * w);
}

} // namespace

void DrawGlyph32(const TRect& dstRect, const TRect& srcRect, TBitmap* dst, bool reflected, int transparency,
                 TColor tint, bool fillFromCache, const TCacheInfo& cache, TBitmap* src) {
    TRows d, s;
    TSpan span;
    if (!Rows32(dst, d) || !Rows32(src, s) || !ClipRects(dstRect, srcRect, d, s, span)) return;
    const TGlyphBlend blend(transparency, tint);
    const int t = blend.Transparency();
    BlendSpan(d, s, span, fillFromCache, cache, blend);
    if (!reflected) return;

    // The reflection: rows mirrored about the image's last row, fading out.
    const int half = span.Height / 2;
    if (half == 0) return;
    const int dstBottom = span.DstY + span.Height, srcBottom = span.SrcY + span.Height;
    const int rows = std::min(half - 1, d.Height - dstBottom - 1);
    const int fade = 255 / half;
    int o = 255;
    for (int j = 1; j <= rows; ++j, o -= fade) {
        uint8_t* dp = d.Pixel32(span.DstX, dstBottom + j - 1);
        const uint8_t* sp = s.Pixel32(span.SrcX, srcBottom - j - 1);
        for (int x = 0; x < span.Width; ++x, dp += 4, sp += 4) {
            if (LoadPixel(sp) == kKeyPixel) continue;
            const int sa = sp[3];
            const int k = t == 0 ? o * (sa / 3) / 255 : (100 - t) * sa / 300 * o / 255;
            int c3[3];
            blend.Colour(sp, c3);
            for (int c = 0; c < 3; ++c) dp[c] = Toward(dp[c], c3[c], k);
        }
    }
}

void DrawGlyph32Scaled(const TRect& dstRect, const TRect& srcRect, TBitmap* dst, int transparency, TColor tint,
                       bool fillFromCache, const TCacheInfo& cache, TBitmap* src) {
    TRows d, s;
    if (!Rows32(dst, d) || !Rows32(src, s)) return;
    const long long w = RectWidth(dstRect), h = RectHeight(dstRect);
    const long long sw = RectWidth(srcRect), sh = RectHeight(srcRect);
    if (w <= 0 || h <= 0 || sw <= 0 || sh <= 0 || std::max({w, h, sw, sh}) > INT_MAX) return;
    // The part of the destination rectangle inside the destination bitmap.
    const long long x0 = std::max<long long>(dstRect.Left, 0), x1 = std::min<long long>(dstRect.Right, d.Width);
    const long long y0 = std::max<long long>(dstRect.Top, 0), y1 = std::min<long long>(dstRect.Bottom, d.Height);
    if (x0 >= x1 || y0 >= y1) return;
    // Source columns of the visible destination columns, -1 where they fall outside the source.
    std::vector<int> columns(size_t(x1 - x0));
    for (long long x = x0; x < x1; ++x) {
        const long long sx = srcRect.Left + StretchSourceIndex(x - dstRect.Left, w, sw);
        columns[size_t(x - x0)] = sx >= 0 && sx < s.Width ? int(sx) : -1;
    }
    const TGlyphBlend blend(transparency, tint);
    const TCacheRows fill(cache);
    for (long long y = y0; y < y1; ++y) {
        const long long sy = srcRect.Top + StretchSourceIndex(y - dstRect.Top, h, sh);
        if (sy < 0 || sy >= s.Height) continue;
        const uint8_t* row = s.Row(int(sy));
        uint8_t* dp = d.Pixel32(int(x0), int(y));
        for (size_t i = 0; i < columns.size(); ++i, dp += 4) {
            if (columns[i] < 0) continue;
            const uint8_t* sp = row + std::ptrdiff_t(columns[i]) * 4;
            if (cache.Ready && LoadPixel(sp) == kKeyPixel) {
                if (fillFromCache)
                    if (const uint8_t* cp = fill.At(int(x0) + int(i), int(y))) FillOpaque(dp, cp);
                continue;
            }
            blend(dp, sp);
        }
    }
}

void CopyBitmapChannel(TBitmap* bitmap32, TBitmap* bitmap8, int byteIndex, TChannelCopy direction) {
    TRows wide, narrow;
    if (byteIndex < 0 || byteIndex > 3 || !Rows32(bitmap32, wide) || !bitmap8 || bitmap8->PixelFormat() != pf8bit ||
        !RowsOf(bitmap8, narrow) || !SameSize(wide, narrow))
        return;
    for (int y = 0; y < wide.Height; ++y) {
        uint8_t* p = wide.Row(y) + byteIndex;
        uint8_t* b = narrow.Row(y);
        if (direction == ccToByteBitmap)
            for (int x = 0; x < wide.Width; ++x, p += 4) b[x] = *p;
        else
            for (int x = 0; x < wide.Width; ++x, p += 4) *p = b[x];
    }
}

void DrawMaskedImage(const TRect& dstRect, const TRect& srcRect, TBitmap* dst, const TRect& maskArea,
                     bool fillFromCache, const TCacheInfo& cache, TBitmap* src) {
    TRows d, s;
    TSpan span;
    if (!Rows32(dst, d) || !Rows32(src, s) || !ClipRects(dstRect, srcRect, d, s, span)) return;
    const long long maskOffset = RectHeight(maskArea) / 2;
    const TCacheRows fill(cache);
    const uint32_t fillPixel = ColorToPixel(cache.FillColor);
    for (int y = 0; y < span.Height; ++y) {
        const int sy = span.SrcY + y, dy = span.DstY + y;
        const long long my = sy + maskOffset;
        if (my < 0 || my >= s.Height) continue; // no mask row for this one
        uint8_t* dp = d.Pixel32(span.DstX, dy);
        const uint8_t* sp = s.Pixel32(span.SrcX, sy);
        const uint8_t* mp = s.Pixel32(span.SrcX, int(my));
        for (int x = 0; x < span.Width; ++x, dp += 4, sp += 4, mp += 4) {
            if (fillFromCache && LoadPixel(sp) == kKeyPixel) {
                if (!cache.Ready) StorePixel(dp, fillPixel);
                else if (const uint8_t* cp = fill.At(span.DstX + x, dy)) FillOpaque(dp, cp);
                else dp[3] = 255;
                continue;
            }
            if (!cache.Ready && LoadPixel(sp) == kKeyPixel) continue;
            for (int c = 0; c < 3; ++c) dp[c] = Toward(sp[c], dp[c], mp[c]);
            if (cache.Ready) dp[3] = 255;
        }
    }
}

void CopyKeyedBitmap(TBitmap* dst, TBitmap* src, int x, TColor key, int y) {
    TRows d, s;
    if (!Rows32(dst, d) || !src || src->Empty()) return;
    const uint32_t keyColour = ColorToPixel(key) & 0xFFFFFFu;
    TSpan span;
    if (!ClipSpan(x, y, 0, 0, src->Width(), src->Height(), d.Width, d.Height, src->Width(), src->Height(), span))
        return;
    // A source of another format is read through a 24-bit copy; the caller's stays as it is.
    std::unique_ptr<TBitmap> copy;
    int step = 4;
    if (src->PixelFormat() != pf32bit) {
        copy = std::make_unique<TBitmap>();
        copy->Assign(src);
        copy->SetPixelFormat(pf24bit);
        src = copy.get();
        step = 3;
    }
    if (!RowsOf(src, s)) return;
    for (int row = 0; row < span.Height; ++row) {
        uint8_t* dp = d.Pixel32(span.DstX, span.DstY + row);
        const uint8_t* sp = s.Row(span.SrcY + row) + std::ptrdiff_t(span.SrcX) * step;
        for (int col = 0; col < span.Width; ++col, dp += 4, sp += step) {
            const uint32_t colour = uint32_t(sp[0]) | uint32_t(sp[1]) << 8 | uint32_t(sp[2]) << 16;
            if (colour == keyColour) continue;
            StorePixel(dp, colour | 0xFF000000u);
        }
    }
}

// Key pixels leave the destination unless a cache tells what lies under them:
// with a ready cache and FillFromCache they take the cache pixel (its alpha
// too); without a ready cache they take the cache's FillColor. Copied pixels
// keep their alpha, except that they become opaque when the destination is
// the cache bitmap itself.
void CopyRectKeyed(TBitmap* dst, TBitmap* src, int x, bool fillFromCache, const TCacheInfo& cache, uint32_t key,
                   const TRect& srcRect, int y) {
    TRows d, s;
    TSpan span;
    if (!Rows32(dst, d) || !Rows32(src, s) || !ClipAt(x, y, srcRect, d, s, span)) return;
    const TCacheRows fill(cache);
    const uint32_t fillPixel = ColorToPixel(cache.FillColor);
    const uint32_t opaque = cache.Bmp == dst ? 0xFF000000u : 0;
    for (int row = 0; row < span.Height; ++row) {
        const int dy = span.DstY + row;
        uint8_t* dp = d.Pixel32(span.DstX, dy);
        const uint8_t* sp = s.Pixel32(span.SrcX, span.SrcY + row);
        for (int col = 0; col < span.Width; ++col, dp += 4, sp += 4) {
            const uint32_t pixel = LoadPixel(sp);
            if (pixel != key) {
                StorePixel(dp, pixel | opaque);
            } else if (!cache.Ready) {
                StorePixel(dp, fillPixel);
            } else if (fillFromCache) {
                if (const uint8_t* cp = fill.At(span.DstX + col, dy)) StorePixel(dp, LoadPixel(cp));
            }
        }
    }
}

void CopyRectSkippingColor(TBitmap* dst, TBitmap* src, int x, TColor key, const TRect& srcRect, int y) {
    TRows d, s;
    TSpan span;
    if (!Rows32(dst, d) || !Rows32(src, s) || !ClipAt(x, y, srcRect, d, s, span)) return;
    const uint32_t keyPixel = ColorToPixel(key);
    for (int row = 0; row < span.Height; ++row) {
        uint8_t* dp = d.Pixel32(span.DstX, span.DstY + row);
        const uint8_t* sp = s.Pixel32(span.SrcX, span.SrcY + row);
        for (int col = 0; col < span.Width; ++col, dp += 4, sp += 4)
            if (LoadPixel(sp) != keyPixel) StorePixel(dp, LoadPixel(sp));
    }
}

void MixBitmaps(TBitmap* result, TBitmap* a, TBitmap* b, int alpha, TBitmap* mask) {
    TRows r, ra, rb, rm;
    if (!Rows32(result, r) || !Rows32(a, ra) || !Rows32(b, rb)) return;
    if (!SameSize(r, ra) || !SameSize(r, rb)) return;
    if (mask && (!Rows32(mask, rm) || !SameSize(r, rm))) return;
    const int w = std::clamp(alpha, 0, 255);
    for (int y = 0; y < r.Height; ++y) {
        uint8_t* rp = r.Row(y);
        const uint8_t* ap = ra.Row(y);
        const uint8_t* bp = rb.Row(y);
        const uint8_t* mp = mask ? rm.Row(y) : nullptr;
        for (int x = 0; x < r.Width; ++x, rp += 4, ap += 4, bp += 4) {
            if (mp) {
                for (int c = 0; c < 3; ++c) rp[c] = Toward(bp[c], ap[c], mp[c]);
                mp += 4;
            } else {
                for (int c = 0; c < 3; ++c) rp[c] = Toward(bp[c], ap[c], w);
            }
        }
    }
}
