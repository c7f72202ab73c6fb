/*
 * Checks the profile classes: their published properties, their creation by class name, what
 * applying one does to a converter's options, the values shown to a user, and their INI keys. Most
 * of the applying is table driven: a case prepares two sets of options alike, applies the profile
 * to one, writes the expected changes into the other and compares them property by property. Two
 * tests run a real conversion that must fail with a clear message. The INI tests write a profile
 * under an index and read it back, also from incomplete or unusable values.
 */
#include "engine/AVProfiles.h"

#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <functional>
#include <memory>

#include "PublishedProps.h"
#include "TestMedia.h"
#include "engine/AVConverter.h"
#include "platform/rtl/ClassInfo.h"
#include "platform/rtl/IniFiles.h"
#include "platform/rtl/SyncObjs.h"
#include "platform/rtl/Threads.h"
#include "platform/rtl/UnitRegistry.h"

namespace {

TEST(AVProfiles, PublishedDeclarations) {
    // One expected property: its name, kind and declared default, in the order in which the class
    // publishes them.
    struct TDecl {
        const char* name;
        TTypeKind kind;
        int32_t def;
    };
    // Compares a class with the three common properties followed by its own. The size check comes
    // first, so an added or missing property fails before the lists are walked. Its ASSERT leaves
    // only this lambda, and the classes after it are still checked.
    const auto expect = [](TClass cls, const std::vector<TDecl>& own) {
        // After TComponent's Name and Tag, and TAVProfile's three.
        std::vector<TDecl> all{{"Description", tkUString, None}, {"Extension", tkUString, None},
                               {"Category", tkUString, None}};
        all.insert(all.end(), own.begin(), own.end());
        const auto props = cls->Properties();
        ASSERT_EQ(props.size(), all.size() + 2) << cls->ClassName().ToUtf8();
        for (size_t i = 0; i < all.size(); ++i) {
            // Skips Name and Tag, which come first from TComponent.
            const TPropInfo* prop = props[i + 2];
            EXPECT_EQ(prop->Name(), String(all[i].name)) << cls->ClassName().ToUtf8();
            EXPECT_EQ(prop->Kind(), all[i].kind) << all[i].name;
            EXPECT_EQ(prop->Default(), all[i].def) << all[i].name;
        }
    };
    std::vector<TDecl> audio{{"SampleRate", tkInteger, None},      {"AudioEncoder", tkEnumeration, None},
                             {"AudioChannels", tkEnumeration, None}, {"AudioBitrate", tkFloat, None},
                             {"Format", tkEnumeration, None},      {"Options", tkClass, None}};
    expect(TAVCustomAudioProfile::StaticClass(), audio);
    // A video profile publishes the six audio properties first and then its own eight: 2 + 3 + 6 +
    // 8 = 19 in all.
    std::vector<TDecl> video(audio);
    video.insert(video.end(), {{"FrameWidth", tkInteger, None},
                               {"FrameHeight", tkInteger, None},
                               {"VideoEncoder", tkEnumeration, None},
                               {"FrameRate", tkEnumeration, None},
                               {"VideoBitrate", tkInteger, None},
                               {"Pass", tkInteger, 1},
                               {"FrameAspectRatio", tkEnumeration, None},
                               {"FrameSize", tkEnumeration, None}});
    expect(TAVCustomVideoProfile::StaticClass(), video);
    // The frame size is worked out from width and height, so it can be read but not set.
    EXPECT_FALSE(TAVCustomVideoProfile::StaticClass()->FindProperty("FrameSize")->HasWriter());
    expect(TAVVcdProfile::StaticClass(), {{"Target", tkEnumeration, 0}});
    expect(TAVDv50Profile::StaticClass(), {{"Target", tkEnumeration, 0}});
    expect(TAVImageProfile::StaticClass(), {{"ImageType", tkEnumeration, 0}});
    expect(TAVX264Profile::StaticClass(), {{"preset", tkEnumeration, None}});
}

TEST(AVProfiles, StreamableClassesAreCreatedByNameButNotTheX264Preset) {
    // Registers the classes by name; FinalizeUnits takes them out again, so the lookups by name
    // belong between the two calls.
    InitializeUnits();
    TComponent owner(nullptr);
    for (const char* name : {"TAVVcdProfile", "TAVSVcdProfile", "TAVDvdProfile", "TAVDvProfile", "TAVDv50Profile",
                             "TAVImageProfile", "TAVCustomAudioProfile", "TAVCustomVideoProfile"})
        EXPECT_EQ(FindClass(name)->CreateComponent(&owner)->ClassName(), String(name));
    // This class works when constructed directly, but it is not registered and so cannot be found
    // by name.
    EXPECT_EQ(GetClass("TAVX264Profile"), nullptr);
    FinalizeUnits();
    EXPECT_EQ(GetClass("TAVVcdProfile"), nullptr);
}

TEST(AVProfiles, ConstructorValues) {
    TAVVcdProfile vcd(nullptr);
    EXPECT_EQ(vcd.Description(), "VCD");
    EXPECT_EQ(vcd.GetExtension(), ".mpg");
    EXPECT_EQ(vcd.Target(), TAVTarget::pal);
    EXPECT_EQ(TAVDvdProfile(nullptr).GetExtension(), ".vob");
    EXPECT_EQ(TAVDv50Profile(nullptr).Description(), "DV50");
    EXPECT_EQ(TAVImageProfile(nullptr).Description(), "Image Sequence Profile");
    TAVX264Profile x264(nullptr);
    EXPECT_EQ(x264.Preset(), TPreset::medium);
    EXPECT_EQ(x264.GetExtension(), ".mp4");
    // A new custom profile has no options and is in no list, hence the index of -1.
    TAVCustomVideoProfile video(nullptr);
    EXPECT_EQ(video.Pass(), 0);
    EXPECT_EQ(video.Options()->Count(), 0);
    EXPECT_EQ(video.Index(), -1);
}

// --- Applying ---

std::unique_ptr<TAVCustomVideoProfile> VideoProfile(TCustomVideoEncoder encoder, int width, int height) {
    // With no owner component, the unique_ptr is the only one to free the profile.
    auto profile = std::make_unique<TAVCustomVideoProfile>(nullptr);
    profile->SetVideoEncoder(encoder);
    // A width and height of 0 mean that the profile sets no size, which several cases below use.
    profile->SetFrameWidth(width);
    profile->SetFrameHeight(height);
    return profile;
}

// Serves any profile class with a SetTarget. The result is the base type, which is all that
// applying needs.
template <class T>
std::unique_ptr<TAVProfile> Target(TAVTarget target) {
    auto profile = std::make_unique<T>(nullptr);
    profile->SetTarget(target);
    return profile;
}

// Rates are fractions, so that 29.97 pictures a second can be given exactly as 30000/1001.
void SetRate(TAVConvertOptions& o, int num, int den) {
    o.VideoOptions()->FrameRate()->SetNum(num);
    o.VideoOptions()->FrameRate()->SetDen(den);
}

// A profile applied to a converter whose options Prepare set up must leave
// the options as Prepare and then Expect would.
struct TApplyCase {
    const char* what;
    // A function rather than a finished profile: gtest copies its parameters, and a unique_ptr
    // cannot be copied.
    std::function<std::unique_ptr<TAVProfile>()> make;
    std::function<void(TAVConvertOptions&)> expect;
    // Does nothing unless a case gives its own, so most cases start from the options as
    // constructed.
    std::function<void(TAVConvertOptions&)> prepare = [](TAVConvertOptions&) {};
};

// Lets gtest name a failing case by its description instead of printing raw bytes.
std::ostream& operator<<(std::ostream& os, const TApplyCase& c) { return os << c.what; }

class ProfileApplies : public testing::TestWithParam<TApplyCase> {};

// Prepares the converter's options and a separate set in the same way, then applies the profile to
// the first and the expected changes to the second.
TEST_P(ProfileApplies, ExactlyItsOptions) {
    TAVConverter converter(nullptr);
    GetParam().prepare(*converter.ConvertOptions());
    TAVConvertOptions expected;
    GetParam().prepare(expected);
    GetParam().expect(expected);

    EXPECT_TRUE(GetParam().make()->ApplyToConverter(converter));

    TAVConvertOptions& actual = *converter.ConvertOptions();
    // Walks all the paths found, not only those a case sets, so a profile that changes an option
    // its case does not mention fails as well.
    for (const String& path : LeafPaths(&expected))
        EXPECT_EQ(PropText(&actual, path), PropText(&expected, path)) << path.ToUtf8();
    // The pixel format is compared directly instead of by a property path.
    EXPECT_EQ(actual.VideoOptions()->PixelFormat(), expected.VideoOptions()->PixelFormat());
}

// The part common to both VCD targets. Height, frame rate and codec options depend on the target
// and are added by each case.
void Vcd(TAVConvertOptions& o) {
    o.VideoOptions()->SetVideoCodecName("mpeg1video");
    o.VideoOptions()->SetPixelFormat(AV_PIX_FMT_YUV420P);
    o.AudioOptions()->SetAudioCodecName("mp2");
    o.SetOutputFormat("vcd");
    o.VideoOptions()->SetFrameWidth(352);
    o.VideoOptions()->SetFrameAspectRatio(4.0f / 3.0f);
    o.VideoOptions()->SetBitrate(1150000);
    o.AudioOptions()->SetBitrate(224000);
    o.AudioOptions()->SetAudioSampleRate(44100);
    o.AudioOptions()->SetAudioChannels(2);
    o.MuxerOptions()->SetMuxPreload(0.44f);
}

// Sets no channel count and no mux preload, unlike VCD, so the profile must leave both as they
// were.
void Svcd(TAVConvertOptions& o) {
    o.VideoOptions()->SetVideoCodecName("mpeg2video");
    o.VideoOptions()->SetPixelFormat(AV_PIX_FMT_YUV420P);
    o.AudioOptions()->SetAudioCodecName("mp2");
    o.SetOutputFormat("svcd");
    o.VideoOptions()->SetFrameWidth(480);
    o.VideoOptions()->SetFrameAspectRatio(4.0f / 3.0f);
    o.VideoOptions()->SetBitrate(2040000);
    o.AudioOptions()->SetBitrate(224000);
    o.AudioOptions()->SetAudioSampleRate(44100);
}

// Like SVCD it leaves the channel count alone, but the sound is AC-3 at 48000 Hz.
void Dvd(TAVConvertOptions& o) {
    o.VideoOptions()->SetVideoCodecName("mpeg2video");
    o.VideoOptions()->SetPixelFormat(AV_PIX_FMT_YUV420P);
    o.AudioOptions()->SetAudioCodecName("ac3");
    o.SetOutputFormat("dvd");
    o.VideoOptions()->SetFrameWidth(720);
    o.VideoOptions()->SetFrameAspectRatio(4.0f / 3.0f);
    o.VideoOptions()->SetBitrate(6000000);
    o.AudioOptions()->SetBitrate(448000);
    o.AudioOptions()->SetAudioSampleRate(48000);
}

// Names no codecs, bit rates or codec options, so a DV profile must not touch them. The height
// follows the target, and the pixel format follows both target and kind.
void Dv(TAVConvertOptions& o, int height, AVPixelFormat format) {
    o.SetOutputFormat("dv");
    o.VideoOptions()->SetFrameWidth(720);
    o.VideoOptions()->SetFrameHeight(height);
    o.VideoOptions()->SetFrameAspectRatio(4.0f / 3.0f);
    o.VideoOptions()->SetPixelFormat(format);
    o.AudioOptions()->SetAudioSampleRate(48000);
    o.AudioOptions()->SetAudioChannels(2);
}

// The codec options in the expected texts stand in the order in which applying leaves them: one
// already there keeps its place, and a new one goes to the end.
INSTANTIATE_TEST_SUITE_P(
    AVProfiles, ProfileApplies,
    testing::Values(
        TApplyCase{"VCD PAL", [] { return Target<TAVVcdProfile>(TAVTarget::pal); },
                   [](TAVConvertOptions& o) {
                       Vcd(o);
                       o.VideoOptions()->SetFrameHeight(288);
                       SetRate(o, 25, 1);
                       // The group size "g" comes before the other options, because the profile
                       // adds it first: 15 at 25 pictures a second, 18 for the NTSC and film
                       // targets.
                       o.CodecOptions()->SetCommaText(
                           "g=15,maxrate=1150000,minrate=1150000,bufsize=327680,packetsize=2324,muxrate=1411200");
                   }},
        TApplyCase{"VCD NTSC", [] { return Target<TAVVcdProfile>(TAVTarget::ntsc); },
                   [](TAVConvertOptions& o) {
                       Vcd(o);
                       // NTSC differs from PAL in three things only: 240 rows instead of 288, the
                       // frame rate and the group size.
                       o.VideoOptions()->SetFrameHeight(240);
                       SetRate(o, 30000, 1001);
                       o.CodecOptions()->SetCommaText(
                           "g=18,maxrate=1150000,minrate=1150000,bufsize=327680,packetsize=2324,muxrate=1411200");
                   }},
        TApplyCase{"SVCD NTSC replaces an option in place and appends the group size",
                   [] { return Target<TAVSVcdProfile>(TAVTarget::ntsc); },
                   [](TAVConvertOptions& o) {
                       Svcd(o);
                       o.VideoOptions()->SetFrameHeight(480);
                       SetRate(o, 30000, 1001);
                       // The prepared "bufsize=1" is at the front. "g=18" is appended after it,
                       // then the profile's own bufsize overwrites the first entry where it
                       // stands, and the remaining options follow.
                       o.CodecOptions()->SetCommaText(
                           "bufsize=1835008,g=18,maxrate=2516000,minrate=0,scan_offset=1,packetsize=2324");
                   },
                   [](TAVConvertOptions& o) { o.CodecOptions()->Add("bufsize=1"); }},
        TApplyCase{"DVD PAL", [] { return Target<TAVDvdProfile>(TAVTarget::pal); },
                   [](TAVConvertOptions& o) {
                       Dvd(o);
                       o.VideoOptions()->SetFrameHeight(576);
                       SetRate(o, 25, 1);
                       o.CodecOptions()->SetCommaText(
                           "g=15,maxrate=9000000,minrate=0,bufsize=1835008,packetsize=2048,muxrate=10080000");
                   }},
        TApplyCase{"DVD film", [] { return Target<TAVDvdProfile>(TAVTarget::film); },
                   [](TAVConvertOptions& o) {
                       // Film takes the 480 rows and the group size of NTSC, but runs at
                       // 24000/1001, about 23.98 pictures a second.
                       Dvd(o);
                       o.VideoOptions()->SetFrameHeight(480);
                       SetRate(o, 24000, 1001);
                       o.CodecOptions()->SetCommaText(
                           "g=18,maxrate=9000000,minrate=0,bufsize=1835008,packetsize=2048,muxrate=10080000");
                   }},
        TApplyCase{"DV PAL", [] { return Target<TAVDvProfile>(TAVTarget::pal); },
                   [](TAVConvertOptions& o) {
                       // PAL DV stores its colour as 4:2:0 and NTSC DV as 4:1:1, so the pixel
                       // format depends on the target.
                       Dv(o, 576, AV_PIX_FMT_YUV420P);
                       SetRate(o, 25, 1);
                   }},
        TApplyCase{"DV NTSC", [] { return Target<TAVDvProfile>(TAVTarget::ntsc); },
                   [](TAVConvertOptions& o) {
                       Dv(o, 480, AV_PIX_FMT_YUV411P);
                       SetRate(o, 30000, 1001);
                   }},
        TApplyCase{"DV50 is DV with 4:2:2 pictures", [] { return Target<TAVDv50Profile>(TAVTarget::ntsc); },
                   [](TAVConvertOptions& o) {
                       // Same size and rate as NTSC DV; only the pixel format differs, and it
                       // stays 4:2:2 here instead of 4:1:1.
                       Dv(o, 480, AV_PIX_FMT_YUV422P);
                       SetRate(o, 30000, 1001);
                   }},
        TApplyCase{"image sequence", [] { return std::make_unique<TAVImageProfile>(nullptr); },
                   [](TAVConvertOptions& o) { o.SetThreadCount(1); },
                   [](TAVConvertOptions& o) { o.SetThreadCount(4); }},
        TApplyCase{"x264 preset",
                   [] {
                       auto profile = std::make_unique<TAVX264Profile>(nullptr);
                       // The preset is passed on by its enumerator's name as a single codec
                       // option. The profile chooses no encoder and no output format.
                       profile->SetPreset(TPreset::veryslow);
                       return profile;
                   },
                   [](TAVConvertOptions& o) { o.CodecOptions()->SetCommaText("preset=veryslow"); }},
        TApplyCase{"custom audio",
                   [] {
                       auto profile = std::make_unique<TAVCustomAudioProfile>(nullptr);
                       profile->SetAudioEncoder(TCustomAudioEncoder::MP3);
                       profile->SetFormat(TCustomAVFormat::F_MKV);
                       profile->SetAudioBitrate(12.2);
                       profile->SetSampleRate(22050);
                       profile->SetAudioChannels(TCustomAudioChannels::mono1);
                       // Three kinds of line: a new option, one without an equals sign, which is
                       // dropped, and one that is already set in the converter.
                       profile->Options()->SetCommaText("cutoff=15000,no-name-line,b=1");
                       return profile;
                   },
                   [](TAVConvertOptions& o) {
                       // An audio profile switches off pictures and subtitles, so that only sound
                       // is written.
                       o.VideoOptions()->SetVideoDisable(true);
                       o.SubtitleOptions()->SetSubtitleDisable(true);
                       o.AudioOptions()->SetAudioCodecName("libmp3lame");
                       o.SetOutputFormat("matroska");
                       // Profile rates are in thousands of bits per second and may have a
                       // fraction: 12.2 x 1000 = 12200.
                       o.AudioOptions()->SetBitrate(12200);
                       o.AudioOptions()->SetAudioSampleRate(22050);
                       o.AudioOptions()->SetAudioChannels(1);
                       // The prepared "b=5" keeps its first place and takes the new value 1;
                       // "cutoff" comes after it although the profile lists it first.
                       o.CodecOptions()->SetCommaText("b=1,cutoff=15000");
                   },
                   [](TAVConvertOptions& o) { o.CodecOptions()->SetCommaText("b=5"); }},
        TApplyCase{"custom audio without a format keeps the chosen one; AAC is FFmpeg's own",
                   [] {
                       // Only the channels are set. The sample rate, the bit rate and the format
                       // are left unset in the profile, so the converter keeps its own, including
                       // the prepared "mp4".
                       auto profile = std::make_unique<TAVCustomAudioProfile>(nullptr);
                       profile->SetAudioChannels(TCustomAudioChannels::stereo2);
                       return profile;
                   },
                   [](TAVConvertOptions& o) {
                       o.VideoOptions()->SetVideoDisable(true);
                       o.SubtitleOptions()->SetSubtitleDisable(true);
                       o.AudioOptions()->SetAudioCodecName("aac");
                       o.AudioOptions()->SetAudioChannels(2);
                   },
                   [](TAVConvertOptions& o) { o.SetOutputFormat("mp4"); }},
        TApplyCase{"custom audio on copied audio only disables video and subtitles",
                   [] {
                       // Encoder, format, bit rate and an option are all set, to show that none of
                       // them is applied when the sound is copied and not encoded.
                       auto profile = std::make_unique<TAVCustomAudioProfile>(nullptr);
                       profile->SetAudioEncoder(TCustomAudioEncoder::MP3);
                       profile->SetFormat(TCustomAVFormat::F_AVI);
                       profile->SetAudioBitrate(128);
                       profile->Options()->Add("cutoff=1");
                       return profile;
                   },
                   [](TAVConvertOptions& o) {
                       o.VideoOptions()->SetVideoDisable(true);
                       o.SubtitleOptions()->SetSubtitleDisable(true);
                   },
                   [](TAVConvertOptions& o) { o.AudioOptions()->SetAudioStreamCopy(true); }},
        TApplyCase{"H.264 adds the x264 defaults and keeps one pass",
                   [] {
                       // Video rate, frame rate and aspect ratio are all set here, so this case
                       // covers the optional video settings as well.
                       auto profile = VideoProfile(TCustomVideoEncoder::H264, 1280, 720);
                       profile->SetVideoBitrate(2500);
                       profile->SetFrameRate(TCustomFrameRate::r2997);
                       profile->SetFrameAspectRatio(TAVAspectRatio::AR4_3);
                       // The profile's own options go in first and the x264 defaults over them, so
                       // this level of 30 ends up as 41 in the expected text, still in first
                       // place.
                       profile->Options()->SetCommaText("level=30");
                       return profile;
                   },
                   [](TAVConvertOptions& o) {
                       o.SubtitleOptions()->SetSubtitleDisable(true);
                       o.AudioOptions()->SetAudioCodecName("aac");
                       // A profile whose channels were not chosen asks for mono, also when it is a
                       // video profile.
                       o.AudioOptions()->SetAudioChannels(1);
                       o.VideoOptions()->SetVideoCodecName("libx264");
                       o.VideoOptions()->SetPixelFormat(AV_PIX_FMT_YUV420P);
                       o.CodecOptions()->SetCommaText("level=41,preset=faster,mbd=rd");
                       o.VideoOptions()->SetFrameWidth(1280);
                       o.VideoOptions()->SetFrameHeight(720);
                       // The rate of 2500 is given in thousands, so the encoder gets 2500 x 1000
                       // bits per second.
                       o.VideoOptions()->SetBitrate(2500000);
                       o.VideoOptions()->SetFrameAspectRatio(4.0f / 3.0f);
                       SetRate(o, 30000, 1001);
                   },
                   [](TAVConvertOptions& o) { o.SetThreadCount(4); }},
        TApplyCase{"H.263 takes one thread; no size keeps the chosen one",
                   [] {
                       auto profile = VideoProfile(TCustomVideoEncoder::H263, 0, 0);
                       // A pass that is set is handed on to the converter. Other video cases leave
                       // it at 0 and expect the converter's pass to stay.
                       profile->SetPass(1);
                       return profile;
                   },
                   [](TAVConvertOptions& o) {
                       o.SubtitleOptions()->SetSubtitleDisable(true);
                       o.AudioOptions()->SetAudioCodecName("aac");
                       o.AudioOptions()->SetAudioChannels(1);
                       // Undoes the disabling done in the preparation: a video profile switches
                       // pictures back on.
                       o.VideoOptions()->SetVideoDisable(false);
                       o.VideoOptions()->SetVideoCodecName("h263");
                       o.VideoOptions()->SetPixelFormat(AV_PIX_FMT_YUV420P);
                       o.VideoOptions()->SetPass(1);
                       // Replaces the prepared 4 threads, whereas the H.264 case keeps them.
                       o.SetThreadCount(1);
                   },
                   [](TAVConvertOptions& o) {
                       o.SetThreadCount(4);
                       // The profile's size is 0 x 0, so 640 x 480 must still be there afterwards.
                       o.VideoOptions()->SetFrameWidth(640);
                       o.VideoOptions()->SetFrameHeight(480);
                       o.VideoOptions()->SetVideoDisable(true);
                   }},
        TApplyCase{"a huge video rate is clamped, not overflowed",
                   [] {
                       auto profile = VideoProfile(TCustomVideoEncoder::XVID, 0, 0);
                       // Multiplied by 1000 this does not fit an int, so the result must stop at
                       // INT_MAX and not wrap around to a wrong, possibly negative, rate.
                       profile->SetVideoBitrate(INT_MAX);
                       // A rate below zero counts as not set, so no audio bit rate appears among
                       // the expected options.
                       profile->SetAudioBitrate(-5);
                       return profile;
                   },
                   [](TAVConvertOptions& o) {
                       o.SubtitleOptions()->SetSubtitleDisable(true);
                       o.AudioOptions()->SetAudioCodecName("aac");
                       o.AudioOptions()->SetAudioChannels(1);
                       o.VideoOptions()->SetVideoCodecName("libxvid");
                       o.VideoOptions()->SetPixelFormat(AV_PIX_FMT_YUV420P);
                       o.VideoOptions()->SetBitrate(INT_MAX);
                   }}));

TEST(AVProfiles, ThreadCountIsOneForTheEncodersThatNeedIt) {
    for (int e = 0; e < static_cast<int>(kValueCount<TCustomVideoEncoder::FLV>); ++e) {
        const auto encoder = static_cast<TCustomVideoEncoder>(e);
        // A new converter for each encoder, since a count lowered to 1 in one round would
        // otherwise hide what the next round does.
        TAVConverter converter(nullptr);
        converter.ConvertOptions()->SetThreadCount(8);
        VideoProfile(encoder, 0, 0)->ApplyToConverter(converter);
        // These four encoders get one thread; any other must leave the chosen 8 alone.
        const bool single = encoder == TCustomVideoEncoder::H263 || encoder == TCustomVideoEncoder::WMV2 ||
                            encoder == TCustomVideoEncoder::RV20 || encoder == TCustomVideoEncoder::FLV;
        EXPECT_EQ(converter.ConvertOptions()->ThreadCount(), single ? 1 : 8) << EnumName(encoder).ToUtf8();
    }
}

TEST(AVProfiles, TargetsAppendTheirGroupSizeOnEveryApplication) {
    TAVConverter converter(nullptr);
    auto dvd = Target<TAVDvdProfile>(TAVTarget::ntsc);
    dvd->ApplyToConverter(converter);
    dvd->ApplyToConverter(converter);
    EXPECT_EQ(converter.ConvertOptions()->CodecOptions()->IndexOf("g=18"), 0);
    // The first application leaves six options. The second overwrites five of them in place but
    // appends "g=18" again, which makes 6 + 1 = 7, and the first "g=18" is still at index 0.
    EXPECT_EQ(converter.ConvertOptions()->CodecOptions()->Count(), 7);
}

// Every encoder and container a profile can name exists in the FFmpeg we run
// on, except AMR-NB, which Debian's default FFmpeg libraries do not have.
TEST(AVProfiles, NamedEncodersAndMuxersExist) {
    // One converter serves all three loops, because each application overwrites the name that is
    // checked next.
    TAVConverter converter(nullptr);
    for (int e = 0; e < static_cast<int>(kValueCount<TCustomVideoEncoder::FLV>); ++e) {
        VideoProfile(static_cast<TCustomVideoEncoder>(e), 0, 0)->ApplyToConverter(converter);
        const AVCodec* codec =
            avlib::avcodec_find_encoder_by_name(converter.ConvertOptions()->VideoOptions()->VideoCodecName().c_str());
        ASSERT_NE(codec, nullptr) << e;
        // A name could also belong to an encoder of another kind, so the media type is checked
        // besides the mere existence.
        EXPECT_EQ(codec->type, AVMEDIA_TYPE_VIDEO);
    }
    for (int e = 0; e < static_cast<int>(kValueCount<TCustomAudioEncoder::AMR_NB>); ++e) {
        TAVCustomAudioProfile profile(nullptr);
        profile.SetAudioEncoder(static_cast<TCustomAudioEncoder>(e));
        profile.ApplyToConverter(converter);
        const std::string name = converter.ConvertOptions()->AudioOptions()->AudioCodecName().ToUtf8();
        // For this encoder only the name is compared, so the test does not depend on whether the
        // installed libraries have it.
        if (profile.AudioEncoder() == TCustomAudioEncoder::AMR_NB) {
            EXPECT_EQ(name, "libopencore_amrnb");
            continue;
        }
        const AVCodec* codec = avlib::avcodec_find_encoder_by_name(name.c_str());
        ASSERT_NE(codec, nullptr) << name;
        EXPECT_EQ(codec->type, AVMEDIA_TYPE_AUDIO);
    }
    // Starts at 1, so ordinal 0 is not expected to name a container.
    for (int f = 1; f < static_cast<int>(kValueCount<TCustomAVFormat::F_MKV>); ++f) {
        TAVCustomAudioProfile profile(nullptr);
        profile.SetFormat(static_cast<TCustomAVFormat>(f));
        profile.ApplyToConverter(converter);
        const std::string name = converter.ConvertOptions()->OutputFormat().ToUtf8();
        // With no file name and no MIME type given, the muxer must be found by its short name
        // alone.
        EXPECT_NE(avlib::av_guess_format(name.c_str(), nullptr, nullptr), nullptr) << name;
    }
}

// Where the installed FFmpeg has no AMR-NB encoder (Debian's default
// libraries), a user profile asking for it fails when the conversion opens,
// and the error names the encoder.
TEST(AVProfiles, AmrNbProfileFailsClearlyWhenTheConversionOpens) {
    // The library has to be loaded before the encoder lookup on the next line.
    LoadAVLib();
    if (avlib::avcodec_find_encoder_by_name("libopencore_amrnb")) GTEST_SKIP() << "this FFmpeg has AMR-NB";
    const String folder = TestFolder();
    WriteTestMedia(folder + "in.nut", {AudioTrack(1)});
    TAVCustomAudioProfile profile(nullptr);
    profile.SetAudioEncoder(TCustomAudioEncoder::AMR_NB);
    profile.SetFormat(TCustomAVFormat::F_3GP);
    profile.SetSampleRate(8000);
    // The error handler writes to these and to the event by reference, so they are declared before
    // the converter and destroyed after it.
    String message, log;
    TEvent failed;
    TAVConverter converter(nullptr); // freed first: waits for its worker
    profile.ApplyToConverter(converter);
    converter.InputFiles()->Add(folder + "in.nut");
    converter.OutputFiles()->Add(folder + "out.3gp");
    // The strings are stored before the event is set, so they are complete once the wait returns.
    converter.OnError = [&](TObject*, const String& m, const String& l, bool& handled) {
        message = m;
        log = l;
        handled = true;
        failed.SetEvent();
    };
    converter.StartConversion(nullptr);
    // This wait does not run calls queued for the main thread, so the error has to arrive without
    // its help. The limit of 30 seconds ends the test if no error comes.
    ASSERT_EQ(failed.WaitFor(30000), wrSignaled);
    EXPECT_EQ(message, "Unknown Codec Name");
    // The message is general; it is the log line that tells the user which encoder is not there.
    EXPECT_EQ(log, "Encoder libopencore_amrnb is not available\n");
}

// WebM takes none of the encoders a profile can name: a user profile asking
// for it fails when the header is written, and the log line says why.
TEST(AVProfiles, WebmProfileFailsClearly) {
    LoadAVLib();
    const String folder = TestFolder();
    WriteTestMedia(folder + "in.nut", {VideoTrack(64, 48), AudioTrack(1)});
    TAVCustomVideoProfile profile(nullptr);
    // H.264 is a valid encoder by itself, so the conversion gets past opening it and fails only
    // when the WebM header is refused.
    profile.SetVideoEncoder(TCustomVideoEncoder::H264);
    profile.SetFormat(TCustomAVFormat::F_WEBM);
    String message, log;
    // A plain bool is enough: the callback sets it on the same thread that reads it in the loop
    // below.
    bool completed = false;
    TAVConverter converter(nullptr);
    profile.ApplyToConverter(converter);
    converter.InputFiles()->Add(folder + "in.nut");
    converter.OutputFiles()->Add(folder + "out.webm");
    // Both come on the main thread: a failed transcode still completes.
    converter.OnError = [&](TObject*, const String& m, const String& l, bool& handled) {
        message = m;
        log = l;
        handled = true;
    };
    converter.OnComplete = [&](TObject*) { completed = true; };
    converter.StartConversion(nullptr);
    // Callbacks for the main thread run only while it calls CheckSynchronize, so the test polls in
    // short steps and gives up after 30 seconds.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!completed && std::chrono::steady_clock::now() < deadline) CheckSynchronize(10);
    ASSERT_TRUE(completed);
    // Completion alone does not mean success: a caller has to ask Failed as well.
    EXPECT_TRUE(converter.Failed());
    EXPECT_EQ(message, "Could not write header for output file  (incorrect codec parameters ?): Invalid argument");
    // Pos counts from 1 and returns 0 when the text is not found.
    EXPECT_NE(Pos("WebM", log), 0) << log.ToUtf8();
}

// --- Display values ---

TEST(AVProfiles, FrameSizeIsTheFirstTableRowOfTheSize) {
    // The size is looked up in a table by width and height together, and the first row that
    // matches wins. The values are read after each change, so the result follows the current size.
    auto profile = VideoProfile(TCustomVideoEncoder::H264, 852, 480);
    EXPECT_EQ(profile->FrameSize(), fsWvga);
    profile->SetFrameWidth(1366);
    profile->SetFrameHeight(768);
    EXPECT_EQ(profile->FrameSize(), fsWxga);
    profile->SetFrameWidth(1920);
    profile->SetFrameHeight(1080);
    EXPECT_EQ(profile->FrameSize(), fsHd1080);
    // Now 1080 x 1080: the height still matches a row, but the pair does not, which gives
    // fsOriginal.
    profile->SetFrameWidth(1080);
    EXPECT_EQ(profile->FrameSize(), fsOriginal);
    EXPECT_EQ(GetPropValue(profile.get(), "FrameSize").AsString(), "fsOriginal");
    // The enumerator's ordinal is the index into the table, so rows and enumerators must be kept
    // in the same order.
    EXPECT_STREQ(FrameSizeTable[static_cast<size_t>(fsVga)].name, "vga(640x480)");
}

TEST(AVProfiles, DisplayNamesAndFrameRateValue) {
    auto profile = VideoProfile(TCustomVideoEncoder::MSMPEGV3, 0, 0);
    // The display names are the enumerators' own spelling, not the names FFmpeg uses for its
    // encoders.
    profile->SetAudioEncoder(TCustomAudioEncoder::PCM_S16LE);
    EXPECT_EQ(profile->VideoEncoderName(), "MSMPEGV3");
    EXPECT_EQ(profile->AudioEncoderName(), "PCM_S16LE");
    // With no frame rate chosen the value is 0, not some usual rate.
    EXPECT_EQ(profile->FrameRateValue(), 0);
    profile->SetFrameRate(TCustomFrameRate::r2397);
    // This value is the short decimal for showing. A conversion gets an exact fraction, as with
    // r2997 and 30000/1001 in the H.264 case.
    EXPECT_DOUBLE_EQ(profile->FrameRateValue(), 23.97);
    profile->SetFrameRate(TCustomFrameRate::r1499);
    EXPECT_DOUBLE_EQ(profile->FrameRateValue(), 14.99);
}

// --- INI keys ---

std::vector<String> SectionKeys(const TCustomIniFile& ini) {
    // Collects the key names in the order of the section, so a comparison also notices keys that
    // were written in another order.
    TStringList keys;
    ini.ReadSection(kProfileSection, keys);
    std::vector<String> result;
    for (int i = 0; i < keys.Count(); ++i) result.push_back(keys[i]);
    return result;
}

TEST(AVProfiles, VideoProfileWritesItsKeysWithTheIndex) {
    auto profile = VideoProfile(TCustomVideoEncoder::FLV, 640, 480);
    profile->SetDescription("Flash");
    profile->SetAudioBitrate(96.5);
    profile->Options()->SetCommaText("a=1,\"b=two words\"");
    TMemIniFile ini("");
    // The index is put at the end of each key name, so many profiles can share one section.
    profile->WriteToIni(ini, 3);

    // Ten keys common to both kinds, then five for video. Pass and FrameAspectRatio are not among
    // them, so they do not survive saving and loading.
    const std::vector<String> expected{"Description3",  "Extension3",   "Category3",    "IsVideo3",
                                       "SampleRate3",   "AudioEncoder3", "AudioChannels3", "AudioBitrate3",
                                       "Format3",       "Options3",     "FrameWidth3",  "FrameHeight3",
                                       "VideoEncoder3", "FrameRate3",   "VideoBitrate3"};
    EXPECT_EQ(SectionKeys(ini), expected);
    EXPECT_TRUE(ini.ReadBool(kProfileSection, "IsVideo3", false));
    EXPECT_EQ(ini.ReadInteger(kProfileSection, "FrameWidth3", 0), 640);
    // Enumerations are stored as ordinals, so putting a new value between existing ones would
    // change the meaning of files already saved.
    EXPECT_EQ(ini.ReadInteger(kProfileSection, "VideoEncoder3", -1), static_cast<int>(TCustomVideoEncoder::FLV));
    EXPECT_EQ(ini.ReadString(kProfileSection, "AudioBitrate3", ""), "96.5");

    TAVCustomAudioProfile audio(nullptr);
    TMemIniFile audioIni("");
    audio.WriteToIni(audioIni, 0);
    EXPECT_EQ(SectionKeys(audioIni).size(), 10u);
    // The default passed here is true, so a false result shows that the key was written and not
    // just left out.
    EXPECT_FALSE(audioIni.ReadBool(kProfileSection, "IsVideo0", true));
}

TEST(AVProfiles, ReadingBackRestoresTheStoredValues) {
    auto written = VideoProfile(TCustomVideoEncoder::XVID, 1366, 768);
    // A comma and text outside ASCII must come back unchanged, and so must the quoted option with
    // a space further down.
    written->SetDescription("名字, 带逗号");
    written->SetExtension(".avi");
    written->SetCategory("常用视频");
    written->SetSampleRate(32000);
    written->SetAudioEncoder(TCustomAudioEncoder::RA1);
    written->SetAudioChannels(TCustomAudioChannels::stereo2);
    written->SetAudioBitrate(12.2);
    written->SetFormat(TCustomAVFormat::F_MKV);
    written->Options()->SetCommaText("x=1,\"y=a b\"");
    written->SetFrameRate(TCustomFrameRate::r30);
    written->SetVideoBitrate(35000);
    TMemIniFile ini("");
    written->WriteToIni(ini, 7);

    TAVCustomVideoProfile read(nullptr);
    // Index 7 is read without any profiles 0 to 6 in the file: a single profile does not depend on
    // its neighbours.
    read.ReadFromIni(ini, 7);
    // The stored properties are compared by their text. FrameSize needs no entry, since it follows
    // from width and height.
    for (const char* name : {"Description", "Extension", "Category", "SampleRate", "AudioEncoder", "AudioChannels",
                             "AudioBitrate", "Format", "Options", "FrameWidth", "FrameHeight", "VideoEncoder",
                             "FrameRate", "VideoBitrate"})
        EXPECT_EQ(PropText(&read, name), PropText(written.get(), name)) << name;
}

TEST(AVProfiles, MissingKeysAndUnknownOrdinalsKeepTheCurrentValues) {
    // The values set up to the INI text differ from those of a new profile, so a value that was
    // kept can be told from one that was reset.
    auto profile = VideoProfile(TCustomVideoEncoder::MPEG4, 320, 240);
    profile->SetDescription("kept");
    profile->SetExtension(".mp4");
    profile->SetAudioEncoder(TCustomAudioEncoder::MP3);
    profile->SetFormat(TCustomAVFormat::F_AVI);
    profile->SetAudioBitrate(128);
    profile->Options()->Add("q=1");
    TMemIniFile ini("");
    TStringList lines;
    // Only the width and the category are usable for index 0. Encoder 8 is beyond the last audio
    // encoder, format -1 is below the first, "x" and "lots" are not numbers, and "Description1"
    // belongs to another profile.
    lines.SetText("[Profile]\nFrameWidth0=640\nCategory0=网络视频\nAudioEncoder0=8\nFormat0=-1\n"
                  "VideoEncoder0=x\nAudioBitrate0=lots\nDescription1=other index\n");
    ini.SetStrings(lines);

    profile->ReadFromIni(ini, 0);
    EXPECT_EQ(profile->FrameWidth(), 640);
    EXPECT_EQ(profile->Category(), "网络视频");
    EXPECT_EQ(profile->FrameHeight(), 240);
    EXPECT_EQ(profile->Description(), "kept");
    EXPECT_EQ(profile->GetExtension(), ".mp4");
    // An ordinal out of range must not be cast into the enumeration; the value from before stays.
    EXPECT_EQ(profile->AudioEncoder(), TCustomAudioEncoder::MP3);
    EXPECT_EQ(profile->Format(), TCustomAVFormat::F_AVI);
    EXPECT_EQ(profile->VideoEncoder(), TCustomVideoEncoder::MPEG4);
    EXPECT_EQ(profile->AudioBitrate(), 128);
    // A missing "Options0" key leaves the list as it is instead of emptying it.
    EXPECT_EQ(profile->Options()->CommaText(), "q=1");
}

} // namespace
