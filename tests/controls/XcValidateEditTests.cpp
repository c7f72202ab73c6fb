/*
 * Types, pastes and assigns values into a validating edit and compares two things: Text, which is
 * shown, and EditText, the raw value without prefix, suffix or grouping. Characters are filtered
 * by the display format as they arrive, while bounds are applied on leaving or when a value is
 * assigned. Most tests take an edit from NewEdit, ShellField or FocusedEmpty, and keyboard tests
 * need it focused before Type is called. Several tests write to the shared FormatSettings() first,
 * because separators, currency layout and the century window come from there.
 */
#include <gtest/gtest.h>

#include <vector>

#include "controls/XcEditFixture.h"
#include "platform/rtl/Properties.h"
#include "platform/ui/Font.h"

namespace {

class XcValidateEditTest : public XcEditTest {
protected:
    // A position field of the text-overlay dialog: integers from 0, streamed with "0".
    TXcValidateEdit* ShellField() {
        // The text and the minimum are set between BeginLoading and EndLoading, as when a form is
        // streamed, so they arrive as stored properties rather than as user input.
        auto* edit = new TXcValidateEdit(form);
        edit->SetBounds(10, 10, 120, edit->Height());
        edit->BeginLoading();
        edit->SetEditText(u"0");
        edit->SetHasMinValue(true);
        edit->SetMinValue(0);
        edit->SetParent(form);
        edit->EndLoading();
        return edit;
    }
    // An empty edit of Format, focused for typing.
    TXcValidateEdit* FocusedEmpty(TXcValidateEditDisplayFormat format) {
        TXcValidateEdit* edit = NewEdit();
        // Comes before the empty text is written, so that blank is an accepted content and typing
        // starts from nothing.
        edit->SetAllowEmpty(true);
        edit->SetDisplayFormat(format);
        edit->SetEditText(u"");
        edit->SetFocus();
        // Lets the focus change finish before the first key arrives.
        Application().ProcessMessages();
        return edit;
    }

    // What typing leaves, one table row per script.
    struct TTypingCase {
        TXcValidateEditDisplayFormat format;
        const char16_t* typed;
        const char16_t* shown;
    };
    // Type sends keys to whichever control has the focus, so make must return a focused edit. Each
    // row gets a new edit and deletes it afterwards, so no text or caret position carries over to
    // the next.
    void ExpectTyping(std::initializer_list<TTypingCase> cases,
                      const std::function<TXcValidateEdit*(TXcValidateEditDisplayFormat)>& make) {
        for (const TTypingCase& c : cases) {
            TXcValidateEdit* edit = make(c.format);
            Type(c.typed);
            EXPECT_EQ(edit->Text(), String(c.shown)) << String(c.typed) << " in " << int(c.format);
            delete edit;
        }
    }
};

} // namespace

TEST_F(XcValidateEditTest, TheShellsPositionFieldTakesDigitsAndOneLeadingSign) {
    TXcValidateEdit* edit = ShellField();
    EXPECT_EQ(edit->Text(), String(u"0"));
    EXPECT_EQ(edit->Alignment(), taRightJustify);
    edit->SetFocus();
    Application().ProcessMessages();
    // The refused letter leaves the selection as it was, which is why the sign typed after it can
    // still replace the "0".
    edit->SelectAll();
    Type(u"a");
    EXPECT_EQ(edit->Text(), String(u"0")) << "a letter is swallowed";
    Type(u"-5");
    EXPECT_EQ(edit->Text(), String(u"-5")) << "the selection made room for the sign";
    // The first attempt is made at the end of the text, the second in front of the existing sign;
    // both are refused.
    Type(u"-");
    edit->SetSelStart(0);
    Type(u"-");
    EXPECT_EQ(edit->Text(), String(u"-5")) << "one sign, only at the front";
    // Between the sign and the digit a second sign is refused too.
    edit->SetSelStart(1);
    Type(u"+");
    EXPECT_EQ(edit->Text(), String(u"-5"));
    edit->SelectAll();
    Type(u"+7");
    EXPECT_EQ(edit->Text(), String(u"+7"));
    edit->SelectAll();
    Type(u"-");
    EXPECT_EQ(edit->Text(), String(u"-")) << "a selection lets a second sign replace it";
    // "-5" can be typed although the minimum is 0. The bound is applied only on leaving, otherwise
    // intermediate input could not be entered.
    Type(u"5");
    Leave();
    EXPECT_EQ(edit->Text(), String(u"0")) << "leaving clamps to the minimum";
    EXPECT_EQ(edit->EditText(), String(u"0"));
}

