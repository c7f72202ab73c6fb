// Feeds arbitrary bytes to a skin manager as the options text of a skin sent
// for preview: the global values, sections, inheritance and every image value
// syntax, then the indexes worked out once per skin. A load either completes
// with a skin whose indexes all hold, or fails with an error shown and keeps
// the skin it had; every section of a loaded skin then paints in every state
// (colours, gradients and transparency as the text gives them).

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "SkinLoadFuzzing.h"
#include "platform/rtl/StringList.h"
#include "skins/SkinArchive.h"
#include "skins/SkinLoading.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TFuzzManager fuzz;
    TStringList options;
    options.SetText(SkinTextOf(std::string_view(reinterpret_cast<const char*>(data), size)));
    PreviewOptions = &options;
    fuzz.manager.SetSkinName(u"fuzz");
    PreviewOptions = nullptr;
    Require(fuzz.manager.Active());
    Require(fuzz.manager.SkinName() == u"fuzz" || (fuzz.boxes.Shown > 0 && fuzz.manager.gd.empty()));
    Require(!SkinLoading);
    CheckLoadedSkin(fuzz.manager);
    CheckSkinPaints(fuzz.manager);
    return 0;
}
