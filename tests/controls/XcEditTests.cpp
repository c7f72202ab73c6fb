/*
 * Tests extended edits on a shown form: rights, placeholder, shielding, width limit, painting,
 * hints, loading order and binding to a data field. Typed keys go to the focused control, so a
 * test sets the focus first, and it leaves an edit by focusing another one. In the binding tests a
 * connector joins an edit to a one-record source that keeps its fields as strings. The field's
 * text goes into the edit when both field name and source are set, and comes back on leaving or on
 * an update notification.
 */
#include <gtest/gtest.h>

#include "controls/XcEditFixture.h"
#include "platform/ui/ControlMessages.h"
#include "platform/ui/DibFixture.h"
#include "platform/ui/Font.h"
#include "platform/ui/Hints.h"
#include "platform/win/controls/ControlConstants.h"

namespace {

// Adds nothing but the inherited constructors, so what is tested is the behaviour of TXcCustomEdit
// itself.
class TXcTestEdit : public TXcCustomEdit {
public:
    using TXcCustomEdit::TXcCustomEdit;
};

class XcCustomEditTest : public XcEditTest {
protected:
    TXcTestEdit* NewTestEdit(int top = 10) { return NewEdit<TXcTestEdit>(10, top); }

    // Reads the text from the window, not from the edit's Text(), so a test can tell what is
    // displayed from what the edit reports. The buffer holds 255 characters and the closing zero;
    // a longer text is cut.
    static String WindowTextOf(TWinControl* edit) {
        WCHAR buffer[256]{};
        GetWindowTextW(edit->Handle(), buffer, 256);
        return String(buffer);
    }
};

} // namespace

TEST_F(XcCustomEditTest, ClipboardRightsOfOnlyCopyingMakeTheEditReadOnly) {
    TXcTestEdit* edit = NewTestEdit();
    edit->SetClipboardCommands({caCopy});
    EXPECT_TRUE(edit->ReadOnly());
    edit->SetClipboardCommands({caCopy, caPaste});
    EXPECT_FALSE(edit->ReadOnly());
    // An empty set allows no change either, so it makes the edit read-only just as copying alone
    // does.
    edit->SetClipboardCommands({});
    EXPECT_TRUE(edit->ReadOnly());
}

TEST_F(XcCustomEditTest, TypingInAnEditOfAClearGroupClearsTheOthers) {
    TXcTestEdit* first = NewTestEdit(10);
    TXcTestEdit* second = NewTestEdit(40);
    TXcTestEdit* alone = NewTestEdit(70);
    first->SetClearGroup(1);
    second->SetClearGroup(1);
    // Setting a text from code does not clear the group: the first edit still holds its "x" after
    // the second is written, or the typed "a" would not give "xa".
    for (TXcTestEdit* edit : {first, second, alone}) edit->SetText(u"x");
    first->SetFocus();
    first->SetSelStart(1);
    Type(u"a");
    EXPECT_EQ(first->Text(), String(u"xa"));
    EXPECT_EQ(second->Text(), String());
    EXPECT_EQ(alone->Text(), String(u"x"));
}

TEST_F(XcCustomEditTest, APlaceholderShowsWhileTheEditIsEmptyAndUnfocused) {
    // Built by hand because NewEdit would set the parent first, and the placeholder has to be
    // known before the window is made.
    auto* edit = new TXcTestEdit(form);
    edit->SetBounds(10, 10, 120, edit->Height());
    edit->Font()->SetColor(clNavy);
    edit->SetPlaceholderText(u"请输入文字");
    edit->SetPlaceholderColor(clSilver);
    edit->SetParent(form);
    EXPECT_EQ(WindowTextOf(edit), String(u"请输入文字")) << "shown as the window comes";
    EXPECT_EQ(edit->Text(), String()) << "the placeholder is no text";
    EXPECT_EQ(edit->Font()->Color(), clSilver);
    edit->SetFocus();
    Application().ProcessMessages();
    EXPECT_EQ(WindowTextOf(edit), String());
    // The placeholder borrows the edit's font colour, so the edit has to remember navy and put it
    // back when the focus comes.
    EXPECT_EQ(edit->Font()->Color(), clNavy);
    Type(u"ab");
    Leave();
    EXPECT_EQ(edit->Text(), String(u"ab")) << "a text keeps the placeholder away";
    // The edit is already without focus here, so emptying it from code brings the placeholder back
    // at once.
    edit->SetText(u"");
    EXPECT_EQ(WindowTextOf(edit), String(u"请输入文字"));
}

