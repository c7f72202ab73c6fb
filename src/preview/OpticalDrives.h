#pragma once
// The system's CD/DVD drives as the DVD mode sees them: which drive a path
// lies on (the drive's device itself, or a place under its mount point), and
// whether the drive holds a disc. The system's own answers are installed
// unless a test put in its own.

#include <memory>
#include <optional>
#include <string>

// What a drive says it holds.
enum class TDriveMedia {
    Disc,
    NoDisc,  // no disc, or the tray is open, or the drive itself is gone
    Unknown, // the drive cannot tell now (spinning up, reading the disc's table)
};

class IOpticalDrives {
public:
    virtual ~IOpticalDrives() = default;
    // The mount table, in the format of /proc/self/mountinfo.
    virtual std::string MountInfo() = 0;
    // Whether Device (a path naming a block device) is a CD/DVD drive.
    virtual bool IsOpticalDrive(const std::string& device) = 0;
    // What the drive at Device holds now, asked without spinning the disc.
    virtual TDriveMedia Media(const std::string& device) = 0;
};

// The drive Path (UTF-8) lies on: the path when it names a drive, else the
// drive mounted at the innermost mount point holding it; nothing for a path
// on any other device (an ordinary disk, a loop-mounted image, memory).
std::optional<std::string> OpticalDriveOf(const std::string& path, IOpticalDrives& drives);

// The installed drives: the system's unless a scope below put others in.
std::shared_ptr<IOpticalDrives> OpticalDrives();

// Keeps Drives installed while in scope.
class TOpticalDrivesScope {
public:
    explicit TOpticalDrivesScope(std::shared_ptr<IOpticalDrives> drives);
    ~TOpticalDrivesScope();
    TOpticalDrivesScope(const TOpticalDrivesScope&) = delete;
    TOpticalDrivesScope& operator=(const TOpticalDrivesScope&) = delete;

private:
    std::shared_ptr<IOpticalDrives> previous_;
};
