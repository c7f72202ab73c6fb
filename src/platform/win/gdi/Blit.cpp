#include "platform/win/gdi/Blit.h"

#include <algorithm>
#include <cassert>
#include <climits>
#include <cstring>
#include <span>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/win/gdi/Gdi.h"

namespace {

thread_local std::vector<uint32_t> sourceRow, patternRow, destRow, combineRow, snapshot;
thread_local std::vector<int> columnMap;

typedef uint32_t TPixels4 __attribute__((vector_size(16)));

uint32_t* Buffer(std::vector<uint32_t>& buffer, size_t n) {
    if (buffer.size() < n) buffer.resize(n);
    return buffer.data();
}

void FillPatternRow(const TDrawTarget& target, const TPattern& pattern, int rasterY, int left, int n, uint32_t* out) {
    if (pattern.solid) {
        std::fill_n(out, n, pattern.color);
        return;
    }
    const uint32_t* row = pattern.Row(rasterY - target.offset.y);
    const int first = left - target.offset.x - pattern.origin.x;
    for (int i = 0; i < n; ++i) out[i] = row[(first + i) & 7];
}

// Repeats the first Filled pixels of Row up to N by doubling copies (Filled
// a multiple of the pattern's period).
void Repeat(uint32_t* row, int filled, int n) {
    while (filled < n) {
        const int chunk = std::min(filled, n - filled);
        std::memcpy(row + filled, row, size_t(chunk) * 4);
        filled += chunk;
    }
}

void Fill32(uint32_t* row, int n, uint32_t pixel) {
    if ((pixel & 0xFF) * 0x01010101u == pixel) {
        std::memset(row, int(pixel & 0xFF), size_t(n) * 4);
        return;
    }
    // Sixteen pixels a round of four 16-byte stores.
    const TPixels4 four = {pixel, pixel, pixel, pixel};
    int i = 0;
    for (; i + 16 <= n; i += 16) {
        std::memcpy(row + i, &four, 16);
        std::memcpy(row + i + 4, &four, 16);
        std::memcpy(row + i + 8, &four, 16);
        std::memcpy(row + i + 12, &four, 16);
    }
    for (; i < n; ++i) row[i] = pixel;
}

// PatCopy over R (raster coordinates) of a 32-bit raster whose device origin lies at Offset.
void PatCopy32(const TRaster& raster, RECT r, const TPattern& pattern, POINT offset) {
    const int n = r.right - r.left;
    if (pattern.solid) {
        // The first row filled, the others copied from it.
        uint32_t* first = raster.Row32(r.top) + r.left;
        Fill32(first, n, pattern.color);
        for (int y = r.top + 1; y < r.bottom; ++y) std::memcpy(raster.Row32(y) + r.left, first, size_t(n) * 4);
        return;
    }
    const int phase = r.left - offset.x - pattern.origin.x;
    uint8_t* at = raster.Row(r.top) + ptrdiff_t(r.left) * 4;
    if (n == 1) {
        // A column (a tree's vertical dotted line): its eight pixels of the pattern, taken once,
        // down the rows; no loads between the stores.
        const uint32_t* column = pattern.pixels + (phase & 7);
        const int first = r.top - offset.y - pattern.origin.y;
        uint32_t pixels[8];
        for (int i = 0; i < 8; ++i) pixels[i] = column[((first + i) & 7) * 8];
        const int end = r.bottom - r.top;
        const ptrdiff_t stride = raster.stride;
        int y = 0;
        for (; y + 8 <= end; y += 8)
            for (int i = 0; i < 8; ++i, at += stride) *reinterpret_cast<uint32_t*>(at) = pixels[i];
        for (int i = 0; y < end; ++y, ++i, at += stride) *reinterpret_cast<uint32_t*>(at) = pixels[i];
        return;
    }
    if (n <= 8) {
        // At most one period of the pattern a row (the dotted lines of a tree): a loop without calls.
        for (int y = r.top; y < r.bottom; ++y, at += raster.stride) {
            auto* row = reinterpret_cast<uint32_t*>(at);
            const uint32_t* source = pattern.Row(y - offset.y);
            for (int i = 0; i < n; ++i) row[i] = source[(phase + i) & 7];
        }
        return;
    }
    for (int y = r.top; y < r.bottom; ++y, at += raster.stride) {
        auto* row = reinterpret_cast<uint32_t*>(at);
        const uint32_t* source = pattern.Row(y - offset.y);
        for (int i = 0; i < 8; ++i) row[i] = source[(phase + i) & 7];
        Repeat(row, 8, n);
    }
}

// The rows of a memory DC's 32-bit bitmap when nothing clips them but the
// bitmap itself (device and raster coordinates are then the same); false for
// any other DC.
bool UnclippedBitmap32(TDc& dc, TRaster& raster) {
    if (dc.kind != TDcKind::Memory || dc.state.clipped || !dc.bitmap || dc.bitmap->bpp != 32) return false;
    raster = RasterOf(*dc.bitmap);
    return true;
}

// PatCopy over the part of Area (device coordinates) inside such a raster;
// inlined, as a call per rectangle costs PolyPatBlt about what a tree line's pixels do.
[[gnu::always_inline]] inline void PatCopyInside(const TRaster& raster, const RECT& area, const TPattern& pattern) {
    const RECT r{std::max<LONG>(area.left, 0), std::max<LONG>(area.top, 0), std::min<LONG>(area.right, raster.width),
                 std::min<LONG>(area.bottom, raster.height)};
    if (r.left < r.right && r.top < r.bottom) PatCopy32(raster, r, pattern, POINT{});
}

// PatCopy over Area of a memory DC's unclipped 32-bit bitmap straight into its
// rows. False, with nothing drawn, for any other DC.
bool FillMemoryBitmap32(TDc& dc, const RECT& area, const TPattern& pattern) {
    TRaster raster;
    if (!UnclippedBitmap32(dc, raster)) return false;
    PatCopyInside(raster, area, pattern);
    return true;
}

// The device rectangle of a PatBlt: negative extents grow to the left and up.
RECT PatBltArea(const TDc& dc, int x, int y, int width, int height) {
    if (width < 0) x += width, width = -width;
    if (height < 0) y += height, height = -height;
    return dc.ToDevice(RECT{x, y, x + width, y + height});
}

// Out keeps its pixels where the bits of Byte (the first pixel's the highest) are set and takes In's elsewhere.
void SelectEight(uint32_t* out, const uint32_t* in, unsigned byte) noexcept {
    constexpr TPixels4 kBits[2] = {{128, 64, 32, 16}, {8, 4, 2, 1}};
    for (int half = 0; half < 2; ++half) {
        const TPixels4 keep = TPixels4(((TPixels4{} + byte) & kBits[half]) != 0);
        TPixels4 kept, taken;
        std::memcpy(&kept, out + 4 * half, 16);
        std::memcpy(&taken, in + 4 * half, 16);
        kept = (kept & keep) | (taken & ~keep);
        std::memcpy(out + 4 * half, &kept, 16);
    }
}

// HALFTONE stretching: every destination pixel is the average of the source
// pixels its area covers, each weighted by the part of it covered; one pass
// down the columns into a row of 8.8 fixed-point channel values, then one
// along that row. A weight is a fraction of 65536; a product of a value and a
// weight is truncated to 8.8 (at most 1/256 below the exact one per weight),
// so an average of K pixels along each axis reads at most about 2K/256 of a
// level low before it is rounded.
constexpr uint32_t kHalftoneOne = 1u << 16;

// The source pixels of the destination indexes First .. First + Count - 1 of
// one axis: those of index I are Index[Start[I - First] .. Start[I - First + 1])
// with their Weight (summing to kHalftoneOne); none when every one of them
// lies outside the raster.
struct THalftoneTaps {
    int first = 0, count = 0;
    std::vector<int> start, index;
    std::vector<uint32_t> weight;
    int most = 0; // the largest number of taps of an index

