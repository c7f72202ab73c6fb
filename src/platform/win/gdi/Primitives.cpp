// Rectangles, lines, pixels and the shapes whose coverage the rasteriser gives.
#include <algorithm>
#include <mutex>

#include "platform/win/gdi/Blit.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/gdi/Shapes.h"

namespace {

// Guards the shared pointer behind CurrentRasterizer. SetShapeRasterizer and ShapeRasterizer lock
// it; the accessor itself does not.
std::mutex rasterizerMutex;

// The pointer is allocated on first use and never deleted, so it outlasts the destruction of
// statics at exit. Callers hold rasterizerMutex.
std::shared_ptr<IShapeRasterizer>& CurrentRasterizer() {
    static auto* rasterizer = new std::shared_ptr<IShapeRasterizer>;
    return *rasterizer;
}

// Swaps edges that came reversed: {10, 5, 2, 8} becomes {2, 5, 10, 8}.
RECT Ordered(const RECT& r) noexcept {
    return RECT{std::min(r.left, r.right), std::min(r.top, r.bottom), std::max(r.left, r.right),
                std::max(r.top, r.bottom)};
}

// The pen as it draws, or nothing for a null pen.
bool PenOf(TDc& dc, TPattern& pattern, int& width) {
    const TPenObject* pen = FindPen(dc.state.pen);
    if (!pen || pen->style == PS_NULL) return false;
    pattern = SolidPattern(dc, pen->color);
    width = pen->width;
    return true;
}

// Pens and the brushes of shapes draw through the DC's mix mode.
bool PaintRegion(TDc& dc, const TRegion& region, const TPattern& pattern) {
    // An empty region counts as painted, so callers may pass an empty interior or outline without
    // testing for it.
    if (region.IsEmpty() || dc.state.rop2 == R2_NOP) return true;
    TDrawTarget target;
    if (!BeginDraw(dc, region.Bounds(), target)) return false;
    for (const RECT& r : region.Rects()) MixArea(target, r, pattern, dc.state.rop2);
    EndDraw(target);
    return true;
}

// The pixels of a one-pixel line from A up to, not including, B (device coordinates).
TRegion LinePixels(POINT a, POINT b) {
    // The span is built to hold A, then B's pixel is cut out. From x 2 to 6 the span is 2..5 and
    // the cut changes nothing; from 6 to 2 it is 3..6. When A equals B the cut leaves nothing.
    if (a.y == b.y) return TRegion(RECT{std::min(a.x, b.x + 1), a.y, a.x < b.x ? b.x : a.x + 1, a.y + 1}) -
                           TRegion(RECT{b.x, b.y, b.x + 1, b.y + 1});
    if (a.x == b.x) return TRegion(RECT{a.x, std::min(a.y, b.y + 1), a.x + 1, a.y < b.y ? b.y : a.y + 1}) -
                           TRegion(RECT{b.x, b.y, b.x + 1, b.y + 1});
    std::vector<RECT> pixels;
    // Bresenham's line with dy kept negative, so one error term serves all slopes. From (0,0) to
    // (3,1) the error starts at 2 and the pixels are (0,0), (1,0), (2,1).
    const int dx = std::abs(b.x - a.x), dy = -std::abs(b.y - a.y);
    const int stepX = a.x < b.x ? 1 : -1, stepY = a.y < b.y ? 1 : -1;
    int error = dx + dy, x = a.x, y = a.y;
    while (x != b.x || y != b.y) {
        pixels.push_back(RECT{x, y, x + 1, y + 1});
        // Taken once before both tests, so a diagonal step moves x and y on the same error value.
        const int twice = 2 * error;
        if (twice >= dy) error += dy, x += stepX;
        if (twice <= dx) error += dx, y += stepY;
    }
    return TRegion::FromRects(pixels);
}

// The pen's pixels along the points (device coordinates), each segment's end excluded.
TRegion PenPixels(std::span<const POINT> points, bool closed, int width) {
    // Wide strokes need the rasterizer; without one the region is empty, which PaintRegion accepts
    // as done. Widths of 1 and below take the one-pixel path.
    if (width > 1) {
        const auto rasterizer = ShapeRasterizer();
        return rasterizer ? rasterizer->Stroke(points, closed, width) : TRegion();
    }
    TRegion pixels;
    const size_t n = points.size();
    // Four closed points give i = 0..3, the last segment running from point 3 back to point 0;
    // four open points give i = 0..2. Comparing i + 1 rather than subtracting from n keeps the
    // unsigned arithmetic from wrapping when there are no points.
    for (size_t i = 0; i + 1 < n + (closed ? 1 : 0); ++i) pixels |= LinePixels(points[i], points[(i + 1) % n]);
    return pixels;
}

// Fill with the brush and outline with the pen, the outline covering Outer minus Inner.
BOOL FillAndOutline(TDc& dc, const TRegion& inner, const TRegion& outline) {
    TPattern brush;
    // When MakePattern gives no pattern the interior is skipped and the outline still drawn. A
    // failed paint is what answers FALSE. The fill goes first, so the pen lands on top where the
    // two regions overlap, as they can in Polygon.
    if (MakePattern(dc, dc.state.brush, brush) && !PaintRegion(dc, inner, brush)) return FALSE;
    TPattern pen;
    int width;
    if (PenOf(dc, pen, width) && !PaintRegion(dc, outline, pen)) return FALSE;
    return TRUE;
}

using TShapeOf = TRegion (*)(IShapeRasterizer&, const RECT&, int, int);

// Ellipse and RoundRect both come here. The shape is rasterised on the box and again on the box
// shrunk by the pen width, and the outline is the difference between the two. With no rasterizer
// set nothing is drawn and the answer is FALSE.
BOOL DrawClosedShape(HDC handle, const RECT& logical, TShapeOf shape, int cornerWidth, int cornerHeight) {
    TDc* dc = DcOf(handle);
    if (!dc) return FALSE;
    const auto rasterizer = ShapeRasterizer();
    if (!rasterizer) return FALSE;
    const RECT box = Ordered(dc->ToDevice(logical));
    TPattern pen;
    int width = 0;
    if (!PenOf(*dc, pen, width)) {
        // Without a pen the shape gives up its right column and bottom row: a box from 0 to 10 is
        // filled as 0 to 9.
        const RECT inside{box.left, box.top, box.right - 1, box.bottom - 1};
        return FillAndOutline(*dc, shape(*rasterizer, inside, cornerWidth, cornerHeight), TRegion());
    }
    const TRegion outer = shape(*rasterizer, box, cornerWidth, cornerHeight);
    const RECT insideBox{box.left + width, box.top + width, box.right - width, box.bottom - width};
    // A pen that uses up the box leaves no interior: 10 pixels wide with a pen of 5 gives an
    // inside from 5 to 5, so the whole shape becomes outline. Corner sizes are full diameters and
    // lose the pen on both sides: 12 with a pen of 3 becomes 6, and never less than 0.
    const TRegion inner = insideBox.left < insideBox.right && insideBox.top < insideBox.bottom
                              ? shape(*rasterizer, insideBox, std::max(cornerWidth - 2 * width, 0),
                                      std::max(cornerHeight - 2 * width, 0))
                              : TRegion();
    // The two shapes are rasterised separately, so the intersection keeps the fill from reaching
    // past the outer edge.
    return FillAndOutline(*dc, inner & outer, outer - inner);
}

} // namespace

