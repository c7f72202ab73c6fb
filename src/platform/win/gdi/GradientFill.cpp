// GradientFill: rectangles shaded across or down, and triangles shaded
// between their corners' colours.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/win/gdi/Blit.h"
#include "platform/win/gdi/Gdi.h"

namespace {

struct TShade {
    double c[4]; // red, green, blue, alpha, 0..255

    static TShade Of(const TRIVERTEX& v) {
        return TShade{{double(v.Red >> 8), double(v.Green >> 8), double(v.Blue >> 8), double(v.Alpha >> 8)}};
    }
    uint32_t Pixel() const noexcept {
        auto channel = [&](int i) { return uint32_t(std::clamp(std::lround(c[i]), 0L, 255L)); };
        return channel(3) << 24 | channel(0) << 16 | channel(1) << 8 | channel(2);
    }
};

TShade Mix(const TShade& a, const TShade& b, double t) {
    TShade m;
    for (int i = 0; i < 4; ++i) m.c[i] = a.c[i] + (b.c[i] - a.c[i]) * t;
    return m;
}

// Paints Area (device coordinates) with the colour Shade gives each pixel
// (raster coordinates of its row and column inside the area).
template <class Shade>
void PaintShaded(TDc& dc, const RECT& area, Shade&& shade) {
    if (area.left >= area.right || area.top >= area.bottom) return;
    TDrawTarget target;
    if (!BeginDraw(dc, area, target)) return;
    std::vector<uint32_t> row;
    ForEachClipped(target, area, [&](const RECT& r) {
        const int n = r.right - r.left;
        row.resize(size_t(n));
        for (int y = r.top; y < r.bottom; ++y) {
            ReadRow(target.raster, r.left, y, n, row.data());
            const int dy = y - target.offset.y;
            for (int i = 0; i < n; ++i) shade(r.left - target.offset.x + i, dy, row[i]);
            WriteRow(target.raster, r.left, y, n, row.data());
        }
    });
    EndDraw(target);
}

void FillRect(TDc& dc, const TRIVERTEX& a, const TRIVERTEX& b, bool across) {
    const POINT pa = dc.ToDevice(POINT{a.x, a.y}), pb = dc.ToDevice(POINT{b.x, b.y});
    const RECT area{std::min(pa.x, pb.x), std::min(pa.y, pb.y), std::max(pa.x, pb.x), std::max(pa.y, pb.y)};
    // The colour runs from the vertex on the left (top) to the one on the right (bottom).
    const bool swap = across ? pa.x > pb.x : pa.y > pb.y;
    const TShade first = TShade::Of(swap ? b : a), last = TShade::Of(swap ? a : b);
    // The first and last column (row) take the corners' colours.
    const double steps = std::max(1, int(across ? area.right - area.left : area.bottom - area.top) - 1);
    PaintShaded(dc, area, [&](int x, int y, uint32_t& pixel) {
        const double t = across ? (x - area.left) / steps : (y - area.top) / steps;
        pixel = Mix(first, last, t).Pixel();
    });
}

// floor(A / B) for B > 0: a double quotient, corrected.
int64_t FloorDiv(int64_t a, int64_t b) noexcept {
    int64_t q = int64_t(std::floor(double(a) / double(b)));
    int64_t r = a - q * b;
    for (; r < 0; r += b) --q;
    for (; r >= b; r -= b) ++q;
    return q;
}

// Shading the rows of a triangle: each channel's value is M / B rounded
// down, M growing by a fixed step per pixel along a row. It is kept as
// quotient Q and remainder R (0 <= R < B) and moved by DQ and DR, carrying
// when R reaches B, so every pixel is exact without a division. Channels
// are blue, green, red and alpha, at bits 0, 8, 16 and 24 of a pixel.
typedef int64_t TLanes64 __attribute__((vector_size(32)));
// Eight pixels: their bytes, and one channel's remainders.
typedef uint32_t TPixels8 __attribute__((vector_size(32)));
typedef uint32_t TUnalignedPixels8 __attribute__((vector_size(32), aligned(4)));
typedef int32_t TRemainders8 __attribute__((vector_size(32)));
typedef uint8_t TBytes8 __attribute__((vector_size(32)));

// Eight pixels as they are shaded: their bytes, and each channel's
// remainders, with the steps per eight pixels.
struct TOctets {
    TPixels8 pixels;
    TRemainders8 r[4];
    TPixels8 dq;          // the bytes' step
    TRemainders8 dr[4];   // the remainders' steps
    TPixels8 unit[4];     // one in each channel's byte
    int32_t b;
};

// N pixels (at least 8) from the eight of Octets, stepped eight at a time:
// the bytes by DQ (byte by byte; as a value stays within 0..255 no byte
// carries into the next), the remainders by DR, a remainder reaching B
// taking it off and adding one to its channel's byte. Compiled as well for
// processors with wider vectors, the choice made when the program starts.
#if defined(__x86_64__) || defined(__i386__)
#define GRADIENT_SHADE_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define GRADIENT_SHADE_CLONES
#endif
GRADIENT_SHADE_CLONES void ShadeOctets(const TOctets& octets, int n, uint32_t* out) noexcept {
    TPixels8 pixels = octets.pixels;
    TRemainders8 r0 = octets.r[0], r1 = octets.r[1], r2 = octets.r[2], r3 = octets.r[3];
    const TRemainders8 lanesB = TRemainders8{} + octets.b, lastR = lanesB - 1;
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        *reinterpret_cast<TUnalignedPixels8*>(out + i) = pixels;
        r0 += octets.dr[0];
        r1 += octets.dr[1];
        r2 += octets.dr[2];
        r3 += octets.dr[3];
        const TRemainders8 c0 = r0 > lastR, c1 = r1 > lastR, c2 = r2 > lastR, c3 = r3 > lastR;
        r0 -= c0 & lanesB;
        r1 -= c1 & lanesB;
        r2 -= c2 & lanesB;
        r3 -= c3 & lanesB;
        const TPixels8 carries = (TPixels8(c0) & octets.unit[0]) | (TPixels8(c1) & octets.unit[1]) |
                                 (TPixels8(c2) & octets.unit[2]) | (TPixels8(c3) & octets.unit[3]);
        pixels = TPixels8(TBytes8(pixels) + TBytes8(octets.dq) + TBytes8(carries));
    }
    for (int lane = 0; i < n; ++i, ++lane) out[i] = pixels[lane];
}
#undef GRADIENT_SHADE_CLONES

