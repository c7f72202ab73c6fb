/*
 * Checks the character tables for type and case, both for 16-bit characters and for single bytes,
 * along with the text comparison, the substring search, and the tables of Unicode blocks and
 * charsets. The wide tables are built on the first look-up and then stay for the whole process, so
 * the test of that moment needs a process of its own.
 */
#include "support/utils/ScCharTables.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

#include "platform/rtl/UnitRegistry.h"
#include "support/utils/ScCharsets.h"
#include "support/utils/ScUnicode.h"

namespace {

// The start-up leaves the 64K-entry tables alone; the first look-up builds them.
TEST(ScCharTables, TheFirstLookUpBuildsTheTablesNotTheStartUp) {
    // In this style the child runs the program anew, so tables already built by other tests here
    // cannot spoil the result.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Exit code 1 means that start-up had already built the tables, 2 that the look-up gave a
    // wrong letter or left them unbuilt, and 0 that all went as expected.
    EXPECT_EXIT(
        {
            InitializeUnits();
            const int result = WideCharTablesBuilt() ? 1 : LowerChar(u'Ä') == u'ä' && WideCharTablesBuilt() ? 0 : 2;
            FinalizeUnits();
            // Without the static destructors, which belong to no unit.
            std::_Exit(result);
        },
        testing::ExitedWithCode(0), "");
}

TEST(ScCharTables, ClassifyAndMapAcrossThePlane) {
    struct TCase {
        char16_t c;
        uint16_t type;
        char16_t lower, upper;
    };
    // The expected types are exact, so a surplus flag fails too: the fullwidth letter A is upper
    // case and alphabetic but, unlike ASCII A, no hex digit. Surrogate halves are not characters
    // by themselves, so they have type 0 and map to themselves.
    const TCase cases[] = {
        {u'A', C1_UPPER | C1_XDIGIT | C1_ALPHA, u'a', u'A'},
        {u'z', C1_LOWER | C1_ALPHA, u'z', u'Z'},
        {u'7', C1_DIGIT | C1_XDIGIT, u'7', u'7'},
        {u' ', C1_SPACE | C1_BLANK, u' ', u' '},
        {u'\t', C1_SPACE | C1_BLANK | C1_CNTRL, u'\t', u'\t'},
        {u'\n', C1_SPACE | C1_CNTRL, u'\n', u'\n'},
        {u'!', C1_PUNCT, u'!', u'!'},
        {u'Σ', C1_UPPER | C1_ALPHA, u'σ', u'Σ'},
        {u'ж', C1_LOWER | C1_ALPHA, u'ж', u'Ж'},
        {u'中', C1_ALPHA, u'中', u'中'},
        {u'あ', C1_ALPHA, u'あ', u'あ'},
        {u'，', C1_PUNCT, u'，', u'，'},
        {u'Ａ', C1_UPPER | C1_ALPHA, u'ａ', u'Ａ'},
        {0xD800, 0, 0xD800, 0xD800},
        {0xDBFF, 0, 0xDBFF, 0xDBFF},
        {0xDC00, 0, 0xDC00, 0xDC00},
        {0xDFFF, 0, 0xDFFF, 0xDFFF},
        {0xFFFF, 0, 0xFFFF, 0xFFFF},
    };
    for (const TCase& test : cases) {
        SCOPED_TRACE(testing::Message() << "U+" << std::hex << int(test.c));
        EXPECT_EQ(WideCharType(test.c), test.type);
        EXPECT_EQ(LowerChar(test.c), test.lower);
        EXPECT_EQ(UpperChar(test.c), test.upper);
        String text(1, test.c);
        MapCaseInPlace(text, CaseMapSwap);
        // Derived from the same row: upper case goes to the lower column, lower case to the upper
        // one, and a character without case stays.
        const char16_t swapped = IsUpperChar(test.c) ? test.lower : IsLowerChar(test.c) ? test.upper : test.c;
        EXPECT_EQ(text[0], swapped);
    }
}

TEST(ScCharTables, SharpSHasNoSingleCharacterUpperCase) {
    // The usual upper case is the two letters SS, which a table of one character per entry cannot
    // hold, so the letter maps to itself while still counting as lower case.
    EXPECT_EQ(UpperChar(u'ß'), u'ß');
    EXPECT_EQ(LowerChar(u'Ä'), u'ä');
    EXPECT_EQ(UpperChar(u'я'), u'Я');
    EXPECT_TRUE(IsLowerChar(u'ß'));
    EXPECT_FALSE(IsUpperChar(u'ß'));
}

TEST(ScCharTables, SwapCaseChangesOnlyCasedLetters) {
    String s = u"aB7 ßÄ-";
    MapCaseInPlace(s, CaseMapSwap);
    EXPECT_EQ(s, u"Ab7 ßä-");
    String empty;
    MapCaseInPlace(empty, CaseMapUpper);
    EXPECT_TRUE(empty.empty());
}

TEST(ScCharTables, DigitsAreClassifiedAndMapToThemselves) {
    for (char16_t c = u'0'; c <= u'9'; ++c) {
        EXPECT_TRUE(WideCharType(c) & C1_DIGIT) << char(c);
        EXPECT_EQ(UpperChar(c), c);
        EXPECT_EQ(LowerChar(c), c);
    }
}

TEST(ScCharTables, HexCharsAreDigitsAndTheLettersAToFInEitherCase) {
    const std::u16string hex = u"0123456789abcdefABCDEF";
    // Goes through all of ASCII, so neighbours of the ranges such as '/', ':', 'G' and '`' are
    // tested as non-members too.
    for (char16_t c = 0; c < 0x80; ++c)
        EXPECT_EQ(IsHexChar(c), hex.find(c) != std::u16string::npos) << int(c);
}

TEST(ScCharTables, ByteTablesClassifyAsciiAndLeaveUtf8SequenceBytesAlone) {
    EXPECT_EQ(AnsiCharType('A'), WideCharType(u'A'));
    EXPECT_TRUE(AnsiIsUpper('Q'));
    EXPECT_TRUE(AnsiIsLower('q'));
    EXPECT_EQ(AnsiUpperChar('q'), 'Q');
    EXPECT_EQ(AnsiSwapCaseChar('Q'), 'q');
    EXPECT_EQ(AnsiSwapCaseChar('5'), '5');
    // Bytes from 0x80 up are parts of longer UTF-8 sequences; changing the case of one would
    // corrupt the character it belongs to. The int counter can reach 0x100 and end the loop, which
    // a uint8_t could not.
    for (int c = 0x80; c < 0x100; ++c) {
        EXPECT_EQ(AnsiCharType(uint8_t(c)), 0) << c;
        EXPECT_EQ(AnsiLowerChar(uint8_t(c)), c);
        EXPECT_EQ(AnsiUpperChar(uint8_t(c)), c);
        EXPECT_EQ(AnsiSwapCaseChar(uint8_t(c)), c);
    }
}

TEST(ScUnicode, ComparisonsIgnoreCaseAndGiveTheSign) {
    for (auto compare : {&WideTextCompare, &CompareTextWide, &CompareTextByCodePage}) {
        EXPECT_EQ(compare(u"Straße", u"STRAßE", LOCALE_USER_DEFAULT), 0);
        // By plain character codes 'B' would come before 'a', and 'Z' below too, so these two
        // signs show that case is really ignored.
        EXPECT_EQ(compare(u"apple", u"Banana", LOCALE_USER_DEFAULT), -1);
        EXPECT_EQ(compare(u"Zebra", u"apple", LOCALE_USER_DEFAULT), 1);
    }
    EXPECT_EQ(LocaleCodePage(LOCALE_USER_DEFAULT), 65001);
}

TEST(ScUnicode, FindWideSubstringNeedsTwoNonEmptyTexts) {
    const char16_t* text = u"HKEY_CURRENT_USER\\Software";
    // "HKEY_CURRENT_" has 13 characters. The search respects case, and a null or empty text on
    // either side finds nothing.
    EXPECT_EQ(FindWideSubstring(text, u"USER"), text + 13);
    EXPECT_EQ(FindWideSubstring(text, u""), nullptr);
    EXPECT_EQ(FindWideSubstring(u"", u"a"), nullptr);
    EXPECT_EQ(FindWideSubstring(nullptr, u"a"), nullptr);
    EXPECT_EQ(FindWideSubstring(text, nullptr), nullptr);
    EXPECT_EQ(FindWideSubstring(text, u"user"), nullptr);
}

TEST(ScUnicode, BlockTableStartsWithNoBlockAndCoversUnicodeFiveInOrder) {
    const auto blocks = UnicodeBlocks();
    ASSERT_EQ(blocks.size(), 155u);
    EXPECT_STREQ(blocks[0].Name, "No-block");
    // Start lies above end, so no character can fall into the entry that stands for having no
    // block.
    EXPECT_GT(blocks[0].RangeStart, blocks[0].RangeEnd);
    EXPECT_STREQ(blocks[1].Name, "Basic Latin");
    EXPECT_EQ(blocks[1].RangeStart, 0u);
    EXPECT_EQ(blocks[1].RangeEnd, 0x7Fu);
    EXPECT_STREQ(blocks[2].Name, "Latin-1 Supplement");
    EXPECT_STREQ(blocks.back().Name, "Supplementary Private Use Area-B");
    EXPECT_EQ(blocks.back().RangeStart, 0x100000u);
    EXPECT_EQ(blocks.back().RangeEnd, 0x10FFFFu);
    // Begins at 2 because row 1 would be compared with the reversed range of row 0. Gaps between
    // blocks are allowed, overlaps are not.
    for (size_t i = 2; i < blocks.size(); ++i) {
        EXPECT_LE(blocks[i].RangeStart, blocks[i].RangeEnd) << blocks[i].Name;
        EXPECT_GT(blocks[i].RangeStart, blocks[i - 1].RangeEnd) << blocks[i].Name;
    }
}

TEST(ScCharsets, TableHoldsItsRowsCodePagesAndFamilies) {
    const auto rows = CharsetInfos();
    ASSERT_EQ(rows.size(), 302u);
    EXPECT_STREQ(rows.front().Name, "ASMO-708");
    EXPECT_EQ(rows.front().CodePage, 708);
    EXPECT_EQ(rows.front().FamilyCodePage, 1256);
    EXPECT_STREQ(rows.back().Name, "x-ansi");
    EXPECT_EQ(rows.back().CodePage, 1252);
    EXPECT_EQ(rows.back().FamilyCodePage, 1252);
    // Sets drop repeats: the 302 names lead to 118 different code pages, and these to the 26
    // families listed below.
    std::set<int> codePages, families;
    for (const auto& row : rows) {
        codePages.insert(row.CodePage);
        families.insert(row.FamilyCodePage);
    }
    EXPECT_EQ(codePages.size(), 118u);
    const std::set<int> expected{874,  932,  936,  949,  950,  1200, 1250,  1251,  1252,  1253,  1254,  1255,  1256,
                                 1257, 1258, 1361, 57002, 57003, 57004, 57005, 57006, 57007, 57008, 57009, 57010, 57011};
    EXPECT_EQ(families, expected);
}

} // namespace