    bool Empty(int i) const noexcept { return start[size_t(i - first)] == start[size_t(i - first) + 1]; }
    int Begin(int i) const noexcept { return start[size_t(i - first)]; }
    int End(int i) const noexcept { return start[size_t(i - first) + 1]; }
};

// The columns' taps in groups of one Width for every column (from the
// taps' First on): Index of column I at (I - First) * Width + k, and Weight
// at twice that: four copies of the 16-bit weight (one per channel), then four
// of the weight of the same tap of the next column, so that two columns are
// weighed by one load. With a Width of 1 every weight is whole (and not
// stored); otherwise a whole weight is split into two halves and the groups
// are filled up with weight 0.
struct THalftoneColumns {
    int width = 1;
    std::vector<int> index;
    std::vector<uint64_t> weight;
};

thread_local THalftoneTaps halftoneColumnTaps, halftoneRows;
thread_local THalftoneColumns halftoneColumns;
thread_local std::vector<uint16_t> halftoneValues;
thread_local std::vector<uint32_t> halftoneRead;

// W destination indexes over Sw source ones, of which only those from First
// to Last (exclusive) are drawn; source index S lies at raster index Base + S
// (Base + Sw - 1 - S when mirrored), inside 0 .. Limit - 1. Taps outside the
// raster take the nearest pixel inside it.
void BuildHalftoneTaps(THalftoneTaps& taps, int first, int last, int w, int sw, bool flip, int base, int limit) {
    first = std::clamp(first, 0, w);
    last = std::clamp(last, first, w);
    taps.first = first;
    taps.count = last - first;
    taps.start.assign(size_t(taps.count) + 1, 0);
    taps.index.clear();
    taps.weight.clear();
    taps.most = 0;
    for (int i = first; i < last; ++i) {
        taps.start[size_t(i - first)] = int(taps.index.size());
        // In units of 1/W source pixel: the destination pixel spans [Lo, Hi).
        const int64_t lo = int64_t(i) * sw, hi = lo + sw;
        const int j0 = int(lo / w), j1 = int((hi - 1) / w);
        bool inside = false;
        for (int j = j0; j <= j1 && !inside; ++j) {
            const int x = base + (flip ? sw - 1 - j : j);
            inside = x >= 0 && x < limit;
        }
        if (!inside) continue;
        const size_t begin = taps.index.size();
        uint32_t sum = 0;
        size_t largest = begin;
        for (int j = j0; j <= j1; ++j) {
            const int64_t overlap = std::min<int64_t>(hi, int64_t(j + 1) * w) - std::max<int64_t>(lo, int64_t(j) * w);
            const uint32_t weight = uint32_t((overlap * kHalftoneOne + sw / 2) / sw);
            if (weight == 0) continue;
            taps.index.push_back(std::clamp(base + (flip ? sw - 1 - j : j), 0, limit - 1));
            taps.weight.push_back(weight);
            if (weight > taps.weight[largest]) largest = taps.weight.size() - 1;
            sum += weight;
        }
        if (taps.index.size() == begin) { // every part too thin to weigh: the one under the centre
            const int j = StretchIndex(i, w, sw);
            taps.index.push_back(std::clamp(base + (flip ? sw - 1 - j : j), 0, limit - 1));
            taps.weight.push_back(kHalftoneOne);
        } else {
            taps.weight[largest] += kHalftoneOne - sum;
        }
        taps.most = std::max(taps.most, int(taps.index.size() - begin));
    }
    taps.start[size_t(taps.count)] = int(taps.index.size());
}

void BuildHalftoneColumns(const THalftoneTaps& taps, THalftoneColumns& columns) {
    columns.width = taps.most <= 1 ? 1 : taps.most;
    const size_t size = size_t(taps.count) * size_t(columns.width);
    columns.index.assign(size, 0);
    columns.weight.assign(columns.width == 1 ? 0 : 2 * size, 0);
    for (int i = 0; i < taps.count; ++i) {
        const int t0 = taps.start[size_t(i)], t1 = taps.start[size_t(i) + 1];
        if (t0 == t1) continue;
        int* index = columns.index.data() + size_t(i) * size_t(columns.width);
        for (int k = 0; k < columns.width; ++k) index[k] = taps.index[size_t(std::min(t0 + k, t1 - 1))];
        if (columns.width == 1) continue;
        uint64_t* weight = columns.weight.data() + 2 * size_t(i) * size_t(columns.width);
        auto four = [](uint32_t w) { return uint64_t(w) * 0x0001000100010001ull; };
        if (t1 - t0 == 1) {
            weight[0] = weight[2] = four(kHalftoneOne / 2);
        } else {
            for (int t = t0; t < t1; ++t) weight[2 * (t - t0)] = four(taps.weight[size_t(t)]);
        }
    }
    // The next column's weights beside each.
    if (columns.width > 1)
        for (size_t k = 0; k + 2 * size_t(columns.width) < columns.weight.size(); k += 2)
            columns.weight[k + 1] = columns.weight[k + 2 * size_t(columns.width)];
}

// Bytes of one source row as 8.8 values: stored (whole weight) or, for a
// weight below a whole, the products added to (or, First, stored in) Values.
void HalftoneDownColumns(const uint8_t* row, uint32_t weight, bool first, int bytes, uint16_t* values) noexcept {
    int k = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i w = _mm_set1_epi16(short(uint16_t(weight)));
    for (; k + 16 <= bytes; k += 16) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + k));
        __m128i lo = _mm_unpacklo_epi8(zero, x), hi = _mm_unpackhi_epi8(zero, x);
        if (weight < kHalftoneOne) {
            lo = _mm_mulhi_epu16(lo, w);
            hi = _mm_mulhi_epu16(hi, w);
        }
        auto* at = reinterpret_cast<__m128i*>(values + k);
        if (!first) {
            lo = _mm_add_epi16(lo, _mm_loadu_si128(at));
            hi = _mm_add_epi16(hi, _mm_loadu_si128(at + 1));
        }
        _mm_storeu_si128(at, lo);
        _mm_storeu_si128(at + 1, hi);
    }
