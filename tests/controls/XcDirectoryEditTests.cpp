/*
 * Drives a folder edit as a user would, by dropped names, by its button and the dialog behind it,
 * and by typing, then compares its text and properties. The two dialogs are steered differently:
 * the folder-browse dialog runs the handlers in owner->steps, while the select-directory form is
 * reached from a TIdleSteps scope as the screen's active form. Both have to be in place before
 * ClickButton, because the dialog has come and gone when that call returns. A new steps list goes
 * with owner->next set back to 0.
 */
#include <gtest/gtest.h>

#include "controls/XcBrowseFolderFixture.h"
#include "controls/XcDirectoryEdit.h"
#include "platform/rtl/DataFolder.h"
#include "controls/XcFilenameEdit.h"
#include "platform/rtl/Properties.h"
#include "platform/ui/IdleSteps.h"
#include "platform/ui/Screen.h"
#include "platform/ui/dialogs/SelectDirectory.h"
#include "platform/ui/stdctrls/Edits.h"
#include "platform/win/dataxfer/DropFiles.h"

namespace {

class XcDirectoryEditTest : public XcBrowseFolderTest {
protected:
    TXcDirectoryEdit* NewDirectoryEdit() { return NewEdit<TXcDirectoryEdit>(owner, 10, 10); }
    // Sends WM_DROPFILES straight to the edit with a handle built from the names, so no drag is
    // needed. Perform returns once the message is handled, and the text can be read at once.
    static void Drop(TXcDirectoryEdit* edit, const std::vector<String>& names) {
        edit->Perform(WM_DROPFILES, WPARAM(CreateDropFilesHandle(names)), 0);
    }
};

TEST_F(XcDirectoryEditTest, ADropGivesAFilesFolderOrTheFolderWithoutItsTrailingSlash) {
    const String folder = MakeFolder(u"视频");
    const String file = MakeFile(u"视频/a b.mp4");
    TXcDirectoryEdit* edit = NewDirectoryEdit();
    struct Case {
        String dropped, text;
    } const cases[] = {{file, folder}, {folder + u"/", folder}, {u"/", u"/"}, {u"/tmp/missing/", u"/tmp/missing"}};
    for (const Case& c : cases) {
        Drop(edit, {c.dropped});
        EXPECT_EQ(edit->Text(), c.text) << c.dropped.ToUtf8();
    }
    // With several folders allowed a drop adds to the text: "/srv" and the dropped file give
    // "/srv;" plus the file's folder.
    edit->SetMultipleDirs(true);
    edit->SetText(u"/srv");
    Drop(edit, {file});
    EXPECT_EQ(edit->Text(), u"/srv;" + folder);
}

TEST_F(XcDirectoryEditTest, TheDialogOpensAtTheTextInitialDirOrTheHomeFolder) {
    const String text = MakeFolder(u"text");
    const String initial = MakeFolder(u"initial");
    TXcDirectoryEdit* edit = NewDirectoryEdit();
    std::vector<std::pair<String, bool>> after;
    // Records the folder and the action flag of each closed dialog. A cancelled dialog reports
    // too, with the flag false, which is how the folder it opened at becomes known.
    edit->OnAfterDialog = [&](TObject*, String& dir, bool& action) { after.emplace_back(dir, action); };
    struct Case {
        String text, initialDir, opensAt;
    } const cases[] = {{text, initial, text},
                       {u"", initial, initial},
                       {u"", u"C:\\conversion", HomeFolder()},
                       {u"/no/such/folder", initial, HomeFolder()}};
    for (const Case& c : cases) {
        edit->SetText(c.text);
        edit->SetInitialDir(c.initialDir);
        after.clear();
        owner->steps = {[](HWND d) { XcClickDialogButton(d, IDCANCEL); }};
        owner->next = 0;
        ClickButton(edit);
        // Stops the test before after[0] would be read from an empty vector.
        ASSERT_EQ(after.size(), 1u);
        EXPECT_EQ(after[0], std::make_pair(c.opensAt, false)) << c.text.ToUtf8();
        EXPECT_EQ(edit->Text(), c.text) << "a cancel leaves the text";
    }
}

// dkWin32: the folder-browse dialog, which the owner form's steps hear of;
// dkVCL: the framework's select-directory form, with the edit's options.
TEST_F(XcDirectoryEditTest, EachDialogKindOpensItsOwnDialog) {
    const String start = MakeFolder(u"start");
    const String chosen = MakeFolder(u"start/chosen");
    TXcDirectoryEdit* edit = NewDirectoryEdit();
    edit->SetHelpContext(7);

    edit->SetText(start);
    bool browsed = false;
    owner->steps = {[&](HWND d) {
        browsed = true;
        XcClickDialogButton(d, IDOK);
    }};
    owner->next = 0;
    ClickButton(edit);
    EXPECT_TRUE(browsed) << "dkWin32 is the default";
    EXPECT_EQ(edit->Text(), start);

    edit->SetDialogKind(dkVCL);
    edit->SetDialogOptions({sdAllowCreate, sdPrompt});
    // With no steps and the counter at 0, the later check on owner->next shows that no
    // folder-browse dialog took a step.
    owner->steps = {};
    owner->next = 0;
    bool selected = false;
    {
        TIdleSteps steps({[&] {
            auto* form = dynamic_cast<TSelectDirectoryForm*>(Screen().ActiveForm());
            // A failed ASSERT leaves only this lambda, not the test, so the flag set after it is
            // checked again outside.
            ASSERT_NE(form, nullptr) << "the select-directory dialog";
            selected = true;
            EXPECT_EQ(form->Folder(), start);
            EXPECT_FALSE(form->PathEdit()->ReadOnly()) << "sdAllowCreate";
            EXPECT_EQ(form->HelpContext(), 7);
            // The path typed into the form is the result, not the folder it opened at: the edit
            // goes from start to start/chosen.
            form->PathEdit()->SetText(chosen);
            form->OkButton()->Click();
        }});
        ClickButton(edit);
    }
    EXPECT_TRUE(selected);
    EXPECT_EQ(owner->next, 0u) << "no folder-browse dialog";
    EXPECT_EQ(edit->Text(), chosen);
}

// The framework's select-directory dialog runs with critical-error and
// open-file error boxes off, as the file edit's dialog does; the folder-browse
// dialog under the program's own error mode. Either way that mode is the
// process's again afterwards.
TEST_F(XcDirectoryEditTest, TheSelectDirectoryDialogRunsWithErrorBoxesOffAndTheErrorModeComesBack) {
    // This flag is not among those expected during the select-directory dialog, so the mode read
    // inside a dialog tells whose setting is in force.
    constexpr uint32_t kOwn = SEM_NOGPFAULTERRORBOX;
    const String start = MakeFolder(u"start");
    TXcDirectoryEdit* edit = NewDirectoryEdit();
    edit->SetText(start);
    // SetErrorMode returns the mode it replaces. The mode belongs to the whole process, so the
    // last line of the test puts it back for the tests that follow.
    const uint32_t before = SetErrorMode(kOwn);

    uint32_t duringBrowse = 0;
    owner->steps = {[&](HWND d) {
        duringBrowse = GetErrorMode();
        XcClickDialogButton(d, IDCANCEL);
    }};
    owner->next = 0;
    ClickButton(edit);
    EXPECT_EQ(duringBrowse, kOwn) << "dkWin32";
    EXPECT_EQ(GetErrorMode(), kOwn);

    edit->SetDialogKind(dkVCL);
    uint32_t duringSelect = 0;
    {
        TIdleSteps steps({[&] {
            auto* form = dynamic_cast<TSelectDirectoryForm*>(Screen().ActiveForm());
            ASSERT_NE(form, nullptr) << "the select-directory dialog";
            duringSelect = GetErrorMode();
            form->OkButton()->Click();
        }});
        ClickButton(edit);
    }
    // The comparison is exact: the program's own flag is gone while the form is up, so the mode is
    // replaced and not merely added to.
    EXPECT_EQ(duringSelect, SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX) << "dkVCL";
    EXPECT_EQ(GetErrorMode(), kOwn);
    SetErrorMode(before);
}

// The edit shows one line: a folder written with a line break shows up to it
// and reads back whole until the text is edited.
TEST_F(XcDirectoryEditTest, AFolderWrittenWithALineBreakReadsBackWholeUntilEdited) {
    TXcDirectoryEdit* edit = NewDirectoryEdit();
    // Both a carriage return and a line feed end the shown part. The trailing slash of the second
    // folder is kept in DirectoryText.
    for (const auto& [folder, shown] : {std::pair<String, String>{u"/tmp/cr\rname", u"/tmp/cr"},
                                        std::pair<String, String>{u"/tmp/two\nlines/", u"/tmp/two"}}) {
        edit->SetDirectoryText(folder);
        EXPECT_EQ(edit->Text(), shown);
        EXPECT_EQ(edit->DirectoryText(), folder);
    }
    edit->SetFocus();
    // "/tmp/two" has 8 characters, so the caret stands at its end. Typing there gives "/tmp/twox",
    // and the hidden rest after the line break is dropped.
    edit->SetSelStart(8);
    edit->SetSelText(u"x");
    EXPECT_EQ(edit->DirectoryText(), String(u"/tmp/twox"));
}

TEST_F(XcDirectoryEditTest, AChosenFolderReplacesTheTextOrIsAddedAfterASemicolon) {
    const String first = MakeFolder(u"first");
    TXcDirectoryEdit* edit = NewDirectoryEdit();
    edit->SetText(first);
    owner->steps = {[](HWND d) { XcClickDialogButton(d, IDOK); }};
    owner->next = 0;
    ClickButton(edit);
    EXPECT_EQ(edit->Text(), first);
    // An accepted folder also becomes the initial folder for the next dialog.
    EXPECT_EQ(edit->InitialDir(), first);

    edit->SetMultipleDirs(true);
    edit->SetText(u"/srv");
    edit->SetInitialDir(first);
    // The handler moves the dialog to the first folder whatever the text says, so that OK chooses
    // a folder other than "/srv".
    edit->OnBeforeDialog = [&](TObject*, String& dir, bool&) { dir = first; };
    edit->SetFocus();
    // Position 4 is the end of "/srv" and nothing is selected, so the choice is added after a
    // semicolon. With the whole text selected, as further down, the choice takes its place.
    edit->SetSelStart(4);
    edit->SetSelLength(0);
    owner->steps = {[](HWND d) { XcClickDialogButton(d, IDOK); }};
    owner->next = 0;
    ClickButton(edit);
    EXPECT_EQ(edit->Text(), u"/srv;" + first);
    EXPECT_EQ(edit->DirectoryText(), u"/srv;" + first);

    edit->SelectAll();
    owner->steps = {[](HWND d) { XcClickDialogButton(d, IDOK); }};
    owner->next = 0;
    ClickButton(edit);
    EXPECT_EQ(edit->Text(), first) << "the chosen folder replaces a selected text";
}

} // namespace

