#include "app/wizards/DvdSource.h"

#include <algorithm>
#include <array>
#include <fstream>

#include "engine/DvdNavigation.h"
#include "platform/rtl/Exceptions.h"

namespace {

namespace fs = std::filesystem;

// Sector 16 of an image: the first volume descriptor of ISO 9660 ("CD001")
// or the start of UDF's recognition sequence ("BEA01").
constexpr std::streamoff kVolumeDescriptorOffset = 16 * 2048;
constexpr std::streamoff kVolumeNameOffset = kVolumeDescriptorOffset + 40;
constexpr size_t kVolumeNameLength = 32;

std::string DvdLower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

// The entry of Folder named Name (lower case) in any case; empty when there is none.
fs::path EntryIgnoringCase(const fs::path& folder, std::string_view name) {
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        if (DvdLower(it->path().filename().string()) == name) return it->path();
    return {};
}

bool HoldsVideoTsInfo(const fs::path& videoTs) {
    const fs::path info = EntryIgnoringCase(videoTs, "video_ts.ifo");
    std::error_code error;
    return !info.empty() && fs::is_regular_file(info, error);
}

// The identifier of an image's volume descriptor ("CD001" or "BEA01"); empty for any other file.
std::string VolumeDescriptorId(std::ifstream& image) {
    std::array<char, 6> descriptor{};
    if (!image.seekg(kVolumeDescriptorOffset) || !image.read(descriptor.data(), descriptor.size())) return {};
    return std::string(descriptor.data() + 1, 5);
}

// An ISO 9660 image's volume name without its padding; empty when it has none.
std::string IsoVolumeName(std::ifstream& image) {
    std::array<char, kVolumeNameLength> name{};
    if (!image.seekg(kVolumeNameOffset) || !image.read(name.data(), name.size())) return {};
    std::string text(name.data(), name.size());
    text.erase(text.find_last_not_of(" \0", std::string::npos, 2) + 1);
    return text;
}

TDvdDrive DvdFolder(const fs::path& folder) {
    const String name = String::FromUtf8(folder.filename().string());
    return {name, name, String::FromUtf8(folder.string())};
}

// A disc as Path names it, before it is opened: the folder holding
// VIDEO_TS, or an image with its volume descriptor's identifier.
struct TDiscPlace {
    fs::path path;
    std::string imageId; // empty for a folder
};

std::optional<TDiscPlace> DiscPlaceAt(const String& path) {
    if (path.IsEmpty()) return std::nullopt;
    std::error_code error;
    const fs::path chosen = fs::absolute(fs::path(path.ToUtf8()), error).lexically_normal();
    const fs::path named = chosen.has_filename() ? chosen : chosen.parent_path();
    const std::string name = DvdLower(named.filename().string());
    if (fs::is_directory(named, error)) {
        if (HoldsDvdVideo(named)) return TDiscPlace{named, {}};
        if (name == "video_ts" && HoldsVideoTsInfo(named)) return TDiscPlace{named.parent_path(), {}};
        return std::nullopt;
    }
    if (!fs::is_regular_file(named, error)) return std::nullopt;
    if (name == "video_ts.ifo") {
        const fs::path videoTs = named.parent_path();
        if (DvdLower(videoTs.filename().string()) == "video_ts") return TDiscPlace{videoTs.parent_path(), {}};
        return std::nullopt;
    }
    std::ifstream image(named, std::ios::binary);
    std::string id = VolumeDescriptorId(image);
    if (id != "CD001" && id != "BEA01") return std::nullopt;
    return TDiscPlace{named, std::move(id)};
}

TDvdDrive DvdImage(const fs::path& file, const std::string& id) {
    const String path = String::FromUtf8(file.string());
    OpenDvdNavigationOrRaise(path);
    std::ifstream image(file, std::ios::binary);
    std::string label = id == "CD001" ? IsoVolumeName(image) : std::string();
    if (label.empty()) label = file.stem().string();
    return TDvdDrive{String::FromUtf8(file.filename().string()), String::FromUtf8(label), path};
}

} // namespace

bool HoldsDvdVideo(const fs::path& folder) {
    const fs::path videoTs = EntryIgnoringCase(folder, "video_ts");
    return !videoTs.empty() && HoldsVideoTsInfo(videoTs);
}

bool NamesDisc(const String& path) { return DiscPlaceAt(path).has_value(); }

std::optional<TDvdDrive> DvdVideoAt(const String& path) {
    const std::optional<TDiscPlace> disc = DiscPlaceAt(path);
    if (!disc) return std::nullopt;
    return disc->imageId.empty() ? DvdFolder(disc->path) : DvdImage(disc->path, disc->imageId);
}
