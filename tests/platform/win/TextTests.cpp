/*
 * Checks font objects, text measuring and text drawing by calling the GDI functions and reading
 * back what they return or paint. Drawing tests make a TTextCanvas, which selects a font and
 * starts white with black transparent text, then find the ink through InkBox, Row or Ink. Most
 * expected numbers follow from the test face's cell: 8 or 16 pixels wide, 16 high, the baseline 12
 * below the top and the ink one pixel inside. The TextTest fixture compares the count of live
 * fonts before and after, so a font made in a test has to be deselected and deleted by its end.
 */
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "TextFixture.h"
#include "platform/win/system/SystemMetrics.h"

namespace {

TEST_F(TextTest, FontsAnswerTheLogFontTheyWereMadeFromAndAreSelectedLikeOtherObjects) {
    LOGFONTW lf = LogFont(u"Tahoma", -16, 450);
    lf.lfWeight = FW_BOLD;
    lf.lfUnderline = 1;
    lf.lfCharSet = GB2312_CHARSET;
    lf.lfOutPrecision = OUT_TT_ONLY_PRECIS;
    lf.lfQuality = NONANTIALIASED_QUALITY;
    const HFONT font = CreateFontIndirectW(&lf);
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(GetObjectType(ToGdiObject(font)), OBJ_FONT);
    LOGFONTW back;
    EXPECT_EQ(GetObjectW(ToGdiObject(font), sizeof back, &back), int(sizeof back));
    // Whole structures can be compared byte by byte because LogFont starts from a zeroed one,
    // which leaves the characters behind the face name defined.
    EXPECT_EQ(std::memcmp(&back, &lf, sizeof lf), 0);
    // A buffer one byte short gets 0 back rather than part of the structure.
    EXPECT_EQ(GetObjectW(ToGdiObject(font), sizeof back - 1, &back), 0);

    TCanvas canvas(4, 4);
    EXPECT_EQ(GetCurrentObject(canvas.dc, OBJ_FONT), GetStockObject(SYSTEM_FONT)); // a new DC's font
    const HGDIOBJ old = SelectObject(canvas.dc, ToGdiObject(font));
    EXPECT_EQ(old, GetStockObject(SYSTEM_FONT));
    EXPECT_EQ(GetCurrentObject(canvas.dc, OBJ_FONT), ToGdiObject(font));
    EXPECT_TRUE(DeleteObject(ToGdiObject(font))); // deferred while selected
    EXPECT_EQ(GetObjectType(ToGdiObject(font)), OBJ_FONT);
    // Selecting the old font back ends the last use, which completes the deferred deletion: the
    // handle then has no type.
    SelectObject(canvas.dc, old);
    EXPECT_EQ(GetObjectType(ToGdiObject(font)), 0u);
}

TEST(DefaultCharset, IsGb2312UnderAChineseLocaleOfChinaOnly) {
    const char* kept = std::getenv("LC_ALL");
    // Copied, since setenv may invalidate the pointer getenv returned. The optional keeps an unset
    // variable apart from an empty one.
    const std::optional<std::string> old = kept ? std::optional<std::string>(kept) : std::nullopt;
    const struct {
        const char* locale;
        UINT charset;
    } cases[] = {{"zh_CN.UTF-8", GB2312_CHARSET}, {"zh_CN", GB2312_CHARSET},      {"zh_TW.UTF-8", DEFAULT_CHARSET},
                 {"zh_SG", DEFAULT_CHARSET},      {"en_US.UTF-8", DEFAULT_CHARSET}, {"C", DEFAULT_CHARSET}};
    for (const auto& c : cases) {
        setenv("LC_ALL", c.locale, 1);
        // EXPECT rather than ASSERT lets a failing case run on to the lines that put the
        // environment back.
        EXPECT_EQ(GetDefFontCharSet(), c.charset) << c.locale;
    }
    if (old)
        setenv("LC_ALL", old->c_str(), 1);
    else
        unsetenv("LC_ALL");
}

TEST_F(TextTest, StockAndSystemFontsAreTheInterfaceFontAtNinePoints) {
    for (int index : {DEFAULT_GUI_FONT, SYSTEM_FONT, ANSI_VAR_FONT}) {
        const HGDIOBJ font = GetStockObject(index);
        ASSERT_NE(font, nullptr) << index;
        EXPECT_EQ(GetObjectType(font), OBJ_FONT);
        // Deleting a stock object reports success but has no effect, so the handle must still be a
        // font afterwards.
        EXPECT_TRUE(DeleteObject(font)); // stock objects stay
        EXPECT_EQ(GetObjectType(font), OBJ_FONT);
    }
    LOGFONTW gui;
    ASSERT_EQ(GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof gui, &gui), int(sizeof gui));
    // Nine points at 96 dots per inch are 9 * 96 / 72 = 12 pixels; the minus sign asks for
    // character height, not cell height.
    EXPECT_EQ(gui.lfHeight, -12);
    LOGFONTW icon{};
    ASSERT_TRUE(SystemParametersInfoW(SPI_GETICONTITLELOGFONT, sizeof icon, &icon, 0));
    EXPECT_EQ(icon.lfHeight, -12);
    EXPECT_EQ(std::u16string(icon.lfFaceName), std::u16string(gui.lfFaceName));
}

