// Feeds arbitrary bytes to a skin manager as the packed data of a stored skin
// and loads it through the whole sequence: the archive, the options, the
// master bitmap and every image and pattern, the sections and the indexes
// worked out once per skin. A load either completes with a skin whose indexes
// all hold, or fails with a load error and keeps the skin it had.

#include <cstddef>
#include <cstdint>

#include "SkinLoadFuzzing.h"
#include "platform/rtl/Exceptions.h"
#include "skins/SkinLoading.h"
#include "skins/StoredSkins.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TFuzzManager fuzz;
    TsStoredSkin* stored = fuzz.manager.InternalSkins->Add();
    stored->SetName(u"fuzz");
    stored->PackedData.WriteBuffer(data, int64_t(size));
    try {
        fuzz.manager.ReloadSkin();
    } catch (const Exception&) {
        Require(fuzz.manager.gd.empty() && fuzz.manager.ma.empty() && !fuzz.manager.MasterBitmap);
    }
    Require(!SkinLoading);
    CheckLoadedSkin(fuzz.manager);
    return 0;
}
