#include "skins/MaskPainter.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstring>
#include <exception>
#include <memory>
#include <vector>

#include "platform/ui/Canvas.h"
#include "platform/ui/graphics/Bitmap.h"
#include "platform/ui/graphics/Resample.h"
#include "skins/Bitmap32Blend.h"
#include "skins/BlendKernels.h"
#include "skins/PaintPrimitives.h"
#include "skins/Pixels32.h"
#include "skins/SkinManager.h"

using namespace skins;

namespace {

using ll = long long;

// Resampling filters of the stretched parts: Mitchell for the image, Hermite
// for the mask (it keeps the mask's flat areas flat).
constexpr uint8_t kImageFilter = 6;
constexpr uint8_t kMaskFilter = 2;
// Stretched parts larger than this many pixels are mapped nearest-neighbour
// instead of resampled: two temporary bitmaps of the target's size are made.
constexpr ll kMostResampledPixels = ll(1) << 23;

// A destination area in 64 bits: skin values and large targets add up beyond int.
struct TBox {
    ll Left = 0, Top = 0, Right = 0, Bottom = 0;
    ll Width() const noexcept { return Right - Left; }
    ll Height() const noexcept { return Bottom - Top; }
    bool Empty() const noexcept { return Right <= Left || Bottom <= Top; }
};

TBox Intersect(const TBox& a, const TBox& b) noexcept {
    return {std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right),
            std::min(a.Bottom, b.Bottom)};
}

TBox BoxOf(const TRect& r) noexcept { return {r.Left, r.Top, r.Right, r.Bottom}; }
TBox BoxOf(const TRows& rows) noexcept { return {0, 0, rows.Width, rows.Height}; }
TRect RectOf(const TBox& b) noexcept { return {int(b.Left), int(b.Top), int(b.Right), int(b.Bottom)}; }

// --- The mask's geometry ------------------------------------------------------------

int ImageCountOf(const TsMaskData& mask) noexcept { return std::max<int>(mask.ImageCount, 1); }

// The width of one state image (a count below 1 counting as 1).
ll FrameWidth(const TsMaskData& mask) noexcept { return RectWidth(mask.R) / ImageCountOf(mask); }

// The height of one row of R: the images' and each mask row's. 0 without rows.
ll FrameHeight(const TsMaskData& mask) noexcept {
    if (mask.MaskType < 0) return 0;
    return RectHeight(mask.R) / (ll(mask.MaskType) + 1);
}

bool HasMaskRow(const TsMaskData& mask) noexcept { return mask.MaskType > 0; }

int StateImage(const TsMaskData& mask, int state) noexcept { return std::clamp(state, 0, ImageCountOf(mask) - 1); }

TBitmap* SourceOf(const TsMaskData& mask, TsSkinManager* manager) noexcept {
    if (mask.Bmp) return mask.Bmp;
    return manager ? manager->MasterBitmap.get() : nullptr;
}

// The source rows whose mask row, MaskOffset rows lower, lies in the bitmap too.
TBox SourceLimits(const TRows& s, bool masked, ll maskOffset) noexcept {
    TBox limits = BoxOf(s);
    if (masked) limits = Intersect(limits, {0, -maskOffset, s.Width, s.Height - maskOffset});
    return limits;
}

// Clips a source area drawn unscaled at a destination box to Limits: the box
// moves with the area's left and top edges and takes its size. False when
// nothing is left.
bool ClipFixed(TBox& src, TBox& dst, const TBox& limits) noexcept {
    const TBox clipped = Intersect(src, limits);
    if (clipped.Empty()) return false;
    dst.Left += clipped.Left - src.Left;
    dst.Top += clipped.Top - src.Top;
    dst.Right = dst.Left + clipped.Width();
    dst.Bottom = dst.Top + clipped.Height();
    src = clipped;
    return true;
}

// --- Row blends -----------------------------------------------------------------------

enum class TBlendKind {
    Copy,           // the source pixels as they are
    MaskedKeysLeft, // S + (D - S) * M / 256, key pixels left, the alpha kept
    MaskedOpaque,   // S + (D - S) * M / 256 for every pixel, the alpha 255
    Masked32,       // the alpha-keeping blend through the mask row
    Strip32,        // the alpha-keeping blend of stretched strips
};

struct TRowBlend {
    TBlendKind Kind = TBlendKind::Copy;
    // Masked32: where key pixels take the cache pixel; null makes them transparent.
    const TCacheRows* Fill = nullptr;
    // The vector loops, null for the per-pixel code.
    const TBlendKernels* Kernels = BlendKernels();
};