TEST_F(TextTest, TheTestFaceMeasuresEightOrSixteenPixelsACharacter) {
    TTextCanvas canvas(8, 8);
    TEXTMETRICW tm;
    ASSERT_TRUE(GetTextMetricsW(canvas.dc, &tm));
    EXPECT_EQ(tm.tmHeight, 16);
    EXPECT_EQ(tm.tmAscent, 12);
    EXPECT_EQ(tm.tmDescent, 4);
    EXPECT_EQ(tm.tmInternalLeading, 0);
    EXPECT_EQ(tm.tmExternalLeading, 0);
    EXPECT_EQ(tm.tmAveCharWidth, 8);
    EXPECT_EQ(tm.tmMaxCharWidth, 16);
    EXPECT_EQ(tm.tmWeight, FW_NORMAL);

    struct Case {
        const char16_t* text;
        int width;
    };
    // Widths add up per character: the full-width comma takes 16, so "a，b" is 8 + 16 + 8 = 32; the
    // half-width katakana takes 8; U+20000 is two UTF-16 units but one character of 16. Carriage
    // return and line feed add nothing and start no second line, so the height stays 16.
    for (const Case& c : {Case{u"", 0}, Case{u"abc", 24}, Case{u"中文", 32}, Case{u"a，b", 32},
                          Case{u"ｶ", 8}, Case{u"\U00020000x", 24}, Case{u"a\r\nb", 16}}) {
        // Preset to -1 so that the empty string's 0 is known to have been written.
        SIZE size{-1, -1};
        ASSERT_TRUE(GetTextExtentPoint32W(canvas.dc, c.text, int(std::u16string_view(c.text).size()), &size));
        EXPECT_EQ(size.cx, c.width) << std::string(String(c.text).ToUtf8());
        EXPECT_EQ(size.cy, 16);
    }

    // Partial extents count UTF-16 units; the two halves of a pair end together.
    const char16_t text[] = u"ab中\U00020000c";
    int dx[6] = {};
    int fit = -1;
    SIZE size;
    // The units end at 8, 16, 32, 48, 48 and 56. Within 40 pixels three fit, as the fourth ends at
    // 48. The limit shortens only the count: all six ends and the full width are still filled in.
    ASSERT_TRUE(GetTextExtentExPointW(canvas.dc, text, 6, 40, &fit, dx, &size));
    EXPECT_EQ(fit, 3);
    EXPECT_EQ(std::vector<int>(dx, dx + 6), (std::vector<int>{8, 16, 32, 48, 48, 56}));
    EXPECT_EQ(size.cx, 56);
    // At exactly 48 both halves of the pair fit, so the count goes from 3 to 5. The arrays may be
    // left out.
    ASSERT_TRUE(GetTextExtentExPointW(canvas.dc, text, 6, 48, &fit, nullptr, nullptr));
    EXPECT_EQ(fit, 5);
}

TEST_F(TextTest, TextFaceIsCopiedWithinTheCountGiven) {
    TTextCanvas canvas(8, 8);
    // Asked without a buffer, the function counts the closing NUL; when it copies, the count it
    // returns leaves the NUL out.
    const int needed = int(std::u16string_view(kTestFaceName).size()) + 1;
    EXPECT_EQ(GetTextFaceW(canvas.dc, 0, nullptr), needed);
    char16_t buffer[64];
    EXPECT_EQ(GetTextFaceW(canvas.dc, 64, buffer), needed - 1);
    EXPECT_EQ(std::u16string(buffer), kTestFaceName);
    std::fill(std::begin(buffer), std::end(buffer), u'#');
    // Room for five means four characters and the NUL; the '#' behind them shows that nothing was
    // written past the count.
    EXPECT_EQ(GetTextFaceW(canvas.dc, 5, buffer), 4);
    EXPECT_EQ(std::u16string(buffer), u"Ostr");
    EXPECT_EQ(buffer[5], u'#');
}

