/*
 * Fills two shared shadow bitmaps from the program's resources at start-up and frees them at
 * shut-down. Start-up runs the same loader once for each bitmap, and a null from either call
 * clears both, so half a pair is not left behind. The command-line check runs first, ahead of any
 * loading.
 */
#include "skins/SkinManagerUnit.h"

#include <algorithm>
#include <memory>

#include "platform/rtl/CommandLine.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Resources.h"
#include "platform/ui/graphics/PNGGraphic.h"
#include "skins/PngIcons.h"
#include "skins/SkinLoading.h"
#include "skins/SkinManager.h"
#include "skins/SkinsBrand.h"
#include "skins/WindowSkinningServices.h"

std::unique_ptr<TBitmap> LoadShadowImageResource(const String& name) {
    // Looked up first so that an absent resource is an ordinary null result; the catch below is
    // for one that exists but cannot be read or decoded.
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

bool AsksSkinLibraryVersion() {
    const auto& arguments = ProgramArguments();
    return std::any_of(arguments.begin(), arguments.end(),
                       [](const String& argument) { return LowerCase(argument) == u"/acver"; });
}

void InitializeSkinManagerUnit() {
    if (AsksSkinLibraryVersion()) ShowMessageBox(String(kSkinsBrand) + u" " + kSkinLibraryVersion, mtInformation, mbOK);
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