// Blends N source pixels S (mask pixels M, null without a mask row) into the
// destination row D that starts at (DstX, DstY). D never overlaps S or M.
// Built into each row loop: narrow parts call it for every few pixels.
[[gnu::always_inline]] inline void BlendRow(const TRowBlend& blend, uint8_t* d, const uint8_t* s, const uint8_t* m, int n, int dstX, int dstY) {
    const TBlendKernels* const kernels = blend.Kernels;
    switch (blend.Kind) {
    case TBlendKind::Copy:
        std::memcpy(d, s, size_t(n) * 4);
        return;
    case TBlendKind::MaskedKeysLeft:
        RunRow(
            kernels, n, [&](int i, int count) { return kernels->Masked(d + 4 * i, s + 4 * i, m + 4 * i, count, false, true); },
            [&](int i) { return MaskedPixels4(d + 4 * i, s + 4 * i, m + 4 * i, false, true, kKeyPixel); },
            [&](int i) {
                const uint32_t pixel = LoadPixel(s + 4 * i);
                if (pixel == kKeyPixel) return;
                uint8_t* dq = d + 4 * i;
                const uint32_t before = LoadPixel(dq);
                StorePixel(dq, MaskedColors(before, pixel, LoadPixel(m + 4 * i)) | (before & 0xFF000000u));
            });
        return;
    case TBlendKind::MaskedOpaque:
        RunRow(
            kernels, n, [&](int i, int count) { return kernels->Masked(d + 4 * i, s + 4 * i, m + 4 * i, count, true, false); },
            [&](int i) { return MaskedPixels4(d + 4 * i, s + 4 * i, m + 4 * i, true, false, kKeyPixel); },
            [&](int i) {
                uint8_t* dq = d + 4 * i;
                StorePixel(dq, MaskedColors(LoadPixel(dq), LoadPixel(s + 4 * i), LoadPixel(m + 4 * i)) | 0xFF000000u);
            });
        return;
    case TBlendKind::Masked32:
        for (int i = 0; i < n; ++i) {
            uint8_t* dq = d + 4 * i;
            const uint8_t* sq = s + 4 * i;
            const uint32_t pixel = LoadPixel(sq);
            if (pixel == kKeyPixel) {
                const uint8_t* cp = blend.Fill ? blend.Fill->At(dstX + i, dstY) : nullptr;
                StorePixel(dq, cp ? LoadPixel(cp) : 0u);
            } else if (!m) {
                StorePixel(dq, pixel | 0xFF000000u);
            } else {
                const uint8_t* mq = m + 4 * i;
                const uint32_t before = LoadPixel(dq);
                const uint32_t alpha = uint32_t(std::max(int(before >> 24), 255 - mq[2]));
                StorePixel(dq, MaskedColors(before, pixel, LoadPixel(mq)) | alpha << 24);
            }
        }
        return;
    case TBlendKind::Strip32:
        for (int i = 0; i < n; ++i) {
            uint8_t* dq = d + 4 * i;
            const uint8_t* sq = s + 4 * i;
            const int mv = m[4 * i + 2];
            if (mv == 255) continue;
            if (mv == 0) {
                StorePixel(dq, LoadPixel(sq) | 0xFF000000u);
                continue;
            }
            const int w = std::min(mv, int(dq[3]));
            for (int c = 0; c < 3; ++c) dq[c] = uint8_t((dq[c] * w + sq[c] * (255 - w)) >> 8);
            dq[3] = uint8_t(std::max(int(dq[3]), 255 - mv));
        }
        return;
    }
}

// --- Areas: tiled or stretched nearest-neighbour ----------------------------------------

// An image area and where its mask pixels are.
struct TSource {
    TRows Image;
    TRows Mask;            // the mask pixel of image pixel (x, y) is Mask's (x, y + MaskOffset)
    bool HasMask = false;
    ll MaskOffset = 0;
    TBox Area;             // the piece that is tiled or stretched
    TBox Limits;           // the pixels of Area that may be read: inside Image, their mask rows inside Mask
};

// The source offsets of the target offsets Pos, Pos + 1, ... in a span of
// Span pixels over a source of Size pixels: tiled from the start, or
// (stretched) the source pixel under each target pixel's centre,
// (2 * pos + 1) * Size / (2 * Span), worked out step by step.
class TOffsetMap {
public:
    TOffsetMap(ll pos, ll span, ll size, bool stretched) noexcept : size_(size), stretched_(stretched) {
        if (!stretched) {
            q_ = pos % size;
            return;
        }
        const __int128 num = __int128(2 * pos + 1) * size, den = __int128(2) * span;
        q_ = ll(num / den);
        r_ = ll(num % den);
        den_ = ll(den);
        whole_ = 2 * size / den_;
        part_ = 2 * size % den_;
    }
    ll Value() const noexcept { return q_; }
    void Next() noexcept {
        if (!stretched_) {
            if (++q_ == size_) q_ = 0;
            return;
        }
        q_ += whole_;
        r_ += part_;
        if (r_ >= den_) {
            r_ -= den_;
            ++q_;
        }
    }

private:
    ll size_;
    bool stretched_;
    ll q_ = 0, r_ = 0, den_ = 1, whole_ = 0, part_ = 0;
};

// N target pixels from offset At that take source pixels from column Col on:
// consecutive ones (Step 1), or the same one repeated (Step 0, a stretched
// source). A run of one pixel has either step.
struct TColumnRun {
    int At, Col, N, Step;
};