TEST_F(TextTest, GlyphsAreBoxesInsetByOnePixelAndLeaveAlphaZero) {
    for (int bpp : {32, 24}) {
        TTextCanvas canvas(40, 24, LogFont(kTestFaceName), bpp);
        // Starts with alpha 255 everywhere, so a pixel of alpha 0 can only come from the text. The
        // 24-bit canvas has no alpha to check.
        if (bpp == 32) canvas.Fill(0xFFFFFFFF);
        ASSERT_TRUE(TextOutW(canvas.dc, 2, 3, u"a中", 2));
        // From (2, 3) the "a" cell covers columns 2 to 9 and inks 3 to 8, the ideograph's covers
        // 10 to 25 and inks 11 to 24. Rows 3 and 18 are the blank edges of the cell.
        EXPECT_EQ(canvas.InkBox(), (RECT{3, 4, 25, 18})) << bpp;
        EXPECT_EQ(canvas.Row(10), "...######..##############...............") << bpp;
        EXPECT_FALSE(canvas.Ink(3, 3));
        EXPECT_FALSE(canvas.Ink(3, 18));
        if (bpp == 32) {
            EXPECT_EQ(canvas.At(3, 4), 0x00000000u); // black, alpha 0
            EXPECT_EQ(canvas.At(2, 4), 0xFFFFFFFFu); // untouched
        }
    }
}

TEST_F(TextTest, AlignmentPlacesTheRunAroundTheReferencePoint) {
    struct Case {
        UINT align;
        RECT ink;
    };
    // "ab" makes a 16 x 16 block. Right alignment puts it at columns 4 to 19, centring at 12 to
    // 27; on the baseline its top is 20 - 12 = 8, at the bottom 20 - 16 = 4. The ink is one pixel
    // inside.
    for (const Case& c : {Case{TA_LEFT | TA_TOP, {21, 21, 35, 35}}, Case{TA_RIGHT | TA_TOP, {5, 21, 19, 35}},
                          Case{TA_CENTER | TA_TOP, {13, 21, 27, 35}}, Case{TA_LEFT | TA_BASELINE, {21, 9, 35, 23}},
                          Case{TA_LEFT | TA_BOTTOM, {21, 5, 35, 19}}}) {
        TTextCanvas canvas(48, 48);
        // The return value is the former alignment, 0 in a new DC, which is left and top.
        EXPECT_EQ(SetTextAlign(canvas.dc, c.align), 0u);
        EXPECT_EQ(GetTextAlign(canvas.dc), c.align);
        TextOutW(canvas.dc, 20, 20, u"ab", 2);
        EXPECT_EQ(canvas.InkBox(), c.ink) << c.align;
    }
}

TEST_F(TextTest, BackgroundClippingAndAdvancesOfExtTextOut) {
    TTextCanvas canvas(48, 20);
    SetBkMode(canvas.dc, OPAQUE);
    SetBkColor(canvas.dc, RGB(255, 0, 0));
    TextOutW(canvas.dc, 0, 0, u"a", 1);
    EXPECT_EQ(canvas.Pixel(0, 0), RGB(255, 0, 0)); // the cell's background
    EXPECT_EQ(canvas.Pixel(7, 15), RGB(255, 0, 0));
    EXPECT_EQ(canvas.Pixel(1, 1), RGB(0, 0, 0));
    EXPECT_EQ(canvas.Pixel(8, 0), RGB(255, 255, 255));

    canvas.Clear();
    const RECT box{0, 0, 30, 18};
    // With no text, ETO_OPAQUE still fills the rectangle in the background colour.
    ASSERT_TRUE(ExtTextOutW(canvas.dc, 0, 0, ETO_OPAQUE, &box, nullptr, 0, nullptr));
    EXPECT_EQ(canvas.Pixel(29, 17), RGB(255, 0, 0));
    EXPECT_EQ(canvas.Pixel(30, 17), RGB(255, 255, 255));

    canvas.Clear();
    SetBkMode(canvas.dc, TRANSPARENT);
    const RECT clip{0, 0, 12, 16};
    ExtTextOutW(canvas.dc, 0, 0, ETO_CLIPPED, &clip, u"abcd", 4, nullptr);
    // The clip ends at column 12, inside the "b" whose ink would run from 9 to 14.
    EXPECT_EQ(canvas.InkBox(), (RECT{1, 1, 12, 15}));

    canvas.Clear();
    // Given advances replace the font's own: "b" starts at 20 and inks 21 to 26.
    const INT dx[] = {20, 20};
    ExtTextOutW(canvas.dc, 0, 0, 0, nullptr, u"ab", 2, dx);
    EXPECT_EQ(canvas.Row(8).substr(0, 30), ".######..............######...");
}

