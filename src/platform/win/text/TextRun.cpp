#include "platform/win/text/TextRun.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/win/gdi/Blit.h"
#include "platform/win/text/Text.h"

namespace {

thread_local std::vector<int> pens;
thread_local std::vector<TGlyphMask> glyphs;
thread_local std::vector<uint8_t> turnedMask, cellMask, turnedCell;
thread_local TRunMask scratchMask;

// The largest mask a caller keeps: a longer or taller run is merged afresh each time it is drawn.
constexpr size_t kLargestKeptMask = 64 * 1024;
thread_local std::vector<uint32_t> pixelRow;

// Coverage over a rectangle; the rectangle's pixels are rows of Width.
struct TMask {
    RECT box{};
    const uint8_t* coverage = nullptr;
    int Width() const noexcept { return box.right - box.left; }
};

RECT Union(const RECT& a, const RECT& b) noexcept {
    if (a.left >= a.right || a.top >= a.bottom) return b;
    if (b.left >= b.right || b.top >= b.bottom) return a;
    return RECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                std::max(a.bottom, b.bottom)};
}

RECT Intersect(const RECT& a, const RECT& b) noexcept {
    return RECT{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                std::min(a.bottom, b.bottom)};
}

void FillSpan(std::vector<uint8_t>& mask, const RECT& box, int u0, int u1, int v0, int v1) {
    const int width = box.right - box.left;
    for (int v = std::max<int>(v0, box.top); v < std::min<int>(v1, box.bottom); ++v)
        for (int u = std::max<int>(u0, box.left); u < std::min<int>(u1, box.right); ++u)
            mask[size_t(v - box.top) * width + size_t(u - box.left)] = 255;
}

// Rotation about the reference point: device offset = (u cos + v sin, -u sin + v cos).
struct TTurn {
    double cos = 1, sin = 0;
    bool None() const noexcept { return cos == 1 && sin == 0; }
};

TTurn TurnOf(const TFontObject& font) {
    const LONG tenths = ((font.logFont.lfEscapement % 3600) + 3600) % 3600;
    switch (tenths) {
    case 0: return TTurn{1, 0};
    case 900: return TTurn{0, 1};
    case 1800: return TTurn{-1, 0};
    case 2700: return TTurn{0, -1};
    }
    const double radians = font.EscapementRadians();
    return TTurn{std::cos(radians), std::sin(radians)};
}

// The mask turned into device offsets from the reference point, sampled at pixel centres.
TMask Turn(const TMask& mask, const TTurn& turn, std::vector<uint8_t>& out) {
    if (turn.None()) return mask;
    const RECT& b = mask.box;
    double left = 1e9, top = 1e9, right = -1e9, bottom = -1e9;
    for (const POINT& c : {POINT{b.left, b.top}, POINT{b.right, b.top}, POINT{b.left, b.bottom}, POINT{b.right, b.bottom}}) {
        const double x = c.x * turn.cos + c.y * turn.sin, y = -c.x * turn.sin + c.y * turn.cos;
        left = std::min(left, x), right = std::max(right, x), top = std::min(top, y), bottom = std::max(bottom, y);
    }
    const RECT box{LONG(std::floor(left)), LONG(std::floor(top)), LONG(std::ceil(right)), LONG(std::ceil(bottom))};
    const int width = box.right - box.left, height = box.bottom - box.top;
    out.assign(size_t(width) * size_t(height), 0);
    for (int y = 0; y < height; ++y) {
        const double dy = box.top + y + 0.5;
        for (int x = 0; x < width; ++x) {
            const double dx = box.left + x + 0.5;
            const int u = int(std::floor(dx * turn.cos - dy * turn.sin)) - b.left;
            const int v = int(std::floor(dx * turn.sin + dy * turn.cos)) - b.top;
            if (u >= 0 && v >= 0 && u < mask.Width() && v < b.bottom - b.top)
                out[size_t(y) * width + x] = mask.coverage[size_t(v) * mask.Width() + u];
        }
    }
    return TMask{box, out.data()};
}

typedef uint8_t TBlock __attribute__((vector_size(kGlyphBlock))); // coverage bytes
typedef uint64_t TQuads2 __attribute__((vector_size(16)));
typedef uint8_t TBytes16 __attribute__((vector_size(16)));
typedef uint8_t TBytes32 __attribute__((vector_size(32)));
typedef uint32_t TPixels8 __attribute__((vector_size(32)));   // eight pixels, 0xAARRGGBB
typedef uint16_t TChannels8 __attribute__((vector_size(32))); // two channels of each of eight pixels

