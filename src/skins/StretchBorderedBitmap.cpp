#include "skins/StretchBorderedBitmap.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "platform/ui/Canvas.h"
#include "platform/ui/graphics/Bitmap.h"
#include "platform/win/gdi/Gdi.h"
#include "skins/Pixels32.h"

using namespace skins;

namespace {

// A part in 64 bits: target rectangles may reach past an int's range once
// their margins are added.
struct TPart {
    long long left, top, right, bottom;
    long long Width() const noexcept { return right - left; }
    long long Height() const noexcept { return bottom - top; }
    bool Empty() const noexcept { return right <= left || bottom <= top; }
};

void CopyPart(const TRows& dst, const TRows& src, long long dx, long long dy, long long sx, long long sy, long long w,
              long long h) {
    TSpan span;
    if (!ClipSpan(dx, dy, sx, sy, w, h, dst.Width, dst.Height, src.Width, src.Height, span)) return;
    for (int y = 0; y < span.Height; ++y)
        std::memmove(dst.Pixel32(span.DstX, span.DstY + y), src.Pixel32(span.SrcX, span.SrcY + y),
                     size_t(span.Width) * 4);
}

// The start of the first tile, of tiles of Size laid from Start, that reaches Visible.
long long FirstTile(long long start, long long size, long long visible) {
    return visible <= start ? start : start + (visible - start) / size * size;
}

// Tiles From over To from its top-left corner; tiles outside the target are skipped.
void TilePart(const TRows& dst, const TRows& src, const TPart& to, const TPart& from) {
    if (to.Empty() || from.Empty()) return;
    const long long tw = from.Width(), th = from.Height();
    const long long right = std::min<long long>(to.right, dst.Width), bottom = std::min<long long>(to.bottom, dst.Height);
    for (long long y = FirstTile(to.top, th, 0); y < bottom; y += th)
        for (long long x = FirstTile(to.left, tw, 0); x < right; x += tw)
            CopyPart(dst, src, x, y, from.left, from.top, std::min(tw, to.right - x), std::min(th, to.bottom - y));
}

// Stretches From over To by StretchBlt in HALFTONE mode (a plain copy when
// the sizes agree); a part wider or taller than StretchBlt can be asked for
// draws nothing.
void StretchPart(TBitmap* dstBitmap, TBitmap* srcBitmap, const TRows& dst, const TRows& src, const TPart& to,
                 const TPart& from) {
    if (to.Empty() || from.Empty()) return;
    if (to.Width() == from.Width() && to.Height() == from.Height()) {
        CopyPart(dst, src, to.left, to.top, from.left, from.top, to.Width(), to.Height());
        return;
    }
    if (to.Width() > INT_MAX || to.Height() > INT_MAX) return;
    HDC dc = dstBitmap->Canvas()->Handle();
    HDC sourceDc = srcBitmap->Canvas()->Handle();
    const int oldMode = SetStretchBltMode(dc, HALFTONE);
    StretchBlt(dc, int(to.left), int(to.top), int(to.Width()), int(to.Height()), sourceDc, int(from.left),
               int(from.top), int(from.Width()), int(from.Height()), SRCCOPY);
    SetStretchBltMode(dc, oldMode);
}

void DrawPart(TBitmap* dstBitmap, TBitmap* srcBitmap, const TRows& dst, const TRows& src, const TPart& to,
              const TPart& from, int mode) {
    if (mode == kBorderedStretch) StretchPart(dstBitmap, srcBitmap, dst, src, to, from);
    else TilePart(dst, src, to, from);
}

// The margins of one axis: each side the smaller of its two margins (none
// below 0), both together no more than either length; where they would be
// more, each keeps its share of the shorter length.
void FitMargins(long long& first, long long& second, long long dstMargin1, long long srcMargin1,
                long long dstMargin2, long long srcMargin2, long long dstLength, long long srcLength) {
    first = std::max(0LL, std::min(dstMargin1, srcMargin1));
    second = std::max(0LL, std::min(dstMargin2, srcMargin2));
    const long long length = std::min(dstLength, srcLength);
    if (first + second > length) {
        const long long sum = first + second;
        first = first * length / sum;
        second = length - first;
    }
}

} // namespace

void StretchBorderedBitmap(TBitmap* dst, TBitmap* src, const TRect& dstRect, bool drawCentre, int centreMode,
                           const TRect& edgeModes, const TRect& dstMargins, const TRect& srcMargins,
                           const TRect& srcRect) {
    TRows to, from;
    if (!Rows32(dst, to) || !Rows32(src, from)) return;
    // The template clipped to its bitmap.
    const TPart s{std::max<long long>(srcRect.Left, 0), std::max<long long>(srcRect.Top, 0),
                  std::min<long long>(srcRect.Right, from.Width), std::min<long long>(srcRect.Bottom, from.Height)};
    const TPart d{dstRect.Left, dstRect.Top, dstRect.Right, dstRect.Bottom};
    if (s.Empty() || d.Empty()) return;
    long long l, r, t, b;
    FitMargins(l, r, dstMargins.Left, srcMargins.Left, dstMargins.Right, srcMargins.Right, d.Width(), s.Width());
    FitMargins(t, b, dstMargins.Top, srcMargins.Top, dstMargins.Bottom, srcMargins.Bottom, d.Height(), s.Height());

    // Corners.
    CopyPart(to, from, d.left, d.top, s.left, s.top, l, t);
    CopyPart(to, from, d.right - r, d.top, s.right - r, s.top, r, t);
    CopyPart(to, from, d.left, d.bottom - b, s.left, s.bottom - b, l, b);
    CopyPart(to, from, d.right - r, d.bottom - b, s.right - r, s.bottom - b, r, b);
    // Edges.
    DrawPart(dst, src, to, from, {d.left + l, d.top, d.right - r, d.top + t}, {s.left + l, s.top, s.right - r, s.top + t},
             edgeModes.Top);
    DrawPart(dst, src, to, from, {d.left + l, d.bottom - b, d.right - r, d.bottom},
             {s.left + l, s.bottom - b, s.right - r, s.bottom}, edgeModes.Bottom);
    DrawPart(dst, src, to, from, {d.left, d.top + t, d.left + l, d.bottom - b},
             {s.left, s.top + t, s.left + l, s.bottom - b}, edgeModes.Left);
    DrawPart(dst, src, to, from, {d.right - r, d.top + t, d.right, d.bottom - b},
             {s.right - r, s.top + t, s.right, s.bottom - b}, edgeModes.Right);
    if (drawCentre)
        DrawPart(dst, src, to, from, {d.left + l, d.top + t, d.right - r, d.bottom - b},
                 {s.left + l, s.top + t, s.right - r, s.bottom - b}, centreMode);
}
