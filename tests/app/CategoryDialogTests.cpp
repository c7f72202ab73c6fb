// The category dialog, worked by keys and clicks.

#include <gtest/gtest.h>

#include <filesystem>

#include "FolderDialogSteps.h"
#include "InputSteps.h"
#include "RecordingMessageBoxes.h"
#include "ShellUnits.h"
#include "app/mainwindow/CategoryDialog.h"
#include "controls/XcDirectoryEdit.h"
#include "platform/rtl/DataFolder.h"
#include "platform/ui/IdleSteps.h"
#include "platform/ui/Screen.h"
#include "platform/ui/stdctrls/Edits.h"
#include "platform/ui/stdctrls/StdButtons.h"
#include "platform/win/controls/ControlConstants.h"
#include "platform/win/desktop/Desktop.h"
#include "platform/win/system/SystemMetrics.h"

namespace {

// Works the category dialog from start to finish through ExecuteCategoryDialog. The steps are
// queued in a TIdleSteps before that call, because the dialog is up only while the call runs.
// Inside the steps, Dialog() finds the form again through Screen, and the last step of a run
// closes it with OK or Cancel so that Run returns. The tests then check Run's result, the two
// strings passed by reference and the message boxes recorded in boxes_.
class CategoryDialogTest : public testing::Test {
protected:
    // The members are built before this body runs, so desktopScope_ already stands when the
    // metrics are replaced. The second rectangle ends 40 above the first at the bottom.
    CategoryDialogTest() {
        TDesktopMetrics desktop;
        desktop.Monitors = {TMonitorLayout{{0, 0, 1600, 900}, {0, 0, 1600, 860}, true, u"first"}};
        SetDesktopMetrics(desktop);
    }

    // The dialog while it is up.
    static TFormCategory& Dialog() {
        // The cast gives null both when no form is active and when the active form is of another
        // type.
        auto* form = dynamic_cast<TFormCategory*>(Screen().ActiveForm());
        EXPECT_NE(form, nullptr) << "the category dialog is not up";
        return *form;
    }
    // Returns true when OK closed the dialog and false for Cancel. The steps run inside this call,
    // so they may capture the caller's locals by reference.
    static bool Run(TCategoryDialogMode mode, String& name, String& path, std::vector<std::function<void()>> steps) {
        const TIdleSteps idle(std::move(steps));
        return ExecuteCategoryDialog(mode, name, path);
    }

