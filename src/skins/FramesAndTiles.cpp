#include "skins/FramesAndTiles.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <memory>

#include "platform/ui/Canvas.h"
#include "platform/ui/CustomControl.h"
#include "platform/ui/WinControl.h"
#include "platform/ui/graphics/Bitmap.h"
#include "platform/ui/graphics/JPEGImage.h"
#include "platform/win/Constants.h"
#include "platform/win/gdi/Gdi.h"
#include "skins/Bitmap32Blend.h"
#include "skins/Pixels32.h"
#include "skins/SkinData.h"
#include "skins/SkinManager.h"

// The unit's own pieces, named apart from the other sources compiled in the
// same batch.
namespace skins::frames {

// A rectangle in 64 bits, for strips placed beyond the ends of the int range.
struct TArea {
    long long Left = 0, Top = 0, Right = 0, Bottom = 0;
};

int ToInt(long long v) noexcept { return int(std::clamp<long long>(v, INT_MIN, INT_MAX)); }

// Restores the DC's clip region on leaving. Only the clip is touched, so the
// objects a canvas has selected into the DC stay selected.
class TClipScope {
public:
    explicit TClipScope(HDC dc) : dc_(dc), saved_(CreateRectRgn(0, 0, 0, 0)) {
        had_ = saved_ && GetClipRgn(dc_, saved_) == 1;
    }
    ~TClipScope() {
        SelectClipRgn(dc_, had_ ? saved_ : nullptr);
        if (saved_) DeleteObject(ToGdiObject(saved_));
    }
    TClipScope(const TClipScope&) = delete;
    TClipScope& operator=(const TClipScope&) = delete;

