#include "skins/Gradients.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/rtl/Conversions.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/graphics/Bitmap.h"
#include "platform/win/system/Modules.h"
#include "skins/BlendKernels.h"
#include "skins/Pixels32.h"
#include "skins/SkinUtils.h"

TGradientFillProc GradientFillEntry = nullptr;

// The gradient unit's own pieces, named apart from the other sources
// compiled in the same batch.
namespace skins::gradient {

HMODULE gradientModule = nullptr;

enum TGradientKind { gkVertical = 0, gkHorizontal = 1, gkTriangle = 2 };

// round(num / den) for den > 0, ties to even.
long long RoundDiv(long long num, long long den) noexcept {
    long long q = num / den, r = num % den;
    if (r < 0) {
        r += den;
        --q;
    }
    if (2 * r > den || (2 * r == den && (q & 1))) ++q;
    return q;
}

struct TRgb {
    int r, g, b;
    static TRgb Of(uint32_t color) noexcept { return {int(color & 0xFF), int(color >> 8 & 0xFF), int(color >> 16 & 0xFF)}; }
};

// One channel of a step of N positions, A + (B - A) * J / N rounded (ties to
// even) for J = J0, J0 + 1, ..., with no division a position: the numerator
// A * (N - J) + B * J, kept as Q * N + R, grows by B - A each step.
class TChannelWalk {
public:
    TChannelWalk(int a, int b, long long j0, long long n) noexcept : n_(n) {
        const long long num = a * (n - j0) + b * j0;
        q_ = num / n;
        r_ = num % n;
        const long long delta = b - a;
        dq_ = delta / n;
        dr_ = delta % n;
        if (dr_ < 0) {
            dr_ += n;
            --dq_;
        }
    }
    uint32_t Value() const noexcept { return uint32_t(q_ + (2 * r_ > n_ || (2 * r_ == n_ && (q_ & 1)))); }
    void Next() noexcept {
        q_ += dq_;
        r_ += dr_;
        if (r_ >= n_) {
            r_ -= n_;
            ++q_;
        }
    }

private:
    long long n_, q_ = 0, r_ = 0, dq_ = 0, dr_ = 0;
};

TColor PixelToColor(uint32_t pixel) noexcept {
    return TColor((pixel >> 16 & 0xFF) | (pixel & 0xFF00) | (pixel & 0xFF) << 16);
}

// The colours along one axis of the painted area: position Lo + i takes
// Pixels[i] where Painted[i] is set.
struct TAxis {
    std::vector<uint32_t> Pixels;
    std::vector<uint8_t> Painted;
};

// The axis of a painting, kept between calls so that a warm one allocates nothing.
TAxis& AxisScratch() {
    thread_local TAxis axis;
    return axis;
}

// Lays the steps out over positions Lo..Hi - 1: the first starts at Start,
// each covers round(Span * Percent / 100) positions after the one before
// (no further than Hi), the last runs to Hi. Positions outside Lo..Hi - 1
// are not kept.
void LayOutSteps(const TsGradArray& steps, int lo, int hi, long long start, long long span, TAxis& axis) {
    // Pixels is read only where Painted is set.
    axis.Pixels.resize(size_t(hi - lo));
    axis.Painted.assign(size_t(hi - lo), 0);
    long long pos = start;
    for (size_t i = 0; i < steps.size(); ++i) {
        const TsGradPie& step = steps[i];
        long long end = i + 1 == steps.size() ? hi : std::min<long long>(hi, pos + RoundDiv(span * step.Percent, 100));
        end = std::max(end, pos);
        const long long n = end - pos;
        if (n > 0) {
            const TRgb a = TRgb::Of(step.Color1), b = TRgb::Of(step.Color2);
            const long long first = std::max<long long>(pos, lo);
            TChannelWalk red(a.r, b.r, first - pos, n), green(a.g, b.g, first - pos, n), blue(a.b, b.b, first - pos, n);
            for (long long p = first; p < end; ++p) {
                axis.Pixels[size_t(p - lo)] = 0xFF000000u | red.Value() << 16 | green.Value() << 8 | blue.Value();
                axis.Painted[size_t(p - lo)] = 1;
                red.Next();
                green.Next();
                blue.Next();
            }
        }
        pos = end;
    }
}

// Rect clipped to the bitmap; false when nothing is left.
bool ClipToBitmap(TBitmap* bitmap, const TRect& rect, TRect& clipped) {
    if (!bitmap || bitmap->Empty() || rect.Left >= rect.Right || rect.Top >= rect.Bottom) return false;
    clipped = TRect{std::max(rect.Left, 0), std::max(rect.Top, 0), std::min(rect.Right, bitmap->Width()),
                    std::min(rect.Bottom, bitmap->Height())};
    return clipped.Left < clipped.Right && clipped.Top < clipped.Bottom;
}

// The vertical (Across false) or horizontal layout of the steps over R.
void LayOut(const TsGradArray& steps, const TRect& r, bool across, int offset, TAxis& axis) {
    if (across)
        LayOutSteps(steps, r.Left, r.Right, r.Left, (long long)r.Right - r.Left, axis);
    else
        LayOutSteps(steps, r.Top, r.Bottom, (long long)r.Top + offset, (long long)r.Bottom - r.Top + offset, axis);
}

// Runs of equal painted colours along the axis, each filled as one rectangle
// through the canvas.
void FillThroughCanvas(TBitmap* bitmap, const TRect& r, bool across, const TAxis& axis) {
    TCanvas* canvas = bitmap->Canvas();
    const int lo = across ? r.Left : r.Top;
    const size_t count = axis.Pixels.size();
    for (size_t i = 0; i < count;) {
        if (!axis.Painted[i]) {
            ++i;
            continue;
        }
        size_t j = i + 1;
        while (j < count && axis.Painted[j] && axis.Pixels[j] == axis.Pixels[i]) ++j;
        canvas->Brush()->SetColor(PixelToColor(axis.Pixels[i]));
        const int from = lo + int(i), to = lo + int(j);
        canvas->FillRect(across ? TRect{from, r.Top, to, r.Bottom} : TRect{r.Left, from, r.Right, to});
        i = j;
    }
}

void PaintLinear(TBitmap* bitmap, const TRect& r, const TsGradArray& steps, bool across, int offset) {
    TAxis& axis = AxisScratch();
    LayOut(steps, r, across, offset, axis);
    TRows rows;
    if (!Rows32(bitmap, rows)) {
        FillThroughCanvas(bitmap, r, across, axis);
        return;
    }
    const size_t width = size_t(r.Right - r.Left);
    if (across) {
        auto* top = reinterpret_cast<uint32_t*>(rows.Pixel32(r.Left, r.Top));
        for (size_t x = 0; x < width; ++x)
            if (axis.Painted[x]) top[x] = axis.Pixels[x];
        for (int y = r.Top + 1; y < r.Bottom; ++y) std::memcpy(rows.Pixel32(r.Left, y), top, width * 4);
        return;
    }
    for (int y = r.Top; y < r.Bottom; ++y) {
        const size_t i = size_t(y - r.Top);
        if (axis.Painted[i]) skins::FillPixels(reinterpret_cast<uint32_t*>(rows.Pixel32(r.Left, y)), width, axis.Pixels[i]);
    }
}

TRIVERTEX Vertex(int x, int y, uint32_t color) {
    const TRgb c = TRgb::Of(color);
    return TRIVERTEX{x, y, COLOR16(c.r << 8), COLOR16(c.g << 8), COLOR16(c.b << 8), 0xFF00};
}

void PaintTriangles(TBitmap* bitmap, const TRect& r, const TsGradArray& steps) {
    if (!GradientFillEntry) return;
    uint32_t colors[5];
    for (size_t k = 0; k < 5; ++k) colors[k] = k < steps.size() ? steps[k].Color1 : colors[k - 1];
    // The corners are the rectangle's corner pixels, the centre their midpoint.
    const int right = r.Right - 1, bottom = r.Bottom - 1;
    const int cx = r.Left + (right - r.Left) / 2, cy = r.Top + (bottom - r.Top) / 2;
    const TRIVERTEX vertices[5] = {Vertex(r.Left, r.Top, colors[0]), Vertex(cx, cy, colors[1]),
                                   Vertex(right, r.Top, colors[2]), Vertex(right, bottom, colors[3]),
                                   Vertex(r.Left, bottom, colors[4])};
    const GRADIENT_TRIANGLE mesh[4] = {{0, 1, 2}, {1, 2, 3}, {0, 1, 4}, {4, 1, 3}};
    GradientFillEntry(bitmap->Canvas()->Handle(), vertices, 5, mesh, 4, GRADIENT_FILL_TRIANGLE);
}

} // namespace skins::gradient

