// Writes the seeds of the skin fuzz targets from the tests' own skin: its
// options texts into <folder>/skin-options (as written, 24-bit master and
// version 7.30 variants) and its packed file into <folder>/skin-load.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "skins/TestSkinBuilder.h"

namespace {

void Write(const std::filesystem::path& file, const void* bytes, size_t size) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary).write(static_cast<const char*>(bytes), std::streamsize(size));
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
    return 0;
}
