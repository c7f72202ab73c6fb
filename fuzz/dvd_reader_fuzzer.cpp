// A DVD-Video folder made of untrusted bytes, read as the DVD reader process
// reads discs: every title scanned, started, its blocks read and sought,
// through libdvdnav and by the cells of the title set's tables.
// The input is the sizes of VIDEO_TS.IFO and VTS_01_0.IFO (4 bytes each,
// little-endian, cut to what follows), those files, which are padded with
// zeros to whole sectors as on a disc (so seeds leave out their zero tails),
// and VTS_01_1.VOB.
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "FuzzTarget.h"
#include "engine/DvdInfo.h"
#include "engine/DvdNavigation.h"
#include "platform/rtl/Exceptions.h"

namespace {

// Few enough that an input reads quickly; enough to cross units and cells.
constexpr int kMostTitles = 8;
constexpr int kMostBlocks = 256;

namespace fs = std::filesystem;

// The folder holding VIDEO_TS, made once for this process and removed at its end.
struct TDiscFolder {
    TDiscFolder() : path(fs::temp_directory_path() / ("ostrel-dvd-reader-fuzz-" + std::to_string(getpid()))) {
        fs::create_directories(path / "VIDEO_TS");
    }
    ~TDiscFolder() {
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }
    const fs::path path;
};

const fs::path& DiscFolder() {
    static const TDiscFolder folder;
    return folder.path;
}

// Takes Size bytes from Data (fewer when it holds fewer) into File, and
// with Padded zeros up to a whole number of sectors.
void WritePart(const char* name, const uint8_t*& data, size_t& left, size_t size, bool padded) {
    size = std::min(size, left);
    std::ofstream file(DiscFolder() / "VIDEO_TS" / name, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    if (padded) {
        const std::vector<char> zeros((kDvdBlockSize - size % kDvdBlockSize) % kDvdBlockSize, 0);
        file.write(zeros.data(), std::streamsize(zeros.size()));
    }
    data += size;
    left -= size;
}

uint32_t TakeSize(const uint8_t*& data, size_t& left) {
    uint32_t size = 0;
    if (left < sizeof size) return 0;
    std::memcpy(&size, data, sizeof size);
    data += sizeof size;
    left -= sizeof size;
    return size;
}

// Reads the title's blocks from its start, then seeks to its last and back.
void ReadTitle(IDvdNavigation& navigation, const TDvdTitleRecord& title) {
    if (!navigation.Start(title, 1)) return;
    navigation.AngleCount();
    uint8_t block[kDvdBlockSize];
    for (int blocks = 0; blocks < kMostBlocks && navigation.Chapter() > 0; ++blocks) {
        int length = 0;
        const int result = navigation.Read(block, length);
        if (result < 0) break;
        Require(result == 0 || (length >= 0 && length <= kDvdBlockSize), "a block longer than a block");
        int64_t position = 0, size = 0;
        navigation.GetPosition(position, size);
    }
    int64_t position = 0, length = 0;
    navigation.GetPosition(position, length);
    if (length > 0) navigation.Seek(std::min<int64_t>(length - 1, kMostBlocks));
    navigation.Seek(0);
    navigation.Fault();
    navigation.Stop();
}

} // namespace

FUZZ_TARGET(dvd_reader_fuzzer, data, size) {
    size_t left = size;
    const uint32_t manager = TakeSize(data, left);
    const uint32_t titleSet = TakeSize(data, left);
    WritePart("VIDEO_TS.IFO", data, left, manager, true);
    WritePart("VTS_01_0.IFO", data, left, titleSet, true);
    WritePart("VTS_01_1.VOB", data, left, left, false);
    const String folder(DiscFolder().string());
    try {
        const TDvdInfo info(folder, OpenLibDvdNavigation);
        info.Damage();
    } catch (const Exception&) {
        return 0; // not a disc
    }
    // Through libdvdnav's machine, and by the cells the tables list, as after a start that jumps without end.
    for (const auto open : {&OpenLibDvdNavigation, &OpenDvdCellNavigation}) {
        const std::unique_ptr<IDvdNavigation> navigation = open(folder);
        if (!navigation) continue;
        const int titles = std::min(navigation->TitleCount(), kMostTitles);
        for (int title = 1; title <= titles; ++title)
            if (const std::optional<TDvdTitleRecord> record = navigation->ScanTitle(title))
                ReadTitle(*navigation, *record);
    }
    return 0;
}
