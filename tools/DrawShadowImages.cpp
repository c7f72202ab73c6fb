// Draws the form shadow images the skin manager starts with
// (resources/skins):
//   ostrel-shadow-images <folder>
// RCDATA/acSHDA (active form) and RCDATA/acSHDI (inactive form): 32-bit PNG
// images of 48 x 48 whose 9-pixel margin on every side is a soft black shadow
// around the form's place, strongest next to the form and fading to nothing
// at the outer edge, with rounded outer corners; the active one is darker.
// The form's place (the 30 x 30 middle) is fully transparent. No pixel is
// white, so the loader's clearing of 0x00FFFFFF pixels changes nothing.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "RgbaPngFile.h"

namespace {

constexpr int kMargin = 9;
constexpr int kSize = 48;

// RGBA rows, top down.
std::vector<uint8_t> DrawShadow(int strongestAlpha) {
    std::vector<uint8_t> rgba(size_t(kSize) * kSize * 4, 0);
    const double inner0 = kMargin, inner1 = kSize - kMargin;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            // Distance from the pixel's centre to the form's rectangle.
            const double cx = x + 0.5, cy = y + 0.5;
            const double dx = std::max({inner0 - cx, 0.0, cx - inner1});
            const double dy = std::max({inner0 - cy, 0.0, cy - inner1});
            const double distance = std::hypot(dx, dy);
            if (distance == 0.0 || distance >= kMargin) continue;
            const double fade = 1.0 - distance / kMargin;
            const int alpha = int(std::lround(strongestAlpha * fade * fade));
            rgba[(size_t(y) * kSize + size_t(x)) * 4 + 3] = uint8_t(std::clamp(alpha, 0, 255));
        }
    return rgba;
}

bool SavePng(const std::filesystem::path& path, const std::vector<uint8_t>& rgba) {
    return SaveRgbaPng(path, rgba, kSize, kSize);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: ostrel-shadow-images <folder>\n");
        return 2;
    }
    const std::filesystem::path folder = std::filesystem::path(argv[1]) / "RCDATA";
    std::filesystem::create_directories(folder);
    bool ok = SavePng(folder / "acSHDA", DrawShadow(96));
    ok = SavePng(folder / "acSHDI", DrawShadow(48)) && ok;
    if (!ok) std::fprintf(stderr, "ostrel-shadow-images: could not write into %s\n", folder.c_str());
    return ok ? 0 : 1;
}
