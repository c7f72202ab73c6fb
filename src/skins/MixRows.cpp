/*
 * Mixes two rows of 32-bit pixels into a third, weighting each colour byte by one fixed weight or
 * by a mask byte. With SSE2 a vector loop takes four pixels at a time and the scalar loop finishes
 * the last zero to three; without it the scalar loop does the whole row. Both compute the same
 * integer formula, so a pixel's result does not depend on which loop reached it.
 */
#include "skins/MixRows.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace skins {

namespace {

// B + floor((A - B) * W / 256) as (B * (256 - W) + A * W) >> 8: the same
// value, and the sum never leaves 16 bits.
inline uint8_t Mixed(unsigned a, unsigned b, unsigned w) noexcept { return uint8_t((b * (256 - w) + a * w) >> 8); }

#if defined(__SSE2__)
// Four pixels of 16-bit lanes: (B * (256 - W) + A * W) >> 8.
inline __m128i MixedHalf(__m128i a, __m128i b, __m128i w) noexcept {
    const __m128i rest = _mm_sub_epi16(_mm_set1_epi16(256), w);
    // The shift must be the logical one: a sum can reach 255 * 256 = 65280, which a signed lane
    // would hold as negative. A = 200, B = 100, W = 64 gives (19200 + 12800) >> 8 = 125.
    return _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(b, rest), _mm_mullo_epi16(a, w)), 8);
}
#endif

} // namespace

void MixRow(uint8_t* r, const uint8_t* a, const uint8_t* b, const uint8_t* m, int weight, int n) noexcept {
    int x = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i alpha = _mm_set1_epi32(int(0xFF000000u));
    const __m128i fixed = _mm_set1_epi16(short(weight));
    for (; x + 4 <= n; x += 4) {
        const __m128i va = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + 4 * x));
        const __m128i vb = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + 4 * x));
        const __m128i vr = _mm_loadu_si128(reinterpret_cast<const __m128i*>(r + 4 * x));
        __m128i wLow = fixed, wHigh = fixed;
        if (m) {
            const __m128i vm = _mm_loadu_si128(reinterpret_cast<const __m128i*>(m + 4 * x));
            wLow = _mm_unpacklo_epi8(vm, zero);
            wHigh = _mm_unpackhi_epi8(vm, zero);
        }
        const __m128i low = MixedHalf(_mm_unpacklo_epi8(va, zero), _mm_unpacklo_epi8(vb, zero), wLow);
        const __m128i high = MixedHalf(_mm_unpackhi_epi8(va, zero), _mm_unpackhi_epi8(vb, zero), wHigh);
        // The alpha lanes were mixed along with the colours; that result is dropped here and R's
        // own alpha put back.
        const __m128i colours = _mm_andnot_si128(alpha, _mm_packus_epi16(low, high));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(r + 4 * x), _mm_or_si128(colours, _mm_and_si128(vr, alpha)));
    }
#endif
    for (; x < n; ++x)
        for (int c = 0; c < 3; ++c) {
            const int i = 4 * x + c;
            r[i] = Mixed(a[i], b[i], m ? m[i] : unsigned(weight));
        }
}

} // namespace skins
