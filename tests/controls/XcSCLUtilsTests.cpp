/*
 * Checks small text, number, year and rectangle helpers, mostly through tables of inputs and
 * expected results. Text positions count from 1, and 0 means not found. The number tests depend on
 * process-wide locale separators, which a scope object swaps in and puts back, so they must call
 * the helpers while that object lives.
 */
#include <gtest/gtest.h>

#include "controls/XcSCLUtils.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"

namespace {

// Replaces the process's locale separators for one test.
class TSeparatorsScope {
public:
    // Saves the whole settings before changing two fields; the destructor restores them even when
    // a test leaves early.
    TSeparatorsScope(char16_t decimal, char16_t thousand) : saved_(FormatSettings()) {
        FormatSettings().DecimalSeparator = decimal;
        FormatSettings().ThousandSeparator = thousand;
    }
    ~TSeparatorsScope() { FormatSettings() = saved_; }

private:
    TFormatSettings saved_;
};

} // namespace

TEST(XcWordsTest, NthWordAndItsStart) {
    const TXcCharSet comma(u",");
    struct Case {
        int n;
        const char16_t* text;
        const char16_t* word;
        int start;
    };
    // Runs of delimiters count as one and leading ones are skipped: in ",,10,,20," the words are
    // "10" at 3 and "20" at 7. A word number of 0, or one past the last word, gives an empty word
    // and start 0.
    const Case cases[] = {
        {2, u"10,20,30,40", u"20", 4},  {5, u"10,20,30,40", u"", 0},   {1, u",,10,20", u"10", 3},
        {2, u",,10,,20,", u"20", 7},    {4, u"10,20,30,40", u"40", 10}, {1, u"", u"", 0},
        {1, u",,,", u"", 0},            {0, u"10,20", u"", 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(NthWord(c.n, c.text, comma), String(c.word)) << c.n << " of " << String(c.text);
        EXPECT_EQ(NthWordStart(c.n, c.text, comma), c.start) << c.n << " of " << String(c.text);
    }
}

TEST(XcWordsTest, CharactersAbove255AreNeverDelimiters) {
    // The set names U+0120, yet it does not split: the words are "aĠb" and "c". If it did, word 2
    // would be "b".
    const TXcCharSet set(u"\u0120,");
    EXPECT_EQ(NthWord(2, u"a\u0120b,c", set), String(u"c"));
}

TEST(XcWordsTest, TakeUntilDelimiterStepsPastTheDelimiter) {
    const TXcCharSet delimiters(u";,");
    struct Case {
        const char16_t* text;
        int pos;
        const char16_t* taken;
        int next;
    };
    // Unlike NthWord this keeps empty fields: "a,,b" at 3 stands on the second comma, so it takes
    // nothing and moves to 4. Without a delimiter the position ends one past the text, as "cd"
    // from 4 gives 6, and a position already beyond the end is left as it is.
    const Case cases[] = {
        {u"ab;cd", 1, u"ab", 4}, {u"ab;cd", 4, u"cd", 6}, {u";ab", 1, u"", 2},
        {u"ab;", 1, u"ab", 4},   {u"ab", 3, u"", 3},      {u"a,,b", 3, u"", 4},
        {u"ab", 5, u"", 5},
    };
    for (const Case& c : cases) {
        int pos = c.pos;
        EXPECT_EQ(TakeUntilDelimiter(c.text, pos, delimiters), String(c.taken)) << String(c.text) << " at " << c.pos;
        EXPECT_EQ(pos, c.next) << String(c.text) << " at " << c.pos;
    }
}

TEST(XcFillingTest, FilledStringAndPadding) {
    EXPECT_EQ(FilledString(u'x', 3), String(u"xxx"));
    EXPECT_EQ(FilledString(u'x', 0), String());
    EXPECT_EQ(FilledString(u'x', -1), String());
    EXPECT_EQ(CharString(u'-', 2), String(u"--"));
    EXPECT_EQ(PadLeftWith(u'0', u"7", 3), String(u"007"));
    // The width is a minimum, so a longer text is not cut.
    EXPECT_EQ(PadLeftWith(u'0', u"1234", 3), String(u"1234"));
    EXPECT_TRUE(ContainsAnyChar(u"a?b", u"*?"));
    EXPECT_FALSE(ContainsAnyChar(u"ab", u"*?"));
}

TEST(XcBaseDigitsTest, WholeSixtyFourBitValuesReadAsUnsigned) {
    struct Case {
        int width, base;
        int64_t value;
        const char16_t* digits;
    };
    // Each row is checked both ways. Width pads with zeros and 0 asks for no padding. 1 << 32
    // needs more than 32 bits, and -1 becomes sixteen F digits that read back as -1.
    const Case cases[] = {
        {4, 16, 255, u"00FF"},
        {4, 16, 0, u"0000"},
        {0, 16, int64_t{1} << 32, u"100000000"},
        {0, 2, 5, u"101"},
        {3, 8, 8, u"010"},
        {0, 36, 35, u"Z"},
        {0, 16, -1, u"FFFFFFFFFFFFFFFF"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IntToBaseDigits(c.width, c.base, c.value), String(c.digits)) << c.value << " in base " << c.base;
        EXPECT_EQ(BaseDigitsToInt64(c.digits, c.base), c.value) << String(c.digits);
    }
    // Lower case digits are read too, though the conversion writes upper case.
    EXPECT_EQ(BaseDigitsToInt64(u"ff", 16), 255);
}

TEST(XcBaseDigitsTest, ABaseOutsideTwoToThirtySixFailsItsAssertion) {
    const std::pair<int, const char16_t*> cases[] = {
        {37, u"Base > 36 not supported"},
        {1000, u"Base > 36 not supported"},
        {1, u"Base must be greater than 1"},
        {0, u"Base must be greater than 1"},
        {-16, u"Base must be greater than 1"},
    };
    for (const auto& [base, text] : cases) {
        try {
            IntToBaseDigits(0, base, 5);
            ADD_FAILURE() << "base " << base << " converted";
        } catch (const EAssertionFailed& e) {
            // Compares only the start, because the assertion's message goes on in parentheses
            // after the text.
            EXPECT_TRUE(e.Message().starts_with(String(text) + u" (")) << e.Message();
        }
    }
}

TEST(XcFourDigitYearTest, YearsAroundThePivot) {
    struct Case {
        int year, pivot, result;
    };
    // With pivot 1950, year 5 would be 1905, which is before the pivot, so it becomes 2005; 75
    // gives 1975, and 50 meets the pivot exactly and stays 1950. A pivot of 50 works like 1950.
    // Years such as 2010 and -3 come back unchanged.
    const Case cases[] = {
        {5, 1950, 2005}, {75, 1950, 1975}, {2010, 1950, 2010}, {50, 1950, 1950},
        {100, 1950, 2000}, {5, 50, 2005}, {5, 100, 1905}, {-3, 1950, -3},
    };
    for (const Case& c : cases) EXPECT_EQ(FourDigitYear(c.year, c.pivot), c.result) << c.year << " / " << c.pivot;
    try {
        FourDigitYear(5, -1);
        ADD_FAILURE() << "a negative pivot raises";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), String(u"XcSCLUtils.MakeYear4Digit: Pivot < 0"));
    }
}

