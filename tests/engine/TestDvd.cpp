/*
 * Builds small DVD-Video discs for tests with command-line tools. A disc function writes program
 * streams with WriteTestMedia, overlays subtitles or a menu button with spumux where wanted, and
 * has AuthorDisc run dvdauthor; DvdImageOf then packs a folder with genisoimage. Each step finds
 * the files of the one before by name in the work folder, so names in the XML must match those
 * written. Results are kept in static strings and shared within the test program, so a test that
 * needs to alter a disc works on a DvdCopy.
 */
#include "TestDvd.h"
#include "TestDvdAuthoring.h"

#include <cstdlib>
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <vector>

#include "RgbaPngFile.h"
#include "TestMedia.h"
#include "engine/DvdNavigation.h"
#include "platform/rtl/DataFolder.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Files.h"

void RunDiscTool(const std::string& dir, const std::string& command, const char* log) {
    // The cd makes file names in the command and the log relative to dir. A failing cd skips the
    // tool and also gives a non-zero status. dir stands in single quotes, so it must not contain
    // one.
    if (std::system(("cd '" + dir + "' && " + command + " 2>" + log).c_str()) != 0)
        throw Exception("A DVD authoring tool failed or is missing: see " + String(dir) + log);
}

String DiscWorkFolder(const char* name) {
    const String folder = IncludeTrailingPathDelimiter(DataFolder()) + name + "/";
    if (!ForceDirectories(folder)) throw Exception("Cannot create " + folder);
    return folder;
}

String AuthorDisc(const String& folder, const char* xml) {
    const std::string dir = folder.ToUtf8();
    // The temporary stream closes the file at the end of the statement, so dvdauthor reads it
    // whole.
    std::ofstream(dir + "disc.xml") << xml;
    RunDiscTool(dir, "dvdauthor -x disc.xml >dvdauthor.log", "dvdauthor-errors.log");
    return folder + "VIDEO";
}

String DvdCopy(const String& disc, const char* name) {
    namespace fs = std::filesystem;
    const fs::path to = fs::path(TestFolder().ToUtf8()) / name;
    fs::create_directories(to / "VIDEO_TS");
    fs::copy(fs::path(disc.ToUtf8()) / "VIDEO_TS", to / "VIDEO_TS",
             fs::copy_options::overwrite_existing | fs::copy_options::recursive);
    return String(to.string());
}

void ChangeDvdBlocks(const String& disc, const char* file, const std::function<void(uint8_t* block)>& change) {
    std::fstream changed(std::filesystem::path(disc.ToUtf8()) / "VIDEO_TS" / file,
                         std::ios::in | std::ios::out | std::ios::binary);
    if (!changed) throw Exception("Cannot open " + disc + "/VIDEO_TS/" + file);
    std::vector<uint8_t> block(kDvdBlockSize);
    // Seeks before each read and each write, as a file stream needs a seek when switching between
    // the two. The loop stops at the first incomplete read, so change gets whole blocks only: a
    // 5000-byte file yields two, at 0 and 2048.
    for (std::streamoff at = 0; changed.seekg(at).read(reinterpret_cast<char*>(block.data()), kDvdBlockSize);
         at += kDvdBlockSize) {
        change(block.data());
        changed.seekp(at).write(reinterpret_cast<const char*>(block.data()), kDvdBlockSize);
    }
}

void WriteButtonPicture(const std::string& path, int width, int height, const std::vector<TTestDvdArea>& areas) {
    std::vector<uint8_t> rgba(size_t(width) * size_t(height) * 4);
    // The x1 and y1 edges are left out: {260, 250, 460, 330} fills 200 x 80 pixels. In a 720-wide
    // picture its first byte is (250 * 720 + 260) * 4 = 721040. Areas must lie inside the picture,
    // as nothing clips them.
    for (const TTestDvdArea& area : areas)
        for (int y = area.y0; y < area.y1; ++y)
            for (int x = area.x0; x < area.x1; ++x)
                std::fill_n(rgba.begin() + (ptrdiff_t(y) * width + x) * 4, 4, uint8_t(0xFF));
    if (!SaveRgbaPng(path, rgba, width, height)) throw Exception("Cannot write " + String(path));
}

