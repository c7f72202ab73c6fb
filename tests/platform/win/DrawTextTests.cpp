/*
 * Checks DrawTextW and DrawTextA against pixels, measured rectangles, returned heights and
 * rewritten buffers. The main test runs a table of cases, each measured, drawn, and compared row
 * by row with the same lines placed by ExtTextOutW. The expected numbers rest on the test face:
 * Latin characters are 8 pixels wide, ideographs 16, and a line is 16 high. Other tests take line
 * breaking, prefixes, tabs, shortened text, right-to-left order, UTF-8 input and 8-bit surfaces in
 * turn. One of them installs its own font engine and has to take it out again at its end.
 */
#include <algorithm>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "TextFixture.h"
#include "platform/win/text/BuiltinFaces.h"
#include "platform/win/text/TextLayout.h"

namespace {

class DrawTextTest : public TextTest {};

// One row of the table. The expected lines are those drawn, which can be fewer than those
// measured: the edit control case measures three lines, 48 high, but draws two in its 40 pixel
// box.
struct TDrawCase {
    const char* name;
    const char16_t* text;
    UINT format;
    SIZE box;                        // the rectangle, placed at (4, 4)
    std::vector<std::u16string> lines; // as drawn
    SIZE measured;                   // by DT_CALCRECT
};

// Where DrawTextW should put each line, drawn with ExtTextOutW.
void DrawReference(TTextCanvas& canvas, const TDrawCase& c, const RECT& r) {
    int y = r.top;
    // Vertical placement applies to a single line; without DT_SINGLELINE the text starts at the
    // top. The 16 here is the line height of the test face.
    if (c.format & DT_SINGLELINE) {
        if (c.format & DT_BOTTOM) y = r.bottom - 16;
        else if (c.format & DT_VCENTER) y = r.top + (r.bottom - r.top - 16) / 2;
    }
    for (const std::u16string& line : c.lines) {
        SIZE size;
        GetTextExtentPoint32W(canvas.dc, line.data(), int(line.size()), &size);
        int x = r.left;
        if (c.format & DT_RIGHT) x = r.right - size.cx;
        else if (c.format & DT_CENTER) x = r.left + (r.right - r.left - size.cx) / 2;
        // Clipping to the box is the default, so a line wider than the box loses its end unless
        // the case has DT_NOCLIP.
        ExtTextOutW(canvas.dc, x, y, c.format & DT_NOCLIP ? 0 : ETO_CLIPPED, &r, line.data(), UINT(line.size()),
                    nullptr);
        y += 16;
    }
}

TEST_F(DrawTextTest, LaysOutDrawsAndMeasuresEachCase) {
    // Thirty characters, 240 pixels wide with no place to break. Plain DT_WORDBREAK lets it
    // overflow; with DT_EDITCONTROL a 100 pixel box takes 100 / 8 = 12 characters a line.
    const std::u16string latin30 = u"abcdefghijklmnopqrstuvwxyz0123";
    // Widths follow from the character cells. A 90 pixel box holds 11 Latin characters: cutting
    // inside words gives "one two ..." at 88, cutting at words gives "one two..." at 80. Spaces at
    // a wrapped line's end are not measured, nor are the line ends kept by DT_SINGLELINE, so
    // "ab\r\ncd" is 32 wide.
    const std::vector<TDrawCase> cases = {
        {"breaks between ideographs", u"选择输出配置然后点开始", DT_WORDBREAK, {100, 40},
         {u"选择输出配置", u"然后点开始"}, {96, 32}},
        {"breaks at spaces", u"one two three", DT_WORDBREAK, {70, 48}, {u"one two", u"three"}, {56, 32}},
        {"breaks between Chinese and Latin", u"转换 test 中文", DT_WORDBREAK, {72, 48}, {u"转换 test", u"中文"}, {72, 32}},
        {"a long word overflows", latin30.c_str(), DT_WORDBREAK, {100, 48}, {latin30}, {240, 16}},
        {"an edit control breaks a long word and drops a partial line", latin30.c_str(),
         DT_WORDBREAK | DT_EDITCONTROL, {100, 40}, {u"abcdefghijkl", u"mnopqrstuvwx"}, {96, 48}},
        {"line ends", u"ab\r\ncd\ref\ngh", DT_LEFT, {100, 80}, {u"ab", u"cd", u"ef", u"gh"}, {16, 64}},
        {"one line keeps its line ends", u"ab\r\ncd", DT_SINGLELINE, {100, 20}, {u"ab\r\ncd"}, {32, 16}},
        {"end ellipsis", u"abcdefghij", DT_END_ELLIPSIS | DT_SINGLELINE, {56, 16}, {u"abcd..."}, {56, 16}},
        {"word ellipsis", u"one two three", DT_WORD_ELLIPSIS | DT_SINGLELINE, {90, 16}, {u"one two..."}, {80, 16}},
        {"end ellipsis cuts inside words", u"one two three", DT_END_ELLIPSIS | DT_SINGLELINE, {90, 16},
         {u"one two ..."}, {88, 16}},
        {"path ellipsis", u"/home/u/videos/clip.mp4", DT_PATH_ELLIPSIS | DT_SINGLELINE, {140, 16},
         {u"/home.../clip.mp4"}, {136, 16}},
        {"ellipsis on each wrapped line", u"abcdefghijklmnop qr", DT_WORDBREAK | DT_END_ELLIPSIS, {64, 48},
         {u"abcde...", u"qr"}, {64, 32}},
        {"fitting text keeps its end", u"abc", DT_END_ELLIPSIS | DT_SINGLELINE, {56, 16}, {u"abc"}, {24, 16}},
        {"right and centred vertically", u"abc", DT_SINGLELINE | DT_VCENTER | DT_RIGHT, {100, 40}, {u"abc"}, {24, 16}},
        {"bottom", u"abc", DT_SINGLELINE | DT_BOTTOM, {100, 40}, {u"abc"}, {24, 16}},
        {"centred", u"abcd", DT_CENTER, {100, 20}, {u"abcd"}, {32, 16}},
        {"clipped to the rectangle", u"abcdefghijklmnop", DT_SINGLELINE, {40, 16}, {u"abcdefghijklmnop"}, {128, 16}},
        {"not clipped", u"abcdefghijklmnop", DT_SINGLELINE | DT_NOCLIP, {40, 16}, {u"abcdefghijklmnop"}, {128, 16}},
        {"no prefix", u"&File", DT_NOPREFIX, {100, 16}, {u"&File"}, {40, 16}},
        {"a doubled prefix draws one", u"A&&B", DT_LEFT, {100, 16}, {u"A&B"}, {24, 16}},
        {"a hidden prefix is taken out without its underline", u"&File", DT_HIDEPREFIX, {100, 16}, {u"File"},
         {32, 16}},
        {"a hidden prefix on a wrapped line", u"one &two", DT_WORDBREAK | DT_HIDEPREFIX, {40, 48}, {u"one", u"two"},
         {24, 32}},
        {"a doubled prefix with prefixes hidden draws one", u"A&&B", DT_HIDEPREFIX, {100, 16}, {u"A&B"}, {24, 16}},
        {"right-to-left reading is laid out left to right", u"ab", DT_RTLREADING, {100, 16}, {u"ab"}, {16, 16}},
    };
    for (const TDrawCase& c : cases) {
        SCOPED_TRACE(c.name);
        TTextCanvas drawn(260, 100), reference(260, 100);
        const RECT box{4, 4, 4 + c.box.cx, 4 + c.box.cy};

        // Measuring comes before drawing because the check for no ink needs a canvas that is still
        // blank.
        RECT measured = box;
        const int measuredHeight = DrawTextW(drawn.dc, c.text, -1, &measured, c.format | DT_CALCRECT);
        // DT_CALCRECT keeps the top-left corner and moves right and bottom to the text's size,
        // which may exceed the box, as 240 does in a box of 100.
        EXPECT_EQ(measured, (RECT{4, 4, 4 + c.measured.cx, 4 + c.measured.cy}));
        EXPECT_EQ(measuredHeight, c.measured.cy);
        EXPECT_EQ(drawn.InkBox(), RECT{}) << "measuring draws nothing";

        RECT r = box;
        const int height = DrawTextW(drawn.dc, c.text, -1, &r, c.format);
        EXPECT_EQ(r, box);
        DrawReference(reference, c, box);
        // The returned height runs from the top of the box to the bottom of the last drawn line.
        // In a box 40 high, centred text gives (40 - 16) / 2 + 16 = 28 and bottom text gives 40.
        int expectedHeight = int(c.lines.size()) * 16;
        if (c.format & DT_BOTTOM) expectedHeight = c.box.cy;
        else if (c.format & DT_VCENTER) expectedHeight = (c.box.cy - 16) / 2 + 16;
        EXPECT_EQ(height, expectedHeight);
        // Without ink in the reference, two blank canvases would compare equal and the case would
        // prove nothing.
        ASSERT_NE(reference.InkBox(), RECT{});
        // Whole rows are compared, so ink outside the box fails the case too.
        for (int y = 0; y < drawn.height; ++y) ASSERT_EQ(drawn.Row(y), reference.Row(y)) << "row " << y;
    }
}

TEST_F(DrawTextTest, NoLineStartsWithClosingOrEndsWithOpeningPunctuation) {
    const std::u16string text = u"转换完成，点我打开目录。（详见「日志」）";
    const auto face = TestFace();
    // The text has 20 characters of 16 pixels, so the widths run from one character a line up to
    // 320, where it fits on one line.
    for (int width = 16; width <= 320; width += 8) {
        const TLayout layout{*face, DT_WORDBREAK, 0, width};
        std::u16string joined;
        for (const TLine& line : LayOutText(layout, text)) {
            // Stops the test before front() and back(), which are undefined on an empty string.
            ASSERT_FALSE(line.text.empty());
            EXPECT_FALSE(IsClosingPunctuation(line.text.front())) << width;
            EXPECT_FALSE(IsOpeningPunctuation(line.text.back())) << width;
            joined += line.text;
        }
        // Breaking this text may not drop or repeat a character, so the lines put end to end give
        // it back.
        EXPECT_EQ(joined, text) << width;
    }
    // The table of the issue's sentence at a few widths.
    struct Case {
        int width;
        std::vector<std::u16string> lines;
    };
    // At 64 pixels four characters fit, but the fifth is a closing comma that may not start a
    // line, so the character before it moves down with it and the first line has three. At 80 the
    // comma fits as the fifth. At 176 the full stop pulls its neighbour down in the same way.
    for (const Case& c : {Case{64, {u"转换完", u"成，点我", u"打开目", u"录。"}}, Case{80, {u"转换完成，", u"点我打开目", u"录。"}},
                          Case{96, {u"转换完成，点", u"我打开目录。"}}, Case{176, {u"转换完成，点我打开目", u"录。"}},
                          Case{192, {u"转换完成，点我打开目录。"}}}) {
        const TLayout layout{*face, DT_WORDBREAK, 0, c.width};
        std::vector<std::u16string> lines;
        for (const TLine& line : LayOutText(layout, u"转换完成，点我打开目录。")) lines.push_back(line.text);
        EXPECT_EQ(lines, c.lines) << c.width;
    }
}

TEST_F(DrawTextTest, APrefixUnderlinesTheNextCharacterAndIsNotMeasured) {
    TTextCanvas canvas(40, 20);
    RECT r{0, 0, 40, 20};
    DrawTextW(canvas.dc, u"&File", -1, &r, DT_LEFT);
    // A glyph's ink covers the inner six of its eight columns, so the eight unbroken marks under
    // the first letter are the underline; row 12 above it has just the glyphs.
    EXPECT_EQ(canvas.Row(13), "########.######..######..######.........");
    EXPECT_EQ(canvas.Row(12), ".######..######..######..######.........");
    RECT measured{0, 0, 100, 20};
    DrawTextW(canvas.dc, u"&File", -1, &measured, DT_CALCRECT);
    // Four characters of 8 pixels; the ampersand adds nothing.
    EXPECT_EQ(measured.right, 32);
    // The underline follows its character onto the line it lands on and into a shortened line.
    canvas.Clear();
    r = RECT{0, 0, 48, 20};
    DrawTextW(canvas.dc, u"ab&cdefgh", -1, &r, DT_SINGLELINE | DT_END_ELLIPSIS);
    // Without its prefix the text is 64 wide, so in 48 pixels it becomes "abc...". The underline
    // stays with the c, in columns 16 to 23.
    EXPECT_EQ(canvas.Row(13).substr(0, 24), ".######..######.########");
}

TEST_F(DrawTextTest, TabsStopEveryEightAverageCharacters) {
    TTextCanvas canvas(100, 20);
    RECT r{0, 0, 100, 20};
    DrawTextW(canvas.dc, u"a\tb", -1, &r, DT_SINGLELINE | DT_EXPANDTABS);
    // The stop is at 8 * 8 = 64, so the b takes columns 64 to 71 and its ink starts at 65.
    EXPECT_EQ(canvas.Row(5).substr(0, 72), ".######" + std::string(58, '.') + "######.");
    RECT measured{0, 0, 100, 20};
    DrawTextW(canvas.dc, u"a\tb", -1, &measured, DT_SINGLELINE | DT_EXPANDTABS | DT_CALCRECT);
    EXPECT_EQ(measured.right, 72);
    measured = RECT{0, 0, 100, 20};
    DrawTextW(canvas.dc, u"abcdefgh\tb", -1, &measured, DT_SINGLELINE | DT_EXPANDTABS | DT_CALCRECT);
    // Eight characters end exactly on the stop at 64, so the tab goes on to the next one at 128,
    // and the b ends at 136.
    EXPECT_EQ(measured.right, 136);
    measured = RECT{0, 0, 100, 20};
    DrawTextW(canvas.dc, u"a\tb", -1, &measured, DT_SINGLELINE | DT_CALCRECT);
    EXPECT_EQ(measured.right, 24); // a tab without DT_EXPANDTABS is as wide as a space
}

TEST_F(DrawTextTest, ModifyStringWritesTheShortenedLineWithinTheRoomGiven) {
    TTextCanvas canvas(200, 20);
    char16_t buffer[32];
    std::fill(std::begin(buffer), std::end(buffer), u'#');
    // copy() writes no null, so the 23 characters need one set after them. The '#' filling makes
    // writes beyond the text visible.
    std::u16string_view(u"/home/u/videos/clip.mp4").copy(buffer, 23);
    buffer[23] = 0;
    RECT r{0, 0, 140, 20};
    DrawTextW(canvas.dc, buffer, -1, &r,
              DT_PATH_ELLIPSIS | DT_MODIFYSTRING | DT_NOPREFIX | DT_CALCRECT | DT_SINGLELINE);
    // The full path is 23 * 8 = 184 wide. Seventeen characters, 136 pixels, fit in 140, and the
    // buffer is rewritten although DT_CALCRECT draws nothing.
    EXPECT_EQ(std::u16string(buffer), u"/home.../clip.mp4");
    EXPECT_EQ(r.right, 136);
    EXPECT_EQ(canvas.InkBox(), RECT{});

    // "ab/cdefgh" (count 9) at 10 pixels becomes ".../cdefgh", ten units and the null:
    // within the four units of room beyond the count, nothing past it.
    std::fill(std::begin(buffer), std::end(buffer), u'#');
    std::u16string_view(u"ab/cdefgh").copy(buffer, 9);
    r = RECT{0, 0, 10, 20};
    DrawTextW(canvas.dc, buffer, 9, &r, DT_PATH_ELLIPSIS | DT_MODIFYSTRING | DT_SINGLELINE);
    // The part after the last separator is kept even though ten characters need 80 pixels and the
    // rectangle has 10.
    EXPECT_EQ(std::u16string(buffer), u".../cdefgh");
    EXPECT_EQ(buffer[11], u'#');

    // Text that fits is left alone.
    std::u16string_view(u"abc").copy(buffer, 3);
    buffer[3] = 0;
    r = RECT{0, 0, 140, 20};
    DrawTextW(canvas.dc, buffer, -1, &r, DT_END_ELLIPSIS | DT_MODIFYSTRING | DT_SINGLELINE);
    EXPECT_EQ(std::u16string(buffer), u"abc");
}

// An engine that shows a line backwards when it reads right to left, and
// keeps which lines it was asked for.
class TBackwardsEngine final : public IFontEngine {
public:
    std::shared_ptr<IFontFace> Resolve(const TFontRequest&) override { return TestFace(); }
    String InterfaceFamily() override { return kTestFaceName; }
    std::optional<TShownLine> ShownLine(std::u16string_view line, bool rightToLeft) override {
        // Records the call before answering, so a test can tell which lines came here and with
        // which direction.
        asked.emplace_back(line, rightToLeft);
        TShownLine shown{std::u16string(line), {}};
        // Maps each shown position to its place in the logical line. For "ab" read right to left
        // the shown text is "ba" and the map is {1, 0}, which lets an underline find its character
        // again.
        for (size_t i = 0; i < line.size(); ++i) shown.from.push_back(rightToLeft ? line.size() - 1 - i : i);
        if (rightToLeft) std::reverse(shown.text.begin(), shown.text.end());
        return shown;
    }
    std::vector<std::pair<std::u16string, bool>> asked;
};

// The engine orders a line that holds right-to-left characters or is read
// right to left; the prefix's underline follows its character, and a
// written-back line keeps its logical order.
TEST_F(DrawTextTest, TheEngineOrdersLinesReadRightToLeftOrHoldingRightToLeftCharacters) {
    using Asked = std::vector<std::pair<std::u16string, bool>>;
    // An empty list of asked lines means the engine was left out. In the others the text arrives
    // without its prefix. Read right to left, "ab" is shown as "ba", so the underline of the a
    // moves to columns 8 to 15.
    struct Case {
        const char* name;
        const char16_t* text;
        UINT format;
        Asked asked;
        const char* underlineRow; // row 13 of the first 16 columns
    } const cases[] = {
        {"left to right", u"&ab", DT_LEFT, {}, "########.######."},
        {"right to left", u"&ab", DT_RTLREADING, {{u"ab", true}}, ".######.########"},
        {"Hebrew left to right", u"&\u05D0b", DT_LEFT, {{u"\u05D0b", false}}, "########.######."},
        {"hidden prefix", u"&ab", DT_RTLREADING | DT_HIDEPREFIX, {{u"ab", true}}, ".######..######."},
    };
    // Held here as well as installed, because the record of asked lines is read after each draw.
    const auto engine = std::make_shared<TBackwardsEngine>();
    SetFontEngine(engine);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The record grows with each call, so it is emptied to hold just this case's lines.
        engine->asked.clear();
        TTextCanvas canvas(40, 20);
        RECT r{0, 0, 40, 20};
        DrawTextW(canvas.dc, const_cast<char16_t*>(c.text), -1, &r, c.format | DT_SINGLELINE);
        EXPECT_EQ(engine->asked, c.asked);
        EXPECT_EQ(canvas.Row(13).substr(0, 16), c.underlineRow);
    }
    char16_t buffer[16] = u"abcdefgh";
    RECT r{0, 0, 40, 20};
    TTextCanvas canvas(40, 20);
    DrawTextW(canvas.dc, buffer, -1, &r, DT_RTLREADING | DT_END_ELLIPSIS | DT_MODIFYSTRING | DT_SINGLELINE);
    // Five characters fit in 40 pixels: two letters and the dots. The buffer gets them in reading
    // order, not reversed as the engine shows them.
    EXPECT_EQ(std::u16string(buffer), u"ab...");
    // Takes the test engine out again so that later text does not go through it. The checks above
    // are EXPECTs, so a failed one still gets here.
    SetFontEngine(nullptr);
}

