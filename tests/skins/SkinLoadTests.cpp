// One skin, written by the test-skin builder, loaded from its folder, from its
// packed file, from a skin stored with the manager and from preview text (its
// images from the folder): the loads must give the same sections, images
// (with the pixels of the images that have bitmaps of their own), patterns,
// global values and precomputed indexes, and what they give must be what the
// builder wrote. The archive layouts that trip readers (the options entry in
// capitals, a zlib trailer across the reader's input piece) load to the same
// skin as the plain archive.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <sstream>
#include <typeinfo>

#include "../FreshTestFolder.h"
#include "TestSkinBuilder.h"
#include "app/RecordingMessageBoxes.h"
#include "platform/rtl/StringList.h"
#include "platform/ui/MessageBoxService.h"
#include "platform/ui/graphics/Bitmap.h"
#include "skins/SkinLoading.h"
#include "skins/SkinManager.h"
#include "skins/StoredSkins.h"

namespace skinloadtests {

using namespace skintest;

std::string Utf8(const String& text) { return text.ToUtf8(); }
String Text(const std::filesystem::path& path) { return String::FromUtf8(path.string()); }

// The Describe overloads turn a record into one line of text. Two loads are then compared as
// strings, and a mismatch prints every value side by side. A field that is not written here is one
// the comparisons cannot see, so a new field in a record needs adding to its overload. TRect{0, 0,
// 16, 8} becomes "(0,0,16,8)".
std::string Describe(const TRect& r) {
    std::ostringstream out;
    out << "(" << r.Left << "," << r.Top << "," << r.Right << "," << r.Bottom << ")";
    return out.str();
}

std::string Describe(const TsFontColor& c) {
    std::ostringstream out;
    out << c.Color << "/" << c.Left << "," << c.Top << "," << c.Right << "," << c.Bottom;
    return out.str();
}

// Steps are written in array order, so the same steps in another order count as a difference; an
// empty array gives an empty string. The int() around Percent makes the stream print a number even
// if the field is a byte-sized type, which would otherwise come out as a character.
std::string Describe(const TsGradArray& steps) {
    std::ostringstream out;
    for (const TsGradPie& s : steps)
        out << "[" << s.Color1 << "," << s.Color2 << "," << int(s.Percent) << "," << s.Mode1 << "," << s.Mode2 << "]";
    return out.str();
}

// Both the gradient text and the step array go in, so loads that agree on the text but not on the
// steps still differ.
std::string Describe(const TsGenState& s) {
    std::ostringstream out;
    out << "{colour " << s.Color << " font " << Describe(s.FontColor) << " gradient " << s.GradientPercent << " '"
        << Utf8(s.GradientData) << "' " << Describe(s.GradientArray) << " image " << s.ImagePercent << " texture "
        << s.TextureIndex << " glow " << s.GlowColor << "/" << int(s.GlowSize) << " transparency " << s.Transparency
        << "}";
    return out.str();
}

// Props must hold at least two entries: 0 is printed as the normal state and 1 as the hot one. The
// flat normal and hot fields are printed as well, so a load that fills only one of the two forms
// is noticed.
std::string Describe(const TsGeneralData& s) {
    std::ostringstream out;
    out << Utf8(s.ClassName) << " parent '" << Utf8(s.ParentClass) << "' states " << s.States << " normal "
        << Describe(s.Props[0]) << " hot " << Describe(s.Props[1]) << " flags " << s.GiveOwnFont << s.ReservedBoolean
        << s.ShowFocus << s.FadingEnabled << " fading " << s.FadingIterations << " glow " << s.GlowCount << "/"
        << s.GlowMargin << " images " << s.BorderIndex << "," << s.ImgTL << "," << s.ImgTR << "," << s.ImgBL << ","
        << s.ImgBR << " texture " << s.TextureNormal << " colour " << s.Color << "/" << s.HotColor << " transparency "
        << s.Transparency << "/" << s.HotTransparency << " gradient " << s.GradientPercent << "/"
        << s.HotGradientPercent << " '" << Utf8(s.GradientData) << "' '" << Utf8(s.HotGradientData) << "' "
        << Describe(s.GradientArray) << " " << Describe(s.HotGradientArray) << " image " << s.ImagePercent << "/"
        << s.HotImagePercent << " font " << Describe(s.FontColor) << " " << Describe(s.HotFontColor) << " glow colour "
        << s.GlowColor << "/" << s.HotGlowColor << " size " << int(s.GlowSize) << "/" << int(s.HotGlowSize);
    return out.str();
}

// A bitmap's format, size and every pixel byte, folded into one number.
uint64_t PixelPrint(TBitmap& bitmap) {
    // The seed is arbitrary as far as the tests go, since prints are only compared with prints
    // from the same run.
    uint64_t hash = 1469598103934665603ull;
    // Xor, then multiply modulo 2^64, so the order of the values matters. The multiplier is odd,
    // which makes each step reversible: two sequences of equal length that differ in a single
    // value always end in different numbers.
    const auto fold = [&](uint64_t v) { hash = (hash ^ v) * 1099511628211ull; };
    fold(uint64_t(bitmap.PixelFormat()));
    // The size is folded in before the pixels so that bitmaps holding the same bytes in another
    // shape, such as 2x8 and 4x4, do not start from the same state.
    fold(uint64_t(bitmap.Width()));
    fold(uint64_t(bitmap.Height()));
    // The loop below reads four bytes per pixel, which fits only this format. A bitmap in another
    // format is represented by its format and size alone.
    if (bitmap.PixelFormat() != pf32bit) return hash;
    for (int y = 0; y < bitmap.Height(); ++y) {
        // Rows are fetched one at a time, so the result does not depend on how rows are ordered or
        // padded in memory.
        const uint8_t* row = bitmap.ScanLine(y);
        for (int x = 0; x < bitmap.Width() * 4; ++x) fold(row[x]);
    }
    return hash;
}

std::string Describe(const TsMaskData& m) {
    std::ostringstream out;
    out << Utf8(m.ClassName) << "/" << Utf8(m.PropertyName) << " R " << Describe(m.R) << " images " << m.ImageCount
        << " mask " << m.MaskType << " border " << m.BorderWidth << " draw " << m.DrawMode << " type "
        << int(m.ImgType) << " margins " << m.WL << "," << m.WT << "," << m.WR << "," << m.WB << " corner "
        << m.CornerType;
    // An image without its own bitmap adds nothing here, so a load that has one where the other
    // has none also shows as a difference. The shared master bitmap is compared separately,
    // through TLoadedSkin.
    if (m.Bmp) out << " own " << PixelPrint(*m.Bmp);
    return out.str();
}

std::string Describe(const TsPatternData& p) {
    std::ostringstream out;
    out << Utf8(p.ClassName) << "/" << Utf8(p.PropertyName);
    // Only the picture's class and size are compared, not its pixels. The text from typeid depends
    // on the compiler, which does no harm because both sides come from the same program.
    if (p.Img) out << " " << typeid(*p.Img).name() << " " << p.Img->Width() << "x" << p.Img->Height();
    return out.str();
}

std::string Describe(const TsSkinData& d) {
    std::ostringstream out;
    out << "version " << d.Version << " author '" << Utf8(d.Author) << "' '" << Utf8(d.Description) << "' shadow "
        << d.Shadow1Color << "," << d.Shadow1Offset << "," << d.Shadow1Blur << "," << d.Shadow1Transparency
        << " ex " << d.ExBorderWidth << "," << d.ExTitleHeight << "," << d.ExMaxHeight << "," << d.ExContentOffs << ","
        << d.ExShadowOffs << "," << d.ExCenterOffs << "," << d.ExDrawMode << " fx " << d.FXColor << " border "
        << d.BorderColor << " bi " << d.BISpacing << "," << d.BIVAlign << "," << d.BIRightMargin << ","
        << d.BILeftMargin << "," << d.BITopMargin << "," << d.BIKeepHUE << " glows " << d.BICloseGlow << ","
        << d.BICloseGlowMargin << "," << d.BIMaxGlow << "," << d.BIMaxGlowMargin << "," << d.BIMinGlow << ","
        << d.BIMinGlowMargin << " aero " << d.UseAeroBluring << " ext " << d.ExtShadowColor;
    return out.str();
}

// Every value a load leaves in the manager, as text, except the skin path
// (which says where the skin came from).
struct TLoadedSkin {
    // Each list keeps the manager's order, so entry i here describes entry i there, and loads that
    // order their entries differently do not match.
    std::vector<std::string> sections, masks, patterns;
    std::string global, constants, shadows;
    uint64_t master = 0;

