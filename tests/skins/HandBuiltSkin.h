#pragma once
// Skin images added by hand to a manager's arrays, for tests and benchmarks
// that need values no skin file gives.

#include <memory>

#include "platform/ui/graphics/Bitmap.h"
#include "skins/SkinManager.h"

namespace skintest {

// Adds Bitmap (taken over) as a mask of the manager: the whole bitmap its
// area, the same margin on every side. Answers the new mask's index.
inline int AddSkinImage(TsSkinManager& manager, std::unique_ptr<TBitmap> bitmap, int imageCount, int maskType,
                        int margin, int drawMode, TacImgType type = itisaBorder, int cornerType = 0) {
    TsMaskData mask;
    mask.R = TRect{0, 0, bitmap->Width(), bitmap->Height()};
    mask.Bmp = bitmap.release();
    mask.ImageCount = int16_t(imageCount);
    mask.MaskType = int16_t(maskType);
    mask.DrawMode = int16_t(drawMode);
    mask.WL = mask.WT = mask.WR = mask.WB = int16_t(margin);
    mask.CornerType = int16_t(cornerType);
    mask.ImgType = type;
    mask.Manager = &manager;
    manager.ma.push_back(mask);
    return int(manager.ma.size()) - 1;
}

} // namespace skintest
