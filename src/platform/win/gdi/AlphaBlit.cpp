// AlphaBlend and TransparentBlt: a source stretched nearest-neighbour over the
// destination and combined with it pixel by pixel.

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/win/gdi/Blit.h"
#include "platform/win/gdi/Gdi.h"

namespace {

thread_local std::vector<uint32_t> sourceRow, destRow, snapshot;

// X * Y / 255 rounded to the nearest, for X and Y in 0..255.
constexpr uint32_t Scale255(uint32_t x, uint32_t y) noexcept {
    const uint32_t t = x * y + 128;
    return (t + (t >> 8)) >> 8;
}

uint32_t* Buffer(std::vector<uint32_t>& buffer, size_t n) {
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
    if (!dest || !src || width < 0 || height < 0 || sourceWidth < 0 || sourceHeight < 0) return FALSE;
    const RECT area = dest->ToDevice(RECT{x, y, x + width, y + height});
    const RECT from = src->ToDevice(RECT{sx, sy, sx + sourceWidth, sy + sourceHeight});
    TRaster source;
    POINT offset{};
    if (!BeginRead(*src, from, source, offset)) return FALSE;
    const RECT inRaster{from.left + offset.x, from.top + offset.y, from.right + offset.x, from.bottom + offset.y};
    if (inRaster.left < 0 || inRaster.top < 0 || inRaster.right > source.width || inRaster.bottom > source.height)
        return FALSE;
    if (needs32BitSource && source.bpp != 32) return FALSE;
    if (width == 0 || height == 0 || sourceWidth == 0 || sourceHeight == 0) return TRUE;

    TDrawTarget target;
    if (!BeginDraw(*dest, area, target)) return FALSE;
    const TRaster& raster = target.raster;
    if (source.top == raster.top) {
        // Drawing onto itself: read from a copy of the source area.
        const size_t count = size_t(sourceWidth) * size_t(sourceHeight);
        uint32_t* copy = Buffer(snapshot, count);
        for (int row = 0; row < sourceHeight; ++row)
            ReadRow(source, inRaster.left, inRaster.top + row, sourceWidth, copy + size_t(row) * sourceWidth);
        source = TRaster{reinterpret_cast<uint8_t*>(copy), ptrdiff_t(sourceWidth) * 4, sourceWidth, sourceHeight};
        offset = POINT{-from.left, -from.top};
    }
    ForEachClipped(target, area, [&](const RECT& r) {
        const int n = r.right - r.left;
        uint32_t* in = Buffer(sourceRow, size_t(n));
        uint32_t* out = Buffer(destRow, size_t(n));
        const int dx0 = r.left - target.offset.x - area.left;
        for (int row = r.top; row < r.bottom; ++row) {
            const int dy = row - target.offset.y - area.top;
            const int ry = from.top + StretchIndex(dy, height, sourceHeight) + offset.y;
            if (sourceWidth == width) {
                ReadRow(source, from.left + offset.x + dx0, ry, n, in);
            } else {
                for (int i = 0; i < n; ++i)
                    in[i] = ReadPixel(source, from.left + offset.x + StretchIndex(dx0 + i, width, sourceWidth), ry);
            }
            ReadRow(raster, r.left, row, n, out);
            combine(in, out, n);
            WriteRow(raster, r.left, row, n, out);
        }
    });
    EndDraw(target);
    return TRUE;
}

} // namespace

BOOL AlphaBlend(HDC dest, int x, int y, int width, int height, HDC source, int sx, int sy, int sourceWidth,
                int sourceHeight, BLENDFUNCTION blend) {
    if (blend.BlendOp != AC_SRC_OVER || (blend.AlphaFormat & ~AC_SRC_ALPHA) != 0) return FALSE;
    const uint32_t constant = blend.SourceConstantAlpha;
    const bool perPixel = blend.AlphaFormat & AC_SRC_ALPHA;
    return Blend(dest, x, y, width, height, source, sx, sy, sourceWidth, sourceHeight, perPixel,
                 [&](const uint32_t* in, uint32_t* out, int n) {
                     for (int i = 0; i < n; ++i) {
                         const uint32_t s = in[i], d = out[i];
                         // Premultiplied source: its colours already carry its alpha.
                         const uint32_t sa = perPixel ? Scale255(s >> 24, constant) : constant;
                         const uint32_t keep = 255 - sa;
                         uint32_t pixel = 0;
                         for (int shift = 0; shift < 32; shift += 8) {
                             const uint32_t sc = s >> shift & 0xFF, dc = d >> shift & 0xFF;
                             const uint32_t value = Scale255(sc, constant) + Scale255(dc, keep);
                             pixel |= std::min<uint32_t>(value, 255) << shift;
                         }
                         out[i] = pixel;
                     }
                 });
}

BOOL TransparentBlt(HDC dest, int x, int y, int width, int height, HDC source, int sx, int sy, int sourceWidth,
                    int sourceHeight, UINT transparent) {
    const uint32_t key = ColorPixel(transparent & 0xFFFFFF);
    return Blend(dest, x, y, width, height, source, sx, sy, sourceWidth, sourceHeight, false,
                 [&](const uint32_t* in, uint32_t* out, int n) {
                     for (int i = 0; i < n; ++i)
                         if ((in[i] & 0xFFFFFF) != key) out[i] = in[i];
                 });
}
