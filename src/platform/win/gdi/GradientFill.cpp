// GradientFill: rectangles shaded across or down, and triangles shaded
// between their corners' colours.

#include <algorithm>
#include <cmath>
#include <cstdint>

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

void FillTriangle(TDc& dc, const TRIVERTEX& a, const TRIVERTEX& b, const TRIVERTEX& c) {
    const POINT p[3] = {dc.ToDevice(POINT{a.x, a.y}), dc.ToDevice(POINT{b.x, b.y}), dc.ToDevice(POINT{c.x, c.y})};
    const double area2 = double(p[1].x - p[0].x) * (p[2].y - p[0].y) - double(p[2].x - p[0].x) * (p[1].y - p[0].y);
    if (area2 == 0) return;
    const TShade shade[3] = {TShade::Of(a), TShade::Of(b), TShade::Of(c)};
    const RECT box{std::min({p[0].x, p[1].x, p[2].x}), std::min({p[0].y, p[1].y, p[2].y}),
                   std::max({p[0].x, p[1].x, p[2].x}) + 1, std::max({p[0].y, p[1].y, p[2].y}) + 1};
    // Edge function of the edge from P[I] to P[J] at (X, Y), scaled so that
    // the three sum to one inside.
    auto weight = [&](int i, int j, double x, double y) {
        return ((p[j].x - p[i].x) * (y - p[i].y) - (p[j].y - p[i].y) * (x - p[i].x)) / area2;
    };
    PaintShaded(dc, box, [&](int x, int y, uint32_t& pixel) {
        // Pixels inside or on an edge, so that each corner's pixel has its colour.
        const double w0 = weight(1, 2, x, y), w1 = weight(2, 0, x, y), w2 = weight(0, 1, x, y);
        if (w0 < 0 || w1 < 0 || w2 < 0) return;
        TShade mixed;
        for (int k = 0; k < 4; ++k) mixed.c[k] = w0 * shade[0].c[k] + w1 * shade[1].c[k] + w2 * shade[2].c[k];
        pixel = mixed.Pixel();
    });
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
