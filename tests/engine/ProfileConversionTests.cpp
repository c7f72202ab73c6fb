// Every built-in profile converts a wide HD source with 5.1 sound, a small
// 4:3 one with mono sound and one of odd size sampled 4:4:4, and its output
// has the codecs, picture size, frame rate, sampling and container the
// profile promises: what devices and discs play, 4:2:0 at even sizes unless
// the format asks for another sampling. One case per profile: a profile
// added to the built-in table is covered without further work.
// A profile of fixed picture size fits every source into it at the source's
// display aspect, on black.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "TestMedia.h"
#include "engine/AVConverter.h"
#include "engine/AVProfileList.h"
#include "engine/AVProfiles.h"
#include "engine/BuiltinProfiles.h"
#include "platform/rtl/DataFolder.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Threads.h"

namespace {

using namespace std::chrono_literals;

// One second at ten pictures a second: long enough for rate changes and
// encoder delays to show (every check allows a tenth of a second), short
// enough for the whole table under the sanitizers.
constexpr int kSourceTenths = 10;
constexpr int kSourceRate = 10;
constexpr double kSourceSeconds = kSourceTenths / 10.0;
constexpr int kSourcePictures = kSourceRate * kSourceTenths / 10;

struct TSource {
    const char* name;
    int width;
    int height;
    int channels;
    int sampleRate;
    const char* codec = "mpeg4";
    AVPixelFormat pixelFormat = AV_PIX_FMT_NONE;
};

constexpr TSource kSources[] = {{"wide.mkv", 1280, 720, 6, 48000},
                                {"small.mkv", 320, 240, 1, 8000},
                                {"odd444.mkv", 641, 359, 2, 44100, "ffv1", AV_PIX_FMT_YUV444P}};

const TAVProfileList& Builtins() {
    static const auto list = [] {
        auto made = std::make_unique<TAVProfileList>(nullptr);
        AddBuiltinProfiles(*made);
        return made;
    }();
    return *list;
}

// Categories in case names, by ordinal.
constexpr const char* kCategoryTags[] = {
    "CommonVideo", "HdVideo",        "IPhone",       "IPad",          "IPodAppleTv", "AndroidPhone",
    "AndroidTablet", "FeaturePhone", "Psp",          "PlayStation",   "Xbox",        "Nintendo",
    "PortablePlayer", "Tv",          "WebVideo",     "Disc",          "DvCamcorder", "Audio",
    "Ringtone",      "Images",       "User"};
static_assert(std::size(kCategoryTags) == ProfileCategoryNames.size());

// The category's tag and the ASCII words of the description: "iPhone 高清
// (H.264, 1280x720)" of the iPhone category is "IPhone_iPhone_H264_1280x720".
std::string CaseName(const TAVProfile& profile) {
    std::string name = "Uncategorised";
    for (size_t i = 0; i < ProfileCategoryNames.size(); ++i)
        if (profile.Category() == String(ProfileCategoryNames[i])) name = kCategoryTags[i];
    bool separated = true;
    for (const char c : profile.Description().ToUtf8()) {
        if (std::isalnum(static_cast<unsigned char>(c))) {
            if (separated) name += '_';
            name += c;
            separated = false;
        } else if (c != '.' && c != '-') {
            separated = true;
        }
    }
    return name;
}

// Unique names, by list index.
std::vector<std::string> CaseNames() {
    std::vector<std::string> names;
    std::set<std::string> taken;
    for (int i = 0; i < Builtins().Count(); ++i) {
        const std::string base = CaseName(*Builtins().Items(i));
        std::string name = base;
        for (int n = 2; !taken.insert(name).second; ++n) name = base + "_" + std::to_string(n);
        names.push_back(name);
    }
    return names;
}

// Converts Source into Output as the application does: a fresh converter with
// the profile applied. The error and its log line; empty on success.
std::string Convert(const TAVProfile& profile, const String& source, const String& output,
                    const std::function<void(TAVConvertOptions&)>& adjust = {}) {
    std::string error;
    std::atomic<bool> ended = false;
    TAVConverter converter(nullptr);
    profile.ApplyToConverter(converter);
    if (adjust) adjust(*converter.ConvertOptions());
    converter.InputFiles()->Add(source);
    converter.OutputFiles()->Add(output);
    // A run that fails while opening ends without OnComplete.
    converter.OnError = [&](TObject*, const String& message, const String& log, bool& handled) {
        error = (message + ": " + log).ToUtf8();
        handled = true;
        ended = true;
    };
    converter.OnComplete = [&](TObject*) { ended = true; };
    converter.StartConversion(nullptr);
    const auto deadline = std::chrono::steady_clock::now() + 120s;
    while (!ended) {
        if (std::chrono::steady_clock::now() > deadline) return "timed out";
        CheckSynchronize(10);
    }
    return error;
}

// The codec of an encoder name; where the name is empty, the muxer's default for File.
AVCodecID CodecOf(const std::string& encoder, const AVOutputFormat* muxer, const std::string& file,
                  AVMediaType type) {
    if (encoder.empty()) return avlib::av_guess_codec(muxer, nullptr, file.c_str(), nullptr, type);
    const AVCodec* codec = avlib::avcodec_find_encoder_by_name(encoder.c_str());
    return codec ? codec->id : AV_CODEC_ID_NONE;
}

// What a profile promises of its output, read from the options it gives a converter.
struct TPromise {
    std::string muxer; // empty: none fits
    bool sequence = false; // numbered pictures, one file each
    AVCodecID videoCodec = AV_CODEC_ID_NONE; // none: no video
    int width = 0; // 0: the source's
    int height = 0;
    double rate = 0; // 0: the source's
    // The profile's, else what devices and discs play; empty for pictures: the encoder's choice.
    std::string pixelFormat;
    AVCodecID audioCodec = AV_CODEC_ID_NONE; // none: no sound
    int sampleRate = 0; // 0: any
    int channels = 0;

