// Loading a skin's images: the master bitmap, the image values of the
// options, JPEG patterns, the corner test and the form shadow templates.
#include "platform/ui/graphics/Bitmap.h"
#include "skins/SkinLoading.h"
#include "skins/SkinManager.h"

void TsSkinManager::LoadAllMasks(TSkinLoad&) { FreeAllMasks(); }

void TsSkinManager::LoadAllPatterns(TSkinLoad&) { FreeAllPatterns(); }

int TsSkinManager::DetectCornerType(const TsMaskData&) const { return 0; }

void TsSkinManager::CheckShadows() {
    if (!Active || !ExtendedBorders) {
        FormShadowSize = TRect{0, 0, 0, 0};
        return;
    }
}
