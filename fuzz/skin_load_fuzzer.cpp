// Feeds arbitrary bytes to a skin manager as the packed data of a stored skin
// and loads it through the whole sequence: the archive, the options, the
// master bitmap and every image and pattern, the sections and the indexes
// worked out once per skin. A load either completes with a skin whose indexes
// all hold, or fails with an error shown and keeps the skin it had; every
// section and image of a loaded skin then paints in every state.

#include <cstddef>
#include <cstdint>

#include "FuzzTarget.h"
#include "SkinLoadFuzzing.h"
#include "skins/SkinLoading.h"
#include "skins/StoredSkins.h"

FUZZ_TARGET(skin_load_fuzzer, data, size) {
    TFuzzManager fuzz;
    TsStoredSkin* stored = fuzz.manager.InternalSkins()->Add();
    stored->SetName(u"fuzz");
    stored->PackedData.WriteBuffer(data, int64_t(size));
    fuzz.manager.SetSkinName(u"fuzz");
    Require(fuzz.manager.Active());
    if (fuzz.manager.SkinName() != u"fuzz")
        Require(fuzz.boxes.Shown > 0 && fuzz.manager.gd.empty() && fuzz.manager.ma.empty() &&
                !fuzz.manager.MasterBitmap);
    Require(!SkinLoading);
    CheckLoadedSkin(fuzz.manager);
    CheckSkinPaints(fuzz.manager);
    return 0;
}
