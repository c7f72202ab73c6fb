// Which paths a user chooses or drops name a DVD-Video disc.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "ShellFolders.h"
#include "app/wizards/DvdSource.h"
#include "engine/TestDvd.h"
#include "engine/TestDvdFaults.h"
#include "platform/rtl/Exceptions.h"

namespace {

namespace fs = std::filesystem;

// An image is a disc whether or not it opens: one whose video manager does
// not (damaged identifiers, or an image of other files) raises naming it and why.
TEST(DvdSource, ImagesAndFoldersOfADiscNameItAndNothingElseDoes) {
    const TShellFolders folders;
    const fs::path root = folders.Folder();
    const fs::path image = root / "假期 disc.iso";
    // The tests work on copies, so damaging one leaves the shared test image as it was.
    fs::copy_file(TestDvdImage().ToUtf8(), image);
    const fs::path damaged = root / "damaged.iso";
    fs::copy_file(TestDvdImage().ToUtf8(), damaged);
    DamageManagerIdentifiers(String(damaged.string()));
    // Folders are looked at only: their info files need not read.
    for (const char* info : {"trip/VIDEO_TS/VIDEO_TS.IFO", "lower/video_ts/video_ts.ifo", "loose/VIDEO_TS.IFO"}) {
        fs::create_directories((root / info).parent_path());
        std::ofstream(root / info) << "info";
    }
    fs::create_directories(root / "empty");
    // An ISO 9660 image of other files: its first volume descriptor only.
    std::string dataImage(40'000, '\0');
    // ISO 9660 descriptors start at sector 16, and 16 * 2,048 = 32,768. The literal is split
    // because \x would otherwise take the hex digits "CD001" into the escape. Six bytes replace
    // six, so the size stays 40,000.
    dataImage.replace(32'768, 6, "\x01" "CD001");
    std::ofstream(root / "data.iso", std::ios::binary) << dataImage;
    std::ofstream(root / "notes.iso") << "not an image";

    const struct {
        fs::path path;
        // Null where DvdVideoAt gives no drive, and in the unopened rows, where it raises instead.
        const char16_t* device;
        const char16_t* label;
        // The disc's root, whichever path below it was chosen; empty when the path names no disc.
        fs::path disc;
        bool unopened = false;
    } cases[] = {
        {image, u"假期 disc.iso", u"TESTDVD", image},
        {root / "trip", u"trip", u"trip", root / "trip"},
        {root / "trip/", u"trip", u"trip", root / "trip"},
        {root / "trip/VIDEO_TS", u"trip", u"trip", root / "trip"},
        {root / "trip/VIDEO_TS/VIDEO_TS.IFO", u"trip", u"trip", root / "trip"},
        {root / "lower/video_ts", u"lower", u"lower", root / "lower"},
        {root / "lower/video_ts/video_ts.ifo", u"lower", u"lower", root / "lower"},
        {damaged, nullptr, nullptr, damaged, true},
        {root / "data.iso", nullptr, nullptr, root / "data.iso", true},
        {root / "loose/VIDEO_TS.IFO", nullptr, nullptr, {}},
        {root / "loose", nullptr, nullptr, {}},
        {root / "empty", nullptr, nullptr, {}},
        {root / "notes.iso", nullptr, nullptr, {}},
        {root / "missing.iso", nullptr, nullptr, {}},
        {fs::path(), nullptr, nullptr, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.string());
        const String path(c.path.string());
        // Also holds for the unopened images: they name a disc although opening them raises.
        EXPECT_EQ(NamesDisc(path), !c.disc.empty());
        if (c.unopened) {
            const String expected = u"The DVD " + String(c.disc.string()) +
                                    u" cannot be opened: its VIDEO_TS.IFO and VIDEO_TS.BUP are both missing or damaged.";
            try {
                DvdVideoAt(path);
                // Reached only if the call above did not raise.
                ADD_FAILURE() << "opened";
            } catch (const Exception& error) {
                EXPECT_EQ(error.Message().ToUtf8(), expected.ToUtf8());
            }
            continue;
        }
        const std::optional<TDvdDrive> disc = DvdVideoAt(path);
        // Must stop the test on a mismatch, because the checks below dereference disc and build
        // strings from the row's texts.
        ASSERT_EQ(disc.has_value(), c.device != nullptr);
        if (!disc) continue;
        EXPECT_EQ(disc->device, String(c.device));
        // An image is labelled by its volume, TESTDVD here, and a folder by its own name.
        EXPECT_EQ(disc->label, String(c.label));
        // For an image this is the image file itself. For "trip/VIDEO_TS/VIDEO_TS.IFO" it is
        // "trip", two levels up, and "trip/" comes back without its slash.
        EXPECT_EQ(disc->mountPoint, String(c.disc.string()));
    }
}

} // namespace