TEST_F(XcValidateEditTest, PastingKeepsOnlyWhatCouldHaveBeenTyped) {
    TXcComboTestClipboard clipboard;
    // Puts the test clipboard in place for this scope, so the paste reads the text set below and
    // not the desktop's clipboard.
    TTextClipboardScope scope{clipboard};
    clipboard.text = u"12-";
    TXcValidateEdit* edit = ShellField();
    edit->SetFocus();
    edit->SelectAll();
    // The pasted text replaces the selected "0". Its trailing minus is dropped, as a sign typed
    // behind digits would be.
    edit->Perform(WM_PASTE);
    EXPECT_EQ(edit->Text(), String(u"12"));
    EXPECT_EQ(edit->EditText(), String(u"12"));
}

TEST_F(XcValidateEditTest, ValueIsAnIntegerAndEscapeBringsBackTheLastWrite) {
    TXcValidateEdit* edit = ShellField();
    int changes = 0;
    edit->OnValueChanged = [&](TObject*) { ++changes; };
    // Escape later returns to this value: the last one written by code, not the "0" from loading
    // and not the typed "73".
    edit->SetValue(25);
    EXPECT_EQ(edit->Text(), String(u"25"));
    const Variant value = edit->Value();
    EXPECT_EQ(VarType(value), varInteger);
    EXPECT_EQ(value.AsInteger(), 25);
    EXPECT_EQ(changes, 1);
    edit->SetValue(25);
    EXPECT_EQ(changes, 1) << "the same raw text is no change";
    edit->SetFocus();
    edit->SelectAll();
    Type(u"73");
    EXPECT_EQ(edit->Text(), String(u"73"));
    EXPECT_EQ(edit->EditText(), String(u"73")) << "typing stores the raw text";
    Press(VK_ESCAPE, u"\x1b");
    EXPECT_EQ(edit->Text(), String(u"25"));
    EXPECT_EQ(edit->SelStart(), 0);
    // The whole restored text is selected, so further typing would replace it.
    EXPECT_EQ(edit->SelLength(), 2);
}

TEST_F(XcValidateEditTest, EachFormatTakesItsOwnCharacters) {
    // Refused keys are skipped and the rest goes on from the text so far. In "e1e2E3" the first e
    // has no number in front, the second is taken and the E would be a second exponent, which
    // leaves "1e23". In "1e.5" the separator is refused because the exponent is whole.
    ExpectTyping(
                 {
                     // Numbers in a base.
                     {dfBinary, u"0121a1", u"0111"},
                     {dfOctal, u"78901", u"701"},
                     {dfHex, u"fFgG1z-", u"fF1"},
                     // Whole numbers and years.
                     {dfInteger, u"1-2+3a", u"123"},
                     {dfInteger, u"+-1", u"+1"},
                     {dfYear, u"19a9-9", u"1999"},
                     // Floats: one separator, a sign in front.
                     {dfFloat, u"-1.2.3", u"-1.23"},
                     {dfFloatFixed, u"1.5-", u"1.5"},
                     {dfPercent, u"+.5.", u"+.5"},
                     {dfDecimal, u"2..5", u"2.5"},
                     {dfFloatGeneral, u"e1.1", u"1.1"},
                     // Scientific: one exponent letter, signs in front of each part.
                     {dfScientific, u"-1.5e+3", u"-1.5e+3"},
                     {dfScientific, u"e1e2E3", u"1e23"},
                     {dfScientific, u"1e.5", u"1e5"},
                     {dfScientific, u"1.2.3", u"1.23"},
                     {dfScientific, u"1-2", u"12"},
                     // Text.
                     {dfIdentifier, u"1ab_2-", u"ab_2"},
                     {dfIdentifier, u"_x", u"_x"},
                     {dfAlphabetic, u"a1视B-", u"a视B"},
                     {dfAlphaNumeric, u"a1视-_", u"a1视"},
                     {dfNone, u"a1-视", u"a1-视"},
                 },
                 [this](TXcValidateEditDisplayFormat format) { return FocusedEmpty(format); });
}