TEST_F(XcCustomEditTest, TheShieldAnswersWindowTextReadsWithNothing) {
    TXcTestEdit* edit = NewTestEdit();
    edit->SetText(u"秘密");
    edit->SetShieldWindowText(true);
    WCHAR buffer[16]{};
    // A read by message gets no characters and a length of 0, while Text() below still returns the
    // real text.
    EXPECT_EQ(SendMessageW(edit->Handle(), WM_GETTEXT, 16, LPARAM(buffer)), 0);
    EXPECT_EQ(SendMessageW(edit->Handle(), WM_GETTEXTLENGTH, 0, 0), 0);
    EXPECT_EQ(buffer[0], 0);
    EXPECT_EQ(edit->Text(), String(u"秘密"));
    const HWND before = edit->Handle();
    // The new alignment replaces the window, so the text must be carried over. It may not be
    // fetched by a plain window-text read, which the shield would answer with nothing.
    edit->SetAlignment(taCenter);
    EXPECT_NE(edit->Handle(), before);
    EXPECT_EQ(edit->Text(), String(u"秘密")) << "the text went into the new window";
    edit->SetPasswordChar(u'*');
    EXPECT_EQ(edit->PasswordChar(), u'*') << "the edit's own writes pass the shield";
}

TEST_F(XcCustomEditTest, APixelLimitCutsTypedTextAndKeepsTheCaret) {
    TXcTestEdit* edit = NewTestEdit();
    TControlCanvas canvas;
    canvas.SetControl(edit);
    // The limit is measured with the edit's own font; another font would give "abc" another width
    // and move the cut.
    canvas.SetFont(edit->Font());
    edit->MaxPixel()->SetLength(canvas.TextWidth(u"abc"));
    edit->SetFocus();
    Type(u"abcd");
    EXPECT_EQ(edit->Text(), String(u"abc"));
    EXPECT_EQ(edit->SelStart(), 3);
    edit->SetSelStart(1);
    // With the caret at 1, "abc" becomes "axbc", which is too wide, so the last character goes and
    // "axb" remains. The caret moves from 1 to 2 and not to the end.
    Type(u"x");
    EXPECT_EQ(edit->Text(), String(u"axb"));
    EXPECT_EQ(edit->SelStart(), 2) << "the caret stays after the typed character";
}

TEST_F(XcCustomEditTest, ADisabledEditPaintsLikeADisabledEditOrInItsOwnColours) {
    TXcTestEdit* edit = NewTestEdit(10);
    TEdit* plain = NewEdit<TEdit>(10, 60);
    for (TCustomEdit* e : {static_cast<TCustomEdit*>(edit), static_cast<TCustomEdit*>(plain)}) {
        e->SetText(u"不可用 WWW");
        e->SetEnabled(false);
    }
    TDibDc ours(edit->ClientWidth(), edit->ClientHeight());
    TDibDc theirs(plain->ClientWidth(), plain->ClientHeight());
    // The DC in wParam makes the edit paint into the DIB instead of its window, so the two
    // pictures can be compared pixel by pixel.
    edit->Perform(WM_PAINT, WPARAM(ours.dc));
    plain->Perform(WM_PAINT, WPARAM(theirs.dc));
    int differing = 0, ink = 0;
    for (int y = 0; y < ours.height; ++y)
        for (int x = 0; x < ours.width; ++x) {
            differing += ours.At(x, y) != theirs.At(x, y);
            // Counts the pixels that differ from the background at (1, 1). Without it two blank
            // pictures would pass as equal.
            ink += ours.At(x, y) != ours.At(1, 1);
        }
    EXPECT_EQ(differing, 0);
    EXPECT_GT(ink, 10);

    edit->SetDisabledColor(clYellow);
    edit->SetDisabledTextColor(clRed);
    TDibDc coloured(edit->ClientWidth(), edit->ClientHeight());
    edit->Perform(WM_PAINT, WPARAM(coloured.dc));
    EXPECT_EQ(coloured.At(1, 1), RGB(255, 255, 0));
    int red = 0;
    for (int y = 0; y < coloured.height; ++y)
        for (int x = 0; x < coloured.width; ++x) red += coloured.At(x, y) == RGB(255, 0, 0);
    // Just pure red counts, so blended pixels at the edges of the letters add nothing.
    EXPECT_GT(red, 10);
}

