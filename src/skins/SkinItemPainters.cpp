#include "skins/SkinItemPainters.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <exception>

#include "platform/ui/Canvas.h"
#include "platform/ui/Control.h"
#include "platform/ui/graphics/Bitmap.h"
#include "platform/win/gdi/Gdi.h"
#include "skins/Bitmap32Blend.h"
#include "skins/FramesAndTiles.h"
#include "skins/Gradients.h"
#include "skins/MaskPainter.h"
#include "skins/PaintPrimitives.h"
#include "skins/Pixels32.h"
#include "skins/SkinManager.h"
#include "skins/SkinUtils.h"
#include "skins/WindowSkinningServices.h"

namespace {

using skins::TRows;

// The colour that means "none" in custom colours and cache fill colours.
constexpr TColor kNoColor = kKeyColor;
// A temporary bitmap is never made larger than this on a side: far beyond any
// control, and small enough that making it cannot fail.
constexpr int kMaxTemporarySide = 1 << 14;

TsSkinManager* ManagerOrDefault(TsSkinManager* manager) { return manager ? manager : DefaultManager; }

// The state limited to the section's states; a section of 0 or fewer states has one.
int LimitState(const TsGeneralData& section, int state) {
    return std::clamp(state, 0, std::max(section.States, 1) - 1);
}

bool Covers(const TRect& rect, const TRows& rows) {
    return rect.Left <= 0 && rect.Top <= 0 && rect.Right >= rows.Width && rect.Bottom >= rows.Height;
}

// A non-empty rectangle lying wholly inside the bitmap.
bool Inside(const TRect& rect, const TRows& rows) {
    return rect.Left >= 0 && rect.Top >= 0 && rect.Left < rect.Right && rect.Top < rect.Bottom &&
           rect.Right <= rows.Width && rect.Bottom <= rows.Height;
}

// The cache with its offset moved by Point.
TCacheInfo Shifted(const TCacheInfo& cache, TPoint point) {
    TCacheInfo moved = cache;
    moved.X += point.X;
    moved.Y += point.Y;
    return moved;
}

// The first state image of a mask without mask rows: the area a texture tiles from.
TRect FirstFrame(const TsMaskData& mask) {
    const int width = mask.ImageCount > 1 ? mask.R.Width() / mask.ImageCount : mask.R.Width();
    const int height = mask.MaskType > 0 ? mask.R.Height() / (mask.MaskType + 1) : mask.R.Height();
    return TRect{mask.R.Left, mask.R.Top, mask.R.Left + width, mask.R.Top + height};
}

// What one section state paints as its background.
struct TBackground {
    TsSkinManager* Manager = nullptr;
    int State = 0;
    TColor Color = 0;
    int Transparency = 0;
    int ImagePercent = 0;
    int GradientPercent = 0;
    const TsGenState* Props = nullptr;
    bool Custom = false;
    int Texture = -1; // texture image of the opaque background
    int Pattern = -1; // photograph pattern, when there is no texture image
    int Repaint = -1; // texture image with mask rows tiled again in mode 10
};

bool PlainTexture(const TsSkinManager& m, int index) {
    return m.IsValidImgIndex(index) && m.ma[size_t(index)].MaskType == 0;
}

TBackground Values(TsSkinManager& m, int skinIndex, const String& name, TColor customColor, int hotTexture,
                   int texture, int state) {
    const TsGeneralData& section = m.gd[size_t(skinIndex)];
    TBackground v;
    v.Manager = &m;
    v.State = LimitState(section, state);
    v.Props = &section.Props[v.State == 0 ? 0 : 1];
    if (customColor != kNoColor) {
        v.Custom = true;
        v.Color = TColor(ColorToRGB(customColor));
        return v;
    }
    v.Color = v.Props->Color;
    v.Transparency = std::clamp(v.Props->Transparency, 0, 100);
    if (v.Transparency != 100) {
        v.ImagePercent = std::clamp(v.Props->ImagePercent, 0, 100);
        v.GradientPercent = std::clamp(v.Props->GradientPercent, 0, 100);
    }
    const String& className = name.IsEmpty() ? section.ClassName : name;
    if (v.ImagePercent > 0) {
        // The section's own "PATTERN" and "HOTPATTERN" textures were looked up
        // when the skin was loaded (TextureNormal and the hot state's
        // TextureIndex); painting looks up no names but the photograph's.
        int found = -1;
        if (v.State != 0) {
            if (PlainTexture(m, hotTexture)) found = hotTexture;
            else if (PlainTexture(m, section.Props[1].TextureIndex)) found = section.Props[1].TextureIndex;
        } else if (m.IsValidImgIndex(texture)) {
            found = texture;
        } else if (PlainTexture(m, section.TextureNormal)) {
            found = section.TextureNormal;
        }
        v.Texture = found;
        if (found < 0) {
            const int pattern =
                m.GetPatternIndex(skinIndex, className, v.State != 0 ? u"HOTPATTERN" : u"PATTERN");
            if (pattern >= 0 && size_t(pattern) < m.pa.size() && m.pa[size_t(pattern)].Img) v.Pattern = pattern;
        }
    }
    if (v.State == 0) {
        const int candidate = m.IsValidImgIndex(texture) ? texture : section.TextureNormal;
        if (m.IsValidImgIndex(candidate) && m.ma[size_t(candidate)].MaskType > 0 &&
            m.ma[size_t(candidate)].DrawMode == 10)
            v.Repaint = candidate;
    }
    return v;
}

// The section's gradient, or a plain fill of its colour when it has none.
void PaintGradientOrFill(const TBackground& v, TBitmap* bmp, const TRect& rect) {
    if (v.Props->GradientData.IsEmpty() || v.Props->GradientArray.empty())
        FillRect32(bmp, rect, v.Color, 255);
    else
        PaintGradient(bmp, rect, v.Props->GradientArray, 0);
}

// Copies the cache image under Rect: destination pixel (x, y) takes the cache
// pixel at (x + cache X, y + cache Y); what lies outside the cache image is left.
void CopyFromCache(TBitmap* bmp, const TRect& rect, const TCacheInfo& cache) {
    TRows dst, src;
    if (!skins::Rows32(bmp, dst)) return;
    if (skins::Rows32(cache.Bmp, src)) {
        skins::TSpan span;
        if (!skins::ClipSpan(rect.Left, rect.Top, (long long)rect.Left + cache.X, (long long)rect.Top + cache.Y,
                             skins::RectWidth(rect), skins::RectHeight(rect), dst.Width, dst.Height, src.Width,
                             src.Height, span))
            return;
        for (int j = 0; j < span.Height; ++j)
            std::memmove(dst.Pixel32(span.DstX, span.DstY + j), src.Pixel32(span.SrcX, span.SrcY + j),
                         size_t(span.Width) * 4);
        return;
    }
    if (!cache.Bmp || cache.Bmp->Empty()) return;
    BitBlt(bmp->Canvas()->Handle(), rect.Left, rect.Top, rect.Width(), rect.Height(), cache.Bmp->Canvas()->Handle(),
           rect.Left + cache.X, rect.Top + cache.Y, SRCCOPY);
}

// The opaque background of a state into Rect (inside the bitmap). With
// AlphaFills the blend toward the section colour is a tint that leaves every
// pixel opaque. Cache (already moved by the item's point) feeds the strips a
// mode-10 mask texture leaves uncovered.
void PaintOpaque(const TBackground& v, TBitmap* bmp, const TRect& rect, const TCacheInfo& cache, bool alphaFills) {
    TsSkinManager& m = *v.Manager;
    const int gradient = v.GradientPercent;
    const TsGradArray& steps = v.Props->GradientArray;
    if (v.Texture >= 0) {
        const TsMaskData& mask = m.ma[size_t(v.Texture)];
        TBitmap* source = mask.Bmp ? mask.Bmp : m.MasterBitmap.get();
        if (gradient + v.ImagePercent == 100 && v.ImagePercent >= 1 && v.ImagePercent <= 99 && mask.DrawMode == 0 &&
            mask.MaskType <= 0 && !steps.empty() && !v.Props->GradientData.IsEmpty() && steps[0].Mode1 < 2 &&
            source) {
            PaintGradientOverBackground(bmp, rect, steps, v.ImagePercent * 255 / 100, FirstFrame(mask), source);
            return;
        }
    }
    bool textured = false;
    if (v.Texture >= 0) {
        const TsMaskData& mask = m.ma[size_t(v.Texture)];
        if (mask.MaskType > 0) {
            TileMaskImage(bmp, rect, cache, mask.DrawMode, mask);
        } else {
            TRect area = rect;
            PaintTexture(bmp->Canvas(), area, nullptr, mask.DrawMode, mask);
        }
        textured = true;
    } else if (v.Pattern >= 0) {
        TileGraphic(bmp->Canvas(), rect, m.pa[size_t(v.Pattern)].Img);
        textured = true;
    }
    if (gradient > 0) {
        if (textured) {
            const std::unique_ptr<TBitmap> over = CreateBmp32(rect.Width(), rect.Height());
            const TRect whole{0, 0, rect.Width(), rect.Height()};
            PaintGradientOrFill(v, over.get(), whole);
            // The gradient takes its percent, the texture below keeps the rest,
            // as where the two are painted together.
            BlendRect(bmp, over.get(), (100 - gradient) * 255 / 100, rect.TopLeft(), whole);
        } else {
            PaintGradientOrFill(v, bmp, rect);
        }
    }
    // A texture that could not be found leaves no share of the picture: what
    // the bitmap held before must not show through.
    const int sum = (textured ? v.ImagePercent : 0) + gradient;
    if (sum >= 1 && sum <= 99) {
        if (alphaFills)
            TintRect32(bmp, rect, v.Color, 255, 100 - sum);
        else
            BlendRectToColor(bmp, TRect{rect.Left, rect.Top, rect.Right - 1, rect.Bottom - 1}, sum, v.Color);
    } else if (sum == 0) {
        TColor color = v.Color;
        if (!cache.Ready && cache.FillColor != kNoColor && v.Transparency > 0 && v.Transparency < 100)
            color = MixColors(TColor(ColorToRGB(cache.FillColor)), v.Color, v.Transparency / 100.0);
        FillRect32(bmp, rect, color, 255);
    }
}

// The background of Values over what the cache says lies below.
void PaintOver(const TBackground& v, TBitmap* bmp, const TRect& rect, TPoint point, const TCacheInfo& cache) {
    const TCacheInfo moved = Shifted(cache, point);
    const bool cacheImage = cache.Ready && cache.Bmp && !cache.Bmp->Empty();
    const TColor cacheColor = TColor(ColorToRGB(cache.FillColor));
    const int t = v.Transparency;
    if ((!cache.Ready && cache.FillColor == kNoColor) || t == 0) {
        PaintOpaque(v, bmp, rect, moved, false);
    } else if (t == 100) {
        if (cacheImage) CopyFromCache(bmp, rect, moved);
        else FillRect32(bmp, rect, cacheColor, 255);
    } else if (cacheImage || v.GradientPercent > 0 || v.Texture >= 0 || v.Pattern >= 0) {
        const std::unique_ptr<TBitmap> opaque = CreateBmp32(rect.Width(), rect.Height());
        const TRect whole{0, 0, rect.Width(), rect.Height()};
        PaintOpaque(v, opaque.get(), whole, Shifted(moved, rect.TopLeft()), false);
        if (cacheImage) CopyFromCache(bmp, rect, moved);
        else FillRect32(bmp, rect, cacheColor, 255);
        // The cache keeps transparency x 2.55 of 256, rounded.
        BlendRect(bmp, opaque.get(), (t * 255 + 50) / 100, rect.TopLeft(), whole);
    } else {
        // Transparency percent of what lies below, the rest the section colour.
        FillRect32(bmp, rect, MixColors(cacheColor, v.Color, t / 100.0), 255);
    }
}

// Rect limited to the bitmap; false when nothing of it is left.
bool ClipToBitmap(TBitmap* bmp, TRect& rect) {
    TRows rows;
    if (!skins::Rows32(bmp, rows)) return false;
    const TRect clipped{std::max(rect.Left, 0), std::max(rect.Top, 0), std::min(rect.Right, rows.Width),
                        std::min(rect.Bottom, rows.Height)};
    if (clipped.Left >= clipped.Right || clipped.Top >= clipped.Bottom) return false;
    rect = clipped;
    return true;
}

// Copies the Width x Height pixels at (srcX, srcY) of Src to (dstX, dstY) of
// Dst; both areas lie inside their 32-bit bitmaps.
void CopyArea32(TBitmap* dst, int dstX, int dstY, TBitmap* src, int srcX, int srcY, int width, int height) {
    skins::TRows to, from;
    if (!skins::Rows32(dst, to) || !skins::Rows32(src, from)) return;
    for (int y = 0; y < height; ++y)
        std::memcpy(to.Pixel32(dstX, dstY + y), from.Pixel32(srcX, srcY + y), size_t(width) * 4);
}

// The corner images of a section at the rectangle's corners, their key pixels
// taken from the bitmap itself. A corner's size is the frame PaintMaskGlyph
// paints (an image count below 1 counting as 1). A corner image larger than
// the rectangle is cut at its edges (painted into a copy of the rectangle's
// pixels, which is then copied back), so that nothing lands outside it.
void PaintCorners(TsSkinManager& m, const TsGeneralData& section, TBitmap* bmp, const TRect& rect, int state) {
    const TCacheInfo own = MakeCacheInfo(bmp, 0, 0);
    const long long width = skins::RectWidth(rect), height = skins::RectHeight(rect);
    auto corner = [&](int index, bool right, bool bottom) {
        if (!m.IsValidImgIndex(index)) return;
        const TsMaskData& mask = m.ma[size_t(index)];
        const long long frameWidth = skins::RectWidth(mask.R) / std::max<int>(mask.ImageCount, 1);
        const long long frameHeight = mask.MaskType < 0 ? 0 : skins::RectHeight(mask.R) / (mask.MaskType + 1LL);
        if (frameWidth < 1 || frameHeight < 1) return;
        if (frameWidth <= width && frameHeight <= height) {
            PaintMaskGlyph(bmp, {int(right ? rect.Right - frameWidth : rect.Left),
                                 int(bottom ? rect.Bottom - frameHeight : rect.Top)},
                           state, own, mask, 1);
            return;
        }
        const std::unique_ptr<TBitmap> cut = CreateBmp32(int(width), int(height));
        if (!cut) return;
        CopyArea32(cut.get(), 0, 0, bmp, rect.Left, rect.Top, int(width), int(height));
        const TPoint at{int(right ? std::max(width - frameWidth, -(long long)INT_MAX) : 0),
                        int(bottom ? std::max(height - frameHeight, -(long long)INT_MAX) : 0)};
        PaintMaskGlyph(cut.get(), at, state, MakeCacheInfo(cut.get(), 0, 0), mask, 1);
        CopyArea32(bmp, rect.Left, rect.Top, cut.get(), 0, 0, int(width), int(height));
    };
    corner(section.ImgTL, false, false);
    corner(section.ImgTR, true, false);
    corner(section.ImgBL, false, true);
    corner(section.ImgBR, true, true);
}

// The manager, its valid section and a bitmap the rectangle lies inside.
TsSkinManager* ItemTarget(TsSkinManager* manager, int skinIndex, TBitmap* bmp, const TRect& rect) {
    TsSkinManager* m = ManagerOrDefault(manager);
    TRows rows;
    if (!m || !m->IsValidSkinIndex(skinIndex) || !skins::Rows32(bmp, rows) || !Inside(rect, rows)) return nullptr;
    return m;
}

void PaintItemByIndexes(int skinIndex, int borderIndex, int hotTexture, int texture, bool fillCorners,
                        TsSkinManager* manager, TBitmap* bmp, TPoint point, const TRect& rect, int state,
                        const TCacheInfo& cache) {
    TsSkinManager* m = ItemTarget(manager, skinIndex, bmp, rect);
    if (!m) return;
    state = LimitState(m->gd[size_t(skinIndex)], state);
    PaintSkinBackgroundByIndex(skinIndex, hotTexture, texture, m, bmp, point, rect, state, cache);
    if (m->IsValidImgIndex(borderIndex))
        PaintMaskRect(bmp, rect, state, fillCorners, m->ma[size_t(borderIndex)], Shifted(cache, point));
}

} // namespace