TEST_F(XcValidateEditTest, CheckCharsTakeOrRefuseTheirCharactersAndCustomAsksTheHandler) {
    const auto withChars = [this](TXcValidateEditDisplayFormat format) {
        TXcValidateEdit* edit = FocusedEmpty(format);
        // The same set means opposite things: dfCheckChars accepts only x, y and z,
        // dfNonCheckChars accepts everything else.
        edit->SetCheckChars(u"xyz");
        return edit;
    };
    ExpectTyping( {{dfCheckChars, u"axyb", u"xy"}, {dfNonCheckChars, u"axyb", u"ab"}}, withChars);

    std::vector<std::pair<String, int>> asked;
    const auto vowels = [&](TXcValidateEditDisplayFormat format) {
        TXcValidateEdit* edit = FocusedEmpty(format);
        edit->OnCustomValidate = [&](TObject*, char16_t key, const String& text, int pos, bool& valid) {
            // The handler sees the text before the key is added and a position counted from 1. "a"
            // is asked with an empty text at 1; "b" is refused, so "e" is asked with the same "a"
            // at 2.
            asked.emplace_back(text, pos);
            valid = String(u"aeiou").find(key) != String::npos;
        };
        return edit;
    };
    ExpectTyping( {{dfCustom, u"abe", u"ae"}}, vowels);
    EXPECT_EQ(asked, (std::vector<std::pair<String, int>>{{u"", 1}, {u"a", 2}, {u"a", 2}}));
}

TEST_F(XcValidateEditTest, TheCurrencySignGoesWhereTheNegativeFormatPutsIt) {
    // For each negative currency format: whether "-" (or "(") is taken with
    // the caret before, inside and after "12".
    struct Case {
        uint8_t format;
        char16_t key;
        bool at[3];
    } const cases[] = {
        {0, u'(', {true, false, false}},  {1, u'-', {true, false, false}},  {2, u'-', {false, true, false}},
        {3, u'-', {false, true, false}},  {4, u'(', {true, false, false}},  {5, u'-', {true, false, false}},
        {6, u'-', {true, false, false}},  {7, u'-', {false, true, false}},  {8, u'-', {true, false, false}},
        {9, u'-', {true, false, false}},  {10, u'-', {false, true, false}}, {11, u'-', {false, true, false}},
        {12, u'-', {false, false, true}}, {13, u'-', {false, false, false}}, {14, u'(', {true, false, false}},
        {15, u'(', {true, false, false}},
    };
    FormatSettings().CurrencyString = u"¥";
    for (const Case& c : cases) {
        // Set before the edit is created and used, since the rule for the sign depends on this
        // shared value.
        FormatSettings().NegCurrFormat = c.format;
        for (int caret = 0; caret < 3; ++caret) {
            // A new edit for each caret position, as an accepted sign would change the outcome of
            // the next try.
            TXcValidateEdit* edit = FocusedEmpty(dfCurrency);
            Type(u"12");
            edit->SetSelStart(caret);
            Type(String(1, c.key));
            const String twelve = u"12";
            // An accepted key always shows as a minus, even when "(" was typed. Format 0 with the
            // caret in front gives "-12", format 12 with the caret behind gives "12-", and format
            // 13 takes the key nowhere.
            const String expected =
                c.at[caret] ? twelve.substr(0, size_t(caret)) + u"-" + twelve.substr(size_t(caret)) : twelve;
            EXPECT_EQ(edit->Text(), expected) << "format " << int(c.format) << ", caret " << caret;
            delete edit;
        }
    }
    FormatSettings().NegCurrFormat = 1;
    TXcValidateEdit* edit = FocusedEmpty(dfCurrency);
    Type(u"-1.2.5-");
    EXPECT_EQ(edit->Text(), String(u"-1.25")) << "one sign, one separator";
}

TEST_F(XcValidateEditTest, FloatsShowTheirDecimalPlacesTrimmedOrRounded) {
    // Fixed here so that the expected texts do not depend on the machine's locale for the decimal
    // point.
    FormatSettings().DecimalSeparator = u'.';
    TXcValidateEdit* edit = NewEdit();
    edit->SetDisplayFormat(dfFloat);
    edit->SetDecimalPlaces(2);
    edit->SetTrimDecimals(true);
    struct Case {
        unsigned places;
        double value;
        const char16_t* shown;
    } const cases[] = {{2, 1.5, u"1.5"}, {2, 2, u"2"}, {2, 1.25, u"1.25"}, {0, 1.5, u"2"}, {3, 1234.5, u"1,234.5"}};
    // The places are an upper limit while trimming is on: 1.5 with two places stays "1.5", with
    // none it is rounded to "2", and 1234.5 with three gets a grouping comma but no added zeros.
    for (const Case& c : cases) {
        edit->SetDecimalPlaces(c.places);
        edit->SetValue(c.value);
        EXPECT_EQ(edit->Text(), String(c.shown)) << c.value << " with " << c.places;
    }
    // Without trimming the places are filled up with zeros. The value read back is still a plain
    // double.
    edit->SetTrimDecimals(false);
    edit->SetDecimalPlaces(2);
    edit->SetValue(2.0);
    EXPECT_EQ(edit->Text(), String(u"2.00"));
    EXPECT_EQ(VarType(edit->Value()), varDouble);
    EXPECT_EQ(edit->Value().AsDouble(), 2.0);
}

