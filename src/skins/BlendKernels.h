#pragma once
// Vector inner loops of the 32-bit blends and copies, chosen once
// for the processor: AVX2 where it has it, else SSE2 on x86-64, else none (the
// routines then run their plain per-pixel loops). Every loop gives exactly the
// bytes of the per-pixel code it stands for. Internal to the skins library.
//
// A run takes N pixels of whole rows and handles whole groups of Group pixels
// from the start; it stops before a group that holds a key pixel when asked
// to, and returns how many pixels it did (a multiple of Group). The caller
// does the rest, the key pixels and the last pixels of the row, pixel by pixel.

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace skins {

// How a glyph run weighs a source pixel of alpha A: K = A, or (A * Factor) >> 16
// (A * (100 - t) / 100 and A * (100 - t) / 300 in that form), then with a Fade
// over 0, K * Fade / 255. Colours become D + (C - D) * K / 256; with KeepMaxAlpha
// the destination alpha becomes max(D, A), else it stays.
struct TGlyphWeights {
    bool WholeAlpha = true;
    int Factor = 0;  // 0..65535, read when WholeAlpha is false
    int Fade = 0;    // 0 (none) or 1..255
    bool KeepMaxAlpha = false;
};

struct TBlendKernels {
    int Group;
    // D' = D + (S - D) * Sa / 256, Da' = Da + Sa * (255 - Da) / 255; stops at kKeyPixel when StopAtKey.
    int (*AlphaBlend)(uint8_t* d, const uint8_t* s, int n, bool stopAtKey);
    // The glyph blend of colours C (alpha read from C too); Keys are the source
    // pixels tested for kKeyPixel when StopAtKey (C itself when untinted).
    int (*Glyph)(uint8_t* d, const uint8_t* c, const uint8_t* keys, int n, const TGlyphWeights& weights,
                 bool stopAtKey);
    // D' = S + (D - S) * M / 256 per channel; the alpha becomes 255 when Opaque,
    // else stays; stops at kKeyPixel when StopAtKey.
    int (*Masked)(uint8_t* d, const uint8_t* s, const uint8_t* m, int n, bool opaque, bool stopAtKey);
    // D' = S | Or, stopping at a pixel equal to Key.
    int (*CopyKeyed)(uint8_t* d, const uint8_t* s, int n, uint32_t key, uint32_t orMask);
};

// A row of N pixels: whole groups through the vector loop Run(i, count) from
// pixel I on, which does what it can and stops before a group that needs the
// per-pixel code; then fours of pixels through Quad(i) while it does them
// (narrow parts and the ends of rows); the rest of that group and the last
// pixels through Pixel(i). Without vector loops every pixel goes through Pixel.
template <class TRun, class TQuad, class TPixel>
inline void RunRow(const TBlendKernels* kernels, int n, const TRun& run, const TQuad& quad, const TPixel& pixel) {
    if (!kernels) {
        for (int i = 0; i < n; ++i) pixel(i);
        return;
    }
    for (int i = 0; i < n;) {
        // Fewer pixels than a group are the per-pixel code's alone.
        if (n - i >= kernels->Group) i += run(i, n - i);
        while (n - i >= 4 && quad(i)) i += 4;
        for (const int end = std::min(n, i + kernels->Group); i < end; ++i) pixel(i);
    }
}

template <class TRun, class TPixel>
inline void RunRow(const TBlendKernels* kernels, int n, const TRun& run, const TPixel& pixel) {
    RunRow(kernels, n, run, [](int) { return false; }, pixel);
}

// The loops in use; null where there are none.
const TBlendKernels* BlendKernels() noexcept;

namespace detail {

// Which loops run: the plain per-pixel code, or the SSE2 or AVX2 loops. The
// best the processor has is chosen at start; tests switch to compare them.
enum class TPixelPath { Scalar, Sse2, Avx2 };
// False (and nothing changed) when the processor cannot run that path.
bool SetPixelPath(TPixelPath path) noexcept;
TPixelPath PixelPath() noexcept;

} // namespace detail

} // namespace skins