void PaintSkinBackground(int skinIndex, const String& section, const TCacheInfo& cache, TColor customColor,
                         int hotTexture, int texture, TsSkinManager* manager, TBitmap* bmp, TPoint point,
                         const TRect& rect, int state) {
    TsSkinManager* m = ManagerOrDefault(manager);
    if (!m || !m->IsValidSkinIndex(skinIndex)) return;
    TRect r = rect;
    if (!ClipToBitmap(bmp, r)) return;
    const TBackground v = Values(*m, skinIndex, section, customColor, hotTexture, texture, state);
    PaintOver(v, bmp, r, point, cache);
    if (v.Repaint >= 0 && !v.Custom) TileMaskImage(bmp, r, Shifted(cache, point), 10, m->ma[size_t(v.Repaint)]);
}

void PaintCommonDataBackground(TacCommonDataCore& data, const TCacheInfo& cache, int state, TBitmap* bmp, TPoint point,
                               const TRect& rect) {
    TColor custom = kNoColor;
    if (data.FCustomColor && data.FOwnerControl) custom = TColor(ColorToRGB(data.FOwnerControl->Color()));
    PaintSkinBackground(data.SkinIndex, data.FSkinSection, cache, custom, data.HotTexture, data.Texture,
                        data.SkinManager(), bmp, point, rect, state);
}