TEST(XcLocaleNumbersTest, TryTextToFloatLocaleReadsTheSettingsAtEveryCall) {
    struct Case {
        char16_t localeDecimal;
        const char16_t* text;
        char16_t decimal;
        bool ok;
        double value;
    };
    // The caller's decimal sign counts beside the locale's, and a point works even where the
    // locale has a comma. In "1 234.5 kg" the thousand separator and the unit are dropped. A lone
    // "-" succeeds as 0, but an empty text or "12-" fails.
    const Case cases[] = {
        {u'.', u"1,5", u',', true, 1.5},   {u'.', u"12-", u' ', false, 0},  {u'.', u"3.", u' ', true, 3},
        {u',', u"2,25", u' ', true, 2.25}, {u',', u"2.5", u' ', true, 2.5}, {u'.', u"1 234.5 kg", u'.', true, 1234.5},
        {u'.', u"", u'.', false, 0},       {u'.', u"-", u'.', true, 0},     {u'.', u"1e3", u'.', true, 1000},
    };
    for (const Case& c : cases) {
        // Made anew for each case, so a helper that remembered the separators from an earlier call
        // would fail.
        TSeparatorsScope separators(c.localeDecimal, u' ');
        double value = -99;
        EXPECT_EQ(TryTextToFloatLocale(c.text, c.decimal, value), c.ok) << String(c.text);
        if (c.ok) {
            EXPECT_DOUBLE_EQ(value, c.value) << String(c.text);
        }
        EXPECT_DOUBLE_EQ(TextToFloatLocaleDef(c.text, c.decimal, -7), c.ok ? c.value : -7) << String(c.text);
    }
}

TEST(XcLocaleNumbersTest, TextToCurrencyDefKeepsFourDecimals) {
    TSeparatorsScope separators(u',', u'.');
    // The points go as thousand separators, the comma is the decimal sign, and the fifth decimal
    // rounds 1234.56789 up to 1234.5679.
    EXPECT_DOUBLE_EQ(TextToCurrencyDef(u"1.234,56789 €", -1), 1234.5679);
    EXPECT_DOUBLE_EQ(TextToCurrencyDef(u"-0,5", -1), -0.5);
    EXPECT_DOUBLE_EQ(TextToCurrencyDef(u"", -1), -1);
    EXPECT_DOUBLE_EQ(TextToCurrencyDef(u"abc", -1), -1);
    EXPECT_DOUBLE_EQ(TextToCurrencyDef(u"1-2", -1), -1);
    // A currency value is a 64-bit integer counting ten-thousandths, so it ends near
    // 922337203685477.58. This one just fits; the next two do not and give the default.
    EXPECT_DOUBLE_EQ(TextToCurrencyDef(u"922337203685477,5", -1), 922337203685477.5);
    EXPECT_DOUBLE_EQ(TextToCurrencyDef(u"-922337203685478", -1), -1) << "beyond a currency value";
    EXPECT_DOUBLE_EQ(TextToCurrencyDef(u"100000000000000000000", -1), -1) << "beyond a currency value";
}

TEST(XcRectSpanTest, AbsoluteSpans) {
    // The edges are in reverse order, 4 - 10 = -6, and the span is still 6.
    EXPECT_EQ(RectSpanX(TRect{10, 0, 4, 0}), 6);
    EXPECT_EQ(RectSpanY(TRect{0, 3, 0, 8}), 5);
}

TEST(XcPCharCopyTest, CopyIsTerminated) {
    const auto copy = NewPCharCopy(u"ab");
    // The view finds its length by searching for the terminating null, so it equals "ab" only if
    // the copy has one.
    EXPECT_EQ(std::u16string_view(copy.get()), u"ab");
}
