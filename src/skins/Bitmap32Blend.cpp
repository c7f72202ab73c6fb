#include "skins/Bitmap32Blend.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <vector>

#include "platform/rtl/Conversions.h"
#include "platform/ui/graphics/Bitmap.h"
#include "skins/BlendKernels.h"
#include "skins/ColorShift.h"
#include "skins/MixRows.h"
#include "skins/Pixels32.h"

using namespace skins;

namespace {

// d + (s - d) * w / 256 with the division a shift (floor).
inline uint8_t Toward(int d, int s, int w) noexcept { return uint8_t(d + (((s - d) * w) >> 8)); }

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

// The vector loops for drawing S on D; none when both are the same pixels,
// where each pixel must see those drawn before it as the per-pixel code does.
inline const TBlendKernels* KernelsFor(const TRows& d, const TRows& s) noexcept {
    return d.Row0 == s.Row0 ? nullptr : BlendKernels();
}

// Whether to walk the rows of D from the last to the first: with the vector
// loops on a bottom-up bitmap that is the order they lie in memory, which
// reads and writes faster. Not where key pixels may take their cache pixels
// from D itself, whose rows then must be drawn in the per-pixel code's order.
inline bool LastRowFirst(const TBlendKernels* kernels, const TRows& d, const TCacheRows& fill) noexcept {
    return kernels && d.Stride < 0 && !(fill.Valid && fill.Rows.Row0 == d.Row0);
}

// The row of a walk of N rows at step I.
inline int RowAt(int i, int n, bool lastFirst) noexcept { return lastFirst ? n - 1 - i : i; }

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

// Every pixel but greys and key pixels through Change, a pure function of the
// pixel: a skin's images repeat their colours, so the last answers are kept
// in a small table of the call (a direct-mapped one, by the colour bytes).
template <class Change> void ChangeColouredPixels(TBitmap* bitmap, Change change) {
    constexpr size_t kSlots = 4096;
    struct TSlot {
        uint32_t from = 0, to = 0;
        bool used = false;
    };
    std::vector<TSlot> memo(kSlots);
    ForEachPixel(bitmap, [&](uint8_t* p) {
        if ((p[0] == p[1] && p[1] == p[2]) || LoadPixel(p) == kKeyPixel) return;
        const uint32_t pixel = LoadPixel(p);
        TSlot& slot = memo[((pixel & 0xFFFFFF) * 0x9E3779B1u) >> 20];
        if (!slot.used || slot.from != pixel) slot = TSlot{pixel, change(pixel), true};
        StorePixel(p, slot.to);
    });
}

void ShiftBitmapHue(TBitmap* bitmap, int delta) {
    ChangeColouredPixels(bitmap, [delta](uint32_t pixel) { return HueShiftRGB(delta, pixel); });
}

void ShiftBitmapSaturation(TBitmap* bitmap, int delta) {
    ChangeColouredPixels(bitmap, [delta](uint32_t pixel) { return SaturateColor(delta, pixel); });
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
// takes the cache's pixel under it, opaque, else it is left. Run(kernels, d, s,
// n, stopAtKey) is the vector loop of the same blend.
template <typename TBlend, typename TRun>
void BlendSpan(const TRows& d, const TRows& s, const TSpan& span, bool fillFromCache, const TCacheInfo& cache,
               const TBlend& blend, const TRun& run) {
    const TCacheRows fill(cache);
    const TBlendKernels* kernels = KernelsFor(d, s);
    const bool lastFirst = LastRowFirst(kernels, d, fill);
    for (int i = 0; i < span.Height; ++i) {
        const int y = RowAt(i, span.Height, lastFirst);
        const int dy = span.DstY + y;
        uint8_t* const dp = d.Pixel32(span.DstX, dy);
        const uint8_t* const sp = s.Pixel32(span.SrcX, span.SrcY + y);
        RunRow(
            kernels, span.Width,
            [&](int x, int n) { return run(*kernels, dp + 4 * x, sp + 4 * x, n, cache.Ready); },
            [&](int x) {
                if (cache.Ready && LoadPixel(sp + 4 * x) == kKeyPixel) {
                    if (fillFromCache)
                        if (const uint8_t* cp = fill.At(span.DstX + x, dy)) FillOpaque(dp + 4 * x, cp);
                    return;
                }
                blend(dp + 4 * x, sp + 4 * x);
            });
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
    }, [](const TBlendKernels& k, uint8_t* dp, const uint8_t* sp, int n, bool stopAtKey) {
        return k.AlphaBlend(dp, sp, n, stopAtKey);
    });
}

namespace {

// DrawGlyph32's blend of one pixel, at a transparency and with an optional tint.
class TGlyphBlend {
public:
    TGlyphBlend(int transparency, TColor tint) : t_(std::clamp(transparency, 0, 100)), tinted_(tint != kNoTint) {
        // (100 - t) * A / 100 as (A * Factor) >> 16, exact for every alpha.
        weights_.WholeAlpha = t_ == 0;
        weights_.Factor = ((100 - t_) * 65536 + 99) / 100;
        weights_.KeepMaxAlpha = t_ == 0;
        // Tinted channels by grey level: min(255, round(g * tint channel / 255)).
        if (!tinted_) return;
        const uint32_t tintPixel = ColorToPixel(tint);
        for (int c = 0; c < 3; ++c)
            for (int g = 0; g < 256; ++g) tinting_[c][g] = RoundByte(g * double(tintPixel >> (8 * c) & 0xFF) / 255.0);
    }

