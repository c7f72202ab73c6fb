#pragma once
// Scan-line access and clipping shared by the skin library's pixel routines.
// Internal to the skins library.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <cwchar>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/rtl/Geometry.h"
#include "platform/ui/Colors.h"
#include "platform/ui/graphics/BitmapRows.h"
#include "skins/CacheInfo.h"

class TBitmap;

namespace skins {

using TRows = TBitmapRows;

// The rows of a non-empty pf32bit bitmap; false (and nothing touched) for a
// null, empty or differently formatted one.
bool Rows32(TBitmap* bitmap, TRows& rows);
// The rows of a non-empty bitmap of any DIB format it already has.
inline bool RowsOf(TBitmap* bitmap, TRows& rows) { return BitmapRowsOf(bitmap, rows); }

// A copy of Width x Height pixels between two bitmaps, clipped to both.
struct TSpan {
    int DstX = 0, DstY = 0, SrcX = 0, SrcY = 0, Width = 0, Height = 0;
};

// Clips a Width x Height copy from (srcX, srcY) to (dstX, dstY): a negative
// origin on either side moves the other one and shrinks the size, and the size
// is then limited by both bitmaps. False when nothing is left.
// Computed in 64 bits, so any int rectangle (even one whose width overflows an
// int) is clipped safely.
bool ClipSpan(long long dstX, long long dstY, long long srcX, long long srcY, long long width, long long height,
              int dstWidth, int dstHeight, int srcWidth, int srcHeight, TSpan& span) noexcept;
// The width and height of a rectangle in 64 bits.
inline long long RectWidth(const TRect& r) noexcept { return (long long)r.Right - r.Left; }
inline long long RectHeight(const TRect& r) noexcept { return (long long)r.Bottom - r.Top; }

// 0x00BBGGRR colour to the 0x00RRGGBB order of a pixel; the top byte stays.
constexpr uint32_t ColorToPixel(TColor color) noexcept {
    const uint32_t c = uint32_t(color);
    return (c & 0xFF00FF00u) | ((c & 0xFFu) << 16) | ((c >> 16) & 0xFFu);
}

inline uint32_t LoadPixel(const uint8_t* p) noexcept {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
inline void StorePixel(uint8_t* p, uint32_t v) noexcept {
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
    p[2] = uint8_t(v >> 16);
    p[3] = uint8_t(v >> 24);
}

// N pixels of one value. The C library's wide-character fill stores 4-byte
// values with the widest stores the processor has, which the compiler's own
// loop does not use in a build for the common instruction set.
inline void FillPixels(uint32_t* p, size_t n, uint32_t pixel) noexcept {
    if constexpr (sizeof(wchar_t) == sizeof(uint32_t)) {
        wchar_t value;
        std::memcpy(&value, &pixel, sizeof value);
        std::wmemset(reinterpret_cast<wchar_t*>(p), value, n);
    } else {
        std::fill_n(p, n, pixel);
    }
}

// S + (D - S) * M / 256 in each colour channel, the division rounding down,
// with M the channel's byte of Weights; the alpha byte of the result is 0.
// The same as (S * (256 - M) + D * M) >> 8, which never exceeds 16 bits.
inline uint32_t MaskedColors(uint32_t d, uint32_t s, uint32_t weights) noexcept {
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i dv = _mm_unpacklo_epi8(_mm_cvtsi32_si128(int(d)), zero);
    const __m128i sv = _mm_unpacklo_epi8(_mm_cvtsi32_si128(int(s)), zero);
    const __m128i mv = _mm_unpacklo_epi8(_mm_cvtsi32_si128(int(weights)), zero);
    const __m128i sum = _mm_add_epi16(_mm_mullo_epi16(dv, mv), _mm_mullo_epi16(sv, _mm_sub_epi16(_mm_set1_epi16(256), mv)));
    return uint32_t(_mm_cvtsi128_si32(_mm_packus_epi16(_mm_srli_epi16(sum, 8), zero))) & 0xFFFFFFu;
#else
    uint32_t out = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        const int dc = int(d >> shift & 0xFF), sc = int(s >> shift & 0xFF), mc = int(weights >> shift & 0xFF);
        out |= uint32_t(sc + (((dc - sc) * mc) >> 8)) << shift;
    }
    return out;
#endif
}

// MaskedColors for the four pixels at D, S and M at once, D's alpha kept (or
// 255 when Opaque). False, and nothing written, when StopAtKey and one of the
// source pixels is Key, or where there are no vector registers for it.
inline bool MaskedPixels4(uint8_t* d, const uint8_t* s, const uint8_t* m, bool opaque, bool stopAtKey,
                          uint32_t key) noexcept {
#if defined(__SSE2__)
    const __m128i sv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s));
    if (stopAtKey && _mm_movemask_epi8(_mm_cmpeq_epi32(sv, _mm_set1_epi32(int(key)))) != 0) return false;
    const __m128i dv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d));
    const __m128i mv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(m));
    const __m128i zero = _mm_setzero_si128(), k256 = _mm_set1_epi16(256);
    auto half = [&](__m128i dh, __m128i sh, __m128i mh) {
        return _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(dh, mh), _mm_mullo_epi16(sh, _mm_sub_epi16(k256, mh))), 8);
    };
    const __m128i low = half(_mm_unpacklo_epi8(dv, zero), _mm_unpacklo_epi8(sv, zero), _mm_unpacklo_epi8(mv, zero));
    const __m128i high = half(_mm_unpackhi_epi8(dv, zero), _mm_unpackhi_epi8(sv, zero), _mm_unpackhi_epi8(mv, zero));
    const __m128i alphaBytes = _mm_set1_epi32(int(0xFF000000u));
    const __m128i alpha = opaque ? alphaBytes : _mm_and_si128(dv, alphaBytes);
    const __m128i colours = _mm_andnot_si128(alphaBytes, _mm_packus_epi16(low, high));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d), _mm_or_si128(colours, alpha));
    return true;