TEST_F(XcValidateEditTest, ZeroEmptyHidesZeroInNumbersButNotInHex) {
    TXcValidateEdit* edit = NewEdit();
    edit->SetZeroEmpty(true);
    // Only the display is blank; the raw text keeps its "0", so the value is not lost.
    edit->SetValue(0);
    EXPECT_EQ(edit->Text(), String());
    EXPECT_EQ(edit->EditText(), String(u"0"));
    edit->SetDisplayFormat(dfHex);
    edit->SetEditText(u"0");
    EXPECT_EQ(edit->Text(), String(u"0"));
}

TEST_F(XcValidateEditTest, PrefixAndSuffixAreShownAndStrippedAgain) {
    TXcValidateEdit* edit = NewEdit();
    edit->SetDisplayPrefix(u"X=");
    edit->SetDisplaySuffix(u" 像素");
    edit->SetValue(12);
    EXPECT_EQ(edit->Text(), String(u"X=12 像素"));
    EXPECT_EQ(edit->EditText(), String(u"12"));
    // Writing the full display text takes the prefix and suffix off before the raw value is
    // stored.
    edit->SetText(u"X=34 像素");
    EXPECT_EQ(edit->EditText(), String(u"34"));
    EXPECT_EQ(edit->Value().AsInteger(), 34);
}

TEST_F(XcValidateEditTest, ValueTypesFollowTheFormatAndFormatChangesConvertTheRawValue) {
    TXcValidateEdit* edit = NewEdit();
    edit->SetDisplayFormat(dfOctal);
    edit->SetEditText(u"17");
    EXPECT_EQ(VarType(edit->Value()), varUString);
    EXPECT_EQ(edit->Value().AsString(), String(u"17"));
    // The raw text is converted through its number, not copied: 1 x 8 + 7 = 15, which is F in hex.
    // An octal value is read as a string, a hex value as an integer.
    edit->SetDisplayFormat(dfHex);
    EXPECT_EQ(edit->EditText(), String(u"F")) << "octal 17 is 15";
    edit->SetEditText(u"FF");
    EXPECT_EQ(VarType(edit->Value()), varInteger);
    EXPECT_EQ(edit->Value().AsInteger(), 255);
    edit->SetDisplayFormat(dfInteger);
    EXPECT_EQ(edit->EditText(), String(u"255"));
    edit->SetDisplayFormat(dfBinary);
    EXPECT_EQ(edit->EditText(), String(u"11111111"));
    // The number is written in the base of the current format: 5 becomes "101".
    edit->SetValue(5);
    EXPECT_EQ(edit->EditText(), String(u"101"));
    edit->SetDisplayFormat(dfAlphabetic);
    EXPECT_EQ(edit->Alignment(), taLeftJustify) << "text formats align left";
}

TEST_F(XcValidateEditTest, TwoDigitYearsTakeTheirCenturyFromTheWindow) {
    // With 50 here, 49 is expected in the 2000s and 51 in the 1900s. A single 0 is completed to
    // 2000, and a year of four digits passes unchanged.
    FormatSettings().TwoDigitYearCenturyWindow = 50;
    TXcValidateEdit* edit = NewEdit();
    edit->SetDisplayFormat(dfYear);
    EXPECT_EQ(edit->MaxLength(), 4);
    struct Case {
        const char16_t* typed;
        const char16_t* year;
    } const cases[] = {{u"49", u"2049"}, {u"51", u"1951"}, {u"0", u"2000"}, {u"1987", u"1987"}};
    for (const Case& c : cases) {
        edit->SetEditText(c.typed);
        EXPECT_EQ(edit->EditText(), String(c.year)) << String(c.typed);
    }
    // The limit of four characters belongs to the year format and has to go with it.
    edit->SetDisplayFormat(dfInteger);
    EXPECT_EQ(edit->MaxLength(), 0);
}

