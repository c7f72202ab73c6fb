#include "TestDvdHostile.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <vector>

#include "TestDvd.h"
#include "TestMedia.h"
#include "engine/DvdNavigation.h"

using namespace std::chrono_literals;

TShortDvdCalls::TShortDvdCalls() : kept_(DvdReaderBounds()) { SetDvdReaderBounds({kept_.open, 1500ms}); }

TShortDvdCalls::~TShortDvdCalls() { SetDvdReaderBounds(kept_); }

String CrashingTestDvdFolder() {
    static const String disc = [] {
        namespace fs = std::filesystem;
        const fs::path copy = fs::path(DiscWorkFolder("dvdcrashing").ToUtf8()) / "VIDEO";
        fs::create_directories(copy);
        fs::copy(fs::path(TestDvdFolder().ToUtf8()) / "VIDEO_TS", copy / "VIDEO_TS",
                 fs::copy_options::overwrite_existing | fs::copy_options::recursive);
        for (const fs::directory_entry& file : fs::directory_iterator(copy / "VIDEO_TS")) {
            if (file.path().extension() != ".VOB") continue;
            std::fstream vob(file.path(), std::ios::in | std::ios::out | std::ios::binary);
            std::vector<uint8_t> pack(kDvdBlockSize);
            for (std::streamoff at = 0; vob.seekg(at).read(reinterpret_cast<char*>(pack.data()), kDvdBlockSize);
                 at += kDvdBlockSize) {
                // After the pack header (14 bytes and its stuffing): the first packet's length.
                const int first = 14 + (pack[13] & 7);
                pack[first + 4] = pack[first + 5] = 0xFF;
                vob.seekp(at).write(reinterpret_cast<const char*>(pack.data()), kDvdBlockSize);
            }
        }
        return String(copy.string());
    }();
    return disc;
}

String TangledTestDvdFolder() {
    static const String disc = [] {
        const String folder = DiscWorkFolder("dvdtangled");
        WriteTestMedia(folder + "t.dvd", {VideoTrack(720, 576, "mpeg2video", kTestDvdRate), AudioTrack(2, "mp2", 48000)},
                       30);
        return AuthorDisc(folder, R"(<dvdauthor dest="VIDEO">
  <vmgm><menus><video format="pal"/></menus></vmgm>
  <titleset><titles>
    <video format="pal" aspect="4:3"/>
    <pgc><pre>jump title 2;</pre><vob file="t.dvd"/></pgc>
    <pgc><pre>jump title 1;</pre><vob file="t.dvd"/></pgc>
    <pgc><vob file="t.dvd"/></pgc>
  </titles></titleset>
</dvdauthor>
)");
    }();
    return disc;
}