// Null takes the rasterizer away. The assignment can destroy the previous one while the lock is
// held, so its destructor must not call back into these two functions: the mutex is not recursive.
void SetShapeRasterizer(std::shared_ptr<IShapeRasterizer> rasterizer) {
    std::lock_guard lock(rasterizerMutex);
    CurrentRasterizer() = std::move(rasterizer);
}

// Returns a counted copy, so a rasterizer replaced by another thread stays alive until the drawing
// that uses it ends.
std::shared_ptr<IShapeRasterizer> ShapeRasterizer() {
    std::lock_guard lock(rasterizerMutex);
    return CurrentRasterizer();
}

int FillRect(HDC handle, const RECT* rect, HBRUSH brush) {
    TDc* dc = DcOf(handle);
    if (!dc || !rect) return FALSE;
    TPattern scratch;
    const TPattern* pattern = BrushPattern(*dc, brush, scratch);
    if (!pattern) return FALSE;
    // The pattern is copied by PatCopy, whereas Rectangle paints through the DC's mix mode.
    return FillDevice(*dc, dc->ToDevice(*rect), *pattern, TRop::PatCopy);
}

int FrameRect(HDC handle, const RECT* rect, HBRUSH brush) {
    TDc* dc = DcOf(handle);
    if (!dc || !rect) return FALSE;
    TPattern pattern;
    if (!MakePattern(*dc, brush, pattern)) return FALSE;
    const RECT r = dc->ToDevice(*rect);
    // An empty or reversed rectangle succeeds without drawing; unlike Rectangle, the edges are not
    // put in order.
    if (r.left >= r.right || r.top >= r.bottom) return TRUE;
    // The four edges, painted in one bracket without a region: a selection frame is drawn on every row.
    const RECT edges[] = {{r.left, r.top, r.right, r.top + 1},
                          {r.left, std::max(r.top + 1, r.bottom - 1), r.right, r.bottom},
                          {r.left, r.top + 1, r.left + 1, r.bottom - 1},
                          {std::max(r.left + 1, r.right - 1), r.top + 1, r.right, r.bottom - 1}};
    TDrawTarget target;
    if (!BeginDraw(*dc, r, target)) return FALSE;
    // The edges do not overlap: {0,0,4,3} gives top {0,0,4,1}, bottom {0,2,4,3}, left {0,1,1,2}
    // and right {3,1,4,2}. For a height of 1 the bottom edge starts at its own end and is skipped
    // here, as are both sides.
    for (const RECT& edge : edges)
        if (edge.left < edge.right && edge.top < edge.bottom) PaintArea(target, edge, pattern, TRop::PatCopy);
    EndDraw(target);
    return TRUE;
}

