/*
 * Makes the DVD reader process fail or stall on purpose, through guard objects that undo their
 * change when they end, and through two discs. A cue travels in environment variables, which a
 * reader gets when it starts, so the guard must exist by then. A hold talks with the tests' reader
 * by files: the reader makes "held" and waits until LetGo makes "go".
 */
#include "TestDvdHostile.h"

#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "TestDvd.h"
#include "TestMedia.h"
#include "engine/DvdNavigation.h"

using namespace std::chrono_literals;

// Only the second bound becomes 1.5 s; the one for opening stays as it was.
TShortDvdCalls::TShortDvdCalls() : kept_(DvdReaderBounds()) { SetDvdReaderBounds({kept_.open, 1500ms}); }

TShortDvdCalls::~TShortDvdCalls() { SetDvdReaderBounds(kept_); }

TDvdReaderCue::TDvdReaderCue(const char* cue) {
    setenv("OSTREL_DVD_READER", OSTREL_DVD_READER_CUE_BUILT, 1);
    setenv("OSTREL_DVD_READER_CUE", cue, 1);
}

TDvdReaderCue::~TDvdReaderCue() {
    unsetenv("OSTREL_DVD_READER");
    unsetenv("OSTREL_DVD_READER_CUE");
}

namespace {

// A new empty folder for one hold.
std::filesystem::path NewHoldFolder() {
    static int holds = 0;
    const std::filesystem::path folder =
        std::filesystem::path(TestFolder().ToUtf8()) / ("dvd-hold-" + std::to_string(++holds));
    // A "go" left from an earlier run would let the new hold's call through at once.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}

} // namespace

// folder_ is declared before cue_ and so is ready when the cue's text is built: "read 2" becomes
// "read 2", a blank and the folder's path.
TDvdReaderHold::TDvdReaderHold(const char* cue)
    : folder_(NewHoldFolder()), cue_((std::string(cue) + " " + folder_.string()).c_str()) {}

TDvdReaderHold::~TDvdReaderHold() { LetGo(); }

bool TDvdReaderHold::Held() const { return std::filesystem::exists(folder_ / "held"); }

void TDvdReaderHold::LetGo() const { std::ofstream(folder_ / "go").put('1'); }

String OverlongPacketsTestDvdFolder() {
    static const String disc = [] {
        namespace fs = std::filesystem;
        const fs::path copy = fs::path(DiscWorkFolder("dvdoverlong").ToUtf8()) / "VIDEO";
        fs::create_directories(copy);
        fs::copy(fs::path(TestDvdFolder().ToUtf8()) / "VIDEO_TS", copy / "VIDEO_TS",
                 fs::copy_options::overwrite_existing | fs::copy_options::recursive);
        const String path(copy.string());
        for (const fs::directory_entry& file : fs::directory_iterator(copy / "VIDEO_TS")) {
            if (file.path().extension() != ".VOB") continue;
            ChangeDvdBlocks(path, file.path().filename().string().c_str(), [](uint8_t* pack) {
                // After the pack header (14 bytes and its stuffing): the first
                // packet, a navigation pack's system header.
                constexpr uint8_t kSystemHeader = 0xBB;
                // The low three bits of byte 13 are the stuffing's length. With none, first is 14,
                // the stream id is at 17 and the packet length at 18 and 19.
                const int first = 14 + (pack[13] & 7);
                if (pack[first + 3] != kSystemHeader) pack[first + 4] = pack[first + 5] = 0xFF;
            });
        }
        return path;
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
