/*
 * Makes the test media on demand and hands out their paths. PreviewMediaPath looks a kind up in a
 * map shared by the whole process; on a miss it creates the folder, lets WriteMedia generate the
 * file under the name from FileNameOf, and remembers the path. WAV files are built in memory and
 * written as bytes, the others go through WriteTestMedia. A new kind needs a case in both
 * switches.
 */
#include "PreviewMedia.h"

#include <fstream>
#include <map>
#include <mutex>

#include "platform/rtl/DataFolder.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Files.h"

namespace {

// Replaces an existing file. A failed open makes the write fail too, so the one check after it
// covers both.
void WriteBytes(const String& path, const std::vector<uint8_t>& bytes) {
    std::ofstream file(path.ToUtf8(), std::ios::binary);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!file) throw Exception("Cannot write " + path);
}

// The last argument of WriteTestMedia is the length in tenths of a second: 50 gives 5 s and 600
// gives 60 s. MakePcm counts samples over all channels, so one second of three channels at 8000 Hz
// takes 3 * 8000.
void WriteMedia(TPreviewMedia media, const String& path) {
    switch (media) {
    case TPreviewMedia::AviWithSound:
    case TPreviewMedia::MatroskaWithSound: {
        TTestTrack video = VideoTrack(320, 240, "mpeg4", 25), audio = AudioTrack(2, "pcm_s16le", 44100);
        video.pictures = TTestPictures::Numbered;
        audio.tone = TTestTone::PitchPerSecond;
        WriteTestMedia(path, {video, audio}, 50);
        break;
    }
    case TPreviewMedia::WavOnly: WriteBytes(path, MakeWav(MakePcm(16000), 8000)); break;
    case TPreviewMedia::StereoWav: WriteBytes(path, MakeWav(StereoWavPcm(), 8000, 2)); break;
    case TPreviewMedia::Mp2Sound: WriteTestMedia(path, {AudioTrack(2, "mp2", 44100)}, 10); break;
    case TPreviewMedia::VideoOnly: WriteTestMedia(path, {VideoTrack(320, 240, "mpeg4", 25)}, 10); break;
    case TPreviewMedia::Wide854: WriteTestMedia(path, {VideoTrack(854, 480, "mpeg4", 25)}, 2); break;
    case TPreviewMedia::SixtySeconds: WriteTestMedia(path, {VideoTrack(16, 16, "mpeg4", 1)}, 600); break;
    case TPreviewMedia::ThreeChannelWav: WriteBytes(path, MakeWav(MakePcm(3 * 8000), 8000, 3)); break;
    case TPreviewMedia::Subtitled:
        WriteTestMedia(path, {VideoTrack(320, 240, "mpeg4", 25), SubtitleTrack(320, 240, PreviewSubtitles())}, 20);
        break;
    case TPreviewMedia::Ntsc720: {
        TTestTrack ntsc = VideoTrack(720, 480, "mpeg4", 30000);
        // The rate is a fraction, 30000 / 1001, or about 29.97 pictures per second.
        ntsc.frameRateBase = 1001;
        WriteTestMedia(path, {ntsc}, 2);
        break;
    }
    case TPreviewMedia::WideDvd: {
        TTestTrack dvd = VideoTrack(720, 576, "mpeg4", 25);
        // 720 x 64 to 576 x 45 is 46080 to 25920, which is 16:9.
        dvd.sampleAspect = {64, 45};
        WriteTestMedia(path, {dvd}, 2);
        break;
    }
    case TPreviewMedia::LateStart: {
        TTestTrack video = VideoTrack(160, 120, "mpeg4", 25), audio = AudioTrack(2, "pcm_s16le", 44100);
        video.start = audio.start = 1;
        WriteTestMedia(path, {video, audio}, 10);
        break;
    }
    case TPreviewMedia::SoundEndsFirstDvd:
    case TPreviewMedia::PicturesEndFirstDvd: {
        // Both tracks last 1 s, so the one delayed by 0.24 s also ends last. For SoundEndsFirstDvd
        // that is the video: the sound ends at 1 s and the pictures at 1.24 s.
        TTestTrack video = VideoTrack(320, 240, "mpeg2video", 25), audio = AudioTrack(2, "mp2", 48000);
        (media == TPreviewMedia::SoundEndsFirstDvd ? video : audio).start = 0.24;
        WriteTestMedia(path, {video, audio}, 10);
        break;
    }
    }
}

// The names must differ, since all files share one folder. The extension matters too: a.avi and
// a.mkv are written from identical tracks, and only the path tells WriteTestMedia which container
// to use.
const char* FileNameOf(TPreviewMedia media) {
    switch (media) {
    case TPreviewMedia::AviWithSound: return "a.avi";
    case TPreviewMedia::MatroskaWithSound: return "a.mkv";
    case TPreviewMedia::WavOnly: return "b.wav";
    case TPreviewMedia::StereoWav: return "stereo.wav";
    case TPreviewMedia::Mp2Sound: return "mp2.nut";
    case TPreviewMedia::VideoOnly: return "c.mkv";
    case TPreviewMedia::Wide854: return "f.mkv";
    case TPreviewMedia::SixtySeconds: return "h.avi";
    case TPreviewMedia::ThreeChannelWav: return "three.wav";
    case TPreviewMedia::Subtitled: return "d.mkv";
    case TPreviewMedia::Ntsc720: return "e.avi";
    case TPreviewMedia::LateStart: return "g.nut";
    case TPreviewMedia::WideDvd: return "wide-dvd.mkv";
    case TPreviewMedia::SoundEndsFirstDvd: return "sound-ends-first.dvd";
    case TPreviewMedia::PicturesEndFirstDvd: return "pictures-end-first.dvd";
    }
    // Reached only with a value outside the enumeration, as the switch has a case for each kind.
    return "";
}

} // namespace

const std::vector<TTestSubtitle>& PreviewSubtitles() {
    // Times are in milliseconds, followed by position and size. Both fit in the 2 s and 320 x 240
    // of the file: the second ends at 1800 ms and covers x 100 to 180 and y 20 to 36. The static
    // keeps the returned reference valid for later callers.
    static const std::vector<TTestSubtitle> subtitles = {{500, 1000, 40, 180, 120, 24}, {1200, 1800, 100, 20, 80, 16}};
    return subtitles;
}

// WriteMedia builds the file from this same function, so expected and written samples can't drift
// apart.
std::vector<uint8_t> StereoWavPcm() { return MakePcm(2 * 8000); }

String PreviewMediaPath(TPreviewMedia media) {
    static std::mutex mutex;
    static std::map<TPreviewMedia, String> made;
    // Held while the file is being written, so a second thread asking for the same kind waits for
    // the finished file.
    std::lock_guard lock(mutex);
    if (const auto found = made.find(media); found != made.end()) return found->second;
    const String folder = IncludeTrailingPathDelimiter(DataFolder()) + "preview-media";
    if (!ForceDirectories(folder)) throw Exception("Cannot create " + folder);
    const String path = IncludeTrailingPathDelimiter(folder) + FileNameOf(media);
    // The map starts empty in each run, so a file left by an earlier run is written anew. The path
    // is recorded only after this returns: if it throws, the next call tries again.
    WriteMedia(media, path);
    made[media] = path;
    return path;
}
