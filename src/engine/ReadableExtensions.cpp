#include "engine/ReadableExtensions.h"

#include <cctype>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "engine/AVLib.h"

namespace {

enum class TKind { Video, Audio, Picture };

// FFmpeg's format of numbered picture files: what it writes and reads are pictures.
constexpr const char* kPictureSequence = "image2";

// Extensions whose kind the muxers' MIME types give wrongly or not at all: the
// sound-only names of a video container's muxer ("ipod" and "asf" are
// "video/"), and containers written under an "application/" type or by no
// muxer. Each counts when its demuxer is loaded.
constexpr struct {
    const char* extension;
    TKind kind;
    const char* demuxer;
} kKnownKinds[] = {
    {"m4a", TKind::Audio, "mov"}, {"m4b", TKind::Audio, "mov"}, {"wma", TKind::Audio, "asf"},
    {"ogg", TKind::Audio, "ogg"}, {"rm", TKind::Video, "rm"},   {"rmvb", TKind::Video, "rm"},
    {"mxf", TKind::Video, "mxf"},
};

std::vector<std::string> Split(const char* list, char separator) {
    std::vector<std::string> parts;
    if (!list) return parts;
    std::string_view rest(list);
    while (!rest.empty()) {
        const size_t end = rest.find(separator);
        std::string part(rest.substr(0, end));
        while (!part.empty() && part.front() == ' ') part.erase(part.begin());
        while (!part.empty() && part.back() == ' ') part.pop_back();
        for (char& c : part) c = char(std::tolower(static_cast<unsigned char>(c)));
        if (!part.empty()) parts.push_back(std::move(part));
        if (end == std::string_view::npos) break;
        rest.remove_prefix(end + 1);
    }
    return parts;
}

std::optional<TKind> KindOfMimeType(const std::string& type) {
    if (type.starts_with("video/")) return TKind::Video;
    if (type.starts_with("audio/")) return TKind::Audio;
    if (type.starts_with("image/")) return TKind::Picture;
    return std::nullopt;
}

// The kind all of a comma-separated list of MIME types share.
std::optional<TKind> KindOfMimeTypes(const char* types) {
    std::optional<TKind> kind;
    for (const std::string& type : Split(types, ',')) {
        const std::optional<TKind> one = KindOfMimeType(type);
        if (!one || (kind && *kind != *one)) return std::nullopt;
        kind = one;
    }
    return kind;
}

// Whether a loaded demuxer reads what Muxer writes, by its name or its MIME subtype.
bool ContainerRead(const AVOutputFormat& muxer) {
    if (avlib::av_find_input_format(muxer.name)) return true;
    if (!muxer.mime_type) return false;
    const std::string type(muxer.mime_type);
    const size_t slash = type.find('/');
    if (slash == std::string::npos) return false;
    const std::string subtype = type.substr(slash + 1, type.find(';') - slash - 1);
    return !subtype.empty() && avlib::av_find_input_format(subtype.c_str());
}

} // namespace

TReadableExtensions ReadableExtensions() {
    LoadAVLib();
    std::set<std::string> demuxed;
    void* state = nullptr;
    while (const AVInputFormat* demuxer = avlib::av_demuxer_iterate(&state))
        for (std::string& extension : Split(demuxer->extensions, ',')) demuxed.insert(std::move(extension));

    std::map<std::string, TKind> kinds;
    for (const auto& known : kKnownKinds)
        if (avlib::av_find_input_format(known.demuxer)) kinds.emplace(known.extension, known.kind);
    state = nullptr;
    while (const AVOutputFormat* muxer = avlib::av_muxer_iterate(&state)) {
        const bool pictures = std::string_view(muxer->name) == kPictureSequence;
        const std::optional<TKind> kind = pictures ? TKind::Picture : KindOfMimeTypes(muxer->mime_type);
        if (!kind) continue;
        const bool containerRead = ContainerRead(*muxer);
        for (std::string& extension : Split(muxer->extensions, ','))
            if (containerRead || demuxed.contains(extension)) kinds.emplace(std::move(extension), *kind);
    }
    state = nullptr;
    while (const AVInputFormat* demuxer = avlib::av_demuxer_iterate(&state))
        if (const std::optional<TKind> kind = KindOfMimeTypes(demuxer->mime_type))
            for (std::string& extension : Split(demuxer->extensions, ',')) kinds.emplace(std::move(extension), *kind);

    TReadableExtensions result;
    for (const auto& [extension, kind] : kinds) {
        std::vector<String>& list = kind == TKind::Video   ? result.video
                                    : kind == TKind::Audio ? result.audio
                                                           : result.pictures;
        list.push_back(String::FromUtf8(extension));
    }
    return result;
}