    TDesktopMetricsScope desktopScope_;
    TStartedShellUnits units_;
    TRecordingMessageBoxes boxes_;
    // Holds a reference to boxes_, so it must be declared after it: it is then destroyed first.
    TMessageBoxServiceScope boxesInstalled_{boxes_};
};

// Each row types into one field and expects OK's state once the dialog is idle again.
TEST_F(CategoryDialogTest, OkIsEnabledOnlyWhileNeitherFieldIsBlank) {
    const struct {
        const char* name;
        TCategoryDialogMode mode;
        // Null leaves the field as the dialog opened it, while an empty text clears it.
        const char16_t* nameText;
        const char16_t* pathText;
        bool enabled;
    } cases[] = {
        {"new, both empty", TCategoryDialogMode::cdmNew, nullptr, nullptr, false},
        {"new, a name of blanks", TCategoryDialogMode::cdmNew, u"   ", u"/tmp/电影", false},
        {"new, a path of blanks", TCategoryDialogMode::cdmNew, u"电影", u"   ", false},
        {"new, both given", TCategoryDialogMode::cdmNew, u" 电影 ", u"/tmp/电影 ", true},
        {"properties, as preloaded", TCategoryDialogMode::cdmProperties, nullptr, nullptr, true},
        {"properties, the name removed", TCategoryDialogMode::cdmProperties, u"", nullptr, false},
        {"properties, the path removed", TCategoryDialogMode::cdmProperties, nullptr, u"", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both modes get these texts, but a new category opens with empty fields, so they show
        // only under cdmProperties.
        String name = u"影片", path = u"/tmp/影片";
        // Starts as the opposite of the expected state, so a last step that did not run fails the
        // check.
        bool enabled = !c.enabled;
        EXPECT_FALSE(Run(c.mode, name, path,
                         {[&] {
                              if (c.nameText) RetypeEdit(Dialog().edtName, c.nameText);
                          },
                          [&] {
                              if (c.pathText) RetypeEdit(Dialog().edtPath, c.pathText);
                          },
                          [&] {
                              enabled = Dialog().btnOk->Enabled();
                              ClickControl(Dialog().btnCancel);
                          }}));
        EXPECT_EQ(enabled, c.enabled);
        // Cancel must leave the caller's strings alone, even in the rows that retyped a field.
        EXPECT_EQ(name, String(u"影片"));
        EXPECT_EQ(path, String(u"/tmp/影片"));
    }
}

TEST_F(CategoryDialogTest, OkReturnsTheTrimmedTextsUnderTheModesCaption) {
    const struct {
        const char* name;
        TCategoryDialogMode mode;
        const char16_t* caption;
        // Empty for a new category although Run is given a name, since that mode does not show the
        // passed texts.
        const char16_t* shownName;
        const char16_t* shownPath;
    } cases[] = {
        {"new", TCategoryDialogMode::cdmNew, u"New Category", u"", u""},
        {"properties", TCategoryDialogMode::cdmProperties, u"Category Properties", u"影片", u"/tmp/影片"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        String name = u"影片", path = u"/tmp/影片";
        EXPECT_TRUE(Run(c.mode, name, path,
                        {[&] {
                             EXPECT_EQ(Dialog().Caption(), String(c.caption));
                             EXPECT_EQ(Dialog().edtName->Text(), String(c.shownName));
                             EXPECT_EQ(Dialog().edtPath->Text(), String(c.shownPath));
                             EXPECT_EQ(Screen().ActiveControl(), Dialog().edtName);
                             RetypeEdit(Dialog().edtName, u" ");
                             // The commit and the typing after it name no control: they rely on
                             // the focus being in edtName. The field then holds one blank, the
                             // committed text and two blanks.
                             DesktopImeCommit(u"新 分类");
                             TypeText(u"  ");
                         },
                         [] { RetypeEdit(Dialog().edtPath, u"  /tmp/新 分类 "); },
                         [] { ClickControl(Dialog().btnOk); }}));
        // Only the outer blanks go; the one inside the name stays.
        EXPECT_EQ(name, String(u"新 分类"));
        EXPECT_EQ(path, String(u"/tmp/新 分类"));
    }
}

// OK refuses a path that is no output folder in the words of Options, the
// dialog staying with the path selected; a path named with a CR comes back whole.
TEST_F(CategoryDialogTest, OkRefusesAPathThatIsNoOutputFolderAndKeepsOneWhole) {
    String name, path;
    EXPECT_FALSE(Run(TCategoryDialogMode::cdmNew, name, path,
                     {[] { RetypeEdit(Dialog().edtName, u"电影"); },
                      [] { RetypeEdit(Dialog().edtPath, u"relcat"); },
                      [] { ClickControl(Dialog().btnOk); },
                      [] {
                          EXPECT_EQ(Screen().ActiveControl(), Dialog().edtPath);
                          // All six characters of "relcat" are selected, so typing would replace
                          // the refused path.
                          EXPECT_EQ(Dialog().edtPath->SelLength(), 6);
                          ClickControl(Dialog().btnCancel);
                      }}));
    // Stops the test here if no box was recorded, since the next check reads the first one.
    ASSERT_EQ(boxes_.Boxes.size(), 1u);
    EXPECT_EQ(boxes_.Boxes[0].Text, String(u"输出路径“relcat”不能使用：不是以“/”开头的绝对路径。"));

    name = u"影片";
    // The field is not touched in this run, so the CR has to survive loading into the edit and
    // reading back.
    path = u"/tmp/cr\r影片";
    EXPECT_TRUE(Run(TCategoryDialogMode::cdmProperties, name, path, {[] { ClickControl(Dialog().btnOk); }}));
    EXPECT_EQ(path, String(u"/tmp/cr\r影片"));
    // Still the one box of the first run: this path was accepted, though the test creates no such
    // folder.
    EXPECT_EQ(boxes_.Boxes.size(), 1u);
}

// The folder button of an empty path opens the folder dialog at the default output folder.
TEST_F(CategoryDialogTest, TheFolderDialogStartsAtTheDefaultOutputFolder) {
    std::filesystem::create_directories(DefaultOutputFolder().ToUtf8());
    std::vector<String> openedAt;
    String name, path;
    EXPECT_FALSE(Run(TCategoryDialogMode::cdmNew, name, path,
                     {[&] {
                          // Records the folder the dialog reports on closing. The handler refers
                          // to openedAt, which outlives the dialog.
                          Dialog().edtPath->OnAfterDialog = [&](TObject*, String& dir, bool&) { openedAt.push_back(dir); };
                          RunFolderDialogSteps(Dialog(), *Dialog().edtPath,
                                               {[](HWND d) { SendMessageW(GetDlgItem(d, IDCANCEL), BM_CLICK, 0, 0); }});
                      },
                      [] { ClickControl(Dialog().btnCancel); }}));
    // One entry means the handler ran once, for a cancelled dialog too, and an untouched dialog
    // still reports the folder it started at.
    EXPECT_EQ(openedAt, std::vector<String>{DefaultOutputFolder()});
}

} // namespace
