#include <gtest/gtest.h>

#include "PublishedProps.h"
#include "engine/ConversionSettings.h"
#include "platform/rtl/UnitRegistry.h"
#include "support/xml/XmlDomPersistent.h"

namespace {

TEST(ConversionSettingsXml, FilledSettingsSurviveTextRoundTrip) {
    InitializeUnits();
    TConversionSettings source;
    FillDistinct(&source, {{"ConvertOptions.VideoOptions.TopFieldFirst", 0},
                            {"ConvertOptions.VideoOptions.VideoSyncMethod", 2},
                            {"ConvertOptions.VideoOptions.Pass", 1}});
    source.SourceFiles()->Add(u"/media/\u4e2d\u6587 <a&b>.avi");
    const String xml = TXmlDomWriter::SaveToString(&source);
    EXPECT_EQ(xml.find(u'\n'), String::npos);
    EXPECT_EQ(xml.rfind(u"<data PropFormat=\"node\"><TConversionSettings>", 0), 0u) << xml.ToUtf8();

    TConversionSettings back;
    TXmlDomReader::LoadFromString(&back, xml);
    for (const String& path : LeafPaths(&source))
        EXPECT_EQ(PropText(&back, path), PropText(&source, path)) << path.ToUtf8();
    EXPECT_EQ(TXmlDomWriter::SaveToString(&back), xml);
    FinalizeUnits();
}

// A record holds every integer, Boolean and enumeration value without a
// declared default, whatever it is: read over other values, it gives back
// the ones written, so a reader that puts the no-default marker in place of
// a missing one reads none.
TEST(ConversionSettingsXml, ARecordHoldsEveryOrdinalValueWithoutADeclaredDefault) {
    InitializeUnits();
    TConversionSettings fresh;
    const String xml = TXmlDomWriter::SaveToString(&fresh);
    TConversionSettings other;
    FillDistinct(&other, {{"ConvertOptions.VideoOptions.TopFieldFirst", 0},
                          {"ConvertOptions.VideoOptions.VideoSyncMethod", 2},
                          {"ConvertOptions.VideoOptions.Pass", 1}});
    TXmlDomReader::LoadFromString(&other, xml);
    for (const String& path : LeafPaths(&fresh)) {
        const TTypeKind kind = PropAt(&fresh, path)->Kind();
        // The sample format's setter keeps a chosen format over the automatic one.
        if ((kind == tkInteger || kind == tkEnumeration) && path != u"ConvertOptions.AudioOptions.AudioSampleFmt") {
            EXPECT_EQ(PropText(&other, path), PropText(&fresh, path)) << path.ToUtf8();
        }
    }
    FinalizeUnits();
}

// A missing value without a declared default is kept, so records written
// while more properties declared one read as they were written; one with a
// declared default (not written when equal to it) becomes the default.
TEST(ConversionSettingsXml, IncompleteRecordKeepsValuesWithoutDefaultAndSetsDeclaredOnes) {
    TConversionSettings settings;
    settings.SetSourceFileSize(3);
    settings.SetDvdTitle(3);
    settings.SetCategoryId(7);
    settings.ConvertOptions()->SetThreadCount(4);
    TXmlDomReader::LoadFromString(&settings, u"<data PropFormat=\"node\"><TConversionSettings>"
                                             u"<CategoryId>9</CategoryId><ConvertOptions/>"
                                             u"</TConversionSettings></data>");
    EXPECT_EQ(settings.SourceFileSize(), 3);
    EXPECT_EQ(settings.DvdTitle(), 3);
    EXPECT_EQ(settings.CategoryId(), 9);
    EXPECT_EQ(settings.ConvertOptions()->ThreadCount(), 1);
}

} // namespace