void PaintSkinBackgroundByIndex(int skinIndex, int hotTexture, int texture, TsSkinManager* manager, TBitmap* bmp,
                                TPoint point, const TRect& rect, int state, const TCacheInfo& cache) {
    PaintSkinBackground(skinIndex, String(), cache, kNoColor, hotTexture, texture, manager, bmp, point, rect, state);
}

void PaintSkinItem(int skinIndex, const String& section, const TCacheInfo& cache, int hotTexture, int texture,
                   TsSkinManager* manager, TBitmap* bmp, TPoint point, const TRect& rect, int state,
                   bool fillCorners) {
    TsSkinManager* m = ItemTarget(manager, skinIndex, bmp, rect);
    if (!m) return;
    const TsGeneralData& s = m->gd[size_t(skinIndex)];
    state = LimitState(s, state);
    PaintSkinBackground(skinIndex, section, cache, kNoColor, hotTexture, texture, m, bmp, point, rect, state);
    PaintCorners(*m, s, bmp, rect, state);
    if (m->IsValidImgIndex(s.BorderIndex))
        PaintMaskRect(bmp, rect, state, fillCorners, m->ma[size_t(s.BorderIndex)], Shifted(cache, point));
}

void PaintSkinItemToDC(int skinIndex, const String& section, const TCacheInfo& cache, TsSkinManager* manager,
                       HDC dc, const TRect& rect, int state, bool fillCorners) {
    PaintSkinItemToDC(skinIndex, section, cache, manager, dc, TPoint{0, 0}, rect, state, fillCorners);
}