    TPromise(const TAVProfile& profile, const String& output) {
        TAVConverter converter(nullptr);
        profile.ApplyToConverter(converter);
        const TAVConvertOptions& options = *converter.ConvertOptions();
        const std::string file = output.ToUtf8();
        const AVOutputFormat* format =
            options.OutputFormat().empty()
                ? avlib::av_guess_format(nullptr, file.c_str(), nullptr)
                : avlib::av_guess_format(options.OutputFormat().ToUtf8().c_str(), nullptr, nullptr);
        if (!format) return;
        muxer = format->name;
        sequence = avlib::av_filename_number_test(file.c_str()) != 0;
        if (const TVideoOptions& video = *options.VideoOptions(); !video.VideoDisable()) {
            videoCodec = CodecOf(video.VideoCodecName(), format, file, AVMEDIA_TYPE_VIDEO);
            width = video.FrameWidth();
            height = video.FrameHeight();
            if (const TRational& r = *video.FrameRate(); r.num()) rate = static_cast<double>(r.num()) / r.den();
            if (video.PixelFormat() >= 0)
                pixelFormat = avlib::av_get_pix_fmt_name(static_cast<AVPixelFormat>(video.PixelFormat()));
            else if (!dynamic_cast<const TAVImageProfile*>(&profile))
                pixelFormat = "yuv420p";
        }
        // Pictures have no sound.
        const TAudioOptions& audio = *options.AudioOptions();
        if (!dynamic_cast<const TAVImageProfile*>(&profile) && !audio.AudioDisable()) {
            audioCodec = CodecOf(audio.AudioCodecName().ToUtf8(), format, file, AVMEDIA_TYPE_AUDIO);
            sampleRate = audio.AudioSampleRate();
            channels = audio.AudioChannels();
        }
    }
};

// How a muxer's files read back where that differs from the muxer's name alone.
struct TContainer {
    const char* muxer;
    const char* demuxer;
    // The major brand of ISO media files, with and without video.
    const char* brand = "";
    const char* soundOnlyBrand = "";
    // The sound travels inside the pictures and ends with them.
    bool soundInPictures = false;
    // Program streams: the size of every pack, the sector size of the disc.
    size_t packSize = 0;
};

constexpr const char* kIsoMedia = "mov,mp4,m4a,3gp,3g2,mj2";
constexpr TContainer kContainers[] = {{"mp4", kIsoMedia, "isom", "isom"},
                                      {"mov", kIsoMedia, "qt  ", "qt  "},
                                      {"3gp", kIsoMedia, "3gp4", "3gp4"},
                                      {"3g2", kIsoMedia, "3g2a", "3g2a"},
                                      {"psp", kIsoMedia, "MSNV", "MSNV"},
                                      {"ipod", kIsoMedia, "M4V ", "M4A "},
                                      {"matroska", "matroska,webm"},
                                      {"vob", "mpeg", "", "", false, 2048},
                                      {"dvd", "mpeg", "", "", false, 2048},
                                      {"vcd", "mpeg", "", "", false, 2324},
                                      {"svcd", "mpeg", "", "", false, 2324},
                                      {"mp2", "mp3"},
                                      {"dv", "dv", "", "", true}};

TContainer ContainerOf(const TPromise& promise) {
    for (const TContainer& container : kContainers)
        if (promise.muxer == container.muxer) return container;
    return {promise.muxer.c_str(), promise.muxer.c_str()};
}

// Whether File is a sequence of packs of Size bytes, each starting with a pack header.
bool IsPacked(const String& file, size_t size) {
    const std::vector<uint8_t> bytes = ReadFileBytes(file);
    if (bytes.empty() || bytes.size() % size != 0) return false;
    for (size_t at = 0; at < bytes.size(); at += size)
        if (bytes[at] != 0 || bytes[at + 1] != 0 || bytes[at + 2] != 1 || bytes[at + 3] != 0xBA) return false;
    return true;
}

void ExpectContainer(const String& file, const TTestMediaInfo& info, const TPromise& promise) {
    const TContainer container = ContainerOf(promise);
    EXPECT_EQ(info.format, container.demuxer) << promise.muxer;
    EXPECT_EQ(info.brand, promise.videoCodec != AV_CODEC_ID_NONE ? container.brand : container.soundOnlyBrand)
        << promise.muxer;
    if (container.packSize) {
        EXPECT_TRUE(IsPacked(file, container.packSize)) << promise.muxer << ": packs of " << container.packSize;
    }
}

void ExpectVideo(const TTestStreamInfo* video, const TPromise& promise, int width, int height) {
    ASSERT_NE(video, nullptr);
    const double rate = promise.rate ? promise.rate : kSourceRate;
    EXPECT_EQ(video->codec, avlib::avcodec_get_name(promise.videoCodec));
    EXPECT_EQ(video->width, width);
    EXPECT_EQ(video->height, height);
    if (!promise.pixelFormat.empty()) {
        EXPECT_EQ(video->pixelFormat, promise.pixelFormat);
    }
    EXPECT_NEAR(video->frameRate, rate, 0.01);
    // Pictures for the whole source, give or take one source picture: the
    // last one is not stretched when the rate changes.
    EXPECT_NEAR(video->packets / rate, kSourceSeconds, 1.0 / kSourceRate) << video->packets << " pictures";
}

void ExpectAudio(const TTestStreamInfo* audio, const TPromise& promise, double sourceSeconds) {
    ASSERT_NE(audio, nullptr);
    EXPECT_EQ(audio->codec, avlib::avcodec_get_name(promise.audioCodec));
    if (promise.sampleRate) {
        EXPECT_EQ(audio->sampleRate, promise.sampleRate);
    }
    if (promise.channels) {
        EXPECT_EQ(audio->channels, promise.channels);
    }
    // Give or take the encoder's delay and padding.
    EXPECT_NEAR(audio->decoded, sourceSeconds, 0.1);
}

// The numbered pictures of Pattern that exist, from 1 on.
std::vector<String> Pictures(const String& pattern) {
    std::vector<String> pictures;
    std::array<char, 4096> name{};
    for (;;) {
        std::snprintf(name.data(), name.size(), pattern.ToUtf8().c_str(), static_cast<int>(pictures.size()) + 1);
        if (!FileExists(String(name.data()))) return pictures;
        pictures.emplace_back(name.data());
    }
}

// Each picture of a sequence is a file of the promised codec and size. Which
// demuxer opens one is not checked: a picture read whole by the first probe
// is named by its content ("jpeg_pipe"), a larger one by its file extension
// ("image2").
void ExpectPictures(const String& pattern, const TPromise& promise, int width, int height) {
    const std::vector<String> pictures = Pictures(pattern);
    EXPECT_EQ(pictures.size(), static_cast<size_t>(kSourcePictures)) << "one per source picture";
    for (const String& picture : pictures) {
        SCOPED_TRACE(picture.ToUtf8());
        const TTestMediaInfo info = ReadTestMedia(picture);
        ASSERT_EQ(info.streams.size(), 1u);
        EXPECT_EQ(info.streams[0].codec, avlib::avcodec_get_name(promise.videoCodec));
        EXPECT_EQ(info.streams[0].width, width);
        EXPECT_EQ(info.streams[0].height, height);
    }
}

// The sources are made once per test program.
class EveryBuiltinProfile : public testing::TestWithParam<int> {
protected:
    static void SetUpTestSuite() {
        sourceFolder_ = IncludeTrailingPathDelimiter(DataFolder()) + "ProfileSources/";
        ForceDirectories(sourceFolder_);
        for (size_t i = 0; i < std::size(kSources); ++i) {
            const TSource& source = kSources[i];
            TTestTrack video = VideoTrack(source.width, source.height, source.codec, kSourceRate);
            video.pixelFormat = source.pixelFormat;
            WriteTestMedia(sourceFolder_ + source.name,
                           {video, AudioTrack(source.channels, "pcm_s16le", source.sampleRate)}, kSourceTenths);
            sourceSound_[i] = ReadTestMedia(sourceFolder_ + source.name).Find(AVMEDIA_TYPE_AUDIO)->decoded;
        }
    }

