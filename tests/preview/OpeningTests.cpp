/*
 * Opens fixture files, damaged copies and registered streams with the preview source and checks
 * what the caller learns: the streams found, their length, the file name and type kept, and the
 * error text when opening fails. Sound depends on whether anything can play it, which the tests
 * steer through the audio probe override or the sound server's environment variable. That override
 * is shared by the tests, so the fixture sets it back after each one. The fixture also compares
 * the count of live base objects before and after, so a source or pin that outlives its test makes
 * it fail.
 */
#include <gtest/gtest.h>

#include <climits>
#include <fstream>

#include "PreviewMedia.h"
#include "PreviewSource.h"
#include "ScopedEnvironment.h"
#include "SoundServerStandIn.h"
#include "engine/InputFaults.h"
#include "engine/StreamProtocol.h"
#include "platform/media/AudioRenderer.h"
#include "platform/media/MediaFormats.h"
#include "platform/rtl/Streams.h"
#include "preview/PushPinBitmap.h"

namespace {

// The tests of this program play sound without a server, on the silent device.
[[maybe_unused]] testing::Environment* const standIn = testing::AddGlobalTestEnvironment(new TSoundServerStandIn);

class PreviewOpeningTest : public ::testing::Test {
protected:
    // Taken before the body creates anything, as the baseline for TearDown.
    void SetUp() override { objectsBefore_ = TBCBaseObject::ObjectCount(); }
    void TearDown() override {
        // Some tests leave the override at false, which would silence the files loaded by the
        // tests after them.
        SetAudioProbeOverride(true);
        // The body's local pointers are gone by the time TearDown runs, so a higher count means
        // that something still holds a reference.
        EXPECT_EQ(TBCBaseObject::ObjectCount(), objectsBefore_);
    }

private:
    int objectsBefore_ = 0;
};

TEST_F(PreviewOpeningTest, AFileWithPicturesAndSoundReportsBoth) {
    // To the end of the last block of sound, past the pictures' (Matroska's times in milliseconds).
    const struct {
        TPreviewMedia media;
        // In units of 100 ns: 50'150'000 is 5.015 s.
        REFERENCE_TIME passLength;
    } cases[] = {{TPreviewMedia::AviWithSound, kAviWithSoundPassLength}, {TPreviewMedia::MatroskaWithSound, 50'150'000}};
    for (const auto& [media, passLength] : cases) {
        SCOPED_TRACE(PreviewMediaPath(media).ToUtf8());
        HRESULT hr = E_FAIL;
        // Two loops tell one pass from the whole: for the Matroska file PassLength stays 5.015 s
        // while Duration and StopPosition become 10.03 s.
        auto source = LoadPreview(PreviewMediaPath(media), hr, [](TFFPushSource& s) { s.SetLoopCount(2); });
        ASSERT_EQ(hr, S_OK);
        IAVConfig& config = *source;
        EXPECT_TRUE(config.HasVideo());
        EXPECT_TRUE(config.HasAudio());
        EXPECT_FALSE(config.HasSubtitle());
        EXPECT_EQ(config.VideoStreamCount(), 1);
        EXPECT_EQ(config.AudioStreamCount(), 1);
        EXPECT_EQ(config.SubtitleStreamCount(), 0);
        EXPECT_EQ(config.GetVideoWidth(), 320);
        EXPECT_EQ(config.GetVideoHeight(), 240);
        EXPECT_EQ(source->PassLength(), passLength);
        EXPECT_EQ(source->Duration(), 2 * passLength);
        EXPECT_EQ(source->StopPosition(), 2 * passLength);
    }
}

TEST_F(PreviewOpeningTest, ASubtitleTrackIsFoundAndItsDecoderOpened) {
    HRESULT hr = E_FAIL;
    auto source = LoadPreview(PreviewMediaPath(TPreviewMedia::Subtitled), hr);
    ASSERT_EQ(hr, S_OK);
    EXPECT_TRUE(source->HasSubtitle());
    EXPECT_EQ(source->SubtitleStreamCount(), 1);
    // The first subtitle stream has been selected; a source without one gives -1, as the test of
    // sound alone shows.
    EXPECT_EQ(source->CurrentSubtitleStream(), 0);
    EXPECT_TRUE(source->HasVideo());
    EXPECT_FALSE(source->HasAudio());
}

TEST_F(PreviewOpeningTest, SoundAloneOffersNoPictures) {
    HRESULT hr = E_FAIL;
    auto source = LoadPreview(PreviewMediaPath(TPreviewMedia::WavOnly), hr);
    ASSERT_EQ(hr, S_OK);
    EXPECT_FALSE(source->HasVideo());
    EXPECT_TRUE(source->HasAudio());
    EXPECT_EQ(source->CurrentSubtitleStream(), -1);
    for (TBCPushPinBitmap* pin : {source->VideoPinYV12(), source->VideoPinRGB32()}) {
        TMediaType type;
        // Position 0 already lies past the end of the list, so the pin has no type to offer. The
        // code is a success code, which is why the exact value is compared.
        EXPECT_EQ(pin->GetMediaType(0, type), VFW_S_NO_MORE_ITEMS);
    }
}

TEST_F(PreviewOpeningTest, SoundIsLeftOutWhenDisabledOrNothingCanPlayIt) {
    struct {
        const char* name;
        bool disable;
        // Each case closes one way only: the first disables sound while the probe says it can
        // play, the second asks for sound while the probe says it cannot.
        bool probe;
    } const cases[] = {{"disabled", true, true}, {"no audio output", false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Must come before the load, which decides there whether sound is taken in.
        SetAudioProbeOverride(c.probe);
        HRESULT hr = E_FAIL;
        auto source = LoadPreview(PreviewMediaPath(TPreviewMedia::AviWithSound), hr,
                                  [&](TFFPushSource& s) { s.SetDisableAudio(c.disable); });
        // Losing the sound is no error as long as there are pictures to show.
        ASSERT_EQ(hr, S_OK);
        EXPECT_FALSE(source->HasAudio());
        EXPECT_EQ(source->AudioStreamCount(), 0);
        EXPECT_EQ(source->CurrentAudioStream(), -1);
        EXPECT_TRUE(source->HasVideo());
    }
}

// Where no sound server answers, sound is left out: a file with pictures and
// sound opens with its pictures alone, and one with sound alone does not
// open, its error naming the missing server.
TEST_F(PreviewOpeningTest, WithoutASoundServerSoundIsLeftOutAndSoundAloneDoesNotOpen) {
    const TAskedSoundServer asked;
    // PulseAudio's client library takes its server from this variable; the socket named here does
    // not exist, so connecting fails.
    const TScopedEnvironment noServer("PULSE_SERVER", "unix:/nonexistent/ostrel-preview-tests");
    HRESULT hr = E_FAIL;
    auto source = LoadPreview(PreviewMediaPath(TPreviewMedia::AviWithSound), hr);
    ASSERT_EQ(hr, S_OK);
    EXPECT_TRUE(source->HasVideo());
    EXPECT_FALSE(source->HasAudio());
    EXPECT_EQ(source->AudioStreamCount(), 0);
    // Lets the first source go before the next is made, so the two never live side by side.
    source.Reset();

    const String wav = PreviewMediaPath(TPreviewMedia::WavOnly);
    source = LoadPreview(wav, hr);
    EXPECT_EQ(hr, E_FAIL);
    // LoadPreview hands back the source even when the load fails, which is how its error text can
    // be read.
    EXPECT_EQ(source->OpenError(), u"Input file " + wav + u" holds only sound, and no sound server answers to play it");
}

// A copy, beside it, of a program stream whose video packs have Share of
// their bytes past the headers changed.
String DamagedPicturesCopy(const char* name, double share) {
    std::vector<uint8_t> bytes = ReadFileBytes(PreviewMediaPath(TPreviewMedia::PicturesEndFirstDvd));
    // A fixed start value makes the damage the same on every run.
    uint32_t key = 7;
    // DVD program streams come in packs of 2048 bytes; a shorter rest at the end is left as it is.
    for (size_t pack = 0; pack + 2048 <= bytes.size(); pack += 2048) {
        // A 14-byte pack header is followed by the start code 00 00 01, which puts the stream id
        // at byte 17. 0xE0 is the first MPEG video stream, so packs of sound stay whole and the
        // file can still play them.
        if (bytes[pack + 17] != 0xE0) continue;
        // A share of 0.05 makes 100 changes per pack and 1.0 makes 2000. Positions are drawn with
        // repeats, so even 1.0 may leave some bytes alone.
        for (int i = 0; i < int(2000 * share); ++i) {
            key = key * 1664525 + 1013904223;
            // Offsets run from 40 to 2039, inside the pack and past its headers. The XOR value
            // runs from 1 to 255, never 0, so each draw really changes the byte it hits.
            bytes[pack + 40 + (key >> 8) % 2000] ^= uint8_t(1 + (key >> 24) % 255);
        }
    }
    const String path = TestFolder() + name;
    // The unnamed stream closes at the end of the statement, so the file is complete before its
    // path is returned.
    std::ofstream(path.ToUtf8(), std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                         std::streamsize(bytes.size()));
    return path;
}

// Pictures that do not decode, taken by FFmpeg's probe for sound (a few
// bytes changed) or for nothing it knows: with a sound server the file plays
// its sound alone; without one it does not open, its error naming the
// pictures rather than the server.
TEST_F(PreviewOpeningTest, APictureStreamThatDoesNotDecodeIsNamedAndTheSoundPlaysAlone) {
    for (const double share : {0.05, 1.0}) {
        SCOPED_TRACE(testing::Message() << share * 100 << " % of the pictures' bytes changed");
        const String file = DamagedPicturesCopy(share < 0.1 ? "few.vob" : "many.vob", share);
        // Needed in every round, because the round before ended with the override at false.
        SetAudioProbeOverride(true);
        HRESULT hr = E_FAIL;
        auto source = LoadPreview(file, hr);
        ASSERT_EQ(hr, S_OK);
        EXPECT_FALSE(source->HasVideo());
        EXPECT_TRUE(source->HasAudio());
        EXPECT_EQ(source->AudioStreamCount(), 1);
        source.Reset();

        // The same damaged file again, now with neither pictures nor sound left to play.
        SetAudioProbeOverride(false);
        source = LoadPreview(file, hr);
        EXPECT_EQ(hr, E_FAIL);
        // Here the pictures are the cause to report: the file does have a picture stream, unlike
        // the WAV file whose error names the server.
        EXPECT_EQ(source->OpenError(), InputFaultMessage(TInputFault::CutShort, file) + u": its pictures do not decode");
    }
}

TEST_F(PreviewOpeningTest, LoopCountBelowOneIsRefused) {
    auto source = MakeIntf<TFFPushSource>(u"Preview source");
    for (const int count : {0, -1}) {
        try {
            // The setter itself throws, so no file needs to be loaded.
            source->SetLoopCount(count);
            ADD_FAILURE() << "no exception for " << count;
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), u"Loop count must be larger than 0");
        }
    }
}