TEST_F(XcCustomEditTest, ChangingTheAlignmentMakesANewWindowKeepingTextAndSelection) {
    TXcTestEdit* edit = NewTestEdit();
    edit->SetText(u"对齐方式");
    edit->SetSelStart(1);
    edit->SetSelLength(2);
    const HWND before = edit->Handle();
    edit->SetAlignment(taRightJustify);
    EXPECT_NE(edit->Handle(), before);
    // The style is read through Handle() again, because the handle saved before belongs to the
    // window that was replaced.
    EXPECT_TRUE(GetWindowLongW(edit->Handle(), GWL_STYLE) & ES_RIGHT);
    EXPECT_EQ(edit->Text(), String(u"对齐方式"));
    EXPECT_EQ(edit->SelStart(), 1);
    EXPECT_EQ(edit->SelLength(), 2);
}

TEST_F(XcCustomEditTest, TheOverflowHintShowsTheWholeTextWhenItDoesNotFit) {
    TXcTestEdit* edit = NewTestEdit();
    edit->SetOverflowHint(true);
    edit->SetHint(u"提示");
    edit->SetText(u"这是一段放不进编辑框的很长很长很长的文字");
    THintInfo info;
    // Starts as the ordinary hint, so the check shows that the handler exchanged it for the edit's
    // text.
    info.HintStr = u"提示";
    edit->Perform(CM_HINTSHOW, 0, LPARAM(&info));
    EXPECT_EQ(info.HintStr, edit->Text());
    EXPECT_EQ(info.HintPos, edit->ClientToScreen({-2, edit->Height() - 2}));
    edit->SetText(u"短");
    // A second record keeps the position and text written by the first call out of this check.
    THintInfo fitting;
    fitting.HintStr = u"提示";
    edit->Perform(CM_HINTSHOW, 0, LPARAM(&fitting));
    EXPECT_EQ(fitting.HintStr, String(u"提示"));
}

TEST_F(XcCustomEditTest, OwnSelectionWrittenWhileLoadingComesAfterLoaded) {
    auto* edit = new TXcTestEdit(form);
    edit->BeginLoading();
    edit->SetParent(form);
    edit->SetText(u"abcdef");
    edit->SetSelStart(2);
    edit->SetSelLength(3);
    // While the edit is loading the selection is only remembered and reads as empty. EndLoading
    // then applies start 2 and length 3, which selects "cde".
    EXPECT_EQ(edit->SelLength(), 0);
    edit->EndLoading();
    EXPECT_EQ(edit->SelStart(), 2);
    EXPECT_EQ(edit->SelLength(), 3);
}

