#pragma once
// The preview benchmarks' clip: 10 s of 1080p30 H.264 (libx264, a key frame
// every 2 s, numbered pictures) with AAC sound, made by the engine tests'
// media code on the first run and kept in the temporary folder.

#include <filesystem>
#include <string>

#include "TestMedia.h"

inline constexpr int kPreviewClipSeconds = 10, kPreviewClipRate = 30;

inline std::string PreviewClip() {
    const std::filesystem::path path = std::filesystem::temp_directory_path() / "preview_playback_benchmark.mp4";
    if (!std::filesystem::exists(path)) {
        TTestTrack video = VideoTrack(1920, 1080, "libx264", kPreviewClipRate);
        video.keyFrameInterval = 2 * kPreviewClipRate;
        video.pictures = TTestPictures::Numbered;
        const std::string partial = path.string() + ".part.mp4";
        WriteTestMedia(String::FromUtf8(partial), {video, AudioTrack(2, "aac", 44100)}, kPreviewClipSeconds * 10);
        std::filesystem::rename(partial, path);
    }
    return path.string();
}
