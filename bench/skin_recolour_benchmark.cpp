// Recolouring a large loaded skin: ApplyHueOffset over a 2048 x 2048 32-bit
// master bitmap, 300 sections with their colours and 2,000 images, 200 of
// them with small bitmaps of their own, beside a memcpy of the master bitmap
// in the same run. The master bitmap is drawn as a skin's is: 48 x 16 state
// images, each a vertical gradient of its own colour with magenta corners and
// a grey mask row; then, as the worst case, every pixel a random colour. The
// last line gives the skin's ratio (goal: at most 60).

#include <cstdio>
#include <cstring>
#include <vector>

#include "BenchTiming.h"
#include "platform/ui/graphics/Bitmap.h"
#include "skins/SkinManager.h"
#include "skins/SkinRecolour.h"

namespace {

constexpr int kSide = 2048, kSections = 300, kMasks = 2000, kOwnBitmaps = 200, kRounds = 7;

void BuildSkin(TsSkinManager& manager) {
    manager.MasterBitmap = std::make_unique<TBitmap>();
    manager.MasterBitmap->SetPixelFormat(pf32bit);
    manager.MasterBitmap->SetSize(kSide, kSide);
    for (int y = 0; y < kSide; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(manager.MasterBitmap->ScanLine(y));
        for (int x = 0; x < kSide; ++x) {
            const int image = (y / 16) * (kSide / 48) + x / 48, ix = x % 48, iy = y % 16;
            const uint32_t base = 0x203040u * uint32_t(image % 5 + 1) ^ uint32_t(image) * 0x010307u;
            const bool corner = (ix == 0 || ix == 47) && (iy == 0 || iy == 15);
            row[x] = corner ? 0x00FF00FFu : iy == 15 ? 0xFF808080u : 0xFF000000u | ((base + uint32_t(iy) * 0x040404u) & 0xFFFFFF);
        }
    }
    for (int i = 0; i < kSections; ++i) {
        TsGeneralData section;
        section.ClassName = String("SECTION_" + std::to_string(i));
        section.Color = section.HotColor = TColor(0x102030 * (i % 7));
        section.FontColor = TsFontColor{0x204060, -1, 0x406080, -1, 0x608090};
        section.GradientData = u"255;65280;50;0;0;65280;16711680;50;0;0";
        section.GradientArray = {{255, 65280, 50, 0, 0}, {65280, 16711680, 50, 0, 0}};
        manager.gd.push_back(std::move(section));
    }
    for (int i = 0; i < kMasks; ++i) {
        TsMaskData mask;
        mask.ClassName = manager.gd[size_t(i % kSections)].ClassName;
        mask.PropertyName = u"BORDERSMASK";
        mask.R = TRect{(i * 16) % kSide, (i * 16 / kSide) * 16, (i * 16) % kSide + 16, (i * 16 / kSide) * 16 + 16};
        if (i < kOwnBitmaps) {
            mask.Bmp = new TBitmap;
            mask.Bmp->SetPixelFormat(pf32bit);
            mask.Bmp->SetSize(48, 16);
            mask.R = TRect{0, 0, 48, 16};
        }
        manager.ma.push_back(mask);
    }
}

} // namespace

int main() {
    TsSkinManager manager(nullptr);
    BuildSkin(manager);
    const size_t bytes = size_t(kSide) * kSide * 4;
    std::vector<uint8_t> copy(bytes);
    const auto* master = manager.MasterBitmap->ScanLine(kSide - 1); // the lowest address of a bottom-up bitmap
    const uint8_t* first = reinterpret_cast<const uint8_t*>(manager.MasterBitmap->ScanLine(0));
    const uint8_t* start = std::min(first, reinterpret_cast<const uint8_t*>(master));
    const double memcpyTime = TTiming(kRounds).Repeat(3).MedianSeconds([&] { std::memcpy(copy.data(), start, bytes); });
    int delta = 0;
    auto time = [&] { return TTiming(kRounds).MedianSeconds([&] { ApplyHueOffset(manager, (delta += 37) % 360 + 1); }); };
    const double hueTime = time();
    uint32_t seed = 1;
    for (int y = 0; y < kSide; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(manager.MasterBitmap->ScanLine(y));
        for (int x = 0; x < kSide; ++x) row[x] = 0xFF000000u | (seed = seed * 1664525u + 1013904223u) >> 8;
    }
    const double randomTime = time();
    const double pixels = double(kSide) * kSide;
    std::printf("memcpy of the 2048x2048 master bitmap        %10.1f ms\n", memcpyTime * 1e3);
    std::printf("ApplyHueOffset, a skin's master bitmap       %10.1f ms (%.1f ns a pixel)\n", hueTime * 1e3,
                hueTime * 1e9 / pixels);
    std::printf("ApplyHueOffset, every pixel a random colour  %10.1f ms (%.1f ns a pixel; ratio %.1f)\n",
                randomTime * 1e3, randomTime * 1e9 / pixels, randomTime / memcpyTime);
    std::printf("ratio ApplyHueOffset / memcpy: %.1f (goal <= 60)\n", hueTime / memcpyTime);
    return 0;
}