namespace {

// Puts one button (260-460 x 250-330, white when highlighted) on the menu
// stream Menu of Dir as Menu's name with "-button".
void AddMenuButton(const std::string& dir, const std::string& menu) {
    // The same rectangle appears as the button's x0 to y1 in the XML below; change both together.
    WriteButtonPicture(dir + "button.png", 720, 576, {{260, 250, 460, 330}});
    std::ofstream(dir + "menu.xml") << R"(<subpictures><stream>
  <spu start="00:00:00.00" force="yes" highlight="button.png" select="button.png">
    <button name="b1" x0="260" y0="250" x1="460" y1="330"/>
  </spu>
</stream></subpictures>
)";
    RunDiscTool(dir, "spumux -m dvd -s0 menu.xml <" + menu + ".dvd >" + menu + "-button.dvd", "spumux.log");
}

// Burns a white bar shown from 0.2 to 1.2 s into the subpicture stream 0 of
// the stream Name in Dir, as Name with "s".
void AddSubtitle(const std::string& dir, const std::string& name) {
    WriteButtonPicture(dir + "subtitle.png", 720, 576, {{160, 480, 560, 520}});
    std::ofstream(dir + "subtitles.xml") << R"(<subpictures><stream>
  <spu start="00:00:00.20" end="00:00:01.20" image="subtitle.png"/>
</stream></subpictures>
)";
    RunDiscTool(dir, "spumux -m dvd -s0 subtitles.xml <" + name + ".dvd >" + name + "s.dvd", "spumux-subtitles.log");
}

} // namespace

String TestDvdFolder() {
    // The lambda runs on the first call only; if a tool fails, the exception leaves disc unset and
    // the next call tries again.
    static const String disc = [] {
        const String folder = DiscWorkFolder("dvd");
        const TTestTrack video = VideoTrack(720, 576, "mpeg2video", kTestDvdRate);
        const TTestTrack audio = AudioTrack(2, "mp2", 48000);
        // The length is given in tenths of a second: 60 makes title 1's 6 s.
        WriteTestMedia(folder + "t1.dvd", {video, audio}, 60, kDiscMuxDelay);
        WriteTestMedia(folder + "t2.dvd", {video, audio}, 30, kDiscMuxDelay);
        WriteTestMedia(folder + "t3.dvd", {video, audio, audio}, 40, kDiscMuxDelay);
        // Writes t3s.dvd, the file the XML names for title 3, so it must run before AuthorDisc.
        AddSubtitle(folder.ToUtf8(), "t3");
        return AuthorDisc(folder, R"(<dvdauthor dest="VIDEO">
  <vmgm><menus><video format="pal"/></menus></vmgm>
  <titleset><titles>
    <video format="pal" aspect="4:3"/>
    <audio lang="en"/>
    <pgc><vob file="t1.dvd" chapters="0,2,4"/></pgc>
    <pgc><vob file="t2.dvd" chapters="0,1.5"/></pgc>
  </titles></titleset>
  <titleset><titles>
    <video format="pal" aspect="4:3"/>
    <audio lang="zh"/>
    <audio lang="en"/>
    <subpicture lang="zh"/>
    <pgc><vob file="t3s.dvd"/></pgc>
  </titles></titleset>
</dvdauthor>
)");
    }();
    return disc;
}


