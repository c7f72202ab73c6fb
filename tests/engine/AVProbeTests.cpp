/*
 * Checks what TAVProbe reports about a media source: its first streams, their codecs and rates,
 * the times, and a thumbnail. Each test names a source, a generated file or a registered memory
 * stream, sets the thumbnail box and offset where it wants a picture, and only then switches the
 * probe on. The results are read while it is active. One probe can be switched off and given
 * another source, and its last known duration then carries over.
 */
#include "engine/AVProbe.h"

#include <gtest/gtest.h>

#include "TestMedia.h"
#include "engine/StreamProtocol.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Streams.h"

namespace {

// Masks off the alpha byte, so that opaque black, 0xFF000000, compares as 0.
constexpr uint32_t kRgb = 0x00FFFFFF;

class AVProbeTest : public testing::Test {
protected:
    void SetUp() override { folder_ = TestFolder(); }

    // Whether the thumbnail's pixel is black; the picture itself is light grey.
    bool Black(int x, int y) const { return (probe_.Thumbnail().Pixel(x, y) & kRgb) == 0; }

    String folder_;
    TAVProbe probe_;
};

TEST_F(AVProbeTest, AudioOnlySourceHasNoVideoAndNoThumbnail) {
    // One second of sound: 8000 samples at 8000 Hz. The bit rate checked below is 8000 samples x
    // 16 bits x 1 channel = 128000.
    const auto wav = std::make_shared<TBytesStream>(MakeWav(MakePcm(8000), 8000));
    const int id = RegisterStream(wav);
    probe_.SetFileName(StreamURL(id));
    probe_.SetThumbnailWidth(160);
    probe_.SetThumbnailHeight(120);
    probe_.SetActive(true);
    EXPECT_TRUE(probe_.Active());
    EXPECT_FALSE(probe_.HasVideo());
    EXPECT_TRUE(probe_.HasAudio());
    EXPECT_EQ(probe_.AudioCodec(), "pcm_s16le");
    EXPECT_EQ(probe_.SampleRate(), 8000);
    EXPECT_EQ(probe_.Channels(), 1);
    EXPECT_EQ(probe_.AudioBitrate(), 128000);
    EXPECT_DOUBLE_EQ(probe_.Duration(), 1.0);
    // Start and end are in microseconds while the duration is in seconds, so 1.0 becomes 1000000.
    EXPECT_EQ(probe_.EndTime(), probe_.StartTime() + 1000000);
    EXPECT_TRUE(probe_.Thumbnail().Empty());
    probe_.SetActive(false);
    EXPECT_FALSE(probe_.Active());
}

// An MP3 shows its sound's real length, also when a variable bit rate and
// no Xing header leave FFmpeg only a guess, and its cover picture is no
// video: no thumbnail either.
TEST_F(AVProbeTest, Mp3ShowsItsRealLengthAndNoCoverAsVideo) {
    struct {
        const char* name;
        bool cover;
        bool xing;
    } const cases[] = {{"plain", false, false}, {"cover", true, false}, {"xing", false, true}, {"cover-xing", true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const String source = folder_ + c.name + ".mp3";
        WriteTestMp3(source, 3, c.cover, c.xing);
        // A new probe for each case, since a used one may still hold the duration of the case
        // before.
        TAVProbe probe;
        probe.SetFileName(source);
        probe.SetThumbnailWidth(32);
        probe.SetThumbnailHeight(24);
        probe.SetActive(true);
        EXPECT_FALSE(probe.HasVideo());
        EXPECT_TRUE(probe.HasAudio());
        EXPECT_TRUE(probe.Thumbnail().Empty());
        // The yardstick is the length of the sound actually decoded from the same file, not what
        // its headers say.
        EXPECT_NEAR(probe.Duration(), ReadTestMedia(source).Find(AVMEDIA_TYPE_AUDIO)->decoded, 0.03);
    }
}

TEST_F(AVProbeTest, ReportsTheFirstVideoAndAudioStreams) {
    const String source = folder_ + "two.mkv";
    // The second video and audio tracks differ from the first in size and channels, so a probe
    // that picked the wrong stream would show it. The audio track in front also makes the first
    // video stream not the first stream.
    WriteTestMedia(source, {AudioTrack(2, "mp2", 44100), VideoTrack(320, 240), VideoTrack(1280, 720),
                            AudioTrack(6)});
    probe_.SetFileName(source);
    probe_.SetActive(true);
    EXPECT_TRUE(probe_.HasVideo());
    EXPECT_EQ(probe_.VideoCodec(), "mpeg4");
    EXPECT_EQ(probe_.VideoWidth(), 320);
    EXPECT_EQ(probe_.VideoHeight(), 240);
    EXPECT_DOUBLE_EQ(probe_.FrameRate(), 10);
    EXPECT_EQ(probe_.AudioCodec(), "mp2");
    EXPECT_EQ(probe_.Channels(), 2);
    EXPECT_EQ(probe_.SampleRate(), 44100);
    EXPECT_EQ(probe_.AudioBitrate(), 128000);
    // A box of 0 x 0 asks for no thumbnail.
    EXPECT_TRUE(probe_.Thumbnail().Empty());
}

// A source size and the rectangle its picture must fill; the rest of the box must be black.
struct TThumbnailCase {
    int width;
    int height;
    // The picture inside the 160 x 120 box.
    int left;
    int top;
    int pictureWidth;
    int pictureHeight;
};

std::ostream& operator<<(std::ostream& os, const TThumbnailCase& c) { return os << c.width << "x" << c.height; }

class ThumbnailFit : public AVProbeTest, public testing::WithParamInterface<TThumbnailCase> {};

// The picture keeps its proportions and fits the box by the tighter side: a
// 640 x 600 source fitted by its width alone would be 150 rows high.
TEST_P(ThumbnailFit, PictureIsFittedAndCentredOnBlack) {
    const TThumbnailCase& c = GetParam();
    const String source = folder_ + "picture.nut";
    WriteTestMedia(source, {VideoTrack(c.width, c.height)});
    probe_.SetFileName(source);
    probe_.SetThumbnailWidth(160);
    probe_.SetThumbnailHeight(120);
    probe_.SetActive(true);
    const TBGRAImage& thumbnail = probe_.Thumbnail();
    ASSERT_EQ(thumbnail.Width(), 160);
    ASSERT_EQ(thumbnail.Height(), 120);
    // Right and bottom are the first column and row outside the picture: 16 + 128 = 144 for the
    // 640 x 600 source.
    const int right = c.left + c.pictureWidth, bottom = c.top + c.pictureHeight;
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 160; ++x) {
            const bool inside = x >= c.left && x < right && y >= c.top && y < bottom;
            // Stops at the first wrong pixel instead of reporting up to 160 x 120 = 19200 of them.
            ASSERT_EQ(Black(x, y), !inside) << "at " << x << "," << y;
        }
    // The black border must be opaque too, which Black cannot tell because it ignores alpha.
    EXPECT_EQ(thumbnail.Pixel(0, 0) >> 24, 0xFFu);
}

// 1280 x 720 is scaled by 160 / 1280 to 160 x 90, leaving (120 - 90) / 2 = 15 rows above. 640 x
// 600 is scaled by 120 / 600 to 128 x 120, leaving (160 - 128) / 2 = 16 columns at the left. The
// last source fills the box exactly.
INSTANTIATE_TEST_SUITE_P(AVProbe, ThumbnailFit,
                         testing::Values(TThumbnailCase{1280, 720, 0, 15, 160, 90},
                                         TThumbnailCase{640, 600, 16, 0, 128, 120},
                                         TThumbnailCase{160, 120, 0, 0, 160, 120}));

TEST_F(AVProbeTest, ThumbnailComesFromTheChosenTime) {
    const String source = folder_ + "later.mkv";
    WriteTestMedia(source, {VideoTrack(64, 48, "mjpeg")}, 20); // every picture a key frame
    probe_.SetFileName(source);
    probe_.SetThumbnailWidth(32);
    probe_.SetThumbnailHeight(24);
    // The offset is in microseconds: one second, at 10 pictures a second, is picture 10.
    probe_.SetThumbnailOffset(1000000);
    probe_.SetActive(true);
    ASSERT_FALSE(probe_.Thumbnail().Empty());
    // The middle of the 32 x 24 thumbnail. The source has the same proportions, so there is no
    // border, and the tolerance below leaves room for lossy coding.
    const int red = (probe_.Thumbnail().Pixel(16, 12) >> 16) & 0xFF;
    EXPECT_NEAR(red, TestPictureLuma(10), 6); // full-range grey: red equals the brightness
}

TEST_F(AVProbeTest, ContainerWithoutDurationKeepsTheLastDurationAndEndsAtItsStart) {
    const String timed = folder_ + "timed.nut";
    WriteTestMedia(timed, {VideoTrack(64, 48)});
    // The same probe must serve both sources, since the second expectation is about the value left
    // by the first.
    probe_.SetFileName(timed);
    probe_.SetActive(true);
    const double duration = probe_.Duration();
    EXPECT_GT(duration, 0);
    probe_.SetActive(false);

    // A raw run of JPEG pictures has no header that could state a duration.
    const String raw = folder_ + "raw.mjpeg";
    WriteTestMedia(raw, {VideoTrack(64, 48, "mjpeg")});
    probe_.SetFileName(raw);
    probe_.SetActive(true);
    EXPECT_TRUE(probe_.HasVideo());
    EXPECT_EQ(probe_.Duration(), duration);
    EXPECT_EQ(probe_.EndTime(), probe_.StartTime());
}

TEST_F(AVProbeTest, SourceThatDoesNotOpenLeavesTheProbeInactive) {
    probe_.SetFileName(folder_ + "missing.avi");
    // FAIL returns from the test and throws nothing, so the handler below sees only the probe's
    // own exception.
    try {
        probe_.SetActive(true);
        FAIL() << "no exception";
    } catch (const EOSError& e) {
        EXPECT_EQ(e.Message(), "Error Opening File! " + folder_ + "missing.avi: No such file or directory");
    }
    EXPECT_FALSE(probe_.Active());
}

} // namespace