namespace {

// One record: "Title" (text), "Count" (a number, null while empty) and "Locked" (not modifiable).
class TXcEditTestSource : public TImplements<TInterfacedObject, IXcDataSource, IXcDataSourceConnectorRegistration> {
public:
    // Only counts the calls, so a test can tell how often the edit asked to change the record.
    void Edit() override { ++edits; }
    bool Active() override { return true; }
    // A field's handle is the address of the string that holds it, and the accessors below cast it
    // back. They need a handle from here and must not be given the null that an unknown name
    // returns.
    TXcFieldHandle FindField(const String& name) override {
        if (name == u"Title") return &title;
        if (name == u"Count") return &count;
        if (name == u"Locked") return &locked;
        return nullptr;
    }
    bool FieldCanModify(TXcFieldHandle field) override { return field != &locked; }
    // An empty string counts as null, so a field cannot be empty without being null.
    bool FieldIsNull(TXcFieldHandle field) override { return static_cast<String*>(field)->empty(); }
    String FieldText(TXcFieldHandle field) override { return *static_cast<String*>(field); }
    void SetFieldText(TXcFieldHandle field, const String& value) override { *static_cast<String*>(field) = value; }
    Variant FieldValue(TXcFieldHandle field) override { return Variant(FieldText(field)); }
    void SetFieldValue(TXcFieldHandle field, const Variant& value) override { SetFieldText(field, value.AsString()); }
    // Connectors are not kept, so the source notifies nobody. A test that changes a field directly
    // has to dispatch the notification itself.
    void AddConnector(TXcDataConnector*) override {}
    void RemoveConnector(TXcDataConnector*) override {}

    int edits = 0;
    String title = u"片名";
    String count;
    String locked = u"fixed";
};

} // namespace

TEST_F(XcCustomEditTest, AFieldConnectorFillsTheEditRevertsOnEscapeAndWritesBackOnLeaving) {
    TIntfPtr<TXcEditTestSource> source = MakeIntf<TXcEditTestSource>();
    TXcTestEdit* edit = NewTestEdit();
    TXcFieldDataConnector* connector = edit->DataConnector();
    connector->SetDataField(u"Locked");
    connector->SetDataSource(source);
    EXPECT_EQ(edit->Text(), String(u"fixed"));
    EXPECT_TRUE(edit->ReadOnly()) << "the field cannot be modified";
    // Changing the field name on a bound connector reads the new field at once, and the read-only
    // state follows what that field allows.
    connector->SetDataField(u"Title");
    EXPECT_EQ(edit->Text(), String(u"片名"));
    EXPECT_FALSE(edit->ReadOnly());
    edit->SetFocus();
    edit->SelectAll();
    Type(u"ab");
    EXPECT_EQ(source->edits, 2) << "each typed character edits the record, reading it none";
    // Typing has called Edit but has not written the field, so Escape can take the old title from
    // the source again. Its two characters make up the selection of 2.
    Press(VK_ESCAPE, u"\x1b");
    EXPECT_EQ(edit->Text(), String(u"片名"));
    EXPECT_EQ(edit->SelLength(), 2) << "the record's text comes back selected";
    edit->SelectAll();
    Type(u"xy");
    // Leaving is what writes the text: "xy" reaches the source only when the focus goes to the
    // other edit.
    Leave();
    EXPECT_EQ(source->title, String(u"xy"));
}

TEST_F(XcCustomEditTest, AComboEditOwnsAConnectorThatKnowsItAndFillsItFromTheField) {
    TIntfPtr<TXcEditTestSource> source = MakeIntf<TXcEditTestSource>();
    auto* edit = NewEdit<TXcTestComboEdit>();
    auto* connector = dynamic_cast<TXcCustomComboEditDataConnector*>(edit->DataConnector());
    // The pointer is null if the combo edit made another kind of connector, so the test stops
    // before using it.
    ASSERT_NE(connector, nullptr);
    EXPECT_EQ(connector->Edit(), edit);
    connector->SetDataField(u"Locked");
    connector->SetDataSource(source);
    EXPECT_EQ(edit->Text(), String(u"fixed"));
    EXPECT_TRUE(edit->ReadOnly()) << "the field cannot be modified";
    // FindField returns null for this name, so the edit is emptied instead of keeping "fixed" from
    // the field before.
    connector->SetDataField(u"Missing");
    EXPECT_EQ(edit->Text(), String());
    EXPECT_TRUE(edit->ReadOnly()) << "without a field the combo edit stays read-only";
    connector->SetDataField(u"Title");
    EXPECT_EQ(edit->Text(), String(u"片名"));
    EXPECT_FALSE(edit->ReadOnly());
    edit->SetFocus();
    edit->SelectAll();
    Type(u"ab");
    // One call for each of the two typed characters, as in the plain edit.
    EXPECT_EQ(source->edits, 2);
    Press(VK_ESCAPE, u"\x1b");
    EXPECT_EQ(edit->Text(), String(u"片名"));
    edit->SelectAll();
    Type(u"xy");
    Leave();
    EXPECT_EQ(source->title, String(u"xy"));
}

