#include "app/wizards/DvdCombo.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <tuple>

#include "app/wizards/DvdSource.h"
#include "platform/rtl/Format.h"

RTL_PUBLISHED_NONE(TDvdCombo);

namespace {

namespace fs = std::filesystem;

// The optical drives first, each kind by number: sr0, sr1, ..., sr10, then loop0.
bool DvdDeviceNameLess(const std::string& a, const std::string& b) {
    const auto key = [](const std::string& name) {
        const size_t digits = name.find_first_of("0123456789");
        const long number = digits == std::string::npos ? -1 : std::strtol(name.c_str() + digits, nullptr, 10);
        return std::tuple(!name.starts_with("sr"), name.substr(0, digits), number);
    };
    return key(a) < key(b);
}

// Optical drives and loop devices, by name.
std::vector<std::string> DvdCandidateDevices(const fs::path& blockDevices) {
    std::vector<std::string> names;
    std::error_code error;
    for (fs::directory_iterator it(blockDevices, error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (name.starts_with("sr") || name.starts_with("loop")) names.push_back(name);
    }
    std::sort(names.begin(), names.end(), DvdDeviceNameLess);
    return names;
}

struct TDvdMount {
    std::string mountPoint;
    std::string type;
};

// The name of the device a mount source names, through links such as /dev/cdrom.
std::string DvdDeviceName(const fs::path& source) {
    std::error_code error;
    const fs::path device = fs::canonical(source, error);
    return (error ? source : device).filename().string();
}

// The first mount of each device, by device name.
std::vector<std::pair<std::string, TDvdMount>> DvdDeviceMounts(const fs::path& mountTable) {
    std::ifstream file(mountTable);
    std::vector<std::pair<std::string, TDvdMount>> mounts;
    std::string line;
    while (std::getline(file, line)) {
        std::istringstream fields(line);
        std::string source, mountPoint, type;
        if (!(fields >> source >> mountPoint >> type) || !source.starts_with("/dev/")) continue;
        const std::string device = DvdDeviceName(UnescapeMountField(source));
        if (std::none_of(mounts.begin(), mounts.end(), [&](const auto& m) { return m.first == device; }))
            mounts.push_back({device, {UnescapeMountField(mountPoint), type}});
    }
    return mounts;
}

// A label link's name with udev's \xNN escapes decoded.
std::string UnescapeDvdLabel(std::string_view name) {
    std::string text;
    for (size_t i = 0; i < name.size(); ++i) {
        if (name.substr(i, 2) == "\\x" && i + 3 < name.size() && std::isxdigit((unsigned char)name[i + 2]) &&
            std::isxdigit((unsigned char)name[i + 3])) {
            text += char(std::stoi(std::string(name.substr(i + 2, 2)), nullptr, 16));
            i += 3;
        } else {
            text += name[i];
        }
    }
    return text;
}

// The label whose link points at Device; empty when none does.
std::string DvdLabelOf(const fs::path& labels, const std::string& device) {
    std::error_code error;
    for (fs::directory_iterator it(labels, error), end; !error && it != end; it.increment(error)) {
        std::error_code linkError;
        const fs::path target = fs::read_symlink(it->path(), linkError);
        if (!linkError && target.filename() == device) return UnescapeDvdLabel(it->path().filename().string());
    }
    return {};
}

} // namespace

std::vector<TDvdDrive> DvdDrives(const TDvdRoots& roots) {
    const auto mounts = DvdDeviceMounts(roots.mountTable);
    std::vector<TDvdDrive> drives;
    for (const std::string& device : DvdCandidateDevices(roots.blockDevices)) {
        const auto mount = std::find_if(mounts.begin(), mounts.end(), [&](const auto& m) { return m.first == device; });
        if (mount == mounts.end()) continue;
        const TDvdMount& where = mount->second;
        const bool disc = device.starts_with("sr") || where.type == "iso9660" || where.type == "udf";
        if (!disc || !HoldsDvdVideo(where.mountPoint)) continue;
        std::string label = DvdLabelOf(roots.labels, device);
        if (label.empty()) label = fs::path(where.mountPoint).filename().string();
        drives.push_back({String::FromUtf8(device), String::FromUtf8(label), String::FromUtf8(where.mountPoint)});
    }
    return drives;
}

TDvdCombo::TDvdCombo(TComponent* owner) : TDriveComboBox(owner) {}

void TDvdCombo::SetRoots(const TDvdRoots& value) {
    roots_ = value;
    if (HandleAllocated()) RecreateWnd();
}

const TDvdDrive* TDvdCombo::Chosen() {
    const int index = ItemIndex();
    return index >= 0 && size_t(index) < items_.size() ? &items_[size_t(index)] : nullptr;
}

String TDvdCombo::MountPoint() {
    const TDvdDrive* drive = Chosen();
    return drive ? drive->mountPoint : String();
}

String TDvdCombo::VolumeLabel() {
    const TDvdDrive* drive = Chosen();
    return drive ? drive->label : String();
}

void TDvdCombo::ChooseImage(const TDvdDrive& image) {
    HandleNeeded();
    const auto same = [&](const TDvdDrive& item) {
        std::error_code error;
        return item.mountPoint == image.mountPoint ||
               fs::equivalent(item.mountPoint.ToUtf8(), image.mountPoint.ToUtf8(), error);
    };
    if (std::none_of(items_.begin(), items_.end(), same)) {
        images_.push_back(image);
        AddItem(image);
    }
    SetItemIndex(int(std::find_if(items_.begin(), items_.end(), same) - items_.begin()));
}

// The device name and the label take the list's case.
void TDvdCombo::AddItem(const TDvdDrive& drive) {
    const auto cased = [this](const String& text) { return TextCase() == tcUpperCase ? UpperCase(text) : LowerCase(text); };
    Items()->AddObject(Format(u"%s: [%s]", {cased(drive.device), cased(drive.label)}), DrivePicture(TDriveType::dtOptical));
    items_.push_back(drive);
}

void TDvdCombo::BuildList() {
    items_.clear();
    for (const TDvdDrive& drive : DvdDrives(roots_)) AddItem(drive);
    for (const TDvdDrive& image : images_) AddItem(image);
}
