// A pass of the preview lasts to the end of its longer stream, whichever it is,
// also where the input's own length, stated or estimated, ends before it or after it.

#include <functional>

#include "PreviewPlayback.h"
#include "StatedLength.h"

namespace {

constexpr REFERENCE_TIME kSoundFrame = 1152 * kUnitsPerSecond / 48000;
constexpr REFERENCE_TIME kLag = 2'400'000;

enum class TShorter { Sound, Pictures };

// 1 s of 25 fps pictures and of 48 kHz MP2 sound, both from the start, one of them kLag shorter,
// in the container Extension names; its stated length multiplied by StatedFactor.
String WriteUnevenStreams(TShorter shorter, const std::string& extension, double statedFactor) {
    const String path = TestFolder() + String(shorter == TShorter::Sound ? "sound-shorter-" : "pictures-shorter-") +
                        String(std::to_string(statedFactor)) + "." + String(extension);
    TTestTrack video = VideoTrack(320, 240, extension == "mpg" ? "mpeg2video" : "mpeg4", 25),
               audio = AudioTrack(2, "mp2", 48000);
    video.length = audio.length = 1;
    (shorter == TShorter::Sound ? audio : video).length -= static_cast<double>(kLag) / kUnitsPerSecond;
    WriteTestMedia(path, {video, audio});
    if (statedFactor != 1) ScaleStatedLength(path, statedFactor);
    return path;
}

TEST_F(PreviewPlaybackTest, APassPlaysToTheEndOfTheLongerStream) {
    struct TCase {
        std::string name;
        std::function<String()> media;
        // Counted from the first picture.
        REFERENCE_TIME picturesEnd, soundEnd;
    };
    std::vector<TCase> cases = {
        {"DVD, sound starting late", [] { return PreviewMediaPath(TPreviewMedia::PicturesEndFirstDvd); },
         kUnitsPerSecond, kUnitsPerSecond + kLag},
        {"DVD, pictures starting late", [] { return PreviewMediaPath(TPreviewMedia::SoundEndsFirstDvd); },
         kUnitsPerSecond, kUnitsPerSecond - kLag},
    };
    // A container's stated length as muxed, cut short and stretched (a program stream states none).
    for (const std::string extension : {"avi", "mp4", "mkv", "mpg"})
        for (const double stated : extension == "mpg" ? std::vector<double>{1} : std::vector<double>{1, 0.8, 1.5})
            for (const TShorter shorter : {TShorter::Sound, TShorter::Pictures}) {
                const bool soundShorter = shorter == TShorter::Sound;
                const char* statedName = stated == 1 ? "as muxed" : stated < 1 ? "stated short" : "stated long";
                cases.push_back({extension + ", " + statedName +
                                     (soundShorter ? ", sound ends first" : ", pictures end first"),
                                 [=] { return WriteUnevenStreams(shorter, extension, stated); },
                                 soundShorter ? kUnitsPerSecond : kUnitsPerSecond - kLag,
                                 soundShorter ? kUnitsPerSecond - kLag : kUnitsPerSecond});
            }
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(Build(c.media()));
        // What the seek bar shows as the whole, and reaches at the end.
        REFERENCE_TIME duration = 0;
        ASSERT_EQ(graph_->GetDuration(&duration), S_OK);
        EXPECT_NEAR(duration, std::max(c.picturesEnd, c.soundEnd), kSoundFrame);
        ASSERT_TRUE(PlayToCompletion());
        EXPECT_EQ(completions_, 1);
        const auto pictures = video_->Records();
        const auto sound = audio_->Records();
        ASSERT_EQ(pictures.size(), static_cast<size_t>(c.picturesEnd / kPreviewPictureTime));
        EXPECT_NEAR(pictures.back().stop, c.picturesEnd, kUnitsPerSecond / 1000);
        ASSERT_FALSE(sound.empty());
        EXPECT_NEAR(sound.back().stop, c.soundEnd, kSoundFrame);
    }
}

} // namespace