String TestDvdNtscFolder() {
    static const String disc = [] {
        const String folder = DiscWorkFolder("dvdntsc");
        TTestTrack video = VideoTrack(720, 480, "mpeg2video", 30000);
        // 30000 / 1001 is about 29.97 pictures a second.
        video.frameRateBase = 1001;
        WriteTestMedia(folder + "t1.dvd", {video, AudioTrack(2, "mp2", 48000)}, 30, kDiscMuxDelay);
        return AuthorDisc(folder, R"(<dvdauthor dest="VIDEO">
  <vmgm><menus><video format="ntsc"/></menus></vmgm>
  <titleset><titles>
    <video format="ntsc" aspect="4:3"/>
    <audio lang="en"/>
    <pgc><vob file="t1.dvd"/></pgc>
  </titles></titleset>
</dvdauthor>
)");
    }();
    return disc;
}

String TestDvdApartFolder() {
    static const String disc = [] {
        const String folder = DiscWorkFolder("dvdapart");
        TTestTrack shortVideo = VideoTrack(352, 288, "mpeg2video", kTestDvdRate);
        shortVideo.pictures = TTestPictures::Noise;
        shortVideo.bitRate = 4000000;
        // The long tracks are copied after the noise and bit rate are set, so they share these;
        // only the lengths set next differ.
        TTestTrack shortAudio = AudioTrack(2, "mp2", 48000), longVideo = shortVideo, longAudio = shortAudio;
        shortVideo.length = shortAudio.length = 1;
        longVideo.length = longAudio.length = 4;
        WriteTestMedia(folder + "t1.dvd", {shortVideo, longAudio}, 40, kDiscMuxDelay);
        WriteTestMedia(folder + "t2.dvd", {longVideo, shortAudio}, 40, kDiscMuxDelay);
        return AuthorDisc(folder, R"(<dvdauthor dest="VIDEO">
  <vmgm><menus><video format="pal"/></menus></vmgm>
  <titleset><titles>
    <video format="pal" aspect="4:3"/>
    <audio lang="en"/>
    <pgc><vob file="t1.dvd"/></pgc>
    <pgc><vob file="t2.dvd"/></pgc>
  </titles></titleset>
</dvdauthor>
)");
    }();
    return disc;
}

String TestDvdMenuFolder() {
    static const String disc = [] {
        const String folder = DiscWorkFolder("dvdmenu");
        TTestTrack video = VideoTrack(720, 576, "mpeg2video", kTestDvdRate);
        video.pictures = TTestPictures::Numbered;
        const TTestTrack audio = AudioTrack(2, "mp2", 48000);
        WriteTestMedia(folder + "menu.dvd", {video}, 10);
        WriteTestMedia(folder + "t1.dvd", {video, audio, audio}, 40);
        WriteTestMedia(folder + "t2.dvd", {video, audio, audio}, 30);
        const std::string dir = folder.ToUtf8();
        for (const char* title : {"t1", "t2"}) AddSubtitle(dir, title);
        AddMenuButton(dir, "menu");
        return AuthorDisc(folder, R"(<dvdauthor dest="VIDEO">
  <vmgm>
    <fpc>jump menu 1;</fpc>
    <menus>
      <video format="pal" aspect="4:3"/>
      <pgc pause="inf">
        <vob file="menu-button.dvd"/>
        <button name="b1">jump title 1;</button>
      </pgc>
    </menus>
  </vmgm>
  <titleset><titles>
    <video format="pal" aspect="4:3"/>
    <audio lang="en"/>
    <audio lang="zh"/>
    <subpicture lang="zh"/>
    <pgc><vob file="t1s.dvd" chapters="0,2"/><post>jump title 2;</post></pgc>
    <pgc><vob file="t2s.dvd" chapters="0,1.5"/><post>exit;</post></pgc>
  </titles></titleset>
</dvdauthor>
)");
    }();
    return disc;
}

String DvdImageOf(const String& folder, const std::string& label) {
    const std::string disc = folder.ToUtf8();
    // A path ending in "dvd/VIDEO" splits into a parent ending in "dvd/" and the name "VIDEO", and
    // the image becomes "VIDEO.iso" in that parent. With a trailing slash the name would be empty.
    const std::string parent = disc.substr(0, disc.rfind('/') + 1), name = disc.substr(parent.size());
    RunDiscTool(parent, "genisoimage -quiet -dvd-video -V " + label + " -o " + name + ".iso " + name, "genisoimage.log");
    return String(disc + ".iso");
}