    // Narrows the clip to Rect; false when nothing of the DC is left visible
    // (Visible then holds the box that is).
    bool Intersect(const TRect& rect, TArea& visible) {
        IntersectClipRect(dc_, rect.Left, rect.Top, rect.Right, rect.Bottom);
        RECT box{};
        if (GetClipBox(dc_, &box) <= NULLREGION) return false;
        visible = {box.left, box.top, box.right, box.bottom};
        return box.left < box.right && box.top < box.bottom;
    }

private:
    HDC dc_;
    HRGN saved_;
    bool had_ = false;
};

// Calls Draw(x, y, width, height) for the TileW x TileH tiles laid from the
// top-left corner of Area over it that meet Visible; the tiles of the last
// column and row are cut at Area's edge, or left out when the flags say so.
template <class F>
void ForEachTile(const TArea& area, long long tileW, long long tileH, bool partialColumns, bool partialRows,
                 const TArea& visible, F&& draw) {
    if (tileW < 1 || tileH < 1) return;
    long long right = area.Right, bottom = area.Bottom;
    if (right <= area.Left || bottom <= area.Top) return;
    if (!partialColumns) right = area.Left + (right - area.Left) / tileW * tileW;
    if (!partialRows) bottom = area.Top + (bottom - area.Top) / tileH * tileH;
    const long long x0 = std::max(area.Left, visible.Left), x1 = std::min(right, visible.Right);
    const long long y0 = std::max(area.Top, visible.Top), y1 = std::min(bottom, visible.Bottom);
    if (x0 >= x1 || y0 >= y1) return;
    const long long firstX = area.Left + (x0 - area.Left) / tileW * tileW;
    const long long firstY = area.Top + (y0 - area.Top) / tileH * tileH;
    for (long long y = firstY; y < y1; y += tileH) {
        const long long h = std::min(tileH, bottom - y);
        for (long long x = firstX; x < x1; x += tileW) draw(x, y, std::min(tileW, right - x), h);
    }
}

TArea AreaOf(const TRect& r) noexcept { return {r.Left, r.Top, r.Right, r.Bottom}; }

bool IsEmpty(const TRect& r) noexcept { return r.Right <= r.Left || r.Bottom <= r.Top; }

// Small tiles are first laid into a block about this many pixels each way,
// which is then blitted in their place: one blit per block instead of per tile.
constexpr long long kBlockSide = 256;
// Fewer tiles than this are blitted one by one.
constexpr long long kBlockTiles = 64;

// Blits the tiles of a source area, clipped by the DC.
void TileBlit(HDC dc, TArea area, HDC src, const TRect& srcArea, bool partialRows, const TArea& visible) {
    const long long w = srcArea.Width(), h = srcArea.Height();
    if (w < 1 || h < 1) return;
    if (!partialRows) area.Bottom = area.Top + (area.Bottom - area.Top) / h * h;
    const long long across = (std::min(area.Right, visible.Right) - std::max(area.Left, visible.Left) + w - 1) / w + 1;
    const long long down = (std::min(area.Bottom, visible.Bottom) - std::max(area.Top, visible.Top) + h - 1) / h + 1;
    std::unique_ptr<TBitmap> block;
    if (across > 0 && down > 0 && across * down > kBlockTiles && (w < kBlockSide || h < kBlockSide)) {
        const long long kx = std::min(across, (kBlockSide + w - 1) / w), ky = std::min(down, (kBlockSide + h - 1) / h);
        block = CreateBmp32(int(kx * w), int(ky * h));
    }
    HDC blockDc = block ? block->Canvas()->Handle() : nullptr;
    if (!blockDc) {
        ForEachTile(area, w, h, true, true, visible, [&](long long x, long long y, long long cw, long long ch) {
            // Tiles hanging over the top or left edge are cut by the clip.
            BitBlt(dc, ToInt(x), ToInt(y), int(cw), int(ch), src, srcArea.Left, srcArea.Top, SRCCOPY);
        });
        return;
    }
    // The block is whole tiles from its corner, doubled across then down.
    const int bw = block->Width(), bh = block->Height();
    BitBlt(blockDc, 0, 0, int(w), int(h), src, srcArea.Left, srcArea.Top, SRCCOPY);
    for (int done = int(w); done < bw; done *= 2)
        BitBlt(blockDc, done, 0, std::min(done, bw - done), int(h), blockDc, 0, 0, SRCCOPY);
    for (int done = int(h); done < bh; done *= 2)
        BitBlt(blockDc, 0, done, bw, std::min(done, bh - done), blockDc, 0, 0, SRCCOPY);
    ForEachTile(area, bw, bh, true, true, visible, [&](long long x, long long y, long long cw, long long ch) {
        BitBlt(dc, ToInt(x), ToInt(y), int(cw), int(ch), blockDc, 0, 0, SRCCOPY);
    });
}

void Stretch(HDC dc, long long x, long long y, long long w, long long h, HDC src, const TRect& srcArea) {
    if (w < 1 || h < 1 || w > INT_MAX || h > INT_MAX) return;
    const int oldMode = SetStretchBltMode(dc, COLORONCOLOR);
    StretchBlt(dc, ToInt(x), ToInt(y), int(w), int(h), src, srcArea.Left, srcArea.Top, srcArea.Width(),
               srcArea.Height(), SRCCOPY);
    if (oldMode) SetStretchBltMode(dc, oldMode);
}

constexpr TRect kNothingLeft{-1, -1, -1, -1};

// Fills with grey Level the pixels of Rows whose centres lie inside the
// rectangle with corners rounded by Radius (limited to half of each side).
// Rows mirrored about the rectangle's middle get the same span, so the shape
// is the same from every side.
void FillRoundRect(const TRows& rows, const TArea& box, long long radius, int level) {
    const long long y0 = std::max<long long>(box.Top, 0), y1 = std::min<long long>(box.Bottom, rows.Height);
    if (box.Right <= box.Left || y0 >= y1) return;
    const double rad = double(std::min({radius, (box.Right - box.Left) / 2, (box.Bottom - box.Top) / 2}));
    const uint32_t pixel = 0xFF000000u | uint32_t(level) * 0x010101u;
    for (long long y = y0; y < y1; ++y) {
        const double centre = double(y) + 0.5;
        double dy = 0;
        if (centre < double(box.Top) + rad) dy = double(box.Top) + rad - centre;
        else if (centre > double(box.Bottom) - rad) dy = centre - (double(box.Bottom) - rad);
        const double dx = dy > 0 ? rad - std::sqrt(std::max(0.0, rad * rad - dy * dy)) : 0.0;
        const long long from = std::max<long long>((long long)std::ceil(double(box.Left) + dx - 0.5), 0);
        const long long to = std::min<long long>((long long)std::floor(double(box.Right) - dx - 0.5), rows.Width - 1);
        uint8_t* p = rows.Pixel32(0, int(y));
        for (long long x = from; x <= to; ++x) StorePixel(p + x * 4, pixel);
    }
}

} // namespace skins::frames

