// Real faces through Qt: structure only (ink, widths, fallback), never exact
// pixels; and how their grey coverage meets the colours.
#include <QFontDatabase>

#include "platform/win/TextFixture.h"
#include "platform/win/backend/qt/QtFontEngine.h"
#include "platform/win/text/CharClasses.h"
#include "platform/win/text/FontObject.h"

namespace {

class QtFontTest : public TextTest {
protected:
    void SetUp() override {
        TextTest::SetUp();
        InstallQtFontEngine();
    }
    void TearDown() override {
        SetFontEngine(nullptr);
        TextTest::TearDown();
    }
};

std::u16string Face(HDC dc) {
    char16_t name[LF_FACESIZE * 2];
    GetTextFaceW(dc, int(std::size(name)), name);
    return name;
}

int InkIn(const TTextCanvas& canvas, int left, int right) {
    int ink = 0;
    for (int y = 0; y < canvas.height; ++y)
        for (int x = left; x < right; ++x) ink += canvas.Ink(x, y);
    return ink;
}

// Ground (a 32-bit pixel) with Colour blended in by Coverage: each channel
// ground (255 - c) + colour c over 255, rounded, alpha 0; uncovered, the ground.
uint32_t Blended(uint32_t ground, COLORREF colour, uint32_t coverage) {
    if (coverage == 0) return ground;
    const uint32_t rgb = (colour & 0xFF) << 16 | (colour & 0xFF00) | (colour >> 16 & 0xFF);
    uint32_t blended = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        const uint32_t sum = (ground >> shift & 0xFF) * (255 - coverage) + (rgb >> shift & 0xFF) * coverage;
        blended |= (2 * sum + 255) / 510 << shift;
    }
    return blended;
}

LOGFONTW GuiFont() {
    LOGFONTW lf;
    GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof lf, &lf);
    return lf;
}

TEST_F(QtFontTest, TheInterfaceFontDrawsAndMeasuresChinese) {
    TTextCanvas canvas(80, 30, GuiFont());
    EXPECT_NE(Face(canvas.dc).find(u"WenQuanYi"), std::u16string::npos) << String(Face(canvas.dc)).ToUtf8();
    SIZE size{};
    ASSERT_TRUE(GetTextExtentPoint32W(canvas.dc, u"文件", 2, &size));
    EXPECT_GT(size.cx, 12);
    EXPECT_GT(size.cy, 12);
    TextOutW(canvas.dc, 2, 2, u"文件", 2);
    const RECT ink = canvas.InkBox();
    ASSERT_LT(ink.left, ink.right);
    EXPECT_GE(ink.left, 2);
    EXPECT_LE(ink.right, 2 + size.cx + 1);
    EXPECT_LE(ink.bottom, 2 + size.cy);

    TEXTMETRICW tm;
    ASSERT_TRUE(GetTextMetricsW(canvas.dc, &tm));
    EXPECT_EQ(tm.tmAscent + tm.tmDescent, tm.tmHeight);
    EXPECT_GE(tm.tmInternalLeading, 0);
    EXPECT_GT(tm.tmAveCharWidth, 0);
    EXPECT_GE(tm.tmMaxCharWidth, tm.tmAveCharWidth);
    EXPECT_EQ(tm.tmHeight - tm.tmInternalLeading, 12); // the em height asked for
}

TEST_F(QtFontTest, MixedScriptsRenderBothParts) {
    TTextCanvas canvas(200, 30, GuiFont());
    const char16_t text[] = u"转换 test 中文";
    const int n = int(std::size(text)) - 1;
    std::vector<int> dx(size_t(n), 0);
    SIZE size;
    ASSERT_TRUE(GetTextExtentExPointW(canvas.dc, text, n, 0, nullptr, dx.data(), &size));
    TextOutW(canvas.dc, 0, 2, text, n);
    EXPECT_GT(InkIn(canvas, 0, dx[1]), 10) << "转换";
    EXPECT_GT(InkIn(canvas, dx[2], dx[6]), 10) << "test";
    EXPECT_GT(InkIn(canvas, dx[7], dx[9]), 10) << "中文";
    for (int i = 1; i < n; ++i) EXPECT_GT(dx[size_t(i)], dx[size_t(i - 1)]);
}

