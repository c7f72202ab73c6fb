/*
 * Checks how a masked edit turns input into its two values: EditText, which shows literals and
 * blank characters, and Text, which the mask's second part shapes. Masks here read as places, then
 * 1 or 0 for keeping literals in Text, then the blank character. Input comes from simulated keys,
 * from SetText or from a test clipboard; keys are queued first and take effect when the fixture
 * pumps messages. Refused characters are seen through the beeps the platform recorded, and
 * completeness through ValidateEdit.
 */
#include <gtest/gtest.h>

#include <map>

#include "../ControlFixture.h"
#include "TestTextClipboard.h"

#include "platform/rtl/Format.h"
#include "platform/ui/stdctrls/MaskEdit.h"
#include "platform/win/User.h"
#include "platform/win/desktop/Desktop.h"
#include "platform/win/system/MessageBeep.h"

namespace {

// A key script: characters are typed; these stand for keys pressed.
const std::map<char16_t, UINT> kScriptKeys = {
    {u'←', VK_LEFT}, {u'→', VK_RIGHT}, {u'⇤', VK_HOME}, {u'⇥', VK_END}, {u'⌫', VK_BACK}, {u'⌦', VK_DELETE},
};

// Characters go out as VK_PACKET carrying the character itself, so 视 can be typed though no key
// stands for it. Nothing is pumped here: call Settle before reading the edit.
void Play(const String& script) {
    for (char16_t c : script) {
        if (const auto key = kScriptKeys.find(c); key != kScriptKeys.end()) {
            DesktopPressTyping(key->second);
        } else {
            DesktopKey(VK_PACKET, true, String(1, c));
            DesktopKey(VK_PACKET, false);
        }
    }
}

// A masked edit on a form, focused with its text selected, its beeps counted.
class MaskEditTest : public FormTest {
protected:
    // The order matters: the mask comes before the text so that the text is formatted into it, and
    // the text before the focus so that it is the value Reset returns to. Beeps made up to then
    // are dropped, so a test counts from zero.
    TMaskEdit* Focused(const String& mask, const String& text = {}) {
        auto* edit = new TMaskEdit(form);
        edit->SetBounds(10, 10, 200, edit->Height());
        edit->SetParent(form);
        edit->SetEditMask(mask);
        if (!text.empty()) edit->SetText(text);
        edit->SetFocus();
        Settle();
        TakeMessageBeeps();
        return edit;
    }
    void Settle() { Application().ProcessMessages(); }