void BitBltBorderStrips(HDC dst, int x, int y, int width, int height, HDC src, int srcX, int srcY,
                        int borderWidth) {
    using namespace skins;
    using namespace skins::frames;
    if (!dst || !src || width < 1 || height < 1 || borderWidth < 1) return;
    const int across = std::min(borderWidth, width), down = std::min(borderWidth, height);
    const int right = ToInt((long long)x + width - across), srcRight = ToInt((long long)srcX + width - across);
    const int bottom = ToInt((long long)y + height - down), srcBottom = ToInt((long long)srcY + height - down);
    BitBlt(dst, x, y, across, height, src, srcX, srcY, SRCCOPY);
    BitBlt(dst, x, y, width, down, src, srcX, srcY, SRCCOPY);
    BitBlt(dst, right, y, across, height, src, srcRight, srcY, SRCCOPY);
    BitBlt(dst, x, bottom, width, down, src, srcX, srcBottom, SRCCOPY);
}

void BitBltBorderStrips(HDC dst, int x, int y, int stripWidth, HDC src, int srcX, int srcY, int height,
                        int width) {
    BitBltBorderStrips(dst, x, y, width, height, src, srcX, srcY, stripWidth);
}

void ExcludeGraphicControls(HDC dc, TWinControl* parent, int yOffset, int xOffset) {
    using namespace skins;
    using namespace skins::frames;
    if (!dc || !parent) return;
    for (int i = 0; i < parent->ControlCount(); ++i) {
        TControl* child = parent->Controls(i);
        if (!child || !child->Visible() || !dynamic_cast<TGraphicControl*>(child)) continue;
        const TRect r = child->BoundsRect();
        ExcludeClipRect(dc, ToInt((long long)r.Left + xOffset), ToInt((long long)r.Top + yOffset),
                        ToInt((long long)r.Right + xOffset), ToInt((long long)r.Bottom + yOffset));
    }
}

void DrawFrameRects(HDC dc, TRect& rect, TColor topColor, int& width, TColor bottomColor) {
    using namespace skins;
    using namespace skins::frames;
    if (width <= 0) {
        width = 0;
        return;
    }
    // Inclusive corners: the frame is drawn on Right and Bottom themselves.
    long long left = rect.Left, top = rect.Top, right = (long long)rect.Right - 1, bottom = (long long)rect.Bottom - 1;
    long long remaining = width;
    if (dc) {
        HPEN topPen = CreatePen(PS_SOLID, 1, ColorToRGB(topColor));
        HPEN bottomPen = CreatePen(PS_SOLID, 1, ColorToRGB(bottomColor));
        HGDIOBJ oldPen = SelectObject(dc, ToGdiObject(topPen));
        HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
        // Frames are drawn while one still fits; further ones only inset.
        while (remaining > 0 && left <= right && top <= bottom) {
            --remaining;
            const int l = ToInt(left), t = ToInt(top), r = ToInt(right), b = ToInt(bottom);
            const POINT upper[3] = {{l, b}, {l, t}, {r, t}};
            const POINT lower[3] = {{r, t}, {r, b}, {ToInt(left - 1), b}};
            SelectObject(dc, ToGdiObject(topPen));
            Polyline(dc, upper, 3);
            SelectObject(dc, ToGdiObject(bottomPen));
            Polyline(dc, lower, 3);
            ++left, ++top, --right, --bottom;
        }
        SelectObject(dc, oldPen);
        SelectObject(dc, oldBrush);
        DeleteObject(ToGdiObject(topPen));
        DeleteObject(ToGdiObject(bottomPen));
    }
    left += remaining, top += remaining, right -= remaining, bottom -= remaining;
    rect = {ToInt(left), ToInt(top), ToInt(right + 1), ToInt(bottom + 1)};
    width = 0;
}