TEST_F(DrawTextTest, EmptyTextMeasuresNothing) {
    TTextCanvas canvas(20, 20);
    RECT r{2, 3, 50, 60};
    EXPECT_EQ(DrawTextW(canvas.dc, u"", -1, &r, DT_CALCRECT | DT_WORDBREAK), 0);
    // With no line at all the rectangle shrinks to its top-left corner, in width as well as
    // height.
    EXPECT_EQ(r, (RECT{2, 3, 2, 3}));
    r = RECT{2, 3, 50, 60};
    EXPECT_EQ(DrawTextW(canvas.dc, u" ", -1, &r, DT_CALCRECT | DT_WORDBREAK), 16); // a blank gives one line
    // A null device context or a null rectangle gives a height of 0.
    EXPECT_EQ(DrawTextW(nullptr, u"a", -1, &r, 0), 0);
    EXPECT_EQ(DrawTextW(canvas.dc, u"a", -1, nullptr, 0), 0);
}

TEST_F(DrawTextTest, OpaqueBackgroundFillsEachLineCell) {
    TTextCanvas canvas(60, 40);
    SetBkMode(canvas.dc, OPAQUE);
    SetBkColor(canvas.dc, RGB(0, 0, 255));
    RECT r{0, 0, 60, 40};
    DrawTextW(canvas.dc, u"ab\ncde", -1, &r, DT_LEFT);
    EXPECT_EQ(canvas.Pixel(0, 0), RGB(0, 0, 255));
    // The cell of "ab" is 16 by 16, so this is its last pixel. The second line's cell covers rows
    // 16 to 31 and, with three characters, columns 0 to 23.
    EXPECT_EQ(canvas.Pixel(15, 15), RGB(0, 0, 255));
    EXPECT_EQ(canvas.Pixel(17, 0), RGB(255, 255, 255)); // past the first line's cell
    EXPECT_EQ(canvas.Pixel(23, 16), RGB(0, 0, 255));
    EXPECT_EQ(canvas.Pixel(24, 16), RGB(255, 255, 255));
}

} // namespace

