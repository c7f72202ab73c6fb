// The test-skin builder: what it writes must be what it says it wrote, since
// the loading tests compare loaded skins against its account. The options
// text reads back through the case-sensitive INI file with every value as
// recorded, the archive reads back to the same files in every layout, the
// straddling layout really straddles, and the images decode to the sizes and
// pixels recorded.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "../FreshTestFolder.h"
#include "TestSkinBuilder.h"
#include "platform/rtl/IniFiles.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/StringList.h"
#include "platform/ui/graphics/Bitmap.h"
#include "platform/ui/graphics/JPEGImage.h"
#include "platform/ui/graphics/PNGGraphic.h"
#include "skins/SkinArchive.h"

namespace skinbuildertests {

using namespace skintest;

// Test-skin strings are UTF-8 std::string while the INI file and the archive items hold String, so
// the expected side is converted here before the two are compared. Without it the Chinese author
// name and skin name could not match.
String Text(const std::string& utf8) { return String::FromUtf8(utf8); }

// Takes the whole stream wherever its position stands: the buffer is sized from Size() and the
// position set back to 0 before reading. A stream that was already read to its end would otherwise
// give too few bytes. The position is left at the end.
TPackerBytes StreamBytes(TStream& stream) {
    TPackerBytes bytes(size_t(stream.Size()));
    stream.SetPosition(0);
    stream.ReadBuffer(bytes.data(), int64_t(bytes.size()));
    return bytes;
}

// The name becomes the suffix of the generated test, so GoogleTest needs it to be unique and made
// of ASCII letters, digits and underscores. The skin's own name in the settings may hold other
// characters.
struct TBuilderCase {
    const char* name;
    TTestSkinSettings settings;
};

// GoogleTest finds this by argument-dependent lookup and so prints the case's name in its messages
// instead of the raw bytes of the struct.
void PrintTo(const TBuilderCase& c, std::ostream* out) { *out << c.name; }

class TestSkinBuilderOptions : public testing::TestWithParam<TBuilderCase> {};

TEST_P(TestSkinBuilderOptions, ReadBackThroughTheCaseSensitiveIniFile) {
    const TTestSkin skin = MakeTestSkin(GetParam().settings);
    const std::filesystem::path folder = WriteSkinFolder(skin, FreshTestFolder("skinbuilder"));

    // Looks at the byte before each LF. The test at > 0 comes first because an LF as the very
    // first byte would otherwise index position -1.
    for (size_t at = skin.Options.find('\n'); at != std::string::npos; at = skin.Options.find('\n', at + 1))
        ASSERT_TRUE(at > 0 && skin.Options[at - 1] == '\r') << "a line ends without CR at byte " << at;

    // The second argument asks for case-sensitive names. The check further down that "button" is
    // not a section, although "BUTTON" is, rests on it.
    TMemIniFile ini(Text((folder / "Options.dat").string()), true);
    TStringList sections;
    ini.ReadSections(sections);
    // This must stop the test when the counts differ, because the loop below indexes the sections
    // read by the count recorded.
    ASSERT_EQ(size_t(sections.Count()), skin.Sections.size());
    for (size_t i = 0; i < skin.Sections.size(); ++i) EXPECT_EQ(sections[int(i)], Text(skin.Sections[i]));

    EXPECT_EQ(ini.ReadFloat(u"GLOBALINFO", u"VERSION", 0), std::stod(skin.Settings.Version));
    // The default -1 lies outside the values 0 to 2, so a missing key cannot pass for a KeepHue of
    // 0.
    EXPECT_EQ(ini.ReadInteger(u"GLOBALINFO", u"BIKEEPHUE", -1), skin.Settings.KeepHue);
    EXPECT_EQ(ini.ReadString(u"GLOBALINFO", u"AUTHOR", u""), Text("测试皮肤 Ostrel tests"));
    // The options name the master bitmap in capitals while MasterName keeps the file's own letter
    // case, so both sides are upper-cased. The existence check below then uses the name as the
    // file has it.
    EXPECT_EQ(UpperCase(ini.ReadString(u"GLOBALINFO", u"MASTERBITMAP", u"")), UpperCase(Text(skin.MasterName)));
    EXPECT_TRUE(std::filesystem::exists(folder / skin.MasterName));
    for (const TTestSkinImage& image : skin.Images) {
        // A missing key reads as "?", which keeps it apart from a key that is present with an
        // empty value.
        EXPECT_EQ(ini.ReadString(Text(image.Section), Text(image.Key), u"?"), Text(image.Value))
            << image.Section << "/" << image.Key;
        if (!image.File.empty()) {
            EXPECT_TRUE(std::filesystem::exists(folder / image.File)) << image.File;
        }
    }
    for (const TTestSkinJpeg& jpeg : skin.Jpegs) {
        EXPECT_EQ(ini.ReadString(Text(jpeg.Section), Text(jpeg.Key), u"?"), Text(jpeg.File));
        EXPECT_TRUE(std::filesystem::exists(folder / jpeg.File)) << jpeg.File;
    }
    // Section names are exact: the lower-case name is another section.
    EXPECT_FALSE(ini.SectionExists(u"button"));
    // The two sections close a loop of parents, which a loader following PARENTCLASS has to break
    // off by itself. Both directions are checked, since one link alone would end normally.
    EXPECT_EQ(ini.ReadString(u"CYCLEA", u"PARENTCLASS", u""), u"CYCLEB");
    EXPECT_EQ(ini.ReadString(u"CYCLEB", u"PARENTCLASS", u""), u"CYCLEA");
    EXPECT_EQ(ini.ReadString(u"BUTTON_HUGE", u"PARENTCLASS", u""), u"BUTTON");

    if (skin.Settings.Scaled) {
        EXPECT_EQ(skin.Sections.size(), 300u);
        EXPECT_EQ(skin.Images.size(), 2000u);
        EXPECT_EQ(skin.MasterWidth, 2048);
        EXPECT_EQ(skin.MasterHeight, 2048);
    }
}

// Between them the cases cover both master bitmap depths, the three KeepHue values, a folder name
// outside ASCII and the scaled skin. Designated initialisers must keep the order in which
// TTestSkinSettings declares its fields.
INSTANTIATE_TEST_SUITE_P(Skins, TestSkinBuilderOptions,
                         testing::Values(TBuilderCase{"master32", {}},
                                         TBuilderCase{"master24_old_version_keep_hue",
                                                      {.Version = "7.30", .MasterBits = 24, .KeepHue = 1}},
                                         TBuilderCase{"other_name_keep_close", {.Name = "其他皮肤", .KeepHue = 2}},
                                         TBuilderCase{"scaled", {.Scaled = true}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TestSkinBuilder, ArchiveReadsBackToTheSameFilesInEveryLayout) {
    const TTestSkin skin = MakeTestSkin({.MasterBits = 24});
    for (const TTestSkinPacking packing :
         {TTestSkinPacking::Plain, TTestSkinPacking::CapitalOptions, TTestSkinPacking::StraddlingTrailer}) {
        SCOPED_TRACE(int(packing));
        auto convertor = std::make_unique<TacSkinConvertor>();
        convertor->SetPackedData(std::make_unique<TMemoryStream>(PackTestSkin(skin, packing)));
        ReadPackedSkin(convertor);
        // The read gets the owning pointer itself, so both the pointer and the options stream are
        // tested before anything is read through them.
        ASSERT_TRUE(convertor && convertor->Options());
        EXPECT_EQ(StreamBytes(*convertor->Options()), PackerBytesOf(skin.Options));
        // The options entry is not counted as an image: it must appear in neither ImageCount nor
        // Files, although it is packed between the master bitmap and the other files.
        EXPECT_EQ(convertor->ImageCount(), int32_t(skin.Files.size()));
        ASSERT_EQ(convertor->Files().size(), skin.Files.size());
        for (size_t i = 0; i < skin.Files.size(); ++i) {
            const TacImageItem& item = convertor->Files()[i];
            EXPECT_EQ(item.FileName, Text(skin.Files[i].Name));
            EXPECT_EQ(StreamBytes(*item.FileStream), skin.Files[i].Bytes) << skin.Files[i].Name;
        }
    }
}

TEST(TestSkinBuilder, StraddlingLayoutPutsTheFirstTrailerAcrossTheInputPiece) {
    for (const int bits : {24, 32}) {
        const TTestSkin skin = MakeTestSkin({.MasterBits = bits});
        std::vector<TSkinPacker::TStreamSpan> streams;
        PackTestSkin(skin, TTestSkinPacking::StraddlingTrailer, &streams);
        ASSERT_FALSE(streams.empty());
        // The reader's first piece starts at the first zlib stream; its last
        // four bytes are the trailer.
        EXPECT_LT(streams[0].Length - 4, kPackerInputPiece) << bits;
        // Together the two bounds leave only three lengths. With a piece of 131072 bytes the
        // stream is 131073, 131074 or 131075 bytes long, so one to three of the four trailer bytes
        // fall into the next piece.
        EXPECT_GT(streams[0].Length, kPackerInputPiece) << bits;
    }
    EXPECT_THROW(PackTestSkin(MakeTestSkin({.Scaled = true}), TTestSkinPacking::StraddlingTrailer),
                 std::invalid_argument);
}

TEST(TestSkinBuilder, ImagesDecodeToTheRecordedSizesAndPixels) {
    for (const int bits : {24, 32}) {
        SCOPED_TRACE(bits);
        const TTestSkin skin = MakeTestSkin({.MasterBits = bits});
        TBitmap master;
        TBytesStream masterFile(skin.File(skin.MasterName)->Bytes);
        master.LoadFromStream(masterFile);
        // Depth and size are asserted before the pixel loop because its byte step (3 or 4) and its
        // index into MasterPixels are worked out from them.
        ASSERT_EQ(master.PixelFormat(), bits == 32 ? pf32bit : pf24bit);
        ASSERT_EQ(master.Width(), skin.MasterWidth);
        ASSERT_EQ(master.Height(), skin.MasterHeight);
        int differences = 0;
        for (int y = 0; y < master.Height(); ++y) {
            const uint8_t* row = master.ScanLine(y);
            for (int x = 0; x < master.Width(); ++x) {
                const uint8_t* p = row + x * (bits / 8);
                const uint32_t rgb = uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
                // Rows hold blue, green, red and, at 32 bits, alpha. A 24-bit pixel gets its alpha
                // here by the load's rule: bytes 10 20 30 (hex) become 0xFF302010, while the key
                // colour FF 00 FF becomes 0x00FF00FF.
                const uint32_t value = bits == 32 ? uint32_t(p[3]) << 24 | rgb : rgb == 0xFF00FF ? 0x00FF00FF : 0xFF000000 | rgb;
                // Adds 1 for each pixel that differs, so a bad bitmap gives one failure with a
                // count rather than one failure a pixel.
                differences += value != skin.MasterPixels[size_t(y) * size_t(skin.MasterWidth) + size_t(x)];
            }
        }
        EXPECT_EQ(differences, 0);

        for (const TTestSkinImage& image : skin.Images) {
            if (!image.File.empty()) {
                TBytesStream file(skin.File(image.File)->Bytes);
                std::unique_ptr<TGraphic> picture;
                // ends_with minds letter case: a file is decoded as PNG only when its name ends in
                // lower-case ".png", and anything else is read as a bitmap.
                if (image.File.ends_with(".png")) picture = std::make_unique<TPNGGraphic>();
                else picture = std::make_unique<TBitmap>();
                picture->LoadFromStream(file);
                EXPECT_EQ(TRect(0, 0, picture->Width(), picture->Height()), image.R) << image.File;
            } else if (image.CornerType == 1) {
                // Border images have key-coloured corners in every state.
                const int w = image.R.Width() / image.ImageCount;
                // The state images lie side by side, so each starts one state's width after the
                // last. A rectangle 60 wide with 3 states is probed at Left, Left + 20 and Left +
                // 40, in its top row.
                for (int i = 0; i < image.ImageCount; ++i)
                    EXPECT_EQ(skin.MasterPixels[size_t(image.R.Top) * size_t(skin.MasterWidth) + size_t(image.R.Left + i * w)],
                              0x00FF00FFu)
                        << image.Section << "/" << image.Key << " state " << i;
            }
        }
        for (const TTestSkinJpeg& jpeg : skin.Jpegs) {
            TJPEGImage picture;
            TBytesStream file(skin.File(jpeg.File)->Bytes);
            picture.LoadFromStream(file);
            EXPECT_EQ(picture.Width(), jpeg.Width);
            EXPECT_EQ(picture.Height(), jpeg.Height);
            // The limit itself counts as a pattern: 1000 x 900 is exactly 900000. The product is
            // taken in 64 bits so that large sizes cannot overflow.
            EXPECT_EQ(jpeg.Pattern, int64_t(jpeg.Width) * jpeg.Height >= 900000);
        }
    }
    const TTestSkin skin = MakeTestSkin();
    // The check of Pattern above would also pass if the skin held JPEGs of one kind only, so both
    // kinds are asked for here.
    EXPECT_TRUE(std::any_of(skin.Jpegs.begin(), skin.Jpegs.end(), [](const auto& j) { return j.Pattern; }));
    EXPECT_TRUE(std::any_of(skin.Jpegs.begin(), skin.Jpegs.end(), [](const auto& j) { return !j.Pattern; }));
}

} // namespace skinbuildertests