// Eight pixels take a colour by their coverage (a byte each, the first
// pixel's the lowest): D (255 - c) + T c over 255 in each channel, rounded,
// without a division. Blue with red and green with alpha go in 16-bit lanes,
// a pair to a pixel; Colour holds the colour's two pairs (alpha 0). An
// uncovered pixel stays as it was; a covered one gets alpha 0.
[[gnu::always_inline]] inline void BlendEight(uint32_t* pixels, uint64_t coverage,
                                              const TChannels8 (&colour)[2]) noexcept {
    constexpr TPixels8 kPairs = TPixels8{} + 0x00FF00FFu;
    constexpr TPixels8 kAlpha = TPixels8{} + 0x00FF0000u;
    const TBytes16 bytes = TBytes16(TQuads2{coverage, 0});
    // Each pixel's coverage in both lanes of its pair.
    const TBytes32 twice = __builtin_shufflevector(bytes, TBytes16{}, 0, 16, 0, 16, 1, 16, 1, 16, 2, 16, 2, 16, 3, 16,
                                                   3, 16, 4, 16, 4, 16, 5, 16, 5, 16, 6, 16, 6, 16, 7, 16, 7, 16);
    const TPixels8 c = TPixels8(twice);
    TPixels8 d;
    std::memcpy(&d, pixels, sizeof d);
    const TChannels8 pairs[2] = {TChannels8(d & kPairs), TChannels8(d >> 8 & kPairs)};
    const TChannels8 covered[2] = {TChannels8(c), TChannels8(c | (TPixels8(c != 0) & kAlpha))};
    TChannels8 mixed[2];
    for (int k = 0; k < 2; ++k) {
        const TChannels8 mix = pairs[k] * (255 - covered[k]) + colour[k] * covered[k] + 128;
        mixed[k] = (mix + (mix >> 8)) >> 8;
    }
    d = TPixels8(mixed[0]) | TPixels8(mixed[1] << 8);
    std::memcpy(pixels, &d, sizeof d);
}

// The larger coverage of Out and In in each of Width bytes of a mask row. In
// padded with zeros to whole blocks goes a block at a time, which leaves the
// bytes of Out past Width as they were.
void MergeRow(uint8_t* out, const uint8_t* in, int width, bool blocks) noexcept {
    if (!blocks) {
        for (int x = 0; x < width; ++x) out[x] = std::max(out[x], in[x]);
        return;
    }
    for (int x = 0; x < width; x += kGlyphBlock) {
        TBlock a, b;
        std::memcpy(&a, out + x, sizeof a);
        std::memcpy(&b, in + x, sizeof b);
        a = a > b ? a : b;
        std::memcpy(out + x, &a, sizeof a);
    }
}

// Blends Color into Rows rows of N pixels (Stride bytes apart) by the rows of
// Coverage (CoverageStride apart); on a monochrome target a pixel is either
// covered (from 128) or not. Where the processor has AVX2, a copy built for it
// blends eight pixels in one register.
__attribute__((target_clones("avx2", "default"))) void CompositeRows(const uint8_t* coverage, size_t coverageStride,
                                                                     uint8_t* pixels, ptrdiff_t stride, int n,
                                                                     int rows, uint32_t color, bool mono) noexcept {
    const TChannels8 colour[2] = {TChannels8(TPixels8{} + (color & 0x00FF00FFu)),
                                  TChannels8(TPixels8{} + (color >> 8 & 0xFFu))};
    for (; rows > 0; --rows, coverage += coverageStride, pixels += stride) {
        auto* row = reinterpret_cast<uint32_t*>(pixels);
        if (mono) {
            for (int i = 0; i < n; ++i)
                if (coverage[i] >= 128) row[i] = color;
            continue;
        }
        int i = 0;
        // Text leaves most of its box uncovered: eight pixels at a time are skipped or filled.
        for (; i + 8 <= n; i += 8) {
            uint64_t eight;
            std::memcpy(&eight, coverage + i, sizeof eight);
            if (eight == 0) continue;
            if (eight == ~uint64_t(0))
                std::fill_n(row + i, 8, color);
            else
                BlendEight(row + i, eight, colour);
        }
        if (i == n) continue;
        if (n >= 8) {
            // The last eight pixels, those blended already now without coverage, which leaves them as they are.
            uint64_t eight;
            std::memcpy(&eight, coverage + n - 8, sizeof eight);
            BlendEight(row + n - 8, eight & ~uint64_t(0) << 8 * (i - (n - 8)), colour);
            continue;
        }
        uint32_t few[8] = {};
        uint64_t covered = 0;
        std::copy(row, row + n, few);
        std::memcpy(&covered, coverage, size_t(n));
        BlendEight(few, covered, colour);
        std::copy(few, few + n, row);
    }
}