#endif
    for (; k < bytes; ++k) {
        const uint32_t value = uint32_t(row[k]) << 8;
        const uint16_t product = weight < kHalftoneOne ? uint16_t(value * weight >> 16) : uint16_t(value);
        values[k] = first ? product : uint16_t(values[k] + product);
    }
}

// N destination pixels from the 8.8 values of a row (four per source pixel,
// indexed by raster column) by the columns' taps from Taps on, rounded.
void HalftoneAlongRow(const uint16_t* values, const THalftoneColumns& columns, size_t taps, int n,
                      uint32_t* out) noexcept {
    const int width = columns.width;
    const int* index = columns.index.data() + taps;
    int i = 0;
    if (width == 1) {
        for (; i < n; ++i) {
            const uint16_t* v = values + size_t(index[i]) * 4;
            out[i] = uint32_t(v[0] + 128u) >> 8 | (uint32_t(v[1] + 128u) >> 8) << 8 |
                     (uint32_t(v[2] + 128u) >> 8) << 16 | (uint32_t(v[3] + 128u) >> 8) << 24;
        }
        return;
    }
    const uint64_t* weight = columns.weight.data() + 2 * taps;
#if defined(__SSE2__)
    const __m128i half = _mm_set1_epi16(128);
    for (; i + 2 <= n; i += 2) {
        const int* ia = index + size_t(i) * width;
        const uint64_t* wa = weight + 2 * size_t(i) * width;
        __m128i sum = _mm_setzero_si128();
        for (int k = 0; k < width; ++k) {
            const __m128i v = _mm_unpacklo_epi64(
                _mm_loadl_epi64(reinterpret_cast<const __m128i*>(values + size_t(ia[k]) * 4)),
                _mm_loadl_epi64(reinterpret_cast<const __m128i*>(values + size_t(ia[width + k]) * 4)));
            const __m128i w = _mm_loadu_si128(reinterpret_cast<const __m128i*>(wa + 2 * k));
            sum = _mm_add_epi16(sum, _mm_mulhi_epu16(v, w));
        }
        sum = _mm_srli_epi16(_mm_add_epi16(sum, half), 8);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(sum, sum));
    }
