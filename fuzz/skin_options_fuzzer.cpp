// Feeds arbitrary bytes to a skin manager as the options text of a skin sent
// for preview: the global values, sections, inheritance and every image value
// syntax, then the indexes worked out once per skin. A load either completes
// with a skin whose indexes all hold, or fails with an error shown and keeps
// the skin it had; every section and image of a loaded skin then paints in
// every state. The skin's folder holds a small master bitmap, so that the
// images the text cuts from it (at any area, with any margins and counts)
// paint real pixels.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

#include "FuzzTarget.h"
#include "SkinFuzzMaster.h"
#include "SkinLoadFuzzing.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/Streams.h"
#include "skins/SkinArchive.h"
#include "skins/SkinLoading.h"

namespace {

// A skin folder made once per process and removed at its end:
// <temporary folder>/ostrel-skin-options-<process>/fuzz/MASTER.BMP.
class TFuzzSkinFolder {
public:
    TFuzzSkinFolder()
        : root_(std::filesystem::temp_directory_path() / ("ostrel-skin-options-" + std::to_string(getpid()))) {
        std::filesystem::create_directories(root_ / "fuzz");
        TFileStream file(String::FromUtf8((root_ / "fuzz" / "MASTER.BMP").string()), fmCreate);
        SmallFuzzMaster()->SaveToStream(file);
    }
    ~TFuzzSkinFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }
    String Directory() const { return String::FromUtf8(root_.string()); }

private:
    std::filesystem::path root_;
};

} // namespace

FUZZ_TARGET(skin_options_fuzzer, data, size) {
    static const TFuzzSkinFolder folder;
    TFuzzManager fuzz(folder.Directory());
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
