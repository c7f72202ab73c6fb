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

// Counts the boxes a load shows: its warnings and its error.
class TSilentMessageBoxes final : public IMessageBoxService {
public:
    int Show(const String&, const String&, uint32_t) override {
        ++Shown;
        return IDOK;
    }
    int Shown = 0;
};

// A manager whose skin folder does not exist, so that skins come only from
// what the target hands it. Selecting the skin "fuzz" loads it; a load that
// fails shows its error and keeps the (empty) skin the manager had.
struct TFuzzManager {
    TFuzzManager() : scope(boxes) {
        manager.SetSkinDirectory(u"/nonexistent-skin-folder");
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
