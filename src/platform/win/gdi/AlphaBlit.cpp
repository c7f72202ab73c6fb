// AlphaBlend and TransparentBlt: a source stretched nearest-neighbour over the
// destination and combined with it pixel by pixel.

#include <algorithm>
#include <cstdint>
#include <vector>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

#include "platform/win/gdi/Blit.h"
#include "platform/win/gdi/Gdi.h"

namespace {

// Both calls share one path: each checks its own arguments, then hands Blend a combining step to
// run on every clipped run of destination pixels. Blend turns both rectangles into device
// coordinates, opens the source and then the target, and brings each row to 32-bit pixels before
// combining. BlendPixels does the alpha arithmetic, in vectors where the processor has them and in
// a plain loop for what is left. These row buffers are kept per thread and reused from call to
// call, so their contents mean nothing between runs.
thread_local std::vector<uint32_t> sourceRow, destRow, snapshot;

// X * Y / 255 rounded to the nearest, for X and Y in 0..255.
constexpr uint32_t Scale255(uint32_t x, uint32_t y) noexcept {
    // Exact rounding without a division: for 100 and 200, t is 20128, t >> 8 is 78, and (20128 +
    // 78) >> 8 gives 78, as 20000 / 255 = 78.4. The largest sum, for 255 and 255, is 65407, so the
    // same steps also fit 16-bit lanes.
    const uint32_t t = x * y + 128;
    return (t + (t >> 8)) >> 8;
}

uint32_t* Buffer(std::vector<uint32_t>& buffer, size_t n) {
    // Only ever grows, and growing may move the data: a pointer got earlier from the same buffer
    // is then dead. Old contents are not cleared, so callers write the pixels before reading them.
    if (buffer.size() < n) buffer.resize(n);
    return buffer.data();
}

// Walks the destination rows of a source-to-destination copy in logical
// coordinates and hands Combine each clipped run: the source pixels under it
// (0xAARRGGBB), the destination pixels to change in place, their count.
// False when a DC is unknown, an extent is negative or the source area leaves
// the source's pixels.
template <class Combine>
BOOL Blend(HDC destHandle, int x, int y, int width, int height, HDC sourceHandle, int sx, int sy, int sourceWidth,
           int sourceHeight, bool needs32BitSource, Combine&& combine) {
    TDc* dest = DcOf(destHandle);
    TDc* src = DcOf(sourceHandle);
    // Negative extents are refused here rather than mirrored, unlike in StretchBlt.
    if (!dest || !src || width < 0 || height < 0 || sourceWidth < 0 || sourceHeight < 0) return FALSE;
    const RECT area = dest->ToDevice(RECT{x, y, x + width, y + height});
    const RECT from = src->ToDevice(RECT{sx, sy, sx + sourceWidth, sy + sourceHeight});
    TRaster source;
    POINT offset{};
    if (!BeginRead(*src, from, source, offset)) return FALSE;
    const RECT inRaster{from.left + offset.x, from.top + offset.y, from.right + offset.x, from.bottom + offset.y};
    // The whole source area must lie in the raster, even the parts whose destination is clipped
    // away. The loops below rely on this and read source pixels without any bounds check.
    if (inRaster.left < 0 || inRaster.top < 0 || inRaster.right > source.width || inRaster.bottom > source.height)
        return FALSE;
    if (needs32BitSource && source.bpp != 32) return FALSE;
    // Tested after the source checks, so an empty blend from an unsuitable source still fails. It
    // must come before the drawing, which maps indexes by these extents.
    if (width == 0 || height == 0 || sourceWidth == 0 || sourceHeight == 0) return TRUE;

    TDrawTarget target;
    if (!BeginDraw(*dest, area, target)) return FALSE;
    const TRaster& raster = target.raster;
    // Equal top pointers mean both DCs draw on the same pixels. Without the copy, rows already
    // combined would be read again as source wherever the two areas overlap.
    if (source.top == raster.top) {
        // Drawing onto itself: read from a copy of the source area.
        const size_t count = size_t(sourceWidth) * size_t(sourceHeight);
        uint32_t* copy = Buffer(snapshot, count);
        for (int row = 0; row < sourceHeight; ++row)
            ReadRow(source, inRaster.left, inRaster.top + row, sourceWidth, copy + size_t(row) * sourceWidth);
        // The copy is tightly packed, its rows exactly sourceWidth pixels of four bytes apart, and
        // it holds the source area alone.
        source = TRaster{reinterpret_cast<uint8_t*>(copy), ptrdiff_t(sourceWidth) * 4, sourceWidth, sourceHeight};
        // Makes from.left + offset.x and from.top + offset.y zero, so the index sums below start
        // at the copy's first pixel without a special case.
        offset = POINT{-from.left, -from.top};
    }
    ForEachClipped(target, area, [&](const RECT& r) {
        const int n = r.right - r.left;
        uint32_t* in = Buffer(sourceRow, size_t(n));
        uint32_t* out = Buffer(destRow, size_t(n));
        // From raster column back to an index within the destination area. With area.left 10, an
        // offset of 5 and a run starting at raster column 20, the run begins at index 5, so a
        // clipped run still takes the right source pixels.
        const int dx0 = r.left - target.offset.x - area.left;
        for (int row = r.top; row < r.bottom; ++row) {
            const int dy = row - target.offset.y - area.top;
            const int ry = from.top + StretchIndex(dy, height, sourceHeight) + offset.y;
            // 32-bit rows are combined where they lie; others through the buffers.
            const uint32_t* pixels = in;
            // Only a change of width needs the pixel-by-pixel lookup. A purely vertical stretch
            // has already picked its source row in ry and can use that row whole.
            if (sourceWidth != width) {
                for (int i = 0; i < n; ++i)
                    in[i] = ReadPixel(source, from.left + offset.x + StretchIndex(dx0 + i, width, sourceWidth), ry);
            } else if (source.bpp == 32) {
                // Points into the source's own memory, which is why pixels is const: Combine may
                // change the destination run only.
                pixels = source.Row32(ry) + from.left + offset.x + dx0;
            } else {
                ReadRow(source, from.left + offset.x + dx0, ry, n, in);
            }
            if (raster.bpp == 32) {
                combine(pixels, raster.Row32(row) + r.left, n);
                continue;
            }
            // The old pixels are needed even by TransparentBlt, which leaves some of them
            // untouched; the whole run is then written back in the raster's format.
            ReadRow(raster, r.left, row, n, out);
            combine(pixels, out, n);
            WriteRow(raster, r.left, row, n, out);
        }
    });
    // Pairs with the successful BeginDraw; every early return lies before that call.
    EndDraw(target);
    return TRUE;
}

// Each channel S x Constant / 255 + D x (255 - a) / 255, at most 255, with a
// the source's alpha x Constant / 255 (PerPixel) or Constant; every "/ 255"
// rounded to the nearest.
void BlendPixelsPlain(const uint32_t* in, uint32_t* out, int n, uint32_t constant, bool perPixel) {
    for (int i = 0; i < n; ++i) {
        const uint32_t s = in[i], d = out[i];
        // Premultiplied source: its colours already carry its alpha.
        const uint32_t keep = 255 - (perPixel ? Scale255(s >> 24, constant) : constant);
        uint32_t pixel = 0;
        // The fourth round treats the alpha byte like a colour, so the destination's alpha is
        // blended too.
        for (int shift = 0; shift < 32; shift += 8) {
            // The sum passes 255 when a source colour is larger than its alpha: 200 with alpha 0
            // over 100 makes 300. Without the cap the excess would spill into the next channel.
            const uint32_t value = Scale255(s >> shift & 0xFF, constant) + Scale255(d >> shift & 0xFF, keep);
            pixel |= std::min<uint32_t>(value, 255) << shift;
        }
        out[i] = pixel;
    }
}

#if defined(__x86_64__) || defined(__i386__)
// The same in 16-bit lanes, X x Y + 128 staying below 65536: four pixels a
// round with SSE2, eight with AVX2. Scale255(S, 255) is S, so a constant of
// 255 skips that product.
#define OSTREL_BLEND_KERNEL(NAME, ATTRIBUTE, VEC, LOAD, STORE, SET16, ZERO, ADD, SUB, MUL, SRL, UNPACKLO, UNPACKHI, \
                            PACK, SHUFLO, SHUFHI, LANES)                                                           \
    template <bool kFull, bool kPerPixel>                                                                            \
    ATTRIBUTE int NAME(const uint32_t* in, uint32_t* out, int n, uint32_t constant) {                               \
        const VEC zero = ZERO(), c = SET16(short(constant)), full = SET16(255), half = SET16(128);                   \
        auto scale = [&](VEC x, VEC y) ATTRIBUTE {                                                                   \
            const VEC t = ADD(MUL(x, y), half);                                                                      \
            return SRL(ADD(t, SRL(t, 8)), 8);                                                                        \
        };                                                                                                           \
        auto blend = [&](VEC s16, VEC d16) ATTRIBUTE {                                                               \
            VEC sa = c;                                                                                              \
            if constexpr (kPerPixel) {                                                                               \
                sa = SHUFHI(SHUFLO(s16, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));                          \
                if constexpr (!kFull) sa = scale(sa, c);                                                             \
            }                                                                                                        \
            const VEC kept = scale(d16, SUB(full, sa));                                                              \
            if constexpr (kFull) return ADD(s16, kept);                                                              \
            else return ADD(scale(s16, c), kept);                                                                    \
        };                                                                                                           \
        int i = 0;                                                                                                   \
        for (; i + LANES <= n; i += LANES) {                                                                         \
            const VEC s = LOAD(reinterpret_cast<const VEC*>(in + i));                                                \
            const VEC d = LOAD(reinterpret_cast<const VEC*>(out + i));                                               \
            const VEC lo = blend(UNPACKLO(s, zero), UNPACKLO(d, zero));                                              \
            const VEC hi = blend(UNPACKHI(s, zero), UNPACKHI(d, zero));                                              \
            STORE(reinterpret_cast<VEC*>(out + i), PACK(lo, hi));                                                    \
        }                                                                                                            \
        return i;                                                                                                    \
    }