// A whole text's extent is read from the face's cached advances at once; it
// must stay the sum the per-character extents add up to, the first time a
// character is seen and afterwards, with surrogate pairs one character.
TEST_F(QtFontTest, AWholeTextsExtentIsTheSumOfItsCharacterExtents) {
    TTextCanvas canvas(40, 30, GuiFont());
    const char16_t* const texts[] = {u"视频文件 12.mp4", u"a\U00020000b", u"x\xD800y", u"\U0001F600\U0001F600", u"Ωmega"};
    for (int pass = 0; pass < 2; ++pass) {
        for (const char16_t* text : texts) {
            const int n = int(std::char_traits<char16_t>::length(text));
            SCOPED_TRACE(String(text).ToUtf8() + (pass ? " (seen)" : " (unseen)"));
            std::vector<int> dx(size_t(n), 0);
            SIZE perCharacter{}, whole{};
            ASSERT_TRUE(GetTextExtentPoint32W(canvas.dc, text, n, &whole));
            ASSERT_TRUE(GetTextExtentExPointW(canvas.dc, text, n, 0, nullptr, dx.data(), &perCharacter));
            EXPECT_EQ(whole.cx, dx.back());
            EXPECT_EQ(whole.cx, perCharacter.cx);
            EXPECT_EQ(whole.cy, perCharacter.cy);
        }
    }
}

TEST_F(QtFontTest, WindowsInterfaceNamesAndUnknownNamesResolveToTheInterfaceFamily) {
    TTextCanvas gui(10, 10, GuiFont());
    const std::u16string interfaceFamily = Face(gui.dc);
    for (const char16_t* name : {u"Tahoma", u"MS Sans Serif", u"宋体", u"SimSun", u"", u"No Such Family Here"}) {
        TTextCanvas canvas(10, 10, LogFont(name));
        EXPECT_EQ(Face(canvas.dc), interfaceFamily) << String(name).ToUtf8();
    }
}

TEST_F(QtFontTest, BoldTahomaAtSixteenPixelsIsTheInterfaceFamilyInBold) {
    LOGFONTW lf = LogFont(u"Tahoma", -16);
    TTextCanvas regular(120, 30, lf);
    lf.lfWeight = FW_BOLD;
    TTextCanvas bold(120, 30, lf);
    TTextCanvas gui(10, 10, GuiFont());
    EXPECT_EQ(Face(bold.dc), Face(gui.dc));
    TEXTMETRICW tm;
    GetTextMetricsW(bold.dc, &tm);
    EXPECT_EQ(tm.tmWeight, FW_BOLD);
    EXPECT_EQ(tm.tmHeight - tm.tmInternalLeading, 16);
    TextOutW(regular.dc, 0, 0, u"标题 Title", 8);
    TextOutW(bold.dc, 0, 0, u"标题 Title", 8);
    EXPECT_GT(InkIn(bold, 0, 120), InkIn(regular, 0, 120) * 11 / 10);
}

TEST_F(QtFontTest, CharactersTheFaceLacksComeFromAnotherFace) {
    if (!QFontDatabase::hasFamily("DejaVu Sans")) GTEST_SKIP() << "DejaVu Sans is not installed";
    TTextCanvas canvas(100, 30, LogFont(u"DejaVu Sans"));
    EXPECT_EQ(Face(canvas.dc), u"DejaVu Sans");
    SIZE size;
    GetTextExtentPoint32W(canvas.dc, u"中文", 2, &size);
    EXPECT_GT(size.cx, 12);
    TextOutW(canvas.dc, 0, 2, u"中文", 2);
    EXPECT_GT(InkIn(canvas, 0, size.cx), 20);
}

TEST_F(QtFontTest, NonAntialiasedQualityDrawsWithoutGreys) {
    LOGFONTW lf = GuiFont();
    auto greys = [](const TTextCanvas& canvas) {
        int count = 0;
        for (int y = 0; y < canvas.height; ++y)
            for (int x = 0; x < canvas.width; ++x) {
                const COLORREF c = canvas.Pixel(x, y);
                count += c != RGB(0, 0, 0) && c != RGB(255, 255, 255);
            }
        return count;
    };
    TTextCanvas smooth(100, 30, lf);
    lf.lfQuality = NONANTIALIASED_QUALITY;
    TTextCanvas sharp(100, 30, lf);
    TextOutW(smooth.dc, 0, 2, u"转换 Aa", 5);
    TextOutW(sharp.dc, 0, 2, u"转换 Aa", 5);
    EXPECT_GT(greys(smooth), 0);
    EXPECT_EQ(greys(sharp), 0);
    EXPECT_GT(InkIn(sharp, 0, 100), 20);
}