void DrawDottedFocusRect(TCanvas* canvas, const TRect& rect, TColor color1, TColor color2) {
    using namespace skins;
    using namespace skins::frames;
    if (!canvas || IsEmpty(rect)) return;
    HDC dc = canvas->Handle();
    if (!dc) return;
    RECT box{};
    if (GetClipBox(dc, &box) <= NULLREGION) return;
    const COLORREF c1 = ColorToRGB(color1), c2 = ColorToRGB(color2);
    // Pixels outside the rectangle or the clip box are skipped.
    const long long minX = std::max<long long>(rect.Left, box.left), maxX = std::min<long long>(rect.Right, box.right);
    const long long minY = std::max<long long>(rect.Top, box.top), maxY = std::min<long long>(rect.Bottom, box.bottom);
    if (minX >= maxX || minY >= maxY) return;
    auto put = [&](long long x, long long y, COLORREF c) {
        if (x >= minX && x < maxX && y >= minY && y < maxY) ::SetPixel(dc, int(x), int(y), c);
    };
    // Offsets 0, 3, .. Last along an edge starting at Start, only those whose
    // pixel or the pixel before it lies between Lo and Hi.
    auto dots = [](long long start, long long length, long long lo, long long hi, auto&& at) {
        const long long last = length / 3 * 3;
        long long k = std::max<long long>(0, (lo - start) / 3 * 3);
        const long long end = std::min(last, hi - start + 1);
        for (; k <= end; k += 3) at(start + k);
    };
    const long long width = RectWidth(rect), height = RectHeight(rect);
    for (long long y : {(long long)rect.Top, (long long)rect.Bottom - 1})
        dots(rect.Left, width, minX, maxX, [&](long long x) {
            put(x, y, c2);
            put(x - 1, y, c1);
        });
    for (long long x : {(long long)rect.Left, (long long)rect.Right - 1})
        dots(rect.Top, height, minY, maxY, [&](long long y) {
            put(x, y, c2);
            put(x, y - 1, c1);
        });
}

void PaintRoundShadow(TBitmap* bitmap, const TRect& rect, int coreTransparency, int cornerRadius, int shadowSize,
                      TColor color) {
    using namespace skins;
    using namespace skins::frames;
    TRows rows;
    if (!Rows32(bitmap, rows) || IsEmpty(rect)) return;
    const long long width = RectWidth(rect), height = RectHeight(rect);
    // The part of the rectangle inside the bitmap is worked; the rings keep
    // the whole rectangle's geometry.
    const long long x0 = std::max<long long>(rect.Left, 0), y0 = std::max<long long>(rect.Top, 0);
    const long long x1 = std::min<long long>(rect.Right, rows.Width);
    const long long y1 = std::min<long long>(rect.Bottom, rows.Height);
    if (x0 >= x1 || y0 >= y1) return;
    const int cw = int(x1 - x0), ch = int(y1 - y0);
    const long long ox = rect.Left - x0, oy = rect.Top - y0;

    auto work = CreateBmp32(cw, ch);
    auto mask = CreateBmp32(cw, ch);
    TRows w, m;
    if (!Rows32(work.get(), w) || !Rows32(mask.get(), m)) return;
    for (int y = 0; y < ch; ++y) std::memcpy(w.Row(y), rows.Pixel32(int(x0), int(y0) + y), std::size_t(cw) * 4);
    for (int y = 0; y < ch; ++y) std::memset(m.Row(y), 0xFF, std::size_t(cw) * 4);

    const long long half = std::min(width / 2, height / 2);
    const long long h = std::clamp<long long>(shadowSize, 0, half);
    const int r = int(std::clamp<long long>(cornerRadius, 0, half));
    const int core = std::clamp(coreTransparency, 0, 100) * 255 / 100;

    // Only rings that show matter: a ring covering the whole work area (its
    // rounded corners outside it too) hides every ring before it, and once a
    // ring misses the area so do all inside it. So a vast rectangle costs no
    // more rings than the work area is wide or high.
    auto levelAfter = [&](long long i) {
        return core + int(std::lrint(double(255 - core) / double(h + 1) * double(h - i)));
    };
    const long long firstRing =
        std::clamp<long long>(std::min({-ox - r, -oy - r, ox + width - r - cw, oy + height - r - ch}), 0, h);
    const long long lastRing = std::min({h, cw - ox - 1, ch - oy - 1, ox + width - 1, oy + height - 1});
    int level = firstRing == 0 ? 255 : levelAfter(firstRing - 1);
    for (long long i = firstRing; i <= lastRing; ++i) {
        FillRoundRect(m, {ox + i, oy + i, ox + width - i, oy + height - i}, r, level);
        level = levelAfter(i);
    }
    FillRoundRect(m, {ox + h, oy + h, ox + width - h, oy + height - h}, 0, core);

    ColorizeByMask(work.get(), mask.get(), color);
    for (int y = 0; y < ch; ++y) std::memcpy(rows.Pixel32(int(x0), int(y0) + y), w.Row(y), std::size_t(cw) * 4);
}