#else
    (void)d, (void)s, (void)m, (void)opaque, (void)stopAtKey, (void)key;
    return false;
#endif
}

// Each byte of V raised by 100, at most 255.
inline uint32_t RaisedBy100(uint32_t v) noexcept {
#if defined(__SSE2__)
    return uint32_t(_mm_cvtsi128_si32(_mm_adds_epu8(_mm_cvtsi32_si128(int(v)), _mm_set1_epi8(100))));
#else
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) out |= uint32_t(std::min(int(v >> shift & 0xFF) + 100, 255)) << shift;
    return out;
#endif
}

constexpr int ClampByte(int v) noexcept { return v < 0 ? 0 : v > 255 ? 255 : v; }

// The nearest integer to V, ties to even (the rounding mode the program
// keeps), limited to 0..255; V is clamped first, so that no argument, however
// large, overflows the rounding.
inline uint8_t RoundByte(double v) noexcept { return uint8_t(ClampByte(int(std::lrint(std::clamp(v, -1.0, 256.0))))); }

// The cache bitmap's pixels for filling key pixels: empty unless the cache is
// ready and holds a 32-bit bitmap.
struct TCacheRows {
    TRows Rows;
    int X = 0, Y = 0;
    bool Valid = false;

    explicit TCacheRows(const TCacheInfo& cache);
    // The cache pixel under destination pixel (x, y), or null when it lies
    // outside the cache bitmap.
    const uint8_t* At(int x, int y) const noexcept {
        if (!Valid) return nullptr;
        const long long cx = (long long)x + X, cy = (long long)y + Y;
        if (cx < 0 || cy < 0 || cx >= Rows.Width || cy >= Rows.Height) return nullptr;
        return Rows.Pixel32(int(cx), int(cy));
    }
};

} // namespace skins
