#pragma once
// The pixel loops of the effects bitmap (TbsBitmap), called through a table
// chosen at start-up: the blend has a vectorised variant for processors with
// the multimedia extensions, which gives the plain loop's results bit for bit.
// Pixels are 32-bit B, G, R, A from the lowest byte.

#include <cstdint>

class TCpuidSource;

// The effects bitmap's colour key, as a pixel without its alpha byte.
inline constexpr uint32_t kEffectsKey = 0x7F007F;

struct TEffectsPixelLoops {
    // N pixels copied.
    void (*Copy)(uint32_t* dst, const uint32_t* src, int n);
    // N pixels copied with alpha 255, except those of the key colour.
    void (*CopyKeyed)(uint32_t* dst, const uint32_t* src, int n);
    // Each channel (S x a + D x (255 - a)) / 256 with the source's alpha a,
    // alpha 255; a source alpha of 0 leaves the pixel, 255 copies it.
    void (*Blend)(uint32_t* dst, const uint32_t* src, int n);
    void (*Fill)(uint32_t* dst, int n, uint32_t value);
    // Rows Top..Bottom - 1, columns Left..Right - 1 of a bitmap Stride pixels wide.
    void (*FillRect)(uint32_t* bits, int stride, int left, int top, int right, int bottom, uint32_t value);
    void (*SetAlpha)(uint32_t* dst, int n, uint8_t alpha);
    void (*SetAlphaRect)(uint32_t* bits, int stride, int left, int top, int right, int bottom, uint8_t alpha);
    // Pixels of that colour (alpha ignored) get alpha 0.
    void (*MakeTransparent)(uint32_t* dst, int n, uint32_t colour);
};

const TEffectsPixelLoops& PlainPixelLoops();
// As the plain loops, with the vectorised blend (the plain one where the
// processor has no vector unit to use).
const TEffectsPixelLoops& VectorPixelLoops();

// The processor test: the CPUID instruction is there, the family (bits 8 to
// 11 of the signature) is above 4 and feature bit 23 is set.
bool ProcessorHasMmx(const TCpuidSource& cpuid);

// The loops in use: the plain ones until the effects unit starts.
const TEffectsPixelLoops& EffectsLoops();
void SetEffectsLoops(const TEffectsPixelLoops& loops);