TEST_F(PreviewOpeningTest, InputsThatDoNotOpenFailWithoutAThread) {
    const String folder = TestFolder();
    const std::vector<uint8_t> whole = ReadFileBytes(PreviewMediaPath(TPreviewMedia::MatroskaWithSound));
    std::vector<uint8_t> noise(4096);
    // Repeatable noise: the product is shifted first and then cut to its low byte, so i = 1 gives
    // 7919 >> 3 = 989, stored as 221.
    for (size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<uint8_t>(i * 7919 >> 3);
    const struct {
        const char* name;
        // Forty bytes keep the start of a Matroska file, enough to look like one but too few to
        // describe any track.
        std::vector<uint8_t> bytes;
    } cases[] = {{"random.bin", noise}, {"truncated.mkv", std::vector<uint8_t>(whole.begin(), whole.begin() + 40)}};
    // Never written to the folder, so it stands for a file that does not exist.
    std::vector<String> paths = {folder + "missing.avi"};
    for (const auto& c : cases) {
        // Closed at the end of each round, so the loads below find the files fully written.
        TFileStream file(folder + c.name, fmCreate);
        file.WriteBuffer(c.bytes.data(), static_cast<int>(c.bytes.size()));
        paths.push_back(folder + c.name);
    }
    for (const String& path : paths) {
        SCOPED_TRACE(path.ToUtf8());
        // Starts as success here, so the load has to report the failure itself.
        HRESULT hr = S_OK;
        auto source = LoadPreview(path, hr);
        EXPECT_EQ(hr, E_FAIL);
        // A marker that GetCurFile must clear: it succeeds after a failed load, but with an empty
        // name.
        String opened = u"?";
        EXPECT_EQ(source->GetCurFile(opened, nullptr), S_OK);
        EXPECT_TRUE(opened.empty());
    }
}

// Without a type the input is a stream as a whole; either way the kept type
// is marked as compressed over time, in samples of one byte.
TEST_F(PreviewOpeningTest, ALoadedSourceGivesItsFileAndTheTypeItKept) {
    const TMediaType given = VideoInfoType(MEDIASUBTYPE_YV12, 16, 16, 0);
    struct {
        const char* name;
        const AM_MEDIA_TYPE* type;
        TGUID major, format;
    } const cases[] = {{"no type", nullptr, MEDIATYPE_Stream, GUID_NULL},
                       {"a video type", &given.get(), MEDIATYPE_Video, FORMAT_VideoInfo}};
    const String path = PreviewMediaPath(TPreviewMedia::VideoOnly);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto source = MakeIntf<TFFPushSource>(u"Preview source");
        // Load is called directly because the media type is its second argument, so the loop count
        // and show mode are set by hand first.
        source->SetLoopCount(1);
        source->SetShowMode(TAVShowMode::smYv12);
        ASSERT_EQ(source->Load(path, c.type), S_OK);
        String opened;
        TMediaType kept;
        ASSERT_EQ(source->GetCurFile(opened, &kept.get()), S_OK);
        EXPECT_EQ(opened, path);
        EXPECT_EQ(kept->majortype, c.major);
        EXPECT_EQ(kept->formattype, c.format);
        // The format block must keep its length when a type is given, and be empty when none is.
        EXPECT_EQ(kept->cbFormat, c.type ? c.type->cbFormat : 0u);
        EXPECT_TRUE(kept->bTemporalCompression);
        EXPECT_EQ(kept->lSampleSize, 1u);
    }
}

TEST_F(PreviewOpeningTest, ARegisteredStreamLoadsByItsURL) {
    auto stream = std::make_shared<TBytesStream>(ReadFileBytes(PreviewMediaPath(TPreviewMedia::MatroskaWithSound)));
    const int id = RegisterStream(stream);
    HRESULT hr = E_FAIL;
    auto source = LoadPreview(StreamURL(id), hr);
    EXPECT_EQ(hr, S_OK);
    // The source keeps the stream alive while it plays it.
    stream.reset();
    // The test has dropped its own pointer, so the stream can still be found only because the
    // source holds it.
    EXPECT_NE(StreamFromURL(StreamURL(id)), nullptr);
    source.Reset();
    // The registry does not own the stream: once the source goes, the lookup gives null even
    // though the id is still registered.
    EXPECT_EQ(StreamFromURL(StreamURL(id)), nullptr);
    UnregisterStream(id);

    // An id no longer registered fails like any other input that cannot be opened, with E_FAIL and
    // no exception.
    auto unknown = LoadPreview(StreamURL(id), hr);
    EXPECT_EQ(hr, E_FAIL);
}

} // namespace

