#pragma once
// What the skin-loading targets share: a manager that loads without showing
// message boxes and without finding skins on disk, and the checks a loaded
// skin must pass whatever its text said: its indexes hold, and every section
// and image paints in every state without touching memory outside its bitmap
// or pixels outside the rectangle it was given.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "FuzzTarget.h"
#include "platform/ui/MessageBoxService.h"
#include "platform/ui/graphics/Bitmap.h"
#include "platform/win/Constants.h"
#include "skins/Bitmap32Blend.h"
#include "skins/CacheInfo.h"
#include "skins/FramesAndTiles.h"
#include "skins/MaskPainter.h"
#include "skins/PaintPrimitives.h"
#include "skins/SkinBackgroundQueries.h"
#include "skins/SkinItemPainters.h"
#include "skins/SkinManager.h"

namespace {

// Counts the boxes a load shows: its warnings and its error.
class TSilentMessageBoxes final : public IMessageBoxService {
public:
    int Show(const String&, const String&, uint32_t) override {
        ++Shown;
        return IDOK;
    }
    int Shown = 0;
};

// A manager whose skin folder does not exist (or is the one given), so that
// skins come only from what the target hands it. Selecting the skin "fuzz"
// loads it; a load that fails shows its error and keeps the (empty) skin the
// manager had.
struct TFuzzManager {
    explicit TFuzzManager(const String& skinDirectory = u"/nonexistent-skin-folder") : scope(boxes) {
        manager.SetSkinDirectory(skinDirectory);
    }
    TSilentMessageBoxes boxes;
    TMessageBoxServiceScope scope;
    TsSkinManager manager{nullptr};
};

bool ValidOrNone(int index, size_t count) { return index == -1 || (index >= 0 && size_t(index) < count); }

// Every index the loaded skin holds points into its arrays.
void CheckLoadedSkin(const TsSkinManager& manager) {
    const size_t masks = manager.ma.size();
    for (const TsGeneralData& section : manager.gd) {
        for (int index : {section.BorderIndex, section.ImgTL, section.ImgTR, section.ImgBL, section.ImgBR,
                          section.TextureNormal, section.Props[0].TextureIndex, section.Props[1].TextureIndex})
            Require(ValidOrNone(index, masks));
    }
    const TConstantSkinData& c = manager.ConstData;
    Require(ValidOrNone(c.IndexGLobalInfo, manager.gd.size()));
    for (int index : {c.ExBorder, c.MaskCloseBtn, c.MaskArrowTop, c.MaskSliderHorz, c.CheckBoxChecked,
                      c.ComboBtnIndex, c.GripRightBottom})
        Require(ValidOrNone(index, masks));
    for (const TsMaskData& mask : manager.ma) Require(mask.Manager == &manager);
}

// The painting checks' target: 64 x 32 pixels, 32 bits.
constexpr int kPaintWidth = 64, kPaintHeight = 32;
// Loops over states stop a little beyond a section's or image's count (a
// hostile skin may claim thousands), so that one input stays fast.
constexpr int kStateLimit = 4;

// The pixels of a 32-bit bitmap outside Rect are those of Filled, one row of
// the fill pixel (compared a row piece at a time, so that the check costs
// little beside the painters).
void RequireOutsideKept(TBitmap& bmp, const std::vector<uint32_t>& filled, const TRect& rect) {
    const int width = bmp.Width();
    const int left = std::clamp(rect.Left, 0, width), right = std::clamp(rect.Right, left, width);
    for (int y = 0; y < bmp.Height(); ++y) {
        const uint8_t* row = bmp.ScanLine(y);
        if (y < rect.Top || y >= rect.Bottom) {
            Require(std::memcmp(row, filled.data(), size_t(width) * 4) == 0);
        } else {
            Require(std::memcmp(row, filled.data(), size_t(left) * 4) == 0);
            Require(std::memcmp(row + size_t(right) * 4, filled.data(), size_t(width - right) * 4) == 0);
        }
    }
}

// The states a painter is asked for: one below 0 up to one past the count
// (limited to kStateLimit).
int LastStateOf(int count) { return std::clamp(count, 0, kStateLimit) + 1; }

// Paints every section as a whole item (PaintSkinItem) and for layered
// windows (PaintSectionToBitmap), and every image as a border (PaintMaskRect,
// PaintMaskRect32) and as a glyph (PaintMaskGlyph), in every state, and as a
// texture (TileMaskImage, PaintTexture), and collects the region rectangles
// of its transparent corners (CollectMaskRgnRects). Items and borders painted into a rectangle inside
// the bitmap leave the pixels around it alone.
void CheckSkinPaints(TsSkinManager& manager) {
    const std::unique_ptr<TBitmap> bmp = CreateBmp32(kPaintWidth, kPaintHeight);
    const std::unique_ptr<TBitmap> parent = CreateBmp32(kPaintWidth, kPaintHeight);
    Require(bmp && parent);
    FillRect32(parent.get(), {0, 0, kPaintWidth, kPaintHeight}, 0x00336699, 200);
    const TCacheInfo caches[] = {EmptyCacheInfo(), {parent.get(), 3, -2, 0x00808080, true},
                                 {nullptr, 0, 0, 0x00204080, true}};
    const TRect whole{0, 0, kPaintWidth, kPaintHeight};
    const TRect inner{5, 3, 47, 29};
    const TRect tiny{10, 10, 11, 12};
    auto reset = [&] { FillRect32(bmp.get(), whole, 0x00A5A5A5, 0x5A); };
    reset();
    const std::vector<uint32_t> filled(size_t(kPaintWidth), *reinterpret_cast<const uint32_t*>(bmp->ScanLine(0)));
    int round = 0;

    for (size_t i = 0; i < manager.gd.size(); ++i) {
        const TsGeneralData& section = manager.gd[i];
        const int skinIndex = int(i);
        for (int state = -1; state <= LastStateOf(section.States); ++state) {
            const TCacheInfo& cache = caches[size_t(round++) % std::size(caches)];
            for (const TRect& rect : {whole, inner, tiny}) {
                reset();
                // The section's own textures, or the ones found at load given as a control would.
                const bool given = round % 2 != 0;
                PaintSkinItem(skinIndex, section.ClassName, cache, given ? section.Props[1].TextureIndex : -1,
                              given ? section.Props[0].TextureIndex : -1, &manager, bmp.get(),
                              {rect.Left, rect.Top}, rect, state, state % 2 == 0);
                RequireOutsideKept(*bmp, filled, rect);
            }
            reset();
            PaintSectionToBitmap(skinIndex, true, state, &manager, bmp.get(), whole, TPoint{0, 0});
            PaintSectionToBitmap(skinIndex, true, state, &manager, bmp.get(), inner, cache);
        }
    }

    TAOR rects;
    for (const TsMaskData& mask : manager.ma) {
        for (int state = -1; state <= LastStateOf(mask.ImageCount); ++state) {
            const TCacheInfo& cache = caches[size_t(round++) % std::size(caches)];
            for (const TRect& rect : {whole, inner, tiny}) {
                reset();
                PaintMaskRect(bmp.get(), rect, state, state % 2 != 0, mask, cache);
                RequireOutsideKept(*bmp, filled, rect);
            }
            reset();
            PaintMaskRect32(bmp.get(), inner, state, true, mask, cache, nullptr);
            for (TPoint point : {TPoint{0, 0}, TPoint{-3, -2}, TPoint{kPaintWidth - 4, kPaintHeight - 3}}) {
                PaintMaskGlyph(bmp.get(), point, state, cache, mask, 1);
                PaintMaskGlyph(bmp.get(), point, state, cache, mask, 0);
            }
        }
        // Tiled as a texture: by the mask painter (modes 0 and 10) and through
        // a canvas in every mode, each staying inside its rectangle; the part a
        // texture leaves is inside the rectangle or marked as nothing.
        for (int mode : {0, 10}) {
            reset();
            TileMaskImage(bmp.get(), inner, caches[size_t(round++) % std::size(caches)], mode, mask);
            RequireOutsideKept(*bmp, filled, inner);
        }
        for (int mode : {0, 1, 2, 3, 4, 5, 6, 7, 10}) {
            reset();
            TRect left = inner;
            PaintTexture(bmp->Canvas(), left, nullptr, mode, mask);
            RequireOutsideKept(*bmp, filled, inner);
            Require(left == TRect{-1, -1, -1, -1} ||
                    (left.Left >= inner.Left && left.Left <= left.Right && left.Right <= inner.Right &&
                     left.Top >= inner.Top && left.Top <= left.Bottom && left.Bottom <= inner.Bottom));
        }
        for (bool bottom : {false, true})
            for (int width : {kPaintWidth, 1}) {
                rects.clear();
                CollectMaskRgnRects(rects, width, mask, bottom, bottom ? 7 : 0);
            }
    }
}

} // namespace