TEST_F(XcCustomEditTest, AValidateEditShowsANullFieldAsNullValueAndStoresItsValue) {
    TIntfPtr<TXcEditTestSource> source = MakeIntf<TXcEditTestSource>();
    TXcValidateEdit* edit = NewEdit();
    TXcValidateEditDataConnector* connector = edit->ValidateDataConnector();
    // Count is empty and so null, and the edit shows 7 in its place. The source itself stays
    // empty.
    connector->SetNullValue(7);
    connector->SetDataField(u"Count");
    connector->SetDataSource(source);
    EXPECT_EQ(edit->Text(), String(u"7"));
    source->count = u"12";
    // The string was changed behind the connector's back, so the edit goes on showing 7 until this
    // notification makes it read the record.
    connector->DispatchNotification(XC_DS_RECORDCHANGED);
    EXPECT_EQ(edit->Value().AsInteger(), 12);
    connector->SetNullValue(Null());
    edit->SetFocus();
    edit->SelectAll();
    Type(u"30");
    // Writes the value back while the edit still has the focus, without the leaving that the other
    // tests rely on.
    connector->DispatchNotification(XC_DS_UPDATEDATA);
    EXPECT_EQ(source->count, String(u"30"));
}

namespace {

// A validate edit bound by a plain field connector, which leaves the text to
// the edit when the record changes.
class TXcRecordBlindEdit : public TXcValidateEdit {
public:
    using TXcValidateEdit::TXcValidateEdit;

protected:
    // The edit takes ownership of the connector returned here.
    std::unique_ptr<TXcFieldDataConnector> NewDataConnector() override {
        return std::make_unique<TXcFieldDataConnector>();
    }
};

} // namespace

TEST_F(XcCustomEditTest, TheRawTextShownAfterLoadingIsNoEditOfTheRecord) {
    TIntfPtr<TXcEditTestSource> source = MakeIntf<TXcEditTestSource>();
    // Built by hand because loading has to begin before the parent is set, which NewEdit would do
    // at once.
    auto* edit = new TXcRecordBlindEdit(form);
    edit->BeginLoading();
    edit->SetParent(form);
    // The raw "0" is written before the setting that shows zero as empty, so the text can be
    // settled only when loading ends. It then becomes empty, and that change must not count as an
    // edit of the record.
    edit->SetEditText(u"0");
    edit->SetZeroEmpty(true); // in a form's order: shown only once loaded
    TXcFieldDataConnector* connector = edit->DataConnector();
    connector->SetDataField(u"Title");
    connector->SetDataSource(source);
    edit->EndLoading();
    // The title is not shown either, since this connector leaves the text to the edit.
    EXPECT_EQ(edit->Text(), String()) << "the raw text is shown as the settings read want it";
    EXPECT_EQ(source->edits, 0);
    EXPECT_FALSE(connector->Modified());
    EXPECT_TRUE(connector->Active()) << "switched on again after loading";
    edit->SetFocus();
    Type(u"5");
    // One typed character makes one call, so the connector that kept quiet during loading is
    // listening again.
    EXPECT_EQ(source->edits, 1) << "typing still edits the record";
}