    static String sourceFolder_;
    // Seconds of sound in each source: whole blocks of samples, a little more than kSourceSeconds.
    static std::array<double, std::size(kSources)> sourceSound_;
};

String EveryBuiltinProfile::sourceFolder_;
std::array<double, std::size(kSources)> EveryBuiltinProfile::sourceSound_;

TEST_P(EveryBuiltinProfile, ConvertsToWhatItPromises) {
    const TAVProfile& profile = *Builtins().Items(GetParam());
    SCOPED_TRACE(profile.Description().ToUtf8());
    for (size_t i = 0; i < std::size(kSources); ++i) {
        const TSource& source = kSources[i];
        SCOPED_TRACE(source.name);
        const String output = ChangeFileExt(TestFolder() + source.name, profile.GetExtension());
        const TPromise promise(profile, output);
        ASSERT_FALSE(promise.muxer.empty()) << "no container for " << output.ToUtf8();
        ASSERT_EQ(Convert(profile, sourceFolder_ + source.name, output), "");
        if (promise.sequence) {
            ExpectPictures(output, promise, promise.width ? promise.width : source.width,
                           promise.height ? promise.height : source.height);
            continue;
        }
        // The source's size, made even for subsampled chroma.
        const int even = promise.pixelFormat.empty() ? ~0 : ~1;
        const int width = promise.width ? promise.width : source.width & even;
        const int height = promise.height ? promise.height : source.height & even;
        const TTestMediaInfo info = ReadTestMedia(output);
        ExpectContainer(output, info, promise);
        const TTestStreamInfo* video = info.Find(AVMEDIA_TYPE_VIDEO);
        if (promise.videoCodec == AV_CODEC_ID_NONE) {
            EXPECT_EQ(video, nullptr);
        } else {
            ExpectVideo(video, promise, width, height);
        }
        const TTestStreamInfo* audio = info.Find(AVMEDIA_TYPE_AUDIO);
        if (promise.audioCodec == AV_CODEC_ID_NONE) {
            EXPECT_EQ(audio, nullptr);
        } else {
            double sound = sourceSound_[i];
            if (ContainerOf(promise).soundInPictures && video) sound = std::min(sound, video->end - video->start);
            ExpectAudio(audio, promise, sound);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(ProfileConversion, EveryBuiltinProfile, testing::Range(0, Builtins().Count()),
                         [](const testing::TestParamInfo<int>& info) {
                             static const std::vector<std::string> names = CaseNames();
                             return names[static_cast<size_t>(info.param)];
                         });

// A source of one shape into a profile of fixed size: the frame the output
// has, its sample aspect, and where the source's picture lies in it (the
// rest is black).
struct TFitCase {
    const char* name;
    int width;
    int height;
    AVRational sampleAspect;
    const char* profile; // the start of a built-in profile's description
    int frameWidth;
    int frameHeight;
    AVRational frameAspect;
    TPictureArea picture;
};

const TFitCase kFitCases[] = {
    {"portrait", 720, 1280, {1, 1}, "安卓手机 高清", 1280, 720, {1, 1}, {437, 0, 406, 720}},
    {"dvd-wide", 720, 576, {64, 45}, "安卓手机 高清", 1280, 720, {1, 1}, {0, 0, 1280, 720}},
    {"ntsc-4-3", 720, 480, {8, 9}, "安卓手机 高清", 1280, 720, {1, 1}, {160, 0, 960, 720}},
    {"wide-4-3", 480, 360, {4, 3}, "iPad 4:3 全屏", 1024, 768, {1, 1}, {0, 96, 1024, 576}},
    {"landscape", 1280, 720, {1, 1}, "DVD PAL", 720, 576, {16, 15}, {0, 72, 720, 432}},
    {"portrait-dvd", 720, 1280, {1, 1}, "DVD NTSC", 720, 480, {8, 9}, {208, 0, 304, 480}},
};

const TAVProfile& BuiltinStartingWith(const char* description) {
    for (int i = 0; i < Builtins().Count(); ++i)
        if (Builtins().Items(i)->Description().ToUtf8().starts_with(description)) return *Builtins().Items(i);
    throw Exception("no built-in profile " + String(description));
}

bool SameAspect(AVRational a, AVRational b) {
    const auto square = [](AVRational r) { return r.num == 0 || r.num == r.den; };
    return square(a) ? square(b) : !square(b) && av_cmp_q(a, b) == 0;
}

TEST(FixedSizeProfile, FitsEverySourceAtItsDisplayAspectOnBlack) {
    constexpr int kMargin = 6; // the scaler blurs the picture's edge into the black
    constexpr int kBlack = 16;
    const int grey = TestPictureLuma(0);
    for (const TFitCase& fit : kFitCases) {
        SCOPED_TRACE(fit.name);
        const TAVProfile& profile = BuiltinStartingWith(fit.profile);
        TTestTrack video = VideoTrack(fit.width, fit.height);
        video.sampleAspect = fit.sampleAspect;
        const String source = TestFolder() + fit.name + ".mkv";
        WriteTestMedia(source, {video}, 1);
        const String output = ChangeFileExt(TestFolder() + fit.name + "-out", profile.GetExtension());
        ASSERT_EQ(Convert(profile, source, output), "");
        const TTestMediaInfo media = ReadTestMedia(output);
        const TTestStreamInfo* info = media.Find(AVMEDIA_TYPE_VIDEO);
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(info->width, fit.frameWidth);
        EXPECT_EQ(info->height, fit.frameHeight);
        EXPECT_TRUE(SameAspect(info->aspect, fit.frameAspect)) << info->aspect.num << ":" << info->aspect.den;
        const TPictureArea& p = fit.picture;
        EXPECT_NEAR(TestPictureLuma(output, 0, p.x + kMargin, p.y + kMargin, p.width - 2 * kMargin,
                                    p.height - 2 * kMargin),
                    grey, 4);
        const int right = p.x + p.width, bottom = p.y + p.height;
        const TPictureArea bars[] = {{0, 0, p.x - kMargin, fit.frameHeight},
                                     {right + kMargin, 0, fit.frameWidth - right - kMargin, fit.frameHeight},
                                     {0, 0, fit.frameWidth, p.y - kMargin},
                                     {0, bottom + kMargin, fit.frameWidth, fit.frameHeight - bottom - kMargin}};
        for (const TPictureArea& bar : bars)
            if (bar.width > 0 && bar.height > 0) {
                EXPECT_NEAR(TestPictureLuma(output, 0, bar.x, bar.y, bar.width, bar.height), kBlack, 4)
                    << "bar at " << bar.x << "," << bar.y << " " << bar.width << "x" << bar.height;
            }
    }
}

// A source a few pixels on a side into the profile of the source's own size
// in 4:2:0: a side off the chroma grid is cut down to it, or scaled up to one
// cell of it where cutting would leave nothing, so that every such picture
// converts.
struct TTinyCase {
    int width;
    int height;
    int outputWidth;
    int outputHeight;
};

const TTinyCase kTinyCases[] = {{1, 1, 2, 2},  {1, 2, 2, 2},   {2, 1, 2, 2},   {2, 2, 2, 2},   {3, 3, 2, 2},
                                {3, 1, 2, 2},  {1, 3, 2, 2},   {4, 4, 4, 4},   {1, 64, 2, 64}, {64, 1, 64, 2},
                                {5, 4, 4, 4}};

TEST(TinyPicture, ConvertsOnTheChromaGrid) {
    const TAVProfile& profile = BuiltinStartingWith("MP4 视频 (H.264 + AAC, 原始尺寸)");
    for (const TTinyCase& tiny : kTinyCases) {
        const std::string size = std::to_string(tiny.width) + "x" + std::to_string(tiny.height);
        SCOPED_TRACE(size);
        const String source = TestFolder() + size + ".mkv";
        WriteTestMedia(source, {VideoTrack(tiny.width, tiny.height, "libvpx")}, 3);
        const String output = TestFolder() + size + ".mp4";
        ASSERT_EQ(Convert(profile, source, output), "");
        const TTestMediaInfo media = ReadTestMedia(output);
        const TTestStreamInfo* video = media.Find(AVMEDIA_TYPE_VIDEO);
        ASSERT_NE(video, nullptr);
        EXPECT_EQ(video->width, tiny.outputWidth);
        EXPECT_EQ(video->height, tiny.outputHeight);
        EXPECT_EQ(DecodePictures(output).size(), 3u);
    }
}

// A DV frame carries the sound of its picture: from a source of any common
// frame rate, every DV profile keeps the pictures the rate change makes of
// the whole source, the last one too, each with its sound.
TEST(DvProfile, KeepsEveryPictureWithItsSoundFromAnySourceRate) {
    constexpr AVRational kSourceRates[] = {{24, 1}, {25, 1}, {30000, 1001}, {30, 1},
                                           {48, 1}, {50, 1}, {60, 1},       {120, 1}};
    std::vector<const TAVProfile*> profiles;
    for (int i = 0; i < Builtins().Count(); ++i)
        if (Builtins().Items(i)->Category() == String(ProfileCategoryNames[static_cast<size_t>(TProfileCategory::pcDvCamcorder)]))
            profiles.push_back(Builtins().Items(i));
    ASSERT_EQ(profiles.size(), 4u) << "PAL and NTSC, DV and DV50";
    for (const AVRational rate : kSourceRates) {
        const std::string name = std::to_string(rate.num) + "-" + std::to_string(rate.den);
        TTestTrack video = VideoTrack(64, 48, "mpeg4", rate.num);
        video.frameRateBase = rate.den;
        const String source = TestFolder() + name + ".mkv";
        WriteTestMedia(source, {video, AudioTrack(2, "pcm_s16le", 44100)}, 5);
        const TTestStreamInfo sourcePictures = *ReadTestMedia(source).Find(AVMEDIA_TYPE_VIDEO);
        const double sourceSeconds = sourcePictures.packets / av_q2d(rate);
        for (const TAVProfile* profile : profiles) {
            SCOPED_TRACE(name + " fps to " + profile->Description().ToUtf8());
            const String output = TestFolder() + name + ".dv";
            ASSERT_EQ(Convert(*profile, source, output), "");
            const TPromise promise(*profile, output);
            const TTestMediaInfo info = ReadTestMedia(output);
            const TTestStreamInfo* pictures = info.Find(AVMEDIA_TYPE_VIDEO);
            const TTestStreamInfo* sound = info.Find(AVMEDIA_TYPE_AUDIO);
            ASSERT_TRUE(pictures && sound);
            // The whole source: the constant-rate sync may repeat a few pictures where the rates beat
            // (its drift bound is over a picture), and the last picture lasts an output frame.
            const double seconds = pictures->packets / promise.rate;
            EXPECT_GE(seconds, sourceSeconds - 1 / promise.rate);
            EXPECT_LE(seconds, sourceSeconds + 0.15);
            EXPECT_NEAR(sound->decoded, seconds, 0.001);
        }
    }
}

// An MP3's cover picture is no video to convert: the file converts as sound
// only, as FLAC, OGG and WAV files do, in a video profile as in an audio one.
TEST(CoverPicture, ConvertsAsSoundOnly) {
    const String source = TestFolder() + "cover.mp3";
    WriteTestMp3(source, 1, true, true);
    const double sound = ReadTestMedia(source).Find(AVMEDIA_TYPE_AUDIO)->decoded;
    for (const char* description : {"MP4 视频 (H.264 + AAC, 原始尺寸)", "PS3 AVI (Xvid + MP3", "MP3 音频 标准音质",
                                    "M4A 音频"}) {
        SCOPED_TRACE(description);
        const TAVProfile& profile = BuiltinStartingWith(description);
        const String output = ChangeFileExt(TestFolder() + "cover-out", profile.GetExtension());
        ASSERT_EQ(Convert(profile, source, output), "");
        const TTestMediaInfo info = ReadTestMedia(output);
        EXPECT_EQ(info.Find(AVMEDIA_TYPE_VIDEO), nullptr);
        ASSERT_NE(info.Find(AVMEDIA_TYPE_AUDIO), nullptr);
        EXPECT_NEAR(info.Find(AVMEDIA_TYPE_AUDIO)->decoded, sound, 0.1);
    }
}

// The index each picture of Output shows: a video file, or the sequence of pictures its pattern names.
std::vector<int> PictureIndices(const String& output, bool sequence) {
    std::vector<int> indices;
    const auto read = [&](const AVFrame& frame, double) {
        indices.push_back(ReadTestPictureIndex(frame.data[0], frame.linesize[0]));
    };
    if (!sequence) {
        ForEachDecodedFrame(output, AVMEDIA_TYPE_VIDEO, read);
        return indices;
    }
    for (const String& picture : Pictures(output)) ForEachDecodedFrame(picture, AVMEDIA_TYPE_VIDEO, read);
    return indices;
}

// Cut marks at 1 and 3 s of a source of 25 pictures a second give the
// pictures from 1 s to the one before 3 s, in a video file and in a sequence
// of pictures alike, and the sound from 1 s: the marks count from the first
// picture, as the preview does, not from the sound's earlier start (an AAC
// encoder's priming in Matroska).
TEST(CutMarks, KeepThePicturesAndTheSoundBetweenThem) {
    for (const char* codec : {"mpeg4", "libx264"}) {
        TTestTrack video = VideoTrack(160, 120, codec, 25);
        video.pictures = TTestPictures::Numbered;
        const String source = TestFolder() + codec + ".mkv";
        WriteTestMedia(source, {video, AudioTrack(2, "aac", 48000)}, 40);
        for (const char* description : {"MP4 视频 (H.264 + AAC, 原始尺寸)", "JPEG 图片序列"}) {
            SCOPED_TRACE(codec + std::string(" to ") + description);
            const TAVProfile& profile = BuiltinStartingWith(description);
            const String output = ChangeFileExt(TestFolder() + codec, profile.GetExtension());
            ASSERT_EQ(Convert(profile, source, output,
                              [](TAVConvertOptions& options) {
                                  options.SetStartTime(1000000);
                                  options.SetRecordingTime(2000000);
                              }),
                      "");
            const bool sequence = TPromise(profile, output).sequence;
            const std::vector<int> indices = PictureIndices(output, sequence);
            ASSERT_EQ(indices.size(), 50u);
            EXPECT_EQ(indices.front(), 25);
            EXPECT_EQ(indices.back(), 74);
            if (sequence) continue;
            // The sound starts with the first picture, give or take a few samples of the packet the seek
            // lands on: before it by the encoder's priming, as a whole file's does.
            const String whole = TestFolder() + "whole.mp4";
            ASSERT_EQ(Convert(profile, source, whole), "");
            const TTestMediaInfo cut = ReadTestMedia(output), uncut = ReadTestMedia(whole);
            const TTestStreamInfo* sound = cut.Find(AVMEDIA_TYPE_AUDIO);
            const TTestStreamInfo* wholeSound = uncut.Find(AVMEDIA_TYPE_AUDIO);
            ASSERT_TRUE(sound && wholeSound);
            EXPECT_NEAR(sound->start, wholeSound->start, 0.01);
        }
    }
}

} // namespace