struct TRowShader {
    int64_t b = 1;
    int64_t dq[4]{}, dr[4]{}; // per pixel
    // B below 2^30: remainders in 32-bit lanes (below 2B), eight pixels
    // at a time (ShadeOctets).
    bool narrow = false;
    TOctets octets{};

    void Prepare(const int64_t (&step)[4], int64_t divisor) {
        b = divisor;
        narrow = divisor < (int64_t(1) << 30);
        octets.b = int32_t(narrow ? divisor : 1);
        uint32_t packed = 0;
        for (int ch = 0; ch < 4; ++ch) {
            dq[ch] = FloorDiv(step[ch], b);
            dr[ch] = step[ch] - dq[ch] * b;
            const int64_t eight = 8 * dr[ch]; // below 8B
            packed |= uint32_t(uint8_t(8 * dq[ch] + eight / b)) << (8 * ch);
            octets.dr[ch] = TRemainders8{} + int32_t(eight % b);
            octets.unit[ch] = TPixels8{} + (1u << (8 * ch));
        }
        octets.dq = TPixels8{} + packed;
    }

    // N pixels from numerators M (one per channel) at the first.
    void Shade(const int64_t (&m)[4], int n, uint32_t* out) noexcept {
        int64_t q[4], r[4];
        for (int ch = 0; ch < 4; ++ch) {
            q[ch] = FloorDiv(m[ch], b);
            r[ch] = m[ch] - q[ch] * b;
        }
        if (!narrow || n < 8) return ShadeWide(q, r, n, out);
        // The first eight pixels.
        octets.pixels = TPixels8{};
        for (int lane = 0; lane < 8; ++lane)
            for (int ch = 0; ch < 4; ++ch) {
                octets.pixels[lane] |= uint32_t(q[ch]) << (8 * ch);
                octets.r[ch][lane] = int32_t(r[ch]);
                q[ch] += dq[ch];
                r[ch] += dr[ch];
                if (r[ch] >= b) r[ch] -= b, ++q[ch];
            }
        ShadeOctets(octets, n, out);
    }

    // Any B: one pixel at a time, the four channels in 64-bit lanes.
    void ShadeWide(const int64_t (&q0)[4], const int64_t (&r0)[4], int n, uint32_t* out) const noexcept {
        TLanes64 q{q0[0], q0[1], q0[2], q0[3]}, r{r0[0], r0[1], r0[2], r0[3]};
        const TLanes64 stepQ{dq[0], dq[1], dq[2], dq[3]}, stepR{dr[0], dr[1], dr[2], dr[3]}, lanesB{b, b, b, b};
        for (int i = 0; i < n; ++i) {
            out[i] = uint32_t(q[0]) | uint32_t(q[1]) << 8 | uint32_t(q[2]) << 16 | uint32_t(q[3]) << 24;
            r += stepR;
            q += stepQ;
            const TLanes64 carry = r >= lanesB;
            r -= carry & lanesB;
            q -= carry;
        }
    }
};