BOOL InvertRect(HDC handle, const RECT* rect) {
    TDc* dc = DcOf(handle);
    if (!dc || !rect) return FALSE;
    // The inversion depends on the destination alone, so an empty pattern will do.
    return FillDevice(*dc, dc->ToDevice(*rect), TPattern{}, TRop::DstInvert);
}

BOOL Rectangle(HDC handle, int left, int top, int right, int bottom) {
    TDc* dc = DcOf(handle);
    if (!dc) return FALSE;
    const RECT box = Ordered(dc->ToDevice(RECT{left, top, right, bottom}));
    TPattern pen;
    int width = 0;
    if (!PenOf(*dc, pen, width)) {
        return FillAndOutline(*dc, TRegion(RECT{box.left, box.top, box.right - 1, box.bottom - 1}), TRegion());
    }
    // The pen lies wholly inside the box: {0,0,10,8} with a width of 2 is filled in {2,2,8,6} and
    // outlined around that.
    const TRegion outer(box);
    const TRegion inner(RECT{box.left + width, box.top + width, box.right - width, box.bottom - width});
    return FillAndOutline(*dc, inner, outer - inner);
}

BOOL Ellipse(HDC dc, int left, int top, int right, int bottom) {
    return DrawClosedShape(
        dc, RECT{left, top, right, bottom},
        [](IShapeRasterizer& r, const RECT& box, int, int) { return r.Ellipse(box); }, 0, 0);
}

BOOL RoundRect(HDC dc, int left, int top, int right, int bottom, int width, int height) {
    return DrawClosedShape(
        dc, RECT{left, top, right, bottom},
        [](IShapeRasterizer& r, const RECT& box, int w, int h) { return r.RoundRect(box, w, h); }, width, height);
}

