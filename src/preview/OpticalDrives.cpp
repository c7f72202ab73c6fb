#include "preview/OpticalDrives.h"

#include <fcntl.h>
#include <linux/cdrom.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <vector>

#include "platform/ui/comctrls/DriveComboBox.h"

namespace {

namespace fs = std::filesystem;

// A block device opened to be asked through its control requests: O_NONBLOCK
// opens a drive without a disc, and asks nothing of the disc.
class TBlockDevice {
public:
    explicit TBlockDevice(const std::string& path) {
        struct stat status {};
        if (stat(path.c_str(), &status) != 0) {
            error_ = errno;
        } else if (!S_ISBLK(status.st_mode)) {
            error_ = ENOTBLK;
        } else {
            fd_ = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd_ < 0) error_ = errno;
        }
    }
    ~TBlockDevice() {
        if (fd_ >= 0) close(fd_);
    }
    TBlockDevice(const TBlockDevice&) = delete;
    TBlockDevice& operator=(const TBlockDevice&) = delete;

    // Negative when the device did not open; Error then says why.
    int Fd() const noexcept { return fd_; }
    int Error() const noexcept { return error_; }

private:
    int fd_ = -1;
    int error_ = 0;
};

class TSystemOpticalDrives final : public IOpticalDrives {
public:
    std::string MountInfo() override {
        std::ifstream file("/proc/self/mountinfo");
        std::ostringstream text;
        text << file.rdbuf();
        return text.str();
    }

    bool IsOpticalDrive(const std::string& device) override {
        const TBlockDevice drive(device);
        return drive.Fd() >= 0 && ioctl(drive.Fd(), CDROM_GET_CAPABILITY, 0) >= 0;
    }

    TDriveMedia Media(const std::string& device) override {
        const TBlockDevice drive(device);
        if (drive.Fd() < 0) {
            // A drive unplugged takes its device node, and its disc, with it.
            const bool gone = drive.Error() == ENOENT || drive.Error() == ENXIO || drive.Error() == ENODEV;
            return gone ? TDriveMedia::NoDisc : TDriveMedia::Unknown;
        }
        switch (ioctl(drive.Fd(), CDROM_DRIVE_STATUS, CDSL_CURRENT)) {
        case CDS_DISC_OK: return TDriveMedia::Disc;
        case CDS_NO_DISC:
        case CDS_TRAY_OPEN: return TDriveMedia::NoDisc;
        default: return TDriveMedia::Unknown;
        }
    }
};

struct TMount {
    fs::path mountPoint;
    std::string source;
};

// The mounts of a mountinfo text in its order. A line holds the mount's
// identifiers, its device number, its root, its mount point (the fifth
// field), its options and optional fields ended by "-", then the file
// system's type and the mount's source.
std::vector<TMount> Mounts(const std::string& mountInfo) {
    std::vector<TMount> mounts;
    std::istringstream lines(mountInfo);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream text(line);
        std::vector<std::string> fields;
        for (std::string field; text >> field;) fields.push_back(field);
        size_t separator = 6;
        while (separator < fields.size() && fields[separator] != "-") ++separator;
        if (separator + 2 >= fields.size()) continue;
        mounts.push_back({UnescapeMountField(fields[4]), UnescapeMountField(fields[separator + 2])});
    }
    return mounts;
}

// Whether Place is Folder or lies under it, both absolute and normal.
bool Within(const fs::path& place, const fs::path& folder) {
    return std::mismatch(folder.begin(), folder.end(), place.begin(), place.end()).first == folder.end();
}

std::mutex InstalledLock;
std::shared_ptr<IOpticalDrives> Installed;

} // namespace

std::optional<std::string> OpticalDriveOf(const std::string& path, IOpticalDrives& drives) {
    // Links resolved (/dev/cdrom, a link to the mount point), as the mount table has them.
    std::error_code error;
    fs::path place = fs::weakly_canonical(fs::absolute(path, error), error);
    if (error) place = fs::path(path).lexically_normal();
    if (drives.IsOpticalDrive(place.string())) return place.string();
    // The innermost mount holding the place; of two at one mount point the later, which hides the other.
    const TMount* holding = nullptr;
    const std::vector<TMount> mounts = Mounts(drives.MountInfo());
    for (const TMount& mount : mounts)
        if (Within(place, mount.mountPoint) &&
            (!holding || mount.mountPoint.native().size() >= holding->mountPoint.native().size()))
            holding = &mount;
    if (holding && drives.IsOpticalDrive(holding->source)) return holding->source;
    return std::nullopt;
}

std::shared_ptr<IOpticalDrives> OpticalDrives() {
    std::lock_guard lock(InstalledLock);
    if (!Installed) Installed = std::make_shared<TSystemOpticalDrives>();
    return Installed;
}

TOpticalDrivesScope::TOpticalDrivesScope(std::shared_ptr<IOpticalDrives> drives) : previous_(OpticalDrives()) {
    std::lock_guard lock(InstalledLock);
    Installed = std::move(drives);
}

TOpticalDrivesScope::~TOpticalDrivesScope() {
    std::lock_guard lock(InstalledLock);
    Installed = std::move(previous_);
}