// Work space of PaintArea, kept between calls so that painting allocates nothing once warm.
struct TAreaScratch {
    std::vector<TColumnRun> Runs, Spans;
    std::vector<uint32_t> Image, Mask;
    // What Runs and Spans were laid out for: the top and bottom edges of a
    // border, and the same border painted again, share them.
    std::array<ll, 8> Key{};
};

TAreaScratch& AreaScratch() {
    thread_local TAreaScratch scratch;
    return scratch;
}

uint32_t* Room(std::vector<uint32_t>& v, size_t n) {
    if (v.size() < n) v.resize(n);
    return v.data();
}

// Adds target column I with source column Col to the runs.
void AddColumn(std::vector<TColumnRun>& runs, int i, int col) {
    if (!runs.empty()) {
        TColumnRun& last = runs.back();
        if (last.At + last.N == i) {
            if (last.N == 1 && (col == last.Col || col == last.Col + 1)) {
                last.Step = col - last.Col;
                ++last.N;
                return;
            }
            if (col == last.Col + last.Step * last.N) {
                ++last.N;
                return;
            }
        }
    }
    runs.push_back({i, col, 1, 1});
}

// Lays out the source pixels of one row for the target's columns.
void Gather(uint32_t* out, const uint8_t* row, const std::vector<TColumnRun>& runs) {
    for (const TColumnRun& run : runs) {
        if (run.Step) {
            std::memcpy(out + run.At, row + 4 * ll(run.Col), 4 * size_t(run.N));
        } else {
            uint32_t pixel;
            std::memcpy(&pixel, row + 4 * ll(run.Col), 4);
            std::fill_n(out + run.At, run.N, pixel);
        }
    }
}

// Lays out Scratch's runs of source columns and the spans of target columns
// that have a source, for the visible columns of Box.
void LayOutColumns(TAreaScratch& scratch, const TSource& src, const TBox& box, const TBox& visible, bool stretched) {
    const int n = int(visible.Width());
    const ll sw = src.Area.Width();
    const std::array<ll, 8> key{visible.Left - box.Left, n,  box.Width(), src.Area.Left, sw, src.Limits.Left,
                                src.Limits.Right,      stretched};
    if (key == scratch.Key && !scratch.Runs.empty()) return;
    scratch.Key = key;
    std::vector<TColumnRun>& runs = scratch.Runs;
    std::vector<TColumnRun>& spans = scratch.Spans;
    runs.clear();
    spans.clear();
    if (!stretched && src.Area.Left >= src.Limits.Left && src.Area.Right <= src.Limits.Right) {
        // Whole tiles across: one run a tile, the first and last cut.
        ll col = (visible.Left - box.Left) % sw;
        for (int i = 0; i < n;) {
            const int count = int(std::min<ll>(sw - col, n - i));
            runs.push_back({i, int(src.Area.Left + col), count, 1});
            i += count;
            col = 0;
        }
        spans.push_back({0, 0, n, 1});
        return;
    }
    TOffsetMap across(visible.Left - box.Left, box.Width(), sw, stretched);
    for (int i = 0; i < n; ++i, across.Next()) {
        const ll col = src.Area.Left + across.Value();
        if (col < src.Limits.Left || col >= src.Limits.Right) continue;
        AddColumn(runs, i, int(col));
        if (!spans.empty() && spans.back().At + spans.back().N == i) ++spans.back().N;
        else spans.push_back({i, 0, 1, 1});
    }
}

// Paints Src.Area over Box, tiled or stretched, clipped to D; each row blended
// by Blend. Target pixels whose source pixel lies outside Src.Limits are left.
void PaintArea(const TRows& d, const TSource& src, const TBox& box, bool stretched, const TRowBlend& blend) {
    const TBox visible = Intersect(box, BoxOf(d));
    const ll sw = src.Area.Width(), sh = src.Area.Height();
    if (visible.Empty() || sw <= 0 || sh <= 0) return;
    const int n = int(visible.Width());
    TAreaScratch& scratch = AreaScratch();
    // The runs of source columns, and the spans of target columns that have a source.
    std::vector<TColumnRun>& runs = scratch.Runs;
    std::vector<TColumnRun>& spans = scratch.Spans;
    LayOutColumns(scratch, src, box, visible, stretched);
    if (runs.empty()) return;
    const bool aliased = d.Row0 == src.Image.Row0 || (src.HasMask && d.Row0 == src.Mask.Row0);
    const bool direct = runs.size() == 1 && runs[0].Step == 1 && !aliased;
    uint32_t* const image = direct ? nullptr : Room(scratch.Image, size_t(n));
    uint32_t* const mask = direct || !src.HasMask ? nullptr : Room(scratch.Mask, size_t(n));
    ll lastRow = LLONG_MIN;
    TOffsetMap down(visible.Top - box.Top, box.Height(), sh, stretched);
    for (ll y = visible.Top; y < visible.Bottom; ++y, down.Next()) {
        const ll sy = src.Area.Top + down.Value();
        if (sy < src.Limits.Top || sy >= src.Limits.Bottom) continue;
        uint8_t* const dp = d.Pixel32(int(visible.Left), int(y));
        if (direct) {
            const TColumnRun& run = runs[0];
            const uint8_t* sp = src.Image.Pixel32(run.Col, int(sy));
            const uint8_t* mp = src.HasMask ? src.Mask.Pixel32(run.Col, int(sy + src.MaskOffset)) : nullptr;
            BlendRow(blend, dp + 4 * run.At, sp, mp, run.N, int(visible.Left) + run.At, int(y));
            continue;
        }
        if (sy != lastRow) {
            lastRow = sy;
            Gather(image, src.Image.Row(int(sy)), runs);
            if (mask) Gather(mask, src.Mask.Row(int(sy + src.MaskOffset)), runs);
        }
        for (const TColumnRun& span : spans)
            BlendRow(blend, dp + 4 * span.At, reinterpret_cast<const uint8_t*>(image + span.At),
                     mask ? reinterpret_cast<const uint8_t*>(mask + span.At) : nullptr, span.N,
                     int(visible.Left) + span.At, int(y));
    }
}

