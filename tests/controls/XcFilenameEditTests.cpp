/*
 * Drives the file name edit the way a user would, by button, keys, drop and paste, and also by
 * writing the name from code, then compares the shown text with the name read back. The two differ
 * when quotes are added for display or when the text is typed or quoted by hand. A fake chooser
 * answers in place of the dialog: a test sets its answer before opening it, and afterwards looks
 * at the recorded requests. Its preset answer is a cancel, so tests that set nothing exercise that
 * path.
 */
#include <gtest/gtest.h>

#include <functional>

#include "controls/XcFileEditFixture.h"
#include "controls/XcFilenameEdit.h"
#include "platform/win/dataxfer/DropFiles.h"
#include "platform/win/input/Input.h"
#include "platform/win/paint/Composite.h"

namespace {

class XcFilenameEditTest : public XcFileEditTest {
protected:
    TXcFilenameEdit* NewFileEdit(int top = 10) { return NewEdit<TXcFilenameEdit>(form, 10, top); }
    static void Drop(TXcFilenameEdit* edit, const std::vector<String>& names) {
        // Perform delivers the message directly, so the drop has been handled when this returns.
        edit->Perform(WM_DROPFILES, WPARAM(CreateDropFilesHandle(names)), 0);
    }
};

TEST_F(XcFilenameEditTest, FileNameReadsExistingPathsAsTheyAreAndQuotedOrTypedPathsWhole) {
    const String file = MakeFile(u"a b/film one.mp4");
    const String folder = MakeFolder(u"dir one");
    struct Case {
        const char* what;
        bool addQuotes;
        String text;
        String fileName;
    } const cases[] = {
        {"an existing file", true, file, file},
        {"an existing folder", true, folder, folder + u"/"},
        {"a quoted missing path", true, u"\"/home/u/My Videos/out.mp4\"", u"/home/u/My Videos/out.mp4"},
        {"a typed missing path with blanks", true, u"  /home/u/My Videos/out.mp4 ", u"/home/u/My Videos/out.mp4"},
        {"without quotes the text itself", false, u"/home/u/My Videos/out.mp4", u"/home/u/My Videos/out.mp4"},
    };
    TXcFilenameEdit* edit = NewFileEdit();
    for (const Case& c : cases) {
        edit->SetAddQuotes(c.addQuotes);
        edit->SetText(c.text);
        EXPECT_EQ(edit->FileName(), c.fileName) << c.what;
    }
}

TEST_F(XcFilenameEditTest, WritingAPathWithABlankShowsItQuotedOnlyWithAddQuotesAndReadsItBackBare) {
    TXcFilenameEdit* edit = NewFileEdit();
    const String chinese = u"/tmp/视频 文件/输出 1.mp4";
    // Quotes appear only when the switch is on and the path holds a blank: "/tmp/plain.mp4" is
    // shown bare even with the switch on. In each case the name reads back as written.
    struct Case {
        bool addQuotes;
        String written, shown;
    } const cases[] = {{true, u"/home/u/My Videos/out.mp4", u"\"/home/u/My Videos/out.mp4\""},
                       {false, u"/home/u/My Videos/out.mp4", u"/home/u/My Videos/out.mp4"},
                       {true, chinese, u"\"" + chinese + u"\""},
                       {true, u"/tmp/plain.mp4", u"/tmp/plain.mp4"}};
    for (const Case& c : cases) {
        edit->SetAddQuotes(c.addQuotes);
        edit->SetFileName(c.written);
        EXPECT_EQ(edit->Text(), c.shown);
        EXPECT_EQ(edit->FileName(), c.written);
    }
}

// A name may hold anything but NUL: written, it reads back whole, whether the
// file exists (a source) or not yet (an output named after it).
TEST_F(XcFilenameEditTest, NamesWithQuotesAndLineBreaksReadBackAsWritten) {
    // These two files exist, while the three other names below do not, so both ways of reading a
    // name are covered.
    const String quoted = MakeFile(u"say \"hi\".mp4"), broken = MakeFile(u"two\nlines.mp4");
    const String names[] = {quoted, broken, u"/tmp/out/say \"hi\".mp4", u"/tmp/out/two\nlines.mp4",
                            u"/tmp/out/\"quoted\".mp4"};
    TXcFilenameEdit* edit = NewFileEdit();
    for (const bool addQuotes : {true, false})
        for (const String& name : names) {
            // One edit is used for all names, so a write must fully replace whatever the edit kept
            // of the previous name.
            edit->SetAddQuotes(addQuotes);
            edit->SetFileName(name);
            EXPECT_EQ(edit->FileName(), name) << name.ToUtf8() << (addQuotes ? " quoted" : "");
        }
}

// Chosen in the dialog that the button's click or its key opened (both
// handled inside a message of the edit), such a name reads back whole too.
TEST_F(XcFilenameEditTest, ANameWithALineBreakChosenByTheMouseOrTheKeyReadsBackWhole) {
    const String broken = u"/tmp/out/two\nlines.mp4";
    const struct {
        const char* how;
        std::function<void(TXcFilenameEdit*)> open;
    } ways[] = {
        {"a click on the button",
         [](TXcFilenameEdit* edit) {
             // A point just inside the button, turned into screen coordinates because the click
             // goes through the desktop and not straight to the control.
             const TPoint p = edit->EditButton()->ClientToScreen({3, 3});
             DesktopClick({p.X, p.Y});
             Application().ProcessMessages();
         }},
        {"Alt+Down", [](TXcFilenameEdit* edit) {
             edit->SetFocus();
             PressWith(VK_MENU, VK_DOWN);
         }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.how);
        TXcFilenameEdit* edit = NewFileEdit();
        chooser_.answer = {TFileChooserOutcome::Chosen, {broken}, 0};
        // The chooser is shared by both rounds and its list keeps growing, so the count is
        // compared with the one before opening.
        const size_t asked = chooser_.requests.size();
        way.open(edit);
        EXPECT_EQ(chooser_.requests.size(), asked + 1) << "the dialog was asked";
        EXPECT_EQ(edit->FileName(), broken);
        // The next round puts its edit in the same place, so this one must be gone.
        delete edit;
    }
}

TEST_F(XcFilenameEditTest, ANameHoldingNulIsRefusedAndTheTextStays) {
    TXcFilenameEdit* edit = NewFileEdit();
    edit->SetFileName(u"/tmp/kept.mp4");
    // Twelve characters: six up to the a, the NUL, and five for "b.mp4". Without the length the
    // string would end at the NUL and be a valid name.
    const String bad(u"/tmp/a\0b.mp4", 12);
    try {
        edit->SetFileName(bad);
        FAIL() << "no error";
    } catch (const EComboEditError& e) {
        // The message carries the refused name whole, including the NUL and what follows it.
        EXPECT_EQ(e.Message(), u"Invalid file name - " + bad);
    }
    EXPECT_EQ(edit->Text(), String(u"/tmp/kept.mp4"));
}

TEST_F(XcFilenameEditTest, WithoutDirectInputTheButtonADropAndAFileNameWriteStillSetTheText) {
    TXcFilenameEdit* edit = NewFileEdit();
    edit->SetDirectInput(false);
    edit->SetFocus();
    // Turning direct input off stops typing only. The three writes that follow each replace the
    // text.
    Press('A', u"a");
    EXPECT_EQ(edit->Text(), String());
    chooser_.answer = {TFileChooserOutcome::Chosen, {u"/tmp/chosen.mp4"}, 0};
    ClickButton(edit);
    EXPECT_EQ(edit->Text(), String(u"/tmp/chosen.mp4"));
    Drop(edit, {u"/tmp/dropped.mp4"});
    EXPECT_EQ(edit->Text(), String(u"/tmp/dropped.mp4"));
    edit->SetFileName(u"/tmp/written.mp4");
    EXPECT_EQ(edit->Text(), String(u"/tmp/written.mp4"));
}

TEST_F(XcFilenameEditTest, TheDialogStartsInTheTextsFolderAndACancelKeepsTheTextButStillReportsAfterwards) {
    const String folder = MakeFolder(u"videos");
    TXcFilenameEdit* edit = NewFileEdit();
    edit->SetFileName(folder + u"/clip.mp4");
    std::vector<std::pair<String, bool>> after;
    edit->OnAfterDialog = [&](TObject*, String& name, bool& action) { after.emplace_back(name, action); };
    ClickButton(edit);
    ASSERT_EQ(chooser_.requests.size(), 1u);
    // The folder is taken from the current text, without a trailing delimiter.
    EXPECT_EQ(chooser_.requests[0].currentFolder, folder);
    EXPECT_EQ(edit->Text(), folder + u"/clip.mp4");
    ASSERT_EQ(after.size(), 1u);
    // The event fires after a cancel too, with the unchanged name and false as the action.
    EXPECT_EQ(after[0], std::make_pair(folder + u"/clip.mp4", false));

    // Clearing the action ends the run before the chooser is asked, and the event afterwards is
    // not raised either, so both counts stay at 1.
    edit->OnBeforeDialog = [](TObject*, String&, bool& action) { action = false; };
    ClickButton(edit);
    EXPECT_EQ(chooser_.requests.size(), 1u) << "a cleared Action opens nothing";
    EXPECT_EQ(after.size(), 1u);
}

// The dialog runs with critical-error and open-file error boxes off, and the
// program's own error mode comes back after it, whether a file was chosen or not.
TEST_F(XcFilenameEditTest, TheDialogRunsWithErrorBoxesOffAndTheErrorModeComesBackAfterIt) {
    constexpr uint32_t kQuiet = SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX;
    TXcFilenameEdit* edit = NewFileEdit();
    // This mode shares no flag with the dialog's quiet mode, so a mode that is merged or not put
    // back would show. The previous mode is kept because the setting belongs to the whole process.
    const uint32_t before = SetErrorMode(SEM_NOGPFAULTERRORBOX);
    // The cancel comes first, so the text checked at the end can only come from the second round.
    for (const TFileChooserOutcome outcome : {TFileChooserOutcome::Cancelled, TFileChooserOutcome::Chosen}) {
        chooser_.answer = {outcome, {PathOf(u"chosen.mp4")}, 0};
        ClickButton(edit);
        EXPECT_EQ(GetErrorMode(), SEM_NOGPFAULTERRORBOX);
    }
    SetErrorMode(before);
    EXPECT_EQ(chooser_.errorModes, (std::vector<uint32_t>{kQuiet, kQuiet}));
    EXPECT_EQ(edit->Text(), PathOf(u"chosen.mp4"));
}

// The button is a Tab stop of its own after the edit, showing a focus
// rectangle: Space and Enter there run the dialog as Alt+Down in the edit
// does. A drop-down edit's button is none, as a combo box's arrow is not: Tab
// goes on from the edit.
TEST_F(XcFilenameEditTest, TheButtonIsATabStopThatSpaceAndEnterPress) {
    TXcFilenameEdit* edit = NewFileEdit();
    TXcTestComboEdit* dropDown = NewEdit(form, 10, 40);
    // The button's pixels where a focus rectangle's top runs.
    const auto focusRow = [button = edit->EditButton()] {
        // Painting must have finished before the desktop is composed, or the picture could still
        // show the old focus state.
        RunUntilIdle();
        const TPoint at = button->ClientToScreen({0, 3});
        // A strip one pixel high, three pixels below the button's top edge and as wide as the
        // button.
        const TDesktopImage image = ComposeDesktop(RECT{at.X, at.Y, at.X + button->Width(), at.Y + 1});
        return image.pixels;
    };
    edit->SetFocus();
    const std::vector<uint32_t> unfocused = focusRow();
    Press(VK_TAB);
    EXPECT_EQ(form->ActiveControl(), edit->ButtonHost());
    EXPECT_NE(focusRow(), unfocused) << "the focus rectangle";
    for (const UINT key : {VK_SPACE, VK_RETURN}) {
        // The focus returns to the edit when the dialog is done, so the button needs it again
        // before the second key.
        edit->ButtonHost()->SetFocus();
        Press(key);
    }
    EXPECT_EQ(chooser_.requests.size(), 2u);
    EXPECT_EQ(form->ActiveControl(), edit) << "the dialog done, the edit has the focus";
    PressWith(VK_MENU, VK_DOWN);
    EXPECT_EQ(chooser_.requests.size(), 3u);

    edit->ButtonHost()->SetFocus();
    Press(VK_TAB);
    // From the button, Tab reaches the drop-down edit. The next Tab wraps round to the first edit,
    // and Shift+Tab from there goes back to the drop-down edit, so its button is passed over in
    // both directions.
    EXPECT_EQ(form->ActiveControl(), dropDown);
    Press(VK_TAB);
    EXPECT_EQ(form->ActiveControl(), edit);
    PressWith(VK_SHIFT, VK_TAB);
    EXPECT_EQ(form->ActiveControl(), dropDown);
}

TEST_F(XcFilenameEditTest, ADropTakesTheFirstFileOrAllOfThemWithMultipleSelection) {
    TXcFilenameEdit* edit = NewFileEdit();
    int drops = 0;
    edit->OnDropFiles = [&](TObject*) { ++drops; };
    const std::vector<String> three{u"/tmp/one.mp4", u"/tmp/two.mp4", u"/tmp/three.mp4"};
    Drop(edit, three);
    EXPECT_EQ(edit->Text(), String(u"/tmp/one.mp4"));
    // Without multiple selection the other names are dropped and the dialog's list stays empty.
    EXPECT_EQ(edit->Dialog()->Files()->Count(), 0);
    edit->SetDialogOptions(edit->DialogOptions() + TOpenOptions{ofAllowMultiSelect});
    Drop(edit, three);
    // With multiple selection the text still shows the first name, while the list holds all three.
    EXPECT_EQ(edit->Text(), String(u"/tmp/one.mp4"));
    ASSERT_EQ(edit->Dialog()->Files()->Count(), 3);
    EXPECT_EQ(edit->Dialog()->Files()->Strings(2), String(u"/tmp/three.mp4"));
    // The event counts drops, not files: two drops of three files each give 2.
    EXPECT_EQ(drops, 2);

    // Five characters and 3995 more make a path of 4000.
    const String longPath = u"/tmp/" + String(3995, u'x');
    edit->SetDialogOptions({});
    Drop(edit, {longPath});
    EXPECT_EQ(edit->Text(), longPath) << "a long name is read whole";
}

TEST_F(XcFilenameEditTest, PastedTextKeepsItsFirstLineAndAFileManagersCopyGivesItsPath) {
    TXcComboTestClipboard clipboard;
    TTextClipboardScope scope{clipboard};
    TXcFilenameEdit* edit = NewFileEdit();
    struct Case {
        String pasted, text;
    } const cases[] = {{u"/tmp/first line\nsecond line", u"/tmp/first line"},
                       {u"/tmp/carriage\rreturn", u"/tmp/carriage"},
                       {u"file:///tmp/%E8%A7%86%E9%A2%91%20a.mp4\r\nfile:///tmp/b.mp4\r\n", u"/tmp/视频 a.mp4"},
                       {u"file://elsewhere.invalid/tmp/a.mp4", u"file://elsewhere.invalid/tmp/a.mp4"}};
    for (const Case& c : cases) {
        // Emptied first, so that a paste does not join the text of the previous case.
        edit->SetText(u"");
        clipboard.text = c.pasted;
        edit->Perform(WM_PASTE);
        EXPECT_EQ(edit->Text(), c.text);
    }
}

TEST_F(XcFilenameEditTest, TwentyFileEditsShareOneGlyphPicture) {
    std::vector<TXcFilenameEdit*> edits{NewFileEdit(5)};
    TCustomImageList* images = edits[0]->EditButton()->Images();
    ASSERT_NE(images, nullptr);
    // Counted after the first edit exists, so its glyph is already included and the 19 further
    // edits must add none.
    const int pictures = images->Count();
    const int index = edits[0]->EditButton()->ImageIndex();
    ASSERT_GE(index, 0);
    for (int i = 1; i < 20; ++i) edits.push_back(NewFileEdit(5 + 12 * i));
    EXPECT_EQ(images->Count(), pictures) << "the glyph is added once";
    for (TXcFilenameEdit* edit : edits) {
        EXPECT_EQ(edit->EditButton()->Images(), images);
        EXPECT_EQ(edit->EditButton()->ImageIndex(), index);
        EXPECT_EQ(edit->ButtonWidth(), TXcCustomComboEdit::kDefaultButtonWidth);
    }
    form->Repaint();
    // There may be no glyph cache at all, which passes; if there is one, it may hold one picture
    // at most.
    EXPECT_TRUE(!GlyphCacheIfAny() || GlyphCacheIfAny()->PictureCount() <= 1) << "nothing prepared per edit";
}

} // namespace
