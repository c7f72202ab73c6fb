/*
 * Sums weighted input bytes with AVX2 for the two passes of the bitmap resampling, and decides at
 * run time whether those sums are used. ResampleKernels hands out a constant table of the two
 * functions, or null when the build has no x86 kernels, the processor lacks AVX2 or the switch is
 * off. The switch is one atomic flag, set from the processor check on first use and changed later
 * through UseResampleVectorSums.
 */
#include "platform/ui/graphics/ResampleKernels.h"

#include <atomic>
#include <cstring>

#if defined(__x86_64__) || defined(__SSE2__)
#define RESAMPLE_X86_KERNELS 1
#include <immintrin.h>
#endif

namespace {

#ifdef RESAMPLE_X86_KERNELS

// Built for AVX2 function by function and run only where the processor has it.
#define KERNEL __attribute__((target("avx2")))

// Sum >> 16 of 32-bit sums, clamped to 0..255 through the saturating packs.
KERNEL inline __m128i SumsToBytes(__m128i sums) noexcept {
    // Negative sums end at 0 and large ones at 255: a sum of 300 * 65536 shifts to 300, which the
    // unsigned pack holds at 255.
    const __m128i words = _mm_packs_epi32(_mm_srai_epi32(sums, 16), _mm_setzero_si128());
    return _mm_packus_epi16(words, words);
}

KERNEL void ResampleAcross4(const uint8_t* line, const int* starts, const std::ptrdiff_t* offsets, const int* weights,
                            int n, uint8_t* out) noexcept {
    for (int x = 0; x < n; ++x, out += 4) {
        __m128i sum = _mm_setzero_si128();
        for (int t = starts[x]; t < starts[x + 1]; ++t) {
            int32_t bytes;
            std::memcpy(&bytes, line + offsets[t], 4);
            const __m128i channels = _mm_cvtepu8_epi32(_mm_cvtsi32_si128(bytes));
            sum = _mm_add_epi32(sum, _mm_mullo_epi32(channels, _mm_set1_epi32(weights[t])));
        }
        const int32_t result = _mm_cvtsi128_si32(SumsToBytes(sum));
        std::memcpy(out, &result, 4);
    }
}

KERNEL int ResampleRow(const uint8_t* base, const std::ptrdiff_t* offsets, const int* weights, int count, uint8_t* out,
                       int n) noexcept {
    int x = 0;
    // Only whole blocks of 16 are done, so neither load nor store passes byte n: for n = 50 it
    // returns 48 and leaves 2 bytes to the caller.
    for (; x + 16 <= n; x += 16) {
        __m256i low = _mm256_setzero_si256(), high = _mm256_setzero_si256();
        for (int i = 0; i < count; ++i) {
            const uint8_t* in = base + offsets[i] + x;
            const __m256i weight = _mm256_set1_epi32(weights[i]);
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
            low = _mm256_add_epi32(low, _mm256_mullo_epi32(_mm256_cvtepu8_epi32(bytes), weight));
            high = _mm256_add_epi32(high, _mm256_mullo_epi32(_mm256_cvtepu8_epi32(_mm_srli_si128(bytes, 8)), weight));
        }
        // The packs work per 128-bit lane; the permute puts the words back in order.
        const __m256i words =
            _mm256_permute4x64_epi64(_mm256_packs_epi32(_mm256_srai_epi32(low, 16), _mm256_srai_epi32(high, 16)), 0xD8);
        const __m128i bytes = _mm_packus_epi16(_mm256_castsi256_si128(words), _mm256_extracti128_si256(words, 1));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), bytes);
    }
    return x;
}

#undef KERNEL

constexpr TResampleKernels kAvx2 = {ResampleAcross4, ResampleRow};

bool HasAvx2() noexcept {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2");
}

#else

bool HasAvx2() noexcept { return false; }

#endif

std::atomic<bool>& VectorSums() noexcept {
    static std::atomic<bool> use = HasAvx2();
    return use;
}

} // namespace

const TResampleKernels* ResampleKernels() noexcept {
#ifdef RESAMPLE_X86_KERNELS
    // Relaxed order is enough, as the flag publishes no other data: the table is a constant.
    if (VectorSums().load(std::memory_order_relaxed)) return &kAvx2;
#endif
    return nullptr;
}

bool UseResampleVectorSums(bool use) noexcept {
    if (use && !HasAvx2()) return false;
    VectorSums().store(use, std::memory_order_relaxed);
    return true;
}
