/*
 * Builds the same loop source twice, for groups of 4 and 8 pixels, and hands out the table picked
 * by one process-wide atomic path. The first use sets that path from the processor, and
 * SetPixelPath can replace it. On the scalar path callers get null and run their per-pixel code.
 */
#include "skins/BlendKernels.h"

#include <atomic>
#include <cstring>

#include "skins/Bitmap32Blend.h"

#if defined(__x86_64__) || defined(__SSE2__)
#define SKINS_X86_KERNELS 1
#include <immintrin.h>
#endif

namespace skins {

#ifdef SKINS_X86_KERNELS

namespace kernels_sse2 {
using V = __m128i;
constexpr int kGroup = 4;
// The shared loops spell intrinsics through these macros: L(add_epi8) gives _mm_add_epi8 here and
// _mm256_add_epi8 in the AVX2 pass.
#define L(name) _mm_##name
#define SI(name) _mm_##name##_si128
#define KERNEL
#include "skins/BlendKernelLoops.inc"
#undef L
#undef SI
#undef KERNEL
} // namespace kernels_sse2

// Built for AVX2 function by function and run only where the processor has it.

namespace kernels_avx2 {
using V = __m256i;
constexpr int kGroup = 8;
#define L(name) _mm256_##name
#define SI(name) _mm256_##name##_si256
#define BLEND_KERNELS_BLENDV
#define KERNEL __attribute__((target("avx2")))
#include "skins/BlendKernelLoops.inc"
#undef L
#undef SI
#undef BLEND_KERNELS_BLENDV
#undef KERNEL
} // namespace kernels_avx2

#endif

namespace {

std::atomic<detail::TPixelPath>& Path() noexcept {
    // A function-local static is initialised once, even when several threads make the first call.
    static std::atomic<detail::TPixelPath> path = [] {
#ifdef SKINS_X86_KERNELS
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") ? detail::TPixelPath::Avx2 : detail::TPixelPath::Sse2;
#else
        return detail::TPixelPath::Scalar;
#endif
    }();
    return path;
}

} // namespace

const TBlendKernels* BlendKernels() noexcept {
#ifdef SKINS_X86_KERNELS
    // Relaxed order is enough, since the value only selects a table and publishes no other data.
    switch (Path().load(std::memory_order_relaxed)) {
    case detail::TPixelPath::Avx2: return &kernels_avx2::kKernels;
    case detail::TPixelPath::Sse2: return &kernels_sse2::kKernels;
    case detail::TPixelPath::Scalar: break;
    }
#endif
    return nullptr;
}

namespace detail {

bool SetPixelPath(TPixelPath path) noexcept {
    bool available = path == TPixelPath::Scalar;
#ifdef SKINS_X86_KERNELS
    __builtin_cpu_init();
    available = available || path == TPixelPath::Sse2 ||
                (path == TPixelPath::Avx2 && __builtin_cpu_supports("avx2"));
#endif
    // A caller already holding a table keeps it until it calls BlendKernels again.
    if (available) Path().store(path, std::memory_order_relaxed);
    return available;
}

TPixelPath PixelPath() noexcept { return Path().load(std::memory_order_relaxed); }

} // namespace detail

} // namespace skins
