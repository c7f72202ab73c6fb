/*
 * Pins the published properties of the conversion option classes and the behaviour that rests on
 * them. Name, kind and declared default are checked first, then the values of a new object, what
 * Assign carries over, which values the setters refuse, how codec option lines are edited, and
 * creation by class name. Many checks reach values through property names or dotted paths such as
 * "VideoOptions.FrameRate.num" rather than through getters, so renaming a property breaks them at
 * run time, not when compiling. PixelFormat has no such path and is checked through its getter.
 */
#include "engine/ConvertOptions.h"

#include <gtest/gtest.h>

#include "PublishedProps.h"
#include "engine/AVUtils.h"
#include "platform/rtl/ClassInfo.h"
#include "platform/rtl/UnitRegistry.h"

namespace {

TEST(ConvertOptions, PublishedDeclarations) {
    // The last column is the default stored in the declaration, not the value a new object holds.
    // TRational declares 25 for num, while FreshValues expects the rates inside new video options
    // to read 0/0.
    ExpectDeclarations(TRational::StaticClass(), {{"num", tkInteger, 25}, {"den", tkInteger, 1}});
    // MaxFrames is a 64-bit property here and a 32-bit one in TVideoOptions. This is why
    // FreshValues expects 9223372036854775807 for audio and 2147483647 for video.
    ExpectDeclarations(TAudioOptions::StaticClass(),
                       {{"AudioChannels", tkInteger, None},       {"AudioSampleRate", tkInteger, None},
                        {"AudioVolume", tkInteger, None},         {"AudioSyncMethod", tkInteger, None},
                        {"AudioDisable", tkEnumeration, None},    {"AudioSampleFmt", tkEnumeration, None},
                        {"AudioStreamCopy", tkEnumeration, None}, {"AudioCodecName", tkUString, None},
                        {"AudioCodecTag", tkInteger, None},       {"AudioLanguage", tkUString, None},
                        {"AudioQScale", tkFloat, None},           {"AudioDriftThreshold", tkFloat, None},
                        {"Bitrate", tkInteger, None},             {"MaxFrames", tkInt64, None}});
    // The string kinds differ within one class: VideoCodecName is tkLString and VideoLanguage is
    // tkUString. TopFieldFirst declares no default although a new object holds -1, while
    // VideoSyncMethod declares its -1.
    ExpectDeclarations(TVideoOptions::StaticClass(),
                       {{"FrameWidth", tkInteger, None},          {"FrameHeight", tkInteger, None},
                        {"VideoCodecName", tkLString, None},      {"VideoDisable", tkEnumeration, None},
                        {"VideoStreamCopy", tkEnumeration, None}, {"VideoCodecTag", tkInteger, None},
                        {"VideoLanguage", tkUString, None},       {"IntraOnly", tkEnumeration, None},
                        {"VideoQscale", tkFloat, None},           {"VideoRcOverrideString", tkUString, None},
                        {"IntraDcPrecision", tkInteger, 8},       {"VideoSyncMethod", tkInteger, -1},
                        {"TopFieldFirst", tkInteger, None},       {"ForceFPS", tkEnumeration, None},
                        {"FrameRate", tkClass, None},             {"InputFrameRate", tkClass, None},
                        {"FrameAspectRatio", tkFloat, None},      {"MeThreshold", tkInteger, None},
                        {"Deinterlace", tkEnumeration, None},     {"Pass", tkInteger, None},
                        {"MaxFrames", tkInteger, None},           {"Bitrate", tkInteger, None},
                        {"ForceKeyFrames", tkClass, None}});
    ExpectDeclarations(TSubtitleOptions::StaticClass(),
                       {{"SubtitleLanguage", tkUString, None},    {"SubtitleCodecName", tkLString, None},
                        {"SubtitleDisable", tkEnumeration, None}, {"SubtitleCodecTag", tkInteger, None}});
    // VideoBitstreamFilters is an object here and a plain string in TFilterOptions. The two share
    // a name but not a kind, so a path has to say which owner is meant.
    ExpectDeclarations(TMuxerOptions::StaticClass(),
                       {{"MuxPreload", tkFloat, None},               {"AudioBitstreamFilters", tkClass, None},
                        {"SubtitleBitstreamFilters", tkClass, None}, {"VideoBitstreamFilters", tkClass, None}});
    ExpectDeclarations(TFilterOptions::StaticClass(),
                       {{"VideoFilters", tkUString, None}, {"AudioFilters", tkUString, None},
                        {"ComplexFilters", tkClass, None}, {"VideoBitstreamFilters", tkUString, None},
                        {"AudioBitstreamFilters", tkUString, None}});
    ExpectDeclarations(TAVConvertOptions::StaticClass(),
                       {{"LimitFileSize", tkInt64, None},   {"AudioOptions", tkClass, None},
                        {"SubtitleOptions", tkClass, None}, {"VideoOptions", tkClass, None},
                        {"MuxerOptions", tkClass, None},    {"FilterOptions", tkClass, None},
                        {"MetaData", tkClass, None},        {"CodecOptions", tkClass, None},
                        {"OutputFormat", tkUString, None},  {"InputFormats", tkClass, None},
                        {"StartTime", tkInt64, None},       {"RecordingTime", tkInt64, None},
                        {"ThreadCount", tkInteger, 1},      {"StreamMaps", tkClass, None}});
    // tkFloat does not tell the width of the number, so the float type behind each such property
    // is checked separately. A getter or setter widened to double would pass the tables above and
    // fail here.
    for (TClass cls : {TAudioOptions::StaticClass(), TVideoOptions::StaticClass(), TMuxerOptions::StaticClass()})
        for (const TPropInfo* prop : cls->Properties())
            if (prop->Kind() == tkFloat) {
                EXPECT_EQ(prop->PropType()->FloatType, ftSingle) << prop->Name().ToUtf8();
            }
    // Without a writer the list cannot be replaced through the property; it is changed in place
    // through the object that ComplexFilters() returns.
    EXPECT_FALSE(TFilterOptions::StaticClass()->FindProperty("ComplexFilters")->HasWriter());
    // tkClass alone would accept an object of a different class, so the declared class itself is
    // compared.
    EXPECT_EQ(TAVConvertOptions::StaticClass()->FindProperty("VideoOptions")->PropType()->ClassType,
              TVideoOptions::StaticClass());
}

TEST(ConvertOptions, SampleFormatNamesFollowFFmpeg) {
    // sfAuto takes ordinal 0, which moves the real formats up by one. For example
    // AV_SAMPLE_FMT_S16 is 1, so sfS16 has to be 2.
    const TTypeInfo* type = TypeInfo<TAVAudioSampleFormat>();
    EXPECT_EQ(GetEnumName(type, 0), String("sfAuto"));
    // FFmpeg's number is the ordinal - 1.
    const std::pair<TAVAudioSampleFormat, AVSampleFormat> pairs[] = {
        {sfU8, AV_SAMPLE_FMT_U8},     {sfS16, AV_SAMPLE_FMT_S16},   {sfS32, AV_SAMPLE_FMT_S32},
        {sfFlt, AV_SAMPLE_FMT_FLT},   {sfDbl, AV_SAMPLE_FMT_DBL},   {sfU8P, AV_SAMPLE_FMT_U8P},
        {sfS16P, AV_SAMPLE_FMT_S16P}, {sfS32P, AV_SAMPLE_FMT_S32P}, {sfFltP, AV_SAMPLE_FMT_FLTP},
        {sfDblP, AV_SAMPLE_FMT_DBLP}, {sfS64, AV_SAMPLE_FMT_S64},   {sfS64P, AV_SAMPLE_FMT_S64P}};
    for (auto [format, av] : pairs) EXPECT_EQ(static_cast<int>(format) - 1, static_cast<int>(av)) << EnumName(format).ToUtf8();
    // AV_SAMPLE_FMT_NB is the number of FFmpeg's formats and so, with the shift by one, also the
    // highest ordinal. The twelve pairs above give 12 for both. An FFmpeg with a further format
    // fails here until the enumeration gains it.
    EXPECT_EQ(type->MaxValue, AV_SAMPLE_FMT_NB);
}

TEST(ConvertOptions, FreshValues) {
    TAVConvertOptions options;
    // Values are compared in their text form, so a Boolean is "False", an enumeration shows its
    // name and the unlimited amounts appear as the largest number of their type.
    const std::pair<const char*, const char*> expected[] = {
        {"LimitFileSize", "9223372036854775807"},
        {"AudioOptions.AudioChannels", "0"},
        {"AudioOptions.AudioSampleRate", "0"},
        {"AudioOptions.AudioVolume", "256"},
        {"AudioOptions.AudioSyncMethod", "0"},
        {"AudioOptions.AudioDisable", "False"},
        {"AudioOptions.AudioSampleFmt", "sfAuto"},
        {"AudioOptions.AudioStreamCopy", "False"},
        {"AudioOptions.AudioCodecName", ""},
        {"AudioOptions.AudioCodecTag", "0"},
        {"AudioOptions.AudioQScale", "-99999"},
        {"AudioOptions.Bitrate", "0"},
        {"AudioOptions.MaxFrames", "9223372036854775807"},
        {"SubtitleOptions.SubtitleCodecName", ""},
        {"SubtitleOptions.SubtitleDisable", "False"},
        {"SubtitleOptions.SubtitleCodecTag", "0"},
        {"VideoOptions.FrameWidth", "0"},
        {"VideoOptions.FrameHeight", "0"},
        {"VideoOptions.VideoCodecName", ""},
        {"VideoOptions.IntraOnly", "False"},
        {"VideoOptions.VideoQscale", "0"},
        {"VideoOptions.IntraDcPrecision", "8"},
        {"VideoOptions.VideoSyncMethod", "-1"},
        {"VideoOptions.TopFieldFirst", "-1"},
        {"VideoOptions.FrameRate.num", "0"},
        {"VideoOptions.FrameRate.den", "0"},
        {"VideoOptions.InputFrameRate.num", "0"},
        {"VideoOptions.InputFrameRate.den", "0"},
        {"VideoOptions.FrameAspectRatio", "0"},
        {"VideoOptions.MeThreshold", "0"},
        {"VideoOptions.Deinterlace", "False"},
        {"VideoOptions.Pass", "0"},
        {"VideoOptions.MaxFrames", "2147483647"},
        {"VideoOptions.Bitrate", "0"},
        {"MuxerOptions.MuxPreload", "0.5"},
        {"FilterOptions.VideoFilters", ""},
        {"FilterOptions.AudioFilters", ""},
        {"OutputFormat", ""},
        {"StartTime", "0"},
        {"RecordingTime", "9223372036854775807"},
        {"ThreadCount", "1"},
    };
    for (const auto& [path, text] : expected) EXPECT_EQ(PropText(&options, path), String(text)) << path;
    // 0.1 has no exact single-precision form, so it is compared as a float instead of through the
    // text table.
    EXPECT_FLOAT_EQ(options.AudioOptions()->AudioDriftThreshold(), 0.1f);
    // PixelFormat is not among the declarations listed above, so no property path leads to it. The
    // value -1 is FFmpeg's AV_PIX_FMT_NONE, no format chosen.
    EXPECT_EQ(options.VideoOptions()->PixelFormat(), -1);
    // Object properties that LeafPaths returns as leaves are read as one text and have to start
    // empty. Walking the paths covers such lists without naming them in the table.
    for (const String& path : LeafPaths(&options))
        if (PropAt(&options, path)->Kind() == tkClass) {
            EXPECT_EQ(PropText(&options, path), String()) << path.ToUtf8();
        }
}

// Every published value but the ones Assign leaves alone.
bool CopiedByAssign(const String& path) { return path != "LimitFileSize" && path != "VideoOptions.ForceFPS"; }

TEST(ConvertOptions, AssignCopiesEverything) {
    TAVConvertOptions source;
    // These three setters accept few values, so the filler is handed ones that are both allowed
    // and different from a new object's: 1 against -1, 255 against -1, and 3 against 0.
    FillDistinct(&source, {{"VideoOptions.TopFieldFirst", 1}, {"VideoOptions.VideoSyncMethod", 255}, {"VideoOptions.Pass", 3}});
    source.VideoOptions()->SetPixelFormat(12);
    TAVConvertOptions target;
    // A limit that matches neither the source nor a new object shows that Assign keeps the
    // target's own value, rather than copying it or resetting it to the default.
    target.SetLimitFileSize(1000);
    target.Assign(&source);

    TAVConvertOptions fresh;
    for (const String& path : LeafPaths(&source)) {
        const String fromSource = PropText(&source, path);
        // A source value equal to the fresh one would let the comparison below pass even if Assign
        // did nothing. Stopping here keeps a property that was not filled from going unnoticed.
        ASSERT_NE(fromSource, PropText(&fresh, path)) << "not filled: " << path.ToUtf8();
        // The exceptions are checked as well: if Assign began to copy LimitFileSize or ForceFPS,
        // the second branch would fail and CopiedByAssign would have to follow.
        if (CopiedByAssign(path))
            EXPECT_EQ(PropText(&target, path), fromSource) << path.ToUtf8();
        else
            EXPECT_NE(PropText(&target, path), fromSource) << path.ToUtf8();
    }
    EXPECT_EQ(target.LimitFileSize(), 1000);
    EXPECT_EQ(target.VideoOptions()->PixelFormat(), 12);
}

TEST(ConvertOptions, AssignedCopyIsIndependent) {
    TAVConvertOptions source;
    source.CodecOptions()->Add("b=1000");
    source.VideoOptions()->FrameRate()->SetNum(30);
    TAVConvertOptions copy;
    copy.Assign(&source);
    // The copy is changed after Assign, at a list, a nested rate and a list inside the filter
    // options. Had Assign shared one of these objects, the change would show up in the source.
    copy.CodecOptions()->Add("ab=64");
    copy.VideoOptions()->FrameRate()->SetNum(25);
    copy.FilterOptions()->ComplexFilters()->Add("[0:v]null");
    EXPECT_EQ(source.CodecOptions()->Count(), 1);
    EXPECT_EQ(source.VideoOptions()->FrameRate()->num(), 30);
    EXPECT_EQ(source.FilterOptions()->ComplexFilters()->Count(), 0);
    // Setters copy into the owned objects rather than taking the given one.
    TRational rate;
    rate.SetNum(24000);
    rate.SetDen(1001);
    // The address is taken before the property is set, so the comparison below proves that the
    // same object stays in place and just its numbers change. The given rate lives on the stack
    // and must not be kept.
    TRational* owned = copy.VideoOptions()->FrameRate();
    SetObjectProp(copy.VideoOptions(), "FrameRate", &rate);
    EXPECT_EQ(copy.VideoOptions()->FrameRate(), owned);
    EXPECT_EQ(owned->num(), 24000);
    EXPECT_EQ(owned->den(), 1001);
}

TEST(ConvertOptions, AutomaticSampleFormatNeverReplacesAChosenOne) {
    TAudioOptions target;
    target.SetAudioSampleFmt(sfS16);
    TAudioOptions source;
    // A new source holds sfAuto, which Assign treats as nothing chosen, so the target's sfS16
    // survives.
    target.Assign(&source);
    EXPECT_EQ(target.AudioSampleFmt(), sfS16);
    // The setter follows the same rule as Assign: sfAuto is ignored once a format is set. Neither
    // way returns a chosen format to automatic.
    target.SetAudioSampleFmt(sfAuto);
    EXPECT_EQ(target.AudioSampleFmt(), sfS16);
    source.SetAudioSampleFmt(sfFltP);
    target.Assign(&source);
    EXPECT_EQ(target.AudioSampleFmt(), sfFltP);
}

TEST(ConvertOptions, AssignRefusesForeignClasses) {
    TAudioOptions audio;
    TVideoOptions video;
    // Audio and video options share property names such as Bitrate and MaxFrames, yet Assign goes
    // by class and raises an exception instead of copying what happens to match.
    EXPECT_THROW(video.Assign(&audio), EConvertError);
    TAVConvertOptions options;
    EXPECT_THROW(options.Assign(&audio), EConvertError);
}

TEST(ConvertOptions, VideoSettersRejectOutOfRangeValues) {
    struct Case {
        const char* prop;
        int value;
        const char* error; // null: accepted
    };
    // A null error means that no exception is expected, not that the value is taken. Pass refuses
    // 4, 5 and -1 without throwing, so those rows carry null too and are told apart by passBox
    // below.
    const Case cases[] = {
        {"TopFieldFirst", -1, nullptr},
        {"TopFieldFirst", 0, nullptr},
        {"TopFieldFirst", 1, nullptr},
        {"TopFieldFirst", 2, "Invalid TopFieldFirst Value!"},
        {"TopFieldFirst", -2, "Invalid TopFieldFirst Value!"},
        {"VideoSyncMethod", -1, nullptr},
        {"VideoSyncMethod", 2, nullptr},
        {"VideoSyncMethod", 255, nullptr},
        {"VideoSyncMethod", 3, "Invalid Video Sync Method"},
        {"VideoSyncMethod", -2, "Invalid Video Sync Method"},
        {"VideoSyncMethod", 254, "Invalid Video Sync Method"},
        {"VideoSyncMethod", 256, "Invalid Video Sync Method"},
        {"Pass", 0, nullptr},
        {"Pass", 3, nullptr},
        {"Pass", 4, nullptr},
        {"Pass", -1, nullptr},
        {"Pass", 5, nullptr},
    };
    std::vector<String> shown;
    // The handler refers to the local vector, so it has to be removed before this function
    // returns.
    SetAVErrorHandler([&](const String& text) { shown.push_back(text); });
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.prop << " = " << c.value);
        TVideoOptions video;
        // Each case starts from new options, so this is the fresh value. After TopFieldFirst = -2
        // is refused, the property must still read -1.
        const int64_t before = GetOrdProp(&video, c.prop);
        shown.clear();
        // Out-of-range passes are reported through the error handler. With Pass = 5 the setter
        // returns normally, one message arrives and the value stays 0.
        const bool passBox = String(c.prop) == "Pass" && (c.value < 0 || c.value > 3);
        if (c.error) {
            try {
                SetOrdProp(&video, c.prop, c.value);
                ADD_FAILURE() << "accepted";
            } catch (const Exception& e) {
                EXPECT_EQ(e.Message(), String(c.error));
            }
        } else
            EXPECT_NO_THROW(SetOrdProp(&video, c.prop, c.value));
        const bool rejected = c.error || passBox;
        EXPECT_EQ(GetOrdProp(&video, c.prop), rejected ? before : c.value);
        // A refusal is reported in one way only: cases that throw must leave the handler silent,
        // and accepted values must show nothing either.
        EXPECT_EQ(shown, passBox ? std::vector<String>{"pass number can be only 0, 1 , 2 or 3"} : std::vector<String>{});
    }
    SetAVErrorHandler(nullptr);
}