// A copy of Area of the rows in a new 32-bit bitmap.
std::unique_ptr<TBitmap> CopyArea(const TRows& rows, const TBox& area) {
    auto copy = CreateBmp32(int(area.Width()), int(area.Height()));
    TRows c;
    if (!Rows32(copy.get(), c)) return nullptr;
    for (int y = 0; y < c.Height; ++y)
        std::memcpy(c.Row(y), rows.Pixel32(int(area.Left), int(area.Top) + y), size_t(c.Width) * 4);
    return copy;
}

// The image and mask parts of Src scaled to the box's size by ResampleBitmap;
// false (nothing made) when it cannot scale them.
bool Resampled(const TSource& src, const TBox& box, std::unique_ptr<TBitmap>& image, std::unique_ptr<TBitmap>& mask) {
    const TBox maskArea{src.Area.Left, src.Area.Top + src.MaskOffset, src.Area.Right, src.Area.Bottom + src.MaskOffset};
    try {
        image = CopyArea(src.Image, src.Area);
        mask = CopyArea(src.Mask, maskArea);
        if (!image || !mask) return false;
        ResampleBitmap(image.get(), image.get(), int(box.Width()), kImageFilter, int(box.Height()));
        ResampleBitmap(mask.get(), mask.get(), int(box.Width()), kMaskFilter, int(box.Height()));
        return image->Width() == box.Width() && image->Height() == box.Height() && mask->Width() == box.Width() &&
               mask->Height() == box.Height();
    } catch (const std::exception&) {
        return false;
    }
}

// Stretches Src over Box and blends it through its mask (Kind MaskedOpaque or
// Strip32), or copies it without a mask. Resampled when Stretch is set or the
// box shrinks the source in one direction only; nearest-neighbour otherwise and
// for sources one pixel wide or high.
void StretchPart(const TRows& d, const TSource& src, const TBox& box, bool stretch, TBlendKind kind) {
    const TBox readable = Intersect(src.Area, src.Limits);
    if (box.Empty() || readable.Empty() || Intersect(box, BoxOf(d)).Empty()) return;
    if (!src.HasMask) {
        PaintArea(d, src, box, true, {TBlendKind::Copy});
        return;
    }
    const ll sw = src.Area.Width(), sh = src.Area.Height();
    const bool whole = readable.Left == src.Area.Left && readable.Top == src.Area.Top &&
                       readable.Right == src.Area.Right && readable.Bottom == src.Area.Bottom;
    if (sw == 1 && sh == 1 && stretch && whole) {
        // One pixel fills the area: a mask that keeps the background draws nothing.
        if (src.Mask.Pixel32(int(src.Area.Left), int(src.Area.Top + src.MaskOffset))[2] == 255) return;
        PaintArea(d, src, box, true, {kind});
        return;
    }
    const bool shrinksOneWay = (box.Width() < sw) != (box.Height() < sh);
    if ((stretch || shrinksOneWay) && whole && sw > 1 && sh > 1 &&
        box.Width() <= kMostResampledPixels / box.Height()) {
        std::unique_ptr<TBitmap> image, mask;
        TSource scaled;
        if (Resampled(src, box, image, mask) && Rows32(image.get(), scaled.Image) && Rows32(mask.get(), scaled.Mask)) {
            scaled.HasMask = true;
            scaled.Area = scaled.Limits = BoxOf(scaled.Image);
            PaintArea(d, scaled, box, false, {kind});
            return;
        }
    }
    PaintArea(d, src, box, true, {kind});
}

// The checks and clipping of StretchMaskedStrip and StretchMaskedStrip32.
void StretchStrip(TBitmap* dst, int x, int y, int width, int height, bool stretch, int maskOffset, TBitmap* src,
                  const TRect& srcRect, TBlendKind kind) {
    TRows d;
    TSource source;
    if (x < 0 || y < 0 || width <= 0 || height <= 0 || !Rows32(dst, d) || ll(d.Width) * d.Height <= 1 ||
        !Rows32(src, source.Image))
        return;
    source.Mask = source.Image;
    source.HasMask = maskOffset > 0;
    source.MaskOffset = source.HasMask ? maskOffset : 0;
    source.Area = BoxOf(srcRect);
    source.Limits = SourceLimits(source.Image, source.HasMask, source.MaskOffset);
    StretchPart(d, source, {x, y, ll(x) + width, ll(y) + height}, stretch, kind);
}