#endif
    for (; i < n; ++i) {
        uint32_t sum[4] = {};
        for (int k = 0; k < width; ++k) {
            const uint16_t* v = values + size_t(index[size_t(i) * width + k]) * 4;
            const uint64_t w = weight[2 * (size_t(i) * width + k)] & 0xFFFF;
            for (int c = 0; c < 4; ++c) sum[c] = uint16_t(sum[c] + (v[c] * w >> 16));
        }
        out[i] = (sum[0] + 128) >> 8 | ((sum[1] + 128) >> 8) << 8 | ((sum[2] + 128) >> 8) << 16 |
                 ((sum[3] + 128) >> 8) << 24;
    }
}

} // namespace

bool MakePatternUncached(TDc& dc, HBRUSH handle, TPattern& pattern);

bool RopOf(DWORD rop, TRop& out) noexcept {
    switch (rop & ~CAPTUREBLT) {
    case SRCCOPY: out = TRop::SrcCopy; return true;
    case SRCAND: out = TRop::SrcAnd; return true;
    case SRCPAINT: out = TRop::SrcPaint; return true;
    case NOTSRCCOPY: out = TRop::NotSrcCopy; return true;
    case PATCOPY: out = TRop::PatCopy; return true;
    case DSTINVERT: out = TRop::DstInvert; return true;
    case 0x00E20746: out = TRop::PatWhereSource; return true;
    }
    assert(!"raster operation not supported");
    return false;
}

const TPattern* BrushPattern(TDc& dc, HBRUSH handle, TPattern& scratch) {
    // The tree paints row after row with the same brush and colours.
    TDc::TPatternCache& cache = dc.patternCache;
    if (cache.brush == handle && handle && cache.text == dc.state.text && cache.background == dc.state.background &&
        cache.bitmap == dc.state.bitmap && FindObject(HGDIOBJ(handle))) {
        cache.pattern.origin = dc.state.brushOrigin;
        return &cache.pattern;
    }
    if (!MakePatternUncached(dc, handle, scratch)) return nullptr;
    if (!scratch.solid) {
        cache.brush = handle;
        cache.text = dc.state.text;
        cache.background = dc.state.background;
        cache.bitmap = dc.state.bitmap;
        cache.pattern = scratch;
    }
    return &scratch;
}

bool MakePattern(TDc& dc, HBRUSH handle, TPattern& pattern) {
    const TPattern* made = BrushPattern(dc, handle, pattern);
    if (made && made != &pattern) pattern = *made;
    return made != nullptr;
}

bool MakePatternUncached(TDc& dc, HBRUSH handle, TPattern& pattern) {
    TBrushInfo brush;
    if (!ResolveBrush(handle, brush) || brush.style == BS_NULL) return false;
    const bool mono = IsMonochromeDc(dc);
    pattern.solid = true;
    pattern.origin = dc.state.brushOrigin;
    if (!brush.pattern) {
        pattern.color = ColorPixel(brush.color);
        if (mono) pattern.color = MonoPixel(pattern.color);
        return true;
    }
    pattern.solid = false;
    const uint32_t fore = ColorPixel(dc.state.text), back = ColorPixel(dc.state.background);
    for (int i = 0; i < 64; ++i) {
        uint32_t pixel = brush.pattern->pattern[i];
        if (brush.pattern->monoPattern && !mono) pixel = pixel ? back : fore;
        else if (brush.pattern->monoPattern) pixel = pixel ? 0xFFFFFF : 0;
        else if (mono) pixel = MonoPixel(pixel);
        pattern.pixels[i] = pixel;
    }
    return true;
}

TPattern SolidPattern(TDc& dc, COLORREF color) {
    TPattern pattern;
    pattern.color = ColorPixel(color & 0x02000000 ? color & 0xFFFFFF : color);
    if (IsMonochromeDc(dc)) pattern.color = MonoPixel(pattern.color);
    return pattern;
}

void PaintArea(TDrawTarget& target, const RECT& area, const TPattern& pattern, TRop rop) {
    const TRaster& raster = target.raster;
    ForEachClipped(target, area, [&](const RECT& r) {
        const int n = r.right - r.left;
        if (raster.bpp == 32 && rop == TRop::PatCopy) {
            PatCopy32(raster, r, pattern, target.offset);
            return;
        }
        if (raster.bpp == 8 && rop == TRop::PatCopy && pattern.solid) {
            // The index WriteRow would find for every pixel, looked up once.
            const uint32_t rgb = pattern.color & 0xFFFFFF;
            const int index = raster.colorCount ? NearestIndex(raster.colors, raster.colorCount, rgb) : 0;
            for (int y = r.top; y < r.bottom; ++y) std::memset(raster.Row(y) + r.left, index, size_t(n));
            return;
        }
        uint32_t* dest = Buffer(destRow, size_t(n));
        uint32_t* pat = Buffer(patternRow, size_t(n));
        for (int y = r.top; y < r.bottom; ++y) {
            if (rop == TRop::PatCopy) {
                FillPatternRow(target, pattern, y, r.left, n, dest);
            } else {
                ReadRow(raster, r.left, y, n, dest);
                if (UsesPattern(rop)) FillPatternRow(target, pattern, y, r.left, n, pat);
                for (int i = 0; i < n; ++i) dest[i] = ApplyRop(rop, 0, pat[i], dest[i]);
            }
            WriteRow(raster, r.left, y, n, dest);
        }
    });
}

