// The DVD drive list over a fake system: block devices, a mount table and label links of its own.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "ShellFolders.h"
#include "app/wizards/DvdCombo.h"
#include "platform/ui/Forms.h"

namespace {

namespace fs = std::filesystem;

// One device of the fake system and the item it should give.
struct TFakeDvdDevice {
    const char* what;
    // Used both as the entry's name below the fake block devices and after "/dev/" in the mount
    // table.
    const char* device;
    const char* type;
    // Below the fake root; null: not mounted.
    const char* mountPoint;
    // Below the mount point; null: nothing.
    const char* file;
    // The label link's name; null: no link.
    const char* labelLink;
    // Null: not listed.
    const char16_t* upperCaseItem;
};

// The order matters: the test takes its expected items in table order, so the listed rows must
// stand as the combo lists them. An item is the device name and a label, with the link's escapes
// decoded ("Summer\x20Trip" gives SUMMER TRIP). Without a link the mount point's last folder
// serves, as in "mnt/film image 1".
const TFakeDvdDevice kFakeDvdDevices[] = {
    {"a DVD labelled MOVIE", "sr0", "udf", "media/dvd", "video_ts/VIDEO_TS.IFO", "MOVIE", u"SR0: [MOVIE]"},
    {"an audio CD", "sr1", "iso9660", "media/cd", "Track01.cda", "AUDIO", nullptr},
    {"a drive not mounted", "sr2", "udf", nullptr, nullptr, nullptr, nullptr},
    {"a label with escapes", "sr3", "udf", "media/summer trip", "VIDEO_TS/video_ts.ifo", "Summer\\x20Trip",
     u"SR3: [SUMMER TRIP]"},
    {"a folder without the info file", "sr4", "udf", "media/empty", "VIDEO_TS/VTS_01_1.VOB", nullptr, nullptr},
    {"a USB disk with a DVD folder", "sdb1", "vfat", "media/stick", "VIDEO_TS/VIDEO_TS.IFO", "STICK", nullptr},
    {"an image mounted from a loop device, under a name with blanks", "loop0", "iso9660", "mnt/film image 1",
     "VIDEO_TS/VIDEO_TS.IFO", nullptr, u"LOOP0: [FILM IMAGE 1]"},
    {"a loop device holding another file system", "loop1", "ext4", "mnt/disk", "VIDEO_TS/VIDEO_TS.IFO", nullptr,
     nullptr},
};

// The mount table's escape of blanks.
std::string EscapedMountPoint(const fs::path& path) {
    // "summer trip" becomes "summer\040trip", since a bare blank would end the field. Nothing but
    // blanks is escaped, so a new row's mount point must hold no tab, newline or backslash.
    std::string text;
    for (char c : path.string()) text += c == ' ' ? std::string("\\040") : std::string(1, c);
    return text;
}

class DvdComboTest : public testing::Test {
protected:
    DvdComboTest() {
        roots_ = {folders_.Folder() / "sys", folders_.Folder() / "mounts", folders_.Folder() / "by-label"};
        fs::create_directories(roots_.blockDevices);
        fs::create_directories(roots_.labels);
        // A disk that has no row in the device table and must not show up in the list.
        fs::create_directories(roots_.blockDevices / "sda");
        std::ofstream table(roots_.mountTable);
        table << "proc /proc proc rw 0 0\n/dev/sda2 / ext4 rw 0 0\n";
        for (const TFakeDvdDevice& d : kFakeDvdDevices) {
            fs::create_directories(roots_.blockDevices / d.device);
            // The link's target need not exist; only its last part, such as "sr0", ties the label
            // to a device.
            if (d.labelLink) fs::create_symlink(fs::path("../../") / d.device, roots_.labels / d.labelLink);
            // An unmounted drive keeps its block device entry but gets no line in the mount table.
            // Its file is null too, so the lines below must not be reached.
            if (!d.mountPoint) continue;
            const fs::path mountPoint = folders_.Folder() / d.mountPoint;
            fs::create_directories((mountPoint / d.file).parent_path());
            std::ofstream(mountPoint / d.file) << "data";
            table << "/dev/" << d.device << " " << EscapedMountPoint(mountPoint) << " " << d.type << " ro 0 0\n";
        }
    }

    // Declared before roots_, whose paths all lie below this folder.
    TShellFolders folders_;
    TDvdRoots roots_;
};

TEST_F(DvdComboTest, ListsTheMountedDiscsHoldingDvdVideo) {
    const auto form = std::make_unique<TForm>(nullptr);
    auto* combo = new TDvdCombo(form.get());
    combo->SetRoots(roots_);
    combo->SetTextCase(tcUpperCase);
    combo->SetParent(form.get());
    combo->HandleNeeded();

    // The listed rows in their order: the optical drives, then the loop devices.
    std::vector<String> expected, expectedMountPoints;
    for (const TFakeDvdDevice& d : kFakeDvdDevices) {
        if (!d.upperCaseItem) continue;
        expected.push_back(d.upperCaseItem);
        expectedMountPoints.push_back(String((folders_.Folder() / d.mountPoint).string()));
    }
    std::vector<String> items, mountPoints;
    for (int i = 0; i < combo->Items()->Count(); ++i) {
        items.push_back(combo->Items()->Strings(i));
        // MountPoint() answers for the selected item, so each row is selected before it is asked.
        combo->SetItemIndex(i);
        mountPoints.push_back(combo->MountPoint());
        EXPECT_EQ(combo->Items()->Objects(i), combo->DrivePicture(TDriveType::dtOptical));
    }
    EXPECT_EQ(items, expected);
    EXPECT_EQ(mountPoints, expectedMountPoints);

    // Changing the case must rewrite the items already listed, without setting the roots again.
    combo->SetTextCase(tcLowerCase);
    // Guards the access to item 0 below against an empty list.
    ASSERT_GE(combo->Items()->Count(), 1);
    EXPECT_EQ(combo->Items()->Strings(0), String(u"sr0: [movie]"));
}

} // namespace