namespace {

TEST_F(DrawTextTest, UtfEightBytesDrawAndMeasureAsTheirCharacters) {
    const std::u16string wide = u"转换 a&b\n第二行";
    const std::string bytes = String(wide).ToUtf8();
    // Covers plain lines, centred wrapped lines and measuring; in the measuring case the row
    // comparison shows that both canvases stay blank.
    for (const UINT format : {UINT(DT_LEFT), UINT(DT_CENTER | DT_WORDBREAK), UINT(DT_CALCRECT | DT_NOPREFIX)}) {
        SCOPED_TRACE(format);
        TTextCanvas w(120, 40), a(120, 40);
        RECT rw{0, 0, 120, 40}, ra = rw;
        const int hw = DrawTextW(w.dc, wide.c_str(), -1, &rw, format);
        EXPECT_EQ(DrawTextA(a.dc, bytes.c_str(), -1, &ra, format), hw);
        EXPECT_EQ(ra, rw);
        for (int y = 0; y < 40; ++y) ASSERT_EQ(a.Row(y), w.Row(y)) << "row " << y;
    }
    // A count of bytes takes only those: the first character alone.
    TTextCanvas canvas(60, 20);
    RECT one{0, 0, 60, 20}, whole = one;
    // The first character takes three bytes in UTF-8, so a count of 3 must measure like that
    // character alone; a count taken as characters would measure more.
    DrawTextA(canvas.dc, bytes.c_str(), 3, &one, DT_CALCRECT | DT_SINGLELINE);
    DrawTextW(canvas.dc, u"转", -1, &whole, DT_CALCRECT | DT_SINGLELINE);
    EXPECT_EQ(one, whole);
    EXPECT_EQ(DrawTextA(canvas.dc, static_cast<LPCSTR>(nullptr), -1, &one, 0), 0);
}

TEST_F(DrawTextTest, UtfEightModifyStringWritesWholeCharactersWithinTheRoomGiven) {
    TTextCanvas canvas(200, 20);
    char buffer[40];
    std::fill(std::begin(buffer), std::end(buffer), '#');
    const std::string path = String(u"/home/视频/剪辑 一.mp4").ToUtf8();
    std::copy(path.begin(), path.end(), buffer);
    buffer[path.size()] = 0;
    RECT r{0, 0, 110, 20};
    DrawTextA(canvas.dc, buffer, -1, &r, DT_PATH_ELLIPSIS | DT_MODIFYSTRING | DT_SINGLELINE | DT_CALCRECT);
    // The path is 176 pixels wide. The shortened form still needs 120 of the 110 there are, but
    // the last part is kept whole, and its multibyte characters come back undamaged.
    EXPECT_EQ(String::FromUtf8(buffer).Std(), u".../剪辑 一.mp4");

    // Count 9 "ab/cdefgh" at 10 pixels: ".../cdefgh", ten bytes and the null.
    std::fill(std::begin(buffer), std::end(buffer), '#');
    std::copy_n("ab/cdefgh", 9, buffer);
    r = RECT{0, 0, 10, 20};
    DrawTextA(canvas.dc, buffer, 9, &r, DT_PATH_ELLIPSIS | DT_MODIFYSTRING | DT_SINGLELINE);
    EXPECT_EQ(std::string(buffer), ".../cdefgh");
    EXPECT_EQ(buffer[11], '#');

    // Text that fits stays as it was, bytes past the count too.
    std::fill(std::begin(buffer), std::end(buffer), '#');
    std::copy_n("abc", 3, buffer);
    r = RECT{0, 0, 140, 20};
    DrawTextA(canvas.dc, buffer, 3, &r, DT_END_ELLIPSIS | DT_MODIFYSTRING | DT_SINGLELINE);
    // The count ends the text, as no null follows it. The fourth byte must still be '#', so not
    // even a null was written.
    EXPECT_EQ(std::string(buffer, 4), "abc#");
}

// Text on an 8-bit grey palette takes, pixel for pixel, the grey the same
// text composites to on a 32-bit canvas (the palette holds every grey).
TEST_F(DrawTextTest, TextOnAnEightBitGreyPaletteWritesTheNearestGrey) {
    std::vector<RGBQUAD> greys(256);
    // Entry i is the grey i, so a byte stored in the bitmap can be compared directly with a colour
    // value.
    for (int i = 0; i < 256; ++i) greys[i] = RGBQUAD{BYTE(i), BYTE(i), BYTE(i), 0};
    TCanvas grey(64, 24, 8, greys);
    TTextCanvas reference(64, 24);
    const LOGFONTW lf = LogFont(kTestFaceName);
    const HFONT font = CreateFontIndirectW(&lf);
    // The previous font is kept because a font must not be deleted while it is selected into a
    // device context.
    const HGDIOBJ old = SelectObject(grey.dc, ToGdiObject(font));
    SetBkMode(grey.dc, TRANSPARENT);
    SetTextColor(grey.dc, RGB(0, 0, 0));
    // Index 255 is white in this palette, so the text lies on white here as on the reference.
    std::fill_n(grey.bits, size_t(grey.stride) * 24, uint8_t(255));
    for (TCanvas* c : {static_cast<TCanvas*>(&grey), static_cast<TCanvas*>(&reference)}) {
        RECT r{2, 2, 64, 24};
        DrawTextW(c->dc, u"灰度 Ag", -1, &r, DT_SINGLELINE);
    }
    int inked = 0;
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 64; ++x) {
            const COLORREF want = reference.Pixel(x, y);
            // Red equal to green shows that the reference pixel is a grey, so its red value can
            // stand for it in the next check.
            ASSERT_EQ(GetRValue(want), GetGValue(want));
            ASSERT_EQ(grey.bits[size_t(y) * grey.stride + x], GetRValue(want)) << x << "," << y;
            inked += GetRValue(want) != 255;
        }
    // Guards against both canvases being blank, which the comparison alone would accept.
    EXPECT_GT(inked, 20);
    SelectObject(grey.dc, old);
    DeleteObject(ToGdiObject(font));
}

} // namespace