// Blends Color into the target by the mask placed at Origin (device), within Limit (device).
void Composite(TDrawTarget& target, const TMask& mask, POINT origin, const RECT& limit, uint32_t color, bool mono) {
    const RECT placed{mask.box.left + origin.x, mask.box.top + origin.y, mask.box.right + origin.x,
                      mask.box.bottom + origin.y};
    const RECT area = Intersect(placed, limit);
    if (area.left >= area.right || area.top >= area.bottom) return;
    const TRaster& raster = target.raster;
    const size_t width = size_t(mask.Width());
    ForEachClipped(target, area, [&](const RECT& r) {
        const int n = r.right - r.left;
        const uint8_t* coverage = mask.coverage + size_t(r.top - target.offset.y - placed.top) * width +
                                  size_t(r.left - target.offset.x - placed.left);
        if (raster.bpp == 32) {
            CompositeRows(coverage, width, raster.Row(r.top) + ptrdiff_t(r.left) * 4, raster.stride, n,
                          r.bottom - r.top, color, mono);
            return;
        }
        if (pixelRow.size() < size_t(n)) pixelRow.resize(size_t(n));
        uint32_t* row = pixelRow.data();
        for (int y = r.top; y < r.bottom; ++y, coverage += width) {
            ReadRow(raster, r.left, y, n, row);
            CompositeRows(coverage, width, reinterpret_cast<uint8_t*>(row), 0, n, 1, color, mono);
            WriteRow(raster, r.left, y, n, row);
        }
    });
}

} // namespace

namespace {

// Pens, glyphs, the cell and the box of Run for Mask, its coverage not yet merged.
void PlaceGlyphs(const TFontObject& font, UINT align, const TRun& run, TRunMask& mask) {
    IFontFace& face = font.Face();
    const TFaceMetrics& m = face.Metrics();
    const std::u16string_view text = run.text;

    pens.assign(text.size() + 1, 0);
    glyphs.resize(text.size());
    int width = 0;
    for (size_t i = 0; i < text.size();) {
        size_t units;
        const char32_t ch = CodePointAt(text, i, units);
        pens[i] = width;
        glyphs[i] = ch >= 0x20 ? face.Glyph(ch) : TGlyphMask{};
        if (run.dx) {
            for (size_t k = 0; k < units; ++k) width += run.dx[i + k];
        } else {
            width += face.Advance(ch);
        }
        i += units;
    }
    pens[text.size()] = width;

    const int u0 = (align & TA_CENTER) == TA_CENTER ? -width / 2 : (align & TA_RIGHT) ? -width : 0;
    const int baseline = (align & TA_BASELINE) == TA_BASELINE ? 0 : (align & TA_BOTTOM) ? -m.descent : m.ascent;
    mask.cell = RECT{u0, baseline - m.ascent, u0 + width, baseline + m.descent};
    mask.box = mask.cell;
    for (size_t i = 0; i < text.size();) {
        size_t units;
        CodePointAt(text, i, units);
        const TGlyphMask& g = glyphs[i];
        if (g.width > 0 && g.height > 0)
            mask.box = Union(mask.box, RECT{u0 + pens[i] + g.left, baseline + g.top, u0 + pens[i] + g.left + g.width,
                                            baseline + g.top + g.height});
        i += units;
    }
    if (font.logFont.lfUnderline || !run.underlines.empty())
        mask.box.bottom = std::max<LONG>(mask.box.bottom, baseline + m.underlinePosition + m.lineThickness);
    mask.coverage.clear();
    mask.align = align;
    mask.underline = font.logFont.lfUnderline;
    mask.strikeOut = font.logFont.lfStrikeOut;
    mask.made = false;
}

// Merges the glyphs PlaceGlyphs placed, with the underlines and the strike-out, into Mask's coverage.
void MergeGlyphs(const TFontObject& font, const TRun& run, TRunMask& mask) {
    const TFaceMetrics& m = font.Face().Metrics();
    const std::u16string_view text = run.text;
    const RECT& box = mask.box;
    const int boxWidth = box.right - box.left, boxHeight = box.bottom - box.top;
    const int u0 = mask.cell.left, width = mask.cell.right - mask.cell.left, baseline = mask.cell.top + m.ascent;
    const int underlineTop = baseline + m.underlinePosition, strikeTop = baseline - m.strikeOutPosition;
    // Room past the end for a block merged at the last row's end.
    mask.coverage.assign(size_t(boxWidth) * size_t(boxHeight) + kGlyphBlock, 0);
    uint8_t* const merged = mask.coverage.data();
    for (size_t i = 0; i < text.size();) {
        size_t units;
        CodePointAt(text, i, units);
        const TGlyphMask g = glyphs[i]; // a copy: the stores below could alias its fields
        const int left = u0 + pens[i] + g.left - box.left, top = baseline + g.top - box.top;
        const int stride = g.Stride();
        const bool blocks = stride % kGlyphBlock == 0;
        for (int y = 0; y < g.height; ++y)
            MergeRow(merged + size_t(top + y) * boxWidth + left, g.coverage + size_t(y) * stride, g.width, blocks);
        i += units;
    }
    if (mask.underline) FillSpan(mask.coverage, box, u0, u0 + width, underlineTop, underlineTop + m.lineThickness);
    for (const TSpan& span : run.underlines)
        FillSpan(mask.coverage, box, u0 + span.from, u0 + span.to, underlineTop, underlineTop + m.lineThickness);
    if (mask.strikeOut) FillSpan(mask.coverage, box, u0, u0 + width, strikeTop, strikeTop + m.lineThickness);
    mask.made = true;
}

} // namespace

