/*
 * Covers the combo edit as a whole: where its popup opens, how it closes, what may change the
 * text, and how the button, painting, auto-completion, actions and form streaming behave. Most
 * tests make an edit on the fixture's form, drive it through keys, mouse or messages, and compare
 * Text, PopupVisible and the test popup's count of value reads. In these tests an accepted close
 * brings in "chosen", while other closes read the value and drop it. Where the edit reacts through
 * posted messages, PumpMessages has to run before the result is checked.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "controls/XcAutoCompleteSource.h"
#include "controls/XcComboEditFixture.h"
#include "platform/ui/Actions.h"
#include "platform/ui/ActnList.h"
#include "platform/rtl/Filer.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/TaskAllocator.h"
#include "platform/ui/DibFixture.h"
#include "platform/ui/graphics/ImageList.h"
#include "platform/win/controls/ControlConstants.h"
#include "platform/win/desktop/Desktop.h"
#include "platform/win/input/Input.h"

namespace {

TEST_F(XcComboEditTest, ThePopupOpensBelowOrAboveAndIsPushedInsideTheWorkArea) {
    // Monitor B's work area starts at 1040 while the monitor starts at 1000, which leaves a 40
    // pixel panel at its left for the popup to avoid.
    TDesktopMetrics desktop;
    desktop.Monitors = {TMonitorLayout{{0, 0, 1000, 800}, {0, 0, 1000, 800}, true, u"A"},
                        TMonitorLayout{{1000, 0, 2000, 800}, {1040, 0, 2000, 800}, false, u"B"}};
    SetDesktopMetrics(desktop);
    // Dropped after the metrics are set, so the next Screen is made under this two-monitor layout.
    FreeScreen();
    // The popup is 150 wide and 100 high, which gives the numbers in the table. At form top 720 it
    // would end below 820, past the work area's 800, so it goes above the edit. With left
    // alignment at 880 it would reach at least 1030, past 1000, so the right edges are lined up
    // instead. At 1010 the edit itself starts under the panel, so the popup moves to 1040.
    struct Case {
        const char* what;
        TPoint formAt;
        TComboPopupAlign align;
        // Expected popup left and top, from the edit's window rectangle E.
        std::function<TPoint(const TRect& e)> expected;
    } const cases[] = {
        {"below, right edges aligned", {100, 100}, cpaRight, [](const TRect& e) { return TPoint{e.Right - 150, e.Bottom}; }},
        {"above when the work area ends below", {100, 720}, cpaRight,
         [](const TRect& e) { return TPoint{e.Right - 150, e.Top - 100}; }},
        {"right-aligned left of the panel: at the edit", {1060, 100}, cpaRight,
         [](const TRect& e) { return TPoint{e.Left, e.Bottom}; }},
        {"pushed right of the left panel", {1010, 100}, cpaRight, [](const TRect&) { return TPoint{1040, 0}; }},
        {"left-aligned past the right edge: right edges aligned", {880, 100}, cpaLeft,
         [](const TRect& e) { return TPoint{e.Right - 150, e.Bottom}; }},
    };
    for (const Case& c : cases) {
        TForm* on = ShownForm({c.formAt.X, c.formAt.Y, c.formAt.X + 130, c.formAt.Y + 120});
        auto* edit = NewEdit(on, 0, 0);
        edit->SetDropDownAlign(c.align);
        const TRect e = WindowRect(edit);
        edit->OpenDropDown(true);
        ASSERT_TRUE(edit->PopupVisible()) << c.what;
        EXPECT_EQ(WindowRect(edit), e) << "the edit keeps its size";
        const TRect p = WindowRect(edit->popup);
        TPoint want = c.expected(e);
        // That case's function ignores the edit's rectangle and returns 0 for the top, so the real
        // value, directly below the edit, is filled in here.
        if (std::string(c.what) == "pushed right of the left panel") want.Y = e.Bottom;
        EXPECT_EQ((TPoint{p.Left, p.Top}), want) << c.what;
        EXPECT_EQ(p.Width(), 150) << c.what;
        edit->PopupClosed(edit, false);
    }
}

// Escape and Enter take the same path through ReportValue and differ only in whether the result is
// stored. The read count therefore goes to 1 and then 2, while the text changes only the second
// time.
TEST_F(XcComboEditTest, EveryCloseReadsTheValueAndOnlyAnAcceptedOneBecomesTheTextWithoutOnChange) {
    TXcTestComboEdit* edit = NewEdit(form);
    edit->SetText(u"before");
    int changes = 0;
    edit->OnChange = [&](TObject*) { ++changes; };
    edit->SetFocus();
    edit->OpenDropDown(true);
    EXPECT_EQ(VarToStr(edit->popup->preset), String(u"before"));
    Press(VK_ESCAPE, u"\x1b");
    EXPECT_FALSE(edit->PopupVisible());
    EXPECT_EQ(edit->popup->reports, 1) << "Escape reads the value too";
    EXPECT_EQ(edit->Text(), String(u"before"));

    edit->OpenDropDown(true);
    Press(VK_RETURN, u"\r");
    EXPECT_EQ(edit->popup->reports, 2);
    EXPECT_EQ(edit->Text(), String(u"chosen"));
    EXPECT_EQ(changes, 0) << "an accepted value is no typed change";
    // Checked after both closes, so a count of one shows that they did not both raise it.
    EXPECT_EQ(edit->dropDownChanges, 1);
    EXPECT_FALSE(edit->DropDownShown());

    edit->SetText(u"typed");
    EXPECT_EQ(changes, 1) << "a text set outside the popup fires OnChange";
}

TEST_F(XcComboEditTest, TheClickKeyRunsTheButtonOnlyWhileTheButtonHasAWidth) {
    TXcTestComboEdit* edit = NewEdit(form);
    int clicks = 0;
    edit->OnButtonClick = [&](TObject*) { ++clicks; };
    edit->SetFocus();
    // A width of 0 turns the button off, and Alt+Down acts through the button, so neither the
    // click event nor the popup follows until the button is shown again.
    edit->SetButtonWidth(0);
    PressWith(VK_MENU, VK_DOWN);
    EXPECT_EQ(clicks, 0);
    EXPECT_FALSE(edit->PopupVisible());
    edit->SetShowButton(true);
    PressWith(VK_MENU, VK_DOWN);
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(edit->PopupVisible());
}

TEST_F(XcComboEditTest, TypingInOneEditOfAGroupClearsTheOthersNotItself) {
    TXcTestComboEdit* first = NewEdit(form, 10, 10);
    TXcTestComboEdit* second = NewEdit(form, 10, 40);
    TXcTestComboEdit* otherGroup = NewEdit(form, 10, 70);
    first->SetGroupIndex(1);
    second->SetGroupIndex(1);
    otherGroup->SetGroupIndex(2);
    // The texts are set after the groups. If setting a text cleared the group as typing does,
    // filling the second edit would empty the first, and the key below would give "a" instead of
    // "xa".
    for (TXcTestComboEdit* edit : {first, second, otherGroup}) edit->SetText(u"x");
    first->SetFocus();
    // Puts the caret behind the "x", so the typed letter is appended and not put in front.
    first->SetSelStart(1);
    Press('A', u"a");
    EXPECT_EQ(first->Text(), String(u"xa"));
    EXPECT_EQ(second->Text(), String());
    EXPECT_EQ(otherGroup->Text(), String(u"x"));
}

TEST_F(XcComboEditTest, AWidthOfOneHidesTheButtonAndShowButtonBringsItBackAtTheOldWidth) {
    TXcTestComboEdit* edit = NewEdit(form);
    edit->SetButtonWidth(30);
    EXPECT_EQ(edit->ButtonWidth(), 30);
    // A width of 1 is taken as a request to hide and is not stored, which is why 30 can come back
    // below.
    edit->SetButtonWidth(1);
    EXPECT_FALSE(edit->ShowButton());
    EXPECT_EQ(edit->ButtonWidth(), 30) << "the width is remembered";
    edit->SetShowButton(true);
    EXPECT_TRUE(edit->ShowButton());
    EXPECT_EQ(edit->ButtonWidth(), 30);
    EXPECT_EQ(edit->EditButton()->Width(), 30);
    // The button's host must also be placed again at the edge it had, not merely made visible.
    EXPECT_EQ(edit->ButtonHost()->BoundsRect().Right, edit->ButtonHostBounds().Right);
}

TEST_F(XcComboEditTest, WithoutDirectInputTypingAndPastingAreRefusedWhileTheButtonWorks) {
    // Declared before the scope that uses it, so it is destroyed after the scope has ended.
    TXcComboTestClipboard clipboard;
    TTextClipboardScope scope{clipboard};
    clipboard.text = u"pasted";
    TXcTestComboEdit* edit = NewEdit(form);
    edit->SetText(u"kept");
    edit->SetDirectInput(false);
    edit->SetFocus();
    Press('A', u"a");
    // With everything selected, a paste that got through would replace "kept" and a cut would
    // empty it, so either one would show in the text.
    edit->SelectAll();
    edit->Perform(WM_PASTE);
    edit->Perform(WM_CUT);
    EXPECT_EQ(edit->Text(), String(u"kept"));
    ClickButton(edit);
    EXPECT_TRUE(edit->PopupVisible());
    ClickButton(edit);
    EXPECT_FALSE(edit->PopupVisible()) << "the button closes a shown popup";
    EXPECT_EQ(edit->Text(), String(u"chosen")) << "the popup's value still comes in";
}

// The two flags act one after the other. The button must first accept the click, and only then can
// the popup open, so AlwaysShowPopup alone gives neither click nor popup, and a shown popup needs
// both.
TEST_F(XcComboEditTest, ReadOnlyStopsTheButtonUnlessAlwaysEnableButtonAndThePopupUnlessAlwaysShowPopup) {
    struct Case {
        bool alwaysEnableButton, alwaysShowPopup;
        bool clicked, shown;
    } const cases[] = {{false, false, false, false}, {true, false, true, false}, {false, true, false, false},
                       {true, true, true, true}};
    for (const Case& c : cases) {
        TXcTestComboEdit* edit = NewEdit(form);
        edit->SetReadOnly(true);
        edit->SetAlwaysEnableButton(c.alwaysEnableButton);
        edit->SetAlwaysShowPopup(c.alwaysShowPopup);
        bool clicked = false;
        edit->OnButtonClick = [&](TObject*) { clicked = true; };
        ClickButton(edit);
        EXPECT_EQ(clicked, c.clicked) << c.alwaysEnableButton << c.alwaysShowPopup;
        EXPECT_EQ(edit->PopupVisible(), c.shown) << c.alwaysEnableButton << c.alwaysShowPopup;
        // Called directly with accept set, even in the cases where no popup opened, so the refusal
        // of the value is tested for each pair of flags.
        edit->PopupClosed(edit, true);
        EXPECT_EQ(edit->Text(), String()) << "a read-only edit takes no value";
        // The next case puts its edit at the same default place on the same form, so this one is
        // removed first.
        delete edit;
    }
}

TEST_F(XcComboEditTest, AReleaseInsideThePopupAcceptsAndOneOutsideClosesItUnaccepted) {
    TXcTestComboEdit* edit = NewEdit(form);
    // Points are relative to the popup: -5 lies left of it, 120 lies below its height of 100, and
    // 20,20 is inside. Only the last brings in the value.
    struct Case {
        int x, y;
        const char16_t* text;
    } const cases[] = {{-5, 20, u""}, {20, 120, u""}, {20, 20, u"chosen"}};
    for (const Case& c : cases) {
        edit->SetText(u"");
        edit->OpenDropDown(true);
        // The popup keeps its counter from case to case, so each close is measured against the
        // count just before it.
        const int reports = edit->popup->reports;
        edit->popup->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20, 20));
        // The WORD casts pack signed values into the message: -5 travels as 0xFFFB and means a
        // point left of the popup only when the low word is read back as signed.
        edit->popup->Perform(WM_LBUTTONUP, 0, MAKELPARAM(WORD(c.x), WORD(c.y)));
        EXPECT_FALSE(edit->PopupVisible()) << c.x << "," << c.y;
        EXPECT_EQ(edit->popup->reports, reports + 1);
        EXPECT_EQ(edit->Text(), String(c.text)) << c.x << "," << c.y;
    }
}

// Unlike the test above, which hands the messages straight to the popup, this one goes through the
// desktop's pointer. A release 40 pixels beyond the corner reaches the popup only if it has
// captured the mouse.
TEST_F(XcComboEditTest, ThePopupHoldsThePointerSoAReleaseOutsideReachesItAndCloses) {
    TXcTestComboEdit* edit = NewEdit(form);
    edit->OpenDropDown(true);
    const TRect p = WindowRect(edit->popup);
    DesktopMouseMove({p.Left + 20, p.Top + 20});
    DesktopMouseButton(TDesktopButton::Left, true, {p.Left + 20, p.Top + 20});
    // The popup has to handle the press, and take the pointer, before the pointer leaves it.
    PumpMessages();
    DesktopMouseMove({p.Right + 40, p.Bottom + 40});
    DesktopMouseButton(TDesktopButton::Left, false, {p.Right + 40, p.Bottom + 40});
    PumpMessages();
    EXPECT_FALSE(edit->PopupVisible());
    EXPECT_EQ(edit->Text(), String());
}

TEST_F(XcComboEditTest, MovingTheFocusToAnotherControlClosesThePopupThroughThePostedMessage) {
    TXcTestComboEdit* edit = NewEdit(form, 10, 10);
    TXcTestComboEdit* other = NewEdit(form, 10, 60);
    edit->SetFocus();
    edit->OpenDropDown(true);
    other->SetFocus();
    EXPECT_TRUE(edit->PopupVisible()) << "closed later, by the posted message";
    PumpMessages();
    EXPECT_FALSE(edit->PopupVisible());
    // Losing the focus counts as an unaccepted close: the value is read once and the text stays
    // empty.
    EXPECT_EQ(edit->popup->reports, 1);
    EXPECT_EQ(edit->Text(), String());
}

TEST_F(XcComboEditTest, TheTextAndTheCaretStayClearOfTheButton) {
    TXcTestComboEdit* edit = NewEdit(form);
    edit->SetText(u"a rather long text that runs under where the button stands");
    edit->SetFocus();
    // With the caret at the end of a text this long, the edit is scrolled and the caret sits at
    // the far right, where it would run under the button if the margin were missing.
    edit->SetSelStart(int(edit->Text().size()));
    RECT formatting{};
    edit->Perform(EM_GETRECT, 0, LPARAM(&formatting));
    const int buttonLeft = edit->ButtonHost()->Left();
    // Together the two checks allow a gap of 1 to 5 pixels: with the button at 100, the text area
    // may end anywhere from 95 to 99.
    EXPECT_LT(formatting.right, buttonLeft);
    EXPECT_GT(formatting.right, buttonLeft - 6);
    POINT caret{};
    GetCaretPos(&caret);
    EXPECT_LE(caret.x, formatting.right);
    EXPECT_EQ(edit->ButtonHost()->Width(), TXcCustomComboEdit::kDefaultButtonWidth);
}

TEST_F(XcComboEditTest, ADisabledEditPaintsItsDisabledColours) {
    TXcTestComboEdit* edit = NewEdit(form);
    edit->SetText(u"WWWW");
    edit->SetDisabledColor(clYellow);
    edit->SetDisabledTextColor(clRed);
    edit->SetEnabled(false);
    TDibDc dib(edit->ClientWidth(), edit->ClientHeight());
    // The device context passed in the message makes the edit paint into the bitmap, where single
    // pixels can be read.
    edit->Perform(WM_PAINT, WPARAM(dib.dc));
    EXPECT_EQ(dib.At(1, 1), RGB(255, 255, 0));
    // Counts only pure red pixels. Blended glyph edges do not match, so the test asks for a modest
    // number and not for an exact shape.
    int red = 0;
    for (int y = 0; y < dib.height; ++y)
        for (int x = 0; x < dib.width; ++x) red += dib.At(x, y) == RGB(255, 0, 0);
    EXPECT_GT(red, 10);
    EXPECT_FALSE(edit->EditButton()->Enabled()) << "the button follows the edit";
}

TEST_F(XcComboEditTest, EachWmSetTextMakesExactlyOneTextChangedNotification) {
    TXcTestComboEdit* edit = NewEdit(form);
    // Creating the edit may already have counted a change, so the counter starts from zero. The
    // setter and the raw message must then add exactly one each; a setter that notified on top of
    // the message it sends would give two.
    edit->textChanges = 0;
    edit->SetText(u"one");
    EXPECT_EQ(edit->textChanges, 1);
    const String two = u"two";
    edit->Perform(WM_SETTEXT, 0, LPARAM(two.c_str()));
    EXPECT_EQ(edit->textChanges, 2);
    EXPECT_EQ(edit->Text(), two);
}

TEST_F(XcComboEditTest, TheCompletionSourceStopsAtTheEnd) {
    TXcTestComboEdit* edit = NewEdit(form);
    edit->AutoCompleteItems()->Add(u"alpha");
    edit->AutoCompleteItems()->Add(u"beta");
    TIntfPtr<TAutoCompleteSource> source = MakeIntf<TAutoCompleteSource>(edit, 0);
    // Strings handed out by Next belong to the caller, who frees each with CoTaskMemFree, even
    // when the call returns S_FALSE.
    LPWSTR strings[3] = {};
    ULONG fetched = 0;
    EXPECT_EQ(source->Next(1, strings, &fetched), S_OK);
    EXPECT_EQ(String(strings[0]), String(u"alpha"));
    CoTaskMemFree(strings[0]);
    // One of the two items has been read, so a skip of 5 cannot be met. The position stops at 2,
    // the number of items, and the shortfall is reported as S_FALSE.
    EXPECT_EQ(source->Skip(5), S_FALSE);
    EXPECT_EQ(source->Index(), 2);
    EXPECT_EQ(source->Next(1, strings, &fetched), S_FALSE);
    EXPECT_EQ(fetched, 0u);
    EXPECT_EQ(source->Next(1, nullptr, &fetched), E_FAIL);
    source->Reset();
    // Asks for three where two exist: S_FALSE here means fewer than requested, and the count tells
    // how many entries of the array are valid.
    EXPECT_EQ(source->Next(3, strings, &fetched), S_FALSE);
    EXPECT_EQ(fetched, 2u);
    for (ULONG i = 0; i < fetched; ++i) CoTaskMemFree(strings[i]);

    edit->SetAutoCompleteOptions({acoAutoSuggest, acoSearch});
    EXPECT_EQ(edit->AutoComplete(), nullptr) << "no shell auto-complete here: none, silently";
    // The options are combined as single bits, giving 0x45 for these three.
    EXPECT_EQ(AutoCompleteFlags({acoAutoSuggest, acoSearch, acoRTLReading}), DWORD(1 + 4 + 0x40));
}

} // namespace

namespace {

TEST_F(XcComboEditTest, AnActionInAListGivesTheButtonTheListsImages) {
    auto* images = new TImageList(form);
    auto* list = new TActionList(form);
    list->SetImages(images);
    auto* action = new TAction(form);
    action->SetActionList(list);
    TXcTestComboEdit* edit = NewEdit(form);
    // The list already has its images and its action at this point, so the edit can find them by
    // way of the action without an image list of its own.
    edit->SetAction(action);
    EXPECT_EQ(edit->Images(), images);
}

TEST_F(XcComboEditTest, AnActionSuppliesTheButtonsHintImageClickKeyAndClickButNeverTheText) {
    TXcTestComboEdit* edit = NewEdit(form);
    edit->SetText(u"kept");
    auto* action = new TAction(form);
    action->SetCaption(u"Caption");
    action->SetHint(u"Choose");
    action->SetImageIndex(2);
    action->SetShortCut(ShortCut(VK_F4, {}));
    int executed = 0;
    action->OnExecute = [&](TObject*) { ++executed; };
    edit->SetAction(action);
    EXPECT_EQ(edit->Text(), String(u"kept"));
    EXPECT_EQ(edit->ButtonHint(), String(u"Choose"));
    EXPECT_EQ(edit->ImageIndex(), 2);
    EXPECT_EQ(edit->ClickKey(), ShortCut(VK_F4, {}));
    ClickButton(edit);
    EXPECT_EQ(executed, 1) << "the button runs the action";

    // The edit follows a property of the action as long as its own value equals the action's. Here
    // both hold "Choose", so the new hint passes through. Once the edit has "own" and the action
    // "Pick a category" they differ, and "again" no longer arrives.
    action->SetHint(u"Pick a category");
    EXPECT_EQ(edit->ButtonHint(), String(u"Pick a category")) << "linked while they agree";
    edit->SetButtonHint(u"own");
    action->SetHint(u"again");
    EXPECT_EQ(edit->ButtonHint(), String(u"own"));
}

} // namespace

namespace {

// A stream of Edit (its class and name) with the properties Write writes.
TBytes ComboEditStream(TComponent* edit, const std::function<void(TWriter&)>& write) {
    TBytesStream stream;
    TWriter writer(stream);
    writer.WriteBytes("OSC1", 4);
    writer.WriteStr(edit->ClassName());
    writer.WriteStr(edit->Name());
    write(writer);
    // The first end mark closes the property list and the second the list of child components,
    // which is empty. A reader expects both.
    writer.WriteListEnd();
    writer.WriteListEnd();
    return stream.Bytes();
}

// The edit as a form of the older layout stored it: the button's kind by
// name, the look as Ctl3D and ParentCtl3D.
TBytes OlderLayoutEditStream(TComponent* edit, const String& glyphKind) {
    return ComboEditStream(edit, [&](TWriter& writer) {
        writer.WriteStr(u"GlyphKind");
        writer.WriteIdent(glyphKind);
        writer.WriteStr(u"Ctl3D");
        writer.WriteBoolean(false);
        writer.WriteStr(u"ParentCtl3D");
        writer.WriteBoolean(false);
    });
}

TEST_F(XcComboEditTest, AFormOfTheOlderLayoutIsReadButItsNamesAreNeverWrittenBack) {
    // The kinds come in different letter case to show that the stored identifier is matched
    // without regard to it.
    const struct {
        const char16_t* glyphKind;
        TXcImageKind kind;
    } cases[] = {
        {u"gkDropDown", ikDropDown},
        {u"GKELLIPSIS", ikEllipsis},
        {u"gkdefault", ikDefault},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(String(c.glyphKind).ToUtf8());
        std::unique_ptr<TXcTestComboEdit> edit(NewEdit(form));
        TBytesStream older(OlderLayoutEditStream(edit.get(), c.glyphKind));
        ReadComponent(older, edit.get());
        EXPECT_EQ(edit->ImageKind(), c.kind);
        EXPECT_TRUE(edit->Flat()) << "Ctl3D False is a flat edit";
        EXPECT_FALSE(edit->ParentFlat());

        // Writes the edit through its regular property writing, unlike the hand-made older stream,
        // so the bytes show what a saved form would contain.
        const TBytes written = ComboEditStream(edit.get(), [&](TWriter& writer) { writer.WriteProperties(edit.get()); });
        const std::string bytes(written.begin(), written.end());
        EXPECT_EQ(bytes.find("GlyphKind"), std::string::npos);
        EXPECT_EQ(bytes.find("Ctl3D"), std::string::npos);
        // A new edit reads the result, so its flat look comes from the written stream and not from
        // the edit that was read before.
        std::unique_ptr<TXcTestComboEdit> copy(NewEdit(form));
        TBytesStream again(written);
        ReadComponent(again, copy.get());
        EXPECT_TRUE(copy->Flat()) << "the look travels as Flat and ParentFlat";
        EXPECT_FALSE(copy->ParentFlat());
    }
}

TEST_F(XcComboEditTest, AnUnknownGlyphKindIsAnInvalidPropertyValue) {
    TXcTestComboEdit* edit = NewEdit(form);
    TBytesStream older(OlderLayoutEditStream(edit, u"gkSquare"));
    try {
        ReadComponent(older, edit);
        // Reached only when the read raises nothing. The catch is written out because the message
        // is checked as well as the type.
        ADD_FAILURE() << "read without an error";
    } catch (const EReadError& e) {
        EXPECT_EQ(e.Message(), String(u"Invalid property value"));
    }
    EXPECT_EQ(edit->ImageKind(), ikCustom);
}

} // namespace
