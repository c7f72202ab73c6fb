#pragma once
// What the skin-loading targets share: a manager that loads without showing
// message boxes and without finding skins on disk, and the checks a loaded
// skin must pass whatever its text said.

#include <cstdlib>

#include "platform/ui/MessageBoxService.h"
#include "platform/win/Constants.h"
#include "skins/SkinManager.h"

namespace {

void Require(bool condition) {
    if (!condition) std::abort();
}

class TSilentMessageBoxes final : public IMessageBoxService {
public:
    int Show(const String&, const String&, uint32_t) override { return IDOK; }
};

// A manager whose skin folder does not exist, so that skins come only from
// what the target hands it.
struct TFuzzManager {
    TFuzzManager() : scope(boxes) {
        manager.SkinDirectory = u"/nonexistent-skin-folder";
        manager.SkinName = u"fuzz";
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

} // namespace
