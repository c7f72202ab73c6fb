/*
 * Tests the extended mask edit: blocked clipboard commands, beeps on refused input, dialog codes,
 * and going back to the earlier text. Errors are raised either by calling the opened input-error
 * method or by sending a real key through the desktop's input, and the beeps are then taken from a
 * recorded list. Taking them also empties the list, so each check needs a take beforehand to
 * discard older beeps.
 */
#include <gtest/gtest.h>

#include "controls/XcExMask.h"
#include "platform/ui/ControlFixture.h"
#include "platform/ui/StartedUiUnits.h"
#include "platform/win/controls/ControlConstants.h"
#include "platform/win/dataxfer/TextClipboard.h"
#include "platform/win/desktop/Desktop.h"
#include "platform/win/system/MessageBeep.h"

namespace {

class TXcMaskTestClipboard final : public ITextClipboard {
public:
    std::optional<String> GetText() override { return text; }
    void SetText(const String& value) override { text = value; }
    std::optional<String> text;
};

class TXcTestMaskEdit : public TXcExCustomMaskEdit {
public:
    using TXcExCustomMaskEdit::TXcExCustomMaskEdit;
    using TXcExCustomMaskEdit::SignalInputError;
    // While empty, the hook leaves the codes alone, so one edit can first give its native answer
    // and later a replaced one.
    std::optional<TDialogCodeFlags> replacedCodes;

protected:
    void HandleGetDlgCode(TDialogCodeFlags& codes) override {
        if (replacedCodes) codes = *replacedCodes;
    }
};

class XcExMaskTest : public FormTest {
protected:
    TXcTestMaskEdit* NewEdit() {
        auto* edit = new TXcTestMaskEdit(form);
        edit->SetBounds(10, 10, 120, 21);
        edit->SetParent(form);
        return edit;
    }

    TStartedUiUnits units_;
    TForm* form = ShownForm({100, 100, 400, 300});
};

TEST_F(XcExMaskTest, OnlyCopyAllowedLeavesTheTextThroughPasteCutClearAndUndo) {
    TXcMaskTestClipboard clipboard;
    TTextClipboardScope scope{clipboard};
    TXcTestMaskEdit* edit = NewEdit();
    edit->SetText(u"abc");
    edit->SelectAll();
    // Replacing the selection leaves an undo step back to "abc". An undo that slipped through the
    // block would therefore show.
    edit->SetSelText(u"typed");
    edit->SetClipboardCommands({caCopy});
    clipboard.text = u"pasted";
    for (UINT message : {WM_PASTE, WM_CUT, WM_CLEAR, WM_UNDO, EM_UNDO}) {
        edit->SelectAll();
        EXPECT_EQ(edit->Perform(message), 1) << message;
        EXPECT_EQ(edit->Text(), String(u"typed")) << message;
    }
    edit->Perform(WM_COPY);
    EXPECT_EQ(clipboard.text, String(u"typed"));
    edit->SetClipboardCommands({caCopy, caUndo});
    // The refused undo messages did not use up the undo step, so the allowed one still returns to
    // "abc".
    edit->Perform(EM_UNDO);
    EXPECT_EQ(edit->Text(), String(u"abc")) << "an allowed command goes through";
}

TEST_F(XcExMaskTest, AnInputErrorBeepsOnlyWhileBeepOnErrorIsOn) {
    TXcTestMaskEdit* edit = NewEdit();
    TakeMessageBeeps();
    EXPECT_TRUE(edit->BeepOnError());
    edit->SignalInputError();
    // Exactly one beep of type 0, and the list is empty again for the second half.
    EXPECT_EQ(TakeMessageBeeps(), std::vector<UINT>{0});
    edit->SetBeepOnError(false);
    edit->SignalInputError();
    EXPECT_TRUE(TakeMessageBeeps().empty());
}

TEST_F(XcExMaskTest, ADialogCodeHookThatDropsNativeReplacesTheEditsAnswer) {
    TXcTestMaskEdit* edit = NewEdit();
    const LRESULT native = edit->Perform(WM_GETDLGCODE);
    // If the native answer equalled the replacement, the last check would pass without proving
    // anything.
    ASSERT_NE(native, LRESULT(DLGC_WANTARROWS | DLGC_WANTTAB));
    edit->replacedCodes = TDialogCodeFlags{dcWantArrows, dcWantTab, dcNative};
    EXPECT_EQ(edit->Perform(WM_GETDLGCODE), native) << "native kept";
    edit->replacedCodes = TDialogCodeFlags{dcWantArrows, dcWantTab};
    EXPECT_EQ(edit->Perform(WM_GETDLGCODE), LRESULT(DLGC_WANTARROWS | DLGC_WANTTAB));
}

TEST_F(XcExMaskTest, ResetBringsBackTheTextHeldWhenEditingBegan) {
    TXcTestMaskEdit* edit = NewEdit();
    // The text is set before the focus arrives, so "before" is what the edit holds when editing
    // starts.
    edit->SetText(u"before");
    edit->SetFocus();
    edit->SelectAll();
    edit->SetSelText(u"after");
    edit->Reset();
    EXPECT_EQ(edit->Text(), String(u"before"));
}

// A key the mask refuses beeps through the input-error hook.
TEST_F(XcExMaskTest, AKeyTheMaskRefusesBeepsOnlyWhileBeepOnErrorIsOn) {
    for (const bool beep : {true, false}) {
        SCOPED_TRACE(beep);
        TXcTestMaskEdit* edit = NewEdit();
        // Two required digits, literals not saved, and an underscore for each blank position.
        edit->SetEditMask(u"00;0;_");
        edit->SetBeepOnError(beep);
        edit->SetFocus();
        // Lets the focus change finish, so that a beep from it is discarded by the take below.
        Application().ProcessMessages();
        TakeMessageBeeps();
        // The key carries the character x, which is not a digit, so the mask refuses it and both
        // positions stay blank.
        DesktopKey(VK_PACKET, true, u"x");
        DesktopKey(VK_PACKET, false);
        Application().ProcessMessages();
        EXPECT_EQ(TakeMessageBeeps().size(), beep ? 1u : 0u);
        EXPECT_EQ(edit->EditText(), String(u"__"));
        delete edit;
    }
}

} // namespace