void MixArea(TDrawTarget& target, const RECT& area, const TPattern& pattern, int mode) {
    if (mode == R2_COPYPEN) return PaintArea(target, area, pattern, TRop::PatCopy);
    const TRaster& raster = target.raster;
    ForEachClipped(target, area, [&](const RECT& r) {
        const int n = r.right - r.left;
        uint32_t* dest = Buffer(destRow, size_t(n));
        uint32_t* pat = Buffer(patternRow, size_t(n));
        for (int y = r.top; y < r.bottom; ++y) {
            ReadRow(raster, r.left, y, n, dest);
            FillPatternRow(target, pattern, y, r.left, n, pat);
            for (int i = 0; i < n; ++i) dest[i] = MixPixel(mode, pat[i], dest[i]);
            WriteRow(raster, r.left, y, n, dest);
        }
    });
}

bool FillDevice(TDc& dc, const RECT& area, const TPattern& pattern, TRop rop) {
    if (area.left >= area.right || area.top >= area.bottom) return true;
    if (rop == TRop::PatCopy && FillMemoryBitmap32(dc, area, pattern)) return true;
    TDrawTarget target;
    if (!BeginDraw(dc, area, target)) return false;
    PaintArea(target, area, pattern, rop);
    EndDraw(target);
    return true;
}

BOOL PatBlt(HDC handle, int x, int y, int width, int height, DWORD code) {
    TDc* dc = DcOf(handle);
    TRop rop;
    if (!dc || !RopOf(code, rop) || UsesSource(rop)) return FALSE;
    TPattern pattern;
    if (UsesPattern(rop) && !MakePattern(*dc, dc->state.brush, pattern)) return TRUE;
    return FillDevice(*dc, PatBltArea(*dc, x, y, width, height), pattern, rop);
}

BOOL PolyPatBlt(HDC handle, DWORD code, const PATRECT* rects, int count, ULONG) {
    TDc* dc = DcOf(handle);
    TRop rop;
    if (!dc || !rects || count < 0 || !RopOf(code, rop) || UsesSource(rop)) return FALSE;
    const bool usesPattern = UsesPattern(rop);
    TRaster direct;
    const bool straight = rop == TRop::PatCopy && UnclippedBitmap32(*dc, direct);
    // Consecutive rectangles of one brush share its pattern.
    const TPattern none{};
    TPattern scratch;
    const TPattern* pattern = &none;
    HBRUSH patternBrush = nullptr;
    for (const PATRECT& p : std::span(rects, size_t(count))) {
        if (usesPattern) {
            const HBRUSH brush = p.hBrush ? p.hBrush : dc->state.brush;
            if (brush != patternBrush || !pattern) {
                pattern = BrushPattern(*dc, brush, scratch);
                patternBrush = brush;
            }
            if (!pattern) continue;
        }
        const RECT area = PatBltArea(*dc, p.nXLeft, p.nYLeft, p.nWidth, p.nHeight);
        if (straight) PatCopyInside(direct, area, *pattern);
        else if (!FillDevice(*dc, area, *pattern, rop)) return FALSE;
    }
    return TRUE;
}

