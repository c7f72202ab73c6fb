#pragma once
// The DVD drive list: the optical drives (and loop-mounted disc images) that
// are mounted and hold a DVD-Video disc, each shown as "device: [label]",
// then the images and folders chosen as discs in the list's life. What the
// shell opens as the drive is the mount point of the chosen item.

#include <filesystem>
#include <vector>

#include "platform/ui/comctrls/DriveComboBox.h"

// Where the list looks for drives; tests point it at folders of their own.
struct TDvdRoots {
    // The block devices by name (sr0, loop3).
    std::filesystem::path blockDevices = "/sys/class/block";
    // The mount table.
    std::filesystem::path mountTable = "/proc/self/mounts";
    // Links named by volume label to the devices.
    std::filesystem::path labels = "/dev/disk/by-label";
};

struct TDvdDrive {
    String device;
    String label;
    String mountPoint;
};

// The drives holding a DVD-Video disc, by device name; a drive that cannot be read is left out.
std::vector<TDvdDrive> DvdDrives(const TDvdRoots& roots);

class TDvdCombo : public TDriveComboBox {
    RTL_CLASS(TDvdCombo, TDriveComboBox);

public:
    explicit TDvdCombo(TComponent* owner);

    // Looks there from now on, building the list again when it is shown.
    void SetRoots(const TDvdRoots& value);
    // The mount point of the chosen drive; empty when none is chosen.
    String MountPoint();
    // The label of the chosen drive as the system names it; empty when none is chosen.
    String VolumeLabel();
    // Chooses the item of the image or folder of a disc (a drive mounted there
    // among them), adding it after the others when there is none.
    void ChooseImage(const TDvdDrive& image);

protected:
    void BuildList() override;

private:
    const TDvdDrive* Chosen();
    void AddItem(const TDvdDrive& drive);

    TDvdRoots roots_;
    std::vector<TDvdDrive> images_;
    // The drive of each item.
    std::vector<TDvdDrive> items_;
};
