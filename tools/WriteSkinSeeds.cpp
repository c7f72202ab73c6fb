// Writes the seeds of the skin fuzz targets from the tests' own skin: its
// options texts into <folder>/skin-options (as written, 24-bit master and
// version 7.30 variants) and its packed file into <folder>/skin-load; and
// small skins with hostile image values that load and then paint (tiles of
// no width or height, margins and areas beyond the images, state counts of 0
// and below) as options texts into <folder>/skin-options and packed with
// their master bitmap into <folder>/skin-load.

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../fuzz/SkinFuzzMaster.h"
#include "platform/rtl/Streams.h"
#include "skins/SkinPacker.h"
#include "skins/TestSkinBuilder.h"

namespace {

void Write(const std::filesystem::path& file, const void* bytes, size_t size) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary).write(static_cast<const char*>(bytes), std::streamsize(size));
}

// The small master bitmap as a BMP file.
TPackerBytes SmallMaster() {
    TBytesStream stream;
    SmallFuzzMaster()->SaveToStream(stream);
    return stream.Bytes();
}

// An options text naming the small master bitmap; Lines are joined by CRLF.
std::string HostileOptions(const std::vector<std::string>& lines) {
    std::string options = "[GLOBALINFO]\r\nVERSION=7.50\r\nMASTERBITMAP=MASTER.BMP\r\n";
    for (const std::string& line : lines) options += line + "\r\n";
    return options;
}

void WriteHostileSkins(const std::filesystem::path& folder) {
    // Textures and borders whose tiles or frames are less than a pixel: no
    // width (mode 0), no height (mode 10), one row over its mask row, frames
    // narrower than the image count, a border and a glyph of no height.
    const std::string tiles = HostileOptions({
        "[BUTTON]", "COLOR=14737632", "IMAGEPERCENT=50", "HOTIMAGEPERCENT=100", "STATES=3",
        "BORDERSMASK=^0000,0000,0048,0024,0004,0004,0004,0004,3,1,1,0",
        "PATTERN=~0016,0000,0016,0012,00,0", "HOTPATTERN=~0000,0004,0016,0004,10,0",
        "[PANEL]", "IMAGEPERCENT=100", "HOTIMAGEPERCENT=100",
        "PATTERN=~0000,0000,0016,0001,10,1", "HOTPATTERN=~0000,0000,0002,0024,00,1",
        "BORDERSMASK=^0000,0000,0002,0024,0001,0001,0001,0001,3,1,5,0",
        "[GROUP]", "BORDERSMASK=^0000,0000,0048,0000,0000,0000,0000,0000,3,1,4,0",
        "GLYPH=@0000,0000,0000,0012,3,1", "IMGTOPLEFT=@0000,0000,0048,0001,3,1"});
    // Areas beyond the images: margins larger than the frame, areas reaching
    // past the master bitmap or lying wholly outside it, a reversed area, and
    // corner images larger than the items they are painted on.
    const std::string areas = HostileOptions({
        "[BUTTON]", "STATES=3", "IMAGEPERCENT=40",
        "BORDERSMASK=^0000,0000,0048,0024,0030,0020,0030,0020,3,1,4,1",
        "PATTERN=~0040,0010,0090,0060,00,0", "HOTPATTERN=~0030,0000,0200,0100,10,1",
        "IMGTOPLEFT=^0032,0012,0096,0048,0002,0002,0002,0002,3,1,0,0",
        "IMGBTMRIGHT=@0000,0000,0400,0300,1,0",
        "[PANEL]", "BORDERSMASK=^0100,0100,0148,0124,0004,0004,0004,0004,3,1,5,0",
        "GLYPH=@0040,0020,0080,0040,2,1",
        "[EDIT]", "BORDERSMASK=^0048,0024,0000,0000,0004,0004,0004,0004,3,1,0,0",
        "IMGTOPRIGHT=@0047,0023,0111,0087,1,1", "IMGBTMLEFT=^0000,0000,0048,0024,0099,0099,0000,0000,1,0,1,0"});
    // State counts of 0 and below, and images counting 0 states.
    const std::string states = HostileOptions({
        "[BUTTON]", "STATES=0", "IMAGEPERCENT=50",
        "BORDERSMASK=^0000,0000,0048,0024,0004,0004,0004,0004,0,1,0,0",
        "PATTERN=~0000,0000,0016,0024,10,1",
        "[PANEL]", "STATES=-2", "TRANSPARENCY=50", "HOTTRANSPARENCY=100",
        "BORDERSMASK=^0000,0000,0048,0024,0004,0004,0004,0004,3,1,2,0",
        "IMGTOPLEFT=@0000,0000,0048,0012,0,0", "IMGBTMLEFT=@0000,0000,0048,0024,0,1",
        "[EDIT]", "STATES=-7", "BORDERSMASK=^0000,0000,0048,0012,0004,0004,0004,0004,0,0,1,0",
        "GLYPH=@0000,0000,0048,0024,0,1"});
    // Each as an options text (which the options target loads beside the
    // same master bitmap) and packed with the master bitmap.
    const TPackerBytes master = SmallMaster();
    for (const auto& [name, options] : {std::pair{"zero-tiles", &tiles}, std::pair{"beyond-images", &areas},
                                        std::pair{"hostile-states", &states}}) {
        Write(folder / "skin-options" / (std::string(name) + ".ini"), options->data(), options->size());
        TSkinPacker packer;
        const TPackerBytes packed = packer.Add("MASTER.BMP", master).Add("Options.dat", *options).Bytes();
        Write(folder / "skin-load" / (std::string(name) + ".asz"), packed.data(), packed.size());
    }
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    using namespace skintest;
    const TTestSkin plain = MakeTestSkin();
    const TTestSkin old = MakeTestSkin({.Version = "7.30", .MasterBits = 24, .KeepHue = 1});
    for (const auto& [name, skin] : {std::pair{"test-skin.ini", &plain}, std::pair{"old-test-skin.ini", &old}})
        Write(folder / "skin-options" / name, skin->Options.data(), skin->Options.size());
    const TPackerBytes packed = PackTestSkin(plain);
    Write(folder / "skin-load" / "test-skin.asz", packed.data(), packed.size());
    WriteHostileSkins(folder);
    return 0;
}