namespace {

struct TBlit {
    TDc* dest;
    RECT area;   // device coordinates of the destination, normalised
    TDc* source; // null without a source
    RECT from;   // device coordinates of the source, normalised
    bool flipX = false, flipY = false;
    TRop rop = TRop::SrcCopy;
    const TBitmapObject* mask = nullptr;
    POINT maskAt{};
};

inline int MapIndex(int i, int w, int sw, bool flip) noexcept {
    const int j = StretchIndex(i, w, sw);
    return flip ? sw - 1 - j : j;
}

// Rows Top to Bottom of Dest from rows Top + Shift on of Source, whole rows N
// pixels long of two 32-bit rasters of the same stride: one block of memory,
// copied at once. False, with nothing copied, for rows of any other shape.
bool CopyBand(const TRaster& source, const TRaster& dest, int top, int bottom, int n, int shift) {
    const ptrdiff_t rowBytes = ptrdiff_t(n) * 4;
    if (source.stride != dest.stride || (dest.stride != rowBytes && dest.stride != -rowBytes)) return false;
    top = std::max(top, -shift);
    bottom = std::min(bottom, source.height - shift);
    if (top >= bottom) return true;
    // Bottom-up rasters hold the band from its last row on.
    const int first = dest.stride > 0 ? top : bottom - 1;
    std::memmove(dest.Row(first), source.Row(first + shift), size_t(bottom - top) * size_t(rowBytes));
    return true;
}

BOOL Run(TBlit& blit) {
    const int w = blit.area.right - blit.area.left, h = blit.area.bottom - blit.area.top;
    const int sw = blit.from.right - blit.from.left, sh = blit.from.bottom - blit.from.top;
    if (w <= 0 || h <= 0 || (blit.source && (sw <= 0 || sh <= 0))) return TRUE;
    TDc& dc = *blit.dest;
    TPattern pattern;
    if (UsesPattern(blit.rop) && !MakePattern(dc, dc.state.brush, pattern)) {
        if (blit.rop == TRop::PatCopy) return TRUE;
        pattern = SolidPattern(dc, 0);
    }
    TRaster source;
    POINT sourceOffset{};
    if (blit.source && !BeginRead(*blit.source, blit.from, source, sourceOffset)) return FALSE;
    TDrawTarget target;
    if (!BeginDraw(dc, blit.area, target)) return FALSE;
    const TRaster& raster = target.raster;
    if (blit.source && source.top == raster.top && source.top) {
        // Drawing onto itself: read from a copy of the source rows.
        const int top = std::clamp<int>(blit.from.top + sourceOffset.y, 0, source.height);
        const int bottom = std::clamp<int>(blit.from.bottom + sourceOffset.y, top, source.height);
        const size_t count = size_t(source.width) * size_t(bottom - top);
        uint32_t* copy = Buffer(snapshot, count);
        for (int y = top; y < bottom; ++y) ReadRow(source, 0, y, source.width, copy + size_t(y - top) * source.width);
        sourceOffset.y -= top;
        TRaster copied = source;
        copied.height = bottom - top;
        copied.top = reinterpret_cast<uint8_t*>(copy);
        copied.stride = ptrdiff_t(source.width) * 4;
        copied.bpp = 32;
        copied.colors = nullptr;
        copied.colorCount = 0;
        source = copied;
    }
    const bool sourceMono = blit.source && source.mono, destMono = raster.mono;
    const uint32_t fore = ColorPixel(dc.state.text), back = ColorPixel(dc.state.background);
    const uint32_t sourceKey = blit.source ? ColorPixel(blit.source->state.background) : 0;
    const bool stretched = blit.source && (sw != w || sh != h);
    const int mode = dc.state.stretchMode;
    const bool combine = stretched && (mode == BLACKONWHITE || mode == WHITEONBLACK) && (sw > w || sh > h);
    const bool plainCopy = blit.source && blit.rop == TRop::SrcCopy && !sourceMono && !destMono && source.bpp == 32 &&
                           raster.bpp == 32 && !blit.mask;
    const TRaster maskRaster = blit.mask ? RasterOf(*blit.mask) : TRaster{};
    // Averages of black and white have no place on a monochrome target: it keeps the nearest pixel.
    const bool halftone = stretched && mode == HALFTONE && !blit.mask && !destMono;

    // Source raster columns of the destination columns, -1 outside the source;
    // unstretched and unmirrored copies count them instead.
    const bool direct = !stretched && !blit.flipX;
    const bool maskedCopy = blit.mask && direct && source.bpp == 32 && raster.bpp == 32 && !sourceMono && !destMono;
    const int directBase = blit.from.left + sourceOffset.x;
    int* columns = nullptr;
    if (blit.source && !direct && !halftone) {
        if (columnMap.size() < size_t(w)) columnMap.resize(size_t(w));
        columns = columnMap.data();
        for (int i = 0; i < w; ++i) {
            const int x = blit.from.left + MapIndex(i, w, sw, blit.flipX) + sourceOffset.x;
            columns[i] = x >= 0 && x < source.width ? x : -1;
        }
    }
    auto convert = [&](uint32_t* row, int n) {
        if (sourceMono && !destMono)
            for (int i = 0; i < n; ++i) row[i] = row[i] & 0xFFFFFF ? back : fore;
        else if (!sourceMono && destMono)
            for (int i = 0; i < n; ++i) row[i] = (row[i] & 0xFFFFFF) == sourceKey ? 0xFFFFFF : 0;
    };
    // The converted source pixels of source row Sy for destination columns D0..D0+N.
    auto sourcePixels = [&](int sy, int d0, int n, uint32_t* out) {
        if (direct) {
            ReadRow(source, directBase + d0, sy, n, out);
        } else {
            for (int i = 0; i < n; ++i) out[i] = ReadPixel(source, columns[d0 + i], sy);
        }
        convert(out, n);
    };

    if (halftone) {
        // Only the destination indexes that land on the raster.
        const int x0 = int(std::max<int64_t>(0, int64_t(-target.offset.x) - blit.area.left));
        const int x1 = int(std::min<int64_t>(w, int64_t(raster.width) - target.offset.x - blit.area.left));
        const int y0 = int(std::max<int64_t>(0, int64_t(-target.offset.y) - blit.area.top));
        const int y1 = int(std::min<int64_t>(h, int64_t(raster.height) - target.offset.y - blit.area.top));
        BuildHalftoneTaps(halftoneColumnTaps, x0, x1, w, sw, blit.flipX, blit.from.left + sourceOffset.x, source.width);
        BuildHalftoneTaps(halftoneRows, y0, y1, h, sh, blit.flipY, blit.from.top + sourceOffset.y, source.height);
        BuildHalftoneColumns(halftoneColumnTaps, halftoneColumns);
    }
    const bool halftoneDirect = blit.rop == TRop::SrcCopy && raster.bpp == 32;
    auto halftoneArea = [&](const RECT& r) {
        const THalftoneTaps& columnTaps = halftoneColumnTaps;
        const THalftoneTaps& rowTaps = halftoneRows;
        const THalftoneColumns& columns = halftoneColumns;
        const int d0base = r.left - target.offset.x - blit.area.left;
        int first = 0, last = r.right - r.left;
        while (first < last && columnTaps.Empty(d0base + first)) ++first;
        while (last > first && columnTaps.Empty(d0base + last - 1)) --last;
        const int n = last - first, left = r.left + first, d0 = d0base + first;
        if (n <= 0) return;
        // The source columns the destination columns read.
        int lo = source.width, hi = -1;
        for (int t = columnTaps.Begin(d0); t < columnTaps.End(d0 + n - 1); ++t) {
            lo = std::min(lo, columnTaps.index[size_t(t)]);
            hi = std::max(hi, columnTaps.index[size_t(t)]);
        }
        const int span = hi - lo + 1;
        const size_t taps = size_t(d0 - columnTaps.first) * size_t(columns.width);
        const bool readDirect = source.bpp == 32 && !sourceMono;
        uint32_t* read = readDirect ? nullptr : Buffer(halftoneRead, size_t(span));
        if (halftoneValues.size() < size_t(source.width) * 4) halftoneValues.resize(size_t(source.width) * 4);
        uint16_t* values = halftoneValues.data();
        uint32_t* src = Buffer(sourceRow, size_t(n));
        uint32_t* pat = Buffer(patternRow, size_t(n));
        uint32_t* dst = Buffer(destRow, size_t(n));
        const uint32_t* previousRow = nullptr;
        int previousSy = -1;
        for (int y = r.top; y < r.bottom; ++y) {
            const int dy = y - target.offset.y - blit.area.top;
            if (rowTaps.Empty(dy)) continue;
            const int t0 = rowTaps.Begin(dy), t1 = rowTaps.End(dy);
            uint32_t* out = halftoneDirect ? raster.Row32(y) + left : src;
            if (t1 - t0 == 1 && columns.width == 1 && readDirect) {
                // Whole pixels: the source pixels themselves.
                const int sy = rowTaps.index[size_t(t0)];
                if (sy == previousSy && previousRow && halftoneDirect) {
                    std::memcpy(out, previousRow, size_t(n) * 4);
                } else {
                    const uint32_t* in = source.Row32(sy);
                    const int* index = columns.index.data() + taps;
                    for (int i = 0; i < n; ++i) out[i] = in[index[i]];
                }
                previousRow = out;
                previousSy = sy;
            } else {
                for (int t = t0; t < t1; ++t) {
                    const int sy = rowTaps.index[size_t(t)];
                    const uint32_t* pixels;
                    if (readDirect) {
                        pixels = source.Row32(sy) + lo;
                    } else {
                        ReadRow(source, lo, sy, span, read);
                        convert(read, span);
                        pixels = read;
                    }
                    HalftoneDownColumns(reinterpret_cast<const uint8_t*>(pixels), rowTaps.weight[size_t(t)], t == t0,
                                        span * 4, values + size_t(lo) * 4);
                }
                HalftoneAlongRow(values, columns, taps, n, out);
                previousRow = nullptr;
            }
            if (halftoneDirect) continue;
            ReadRow(raster, left, y, n, dst);
            if (UsesPattern(blit.rop)) FillPatternRow(target, pattern, y, left, n, pat);
            for (int i = 0; i < n; ++i) dst[i] = ApplyRop(blit.rop, src[i], pat[i], dst[i]);
            WriteRow(raster, left, y, n, dst);
        }
    };

    ForEachClipped(target, blit.area, [&](const RECT& r) {
        if (halftone) {
            halftoneArea(r);
            return;
        }
        int left = r.left, right = r.right;
        const int d0base = r.left - target.offset.x - blit.area.left;
        // Columns whose source lies outside it are left alone.
        int first = 0, last = right - left;
        if (blit.source && direct) {
            first = std::max(first, -(directBase + d0base));
            last = std::min(last, source.width - (directBase + d0base));
        } else if (columns) {
            while (first < last && columns[d0base + first] < 0) ++first;
            while (last > first && columns[d0base + last - 1] < 0) --last;
        }
        left += first;
        right = r.left + last;
        const int n = right - left;
        if (n <= 0) return;
        const int d0 = d0base + first;
        if (plainCopy && direct && !blit.flipY && CopyBand(source, raster, r.top, r.bottom, n,
                                                        blit.from.top + sourceOffset.y - blit.area.top - target.offset.y))
            return;
        uint32_t* src = Buffer(sourceRow, size_t(n));
        uint32_t* pat = Buffer(patternRow, size_t(n));
        uint32_t* dst = Buffer(destRow, size_t(n));
        const uint32_t* previousSource = nullptr;
        int previousSy = -1;
        for (int y = r.top; y < r.bottom; ++y) {
            const int dy = y - target.offset.y - blit.area.top;
            int sy = -1;
            if (blit.source) {
                sy = blit.from.top + MapIndex(dy, h, sh, blit.flipY) + sourceOffset.y;
                if (sy < 0 || sy >= source.height) continue;
            }
            if (plainCopy && direct) {
                std::memmove(raster.Row32(y) + left, source.Row32(sy) + directBase + d0, size_t(n) * 4);
                continue;
            }
            if (maskedCopy) {
                const int my = blit.maskAt.y + dy;
                if (my < 0 || my >= maskRaster.height) continue;
                const uint8_t* bits = maskRaster.Row(my);
                const uint32_t* in = source.Row32(sy) + directBase + d0;
                uint32_t* out = raster.Row32(y) + left;
                const int mx0 = blit.maskAt.x + d0;
                const int end = std::min(n, maskRaster.width - mx0);
                auto select = [&](int i) {
                    const int mx = mx0 + i;
                    const uint32_t keep = 0u - uint32_t(bits[mx >> 3] >> (7 - (mx & 7)) & 1);
                    out[i] = (out[i] & keep) | (in[i] & ~keep);
                };
                int i = std::max(0, -mx0);
                for (; i < end && ((mx0 + i) & 7) != 0; ++i) select(i);
                // A mask byte at a time: all kept, all copied, or pixel by pixel.
                for (; i + 8 <= end; i += 8) {
                    const unsigned byte = bits[(mx0 + i) >> 3];
                    if (byte == 0xFF) continue;
                    if (byte == 0) {
                        std::memcpy(out + i, in + i, 32);
                        continue;
                    }
                    SelectEight(out + i, in + i, byte);
                }
                for (; i < end; ++i) select(i);
                continue;
            }
            if (plainCopy && !combine) {
                uint32_t* out = raster.Row32(y) + left;
                if (sy == previousSy && previousSource) {
                    std::memcpy(out, previousSource, size_t(n) * 4);
                } else {
                    const uint32_t* in = source.Row32(sy);
                    for (int i = 0; i < n; ++i) out[i] = in[columns[d0 + i]];
                }
                previousSource = out;
                previousSy = sy;
                continue;
            }
            if (blit.source) {
                if (combine) {
                    // Shrinking keeps black (AND) or white (OR) pixels of every source pixel covered.
                    const int y0 = blit.from.top + int(int64_t(dy) * sh / h), y1 = blit.from.top + int(int64_t(dy + 1) * sh / h);
                    const bool keepBlack = mode == BLACKONWHITE;
                    uint32_t* acc = Buffer(combineRow, size_t(n));
                    bool firstRow = true;
                    for (int yy = y0; yy < std::max(y1, y0 + 1); ++yy) {
                        const int ry = (blit.flipY ? blit.from.top + blit.from.bottom - 1 - yy : yy) + sourceOffset.y;
                        if (ry < 0 || ry >= source.height) continue;
                        for (int i = 0; i < n; ++i) {
                            const int dx = d0 + i;
                            const int x0 = int(int64_t(dx) * sw / w), x1 = std::max(int(int64_t(dx + 1) * sw / w), x0 + 1);
                            uint32_t value = keepBlack ? ~0u : 0u;
                            for (int xx = x0; xx < x1; ++xx) {
                                const int rx = blit.from.left + (blit.flipX ? sw - 1 - xx : xx) + sourceOffset.x;
                                if (rx < 0 || rx >= source.width) continue;
                                uint32_t p = ReadPixel(source, rx, ry);
                                convert(&p, 1);
                                value = keepBlack ? value & p : value | p;
                            }
                            acc[i] = firstRow ? value : keepBlack ? acc[i] & value : acc[i] | value;
                        }
                        firstRow = false;
                    }
                    std::memcpy(src, acc, size_t(n) * 4);
                } else {
                    sourcePixels(sy, d0, n, src);
                }
            }
            ReadRow(raster, left, y, n, dst);
            if (UsesPattern(blit.rop)) FillPatternRow(target, pattern, y, left, n, pat);
            if (blit.mask) {
                const int my = blit.maskAt.y + dy;
                for (int i = 0; i < n; ++i) {
                    const int mx = blit.maskAt.x + d0 + i;
                    const bool keep = my < 0 || my >= maskRaster.height || mx < 0 || mx >= maskRaster.width ||
                                      (ReadPixel(maskRaster, mx, my) & 0xFFFFFF) != 0;
                    if (!keep) dst[i] = src[i];
                }
            } else {
                for (int i = 0; i < n; ++i) dst[i] = ApplyRop(blit.rop, src[i], pat[i], dst[i]);
            }
            WriteRow(raster, left, y, n, dst);
        }
    });
    EndDraw(target);
    return TRUE;
}

RECT Normalised(int x, int y, int width, int height, bool& flipX, bool& flipY) {
    flipX = width < 0;
    flipY = height < 0;
    if (width < 0) x += width, width = -width;
    if (height < 0) y += height, height = -height;
    return RECT{x, y, x + width, y + height};
}

} // namespace

