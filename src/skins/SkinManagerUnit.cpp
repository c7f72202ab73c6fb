#include "skins/SkinManagerUnit.h"

#include <memory>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Resources.h"
#include "skins/PNGGraphic.h"
#include "skins/PngIcons.h"
#include "skins/SkinLoading.h"

std::unique_ptr<TBitmap> LoadShadowImageResource(const String& name) {
    if (!FindResource(name, RT_RCDATA)) return nullptr;
    auto image = std::make_unique<TPNGGraphic>();
    try {
        TResourceStream stream(name, RT_RCDATA);
        image->LoadFromStream(stream);
    } catch (const Exception&) {
        return nullptr;
    }
    ClearWhiteTransparentPixels(image.get());
    return image;
}

void InitializeSkinManagerUnit() {
    ShadowImageActive = LoadShadowImageResource(u"acSHDA");
    ShadowImageInactive = LoadShadowImageResource(u"acSHDI");
    // The shadows come as a pair: one without the other is none.
    if (!ShadowImageActive || !ShadowImageInactive) {
        ShadowImageActive.reset();
        ShadowImageInactive.reset();
    }
}

void FinalizeSkinManagerUnit() {
    ShadowImageActive.reset();
    ShadowImageInactive.reset();
}
