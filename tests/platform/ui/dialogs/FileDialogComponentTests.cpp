/*
 * Checks how the open and save dialogs work with a desktop file chooser, and when they fall back
 * to the program's own dialog. A fake chooser records each request and returns a prepared answer,
 * so a test sets the answer, runs Execute and then looks at both the request and the dialog's
 * properties. Where a box or the own dialog opens, idle steps queued beforehand act inside the
 * modal loop. The last two tests stand apart and cover class registration and the process error
 * mode.
 */
#include "../StartedUiUnits.h"
#include "FileDialogFixture.h"
#include "platform/rtl/Properties.h"
#include "platform/ui/graphics/Graphic.h"
#include "platform/ui/graphics/PictureFormats.h"

namespace {

// A desktop chooser that answers as told and keeps the request.
class TFileDialogChooserFake final : public IFileChooser {
public:
    // The request is copied before the answer is given, so a test can still examine it after
    // Execute has returned.
    TFileChooserAnswer Choose(const TFileChooserRequest& request) override {
        requests.push_back(request);
        return answer;
    }
    std::vector<TFileChooserRequest> requests;
    TFileChooserAnswer answer;
};

// Puts the fake chooser in place of the current one for the length of a test and gives the old one
// back afterwards.
class FileDialogChooser : public FileDialogTest {
protected:
    void SetUp() override {
        FileDialogTest::SetUp();
        // Must follow the base SetUp, which sets the mode to the own dialog only; with that mode
        // the fake would not be asked.
        SetFileDialogMode(TFileDialogMode::fdDesktopThenOwn);
        previous_ = SetFileChooser(&chooser);
    }
    void TearDown() override {
        // The earlier chooser goes back while the fake, a member of this fixture, still exists, so
        // no pointer to a destroyed object stays installed.
        SetFileChooser(previous_);
        FileDialogTest::TearDown();
    }
    TFileDialogChooserFake chooser;

private:
    IFileChooser* previous_ = nullptr;
};

TEST_F(FileDialogChooser, TheRequestCarriesTheDialogsSettings) {
    TOpenDialog* dialog = Dialog({ofAllowMultiSelect});
    dialog->SetTitle(u"Select Video/Audio Files...");
    dialog->SetFilterIndex(2);
    // Stays in force for the save dialog too, so both calls return false after leaving a request
    // behind.
    chooser.answer.outcome = TFileChooserOutcome::Cancelled;
    EXPECT_FALSE(dialog->Execute());
    TSaveDialog* save = Dialog<TSaveDialog>();
    // With no initial folder the request has to take its folder from the file name, which also
    // supplies the bare name and the full path.
    save->SetInitialDir(u"");
    save->SetFileName(In(u"a.mp4"));
    EXPECT_FALSE(save->Execute());

    ASSERT_EQ(chooser.requests.size(), 2u);
    const TFileChooserRequest& open = chooser.requests[0];
    EXPECT_FALSE(open.save);
    EXPECT_EQ(open.title, u"Select Video/Audio Files...");
    EXPECT_TRUE(open.multiple);
    ASSERT_EQ(open.filters.size(), 2u);
    EXPECT_EQ(open.filters[0].name, u"Video files");
    EXPECT_EQ(open.filters[0].patterns, (std::vector<String>{u"*.mp4", u"*.mkv"}));
    // The dialog counts filters from 1 and the request from 0, so FilterIndex 2 arrives as 1.
    EXPECT_EQ(open.currentFilter, 1);
    EXPECT_EQ(open.currentFolder, folder);
    EXPECT_EQ(open.owner, main->Handle());
    const TFileChooserRequest& saving = chooser.requests[1];
    EXPECT_TRUE(saving.save);
    EXPECT_FALSE(saving.multiple);
    EXPECT_EQ(saving.currentFolder, folder);
    EXPECT_EQ(saving.currentName, u"a.mp4");
    EXPECT_EQ(saving.currentFile, In(u"a.mp4"));
}

TEST_F(FileDialogChooser, ChosenFilesFillFilesAndACancelKeepsTheFileName) {
    TOpenDialog* dialog = Dialog({ofAllowMultiSelect});
    std::string events;
    dialog->OnShow = [&](TObject*) { events += "show "; };
    dialog->OnClose = [&](TObject*) { events += "close "; };
    dialog->SetFileName(u"/before.mp4");
    chooser.answer = {TFileChooserOutcome::Cancelled, {}, -1};
    EXPECT_FALSE(dialog->Execute());
    EXPECT_EQ(dialog->FileName(), u"/before.mp4");

    // The answer's filter 1 counts from 0 and comes back as FilterIndex 2. FileName is the first
    // of the chosen files.
    chooser.answer = {TFileChooserOutcome::Chosen, {u"/tmp/视频/a.mp4", u"/tmp/b.mkv"}, 1};
    EXPECT_TRUE(dialog->Execute());
    EXPECT_EQ(dialog->FileName(), u"/tmp/视频/a.mp4");
    ASSERT_EQ(dialog->Files()->Count(), 2);
    EXPECT_EQ(dialog->Files()->Strings(1), u"/tmp/b.mkv");
    EXPECT_EQ(dialog->FilterIndex(), 2);

    // A choice without files is treated like a cancel: Execute returns false and the earlier name
    // stays.
    chooser.answer = {TFileChooserOutcome::Chosen, {}, 0};
    EXPECT_FALSE(dialog->Execute()) << "nothing usable chosen";
    EXPECT_EQ(dialog->FileName(), u"/tmp/视频/a.mp4");
    // Each of the three calls shows and closes once, whatever its result.
    EXPECT_EQ(events, "show close show close show close ");
}

// The desktop's chooser may answer a path as the user typed it: the dialog
// hands it back normalised, as our own dialog does.
TEST_F(FileDialogChooser, ChosenPathsAreHandedBackNormalised) {
    const struct {
        const char16_t* answered;
        const char16_t* handedBack;
    } paths[] = {
        {u"/tmp/批量 四十//小 片段 01.mp4", u"/tmp/批量 四十/小 片段 01.mp4"},
        {u"//tmp///b.mkv", u"/tmp/b.mkv"},
        {u"/tmp/./视频/../c.mp4", u"/tmp/c.mp4"},
    };
    chooser.answer.outcome = TFileChooserOutcome::Chosen;
    std::vector<String> handedBack;
    // All the paths go into one answer, so their order is checked along with the normalising.
    for (const auto& path : paths) {
        chooser.answer.files.push_back(path.answered);
        handedBack.push_back(path.handedBack);
    }
    TOpenDialog* dialog = Dialog({ofAllowMultiSelect});
    ASSERT_TRUE(dialog->Execute());
    std::vector<String> files;
    for (int i = 0; i < dialog->Files()->Count(); ++i) files.push_back(dialog->Files()->Strings(i));
    EXPECT_EQ(files, handedBack);
    EXPECT_EQ(dialog->FileName(), handedBack.front());
}

TEST_F(FileDialogChooser, ASavedNameGetsTheDefaultExtensionAndReplacingItIsAsked) {
    TSaveDialog* dialog = Dialog<TSaveDialog>({ofOverwritePrompt});
    dialog->SetDefaultExt(u"mp4");
    chooser.answer = {TFileChooserOutcome::Chosen, {In(u"out")}, -1};
    EXPECT_TRUE(dialog->Execute());
    EXPECT_EQ(dialog->FileName(), In(u"out.mp4"));
    // A filter of -1 means the chooser did not say, so the 1 set by Dialog() is kept.
    EXPECT_EQ(dialog->FilterIndex(), 1) << "the filter asked for, when the chooser does not tell";

    // "a" becomes the existing a.mp4, which the desktop's dialog did not confirm.
    chooser.answer = {TFileChooserOutcome::Chosen, {In(u"a")}, -1};
    // N declines the replacement and Execute returns false; Return presses the box's default
    // button and accepts it.
    const struct {
        UINT key;
        const char16_t* text;
        bool accepted;
    } answers[] = {{'N', u"n", false}, {VK_RETURN, u"", true}};
    for (const auto& answer : answers) {
        // The steps are set up before Execute, because that call does not return until its modal
        // loop has ended.
        TIdleSteps steps({[&] {
            EXPECT_TRUE(MessageBoxShown());
            DesktopPress(answer.key, answer.text);
        }});
        EXPECT_EQ(dialog->Execute(), answer.accepted);
    }
    EXPECT_EQ(dialog->FileName(), In(u"a.mp4"));
}

TEST_F(FileDialogChooser, WithoutTheDesktopsChooserOurDialogOpens) {
    const struct {
        const char* name;
        TFileDialogMode mode;
        TFileChooserOutcome outcome;
        size_t asked;
    } cases[] = {
        {"the chooser is not available", TFileDialogMode::fdDesktopThenOwn, TFileChooserOutcome::Unavailable, 1},
        {"our dialog only", TFileDialogMode::fdOwnOnly, TFileChooserOutcome::Chosen, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        chooser.requests.clear();
        // This path must not come back in either case. In the second the outcome even says Chosen,
        // but the chooser is not to be asked.
        chooser.answer = {c.outcome, {u"/elsewhere.mp4"}, 0};
        SetFileDialogMode(c.mode);
        TOpenDialog* dialog = Dialog();
        TIdleSteps steps({[&] {
            // The folder comes first, then the files without regard to case: a.mp4 stands before
            // B.MKV, though a plain character comparison would put the capital first. The video
            // filter leaves out c.txt, and .hidden.mp4 is not listed either.
            EXPECT_EQ(Listed(), (std::vector<String>{u"sub", u"a.mp4", u"B.MKV"}));
            TypeName(u"B.MKV");
            DesktopPress(VK_RETURN);
        }});
        EXPECT_TRUE(dialog->Execute());
        EXPECT_EQ(dialog->FileName(), In(u"B.MKV"));
        // One request when the chooser was tried and found unavailable, none when the mode leaves
        // it out.
        EXPECT_EQ(chooser.requests.size(), c.asked);
    }
}

TEST(FileDialogUnit, TheDialogsUnitRegistersTheClassesAndThePictureDialogsFilterPictures) {
    // The classes are looked up by name below, which needs the units that register them to have
    // been started.
    TStartedUiUnits units;
    TComponent owner(nullptr);
    for (const char* name : {"TOpenDialog", "TSaveDialog", "TOpenPictureDialog", "TSavePictureDialog"}) {
        SCOPED_TRACE(name);
        TComponent* dialog = FindClass(name)->CreateComponent(&owner);
        ASSERT_TRUE(dynamic_cast<TOpenDialog*>(dialog));
        // A freshly created dialog must report these properties as being at their declared
        // defaults.
        for (const char* property : {"FilterIndex", "Options", "FileEditStyle", "HelpContext"})
            EXPECT_TRUE(IsDefaultOrdValue(dialog, property)) << property;
    }
    auto* picture = static_cast<TOpenDialog*>(FindClass("TOpenPictureDialog")->CreateComponent(&owner));
    EXPECT_EQ(picture->Filter(), GraphicFilter(TGraphic::StaticClass()));
    EXPECT_NE(picture->Filter().find(u"*.bmp"), String::npos);
}

TEST(FileDialogUnit, TheErrorModeIsKeptAndGivenBack) {
    const uint32_t before = SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
    EXPECT_EQ(GetErrorMode(), SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
    // SetErrorMode returns the mode it replaces, so this one call both checks the value set above
    // and puts the process's earlier mode back.
    EXPECT_EQ(SetErrorMode(before), SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
}

} // namespace