BOOL StretchBlt(HDC destHandle, int x, int y, int width, int height, HDC sourceHandle, int sx, int sy,
                int sourceWidth, int sourceHeight, DWORD code) {
    TBlit blit{};
    blit.dest = DcOf(destHandle);
    if (!blit.dest || !RopOf(code, blit.rop)) return FALSE;
    bool fx, fy, sfx = false, sfy = false;
    blit.area = blit.dest->ToDevice(Normalised(x, y, width, height, fx, fy));
    if (UsesSource(blit.rop)) {
        blit.source = DcOf(sourceHandle);
        if (!blit.source) return FALSE;
        blit.from = blit.source->ToDevice(Normalised(sx, sy, sourceWidth, sourceHeight, sfx, sfy));
    }
    blit.flipX = fx != sfx;
    blit.flipY = fy != sfy;
    return Run(blit);
}

BOOL BitBlt(HDC dest, int x, int y, int width, int height, HDC source, int sx, int sy, DWORD rop) {
    return StretchBlt(dest, x, y, width, height, source, sx, sy, width, height, rop);
}

BOOL MaskBlt(HDC destHandle, int x, int y, int width, int height, HDC sourceHandle, int sx, int sy, HBITMAP mask,
             int mx, int my, DWORD rop) {
    if (!mask) return BitBlt(destHandle, x, y, width, height, sourceHandle, sx, sy, rop & 0x00FFFFFF);
    if (rop != MAKEROP4(0x00AA0029, SRCCOPY)) {
        assert(!"mask operation not supported");
        return FALSE;
    }
    TBlit blit{};
    blit.dest = DcOf(destHandle);
    blit.source = DcOf(sourceHandle);
    blit.mask = FindBitmap(mask);
    if (!blit.dest || !blit.source || !blit.mask || blit.mask->bpp != 1) return FALSE;
    if (width <= 0 || height <= 0) return TRUE;
    blit.area = blit.dest->ToDevice(RECT{x, y, x + width, y + height});
    blit.from = blit.source->ToDevice(RECT{sx, sy, sx + width, sy + height});
    blit.maskAt = POINT{mx, my};
    return Run(blit);
}