// --- Nine-part painting ------------------------------------------------------------------

struct TNinePart {
    TBox Src;
    TBox Dst;
    bool Corner = false;
};

// The nine parts as the columns and rows of their edges: part (c, w) runs
// from X[c] to X[c + 1] and from Y[w] to Y[w + 1], in the source and the
// destination.
struct TNineLayout {
    ll SrcX[4], SrcY[4], DstX[4], DstY[4];
    int Count = 0;
    ll FrameHeight = 0;

    // Part I in painting order: the left top corner, the left edge, the top
    // edge, the left bottom corner, the bottom edge, the right bottom corner,
    // the right top corner, the right edge, the centre.
    TNinePart Part(int i) const noexcept {
        static constexpr int kColumn[9] = {0, 0, 1, 0, 1, 2, 2, 2, 1}, kRow[9] = {0, 1, 0, 2, 2, 2, 0, 1, 1};
        const int c = kColumn[i], w = kRow[i];
        return {{SrcX[c], SrcY[w], SrcX[c + 1], SrcY[w + 1]}, {DstX[c], DstY[w], DstX[c + 1], DstY[w + 1]},
                c != 1 && w != 1};
    }
};

// Margins that do not fit Size shrink by half the excess each, the odd pixel off the second.
void ShrinkMargins(ll& first, ll& second, ll size) noexcept {
    if (size >= first + second) return;
    const ll excess = first + second - size, half = excess / 2;
    first = std::max<ll>(first - half, 0);
    second = std::max<ll>(second - half - (excess & 1), 0);
}

// The parts of state image State of Mask for Rect, in painting order. False
// when nothing is to be painted.
bool LayOut(const TRect& rect, int state, const TsMaskData& mask, TNineLayout& layout) {
    const TBox r = BoxOf(rect);
    if (r.Width() < 2 || r.Height() < 2) return false;
    ll wl = std::max<int>(mask.WL, 0), wt = std::max<int>(mask.WT, 0);
    ll wr = std::max<int>(mask.WR, 0), wb = std::max<int>(mask.WB, 0);
    ShrinkMargins(wl, wr, r.Width());
    ShrinkMargins(wt, wb, r.Height());
    const ll fw = FrameWidth(mask), fh = FrameHeight(mask);
    const ll cw = fw - wl - wr, ch = fh - wt - wb;
    if (cw < 0 || ch < 0) return false;
    const ll x0 = mask.R.Left + StateImage(mask, state) * fw, y0 = mask.R.Top;
    const ll xr = x0 + wl + cw, yb = y0 + fh - wb; // the right and bottom margins in the source
    const ll srcX[4] = {x0, x0 + wl, xr, xr + wr}, srcY[4] = {y0, y0 + wt, yb, yb + wb};
    const ll dstX[4] = {r.Left, r.Left + wl, r.Right - wr, r.Right}, dstY[4] = {r.Top, r.Top + wt, r.Bottom - wb, r.Bottom};
    std::copy(srcX, srcX + 4, layout.SrcX);
    std::copy(srcY, srcY + 4, layout.SrcY);
    std::copy(dstX, dstX + 4, layout.DstX);
    std::copy(dstY, dstY + 4, layout.DstY);
    layout.Count = (mask.DrawMode & 4) ? 9 : 8;
    layout.FrameHeight = fh;
    return true;
}

