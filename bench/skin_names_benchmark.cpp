// Listing the skins of a folder: GetSkinNames over 500 skins (250 folders
// holding "Options.dat", 250 ".asz" files, and 20 other files and folders)
// beside a FindFirst walk of the same folder in the same run. The last line
// gives the ratio (goal: at most 2).

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "BenchFolder.h"
#include "BenchTiming.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/StringList.h"
#include "skins/SkinManager.h"

namespace {

constexpr int kFolders = 250, kPacked = 250, kOthers = 20, kRounds = 15;

void Touch(const std::filesystem::path& path) { std::ofstream(path) << "[GLOBALINFO]\n"; }

void MakeSkins(const std::filesystem::path& folder) {
    for (int i = 0; i < kFolders; ++i) {
        const auto skin = folder / ("皮肤 " + std::to_string(i));
        std::filesystem::create_directory(skin);
        Touch(skin / "Options.dat");
        Touch(skin / "master.bmp");
    }
    for (int i = 0; i < kPacked; ++i) Touch(folder / ("Packed skin " + std::to_string(i) + ".asz"));
    for (int i = 0; i < kOthers; ++i) {
        Touch(folder / ("notes " + std::to_string(i) + ".txt"));
        std::filesystem::create_directory(folder / ("empty " + std::to_string(i)));
    }
}

// What a plain listing of the folder costs: every entry's name and kind.
int FindFirstWalk(const String& folder) {
    int entries = 0;
    TSearchRec found;
    if (FindFirst(folder + u"*", faAnyFile, found) != 0) return 0;
    do ++entries;
    while (FindNext(found) == 0);
    FindClose(found);
    return entries;
}

} // namespace

int main() {
    const std::filesystem::path folder = NewBenchFolder("skin-names");
    if (folder.empty()) return 1;
    MakeSkins(folder);
    TsSkinManager manager(nullptr);
    manager.SetSkinDirectory(String::FromUtf8(folder.string()));
    const String directory = manager.GetFullSkinDirectory();

    TStringList names;
    int entries = 0;
    const TPairedTimes times = PairedMedians(kRounds, {{}, [&] { manager.GetSkinNames(names); }},
                                             {{}, [&] { entries = FindFirstWalk(directory); }});
    std::filesystem::remove_all(folder);
    std::printf("skins listed                               %10d\n", names.Count());
    std::printf("entries walked by FindFirst                %10d\n", entries);
    std::printf("GetSkinNames                               %10.3f ms\n", times.first * 1e3);
    std::printf("FindFirst walk                             %10.3f ms\n", times.second * 1e3);
    std::printf("ratio GetSkinNames / FindFirst walk        %10.2f\n", times.ratio);
    return names.Count() == kFolders + kPacked ? 0 : 1;
}