void ParseGradientData(const String& text, TsGradArray& steps) {
    steps.clear();
    if (text.empty()) return;
    const std::string words = text.ToUtf8();
    const TWordDelimiters semicolon(";");
    const int count = CountWordsA(words, semicolon) / 5;
    TsGradArray parsed;
    parsed.reserve(size_t(count));
    auto number = [&](int n) { return StrToInt(String::FromUtf8(ExtractNthWordA(n, words, semicolon))); };
    for (int k = 0; k < count; ++k) {
        TsGradPie step;
        step.Color1 = uint32_t(std::max(0, number(5 * k + 1)));
        step.Color2 = uint32_t(std::max(0, number(5 * k + 2)));
        step.Percent = TPercent(std::clamp(number(5 * k + 3), 0, 100));
        step.Mode1 = number(5 * k + 4);
        parsed.push_back(step);
    }
    steps = std::move(parsed);
}

void PaintGradient(TBitmap* bitmap, const TRect& rect, const TsGradArray& steps, int offset) {
    using namespace skins::gradient;
    TRect r;
    if (steps.empty() || !ClipToBitmap(bitmap, rect, r)) return;
    switch (steps[0].Mode1) {
    case gkVertical: PaintLinear(bitmap, r, steps, false, offset); break;
    case gkHorizontal: PaintLinear(bitmap, r, steps, true, offset); break;
    case gkTriangle: PaintTriangles(bitmap, r, steps); break;
    default: break;
    }
}