void PaintNineParts(TBitmap* dst, const TRect& rect, int state, bool fillCorners, const TsMaskData& mask,
                    const TCacheInfo& cache, TsSkinManager* manager, bool keepAlpha) {
    state = std::max(state, 0);
    if ((state == 0 && (mask.DrawMode & 2)) || !manager) return;
    TRows d;
    TNineLayout layout;
    TBitmap* const srcBitmap = SourceOf(mask, manager);
    TSource source;
    if (!Rows32(dst, d) || !Rows32(srcBitmap, source.Image) || !LayOut(rect, state, mask, layout)) return;
    source.Mask = source.Image;
    source.HasMask = HasMaskRow(mask);
    source.MaskOffset = source.HasMask ? layout.FrameHeight : 0;
    const TBox limits = source.Limits = SourceLimits(source.Image, source.HasMask, source.MaskOffset);
    const TBox target = Intersect(BoxOf(rect), BoxOf(d));
    const bool stretched = mask.DrawMode & 1;
    const bool fill = fillCorners && mask.CornerType > 0;
    const TCacheRows cacheRows(cache);
    for (int i = 0; i < layout.Count; ++i) {
        TNinePart part = layout.Part(i);
        if (part.Corner) {
            // Cut to the rectangle first: an oversized margin does not reach past it.
            const TBox inRect = Intersect(part.Dst, BoxOf(rect));
            if (inRect.Empty()) continue;
            part.Src.Left += inRect.Left - part.Dst.Left;
            part.Src.Top += inRect.Top - part.Dst.Top;
            part.Dst = inRect;
            part.Src.Right = part.Src.Left + inRect.Width();
            part.Src.Bottom = part.Src.Top + inRect.Height();
            if (!ClipFixed(part.Src, part.Dst, limits) || Intersect(part.Dst, target).Empty()) continue;
            const TRect src = RectOf(part.Src), at = RectOf(part.Dst);
            if (keepAlpha) {
                source.Area = part.Src;
                PaintArea(d, source, part.Dst, false, {TBlendKind::Masked32, fill ? &cacheRows : nullptr});
            } else if (source.HasMask) {
                DrawMaskedImage(at, src, dst, {0, 0, 0, int(2 * layout.FrameHeight)}, fill, cache, srcBitmap);
            } else {
                CopyRectKeyed(dst, srcBitmap, at.Left, fill, cache, kKeyPixel, src, at.Top);
            }
            continue;
        }
        part.Dst = Intersect(part.Dst, BoxOf(rect));
        source.Area = part.Src;
        if (part.Dst.Empty() || Intersect(part.Src, limits).Empty() || Intersect(part.Dst, target).Empty()) continue;
        if (stretched) {
            StretchPart(d, source, part.Dst, false, keepAlpha ? TBlendKind::Strip32 : TBlendKind::MaskedOpaque);
        } else {
            const TBlendKind kind = keepAlpha          ? TBlendKind::Masked32
                                    : source.HasMask ? TBlendKind::MaskedKeysLeft
                                                     : TBlendKind::Copy;
            PaintArea(d, source, part.Dst, false, {kind});
        }
    }
}

// The strips Rect leaves outside its whole tiles take what lies under them.
void FillUncovered(TBitmap* dst, const TRect& strip, const TCacheInfo& cache) {
    if (RectWidth(strip) <= 0 || RectHeight(strip) <= 0) return;
    if (cache.Ready && cache.Bmp && !cache.Bmp->Empty()) {
        TRows d, c;
        TSpan span;
        if (Rows32(dst, d) && Rows32(cache.Bmp, c)) {
            if (!ClipSpan(strip.Left, strip.Top, ll(strip.Left) + cache.X, ll(strip.Top) + cache.Y, RectWidth(strip),
                          RectHeight(strip), d.Width, d.Height, c.Width, c.Height, span))
                return;
            for (int y = 0; y < span.Height; ++y)
                std::memmove(d.Pixel32(span.DstX, span.DstY + y), c.Pixel32(span.SrcX, span.SrcY + y),
                             size_t(span.Width) * 4);
        } else {
            const TRect from{strip.Left + cache.X, strip.Top + cache.Y, strip.Right + cache.X, strip.Bottom + cache.Y};
            dst->Canvas()->CopyRect(strip, cache.Bmp->Canvas(), from);
        }
        return;
    }
    if (dst->PixelFormat() == pf32bit) {
        FillRect32(dst, strip, cache.FillColor, 255);
    } else {
        dst->Canvas()->Brush()->SetColor(cache.FillColor);
        dst->Canvas()->FillRect(strip);
    }
}

} // namespace

void PaintMaskRect(TBitmap* dst, const TRect& rect, int state, bool fillCorners, const TsMaskData& mask,
                   const TCacheInfo& cache) {
    PaintNineParts(dst, rect, state, fillCorners, mask, cache, mask.Manager, false);
}

void PaintMaskRect(TBitmap* dst, const TRect& rect, bool /*fromSkinning*/, bool fillCorners, int state,
                   const TsMaskData& mask, const TCacheInfo& cache) {
    PaintMaskRect(dst, rect, state, fillCorners, mask, cache);
}

void PaintMaskRect32(TBitmap* dst, const TRect& rect, int state, bool fillCorners, const TsMaskData& mask,
                     const TCacheInfo& cache, TsSkinManager* manager) {
    PaintNineParts(dst, rect, state, fillCorners, mask, cache, manager ? manager : mask.Manager, true);
}

void DrawGlyphThroughMask(TBitmap* dst, const TRect& srcRect, TPoint dstPoint, const TsMaskData& mask, int mode,
                          TBitmap* src) {
    TRows d, s;
    if (!Rows32(dst, d) || !Rows32(src, s)) return;
    if (!HasMaskRow(mask)) {
        CopyRectSkippingColor(dst, src, dstPoint.X, kKeyColor, srcRect, dstPoint.Y);
        return;
    }
    const ll offset = FrameHeight(mask);
    TBox area = BoxOf(srcRect), at{dstPoint.X, dstPoint.Y, ll(dstPoint.X) + area.Width(), ll(dstPoint.Y) + area.Height()};
    if (!ClipFixed(area, at, SourceLimits(s, true, offset)) || !ClipFixed(at, area, BoxOf(d))) return;
    // Mode 1 weighs the destination by the mask; others by the mask raised by
    // 100 (at most 255). The colours are S + (D - S) * M / 256.
    const bool raised = mode != 1;
    for (ll y = 0; y < at.Height(); ++y) {
        uint8_t* dp = d.Pixel32(int(at.Left), int(at.Top + y));
        const uint8_t* sp = s.Pixel32(int(area.Left), int(area.Top + y));
        const uint8_t* mp = s.Pixel32(int(area.Left), int(area.Top + y + offset));
        for (ll x = 0; x < at.Width(); ++x, dp += 4, sp += 4, mp += 4) {
            const uint32_t pixel = LoadPixel(sp), weights = LoadPixel(mp);
            if ((pixel & 0xFFFFFFu) == 0xFF00FFu || mp[2] == 255) continue;
            const uint32_t before = LoadPixel(dp), alpha = before >> 24;
            const uint32_t newAlpha = alpha + (((255 - alpha) * (255 - mp[2])) >> 8);
            StorePixel(dp, MaskedColors(before, pixel, raised ? RaisedBy100(weights) : weights) | newAlpha << 24);
        }
    }
}