void PaintSkinItemToDC(int skinIndex, const String& section, const TCacheInfo& cache, TsSkinManager* manager,
                       HDC dc, TPoint origin, const TRect& rect, int state, bool fillCorners) {
    TsSkinManager* m = ManagerOrDefault(manager);
    if (!dc || !m || !m->IsValidSkinIndex(skinIndex) || rect.Left < 0 || rect.Top < 0) return;
    const long long width = skins::RectWidth(rect), height = skins::RectHeight(rect);
    if (width <= 0 || height <= 0 || width > kMaxTemporarySide || height > kMaxTemporarySide) return;
    std::unique_ptr<TBitmap> item;
    try {
        item = CreateBmp32(int(width), int(height));
    } catch (const std::exception&) {
        return; // no memory for the item: nothing is painted
    }
    PaintSkinItem(skinIndex, section, Shifted(cache, rect.TopLeft()), -1, -1, m, item.get(), origin,
                  TRect{0, 0, int(width), int(height)}, state, fillCorners);
    const int saved = SaveDC(dc);
    BitBlt(dc, rect.Left, rect.Top, int(width), int(height), item->Canvas()->Handle(), 0, 0, SRCCOPY);
    RestoreDC(dc, saved);
}

void PaintSkinItemByIndexes(int skinIndex, int borderIndex, bool fillCorners, TsSkinManager* manager,
                            TBitmap* bmp, TPoint point, const TRect& rect, int state, const TCacheInfo& cache) {
    PaintItemByIndexes(skinIndex, borderIndex, -1, -1, fillCorners, manager, bmp, point, rect, state, cache);
}