namespace {

TEST_F(XcDirectoryEditTest, ThePickersPublishTheirSettingsByName) {
    TXcDirectoryEdit* folders = NewDirectoryEdit();
    EXPECT_EQ(GetEnumProp(folders, String(u"DialogKind")), String(u"dkWin32"));
    EXPECT_EQ(GetSetProp(folders, String(u"DialogOptionsWin32")), String(u"odStatusAvailable,odNewDialogStyle"));
    // Writing a set by name replaces it whole: odNewDialogStyle is left out here and is therefore
    // off afterwards.
    SetSetProp(folders, String(u"DialogOptionsWin32"), u"odStatusAvailable");
    EXPECT_EQ(folders->DialogOptionsWin32(), TOptionsDir{odStatusAvailable});
    SetStrProp(folders, String(u"InitialDir"), u"/srv");
    EXPECT_EQ(folders->InitialDir(), String(u"/srv"));

    auto* files = NewEdit<TXcFilenameEdit>(owner, 10, 40);
    EXPECT_EQ(files->ClassName(), String(u"TXcFilenameEdit"));
    SetEnumProp(files, String(u"DialogKind"), u"dkSavePicture");
    EXPECT_EQ(files->DialogKind(), dkSavePicture);
    // The dialog kind decides the class of the dialog object the edit holds, not just a flag on
    // it.
    EXPECT_NE(dynamic_cast<TSavePictureDialog*>(files->Dialog()), nullptr);
    SetStrProp(files, String(u"Filter"), u"PNG files (*.png)|*.png");
    EXPECT_EQ(files->Dialog()->Filter(), String(u"PNG files (*.png)|*.png")) << "kept across the new dialog";
    EXPECT_EQ(files->DialogTitle(), String(u"Browse"));
}

} // namespace