    int Transparency() const noexcept { return t_; }

    // The weights of a reflection row at fade O (1..255): o * (A / 3) / 255, or
    // (100 - t) * A / 300 * o / 255, the divisions by 3 and 300 as factors
    // exact for every alpha.
    TGlyphWeights ReflectionWeights(int o) const noexcept {
        TGlyphWeights w;
        w.WholeAlpha = false;
        w.Factor = t_ == 0 ? 21846 : ((100 - t_) * 65536 + 299) / 300;
        w.Fade = o;
        return w;
    }

    // The vector loop of the blend (or of a reflection row with its weights)
    // over N pixels; see TBlendKernels.
    int Run(const TBlendKernels& k, uint8_t* dp, const uint8_t* sp, int n, bool stopAtKey) const noexcept {
        return Run(k, dp, sp, n, weights_, stopAtKey);
    }
    int Run(const TBlendKernels& k, uint8_t* dp, const uint8_t* sp, int n, const TGlyphWeights& weights,
            bool stopAtKey) const noexcept {
        if (!tinted_) return k.Glyph(dp, sp, sp, n, weights, stopAtKey);
        // The tinted colours with the source's alpha, a stretch at a time.
        constexpr int kStretch = 64;
        uint8_t colours[kStretch * 4];
        int done = 0;
        while (done < n) {
            const int m = std::min(kStretch, n - done);
            for (int i = 0; i < m; ++i) {
                const uint8_t* p = sp + 4 * (done + i);
                int c3[3];
                Colour(p, c3);
                uint8_t* c = colours + 4 * i;
                c[0] = uint8_t(c3[0]), c[1] = uint8_t(c3[1]), c[2] = uint8_t(c3[2]), c[3] = p[3];
            }
            const int did = k.Glyph(dp + 4 * done, colours, sp + 4 * done, m, weights, stopAtKey);
            done += did;
            if (did < m) break;
        }
        return done;
    }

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
    TGlyphWeights weights_;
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
    BlendSpan(d, s, span, fillFromCache, cache, blend,
              [&blend](const TBlendKernels& k, uint8_t* dp, const uint8_t* sp, int n, bool stopAtKey) {
                  return blend.Run(k, dp, sp, n, stopAtKey);
              });
    if (!reflected) return;

