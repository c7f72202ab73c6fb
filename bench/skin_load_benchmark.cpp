// Loading a large skin: the test-skin builder's scaled skin (a 2048 x 2048
// 32-bit master bitmap, 300 sections, 2,000 images, PNG, BMP and JPEG files)
// loaded into a skin manager from its folder (ReloadSkin) and from its packed
// file (ReloadPackedSkin), each timed in turns with decoding the master
// bitmap alone (a BMP load of the same file) in the same run. A load reads the
// options text, cuts every image out of the master bitmap, loads the files,
// fills the sections and the precomputed indexes, and frees the skin it
// replaces. Beside them, for the packed file's share: reading the archive
// alone (LoadPackedSkinFile, every entry inflated) and zlib's uncompress of
// the master bitmap's entry. The target is a ratio of at most 4 for both
// loads; the ratios are printed last.

#include <zlib.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <vector>

#include "../tests/skins/TestSkinBuilder.h"
#include "BenchFolder.h"
#include "BenchTiming.h"
#include "platform/ui/graphics/Bitmap.h"
#include "skins/SkinArchive.h"
#include "skins/SkinManager.h"

namespace {

constexpr int kRounds = 9;

String Text(const std::filesystem::path& path) { return String::FromUtf8(path.string()); }

} // namespace

int main() {
    const std::filesystem::path folder = NewBenchFolder("skin-load");
    if (folder.empty()) return 1;
    const skintest::TTestSkin skin = skintest::MakeTestSkin({.MasterBits = 32, .Scaled = true});
    const std::filesystem::path skinFolder = skintest::WriteSkinFolder(skin, folder);
    const std::filesystem::path archive = skintest::WritePackedSkin(skin, folder);
    const String masterFile = Text(skinFolder / skin.MasterName);

    TsSkinManager manager(nullptr);
    manager.SkinDirectory = Text(folder);
    manager.SkinName = String::FromUtf8(skin.Settings.Name);
    const auto loaded = [&] {
        if (manager.gd.size() != skin.Sections.size() || manager.ma.size() < skin.Images.size() || !manager.MasterBitmap)
            throw std::logic_error("the skin did not load whole");
    };
    const TTimedRun folderLoad{{}, [&] {
                                   manager.ReloadSkin();
                                   loaded();
                               }};
    const TTimedRun packedLoad{{}, [&] {
                                   manager.ReloadPackedSkin();
                                   loaded();
                               }};
    const TTimedRun masterLoad{{}, [&] {
                                   TBitmap master;
                                   master.LoadFromFile(masterFile);
                                   if (master.Width() != skin.MasterWidth) throw std::logic_error("master misread");
                               }};
    std::vector<TSkinPacker::TStreamSpan> streams;
    const TPackerBytes packed = skintest::PackTestSkin(skin, skintest::TTestSkinPacking::Plain, &streams);
    const TPackerBytes& masterBytes = skin.Files.front().Bytes;
    std::vector<uint8_t> inflated(masterBytes.size());
    const TTimedRun archiveRead{{}, [&] {
                                    std::unique_ptr<TacSkinConvertor> convertor;
                                    LoadPackedSkinFile(Text(archive), convertor, true);
                                    if (!convertor || convertor->Files().size() != skin.Files.size())
                                        throw std::logic_error("archive misread");
                                }};
    const TTimedRun masterInflate{{}, [&] {
                                      uLongf size = uLongf(inflated.size());
                                      if (uncompress(inflated.data(), &size, packed.data() + streams[0].Offset,
                                                     uLong(streams[0].Length)) != Z_OK ||
                                          size != masterBytes.size())
                                          throw std::logic_error("uncompress failed");
                                  }};
    const TPairedTimes fromFolder = PairedMedians(kRounds, folderLoad, masterLoad);
    const TPairedTimes fromArchive = PairedMedians(kRounds, packedLoad, masterLoad);
    const TPairedTimes reading = PairedMedians(kRounds, archiveRead, masterInflate);

    std::printf("scaled skin: %zu sections, %zu images, %dx%d master bitmap, archive %.1f MiB\n",
                skin.Sections.size(), skin.Images.size(), skin.MasterWidth, skin.MasterHeight,
                double(std::filesystem::file_size(archive)) / (1 << 20));
    std::printf("loaded: %zu sections, %zu images, %zu patterns\n", manager.gd.size(), manager.ma.size(),
                manager.pa.size());
    std::printf("ReloadSkin (folder)          %8.1f ms\n", fromFolder.first * 1e3);
    std::printf("ReloadPackedSkin (archive)   %8.1f ms\n", fromArchive.first * 1e3);
    std::printf("master bitmap BMP load       %8.1f ms (beside the folder), %.1f ms (beside the archive)\n",
                fromFolder.second * 1e3, fromArchive.second * 1e3);
    std::printf("of the archive load: LoadPackedSkinFile %.1f ms, zlib uncompress of the master entry %.1f ms\n",
                reading.first * 1e3, reading.second * 1e3);
    std::filesystem::remove_all(folder);
    std::printf("ratio folder load / master bitmap load: %.2f (goal <= 4)\n", fromFolder.ratio);
    std::printf("ratio archive load / master bitmap load: %.2f (goal <= 4)\n", fromArchive.ratio);
    return 0;
}