void TileGraphic(TCanvas* canvas, const TRect& rect, TGraphic* graphic) {
    using namespace skins;
    using namespace skins::frames;
    if (!canvas || !graphic || graphic->Empty() || IsEmpty(rect)) return;
    const int tileW = graphic->Width(), tileH = graphic->Height();
    if (tileW < 1 || tileH < 1) return;
    auto* bitmap = dynamic_cast<TBitmap*>(graphic);
    auto* jpeg = bitmap ? nullptr : dynamic_cast<TJPEGImage*>(graphic);
    if (!bitmap && !jpeg) return;
    HDC dc = canvas->Handle();
    if (!dc) return;
    TClipScope clip(dc);
    TArea visible;
    if (!clip.Intersect(rect, visible)) return;
    if (bitmap) {
        HDC src = bitmap->Canvas()->Handle();
        TileBlit(dc, AreaOf(rect), src, TRect{0, 0, tileW, tileH}, true, visible);
        return;
    }
    ForEachTile(AreaOf(rect), tileW, tileH, true, true, visible,
                [&](long long x, long long y, long long, long long) { canvas->Draw(ToInt(x), ToInt(y), jpeg); });
}

void PaintTexture(TCanvas* canvas, TRect& rect, TBitmap* bitmap, int mode, const TsMaskData& mask) {
    using namespace skins;
    using namespace skins::frames;
    if (!canvas) return;
    if (bitmap && !bitmap->Empty()) {
        TileGraphic(canvas, rect, bitmap);
        rect = kNothingLeft;
        return;
    }
    TBitmap* source = mask.Bmp ? mask.Bmp : mask.Manager ? mask.Manager->MasterBitmap.get() : nullptr;
    if (!source || source->Empty()) return;
    const TRect srcArea{std::max(mask.R.Left, 0), std::max(mask.R.Top, 0), std::min(mask.R.Right, source->Width()),
                        std::min(mask.R.Bottom, source->Height())};
    if (srcArea.Right - (long long)srcArea.Left < 1 || srcArea.Bottom - (long long)srcArea.Top < 1) return;
    const long long w = srcArea.Width(), h = srcArea.Height();
    if (IsEmpty(rect)) return;

    // What is painted and what is left.
    TArea strip = AreaOf(rect);
    TRect left = kNothingLeft;
    bool partialRows = true;
    switch (mode) {
    case 0: case 1: break;
    case 10: partialRows = false; break;
    case 2: case 4:
        strip.Bottom = std::min<long long>(rect.Top + h, rect.Bottom);
        left = {rect.Left, int(strip.Bottom), rect.Right, rect.Bottom};
        break;
    case 3: case 5:
        strip.Right = std::min<long long>(rect.Left + w, rect.Right);
        left = {int(strip.Right), rect.Top, rect.Right, rect.Bottom};
        break;
    case 6:
        strip.Top = (long long)rect.Bottom - h;
        left = {rect.Left, rect.Top, rect.Right, int(std::max<long long>(strip.Top, rect.Top))};
        break;
    case 7:
        strip.Left = (long long)rect.Right - w;
        left = {rect.Left, rect.Top, int(std::max<long long>(strip.Left, rect.Left)), rect.Bottom};
        break;
    default: return;
    }

    HDC dc = canvas->Handle();
    HDC src = source->Canvas()->Handle();
    if (dc && src) {
        TClipScope clip(dc);
        TArea visible;
        if (clip.Intersect(rect, visible)) {
            switch (mode) {
            case 1: Stretch(dc, rect.Left, rect.Top, RectWidth(rect), RectHeight(rect), src, srcArea); break;
            case 4: Stretch(dc, rect.Left, rect.Top, RectWidth(rect), h, src, srcArea); break;
            case 5: Stretch(dc, rect.Left, rect.Top, w, RectHeight(rect), src, srcArea); break;
            default: {
                // Strips along the bottom and right start a tile's size
                // before that edge; the clip cuts what lies outside.
                TileBlit(dc, strip, src, srcArea, partialRows, visible);
            }
            }
        }
    }
    rect = left;
}