    // The reflection: rows mirrored about the image's last row, fading out.
    const int half = span.Height / 2;
    if (half == 0) return;
    const int dstBottom = span.DstY + span.Height, srcBottom = span.SrcY + span.Height;
    const int rows = std::min(half - 1, d.Height - dstBottom - 1);
    const int fade = 255 / half;
    const TBlendKernels* kernels = KernelsFor(d, s);
    int o = 255; // stays above 0: it loses 255 / half at most half - 2 times
    for (int j = 1; j <= rows; ++j, o -= fade) {
        uint8_t* const dp = d.Pixel32(span.DstX, dstBottom + j - 1);
        const uint8_t* const sp = s.Pixel32(span.SrcX, srcBottom - j - 1);
        const TGlyphWeights weights = blend.ReflectionWeights(o);
        RunRow(
            kernels, span.Width,
            [&](int x, int n) { return blend.Run(*kernels, dp + 4 * x, sp + 4 * x, n, weights, true); },
            [&](int x) {
                const uint8_t* p = sp + 4 * x;
                if (LoadPixel(p) == kKeyPixel) return;
                const int sa = p[3];
                const int k = t == 0 ? o * (sa / 3) / 255 : (100 - t) * sa / 300 * o / 255;
                int c3[3];
                blend.Colour(p, c3);
                uint8_t* q = dp + 4 * x;
                for (int c = 0; c < 3; ++c) q[c] = Toward(q[c], c3[c], k);
            });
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
    // The source columns only grow along the row, so those inside the source
    // are one stretch of them.
    const auto inside = [](int column) { return column >= 0; };
    const auto first = std::find_if(columns.begin(), columns.end(), inside);
    const auto last = std::find_if_not(first, columns.end(), inside);
    const int c0 = int(first - columns.begin()), c1 = int(last - columns.begin());
    const TGlyphBlend blend(transparency, tint);
    const TCacheRows fill(cache);
    const TBlendKernels* kernels = KernelsFor(d, s);
    // The source pixels of the visible columns side by side, gathered once for
    // the destination rows that repeat a source row; not when the source is the
    // destination, where each pixel reads the source as drawn so far.
    const bool apart = d.Row0 != s.Row0;
    std::vector<uint32_t> gathered(apart ? size_t(c1 - c0) : 0);
    long long gatheredRow = -1;
    const auto* pixels = reinterpret_cast<const uint8_t*>(gathered.data());
    const bool lastFirst = LastRowFirst(kernels, d, fill);
    for (long long step = 0; step < y1 - y0; ++step) {
        const long long y = y0 + RowAt(int(step), int(y1 - y0), lastFirst);
        const long long sy = srcRect.Top + StretchSourceIndex(y - dstRect.Top, h, sh);
        if (sy < 0 || sy >= s.Height) continue;
        const uint8_t* row = s.Row(int(sy));
        if (apart && sy != gatheredRow) {
            for (int c = c0; c < c1; ++c)
                std::memcpy(&gathered[size_t(c - c0)], row + std::ptrdiff_t(columns[size_t(c)]) * 4, 4);
            gatheredRow = sy;
        }
        uint8_t* const dp = d.Pixel32(int(x0) + c0, int(y));
        RunRow(
            kernels, c1 - c0,
            [&](int i, int count) { return blend.Run(*kernels, dp + 4 * i, pixels + 4 * i, count, cache.Ready); },
            [&](int i) {
                const uint8_t* sp = apart ? pixels + 4 * i : row + std::ptrdiff_t(columns[size_t(c0 + i)]) * 4;
                if (cache.Ready && LoadPixel(sp) == kKeyPixel) {
                    if (fillFromCache)
                        if (const uint8_t* cp = fill.At(int(x0) + c0 + i, int(y))) FillOpaque(dp + 4 * i, cp);
                    return;
                }
                blend(dp + 4 * i, sp);
            });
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
    const TBlendKernels* kernels = KernelsFor(d, s);
    // Key pixels are blended like others only with a ready cache not filled from.
    const bool keysApart = fillFromCache || !cache.Ready;
    const bool lastFirst = LastRowFirst(kernels, d, fill);
    for (int i = 0; i < span.Height; ++i) {
        const int y = RowAt(i, span.Height, lastFirst);
        const int sy = span.SrcY + y, dy = span.DstY + y;
        const long long my = sy + maskOffset;
        if (my < 0 || my >= s.Height) continue; // no mask row for this one
        uint8_t* const dp = d.Pixel32(span.DstX, dy);
        const uint8_t* const sp = s.Pixel32(span.SrcX, sy);
        const uint8_t* const mp = s.Pixel32(span.SrcX, int(my));
        RunRow(
            kernels, span.Width,
            [&](int x, int n) {
                return kernels->Masked(dp + 4 * x, sp + 4 * x, mp + 4 * x, n, cache.Ready, keysApart);
            },
            [&](int x) { return MaskedPixels4(dp + 4 * x, sp + 4 * x, mp + 4 * x, cache.Ready, keysApart, kKeyPixel); },
            [&](int x) {
                uint8_t* const dq = dp + 4 * x;
                const uint8_t* const sq = sp + 4 * x;
                if (fillFromCache && LoadPixel(sq) == kKeyPixel) {
                    if (!cache.Ready) StorePixel(dq, fillPixel);
                    else if (const uint8_t* cp = fill.At(span.DstX + x, dy)) FillOpaque(dq, cp);
                    else dq[3] = 255;
                    return;
                }
                if (!cache.Ready && LoadPixel(sq) == kKeyPixel) return;
                const uint32_t before = LoadPixel(dq);
                const uint32_t alpha = cache.Ready ? 0xFF000000u : before & 0xFF000000u;
                StorePixel(dq, MaskedColors(before, LoadPixel(sq), LoadPixel(mp + 4 * x)) | alpha);
            });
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
    const TBlendKernels* kernels = KernelsFor(d, s);
    const bool lastFirst = LastRowFirst(kernels, d, fill);
    for (int i = 0; i < span.Height; ++i) {
        const int row = RowAt(i, span.Height, lastFirst);
        const int dy = span.DstY + row;
        uint8_t* const dp = d.Pixel32(span.DstX, dy);
        const uint8_t* const sp = s.Pixel32(span.SrcX, span.SrcY + row);
        RunRow(
            kernels, span.Width,
            [&](int col, int n) { return kernels->CopyKeyed(dp + 4 * col, sp + 4 * col, n, key, opaque); },
            [&](int col) {
                const uint32_t pixel = LoadPixel(sp + 4 * col);
                if (pixel != key) {
                    StorePixel(dp + 4 * col, pixel | opaque);
                } else if (!cache.Ready) {
                    StorePixel(dp + 4 * col, fillPixel);
                } else if (fillFromCache) {
                    if (const uint8_t* cp = fill.At(span.DstX + col, dy)) StorePixel(dp + 4 * col, LoadPixel(cp));
                }
            });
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
    const std::ptrdiff_t rowBytes = std::ptrdiff_t(r.Width) * 4;
    const auto whole = [&](const TRows& rows) { return rows.Stride == r.Stride; };
    if ((r.Stride == rowBytes || r.Stride == -rowBytes) && int64_t(r.Width) * r.Height <= INT_MAX && whole(ra) && whole(rb) && (!mask || whole(rm))) {
        // The rows lie one after the other alike in all of them: one run from the lowest.
        const int first = r.Stride < 0 ? r.Height - 1 : 0;
        MixRow(r.Row(first), ra.Row(first), rb.Row(first), mask ? rm.Row(first) : nullptr, w, r.Width * r.Height);
        return;
    }
    for (int y = 0; y < r.Height; ++y) MixRow(r.Row(y), ra.Row(y), rb.Row(y), mask ? rm.Row(y) : nullptr, w, r.Width);
}
