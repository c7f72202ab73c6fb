/*
 * Pins down what TConversionSettings publishes and how it stores and copies its values. The tests
 * reach properties by dotted path names through the published type information, so loops over
 * LeafPaths can compare whole objects, nested options included. Filling one object, assigning it
 * to another and then changing the copy shows which values Assign carries over and that the nested
 * objects stay separate.
 */
#include "engine/ConversionSettings.h"

#include <gtest/gtest.h>

#include "PublishedProps.h"
#include "platform/rtl/ClassInfo.h"
#include "platform/rtl/UnitRegistry.h"

namespace {

constexpr int32_t kNoDefault = NoDefault;

TEST(ConversionSettings, PublishedDeclarations) {
    // Name, kind and declared default of each property are compared. LastRun and StoppedPercent
    // alone declare a default, 0; the others carry the no-default marker, which matters to a saved
    // record, where a value equal to its declared default is left out.
    ExpectDeclarations(TConversionSettings::StaticClass(),
                       {{"SourceFiles", tkClass, kNoDefault},    {"SourceType", tkEnumeration, kNoDefault},
                        {"DvdDriver", tkUString, kNoDefault},    {"DvdTitle", tkInteger, kNoDefault},
                        {"DvdChapter", tkInteger, kNoDefault},   {"DvdThrough", tkInteger, kNoDefault},
                        {"DvdAngle", tkInteger, kNoDefault},     {"DvdVolume", tkUString, kNoDefault},
                        {"TargetFolder", tkUString, kNoDefault}, {"TargetFile", tkUString, kNoDefault},
                        {"Profile", tkUString, kNoDefault},      {"CategoryId", tkInteger, kNoDefault},
                        {"ConvertOptions", tkClass, kNoDefault}, {"Duration", tkFloat, kNoDefault},
                        {"SourceFileSize", tkInt64, kNoDefault}, {"WrittenSize", tkInt64, kNoDefault},
                        {"WrittenTime", tkInt64, kNoDefault},    {"LastRun", tkEnumeration, 0},
                        {"StoppedPercent", tkInteger, 0},        {"StoppedSeconds", tkInt64, kNoDefault}});
    // The kind tkFloat does not tell the precision, so the float type is checked on its own.
    EXPECT_EQ(GetPropInfo(TConversionSettings::StaticClass(), "Duration")->PropType()->FloatType, ftDouble);
    const std::pair<const TTypeInfo*, const char*> enums[] = {
        {TypeInfo<TAVTaskStatus>(), "stRunning,stPaused,stError,stFinished,stWaiting,stStopped"},
        {TypeInfo<TAVLastRun>(), "lrNone,lrRunning,lrStopped,lrCommitted,lrWaiting"},
        {TypeInfo<TAVSourceType>(), "stFile,stDvd"}};
    for (const auto& [type, names] : enums) {
        String joined;
        // The comma goes before each name but the first, so the joined text fixes the order of the
        // values as well as their names.
        for (const String& name : type->Names) joined += (joined.empty() ? String() : String(",")) + name;
        EXPECT_EQ(joined, String(names));
    }
}

TEST(ConversionSettings, FreshValues) {
    TConversionSettings settings;
    for (const char* path : {"SourceFiles", "DvdDriver", "DvdVolume", "TargetFolder", "TargetFile", "Profile"})
        EXPECT_EQ(PropText(&settings, path), String()) << path;
    for (const char* path : {"DvdTitle", "DvdChapter", "DvdThrough", "DvdAngle", "CategoryId", "Duration",
                             "SourceFileSize", "WrittenSize", "WrittenTime", "StoppedPercent", "StoppedSeconds"})
        EXPECT_EQ(PropText(&settings, path), String("0")) << path;
    EXPECT_EQ(settings.SourceType(), stFile);
    EXPECT_EQ(settings.LastRun(), lrNone);
    // A separate options object supplies the expected values, so new settings are held to the
    // options' own fresh state without their defaults being listed here.
    TAVConvertOptions fresh;
    for (const String& path : LeafPaths(&fresh))
        EXPECT_EQ(PropText(&settings, "ConvertOptions." + path), PropText(&fresh, path)) << path.ToUtf8();
}

TEST(ConversionSettings, TargetsAreStoredTrimmed) {
    TConversionSettings settings;
    // One target goes through its setter and the other through the published property, since both
    // ways in have to trim spaces and tabs at the ends; the space inside the name stays.
    settings.SetTargetFile("  /home/u/Conversion/a b.mp4 ");
    SetStrProp(&settings, "TargetFolder", "\t/home/u/Conversion  ");
    EXPECT_EQ(settings.TargetFile(), String("/home/u/Conversion/a b.mp4"));
    EXPECT_EQ(settings.TargetFolder(), String("/home/u/Conversion"));
    // The profile is the contrast: it is stored as given, outer spaces included.
    settings.SetProfile(" kept ");
    EXPECT_EQ(settings.Profile(), String(" kept "));
}

TEST(ConversionSettings, AssignMakesAnIndependentCopy) {
    TConversionSettings source;
    FillDistinct(&source, {{"ConvertOptions.VideoOptions.TopFieldFirst", 0},
                            {"ConvertOptions.VideoOptions.VideoSyncMethod", 2},
                            {"ConvertOptions.VideoOptions.Pass", 1}});
    TConversionSettings copy;
    // Set before the copy, so that the check after it can tell a limit Assign left alone from one
    // it overwrote.
    copy.ConvertOptions()->SetLimitFileSize(5000);
    copy.Assign(&source);

    TConversionSettings fresh;
    for (const String& path : LeafPaths(&source)) {
        // Assign leaves these two paths as they are in the copy, so for them the comparison below
        // has to come out unequal.
        const bool copied = path != "ConvertOptions.LimitFileSize" && path != "ConvertOptions.VideoOptions.ForceFPS";
        // A leaf still at its fresh value would look the same whether or not Assign had copied it,
        // so the test stops there. This is why the values given to FillDistinct must differ from
        // the fresh ones too.
        ASSERT_NE(PropText(&source, path), PropText(&fresh, path)) << "not filled: " << path.ToUtf8();
        EXPECT_EQ(PropText(&copy, path) == PropText(&source, path), copied) << path.ToUtf8();
    }
    EXPECT_EQ(copy.ConvertOptions()->LimitFileSize(), 5000);

    const String sourceFiles = source.SourceFiles()->Text();
    // Changes to the copy's list, audio options and metadata must not show in the source, as they
    // would if Assign shared the nested objects instead of copying what they hold.
    copy.SourceFiles()->Add("/tmp/other.avi");
    copy.ConvertOptions()->AudioOptions()->SetBitrate(1);
    copy.ConvertOptions()->MetaData()->Clear();
    EXPECT_EQ(source.SourceFiles()->Text(), sourceFiles);
    EXPECT_NE(source.ConvertOptions()->AudioOptions()->Bitrate(), 1);
    EXPECT_EQ(source.ConvertOptions()->MetaData()->Count(), 1);

    TAVConvertOptions options;
    // TAVConvertOptions is no settings object, so Assign has to refuse it with EConvertError.
    EXPECT_THROW(copy.Assign(&options), EConvertError);
}

TEST(ConversionSettings, CreatedByName) {
    InitializeUnits();
    std::unique_ptr<TObject> obj = FindClass("TConversionSettings")->Create();
    EXPECT_NE(dynamic_cast<TConversionSettings*>(obj.get()), nullptr);
    EXPECT_NE(GetClass("TAVConvertOptions"), nullptr);
    // The class can be looked up by name while the units are initialized; afterwards GetClass
    // gives null for the same name.
    FinalizeUnits();
    EXPECT_EQ(GetClass("TConversionSettings"), nullptr);
}

} // namespace
