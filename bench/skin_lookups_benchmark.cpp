// The skin manager's precomputed indexes over a large skin: 300 sections
// (every section the constant indexes ask for among them, each but the first
// inheriting from an earlier one, chains up to eight deep) and 2,000 images
// spread over them under the usual keys. InitConstantIndexes (which ends with
// InitMaskIndexes) is timed against hashing the same names with std::hash:
// every section name, and every image's section and key name.
// The last line gives the ratio, ours over the hashing (goal: at most 10).

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "BenchTiming.h"
#include "skins/SkinManager.h"

namespace {

constexpr int kSections = 300, kMasks = 2000, kRounds = 31, kCallsPerRound = 20;

const char16_t* const kAskedSections[] = {
    u"GLOBALINFO",    u"COMBOBTN",      u"COMBOBOX",      u"TABTOP",         u"TABBOTTOM",    u"TABLEFT",
    u"TABRIGHT",      u"SCROLLBTNTOP",  u"SCROLLBTNBOTTOM", u"SCROLLBTNLEFT", u"SCROLLBTNRIGHT", u"SCROLLSLIDERV",
    u"SCROLLSLIDERH", u"SCROLLBAR1H",   u"SCROLLBAR1V",   u"SCROLLBAR2H",    u"SCROLLBAR2V",  u"WEBBUTTON",
    u"EDIT",          u"SELECTION",     u"MENUITEM",      u"BUTTON",         u"CHECKBOX",     u"PANEL",
};

const char16_t* const kKeys[] = {
    u"BORDERSMASK", u"PATTERN",     u"HOTPATTERN",  u"GLYPHMASK",  u"IMGTOPLEFT",  u"IMGTOPRIGHT",
    u"IMGBTMLEFT",  u"IMGBTMRIGHT", u"BOXCHECKED",  u"BICONCLOSE", u"GRIPIMAGE",   u"SHADOWMASK",
};

void BuildSkin(TsSkinManager& manager) {
    for (int i = 0; i < kSections; ++i) {
        TsGeneralData section;
        section.ClassName = i < int(std::size(kAskedSections)) ? String(kAskedSections[i])
                                                              : String("SECTION_" + std::to_string(i));
        manager.gd.push_back(std::move(section));
    }
    // Section i inherits from section (i - 1) / 2: chains of up to eight parents.
    for (int i = 1; i < kSections; ++i) manager.gd[size_t(i)].ParentClass = manager.gd[size_t((i - 1) / 2)].ClassName;
    for (int i = 0; i < kMasks; ++i) {
        TsMaskData mask;
        // Images gather on the lower sections, as parents carry most of a skin's images.
        const int section = (i * 7919) % (i % 3 == 0 ? kSections : kSections / 4);
        const size_t key = size_t(i / 7) % std::size(kKeys);
        mask.ClassName = manager.gd[size_t(section)].ClassName;
        mask.PropertyName = kKeys[key];
        mask.ImgType = key == 1 || key == 2 ? itisaTexture : itisaBorder;
        mask.R = {0, 0, 30, 20};
        mask.ImageCount = 3;
        manager.ma.push_back(std::move(mask));
    }
}

size_t HashNames(const TsSkinManager& manager) {
    const std::hash<String> hash;
    size_t sink = 0;
    for (const TsGeneralData& section : manager.gd) sink += hash(section.ClassName);
    for (const TsMaskData& mask : manager.ma) sink += hash(mask.ClassName) ^ hash(mask.PropertyName);
    return sink;
}

} // namespace

int main() {
    TsSkinManager manager(nullptr);
    BuildSkin(manager);
    volatile size_t sink = 0;
    const TPairedTimes times = PairedMedians(
        kRounds, {{}, [&] {
            for (int i = 0; i < kCallsPerRound; ++i) manager.InitConstantIndexes();
        }},
        {{}, [&] {
            for (int i = 0; i < kCallsPerRound; ++i) sink = sink + HashNames(manager);
        }});
    std::printf("%d sections, %d images; results: BUTTON border %d, PANEL pattern %d, top arrow %d\n", kSections,
                kMasks, manager.gd[21].BorderIndex, manager.gd[23].TextureNormal, manager.ConstData.MaskArrowTop);
    std::printf("InitConstantIndexes     %10.1f us\n", 1e6 * times.first / kCallsPerRound);
    std::printf("hashing the same names  %10.1f us\n", 1e6 * times.second / kCallsPerRound);
    std::printf("ratio to hashing the names: %.2f\n", times.ratio);
    return 0;
}