void CalcGlyphCaptionLayout(const TRect& client, TSize glyph, TSize caption, int flags, TRect& captionRect,
                            TPoint& glyphPos, int gap, int margin, int alignment, int layout) {
    using namespace skins;
    using namespace skins::frames;
    if (layout < 0 || layout > 3) layout = 0;
    if (alignment < 0 || alignment > 2) alignment = 0;
    if (flags & 2) {
        if (layout == 0) layout = 1;
        else if (layout == 1) layout = 0;
    }
    const long long W = RectWidth(client), H = RectHeight(client);
    const long long gw = glyph.cx, gh = glyph.cy, cw = caption.cx, ch = caption.cy;
    long long G = gap, M = margin;
    long long gx = 0, gy = 0, cx = 0, cy = 0, captionW = cw;
    const bool horizontal = layout <= 1;
    if (horizontal) {
        gy = (H - gh + 1) / 2;
        cy = (H - ch + 1) / 2;
    } else {
        gx = (W - gw + 1) / 2;
        cx = (W - cw + 1) / 2;
    }
    if (cw == 0 || gw == 0) G = 0;
    const long long axis = horizontal ? W : H, ga = horizontal ? gw : gh, ca = horizontal ? cw : ch;
    if (M == -1) {
        if (G < 0) M = G = (axis - ga - ca) / 3;
        else M = alignment == 2 ? (axis - (G + ga + ca) + 1) / 2 : 2;
    } else if (G < 0) {
        G = (axis - M - ga - ca) / 2;
    }
    switch (layout) {
    case 0:
        if (alignment == 0) {
            gx = M;
            cx = M + gw + G;
            captionW = std::clamp(W - M - cx, 0LL, cw);
        } else if (alignment == 1) {
            cx = W - M - cw;
            gx = cx - G - gw;
        } else {
            gx = std::max((W - gw - G - cw) / 2, M);
            cx = gx + gw + G;
        }
        break;
    case 1:
        if (alignment == 0) {
            gx = M + cw + G;
            cx = M;
        } else if (alignment == 1) {
            gx = W - M - gw;
            cx = gx - G - cw;
        } else {
            cx = (W - cw - G - gw) / 2;
            gx = cx + cw + G;
        }
        break;
    default: {
        const long long t = (H - gh - G - ch) / 2;
        gy = layout == 2 ? t : H - gh - t;
        cy = layout == 2 ? t + gh + G : gy - G - ch;
    }
    }
    glyphPos = {ToInt(client.Left + gx), ToInt(client.Top + gy)};
    captionRect = {ToInt(client.Left + cx), ToInt(client.Top + cy), ToInt(client.Left + cx + captionW),
                   ToInt(client.Top + cy + ch)};
}