    // Everything is copied out as text or a number, so the snapshot stays valid whatever later
    // happens to the manager. Missing skin data leaves global empty and a missing master bitmap
    // leaves master at 0.
    explicit TLoadedSkin(TsSkinManager& m) {
        for (const TsGeneralData& s : m.gd) sections.push_back(Describe(s));
        for (const TsMaskData& mask : m.ma) masks.push_back(Describe(mask));
        for (const TsPatternData& p : m.pa) patterns.push_back(Describe(p));
        if (m.SkinData) global = Describe(*m.SkinData);
        // The record is read below as a plain run of ints. This stops the build if its size is not
        // a whole number of them, but it cannot tell whether a new member is really an int.
        static_assert(sizeof(TConstantSkinData) % sizeof(int) == 0);
        const int* indexes = reinterpret_cast<const int*>(&m.ConstData);
        // The comma after each number keeps neighbours apart: 1 then 23 gives "1,23," while 12
        // then 3 gives "12,3,".
        for (size_t i = 0; i < sizeof(TConstantSkinData) / sizeof(int); ++i) constants += std::to_string(indexes[i]) + ",";
        shadows = Describe(m.FormShadowSize);
        if (m.MasterBitmap) master = PixelPrint(*m.MasterBitmap);
    }
};

// A size mismatch is reported but does not end the comparison: with 12 expected and 10 loaded, the
// first 10 are still checked, which helps show where the lists part.
void ExpectSameList(const std::vector<std::string>& expected, const std::vector<std::string>& got, const char* what) {
    EXPECT_EQ(got.size(), expected.size()) << what;
    int reported = 0;
    // Reports stop after five, because one extra entry near the front shifts all those behind it
    // and could make each of them differ.
    for (size_t i = 0; i < std::min(expected.size(), got.size()) && reported < 5; ++i)
        if (expected[i] != got[i]) {
            ADD_FAILURE() << what << " " << i << "\n  expected: " << expected[i] << "\n  got:      " << got[i];
            ++reported;
        }
}

void ExpectSameSkin(const TLoadedSkin& expected, const TLoadedSkin& got) {
    ExpectSameList(expected.sections, got.sections, "section");
    ExpectSameList(expected.masks, got.masks, "image");
    ExpectSameList(expected.patterns, got.patterns, "pattern");
    EXPECT_EQ(got.global, expected.global);
    EXPECT_EQ(got.constants, expected.constants);
    EXPECT_EQ(got.shadows, expected.shadows);
    EXPECT_EQ(got.master, expected.master);
}

enum class TSource { Folder, Packed, Stored, Preview };

// A manager that has loaded Skin from Source, written below Base, through
// its SkinName setter as a program loads a skin. A load that fails shows a
// message box, recorded here and reported.
std::unique_ptr<TsSkinManager> LoadTestSkin(const TTestSkin& skin, TSource source, const std::filesystem::path& base,
                                            TTestSkinPacking packing = TTestSkinPacking::Plain) {
    // Indexed by TSource, so the names must stay in the order of the enumerators. Each also names
    // the subfolder, which keeps one source from finding the files of another.
    const char* kinds[] = {"folder", "packed", "stored", "preview"};
    const std::filesystem::path directory = base / kinds[int(source)];
    // An existing folder is accepted, which the layout test needs: it loads from the packed source
    // several times under one base.
    std::filesystem::create_directories(directory);
    auto manager = std::make_unique<TsSkinManager>(nullptr);
    TStringList preview;
    switch (source) {
    case TSource::Folder: WriteSkinFolder(skin, directory); break;
    case TSource::Packed: WritePackedSkin(skin, directory, packing); break;
    // The skin goes into this manager's own list before the name is set, and nothing is written to
    // the folder, so the load has no file to fall back on.
    case TSource::Stored: StoreTestSkin(skin, *manager->InternalSkins()->Add()); break;
    case TSource::Preview:
        // The options come as preview text; the images from the skin's folder.
        WriteSkinFolder(skin, directory);
        // With the options file gone, the sections can only come from the preview text. If it
        // stayed, a load that ignored the preview could still pass.
        std::filesystem::remove(directory / skin.Settings.Name / "Options.dat");
        preview.SetText(String::FromUtf8(skin.Options));
        break;
    }
    TRecordingMessageBoxes boxes;
    // Must be in force before the name is set, so that boxes raised during the load land in the
    // recorder. It is declared after the recorder and is therefore destroyed first.
    TMessageBoxServiceScope scope(boxes);
    // Setting the name starts the load, so the directory and the preview pointer have to be in
    // place before it.
    manager->SetSkinDirectory(Text(directory));
    if (source == TSource::Preview) PreviewOptions = &preview;
    manager->SetSkinName(String::FromUtf8(skin.Settings.Name));
    // The pointer refers to a local list. Left set, it would dangle after the return and would
    // also turn the next load into a preview.
    PreviewOptions = nullptr;
    // These failures do not stop the test; the caller still gets the manager and goes on to
    // compare what it holds.
    for (const auto& box : boxes.Boxes) ADD_FAILURE() << kinds[int(source)] << " load: " << Utf8(box.Text);
    return manager;
}

// What the builder says it wrote, found in a loaded skin.
void ExpectTheBuildersSkin(const TTestSkin& skin, TsSkinManager& m) {
    // A fatal check, because the next loop indexes gd by the builder's section count. It leaves
    // only this function; the calling test carries on.
    ASSERT_EQ(m.gd.size(), skin.Sections.size());
    for (size_t i = 0; i < skin.Sections.size(); ++i) EXPECT_EQ(Utf8(m.gd[i].ClassName), skin.Sections[i]);
    for (const TTestSkinImage& image : skin.Images) {
        SCOPED_TRACE(image.Section + "/" + image.Key + " = " + image.Value);
        const int index = m.GetMaskIndex(String::FromUtf8(image.Section), String::FromUtf8(image.Key));
        // Guards the subscript below. An image that was not found ends the whole function, so
        // later images go unchecked.
        ASSERT_TRUE(m.IsValidImgIndex(index));
        const TsMaskData& mask = m.ma[size_t(index)];
        EXPECT_EQ(Describe(mask.R), Describe(image.R));
        EXPECT_EQ(mask.ImageCount, image.ImageCount);
        EXPECT_EQ(mask.MaskType, image.MaskType);
        EXPECT_EQ(mask.ImgType, image.ImgType);
        // Only images the builder gave a file have a bitmap of their own; for the others the
        // pointer must be null.
        EXPECT_EQ(mask.Bmp != nullptr, !image.File.empty());
        // Draw mode, corner type and margins are checked for borders only.
        if (image.ImgType == itisaBorder) {
            EXPECT_EQ(mask.DrawMode, image.DrawMode);
            EXPECT_EQ(mask.CornerType, image.CornerType);
            EXPECT_EQ(std::vector<int>({mask.WL, mask.WT, mask.WR, mask.WB}),
                      std::vector<int>({image.WL, image.WT, image.WR, image.WB}));
        }
    }
    for (const TTestSkinJpeg& jpeg : skin.Jpegs) {
        SCOPED_TRACE(jpeg.File);
        const String section = String::FromUtf8(jpeg.Section), key = String::FromUtf8(jpeg.Key);
        const auto pattern = std::find_if(m.pa.begin(), m.pa.end(), [&](const TsPatternData& p) {
            return p.ClassName == section && p.PropertyName == key;
        });
        // The builder says whether each photograph should end up among the patterns. One that is
        // found there is checked for size and finished with; one that is not must turn up among
        // the images instead.
        EXPECT_EQ(pattern != m.pa.end(), jpeg.Pattern);
        if (pattern != m.pa.end()) {
            ASSERT_NE(pattern->Img, nullptr);
            EXPECT_EQ(pattern->Img->Width(), jpeg.Width);
            EXPECT_EQ(pattern->Img->Height(), jpeg.Height);
            continue;
        }
        // A small photograph is a texture image covering its own bitmap.
        const int index = m.GetMaskIndex(section, key);
        ASSERT_TRUE(m.IsValidImgIndex(index));
        const TsMaskData& texture = m.ma[size_t(index)];
        EXPECT_EQ(texture.ImgType, itisaTexture);
        ASSERT_NE(texture.Bmp, nullptr);
        // The rectangle must span the whole bitmap: a 20x10 photograph gives (0,0,20,10).
        EXPECT_EQ(Describe(texture.R), Describe(TRect{0, 0, jpeg.Width, jpeg.Height}));
    }
    ASSERT_NE(m.MasterBitmap, nullptr);
    // These checks are fatal because the loop below reads MasterWidth 32-bit values from each of
    // MasterHeight rows and would run outside a smaller or narrower bitmap. The case with
    // MasterBits = 24 must arrive as 32-bit too.
    ASSERT_EQ(m.MasterBitmap->PixelFormat(), pf32bit);
    ASSERT_EQ(m.MasterBitmap->Width(), skin.MasterWidth);
    ASSERT_EQ(m.MasterBitmap->Height(), skin.MasterHeight);
    // Differences are counted and reported once, since a wrongly decoded bitmap would otherwise
    // produce a failure for each pixel.
    int differences = 0;
    for (int y = 0; y < skin.MasterHeight; ++y) {
        // Each pixel is compared as one 32-bit value against a row-by-row array: in a bitmap 100
        // wide, x = 3, y = 2 is element 203.
        const auto* row = reinterpret_cast<const uint32_t*>(m.MasterBitmap->ScanLine(y));
        for (int x = 0; x < skin.MasterWidth; ++x)
            differences += row[x] != skin.MasterPixels[size_t(y) * size_t(skin.MasterWidth) + size_t(x)];
    }
    EXPECT_EQ(differences, 0) << "master bitmap pixels";
    // The non-ASCII text shows that the options survive conversion from UTF-8 and back.
    EXPECT_EQ(Utf8(m.SkinData->Author), "测试皮肤 Ostrel tests");
    EXPECT_EQ(m.SkinData->BIKeepHUE, skin.Settings.KeepHue);
    // Comparing loads with each other would also pass if all of them failed to resolve an index in
    // the same way. These four must be real, non-negative indexes.
    EXPECT_GE(m.ConstData.ExBorder, 0);
    EXPECT_GE(m.ConstData.CheckBoxChecked, 0);
    EXPECT_GE(m.ConstData.MaskCloseBtn, 0);
    EXPECT_GE(m.ConstData.IndexWebBtn, 0);
}

struct TSkinLoadCase {
    const char* name;
    TTestSkinSettings settings;
};

// The test framework finds this by argument lookup, so it has to stay in the namespace of
// TSkinLoadCase. Without it, failures would show the parameter as raw bytes.
void PrintTo(const TSkinLoadCase& c, std::ostream* out) { *out << c.name; }

class SkinLoad : public testing::TestWithParam<TSkinLoadCase> {};

TEST_P(SkinLoad, EverySourceGivesTheSameSkin) {
    const TTestSkin skin = MakeTestSkin(GetParam().settings);
    const std::filesystem::path base = FreshTestFolder("skinload");
    const auto folder = LoadTestSkin(skin, TSource::Folder, base);
    const auto packed = LoadTestSkin(skin, TSource::Packed, base);
    const auto stored = LoadTestSkin(skin, TSource::Stored, base);
    const auto preview = LoadTestSkin(skin, TSource::Preview, base);

    // A stored skin counts as packed although it has no file.
    EXPECT_FALSE(folder->SkinIsPacked);
    EXPECT_TRUE(packed->SkinIsPacked);
    EXPECT_TRUE(stored->SkinIsPacked);
    // The path tells the sources apart: a folder load ends in the skin's own folder, a packed load
    // in the folder holding the archive, and a stored skin has none.
    EXPECT_TRUE(folder->SkinData->SkinPath.ends_with(String::FromUtf8("/folder/" + skin.Settings.Name + "/")))
        << Utf8(folder->SkinData->SkinPath);
    EXPECT_TRUE(packed->SkinData->SkinPath.ends_with(u"/packed/")) << Utf8(packed->SkinData->SkinPath);
    EXPECT_TRUE(stored->SkinData->SkinPath.empty()) << Utf8(stored->SkinData->SkinPath);

    {
        SCOPED_TRACE("folder");
        // Only the folder load is checked against the builder. The others are compared with it, so
        // what holds for it carries over to them for the values in the snapshot.
        ExpectTheBuildersSkin(skin, *folder);
    }
    const TLoadedSkin expected(*folder);
    {
        SCOPED_TRACE("packed");
        ExpectSameSkin(expected, TLoadedSkin(*packed));
    }
    {
        SCOPED_TRACE("stored");
        ExpectSameSkin(expected, TLoadedSkin(*stored));
    }
    {
        SCOPED_TRACE("preview");
        ExpectSameSkin(expected, TLoadedSkin(*preview));
    }
}

// Settings not named in a case keep their defaults. The last argument makes the case name part of
// the test name, so names must be unique and use only letters, digits and underscores. The third
// case also gives the skin a non-ASCII name, which ends up in file paths.
INSTANTIATE_TEST_SUITE_P(Skins, SkinLoad,
                         testing::Values(TSkinLoadCase{"master32", {}},
                                         TSkinLoadCase{"master24_keep_hue", {.MasterBits = 24, .KeepHue = 1}},
                                         TSkinLoadCase{"old_version", {.Name = "旧皮肤", .Version = "7.30"}}),
                         [](const auto& info) { return std::string(info.param.name); });

// Archives laid out to trip a reader load as the plain archive does.
TEST(SkinLoadLayouts, CapitalOptionsAndStraddlingTrailerLoadAsThePlainArchive) {
    const TTestSkin skin = MakeTestSkin({.MasterBits = 24});
    const std::filesystem::path base = FreshTestFolder("skinload");
    const auto plain = LoadTestSkin(skin, TSource::Packed, base);
    const TLoadedSkin expected(*plain);
    // Without these two checks, loads that produced nothing at all would compare equal and the
    // test would pass.
    ASSERT_FALSE(expected.sections.empty());
    ASSERT_FALSE(expected.masks.empty());
    for (const TTestSkinPacking packing : {TTestSkinPacking::CapitalOptions, TTestSkinPacking::StraddlingTrailer}) {
        SCOPED_TRACE(int(packing));
        // Each round uses a new manager, so nothing left from the plain load can hide a layout
        // that fails to load.
        const auto manager = LoadTestSkin(skin, TSource::Packed, base, packing);
        ExpectSameSkin(expected, TLoadedSkin(*manager));
    }
}

} // namespace skinloadtests