void PaintGradientOverBackground(TBitmap* bitmap, const TRect& rect, const TsGradArray& steps, int factor,
                                 const TRect& backgroundRect, TBitmap* background) {
    using namespace skins::gradient;
    TRect r;
    if (steps.empty() || !ClipToBitmap(bitmap, rect, r)) return;
    const int kind = steps[0].Mode1;
    if (kind != gkVertical && kind != gkHorizontal) return;
    const bool across = kind == gkHorizontal;
    skins::TRows rows, tiles;
    TRect area;
    if (!skins::Rows32(bitmap, rows) || !skins::Rows32(background, tiles) ||
        !ClipToBitmap(background, backgroundRect, area)) {
        PaintLinear(bitmap, r, steps, across, 0);
        return;
    }
    TAxis& axis = AxisScratch();
    LayOut(steps, r, across, 0, axis);
    const int f = std::clamp(factor, 0, 255);
    const int tileWidth = area.Right - area.Left, tileHeight = area.Bottom - area.Top;
    auto mix = [f](uint32_t g, uint32_t b, int shift) {
        const int gc = int(g >> shift & 0xFF), bc = int(b >> shift & 0xFF);
        return uint32_t(gc + ((bc - gc) * f >> 8)) << shift;
    };
    auto pixel = [&mix](uint32_t g, uint32_t b) { return 0xFF000000u | mix(g, b, 16) | mix(g, b, 8) | mix(g, b, 0); };
    // Where every pixel of a row is painted, the row takes the gradient first
    // and the background tiles are laid over it by the vector loop of the
    // masked blend: T + (G - T) * (256 - Factor) / 256 gives the same bytes as
    // G + (T - G) * Factor / 256, both being (G * (256 - Factor) + T * Factor) >> 8.
    const skins::TBlendKernels* kernels = skins::BlendKernels();
    const int width = r.Right - r.Left;
    const bool wholeRows = kernels && f > 0 &&
                           (!across || std::all_of(axis.Painted.begin(), axis.Painted.end(),
                                                   [](uint8_t painted) { return painted != 0; }));
    std::vector<uint32_t> weights;
    if (wholeRows) weights.assign(size_t(std::min(width, tileWidth)), uint32_t(256 - f) * 0x01010101u);
    // A vertical gradient keeps one colour along a row, so the mixed row
    // repeats with the tiles: one tile's width is mixed and copied along.
    const bool periodic = wholeRows && !across && tileWidth < width;
    std::vector<uint32_t> period(periodic ? size_t(tileWidth) : 0);
    for (int y = r.Top; y < r.Bottom; ++y) {
        const size_t rowStep = size_t(y - r.Top);
        if (!across && !axis.Painted[rowStep]) continue;
        auto* row = reinterpret_cast<uint32_t*>(rows.Pixel32(0, y));
        const auto* tileRow = reinterpret_cast<const uint32_t*>(tiles.Pixel32(0, area.Top + y % tileHeight));
        if (periodic) {
            uint32_t* p = period.data();
            const uint32_t* b = tileRow + area.Left;
            std::fill(period.begin(), period.end(), axis.Pixels[rowStep]);
            const int done = kernels->Masked(reinterpret_cast<uint8_t*>(p), reinterpret_cast<const uint8_t*>(b),
                                             reinterpret_cast<const uint8_t*>(weights.data()), tileWidth, true, false);
            for (int k = done; k < tileWidth; ++k) p[k] = pixel(p[k], b[k]);
            uint32_t* d = row + r.Left;
            for (int x = 0, tx = r.Left % tileWidth; x < width; tx = 0) {
                const int run = std::min(width - x, tileWidth - tx);
                std::memcpy(d + x, p + tx, size_t(run) * 4);
                x += run;
            }
            continue;
        }
        if (wholeRows) {
            uint32_t* d = row + r.Left;
            if (across) std::memcpy(d, axis.Pixels.data(), size_t(width) * 4);
            else std::fill(d, d + width, axis.Pixels[rowStep]);
            for (int x = 0, tx = r.Left % tileWidth; x < width; tx = 0) {
                const int run = std::min(width - x, tileWidth - tx);
                const uint32_t* b = tileRow + area.Left + tx;
                const int done = kernels->Masked(reinterpret_cast<uint8_t*>(d + x), reinterpret_cast<const uint8_t*>(b),
                                                 reinterpret_cast<const uint8_t*>(weights.data()), run, true, false);
                for (int k = done; k < run; ++k) d[x + k] = pixel(d[x + k], b[k]);
                x += run;
            }
            continue;
        }
        // The row in runs that each lie within one tile.
        int tx = r.Left % tileWidth;
        for (int x = r.Left; x < r.Right;) {
            const int run = std::min(r.Right - x, tileWidth - tx);
            const uint32_t* b = tileRow + area.Left + tx;
            uint32_t* d = row + x;
            if (across) {
                const uint32_t* g = axis.Pixels.data() + (x - r.Left);
                const uint8_t* painted = axis.Painted.data() + (x - r.Left);
                for (int k = 0; k < run; ++k)
                    if (painted[k]) d[k] = pixel(g[k], b[k]);
            } else {
                const uint32_t g = axis.Pixels[rowStep];
                for (int k = 0; k < run; ++k) d[k] = pixel(g, b[k]);
            }
            x += run;
            tx = 0;
        }
    }
}

void InitializeGradients() {
    using namespace skins::gradient;
    GradientFillEntry = nullptr;
    if ((gradientModule = LoadLibraryW(u"msimg32.dll")))
        GradientFillEntry = reinterpret_cast<TGradientFillProc>(GetProcAddress(gradientModule, "GradientFill"));
}

void FinalizeGradients() {
    using namespace skins::gradient;
    GradientFillEntry = nullptr;
    if (gradientModule) FreeLibrary(gradientModule);
    gradientModule = nullptr;
}
