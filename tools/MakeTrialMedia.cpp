// Run by hand: ostrel-trial-media <folder> writes media for trying the program
// as a user would, made by the tests' own generator: sources that share a base
// name, a long numbered clip for cut marks, odd sizes down to one pixel,
// portrait (stored upright, and stored on its side with a phone's track
// matrix that turns it for showing), 60 pictures a second, 5.1, 8 kHz mono,
// two audio tracks, no audio, a cut-short file, bytes that are no media, a
// program stream whose sound runs 3 s past its pictures, a DVD-Video image,
// and an encrypted disc as it reads without a decryption library (its
// folder, its image and one of its video objects on its own), under Chinese
// names with blanks.

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "TestDvd.h"
#include "TestDvdFaults.h"
#include "TestMedia.h"
#include "platform/rtl/Exceptions.h"

namespace {

namespace fs = std::filesystem;

struct TTrialClip {
    const char* name;
    std::vector<TTestTrack> tracks;
    int tenths;
};

TTestTrack Numbered(TTestTrack track) {
    track.pictures = TTestPictures::Numbered;
    return track;
}

// Stored 1280 x 720 and shown 720 x 1280 by its track matrix (a quarter turn
// clockwise), as a phone held upright records: drawn as shown.
TTestTrack PhoneHeldUpright(TTestTrack track) {
    track.displayMatrix = std::array<int32_t, 9>{0, 1 << 16, 0, -(1 << 16), 0, 0, 0, 0, 1 << 30};
    track.drawnAsShown = true;
    return track;
}

TTestTrack Lasting(TTestTrack track, double seconds) {
    track.length = seconds;
    return track;
}

std::vector<TTrialClip> TrialClips() {
    const TTestTrack video = Numbered(VideoTrack(640, 360, "mpeg4", 25));
    const TTestTrack stereo = AudioTrack(2, "aac", 44100);
    return {
        {"同名/audio.flac", {AudioTrack(2, "flac", 44100)}, 50},
        {"同名/audio.mp3", {AudioTrack(2, "libmp3lame", 44100)}, 50},
        {"同名/audio.opus", {AudioTrack(2, "libopus", 48000)}, 50},
        {"同名/audio.wav", {AudioTrack(2, "pcm_s16le", 44100)}, 50},
        {"同名/a/x.avi", {video, AudioTrack(2, "mp2", 44100)}, 50},
        {"同名/b/x.mkv", {video, stereo}, 50},
        {"long-120s.mp4", {video, stereo}, 1200},
        {"竖屏 视频 720x1280.mp4", {Numbered(VideoTrack(720, 1280, "mpeg4", 30)), stereo}, 80},
        {"手机 竖拍 1280x720 转90度.mp4",
         {PhoneHeldUpright(Numbered(VideoTrack(1280, 720, "mpeg4", 30))), stereo},
         80},
        {"奇怪 尺寸 350x198.mkv", {Numbered(VideoTrack(350, 198, "mpeg4", 25)), stereo}, 50},
        {"每秒 60 帧.mp4", {Numbered(VideoTrack(1280, 720, "mpeg4", 60)), stereo}, 50},
        {"环绕声 5.1.mkv", {video, AudioTrack(6, "aac", 48000)}, 50},
        {"电话 8kHz 单声道.wav", {AudioTrack(1, "pcm_s16le", 8000)}, 50},
        {"两条 音轨.mkv", {video, stereo, AudioTrack(1, "mp2", 44100)}, 50},
        {"没有 声音.mp4", {video}, 50},
        {"一个像素 1x1.mkv", {VideoTrack(1, 1, "libvpx", 25), stereo}, 30},
        {"一行 64x1.mkv", {VideoTrack(64, 1, "libvpx", 25), stereo}, 30},
        {"一列 1x64.mkv", {VideoTrack(1, 64, "libvpx", 25), stereo}, 30},
        {"声音 比画面 长3秒.mpg",
         {Lasting(Numbered(VideoTrack(720, 576, "mpeg2video", 25)), 4), Lasting(AudioTrack(2, "mp2", 48000), 7)},
         70},
    };
}

void WriteCutShort(const fs::path& whole, const fs::path& cut) {
    fs::copy_file(whole, cut, fs::copy_options::overwrite_existing);
    fs::resize_file(cut, fs::file_size(whole) / 2);
}

void WriteNoise(const fs::path& path) {
    std::mt19937 random(20261212);
    std::ofstream file(path, std::ios::binary);
    for (int i = 0; i < 200000; ++i) file.put(static_cast<char>(random()));
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    const fs::path folder = fs::absolute(argv[1]);
    // The disc is authored in a data folder of the tool's own, removed at the end.
    const fs::path work = folder / ".work";
    setenv("OSTREL_HOME", work.c_str(), 1);
    try {
        for (const TTrialClip& clip : TrialClips()) {
            const fs::path path = folder / fs::u8path(clip.name);
            fs::create_directories(path.parent_path());
            WriteTestMedia(String::FromUtf8(path.string()), clip.tracks, clip.tenths);
            std::printf("%s\n", path.string().c_str());
        }
        WriteCutShort(folder / fs::u8path("long-120s.mp4"), folder / fs::u8path("截断 的 文件.mp4"));
        WriteNoise(folder / fs::u8path("随机 字节.mp4"));
        fs::copy_file(fs::u8path(TestDvdImage().ToUtf8()), folder / fs::u8path("光盘 映像.iso"),
                      fs::copy_options::overwrite_existing);
        std::printf("%s\n", (folder / fs::u8path("光盘 映像.iso")).string().c_str());
        const fs::path encrypted(ScrambledDvdCopy(TestDvdFolder(), "ENCRYPTED").ToUtf8());
        fs::copy(encrypted, folder / fs::u8path("加密 光盘"),
                 fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        fs::copy_file(fs::path(DvdImageOf(String(encrypted.string()), "ENCRYPTED").ToUtf8()),
                      folder / fs::u8path("加密 光盘.iso"), fs::copy_options::overwrite_existing);
        fs::copy_file(encrypted / "VIDEO_TS" / "VTS_01_1.VOB", folder / fs::u8path("加密 片段.VOB"),
                      fs::copy_options::overwrite_existing);
        for (const char* name : {"加密 光盘", "加密 光盘.iso", "加密 片段.VOB"})
            std::printf("%s\n", (folder / fs::u8path(name)).string().c_str());
        fs::remove_all(work);
    } catch (const Exception& error) {
        std::fprintf(stderr, "%s\n", error.Message().ToUtf8().c_str());
        return 1;
    } catch (const fs::filesystem_error& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
