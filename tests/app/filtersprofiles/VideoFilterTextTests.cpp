/*
 * Checks the filter text that the video effects produce: one escaped option value, several effects
 * merged by JoinVideoFilters, and chains built from real effect objects. Effects are set through
 * their setters, turned into text by GetFilterString, then parsed or configured by the graph
 * helpers. The joining tests compare plain strings, while the fixture's tests work with files from
 * TFilterTestFiles and in part need an installed Chinese font.
 */
#include <gtest/gtest.h>

#include <vector>

#include "FilterGraphCheck.h"
#include "FilterTestFiles.h"
#include "app/effects/FontFileFamily.h"
#include "app/effects/VideoFilterText.h"
#include "app/effects/VideoFilters.h"
#include "platform/rtl/Files.h"

namespace {

// One option value as a filter receives it, whatever it holds.
TEST(FilterOptionValue, EveryValueReachesTheFilterUnchanged) {
    // Many of these hold characters that option syntax could swallow: separators, quotes,
    // backslashes, brackets, outer spaces. They are read back through the parser instead of being
    // compared with an escaped form, so the escaping may change as long as the text survives.
    const String values[] = {u"中文 字幕", u"12:30",        u"it's",      u"a,b;c[d]", u"100%",    u"back\\slash",
                             u"line\nbreak\n", u"'",        u"\\'",       u"''",       u" padded ", u"key=value",
                             u"%{pts}",        u"C:\\a\\b.png", u"\"quoted\"", u"tab\there"};
    for (const String& value : values)
        EXPECT_EQ(ParsedOptionValue(u"metadata=mode=add:key=k:value=" + FilterOptionValue(value), "value"),
                  value.ToUtf8())
            << value;
}

TEST(JoinVideoFilters, PlainEffectsChainAndEmptyOnesAddNothing) {
    EXPECT_EQ(JoinVideoFilters({}), u"");
    EXPECT_EQ(JoinVideoFilters({u"", u""}), u"");
    EXPECT_EQ(JoinVideoFilters({u"vflip"}), u"vflip");
    EXPECT_EQ(JoinVideoFilters({u"vflip", u"", u"hflip,transpose=2"}), u"vflip,hflip,transpose=2");
}

TEST(JoinVideoFilters, AGraphEffectLinksToItsNeighboursWhereverItStands) {
    const String logo = u"movie=a.png [wm];[in][wm] overlay=1:2 [out]";
    EXPECT_EQ(JoinVideoFilters({logo}), u"movie=a.png [wm_0];[in][wm_0] overlay=1:2 [out]");
    // The suffix is the effect's position in the list, counted from 0: the logo at position 1
    // turns wm into wm_1. The link between positions 0 and 1 is vf1 and the next is vf2, so plain
    // effects beside a graph get labels too.
    EXPECT_EQ(JoinVideoFilters({u"vflip", logo, u"hflip"}),
              u"vflip[vf1];movie=a.png [wm_1];[vf1][wm_1] overlay=1:2 [vf2];[vf2]hflip");
    // Two copies of one effect would both define wm; their positions keep wm_0 and wm_1 apart. The
    // first effect keeps [in] and the last keeps [out].
    EXPECT_EQ(JoinVideoFilters({logo, logo}),
              u"movie=a.png [wm_0];[in][wm_0] overlay=1:2 [vf1];movie=a.png [wm_1];[vf1][wm_1] overlay=1:2 [out]");
    // A label inside an escaped or quoted value is text, not a label.
    EXPECT_EQ(JoinVideoFilters({u"vflip", u"movie=\\[x\\] [wm];[in][wm] overlay [out]"}),
              u"vflip[vf1];movie=\\[x\\] [wm_1];[vf1][wm_1] overlay [out]");
}

class VideoFilterChains : public testing::Test {
protected:
    TFilterTestFiles files_;
};

TEST_F(VideoFilterChains, EveryEffectAloneAndStackedInAnyOrderGivesOneWorkingChain) {
    if (!FileExists(kChineseFontFile)) GTEST_SKIP() << "the Chinese font is not installed";
    TLogoFilter logo;
    logo.SetX(10);
    logo.SetY(20);
    logo.SetLogoFile(files_.greenLogo);
    TOverlayTextFilter text;
    text.SetText(u"Hello 世界 12:30 it's a,b;c[d] 100% back\\slash\r\nsecond line\r\n");
    text.SetFontSize(16);
    text.SetFontColor(0x00FFFF);
    text.SetBgColor(0xFF0000);
    text.SetFontFile(kChineseFontFile);
    TSubtitleFilter subtitle;
    subtitle.SetSubtitleFile(files_.subtitles);
    subtitle.SetFontFile(kChineseFontFile);
    subtitle.SetFontColor(0x0000FF);
    TSubtitleFilter gbk;
    gbk.SetSubtitleFile(files_.gbkSubtitles);
    gbk.SetCodePage(u"GBK");
    TVideoStdFilter standard;
    standard.SetVerticalFilp(true);
    standard.SetHorizontalFilip(true);
    standard.SetDrawBox(true);
    standard.SetBX(5);
    standard.SetBY(6);
    standard.SetBWidth(30);
    standard.SetBHeight(40);
    standard.SetBColor(u"Red");
    standard.SetRotate(true);
    standard.SetDegree(2);

    // The same object may stand twice in a list, which repeats its labels in one chain and so
    // exercises the renaming. The lists only borrow the effects, which must outlive them.
    const std::vector<std::vector<const TAVFilter*>> lists = {
        {&logo},
        {&text},
        {&subtitle},
        {&gbk},
        {&standard},
        {&logo, &standard},
        {&standard, &logo},
        {&standard, &logo, &text},
        {&logo, &logo},
        {&text, &logo, &subtitle, &logo},
        {&standard, &logo, &text, &subtitle},
        {&subtitle, &gbk, &standard, &logo},
    };
    for (const auto& list : lists) {
        std::vector<String> texts;
        String captions;
        for (const TAVFilter* filter : list) {
            texts.push_back(filter->GetFilterString());
            captions += filter->GetCaption() + u" / ";
        }
        const String chain = JoinVideoFilters(texts);
        EXPECT_EQ(ConfigureVideoChain(chain), "") << captions << "\n" << chain;
    }
}

TEST_F(VideoFilterChains, TheStandardEffectsTurnAsTheirDegreeSays) {
    TVideoStdFilter standard;
    standard.SetRotate(true);
    struct TTurn {
        int degree;
        int width, height;
    };
    // 0 to 7 are transpositions (4 to 7 leave a landscape picture alone);
    // other values are degrees, in a frame that holds the whole turned picture.
    for (const TTurn turn : {TTurn{2, 240, 320}, TTurn{1, 240, 320}, TTurn{5, 320, 240}, TTurn{90, 240, 320},
                             TTurn{180, 320, 240}, TTurn{-90, 240, 320}, TTurn{-30, 397, 368}, TTurn{45, 396, 396},
                             TTurn{360, 320, 240}}) {
        // Only the degree changes between rounds. For -30, a 320x240 picture needs 320 cos 30 +
        // 240 sin 30 = 397.1 by 320 sin 30 + 240 cos 30 = 367.8, hence 397x368; at 45 both sides
        // are 560 x 0.7071 = 396.0.
        standard.SetDegree(turn.degree);
        const TChainSize size = ConfiguredChainSize(standard.GetFilterString());
        EXPECT_EQ(size.width, turn.width) << turn.degree;
        EXPECT_EQ(size.height, turn.height) << turn.degree;
    }
    standard.SetRotate(false);
    standard.SetNegate(true);
    EXPECT_EQ(standard.GetFilterString(), u"") << "negation adds nothing";
}

TEST_F(VideoFilterChains, ColoursAndTheFontFamilyReachTheirOptions) {
    TOverlayTextFilter text;
    text.SetFontColor(0x00FFFF); // yellow, blue in the high byte
    text.SetBgColor(0xFF0000);   // blue
    text.SetText(u"Hello\r\n");
    const String drawtext = text.GetFilterString();
    // The colour bytes are reversed and an opacity byte is added: 0x00FFFF becomes FFFF00 with FF,
    // opaque. The box's 0xFF0000 becomes 0000FF with 00, fully transparent.
    EXPECT_NE(drawtext.find(u"fontcolor=0xFFFF00FF"), String::npos) << drawtext;
    EXPECT_NE(drawtext.find(u"boxcolor=0x0000FF00"), String::npos) << drawtext;
    EXPECT_NE(drawtext.find(u"expansion=none"), String::npos) << drawtext;

    // The skip stands after the drawtext checks, so those still run where the font is absent.
    if (!FileExists(kChineseFontFile)) GTEST_SKIP() << "the Chinese font is not installed";
    EXPECT_EQ(FontFileFamily(kChineseFontFile), u"WenQuanYi Micro Hei");
    EXPECT_EQ(FontFileFamily(files_.subtitles), u"") << "not a font";
    TSubtitleFilter subtitle;
    subtitle.SetSubtitleFile(files_.subtitles);
    subtitle.SetFontFile(kChineseFontFile);
    // The subtitle style orders its bytes blue, green, red like this value, so the digits pass
    // unchanged into &H000000FF, unlike the drawtext colours.
    subtitle.SetFontColor(0x0000FF); // red
    subtitle.SetCodePage(u" GBK ");
    // The filter cuts its style at the commas once it has read it, so the text is checked.
    EXPECT_NE(subtitle.GetFilterString().find(
                  u":force_style=" + FilterOptionValue(u"FontName=WenQuanYi Micro Hei,PrimaryColour=&H000000FF")),
              String::npos)
        << subtitle.GetFilterString();
    EXPECT_EQ(ParsedOptionValue(subtitle.GetFilterString(), "charenc"), "GBK");
    EXPECT_EQ(ParsedOptionValue(subtitle.GetFilterString(), "fontsdir"), "/usr/share/fonts/truetype/wqy");
    // An empty code page leaves the charenc option out instead of passing it without a value.
    subtitle.SetCodePage(u"");
    EXPECT_EQ(subtitle.GetFilterString().find(u"charenc"), String::npos);
}

} // namespace