BOOL Polygon(HDC handle, const POINT* points, int count) {
    TDc* dc = DcOf(handle);
    if (!dc || !points || count < 2) return FALSE;
    std::vector<POINT> device(points, points + count);
    for (POINT& p : device) p = dc->ToDevice(p);
    TRegion inside;
    // Without a rasterizer the inside stays empty, yet a one-pixel outline is still drawn, as
    // LinePixels does not need one.
    if (const auto rasterizer = ShapeRasterizer())
        inside = rasterizer->Polygon(device, dc->state.polyFillMode == WINDING);
    TPattern pen;
    int width = 0;
    const TRegion outline = PenOf(*dc, pen, width) ? PenPixels(device, true, width) : TRegion();
    return FillAndOutline(*dc, inside, outline);
}

BOOL Polyline(HDC handle, const POINT* points, int count) {
    TDc* dc = DcOf(handle);
    if (!dc || !points || count < 2) return FALSE;
    TPattern pen;
    int width;
    // A null pen has nothing to draw, which is success.
    if (!PenOf(*dc, pen, width)) return TRUE;
    std::vector<POINT> device(points, points + count);
    for (POINT& p : device) p = dc->ToDevice(p);
    return PaintRegion(*dc, PenPixels(device, false, width), pen);
}

BOOL LineTo(HDC handle, int x, int y) {
    TDc* dc = DcOf(handle);
    if (!dc) return FALSE;
    // The position moves before the pen is looked at, so it advances even with a null pen or when
    // painting fails. It is kept in logical coordinates and converted at each call, so a mapping
    // changed between two calls applies to both ends.
    const POINT from = dc->state.position;
    dc->state.position = POINT{x, y};
    TPattern pen;
    int width;
    if (!PenOf(*dc, pen, width)) return TRUE;
    const POINT line[2] = {dc->ToDevice(from), dc->ToDevice(POINT{x, y})};
    return PaintRegion(*dc, PenPixels(line, false, width), pen);
}

COLORREF SetPixel(HDC handle, int x, int y, COLORREF color) {
    TDc* dc = DcOf(handle);
    if (!dc) return CLR_INVALID;
    const POINT p = dc->ToDevice(POINT{x, y});
    // A clipped pixel is reported as a failure, which SetPixelV turns into FALSE.
    if (!dc->DrawClip().Contains(p.x, p.y)) return CLR_INVALID;
    if (!FillDevice(*dc, RECT{p.x, p.y, p.x + 1, p.y + 1}, SolidPattern(*dc, color), TRop::PatCopy))
        return CLR_INVALID;
    // Reading back answers the colour the raster holds, which can differ from the one asked for in
    // a format with few colours.
    return GetPixel(handle, x, y);
}

BOOL SetPixelV(HDC dc, int x, int y, COLORREF color) { return SetPixel(dc, x, y, color) != CLR_INVALID; }

COLORREF GetPixel(HDC handle, int x, int y) {
    TDc* dc = DcOf(handle);
    if (!dc) return CLR_INVALID;
    const POINT p = dc->ToDevice(POINT{x, y});
    // Tests the visible region, not the drawing clip, so pixels outside a selected clip can still
    // be read. A screen DC skips the test.
    if (!dc->visible.Contains(p.x, p.y) && dc->kind != TDcKind::Screen) return CLR_INVALID;
    TRaster raster;
    POINT offset;
    if (!BeginRead(*dc, RECT{p.x, p.y, p.x + 1, p.y + 1}, raster, offset)) return CLR_INVALID;
    const int rx = p.x + offset.x, ry = p.y + offset.y;
    // ReadPixel does no bounds check, so the raster position has to be checked here.
    if (rx < 0 || ry < 0 || rx >= raster.width || ry >= raster.height) return CLR_INVALID;
    return PixelColor(ReadPixel(raster, rx, ry));
}
