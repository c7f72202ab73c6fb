// Loading a large skin: the test-skin builder's scaled skin (a 2048 x 2048
// 32-bit master bitmap, 300 sections, 2,000 images, PNG, BMP and JPEG files)
// loaded into a skin manager from its folder (ReloadSkin) and from its packed
// file (ReloadPackedSkin), each beside decoding its master bitmap alone in
// the same run: a BMP load of the folder's file, and for the packed file the
// master's entry inflated by zlib's uncompress and loaded. A load reads the
// options text, cuts every image out of the master bitmap, loads the files,
// fills the sections and the precomputed indexes, and frees the skin it
// replaces. Beside them, for the packed file's share: reading the archive
// alone (LoadPackedSkinFile, every entry inflated). The target is a ratio of
// at most 4 for both loads; the ratios are printed last.

#include <malloc.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <vector>

#include "skins/TestSkinBuilder.h"
#include "BenchFolder.h"
#include "BenchTiming.h"
#include "platform/rtl/Streams.h"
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
    manager.SetSkinDirectory(Text(folder));
    manager.SetSkinName(String::FromUtf8(skin.Settings.Name)); // the first load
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
                                      TBytesStream stream(inflated);
                                      TBitmap master;
                                      master.LoadFromStream(stream);
                                      if (master.Width() != skin.MasterWidth) throw std::logic_error("master misread");
                                  }};
    // Each run is timed in rounds of its own, run after run of one kind. Two
    // passes: with the allocator as it is, large blocks go back to the kernel
    // when freed and every load touches fresh pages, whose faults cost much on
    // some machines (virtual ones above all) and differ with what ran before;
    // with freed memory kept in the heap, the same runs show the loader's own
    // work. The ratios are taken from the second pass.
    struct TPass {
        double master, folder, archive, read, inflate;
    };
    const auto median = [](const TTimedRun& timed) { return TTiming(kRounds).MedianSeconds(timed.run); };
    const auto pass = [&] {
        TPass p{median(masterLoad), median(folderLoad), median(packedLoad), median(archiveRead), median(masterInflate)};
        p.master = std::min(p.master, median(masterLoad));
        return p;
    };
    const TPass fresh = pass();
    mallopt(M_MMAP_THRESHOLD, 1 << 30);
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    const TPass kept = pass();

    std::printf("scaled skin: %zu sections, %zu images, %dx%d master bitmap, archive %.1f MiB\n",
                skin.Sections.size(), skin.Images.size(), skin.MasterWidth, skin.MasterHeight,
                double(std::filesystem::file_size(archive)) / (1 << 20));
    std::printf("loaded: %zu sections, %zu images, %zu patterns\n", manager.gd.size(), manager.ma.size(),
                manager.pa.size());
    std::printf("%-42s %14s %14s\n", "median of 9 runs, ms", "fresh memory", "memory kept");
    const auto row = [&](const char* what, double TPass::*field) {
        std::printf("%-42s %14.1f %14.1f\n", what, fresh.*field * 1e3, kept.*field * 1e3);
    };
    row("ReloadSkin (folder)", &TPass::folder);
    row("ReloadPackedSkin (archive)", &TPass::archive);
    row("master bitmap BMP load (the baseline)", &TPass::master);
    row("  LoadPackedSkinFile alone", &TPass::read);
    row("master entry inflated and loaded (baseline)", &TPass::inflate);
    std::printf("fresh memory: folder %.2f, archive %.2f times its master bitmap's decoding\n",
                fresh.folder / fresh.master, fresh.archive / fresh.inflate);
    std::filesystem::remove_all(folder);
    std::printf("ratio folder load / master bitmap load: %.2f (goal <= 4)\n", kept.folder / kept.master);
    std::printf("ratio archive load / master entry decoding: %.2f (goal <= 4)\n", kept.archive / kept.inflate);
    return 0;
}