void PaintMaskGlyph(TBitmap* dst, TPoint point, int state, const TCacheInfo& cache, const TsMaskData& mask,
                    int mode) {
    if (!dst || dst->Empty()) return;
    const ll fw = FrameWidth(mask), fh = FrameHeight(mask);
    const ll left = mask.R.Left + StateImage(mask, state) * fw;
    TBox area{left, mask.R.Top, left + fw, mask.R.Top + fh}, at{point.X, point.Y, ll(point.X) + fw, ll(point.Y) + fh};
    // Cut what lies left of or above the bitmap.
    if (!ClipFixed(at, area, {0, 0, LLONG_MAX / 4, LLONG_MAX / 4})) return;
    if (area.Empty() || area.Left < INT_MIN || area.Right > INT_MAX || area.Top < INT_MIN || area.Bottom > INT_MAX ||
        at.Left > INT_MAX || at.Top > INT_MAX)
        return;
    const TRect srcRect = RectOf(area);
    const TPoint to{int(at.Left), int(at.Top)};
    if (mask.Bmp && mask.Bmp->Width() >= mask.R.Right && mask.Bmp->Height() >= mask.R.Bottom) {
        DrawGlyphThroughMask(dst, srcRect, to, mask, mode, mask.Bmp);
        return;
    }
    if (!mask.Manager || mask.ImageCount == 0) return;
    TBitmap* master = mask.Manager->MasterBitmap.get();
    if (HasMaskRow(mask)) DrawGlyphThroughMask(dst, srcRect, to, mask, mode, master);
    else if (mask.MaskType < 0) return;
    else if (mode == 1) CopyRectKeyed(dst, master, to.X, true, cache, kKeyPixel, srcRect, to.Y);
    else BlendKeyedRect(dst, to.X, to.Y, kKeyPixel, 0.5, srcRect, master);
}

void StretchMaskedStrip(TBitmap* dst, int x, int y, int width, int height, bool stretch, int maskOffset,
                        TBitmap* src, const TRect& srcRect) {
    StretchStrip(dst, x, y, width, height, stretch, maskOffset, src, srcRect, TBlendKind::MaskedOpaque);
}

void StretchMaskedStrip32(TBitmap* dst, int x, int y, int width, int height, bool stretch, int maskOffset,
                          TBitmap* src, const TRect& srcRect) {
    StretchStrip(dst, x, y, width, height, stretch, maskOffset, src, srcRect, TBlendKind::Strip32);
}

void DrawMaskedWithCache(TBitmap* dst, TPoint dstPoint, const TRect& srcRect, const TsMaskData& mask,
                         const TCacheInfo& cache) {
    TBitmap* const src = SourceOf(mask, mask.Manager);
    TRows d, s;
    if (!Rows32(dst, d) || !Rows32(src, s)) return;
    const bool masked = HasMaskRow(mask);
    const ll offset = masked ? FrameHeight(mask) : 0;
    TBox area = BoxOf(srcRect), at{dstPoint.X, dstPoint.Y, ll(dstPoint.X) + area.Width(), ll(dstPoint.Y) + area.Height()};
    if (!ClipFixed(area, at, SourceLimits(s, masked, offset)) || !ClipFixed(at, area, BoxOf(d))) return;
    if (masked)
        DrawMaskedImage(RectOf(at), RectOf(area), dst, {0, 0, 0, int(2 * offset)}, true, cache, src);
    else
        CopyRectKeyed(dst, src, int(at.Left), true, cache, kKeyPixel, RectOf(area), int(at.Top));
}