TEST_F(QtFontTest, GreyInkBlendsEachChannelByItsCoverageAndLeavesUncoveredPixelsAlone) {
    // Black on white shows each pixel's coverage as 255 less a channel. The
    // same run in a colour over a coloured ground, at offsets and clip edges
    // that cut rows of every length, must give each channel
    // ground (255 - c) + colour c over 255, rounded, with alpha 0; an
    // uncovered pixel keeps its alpha.
    constexpr uint32_t kGround = 0xFF2080C0;
    constexpr COLORREF kColour = RGB(0xF0, 0x31, 0x07);
    const struct {
        int x;
        RECT clip;
    } cases[] = {{0, {0, 0, 120, 30}}, {1, {0, 0, 119, 30}}, {2, {3, 0, 66, 30}}, {3, {1, 4, 101, 17}}};
    for (const auto& c : cases) {
        TTextCanvas probe(120, 30, GuiFont()), coloured(120, 30, GuiFont());
        coloured.Fill(kGround);
        SetTextColor(coloured.dc, kColour);
        for (TTextCanvas* canvas : {&probe, &coloured})
            ExtTextOutW(canvas->dc, c.x, 5, ETO_CLIPPED, &c.clip, u"转换 Wave &q", 10, nullptr);
        int greys = 0;
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 120; ++x) {
                const uint32_t coverage = 255 - (probe.At(x, y) & 0xFF);
                greys += coverage > 0 && coverage < 255;
                ASSERT_EQ(coloured.At(x, y), Blended(kGround, kColour, coverage))
                    << "text at " << c.x << ", pixel " << x << ", " << y;
            }
        EXPECT_GT(greys, 20) << "text at " << c.x;
    }
}

// A line cut with an end ellipsis draws the pixels a plain model gives: the
// shortened text's glyph masks at the pens of its advances, merged by their
// larger coverage, clipped to the rectangle, each channel blended as
// ground (255 - c) + colour c over 255, rounded. Every text is drawn at every
// width in turn, twice, so that a line drawn before is drawn from what was
// kept of it.
TEST_F(QtFontTest, AnEndEllipsisDrawsTheGlyphsOfTheShortenedLine) {
    constexpr uint32_t kGround = 0xFF2080C0;
    constexpr COLORREF kColour = RGB(0xF0, 0x31, 0x07);
    constexpr UINT kFormat = DT_END_ELLIPSIS | DT_SINGLELINE | DT_NOPREFIX;
    const std::u16string texts[] = {u"output file name of the conversion.mp4", u"视频转换器把文件转换成需要的格式",
                                    u"输出文件 output 文件 name 转换完成", u"", u"W"};
    TTextCanvas canvas(240, 30, GuiFont());
    SetTextColor(canvas.dc, kColour);
    IFontFace& face = FontOf(*DcOf(canvas.dc))->Face();
    const int ascent = face.Metrics().ascent;
    for (int round = 0; round < 2; ++round)
        for (const std::u16string& text : texts)
            for (const int width : {3, 20, 57, 100, 161, 230}) {
                SCOPED_TRACE(String(text).ToUtf8() + " into " + std::to_string(width));
                const RECT rect{4, 5, 4 + width, 25};
                std::u16string shown = text + u"    ";
                RECT measured = rect;
                DrawTextW(canvas.dc, shown.data(), int(text.size()), &measured, kFormat | DT_CALCRECT | DT_MODIFYSTRING);
                shown.resize(std::char_traits<char16_t>::length(shown.c_str()));
                std::vector<int> coverage(size_t(canvas.width) * canvas.height, 0);
                int pen = rect.left;
                for (size_t i = 0; i < shown.size();) {
                    size_t units;
                    const char32_t ch = CodePointAt(shown, i, units);
                    const TGlyphMask g = face.Glyph(ch);
                    for (int y = 0; y < g.height; ++y)
                        for (int x = 0; x < g.width; ++x) {
                            const int px = pen + g.left + x, py = rect.top + ascent + g.top + y;
                            if (px < rect.left || px >= rect.right || py < rect.top || py >= rect.bottom) continue;
                            int& c = coverage[size_t(py) * canvas.width + px];
                            c = std::max<int>(c, g.coverage[size_t(y) * g.Stride() + x]);
                        }
                    pen += face.Advance(ch);
                    i += units;
                }
                canvas.Fill(kGround);
                RECT r = rect;
                DrawTextW(canvas.dc, const_cast<char16_t*>(text.c_str()), int(text.size()), &r, kFormat);
                for (int y = 0; y < canvas.height; ++y)
                    for (int x = 0; x < canvas.width; ++x) {
                        const uint32_t c = uint32_t(coverage[size_t(y) * canvas.width + x]);
                        ASSERT_EQ(canvas.At(x, y), Blended(kGround, kColour, c)) << "pixel " << x << ", " << y;
                    }
            }
}