bool TRunMask::MadeFor(const TFontObject& font, UINT runAlign) const noexcept {
    return made && align == runAlign && underline == bool(font.logFont.lfUnderline) &&
           strikeOut == bool(font.logFont.lfStrikeOut);
}

bool PaintRun(TDc& dc, const TFontObject& font, POINT reference, UINT align, const TRun& run, const RECT* clip,
              bool opaqueCell, TRunMask* kept) {
    TRunMask* mask = kept && kept->MadeFor(font, align) ? kept : &scratchMask;
    if (mask == &scratchMask) PlaceGlyphs(font, align, run, scratchMask);
    const RECT box = mask->box;
    if (box.right <= box.left || box.bottom <= box.top) return true;

    const POINT origin = dc.ToDevice(reference);
    RECT limit{INT32_MIN / 2, INT32_MIN / 2, INT32_MAX / 2, INT32_MAX / 2};
    if (clip) {
        const RECT c = dc.ToDevice(*clip);
        limit = RECT{std::min(c.left, c.right), std::min(c.top, c.bottom), std::max(c.left, c.right),
                     std::max(c.top, c.bottom)};
    }
    const TTurn turn = TurnOf(font);
    // A run that falls wholly outside what the context draws on (text of a
    // row painted only in part, say) is not rendered at all. The box holds
    // the cell, so it holds an opaque background too.
    if (turn.None()) {
        const RECT reach{box.left + origin.x, box.top + origin.y, box.right + origin.x, box.bottom + origin.y};
        const RECT drawn = Intersect(Intersect(reach, limit), dc.DrawClip().Bounds());
        if (drawn.left >= drawn.right || drawn.top >= drawn.bottom) return true;
    }
    if (!mask->made) {
        MergeGlyphs(font, run, *mask);
        if (kept && mask->coverage.size() <= kLargestKeptMask) {
            std::swap(*kept, *mask);
            mask = kept;
        }
    }

    const TMask glyphs = Turn(TMask{box, mask->coverage.data()}, turn, turnedMask);
    const RECT cell = mask->cell;
    const int width = cell.right - cell.left;
    TMask background;
    if (opaqueCell && width > 0) {
        cellMask.assign(size_t(width) * size_t(font.Face().Metrics().height), 255);
        background = Turn(TMask{cell, cellMask.data()}, turn, turnedCell);
    }
    const RECT reach = Union(RECT{glyphs.box.left + origin.x, glyphs.box.top + origin.y, glyphs.box.right + origin.x,
                                  glyphs.box.bottom + origin.y},
                             RECT{background.box.left + origin.x, background.box.top + origin.y,
                                  background.box.right + origin.x, background.box.bottom + origin.y});
    TDrawTarget target;
    if (!BeginDraw(dc, Intersect(reach, limit), target)) return false;
    const bool mono = IsMonochromeDc(dc);
    if (background.coverage)
        Composite(target, background, origin, limit, SolidPattern(dc, dc.state.background).color, mono);
    Composite(target, glyphs, origin, limit, SolidPattern(dc, dc.state.text).color, mono);
    EndDraw(target);
    return true;
}