void DrawMaskedImage32(const TRect& dstRect, const TRect& srcRect, TBitmap* dst, const TRect& maskArea,
                       bool fillFromCache, const TCacheInfo& cache, TBitmap* src) {
    TRows d;
    TSource source;
    if (!Rows32(dst, d) || !Rows32(src, source.Image)) return;
    source.Mask = source.Image;
    source.HasMask = true;
    source.MaskOffset = RectHeight(maskArea) / 2;
    const ll w = std::min(RectWidth(dstRect), RectWidth(srcRect)), h = std::min(RectHeight(dstRect), RectHeight(srcRect));
    TBox area{srcRect.Left, srcRect.Top, srcRect.Left + w, srcRect.Top + h};
    TBox at{dstRect.Left, dstRect.Top, dstRect.Left + w, dstRect.Top + h};
    if (w <= 0 || h <= 0 || !ClipFixed(area, at, SourceLimits(source.Image, true, source.MaskOffset)) ||
        !ClipFixed(at, area, BoxOf(d)))
        return;
    source.Area = source.Limits = area;
    const TCacheRows cacheRows(cache);
    PaintArea(d, source, at, false, {TBlendKind::Masked32, fillFromCache ? &cacheRows : nullptr});
}

void CopyUnderKeyColor(TBitmap* dst, TBitmap* src, const TRect& dstRect, int cornerType, TsSkinManager* manager,
                       int maskIndex, TPoint srcPoint) {
    TRows d, s, m;
    if (!Rows32(dst, d) || !Rows32(src, s)) return;
    // The mask pixel of destination pixel (x, y) is m's (x + dx, y + dy).
    ll dx = 0, dy = 0;
    if (maskIndex == -1) {
        m = d;
    } else {
        if (!manager || !manager->IsValidImgIndex(maskIndex)) return;
        const TsMaskData& mask = manager->ma[size_t(maskIndex)];
        if (!Rows32(SourceOf(mask, manager), m)) return;
        const bool right = cornerType == 14 || cornerType == 17, bottom = cornerType == 16 || cornerType == 17;
        const ll ox = right ? mask.R.Left + FrameWidth(mask) - mask.WR : mask.R.Left;
        const ll oy = bottom ? mask.R.Top + FrameHeight(mask) - mask.WB : mask.R.Top;
        dx = ox - dstRect.Left;
        dy = oy - dstRect.Top;
    }
    TSpan span;
    if (!ClipSpan(dstRect.Left, dstRect.Top, srcPoint.X, srcPoint.Y, RectWidth(dstRect), RectHeight(dstRect), d.Width,
                  d.Height, s.Width, s.Height, span))
        return;
    // The columns whose mask pixel lies in the mask's bitmap.
    const ll first = std::max<ll>(span.DstX, -dx), last = std::min<ll>(ll(span.DstX) + span.Width, m.Width - dx);
    if (first >= last) return;
    for (int row = 0; row < span.Height; ++row) {
        const ll y = span.DstY + row, my = y + dy;
        if (my < 0 || my >= m.Height) continue;
        uint8_t* dp = d.Pixel32(int(first), int(y));
        const uint8_t* sp = s.Pixel32(int(span.SrcX + (first - span.DstX)), span.SrcY + row);
        const uint8_t* mp = m.Pixel32(int(first + dx), int(my));
        for (ll x = first; x < last; ++x, dp += 4, sp += 4, mp += 4)
            if ((LoadPixel(mp) & 0xFFFFFFu) == 0xFF00FFu) StorePixel(dp, LoadPixel(sp));
    }
}

void TileMaskImage(TBitmap* dst, const TRect& rect, const TCacheInfo& cache, int mode, const TsMaskData& mask) {
    if (!mask.Manager || !dst || dst->Empty() || (mode != 0 && mode != 10)) return;
    const ll tw = RectWidth(mask.R) / ImageCountOf(mask), th = RectHeight(mask.R) / 2;
    const TBox r = BoxOf(rect);
    if (tw < 1 || th < 1 || r.Empty()) return;
    // Whole tiles only with mode 10.
    const ll across = mode == 10 ? r.Width() / tw : (r.Width() + tw - 1) / tw;
    const ll down = mode == 10 ? r.Height() / th : (r.Height() + th - 1) / th;
    // Only the tiles that reach into the bitmap.
    const ll firstX = std::clamp<ll>(-r.Left / tw - 1, 0, across), lastX = std::clamp<ll>((dst->Width() - r.Left) / tw + 1, 0, across);
    const ll firstY = std::clamp<ll>(-r.Top / th - 1, 0, down), lastY = std::clamp<ll>((dst->Height() - r.Top) / th + 1, 0, down);
    for (ll j = firstY; j < lastY; ++j)
        for (ll i = firstX; i < lastX; ++i) {
            const ll x = r.Left + i * tw, y = r.Top + j * th;
            const ll w = std::min(tw, r.Right - x), h = std::min(th, r.Bottom - y);
            if (x > INT_MAX || y > INT_MAX || x < INT_MIN || y < INT_MIN) continue;
            DrawMaskedWithCache(dst, {int(x), int(y)},
                                {mask.R.Left, mask.R.Top, int(mask.R.Left + w), int(mask.R.Top + h)}, mask, cache);
        }
    if (mode != 10) return;
    const int coveredRight = int(r.Left + across * tw), coveredBottom = int(r.Top + down * th);
    FillUncovered(dst, {coveredRight, rect.Top, rect.Right, rect.Bottom}, cache);
    FillUncovered(dst, {rect.Left, coveredBottom, coveredRight, rect.Bottom}, cache);
}
