/*
 * Checks how a path is traced to the optical drive it lies on, and how a watcher turns that
 * drive's answers into ejected and inserted events. Most tests use fake drives with a fixed mount
 * table and scripted answers, so no real disc is needed; one test asks the machine itself. A
 * watcher can be asked directly through DiscPresent or left to its own thread, and the tests
 * choose between the two by the interval they give it: an hour keeps the thread quiet, a
 * millisecond makes it do the asking.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>

#include "FakeOpticalDrives.h"
#include "TestMedia.h"
#include "platform/media/MediaTypes.h"
#include "preview/DiscWatcher.h"

namespace {

using namespace std::chrono_literals;
using enum TDriveMedia;

// A desktop's mounts: the root on a disk, discs in three drives (one under a
// name with a blank and Chinese letters, one mounted over a disk's mount),
// an image on a loop device.
constexpr const char* kMountInfo =
    "22 1 8:2 / / rw,relatime shared:1 - ext4 /dev/sda2 rw,errors=remount-ro\n"
    "25 22 0:5 / /dev rw,nosuid,relatime shared:2 - devtmpfs udev rw,size=8000k,mode=755\n"
    "40 22 11:0 / /media/user/MOVIE ro,nosuid,nodev,relatime shared:20 master:3 - udf /dev/sr0 ro,uid=1000\n"
    "41 22 11:1 / /media/user/\xE6\x88\x91\xE7\x9A\x84\\040\xE7\x94\xB5\xE5\xBD\xB1 ro,relatime shared:21 - iso9660 "
    "/dev/sr1 ro\n"
    "42 22 7:0 / /media/user/IMAGE ro,relatime shared:22 - iso9660 /dev/loop0 ro\n"
    "43 22 8:17 / /mnt/dvd rw,relatime shared:23 - ext4 /dev/sdb1 rw\n"
    "44 43 11:2 / /mnt/dvd ro,relatime - udf /dev/sr2 ro\n";

// Only the three sr devices count as drives here. The loop device and the disks appear in the
// mount table but not in this set, so paths on them must give no drive.
std::shared_ptr<TFakeOpticalDrives> DesktopDrives() {
    return std::make_shared<TFakeOpticalDrives>(kMountInfo, std::set<std::string>{"/dev/sr0", "/dev/sr1", "/dev/sr2"});
}

TEST(OpticalDriveOfTest, APathLiesOnTheDriveItNamesOrIsMountedFrom) {
    const struct {
        const char* what;
        const char* path;
        std::optional<std::string> drive;
    } cases[] = {
        {"the drive's device", "/dev/sr0", "/dev/sr0"},
        {"the drive's mount point", "/media/user/MOVIE", "/dev/sr0"},
        {"the mount point with a slash", "/media/user/MOVIE/", "/dev/sr0"},
        {"a folder on the disc", "/media/user/MOVIE/VIDEO_TS", "/dev/sr0"},
        {"a folder whose name starts as the mount point's", "/media/user/MOVIE2/VIDEO_TS", std::nullopt},
        {"a folder on a disk", "/home/user/discs/MOVIE/VIDEO_TS", std::nullopt},
        {"an image on a disk", "/home/user/movie.iso", std::nullopt},
        {"a loop-mounted image", "/media/user/IMAGE/VIDEO_TS", std::nullopt},
        {"a blank and Chinese letters escaped in the table",
         "/media/user/\xE6\x88\x91\xE7\x9A\x84 \xE7\x94\xB5\xE5\xBD\xB1/VIDEO_TS", "/dev/sr1"},
        {"a disc mounted over a disk's mount", "/mnt/dvd/VIDEO_TS", "/dev/sr2"},
    };
    // The order of the table matters for /mnt/dvd: it is listed first for /dev/sdb1 and later for
    // /dev/sr2, and the later mount, which covers the earlier one, has to win.
    const std::shared_ptr<TFakeOpticalDrives> drives = DesktopDrives();
    for (const auto& c : cases) EXPECT_EQ(OpticalDriveOf(c.path, *drives), c.drive) << c.what;
}

TEST(OpticalDriveOfTest, OnThisMachineFoldersFilesAndDevicesLieOnNoDrive) {
    namespace fs = std::filesystem;
    const fs::path folder = fs::path(TestFolder().ToUtf8()) / "no drive";
    fs::create_directories(folder / "VIDEO_TS");
    std::ofstream(folder / "disc.iso") << "not a disc";
    // Listing the folder opens a descriptor of its own, but it does so in both counts, so the
    // comparison at the end still holds.
    const auto openDescriptors = [] { return std::distance(fs::directory_iterator("/proc/self/fd"), {}); };
    const auto descriptors = openDescriptors();
    const std::shared_ptr<IOpticalDrives> drives = OpticalDrives();
    // A lone hyphen between blanks separates the two halves of a mountinfo line, so finding one
    // shows that a real table was read.
    EXPECT_NE(drives->MountInfo().find(" - "), std::string::npos);
    // A loop device is a block device but no CD/DVD drive.
    for (const fs::path& path : {folder, folder / "VIDEO_TS", folder / "disc.iso", fs::path("/dev/null"),
                                 fs::path("/dev/loop0")})
        EXPECT_EQ(OpticalDriveOf(path.string(), *drives), std::nullopt) << path;
    EXPECT_EQ(drives->Media("/dev/loop0"), Unknown);
    // Neither looking up the paths nor asking for the media may leave a device open.
    EXPECT_EQ(openDescriptors(), descriptors);
}

// Notes the events a watcher raises.
struct TDiscEvents {
    std::vector<long> codes;
    // The callback keeps a pointer to this object, so the object must outlive the watcher and stay
    // where it is. The tests declare it before the watcher for that reason.
    TDiscWatcher::TOnChange Note() {
        return [this](long code) { codes.push_back(code); };
    }
};

// A watcher starts out taking the disc as present: a first Disc raises nothing, and a first
// Unknown still gives true. In the last case NoDisc then raises the ejected event, the two Unknown
// answers keep false, Disc raises the inserted event and the final Unknown keeps true.
TEST(DiscWatcherTest, EachChangeOfTheDrivesMediaIsToldOnce) {
    const struct {
        const char* what;
        std::vector<TDriveMedia> answers;
        std::vector<bool> present;
        std::vector<long> events;
    } cases[] = {
        {"the disc stays", {Disc, Disc}, {true, true}, {}},
        {"taken out and put back", {NoDisc, NoDisc, Disc, Disc}, {false, false, true, true},
         {EC_DVD_DISC_EJECTED, EC_DVD_DISC_INSERTED}},
        {"a drive that cannot tell keeps what it said",
         {Unknown, NoDisc, Unknown, Unknown, Disc, Unknown},
         {true, false, false, false, true, true},
         {EC_DVD_DISC_EJECTED, EC_DVD_DISC_INSERTED}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto drives = std::make_shared<TFakeOpticalDrives>(kMountInfo, std::set<std::string>{"/dev/sr0"});
        TDiscEvents events;
        // The watcher's own thread waits longer than the test lasts.
        TDiscWatcher watcher(drives, "/dev/sr0", events.Note(), std::chrono::hours(1));
        std::vector<bool> present;
        for (const TDriveMedia answer : c.answers) {
            // One answer is supplied for each question, so every entry of present belongs to the
            // answer at the same index.
            drives->Answer({answer});
            present.push_back(watcher.DiscPresent());
        }
        EXPECT_EQ(present, c.present);
        EXPECT_EQ(events.codes, c.events);
    }
}

TEST(DiscWatcherTest, ItsThreadAsksTheDriveUntilTheWatcherEnds) {
    auto drives = std::make_shared<TFakeOpticalDrives>(kMountInfo, std::set<std::string>{"/dev/sr1"});
    drives->Answer({Disc, NoDisc, Unknown, NoDisc, Disc});
    TDiscEvents events;
    {
        // The inner block ends the watcher before the events are read below, so its thread no
        // longer writes to them.
        TDiscWatcher watcher(drives, "/dev/sr1", events.Note(), 1ms);
        ASSERT_TRUE(drives->WaitUntilTaken());
    }
    EXPECT_EQ(events.codes, (std::vector<long>{EC_DVD_DISC_EJECTED, EC_DVD_DISC_INSERTED}));
    const std::vector<std::string> asked = drives->Asked();
    // At least five, not exactly: the thread may ask again between taking the last scripted answer
    // and the watcher's end.
    EXPECT_GE(asked.size(), 5u);
    EXPECT_EQ(std::count(asked.begin(), asked.end(), "/dev/sr1"), ptrdiff_t(asked.size()));
    // Nothing but the test holds the drives now: the thread is gone.
    EXPECT_EQ(drives.use_count(), 1);
}

// Ending the watcher does not wait out the time to its next question.
TEST(DiscWatcherTest, AWatcherBetweenTwoQuestionsEndsAtOnce) {
    auto drives = std::make_shared<TFakeOpticalDrives>(kMountInfo, std::set<std::string>{"/dev/sr0"});
    { TDiscWatcher watcher(drives, "/dev/sr0", {}, std::chrono::hours(1)); }
    // The first question comes only after the interval has passed, not on construction. Were the
    // end to wait for it, this test would hang for an hour.
    EXPECT_TRUE(drives->Asked().empty());
}

TEST(DiscWatcherTest, OnlyAPathOnADriveIsWatched) {
    // ForPath takes no drives as an argument, so the scope puts the fake ones in place for as long
    // as it lives.
    TOpticalDrivesScope scope(DesktopDrives());
    EXPECT_NE(TDiscWatcher::ForPath("/media/user/MOVIE/VIDEO_TS", {}), nullptr);
    EXPECT_EQ(TDiscWatcher::ForPath("/media/user/IMAGE/VIDEO_TS", {}), nullptr);
    EXPECT_EQ(TDiscWatcher::ForPath("/home/user/movie.iso", {}), nullptr);
}

} // namespace
