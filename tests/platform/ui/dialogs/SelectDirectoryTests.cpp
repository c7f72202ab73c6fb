/*
 * Drives the modal directory chooser from inside its own message loop. A test puts closures into
 * TIdleSteps and then calls SelectDirectory, which blocks while the steps run in order, press keys
 * and inspect the active form. A last step has to close the dialog, otherwise the call keeps
 * waiting. What is checked after the call is the returned flag, the directory variable passed in
 * and, in one test, the disk.
 */
#include <cerrno>
#include <filesystem>
#include <functional>

#include "FileDialogFixture.h"
#include "platform/rtl/Exceptions.h"
#include "platform/ui/dialogs/SelectDirectory.h"
#include "platform/ui/stdctrls/Edits.h"

namespace {

class SelectDirectoryDialog : public FileDialogTest {
protected:
    static TSelectDirectoryForm* Form() {
        // Looked up on each call because the steps are written before the dialog exists; the cast
        // yields null when another form, or none, is active.
        auto* form = dynamic_cast<TSelectDirectoryForm*>(Screen().ActiveForm());
        EXPECT_NE(form, nullptr) << "the select-directory dialog is the active form";
        return form;
    }
    static std::vector<String> Listed() {
        std::vector<String> names;
        TStrings* items = Form()->FolderList()->Items();
        for (int i = 0; i < items->Count(); ++i) names.push_back(items->Strings(i));
        return names;
    }
    static String EditText() { return Form()->PathEdit()->Text(); }
    // Puts Text in the path edit and presses Enter there.
    static void EnterPath(const String& text) {
        // The focus decides what Enter means: in the folder list it opens the selected folder, so
        // the edit must have it first.
        Form()->PathEdit()->SetFocus();
        Form()->PathEdit()->SetText(text);
        DesktopPress(VK_RETURN);
    }
};

TEST_F(SelectDirectoryDialog, ListsSubFoldersOpensOneAndAcceptsTheFolderSelected) {
    std::filesystem::create_directory(std::filesystem::path(folder.ToUtf8()) / ".hidden");
    String directory = folder;
    TIdleSteps steps({
        [&] {
            EXPECT_EQ(Form()->Caption(), String(u"选择目录"));
            EXPECT_EQ(Form()->Folder(), folder);
            EXPECT_EQ(Listed(), (std::vector<String>{u"..", u"sub"})) << "no files, no hidden folders";
            EXPECT_EQ(EditText(), folder);
            EXPECT_FALSE(IsWindowEnabled(main->Handle())) << "the owner waits for the dialog";
            Form()->FolderList()->SetFocus();
            // The list is "..", "sub", so End lands on "sub".
            DesktopPress(VK_END);
        },
        [&] {
            // Selecting changes the edit; the Enter that follows opens the folder, which the next
            // step sees as a list with just "..".
            EXPECT_EQ(EditText(), In(u"sub")) << "a selected folder shows in the edit";
            DesktopPress(VK_RETURN);
        },
        [&] {
            EXPECT_EQ(Form()->Folder(), In(u"sub"));
            EXPECT_EQ(Listed(), (std::vector<String>{u".."}));
            EXPECT_EQ(EditText(), In(u"sub"));
            Form()->OkButton()->Click();
        },
    });
    EXPECT_TRUE(SelectDirectory(directory, {}, 0));
    EXPECT_EQ(directory, In(u"sub"));
}

TEST_F(SelectDirectoryDialog, ACancelLeavesTheDirectoryAndAMissingOneOpensAtHome) {
    String directory = In(u"missing");
    TIdleSteps steps({[&] {
        EXPECT_EQ(Form()->Folder(), HomeFolder());
        DesktopPress(VK_ESCAPE);
    }});
    EXPECT_FALSE(SelectDirectory(directory, {}, 0));
    // The home folder is only where the dialog starts; a cancel does not write it back.
    EXPECT_EQ(directory, In(u"missing"));
}

TEST_F(SelectDirectoryDialog, TheOptionsSayWhetherAMissingFolderIsTakenAskedForAndCreated) {
    // chosen and created are independent: "taken as typed" returns a path that is still not on
    // disk.
    struct Case {
        const char* name;
        TSelectDirOpts options;
        std::vector<UINT> answers; // the keys that answer the message boxes, in order
        bool chosen, created;
    } const cases[] = {
        {"taken as typed", {sdAllowCreate}, {}, true, false},
        {"created", {sdAllowCreate, sdPerformCreate}, {}, true, true},
        {"asked: yes", {sdAllowCreate, sdPerformCreate, sdPrompt}, {'Y'}, true, true},
        {"asked: no keeps the dialog", {sdAllowCreate, sdPerformCreate, sdPrompt}, {'N'}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const String missing = In(u"new/inner");
        // The rows share one folder. Without this, "asked: yes" would find new/inner left by
        // "created" and there would be nothing to ask.
        std::filesystem::remove_all(std::filesystem::path(folder.ToUtf8()) / "new");
        String directory = folder;
        std::vector<std::function<void()>> stepList{[&] {
            EXPECT_FALSE(Form()->PathEdit()->ReadOnly());
            // A relative path, taken from the dialog's folder, with two levels missing.
            EnterPath(u"new/inner");
        }};
        for (const UINT key : c.answers)
            stepList.push_back([key] {
                EXPECT_TRUE(MessageBoxShown());
                // The letter is passed both as a key and as its lower-case character: 'Y' (89)
                // gives 'y' (121).
                DesktopPress(key, String(1, char16_t(key - 'A' + 'a')));
            });
        // After No the dialog is still open and needs one more step to end the call.
        if (!c.chosen)
            stepList.push_back([] {
                EXPECT_FALSE(MessageBoxShown());
                DesktopPress(VK_ESCAPE);
            });
        TIdleSteps steps(std::move(stepList));
        EXPECT_EQ(SelectDirectory(directory, c.options, 0), c.chosen);
        EXPECT_EQ(directory, c.chosen ? missing : folder);
        EXPECT_EQ(DirectoryExists(missing), c.created);
    }
}

TEST_F(SelectDirectoryDialog, WithoutAllowCreateTheEditCannotBeTypedInto) {
    String directory = folder;
    TIdleSteps steps({[&] {
        EXPECT_TRUE(Form()->PathEdit()->ReadOnly());
        DesktopPress(VK_ESCAPE);
    }});
    // sdPerformCreate without sdAllowCreate leaves the edit read-only.
    EXPECT_FALSE(SelectDirectory(directory, {sdPerformCreate}, 0));
}

// Records the boxes' texts and answers OK.
class TBoxTexts final : public IMessageBoxService {
public:
    // Returns at once without opening a window, so the next step already finds the text recorded.
    int Show(const String& text, const String&, uint32_t) override {
        texts.push_back(text);
        return IDOK;
    }
    std::vector<String> texts;
};

// A file stands where a folder of the path would be made.
TEST_F(SelectDirectoryDialog, AFolderThatCannotBeCreatedIsReportedWithItsCauseAndTheDialogStays) {
    TBoxTexts boxes;
    // Declared after boxes, so the scope ends before the recorder it refers to is destroyed.
    TMessageBoxServiceScope boxesScope(boxes);
    String directory = folder;
    TIdleSteps steps({
        [&] { EnterPath(In(u"c.txt/inner")); },
        [&] {
            ASSERT_EQ(boxes.texts.size(), 1u);
            const String& text = boxes.texts[0];
            EXPECT_NE(text.find(In(u"c.txt/inner")), String::npos) << text.ToUtf8();
            // The cause is EEXIST because the name c.txt is already there, though not as a folder.
            EXPECT_NE(text.find(SysErrorMessage(EEXIST)), String::npos) << text.ToUtf8();
            EXPECT_NE(Form(), nullptr) << "the dialog stays";
            DesktopPress(VK_ESCAPE);
        },
    });
    EXPECT_FALSE(SelectDirectory(directory, {sdAllowCreate, sdPerformCreate}, 0));
    EXPECT_EQ(directory, folder);
}

} // namespace