TEST_F(QtFontTest, TheBuiltInFacesStayWithTheEngineInstalled) {
    TTextCanvas canvas(40, 20);
    EXPECT_EQ(Face(canvas.dc), kTestFaceName);
    SIZE size;
    GetTextExtentPoint32W(canvas.dc, u"a中", 2, &size);
    EXPECT_EQ(size, (SIZE{24, 16}));
    TTextCanvas symbol(13, 13, LogFont(kSymbolFaceName, -13));
    EXPECT_EQ(Face(symbol.dc), kSymbolFaceName);
}

TEST_F(QtFontTest, RotatedRealTextClimbsFromTheReferencePoint) {
    LOGFONTW lf = GuiFont();
    lf.lfEscapement = lf.lfOrientation = 900;
    lf.lfOutPrecision = OUT_TT_ONLY_PRECIS;
    TTextCanvas canvas(40, 80, lf);
    TextOutW(canvas.dc, 5, 75, u"转换文件", 4);
    const RECT ink = canvas.InkBox();
    ASSERT_LT(ink.top, ink.bottom);
    EXPECT_LE(ink.bottom, 76);
    EXPECT_LT(ink.top, 75 - 36); // four ideographs upward
    EXPECT_LT(ink.right - ink.left, 20);
}

// DT_RTLREADING reads a line right to left: a Latin word written before a
// Hebrew or Arabic one shows at the left without it and at the right end with
// it, drawn as it draws alone.
TEST_F(QtFontTest, RightToLeftReadingShowsTheWordsOfAMixedLineInTheOtherOrder) {
    const std::u16string latin = u"Latin";
    const std::u16string texts[] = {latin + u" עברית", latin + u" عربي"};
    TTextCanvas alone(200, 30, GuiFont());
    SIZE latinSize{};
    ASSERT_TRUE(GetTextExtentPoint32W(alone.dc, latin.c_str(), int(latin.size()), &latinSize));
    RECT r{0, 0, 200, 30};
    DrawTextW(alone.dc, const_cast<char16_t*>(latin.c_str()), int(latin.size()), &r, DT_SINGLELINE | DT_NOPREFIX);
    // Whether the canvas shows the Latin word's pixels from Left on.
    const auto latinAt = [&](const TTextCanvas& canvas, int left) {
        for (int y = 0; y < canvas.height; ++y)
            for (int x = 0; x < latinSize.cx; ++x)
                if (canvas.Pixel(left + x, y) != alone.Pixel(x, y)) return false;
        return true;
    };
    for (const std::u16string& text : texts) {
        for (const bool rightToLeft : {false, true}) {
            SCOPED_TRACE(String(text).ToUtf8() + (rightToLeft ? " right to left" : " left to right"));
            TTextCanvas canvas(200, 30, GuiFont());
            SIZE size{};
            ASSERT_TRUE(GetTextExtentPoint32W(canvas.dc, text.c_str(), int(text.size()), &size));
            RECT rect{0, 0, 200, 30};
            DrawTextW(canvas.dc, const_cast<char16_t*>(text.c_str()), int(text.size()), &rect,
                      DT_SINGLELINE | DT_NOPREFIX | (rightToLeft ? DT_RTLREADING : 0));
            const int expected = rightToLeft ? size.cx - latinSize.cx : 0;
            EXPECT_TRUE(latinAt(canvas, expected)) << "at " << expected;
            EXPECT_FALSE(latinAt(canvas, rightToLeft ? 0 : size.cx - latinSize.cx));
        }
    }
}

} // namespace
