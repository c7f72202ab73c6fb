/*
 * Supplies the pixel loops that the effects bitmaps call through a table of function pointers. Two
 * constant tables exist, differing only in the blend entry, and a changeable current table starts
 * as the plain one. Callers fetch it with EffectsLoops; SetEffectsLoops overwrites it in place, so
 * a reference fetched earlier sees the new entries too.
 */
#include "skins/EffectsPixelLoops.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "support/utils/ScCpuInfo.h"

namespace {

void CopyPlain(uint32_t* dst, const uint32_t* src, int n) {
    // memmove allows overlapping runs; the test keeps a negative count from turning into a huge
    // size.
    if (n > 0) std::memmove(dst, src, size_t(n) * 4);
}

void CopyKeyedPlain(uint32_t* dst, const uint32_t* src, int n) {
    // The key is compared without alpha, and copied pixels become opaque whatever alpha they had.
    for (int i = 0; i < n; ++i)
        if ((src[i] & 0xFFFFFF) != kEffectsKey) dst[i] = src[i] | 0xFF000000u;
}

// Mixes one pixel by the source's alpha: source 200 over 100 with alpha 128 gives (200 * 128 + 100
// * 127) >> 8 = 149. Alpha 0 and 255 return early because the shift divides by 256, which would
// turn a solid 255 into 254.
inline uint32_t BlendPixel(uint32_t s, uint32_t d) noexcept {
    const uint32_t a = s >> 24;
    if (a == 0) return d;
    if (a == 255) return s;
    uint32_t out = 0xFF000000u;
    for (int shift = 0; shift < 24; shift += 8)
        out |= ((s >> shift & 0xFF) * a + (d >> shift & 0xFF) * (255 - a)) >> 8 << shift;
    return out;
}

void BlendPlain(uint32_t* dst, const uint32_t* src, int n) {
    for (int i = 0; i < n; ++i) dst[i] = BlendPixel(src[i], dst[i]);
}

#if defined(__SSE2__)
// Four pixels a round in 16-bit lanes: the sum of the two products never
// exceeds 255 x 255, so it fits.
void BlendVector(uint32_t* dst, const uint32_t* src, int n) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i full = _mm_set1_epi16(255);
    const __m128i opaque = _mm_set1_epi32(int(0xFF000000u));
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i));
        auto half = [&](__m128i s16, __m128i d16) {
            // After unpacking, each pixel fills four lanes with alpha in the highest; the two
            // shuffles spread it over all four so that it multiplies each channel.
            __m128i a = _mm_shufflelo_epi16(s16, _MM_SHUFFLE(3, 3, 3, 3));
            a = _mm_shufflehi_epi16(a, _MM_SHUFFLE(3, 3, 3, 3));
            const __m128i sum = _mm_add_epi16(_mm_mullo_epi16(s16, a), _mm_mullo_epi16(d16, _mm_sub_epi16(full, a)));
            return _mm_srli_epi16(sum, 8);
        };
        const __m128i lo = half(_mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi8(d, zero));
        const __m128i hi = half(_mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi8(d, zero));
        const __m128i mixed = _mm_or_si128(_mm_packus_epi16(lo, hi), opaque);
        const __m128i alpha = _mm_srli_epi32(s, 24);
        // Every lane has been mixed by now, so these masks pick d for alpha 0 and s for alpha 255,
        // matching the early returns of BlendPixel.
        const __m128i clear = _mm_cmpeq_epi32(alpha, _mm_setzero_si128());
        const __m128i solid = _mm_cmpeq_epi32(alpha, _mm_set1_epi32(255));
        const __m128i mixedOnly = _mm_andnot_si128(_mm_or_si128(clear, solid), mixed);
        const __m128i out =
            _mm_or_si128(mixedOnly, _mm_or_si128(_mm_and_si128(clear, d), _mm_and_si128(solid, s)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), out);
    }
    // The plain loop finishes the last 0 to 3 pixels with the same formula.
    BlendPlain(dst + i, src + i, n - i);
}
#else
// Without SSE2 the name stands for the plain loop, so both tables then blend alike.
constexpr auto BlendVector = BlendPlain;
#endif

void FillPlain(uint32_t* dst, int n, uint32_t value) {
    if (n > 0) std::fill_n(dst, n, value);
}

// The stride counts pixels, not bytes. The edges aren't clipped here, so the caller must keep them
// inside the bitmap; right and bottom are exclusive, and an empty or inverted rectangle writes
// nothing.
void FillRectPlain(uint32_t* bits, int stride, int left, int top, int right, int bottom, uint32_t value) {
    for (int y = top; y < bottom; ++y) FillPlain(bits + ptrdiff_t(y) * stride + left, right - left, value);
}

void SetAlphaPlain(uint32_t* dst, int n, uint8_t alpha) {
    for (int i = 0; i < n; ++i) dst[i] = (dst[i] & 0xFFFFFF) | uint32_t(alpha) << 24;
}

void SetAlphaRectPlain(uint32_t* bits, int stride, int left, int top, int right, int bottom, uint8_t alpha) {
    for (int y = top; y < bottom; ++y) SetAlphaPlain(bits + ptrdiff_t(y) * stride + left, right - left, alpha);
}

void MakeTransparentPlain(uint32_t* dst, int n, uint32_t colour) {
    for (int i = 0; i < n; ++i)
        if ((dst[i] & 0xFFFFFF) == (colour & 0xFFFFFF)) dst[i] &= 0xFFFFFF;
}

// The entries are positional, so their order must follow the members of the struct.
constexpr TEffectsPixelLoops kPlain{CopyPlain,     CopyKeyedPlain,    BlendPlain,          FillPlain,
                                    FillRectPlain, SetAlphaPlain,     SetAlphaRectPlain,   MakeTransparentPlain};
constexpr TEffectsPixelLoops kVector{CopyPlain,     CopyKeyedPlain,    BlendVector,         FillPlain,
                                     FillRectPlain, SetAlphaPlain,     SetAlphaRectPlain,   MakeTransparentPlain};

TEffectsPixelLoops current = kPlain;

} // namespace

const TEffectsPixelLoops& PlainPixelLoops() { return kPlain; }
const TEffectsPixelLoops& VectorPixelLoops() { return kVector; }

bool ProcessorHasMmx(const TCpuidSource& cpuid) {
    if (!cpuid.Available()) return false;
    const TCpuidRegisters signature = cpuid.Query(1, 0);
    // In CPUID leaf 1, bits 8 to 11 of EAX hold the processor family and bit 23 of EDX reports
    // MMX. Family 4 is turned down even with the bit set.
    return (signature.Eax >> 8 & 0xF) > 4 && (signature.Edx & (1u << 23)) != 0;
}

const TEffectsPixelLoops& EffectsLoops() { return current; }
void SetEffectsLoops(const TEffectsPixelLoops& loops) { current = loops; }