void PaintSkinItemByIndexes(int skinIndex, int borderIndex, int background, TsSkinManager* manager, TBitmap* bmp,
                            TPoint point, const TRect& rect, int state, bool fillCorners, const TCacheInfo& cache,
                            const String&, int hotBackground) {
    PaintItemByIndexes(skinIndex, borderIndex, hotBackground, background, fillCorners, manager, bmp, point, rect,
                       state, cache);
}

int PaintSkinItemByName(TBitmap* bmp, const String& section, const String& fallbackSection, HDC srcDC,
                        TColor fillColor, const TRect& rect, TsSkinManager* manager, int state) {
    TsSkinManager* m = ManagerOrDefault(manager);
    if (!m) return -1;
    int index = m->GetSkinIndex(section);
    if (!m->IsValidSkinIndex(index)) index = m->GetSkinIndex(fallbackSection);
    if (!m->IsValidSkinIndex(index)) return -1;
    TRows rows;
    if (!skins::Rows32(bmp, rows)) return index;
    TCacheInfo cache{nullptr, 0, 0, TColor(ColorToRGB(fillColor)), false};
    if (srcDC) {
        BitBlt(bmp->Canvas()->Handle(), 0, 0, rows.Width, rows.Height, srcDC, rect.Left, rect.Top, SRCCOPY);
        cache = MakeCacheInfo(bmp, 0, 0);
    }
    PaintSkinItem(index, m->gd[size_t(index)].ClassName, cache, -1, -1, m, bmp, TPoint{0, 0},
                  TRect{0, 0, rows.Width, rows.Height}, state, true);
    return index;
}