// Each kernel widens bytes to 16 bits, blends the low and high halves, and packs them with
// unsigned saturation, which is the cap at 255. The AVX2 unpack and pack both work within 128-bit
// halves, so the pixels come back in order. A kernel returns how many pixels it did, whole rounds
// only: of 13, SSE2 does 12 and AVX2 does 8.
OSTREL_BLEND_KERNEL(BlendSse2, , __m128i, _mm_loadu_si128, _mm_storeu_si128, _mm_set1_epi16, _mm_setzero_si128,
                    _mm_add_epi16, _mm_sub_epi16, _mm_mullo_epi16, _mm_srli_epi16, _mm_unpacklo_epi8,
                    _mm_unpackhi_epi8, _mm_packus_epi16, _mm_shufflelo_epi16, _mm_shufflehi_epi16, 4)
OSTREL_BLEND_KERNEL(BlendAvx2, __attribute__((target("avx2"))), __m256i, _mm256_loadu_si256, _mm256_storeu_si256,
                    _mm256_set1_epi16, _mm256_setzero_si256, _mm256_add_epi16, _mm256_sub_epi16, _mm256_mullo_epi16,
                    _mm256_srli_epi16, _mm256_unpacklo_epi8, _mm256_unpackhi_epi8, _mm256_packus_epi16,
                    _mm256_shufflelo_epi16, _mm256_shufflehi_epi16, 8)