TEST_F(TextTest, ARunReachingTheCanvasOrTheClipOnlyInPartIsDrawnThereAndOneOutsideNotAtAll) {
    struct Case {
        const char* name;
        int x, y;
        const char16_t* text;
        bool opaque;
        RECT clip; // empty: none
        RECT ink;
    };
    // The cases lie one pixel either side of a limit. At x = -7 the cell's last column is column
    // 0, and only the opaque background reaches it, the glyph's own edge there being blank; at -8
    // nothing is left.
    const Case cases[] = {
        {"its last glyph inside", -8, 0, u"ab", false, {}, {1, 1, 7, 15}},
        {"the top of its glyphs at the bottom edge", 0, 18, u"a", false, {}, {1, 19, 7, 20}},
        {"only its background's edge inside", -7, 0, u"a", true, {}, {0, 0, 1, 16}},
        {"wholly left of the canvas", -8, 0, u"a", true, {}, {}},
        {"partly inside the clip", 20, 0, u"a", false, {0, 0, 24, 20}, {21, 1, 24, 15}},
        {"wholly outside the clip", 20, 0, u"a", false, {0, 0, 20, 20}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TTextCanvas canvas(48, 20);
        if (c.opaque) {
            SetBkMode(canvas.dc, OPAQUE);
            SetBkColor(canvas.dc, RGB(255, 0, 0));
        }
        // An empty rectangle must be skipped, as intersecting with it would clip everything away.
        if (c.clip.right > c.clip.left) IntersectClipRect(canvas.dc, c.clip.left, c.clip.top, c.clip.right, c.clip.bottom);
        ASSERT_TRUE(TextOutW(canvas.dc, c.x, c.y, c.text, int(std::char_traits<char16_t>::length(c.text))));
        EXPECT_EQ(canvas.InkBox(), c.ink);
    }
}

TEST_F(TextTest, UnderlineAndStrikeOutSpanTheRun) {
    LOGFONTW lf = LogFont(kTestFaceName);
    lf.lfUnderline = 1;
    lf.lfStrikeOut = 1;
    TTextCanvas canvas(20, 20, lf);
    TextOutW(canvas.dc, 0, 0, u"ab", 2);
    // Both lines run over the full 16 pixels of advance, filling the blank edges that row 5 shows
    // between the glyphs.
    EXPECT_EQ(canvas.Row(13), "################...."); // the baseline is row 12
    EXPECT_EQ(canvas.Row(8), "################....");
    EXPECT_EQ(canvas.Row(5), ".######..######.....");
}

TEST_F(TextTest, EscapementTurnsTheRunAboutTheReferencePoint) {
    struct Case {
        LONG escapement;
        RECT ink;
    };
    // Unturned, "ab" at (40, 40) would cover (41, 41) - (55, 55).
    for (const Case& c : {Case{900, {41, 25, 55, 39}}, Case{-900, {25, 41, 39, 55}}, Case{1800, {25, 25, 39, 39}}}) {
        TTextCanvas canvas(80, 80, LogFont(kTestFaceName, -12, c.escapement));
        TextOutW(canvas.dc, 40, 40, u"ab", 2);
        EXPECT_EQ(canvas.InkBox(), c.ink) << c.escapement;
    }
    // 45 degrees: the run climbs to the right.
    TTextCanvas canvas(80, 80, LogFont(kTestFaceName, -12, 450));
    TextOutW(canvas.dc, 20, 60, u"abcd", 4);
    const RECT ink = canvas.InkBox();
    EXPECT_GT(ink.right, 40);
    EXPECT_LT(ink.top, 40);
    // Turned back by 45 degrees this point lies about 17.7 along the run and 3.5 down, inside the
    // third glyph; the next one lies 21 down, below the 16-pixel cell.
    EXPECT_TRUE(canvas.Ink(35, 50));
    EXPECT_FALSE(canvas.Ink(50, 60));
}

TEST_F(TextTest, TheSymbolFaceDrawsCaptionGlyphsAndNothingElse) {
    TTextCanvas canvas(13, 13, LogFont(kSymbolFaceName, -13));
    SIZE size;
    GetTextExtentPoint32W(canvas.dc, u"u", 1, &size);
    EXPECT_EQ(size, (SIZE{13, 13}));

    TextOutW(canvas.dc, 0, 0, u"u", 1);
    const RECT ink = canvas.InkBox();
    ASSERT_LT(ink.top, ink.bottom);
    // A downward triangle: each row narrower than the one above, centred.
    auto widthOf = [&](int y) {
        const std::string row = canvas.Row(y);
        return int(std::count(row.begin(), row.end(), '#'));
    };
    // Neighbouring rows may be equally wide, so the next check asks for a real narrowing from top
    // to bottom.
    for (int y = ink.top + 1; y < ink.bottom; ++y) EXPECT_LE(widthOf(y), widthOf(y - 1)) << y;
    EXPECT_GT(widthOf(ink.top), widthOf(ink.bottom - 1) + 3);
    EXPECT_TRUE(canvas.Ink(6, ink.bottom - 1));

    canvas.Clear();
    TextOutW(canvas.dc, 0, 0, u"r", 1);
    // Points on both diagonals are inked and those straight out from the centre are not, which
    // tells a cross from a filled box.
    for (POINT p : {POINT{6, 6}, POINT{4, 4}, POINT{8, 8}, POINT{8, 4}, POINT{4, 8}})
        EXPECT_TRUE(canvas.Ink(p.x, p.y)) << p.x << "," << p.y;
    for (POINT p : {POINT{6, 3}, POINT{3, 6}, POINT{9, 6}, POINT{6, 9}})
        EXPECT_FALSE(canvas.Ink(p.x, p.y)) << p.x << "," << p.y;

    for (const char16_t* other : {u"a", u"5", u"中"}) {
        canvas.Clear();
        TextOutW(canvas.dc, 0, 0, other, 1);
        EXPECT_EQ(canvas.InkBox(), RECT{}) << char(other[0]);
    }
}

TEST_F(TextTest, WebdingsDrawsTheFourWindowButtonsAsTheSymbolFaceDoesAndNothingElse) {
    TTextCanvas webdings(13, 13, LogFont(kWebdingsFaceName, -13)), symbols(13, 13, LogFont(kSymbolFaceName, -13));
    WCHAR face[32]{};
    GetTextFaceW(webdings.dc, 32, face);
    EXPECT_EQ(String(face), String(kWebdingsFaceName));
    const auto rows = [](const TTextCanvas& canvas) {
        std::vector<std::string> all;
        for (int y = 0; y < 13; ++y) all.push_back(canvas.Row(y));
        return all;
    };
    struct TCase {
        const char16_t* text;
        bool drawn;
    };
    for (const TCase& c : {TCase{u"0", true}, TCase{u"1", true}, TCase{u"2", true}, TCase{u"r", true},
                           TCase{u"3", false}, TCase{u"u", false}, TCase{u"a", false}, TCase{u"中", false}}) {
        SCOPED_TRACE(String(c.text).ToUtf8());
        // Both canvases are wiped, or ink from the previous character would join the comparison.
        webdings.Clear();
        symbols.Clear();
        TextOutW(webdings.dc, 0, 0, c.text, 1);
        SIZE size{};
        GetTextExtentPoint32W(webdings.dc, c.text, 1, &size);
        // A character without a drawing keeps its full cell, so it still moves the pen.
        EXPECT_EQ(size, (SIZE{13, 13}));
        if (!c.drawn) {
            EXPECT_EQ(webdings.InkBox(), RECT{});
            continue;
        }
        TextOutW(symbols.dc, 0, 0, c.text, 1);
        // Without this, two blank canvases would pass as equal.
        ASSERT_NE(webdings.InkBox(), RECT{});
        EXPECT_EQ(rows(webdings), rows(symbols));
    }
}

} // namespace