TEST_F(XcValidateEditTest, BoundsPullEachOtherAlongAndClampValues) {
    TXcValidateEdit* edit = NewEdit();
    // Neither bound is switched on yet, but the pair is kept in order all the same: the maximum
    // rises to 10, and writing 5 to it then pulls the minimum down to 5.
    edit->SetMinValue(10);
    EXPECT_EQ(edit->MaxValue(), 10) << "a minimum above the maximum raises it";
    edit->SetMaxValue(5);
    EXPECT_EQ(edit->MinValue(), 5) << "a maximum below the minimum lowers it";
    // Clamping needs this flag. 99 then becomes 5, and after the change to floats 7.5 is clamped
    // to the same bound.
    edit->SetHasMaxValue(true);
    edit->SetValue(99);
    EXPECT_EQ(edit->Text(), String(u"5"));
    edit->SetDisplayFormat(dfFloat);
    edit->SetValue(7.5);
    EXPECT_EQ(edit->Value().AsDouble(), 5);
}

TEST_F(XcValidateEditTest, CriticalPointsColourTheTextAboveAndBelow) {
    struct Case {
        double value;
        bool maxIncluded, minIncluded;
        TColor colour; // clNone: the font's own
    } const cases[] = {
        {10, false, false, clBlue}, {10, true, false, clNone}, {11, true, false, clBlue}, {0, false, false, clRed},
        {0, false, true, clNone},   {-1, false, true, clRed},  {5, false, false, clNone},
    };
    TXcValidateEdit* edit = NewEdit();
    edit->Font()->SetColor(clGreen);
    edit->CriticalPoints()->SetMaxValue(10);
    edit->CriticalPoints()->SetMinValue(0);
    edit->CriticalPoints()->SetCheckPoints(cpBoth);
    // A point that is not included counts as crossed when it is reached: with the maximum at 10,
    // the value 10 turns blue, but once included it keeps the font's colour and only 11 turns
    // blue. The minimum at 0 works the same way downwards. CheckValidity has to agree with the
    // colour in every row.
    for (const Case& c : cases) {
        edit->CriticalPoints()->SetMaxValueIncluded(c.maxIncluded);
        edit->CriticalPoints()->SetMinValueIncluded(c.minIncluded);
        edit->SetValue(c.value);
        EXPECT_EQ(edit->Font()->Color(), c.colour == clNone ? clGreen : c.colour)
            << c.value << (c.maxIncluded ? " max included" : "") << (c.minIncluded ? " min included" : "");
        EXPECT_EQ(edit->CheckValidity(), c.colour == clNone) << c.value;
        edit->SetValue(100 + c.value); // a different raw text, so the next one is written
    }
    edit->CriticalPoints()->SetCheckPoints(cpMinValue);
    // 20 lies above the maximum of 10, yet only the minimum is being watched, so the colour
    // returns to the font's own.
    edit->SetValue(20);
    EXPECT_EQ(edit->Font()->Color(), clGreen) << "the maximum is not checked";
}

TEST_F(XcValidateEditTest, TheKeypadDecimalKeyTypesTheLocaleSeparator) {
    FormatSettings().DecimalSeparator = u',';
    TXcValidateEdit* edit = FocusedEmpty(dfFloat);
    Type(u"1");
    // The key arrives with a full stop as its character, and the edit has to turn it into the
    // comma set above. The full stop typed later without that key is refused.
    DesktopKey(VK_DECIMAL, true, u".", true);
    DesktopKey(VK_DECIMAL, false, String(), true);
    Application().ProcessMessages();
    Type(u"5.");
    EXPECT_EQ(edit->Text(), String(u"1,5")) << "the full stop of the main keyboard is no separator here";
}

TEST_F(XcValidateEditTest, ACurrencyValueKeepsFourDecimals) {
    FormatSettings().CurrencyString = u"¥";
    TXcValidateEdit* edit = NewEdit();
    edit->SetDisplayFormat(dfCurrency);
    EXPECT_EQ(edit->DecimalPlaces(), FormatSettings().CurrencyDecimals);
    // Must follow the format change, which resets the places to the locale's currency decimals.
    edit->SetDecimalPlaces(4);
    // Currency is held as a whole number of ten-thousandths, so four places show it in full and it
    // comes back without rounding.
    edit->SetValue(Variant(TCurrency{12345678})); // 1234.5678
    EXPECT_EQ(edit->Text(), String(u"¥1,234.5678"));
    const Variant value = edit->Value();
    EXPECT_EQ(VarType(value), varCurrency);
    EXPECT_EQ(value.AsCurrency(), TCurrency{12345678});
}