String TestDvdMenuImage() {
    // The folder is authored first, as the argument, so asking for the image alone is enough.
    static const String image = DvdImageOf(TestDvdMenuFolder(), "MENUDVD");
    return image;
}

String TestDvdImage() {
    static const String image = DvdImageOf(TestDvdFolder(), "TESTDVD");
    return image;
}

int64_t CutTestDvdImage(const String& path) {
    const std::vector<uint8_t> image = ReadFileBytes(TestDvdImage());
    // Title 1 starts its title set's video objects, which the image holds whole.
    const std::vector<uint8_t> objects = ReadFileBytes(TestDvdFolder() + "/VIDEO_TS/VTS_01_1.VOB");
    // Looks for the VOB's first block at block boundaries, where an ISO image starts its files.
    // Without a match objectsAt ends near the image's end, beyond kept, and the check below
    // throws.
    size_t objectsAt = 0;
    while (objectsAt + kDvdBlockSize <= image.size() &&
           !std::equal(objects.begin(), objects.begin() + kDvdBlockSize, image.begin() + ptrdiff_t(objectsAt)))
        objectsAt += kDvdBlockSize;
    // Rounds 45 % down to whole blocks: an image of 1001 blocks has 2050048 bytes, 45 % is 922521,
    // and 450 blocks or 921600 bytes are kept.
    const size_t kept = image.size() * 45 / 100 / kDvdBlockSize * kDvdBlockSize;
    if (objects.size() < size_t(kDvdBlockSize) || kept <= objectsAt)
        throw Exception("The test image has no title 1 to cut");
    std::ofstream file(path.ToUtf8(), std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(image.data()), std::streamsize(kept));
    if (!file) throw Exception("Cannot write " + path);
    // With title 1 at block 200 and 450 blocks kept, the result is 250; blocks 0 to 249 of the
    // title remain.
    return int64_t((kept - objectsAt) / kDvdBlockSize);
}

String TestDvdWideFolder() {
    static const String disc = [] {
        const String folder = DiscWorkFolder("dvdwide");
        TTestTrack video = VideoTrack(720, 576, "mpeg2video", kTestDvdRate);
        video.pictures = TTestPictures::Numbered;
        // Gives the menu its 4:3 shape: 720 * 16 / (576 * 15) = 4/3.
        video.sampleAspect = {16, 15};
        WriteTestMedia(folder + "menu.dvd", {video}, 10);
        // Changed only after the menu is written, for the title alone: 720 * 64 / (576 * 45) =
        // 16/9.
        video.sampleAspect = {64, 45};
        WriteTestMedia(folder + "wide.dvd", {video, AudioTrack(2, "mp2", 48000)}, 20);
        // One stream with a button serves both menus, the video manager's and the title set's root
        // menu.
        AddMenuButton(folder.ToUtf8(), "menu");
        return AuthorDisc(folder, R"(<dvdauthor dest="VIDEO">
  <vmgm>
    <fpc>jump menu 1;</fpc>
    <menus>
      <video format="pal" aspect="4:3"/>
      <pgc>
        <vob file="menu-button.dvd" pause="inf"/>
        <button name="b1">jump title 1;</button>
      </pgc>
    </menus>
  </vmgm>
  <titleset>
    <menus>
      <video format="pal" aspect="4:3"/>
      <pgc entry="root">
        <vob file="menu-button.dvd" pause="inf"/>
        <button name="b1">jump title 1;</button>
      </pgc>
    </menus>
    <titles>
      <video format="pal" aspect="16:9"/>
      <audio lang="en"/>
      <pgc><vob file="wide.dvd"/><post>exit;</post></pgc>
    </titles>
  </titleset>
</dvdauthor>
)");
    }();
    return disc;
}