TEST(ConvertOptions, SetCodecOptionReplacesInPlace) {
    TAVConvertOptions options;
    options.CodecOptions()->Add("b=1000");
    options.SetCodecOption("threads", "4");
    // Setting the same line again must not add a second one; the expected text holds "threads=4"
    // once.
    options.SetCodecOption("threads", "4");
    options.CodecOptions()->Add("ab=64");
    EXPECT_EQ(options.CodecOptions()->CommaText(), String("b=1000,threads=4,ab=64"));
    options.SetCodecOption("threads", "2");
    // The name has to match as a whole. Setting "b" rewrites the first line and leaves "ab=64" as
    // it was, and both changed lines keep their places.
    options.SetCodecOption("b", "2000");
    EXPECT_EQ(options.CodecOptions()->CommaText(), String("b=2000,threads=2,ab=64"));
}

TEST(ConvertOptions, ClassesAreCreatedByName) {
    // The lookup by name works between InitializeUnits and FinalizeUnits. The last check shows
    // that the names are gone afterwards, when GetClass answers null.
    InitializeUnits();
    for (const char* name : {"TRational", "TAudioOptions", "TVideoOptions", "TSubtitleOptions", "TMuxerOptions",
                             "TFilterOptions", "TAVConvertOptions"}) {
        // The object is released at the end of each turn, so none of them is still alive when
        // FinalizeUnits runs.
        std::unique_ptr<TObject> obj = FindClass(name)->Create();
        EXPECT_EQ(obj->ClassName(), String(name));
    }
    FinalizeUnits();
    EXPECT_EQ(GetClass("TAVConvertOptions"), nullptr);
}

} // namespace