void PaintCommonDataItem(TacCommonDataCore& data, const TCacheInfo& cache, bool fillCorners, TBitmap* bmp, TPoint point,
                         const TRect& rect, int state) {
    TsSkinManager* m = ItemTarget(data.SkinManager(), data.SkinIndex, bmp, rect);
    if (!m) return;
    const TsGeneralData& s = m->gd[size_t(data.SkinIndex)];
    state = LimitState(s, state);
    PaintCommonDataBackground(data, cache, state, bmp, point, rect);
    PaintCorners(*m, s, bmp, rect, state);
    const bool border = m->IsValidImgIndex(data.BorderIndex) &&
                        !(state == 0 && (m->ma[size_t(data.BorderIndex)].DrawMode & 2) != 0);
    if (border)
        PaintMaskRect(bmp, rect, state, fillCorners, m->ma[size_t(data.BorderIndex)], Shifted(cache, point));
    else if (s.Props[state == 0 ? 0 : 1].Transparency != 0)
        return;
    if (data.FHUEOffset != 0) ShiftBitmapHue(bmp, data.FHUEOffset);
    if (data.FSaturation != 0) ShiftBitmapSaturation(bmp, data.FSaturation);
}

void PaintCommonDataItem(TacCommonDataCore& data, const TCacheInfo& cache, bool, bool, bool fillCorners, TBitmap* bmp,
                         TPoint point, const TRect& rect, int state) {
    PaintCommonDataItem(data, cache, fillCorners, bmp, point, rect, state);
}

void PaintSectionBackground32(int skinIndex, int state, TsSkinManager* manager, TBitmap* bmp, const TRect& rect,
                              TPoint point) {
    TsSkinManager* m = ManagerOrDefault(manager);
    TRows rows;
    if (!m || !m->IsValidSkinIndex(skinIndex) || !skins::Rows32(bmp, rows)) return;
    TRect r = rect;
    if (!ClipToBitmap(bmp, r)) return;
    const TBackground v = Values(*m, skinIndex, String(), kNoColor, -1, -1, state);
    if (v.Transparency == 100) {
        if (Covers(rect, rows))
            for (int y = 0; y < rows.Height; ++y) std::memset(rows.Row(y), 0, size_t(rows.Width) * 4);
        return;
    }
    PaintOpaque(v, bmp, r, Shifted(EmptyCacheInfo(), point), true);
}

void PaintSectionToBitmap(int skinIndex, bool, int state, TsSkinManager* manager, TBitmap* bmp, const TRect& rect,
                          TPoint point) {
    TsSkinManager* m = ItemTarget(manager, skinIndex, bmp, rect);
    if (!m) return;
    const TsGeneralData& s = m->gd[size_t(skinIndex)];
    state = LimitState(s, state);
    TRows rows;
    skins::Rows32(bmp, rows);
    // The rectangle's former pixels, with a pixel more on every side, feed the
    // border's transparent corners.
    const std::unique_ptr<TBitmap> former = CreateBmp32(rect.Width() + 2, rect.Height() + 2);
    CopyFromCache(former.get(), TRect{0, 0, rect.Width() + 2, rect.Height() + 2},
                  MakeCacheInfo(bmp, rect.Left - 1, rect.Top - 1));
    PaintSectionBackground32(skinIndex, std::min(state, 1), m, bmp, rect, point);
    if (m->IsValidImgIndex(s.BorderIndex))
        PaintMaskRect32(bmp, rect, state, true, m->ma[size_t(s.BorderIndex)],
                        MakeCacheInfo(former.get(), 1 - rect.Left, 1 - rect.Top), m);
    if (Covers(rect, rows)) PremultiplyRect(bmp, TRect{0, 0, rows.Width, rows.Height});
}

void PaintSectionToBitmap(int skinIndex, bool alpha, int state, TsSkinManager* manager, TBitmap* bmp,
                          const TRect& rect, const TCacheInfo& cache) {
    PaintSectionToBitmap(skinIndex, alpha, state, manager, bmp, rect, TPoint{cache.X, cache.Y});
}