#undef OSTREL_BLEND_KERNEL

template <bool kFull, bool kPerPixel>
int BlendVector(const uint32_t* in, uint32_t* out, int n, uint32_t constant) {
    // Asked once per instantiation and then remembered. The AVX2 kernel is compiled for that
    // instruction set whatever the rest of the file targets, so it may run only after this test.
    static const bool avx2 = __builtin_cpu_supports("avx2");
    return avx2 ? BlendAvx2<kFull, kPerPixel>(in, out, n, constant) : BlendSse2<kFull, kPerPixel>(in, out, n, constant);
}
#endif

// Turns the two run-time choices into template arguments, so that no pixel loop in the kernels has
// to test them.
void BlendPixels(const uint32_t* in, uint32_t* out, int n, uint32_t constant, bool perPixel) {
    int done = 0;
#if defined(__x86_64__) || defined(__i386__)
    const bool full = constant == 255;
    done = full ? (perPixel ? BlendVector<true, true>(in, out, n, constant) : BlendVector<true, false>(in, out, n, constant))
                : (perPixel ? BlendVector<false, true>(in, out, n, constant)
                            : BlendVector<false, false>(in, out, n, constant));
#endif
    // Finishes the pixels short of a full vector round, or the entire run on other processors,
    // where done is still 0.
    BlendPixelsPlain(in + done, out + done, n - done, constant, perPixel);
}

} // namespace

BOOL AlphaBlend(HDC dest, int x, int y, int width, int height, HDC source, int sx, int sy, int sourceWidth,
                int sourceHeight, BLENDFUNCTION blend) {
    // Any format bit besides AC_SRC_ALPHA is refused, not ignored.
    if (blend.BlendOp != AC_SRC_OVER || (blend.AlphaFormat & ~AC_SRC_ALPHA) != 0) return FALSE;
    const uint32_t constant = blend.SourceConstantAlpha;
    const bool perPixel = blend.AlphaFormat & AC_SRC_ALPHA;
    // perPixel is passed twice over: to Blend, which then insists on a 32-bit source because other
    // depths carry no alpha, and to the arithmetic.
    return Blend(dest, x, y, width, height, source, sx, sy, sourceWidth, sourceHeight, perPixel,
                 [&](const uint32_t* in, uint32_t* out, int n) { BlendPixels(in, out, n, constant, perPixel); });
}

BOOL TransparentBlt(HDC dest, int x, int y, int width, int height, HDC source, int sx, int sy, int sourceWidth,
                    int sourceHeight, UINT transparent) {
    // Brings the colour into the channel order of raster pixels: RGB(255, 0, 0) is 0x0000FF as a
    // COLORREF but 0xFF0000 in a row.
    const uint32_t key = ColorPixel(transparent & 0xFFFFFF);
    return Blend(dest, x, y, width, height, source, sx, sy, sourceWidth, sourceHeight, false,
                 [&](const uint32_t* in, uint32_t* out, int n) {
                     // The top byte is ignored in the comparison but copied with the pixel.
                     // Stretching has already happened by nearest pixel, so no mixed colours arise
                     // that would miss the key.
                     for (int i = 0; i < n; ++i)
                         if ((in[i] & 0xFFFFFF) != key) out[i] = in[i];
                 });
}