// A triangle's pixels inside or on an edge, each the mix of the corners'
// colours by its barycentric weights (each corner's pixel takes that
// corner's colour), rounded half up. The weights are the edge functions
// E0, E1, E2 over twice the area A; with integer corners they are exact
// integers, so a channel is (E0 c0 + E1 c1 + E2 c2) / A worked out exactly:
// floor((2 N + A) / 2A) with N that sum.
void FillTriangle(TDc& dc, const TRIVERTEX& a, const TRIVERTEX& b, const TRIVERTEX& c) {
    const POINT p[3] = {dc.ToDevice(POINT{a.x, a.y}), dc.ToDevice(POINT{b.x, b.y}), dc.ToDevice(POINT{c.x, c.y})};
    int64_t area2 = int64_t(p[1].x - p[0].x) * (p[2].y - p[0].y) - int64_t(p[2].x - p[0].x) * (p[1].y - p[0].y);
    if (area2 == 0) return;
    const int64_t sign = area2 > 0 ? 1 : -1;
    area2 *= sign;
    // Edge K (opposite corner K) at (x, y): ex[K] x + ey[K] y + e0[K], at least 0 inside.
    int64_t ex[3], ey[3], e0[3];
    for (int k = 0; k < 3; ++k) {
        const POINT& from = p[(k + 1) % 3];
        const POINT& to = p[(k + 2) % 3];
        ex[k] = -sign * (int64_t(to.y) - from.y);
        ey[k] = sign * (int64_t(to.x) - from.x);
        e0[k] = sign * ((int64_t(to.y) - from.y) * from.x - (int64_t(to.x) - from.x) * from.y);
    }
    const TRIVERTEX* corner[3] = {&a, &b, &c};
    int64_t color[3][4];
    for (int k = 0; k < 3; ++k) {
        color[k][0] = corner[k]->Blue >> 8;
        color[k][1] = corner[k]->Green >> 8;
        color[k][2] = corner[k]->Red >> 8;
        color[k][3] = corner[k]->Alpha >> 8;
    }
    int64_t step[4];
    for (int ch = 0; ch < 4; ++ch) step[ch] = 2 * (ex[0] * color[0][ch] + ex[1] * color[1][ch] + ex[2] * color[2][ch]);
    TRowShader shader;
    shader.Prepare(step, 2 * area2);

    const RECT box{std::min({p[0].x, p[1].x, p[2].x}), std::min({p[0].y, p[1].y, p[2].y}),
                   std::max({p[0].x, p[1].x, p[2].x}) + 1, std::max({p[0].y, p[1].y, p[2].y}) + 1};
    TDrawTarget target;
    if (!BeginDraw(dc, box, target)) return;
    std::vector<uint32_t> row;
    const bool direct = target.raster.bpp == 32; // shaded in place
    ForEachClipped(target, box, [&](const RECT& r) {
        if (!direct) row.resize(size_t(r.right - r.left));
        for (int y = r.top; y < r.bottom; ++y) {
            // The span of device columns First..Last inside every edge.
            const int64_t dy = y - target.offset.y;
            const int64_t left = r.left - target.offset.x;
            int64_t first = left, last = r.right - 1 - target.offset.x;
            int64_t e[3];
            for (int k = 0; k < 3 && first <= last; ++k) {
                e[k] = ex[k] * left + ey[k] * dy + e0[k];
                if (ex[k] > 0) {
                    if (e[k] < 0) first = std::max(first, left - FloorDiv(e[k], ex[k]));
                } else if (e[k] < 0) {
                    first = last + 1;
                } else if (ex[k] < 0) {
                    last = std::min(last, left + FloorDiv(e[k], -ex[k]));
                }
            }
            if (first > last) continue;
            int64_t m[4];
            for (int ch = 0; ch < 4; ++ch) {
                int64_t sum = 0;
                for (int k = 0; k < 3; ++k) sum += (e[k] + ex[k] * (first - left)) * color[k][ch];
                m[ch] = 2 * sum + area2;
            }
            const int n = int(last - first + 1), x = int(first + target.offset.x);
            uint32_t* out = direct ? reinterpret_cast<uint32_t*>(target.raster.Row(y)) + x : row.data();
            shader.Shade(m, n, out);
            if (!direct) WriteRow(target.raster, x, y, n, out);
        }
    });
    EndDraw(target);
}

} // namespace

BOOL GradientFill(HDC handle, const TRIVERTEX* vertices, ULONG vertexCount, const void* mesh, ULONG meshCount,
                  ULONG mode) {
    TDc* dc = DcOf(handle);
    if (!dc || (!vertices && vertexCount) || (!mesh && meshCount)) return FALSE;
    if (mode == GRADIENT_FILL_RECT_H || mode == GRADIENT_FILL_RECT_V) {
        const auto* rects = static_cast<const GRADIENT_RECT*>(mesh);
        for (ULONG i = 0; i < meshCount; ++i)
            if (rects[i].UpperLeft >= vertexCount || rects[i].LowerRight >= vertexCount) return FALSE;
        for (ULONG i = 0; i < meshCount; ++i)
            FillRect(*dc, vertices[rects[i].UpperLeft], vertices[rects[i].LowerRight], mode == GRADIENT_FILL_RECT_H);
        return TRUE;
    }
    if (mode == GRADIENT_FILL_TRIANGLE) {
        const auto* triangles = static_cast<const GRADIENT_TRIANGLE*>(mesh);
        for (ULONG i = 0; i < meshCount; ++i)
            if (triangles[i].Vertex1 >= vertexCount || triangles[i].Vertex2 >= vertexCount ||
                triangles[i].Vertex3 >= vertexCount)
                return FALSE;
        for (ULONG i = 0; i < meshCount; ++i)
            FillTriangle(*dc, vertices[triangles[i].Vertex1], vertices[triangles[i].Vertex2],
                         vertices[triangles[i].Vertex3]);
        return TRUE;
    }
    return FALSE;
}