TEST_F(XcValidateEditTest, AssignCopiesTheFormatBoundsAndCriticalPoints) {
    TXcValidateEdit* source = NewEdit();
    source->SetDisplayFormat(dfFloat);
    source->SetDecimalPlaces(3);
    source->SetMinValue(-2);
    source->SetHasMinValue(true);
    source->SetZeroEmpty(true);
    source->CriticalPoints()->SetCheckPoints(cpMaxValue);
    // Set to true so that the last check can tell a copied flag from one left at false; which
    // points are checked is copied, whether they are included is not.
    source->CriticalPoints()->SetMaxValueIncluded(true);
    TXcValidateEdit* copy = NewEdit(10, 40);
    copy->Assign(source);
    EXPECT_EQ(copy->DisplayFormat(), dfFloat);
    EXPECT_EQ(copy->DecimalPlaces(), 3u);
    EXPECT_EQ(copy->MinValue(), -2);
    EXPECT_TRUE(copy->HasMinValue());
    EXPECT_TRUE(copy->ZeroEmpty());
    EXPECT_EQ(copy->CriticalPoints()->CheckPoints(), cpMaxValue);
    EXPECT_FALSE(copy->CriticalPoints()->MaxValueIncluded()) << "the inclusion flags stay";
}

TEST_F(XcValidateEditTest, ThePublishedPropertiesAreFoundAndStoredAsAFormNeedsThem) {
    TXcValidateEdit* edit = NewEdit();
    for (const char* name :
         {"Alignment", "AllowEmpty", "AutoAlignment", "Caret", "CheckChars", "ClipboardCommands", "CriticalPoints",
          "DataConnector", "DecimalPlaces", "DisabledColor", "DisabledTextColor", "DisplayFormat", "DisplayPrefix",
          "DisplaySuffix", "EditText", "Flat", "HasMaxValue", "HasMinValue", "MaxLength", "MaxValue", "MinValue",
          "ParentFlat", "PasswordChar", "ReadOnly", "TrimDecimals", "Value", "ZeroEmpty", "OnChange",
          "OnCustomValidate", "OnDecimalRounding", "OnIsValid", "OnValueChanged"})
        EXPECT_TRUE(IsPublishedProp(edit, name)) << name;
    // A form leaves out properties that equal their declared defaults, so these must match the
    // state of a new edit.
    EXPECT_EQ(GetPropInfo(edit, u"Alignment")->Default(), int32_t(taRightJustify));
    EXPECT_EQ(GetPropInfo(edit, u"DisplayFormat")->Default(), int32_t(dfInteger));
    EXPECT_FALSE(IsStoredProp(edit, "Value"));
    EXPECT_FALSE(IsStoredProp(edit, "CheckChars")) << "the format's own characters";
    // The characters are stored only when the format leaves their choice to the user; dfInteger
    // has a fixed set of its own.
    edit->SetDisplayFormat(dfCheckChars);
    EXPECT_TRUE(IsStoredProp(edit, "CheckChars"));
    EXPECT_FALSE(IsStoredProp(edit, "PasswordChar"));
    edit->SetPasswordChar(u'*');
    EXPECT_TRUE(IsStoredProp(edit, "PasswordChar"));
    edit->SetGuiFontPassword(true);
    EXPECT_FALSE(IsStoredProp(edit, "PasswordChar")) << "the GUI-font password edit keeps its own";

    // The format has to be set before the text: "1F" is a number only in hex, where it is 1 x 16 +
    // 15 = 31.
    SetPropValue(edit, "DisplayFormat", Variant(String(u"dfHex")));
    SetPropValue(edit, "EditText", Variant(String(u"1F")));
    EXPECT_EQ(GetPropValue(edit, "Value").AsInteger(), 31);
    TXcValidateEditCriticalPoints* points = edit->CriticalPoints();
    EXPECT_FALSE(IsStoredProp(points, "ColorAbove"));
    // A colour is stored once it differs from the one a new object starts with.
    points->SetColorAbove(clGreen);
    EXPECT_TRUE(IsStoredProp(points, "ColorAbove"));
}