    TForm* form = ShownForm({100, 100, 500, 400});
    // Declared before the scope that refers to it, so it is constructed first and destroyed last.
    TTestTextClipboard clipboard;
    TTextClipboardScope clipboardScope{clipboard};
};

// Follow the caret to read a case. With 00-00, typing 123 shows 12-3_ with the caret at 4; two
// lefts go to 3 and then over the literal to 1, where 9 replaces the 2: 19-3_. With 000-0000, 5551
// and two backspaces blank places 4 and 2, and the last 2 lands on place 2: 552-____.
TEST_F(MaskEditTest, KeysTypedIntoAMaskGiveItsEditTextAndText) {
    // The slash in a mask shows as the date separator of the format settings, so the keys and the
    // expected strings are built from that rather than from a fixed character.
    const String date = String(1, FormatSettings().DateSeparator);
    const struct {
        const char* name;
        String mask, text, keys;  // text: set before the edit is entered
        String editText, value;   // value: Text
        size_t beeps;
    } cases[] = {
        {"literals kept in Text", u"000-0000;1;_", {}, u"5551234", u"555-1234", u"555-1234", 0},
        {"literals kept, blanks are spaces", u"000-0000;1;_", {}, u"555", u"555-____", u"555-    ", 0},
        {"literals left out, trailing blanks dropped", u"000-0000;0;_", {}, u"555", u"555-____", u"555", 0},
        {"a refused letter beeps", u"000;0;_", {}, u"1a2", u"12_", u"12", 1},
        {"typing past the end beeps", u"00;1;_", {}, u"123", u"12", u"12", 1},
        {"> and < convert the case", u">LL<ll;0;_", {}, u"abCD", u"ABcd", u"ABcd", 0},
        {"<> ends the conversion", u">L<>L;0;_", {}, u"ab", u"Ab", u"Ab", 0},
        {"letters of any script", u"LL;0;_", {}, u"视频", u"视频", u"视频", 0},
        {"a letter or digit, any character, a sign", u"Aac#;0;_", {}, u"x1 +", u"x1 +", u"x1 +", 0},
        {"a digit place refuses a sign", u"09;0;_", {}, u"+1", u"1_", u"1", 1},
        {"the blank character", u"999;0;*", {}, u"1", u"1**", u"1", 0},
        {"escaped mask characters and _ are literals", u"\\0\\L00_0;1;_", {}, u"123", u"0L12 3", u"0L12 3", 0},
        {"a field's literal jumps to the next field", u"99/99/0000;1;_", {}, u"1" + date + u"2" + date + u"2024",
         u"1_" + date + u"2_" + date + u"2024", u"1 " + date + u"2 " + date + u"2024", 0},
        {"a literal where it stands moves past it", u"(000);1;_", {}, u"(12)3", u"(12_)", u"(12 )", 1},
        {"! drops leading blanks from Text", u"!999;0;_", {}, u"⌦→1", u"_1_", u"1 ", 0},
        {"backspace blanks the place before, over literals", u"000-0000;1;_", {}, u"5551⌫⌫2", u"552-____",
         u"552-    ", 0},
        {"home, delete and right", u"0000;0;_", {}, u"1234⇤⌦→⌦", u"__34", u"  34", 0},
        {"left moves back over literals", u"00-00;1;_", {}, u"123←←9", u"19-3_", u"19-3 ", 0},
        {"the selection on entering is blanked by the first key", u"00-00;1;_", u"12-34", u"9", u"9_-__",
         u"9 -  ", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TMaskEdit* edit = Focused(c.mask, c.text);
        ASSERT_TRUE(edit->IsMasked());
        Play(c.keys);
        Settle();
        EXPECT_EQ(edit->EditText(), c.editText);
        EXPECT_EQ(edit->Text(), c.value);
        EXPECT_EQ(TakeMessageBeeps().size(), c.beeps);
        EXPECT_TRUE(edit->Modified());
        // The next case puts its own edit at the same bounds and focuses it.
        delete edit;
    }
}

// Literals in the written text end a field early, so short fields stay apart. With (999) 000-0000,
// the text (55) 12-45 gives (55_) 12_-45__; a leading ! fills the same fields from the right
// instead: (_55) _12-__45.
TEST_F(MaskEditTest, TextWrittenIsFormattedIntoThePlacesOfTheMask) {
    const struct {
        String mask, text, editText, value;
    } cases[] = {
        {u"(999) 000-0000;1;_", u"(555) 123-4567", u"(555) 123-4567", u"(555) 123-4567"},
        {u"(999) 000-0000;1;_", u"(55) 12-45", u"(55_) 12_-45__", u"(55 ) 12 -45  "},
        {u"!(999) 000-0000;1;_", u"(55) 12-45", u"(_55) _12-__45", u"( 55)  12-  45"},
        {u"(999) 000-0000;1;_", u"", u"(___) ___-____", u"(   )    -    "},
        {u"000-0000;0;_", u"5551234", u"555-1234", u"5551234"},
        {u"999;0;_", u"12", u"12_", u"12"},
        {u"!999;0;_", u"12", u"_12", u"12"},
        {u"", u"free text", u"free text", u"free text"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mask.ToUtf8() + " " + c.text.ToUtf8());
        // No owner and no parent: formatting is checked with neither a form nor the focus
        // involved.
        TMaskEdit edit(nullptr);
        edit.SetEditMask(c.mask);
        edit.SetText(c.text);
        EXPECT_EQ(edit.EditText(), c.editText);
        EXPECT_EQ(edit.Text(), c.value);
        EXPECT_EQ(edit.IsMasked(), !c.mask.empty());
    }

    // A new mask keeps what was typed, in its own places.
    TMaskEdit edit(nullptr);
    edit.SetEditMask(u"000-0000;1;_");
    edit.SetText(u"555-1234");
    edit.SetEditMask(u"(000) 0000;0;*");
    EXPECT_EQ(edit.EditText(), u"(555) 1234");
    EXPECT_EQ(edit.Text(), u"5551234");
    // What remains is the Text of the last mask. Its 0 left the literals out, so this is 5551234
    // and not (555) 1234.
    edit.SetEditMask(u"");
    EXPECT_EQ(edit.Text(), u"5551234");
}

// Validation does more than throw: it beeps once and moves the caret. In 555-____ places 0 to 2
// are filled and 3 is the literal, so the caret goes to 4.
TEST_F(MaskEditTest, AnIncompleteChangedValueFailsValidationAtItsFirstEmptyRequiredPlace) {
    TMaskEdit* edit = Focused(u"000-0000;1;_");
    Play(u"555");
    Settle();
    try {
        edit->ValidateEdit();
        ADD_FAILURE() << "incomplete, yet valid";
    } catch (const EDBEditError& error) {
        EXPECT_EQ(error.Message(), u"Invalid input value.  Use escape key to abandon changes");
    }
    EXPECT_EQ(edit->SelStart(), 4) << "the caret on the first empty place";
    EXPECT_EQ(TakeMessageBeeps().size(), 1u);
    // Typed without moving the caret first: these digits complete the value from where the failed
    // validation left it.
    Play(u"1234");
    Settle();
    EXPECT_NO_THROW(edit->ValidateEdit());

    // In the A0 case, delete blanks the selection, right steps over the A place and 1 fills the
    // digit, which leaves a required place empty. C takes a typed space as a value, so the same
    // gap is valid there.
    const struct {
        const char* name;
        String mask, keys;
        bool valid;
    } cases[] = {
        {"optional places may stay empty", u"0099;1;_", u"12", true},
        {"a space fills a C place", u"C0;0;_", u" 1", true},
        {"a space leaves an A place empty", u"A0;0;_", u"⌦→1", false},
        {"a required letter", u"0L;0;_", u"1", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TMaskEdit* other = Focused(c.mask);
        Play(c.keys);
        Settle();
        if (c.valid)
            EXPECT_NO_THROW(other->ValidateEdit());
        else
            EXPECT_THROW(other->ValidateEdit(), EDBEditError);
        delete other;
    }

    // A value that nobody typed is not checked.
    TMaskEdit* untouched = Focused(u"000;1;_", u"1");
    // One digit in three required places would fail if the edit counted as modified.
    EXPECT_FALSE(untouched->Modified());
    EXPECT_NO_THROW(untouched->ValidateEdit());
}

TEST_F(MaskEditTest, ResetBringsBackTheEditTextOfEnteringAndAPasteTypesItsCharacters) {
    TMaskEdit* edit = Focused(u"000-0000;1;_", u"123-4567");
    Play(u"9");
    Settle();
    ASSERT_EQ(edit->EditText(), u"9__-____");
    edit->Reset();
    EXPECT_EQ(edit->EditText(), u"123-4567");
    EXPECT_FALSE(edit->Modified());

    edit->SelectAll();
    // The dash meets the mask's literal, a and b are refused, and 3 and 4 carry on in the next
    // free places. Two refused letters in one paste still make a single beep.
    clipboard.text = u"555-12ab34";
    DesktopPressTyping('V', {VK_CONTROL});
    Settle();
    EXPECT_EQ(edit->EditText(), u"555-1234");
    EXPECT_EQ(TakeMessageBeeps().size(), 1u) << "one beep for the letters left out";

    // Characters 1 to 4 of 555-1234 are 55-1. The clipboard gets the literal too, while in the
    // edit places 1, 2 and 4 turn blank and the dash stays.
    edit->SetSelStart(1);
    edit->SetSelLength(4);
    DesktopPressTyping('X', {VK_CONTROL});
    Settle();
    EXPECT_EQ(clipboard.text, u"55-1");
    EXPECT_EQ(edit->EditText(), u"5__-_234") << "a cut leaves the places and literals";
}

} // namespace
