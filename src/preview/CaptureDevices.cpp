/*
 * Finds the screen grabber and the cameras that FFmpeg can open here and wraps them as monikers.
 * Listing opens no device: that is left to the maker function inside the moniker. The listing
 * functions leave out what is missing, while those for a single device raise and say why; both
 * kinds build on the same helpers.
 */
#include "preview/CaptureDevices.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "engine/AVLib.h"
#include "platform/media/FilterMoniker.h"
#include "preview/CaptureSource.h"

namespace {

constexpr const char* kDesktopInput = "x11grab";
constexpr const char* kCameraInput = "v4l2";

bool HasInput(const char* name) {
    TAVLibUse use;
    return avlib::av_find_input_format(name) != nullptr;
}

TIntfPtr<IMoniker> DeviceMoniker(const String& friendlyName, const String& input, const String& device) {
    // The strings are captured by copy, because the maker can run after this call has returned. If
    // Open raises, the local pointer releases the new source.
    auto maker = [friendlyName, input, device] {
        const TIntfPtr<TCaptureSource> source = MakeIntf<TCaptureSource>(friendlyName);
        source->Open(input, device);
        return TIntfPtr<IBaseFilter>(source.get());
    };
    return MakeIntf<TFilterMoniker>(friendlyName, CLSID_CaptureSource, std::move(maker),
                                    TFilterMoniker::TProperties{{u"DevicePath", device}, {u"InputFormat", input}});
}

bool IsCharacterDevice(const std::filesystem::path& path) {
    struct stat status{};
    // stat follows symbolic links, so a link to a camera counts; a path whose status cannot be
    // read counts as no device.
    return stat(path.c_str(), &status) == 0 && S_ISCHR(status.st_mode);
}

std::vector<std::string> CameraPaths(const std::string& folder) {
    std::vector<std::string> paths;
    std::error_code error;
    // With the error code passed, a folder that is missing or cannot be opened gives an empty list
    // instead of an exception.
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with("video") && IsCharacterDevice(entry.path())) paths.push_back(entry.path().string());
    }
    // Directory order is unspecified, so sorting settles which camera comes first. The order is
    // that of text: video10 comes before video2.
    std::ranges::sort(paths);
    return paths;
}

TIntfPtr<IMoniker> CameraMoniker(const std::string& path) {
    const String device = String::FromUtf8(path);
    return DeviceMoniker(String(u"Camera ") + device, String::FromUtf8(kCameraInput), device);
}

} // namespace

std::vector<TIntfPtr<IMoniker>> CaptureDevices() {
    std::vector<TIntfPtr<IMoniker>> devices;
    const char* display = std::getenv("DISPLAY");
    // These are the conditions DesktopCaptureDevice raises on; testing them first keeps a missing
    // desktop from costing the caller the cameras as well.
    if (display && *display && HasInput(kDesktopInput)) devices.push_back(DesktopCaptureDevice());
    for (auto& camera : CameraCaptureDevices()) devices.push_back(std::move(camera));
    return devices;
}

TIntfPtr<IMoniker> DesktopCaptureDevice() {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display)
        throw ECaptureDevice(u"No X display to capture: DISPLAY is not set.");
    if (!HasInput(kDesktopInput))
        throw ECaptureDevice(u"The loaded FFmpeg device library (libavdevice) has no X11 grabber (x11grab).");
    const String name = String::FromUtf8(display);
    return DeviceMoniker(String(u"Desktop ") + name, String::FromUtf8(kDesktopInput), name);
}

std::vector<TIntfPtr<IMoniker>> CameraCaptureDevices(const std::string& folder) {
    std::vector<TIntfPtr<IMoniker>> cameras;
    const std::vector<std::string> paths = CameraPaths(folder);
    if (paths.empty() || !HasInput(kCameraInput)) return cameras;
    for (const std::string& path : paths) cameras.push_back(CameraMoniker(path));
    return cameras;
}

TIntfPtr<IMoniker> CameraCaptureDevice(const std::string& folder) {
    const std::vector<std::string> paths = CameraPaths(folder);
    if (paths.empty())
        throw ECaptureDevice(String(u"No camera found: ") + String::FromUtf8(folder) +
                             u" holds no video device (video*).");
    if (!HasInput(kCameraInput))
        throw ECaptureDevice(u"The loaded FFmpeg device library (libavdevice) has no V4L2 input (v4l2).");
    return CameraMoniker(paths.front());
}
