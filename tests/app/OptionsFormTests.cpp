/*
 * Runs the options dialog against started shell units and checks what it shows, stores and writes.
 * A test prepares the settings, hands Run a list of steps that work the controls while the dialog
 * is up, and then looks at the settings, the configuration file, the recorded message boxes or the
 * nice values of the threads. Run returns true when the dialog was confirmed with Ok and false
 * when it was cancelled, so the steps have to end by closing it. The settings are global to the
 * process, which is why the fixture puts the thread priority back after each test.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "FolderDialogSteps.h"
#include "InputSteps.h"
#include "RecordingMessageBoxes.h"
#include "SettingsFiles.h"
#include "ShellUnits.h"
#include "ThreadNice.h"
#include "app/mainwindow/OptionsForm.h"
#include "app/program/AppConfiguration.h"
#include "controls/XcDirectoryEdit.h"
#include "controls/XcPageListTreeView.h"
#include "controls/XcTrackBar.h"
#include "platform/ui/Application.h"
#include "platform/ui/IdleSteps.h"
#include "platform/ui/Screen.h"
#include "platform/ui/stdctrls/ComboBox.h"
#include "platform/ui/stdctrls/StdButtons.h"
#include "platform/win/controls/ControlConstants.h"
#include "platform/win/controls/folderdialog/BrowseForFolder.h"
#include "platform/win/desktop/Desktop.h"
#include "platform/win/system/SystemMetrics.h"
#include "platform/win/window/Windows.h"

namespace {

namespace fs = std::filesystem;

// Gives each test a desktop of fixed size, running units with their own folder and configuration
// file, and message boxes that are recorded so tests can read their texts.
class OptionsFormTest : public testing::Test {
protected:
    // The members are built before this body runs, so desktopScope_ is already in place when the
    // metrics are replaced. The single monitor measures 1600 by 900, with a second rectangle 40
    // lower in height.
    OptionsFormTest() {
        TDesktopMetrics desktop;
        desktop.Monitors = {TMonitorLayout{{0, 0, 1600, 900}, {0, 0, 1600, 860}, true, u"first"}};
        SetDesktopMetrics(desktop);
    }
    // The units save the settings as they finish, which sets the stored
    // priority on every thread of this process; a lower one could not be
    // undone without privilege, and later tests expect the default.
    void TearDown() override { Settings().PerformanceOptions()->SetThreadPrority(TPerformanceOptions::kDefaultThreadPrority); }

    // Static, like Dialog and Run, so that steps can call it from lambdas that capture nothing.
    static TAVConfiguration& Settings() { return *GlobalConfiguration(); }
    // The dialog while it is up.
    static TFormOptions& Dialog() {
        // Steps are put together before the dialog exists, so each one has to look the form up
        // when it runs and must not keep it beyond Run.
        auto* form = dynamic_cast<TFormOptions*>(Screen().ActiveForm());
        EXPECT_NE(form, nullptr) << "the options dialog is not up";
        return *form;
    }
    // Runs the dialog with Steps (each after the one before was handled).
    static bool Run(std::vector<std::function<void()>> steps) {
        // The steps must be a named object: a temporary would be gone before ShowOptionsDialog
        // starts to handle messages.
        const TIdleSteps idle(std::move(steps));
        return ShowOptionsDialog();
    }
    // Makes the folder below the units' own folder and returns its full path. A folder that is
    // already there is no error.
    String MakeFolder(const char* name) const {
        const fs::path folder = units_.Folders().Folder() / name;
        fs::create_directories(folder);
        return String(folder.string());
    }

    // The order matters, as members are built from top to bottom and destroyed in reverse.
    // boxesInstalled_ refers to boxes_, so it has to come after it and go before it.
    TDesktopMetricsScope desktopScope_;
    TStartedShellUnits units_;
    TRecordingMessageBoxes boxes_;
    TMessageBoxServiceScope boxesInstalled_{boxes_};
};

TEST_F(OptionsFormTest, TheControlsShowTheSettings) {
    const String output = MakeFolder("输出 a");
    // The values differ from the defaults, which are 0 threads, priority 2 and the alert on, so a
    // control that was never filled from the settings shows up.
    Settings().PerformanceOptions()->SetThreadCount(8);
    Settings().PerformanceOptions()->SetThreadPrority(1);
    Settings().SetOutputFolder(output);
    Settings().SetShowAlert(false);
    EXPECT_FALSE(Run({[&] {
        TFormOptions& form = Dialog();
        EXPECT_EQ(form.Caption(), String(u"Options"));
        // Item 0 stands for automatic and items 1 to 32 for that many threads, 33 in all. The
        // index therefore equals the stored count, and 8 threads select item 8.
        EXPECT_EQ(form.cbbThreadCnt->Items()->Count(), 33);
        EXPECT_EQ(form.cbbThreadCnt->Items()->Strings(0), String(u"Automatic(use all CPU(s))"));
        EXPECT_EQ(form.cbbThreadCnt->Items()->Strings(32), String(u"32"));
        EXPECT_EQ(form.cbbThreadCnt->ItemIndex(), 8);
        EXPECT_EQ(form.tbPriority->Position(), 1);
        EXPECT_EQ(form.tbPriority->Min(), 0);
        EXPECT_EQ(form.tbPriority->Max(), 5);
        EXPECT_EQ(form.edtOutputFolder->Text(), output);
        EXPECT_FALSE(form.chkAlert->Checked());
        TTreeNode* first = form.tvOptions->Items()->GetFirstNode();
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(first->Text(), String(u"常规"));
        EXPECT_EQ(first->GetNext()->Text(), String(u"性能"));
        EXPECT_EQ(form.tvOptions->Selected(), first);
        EXPECT_EQ(form.plOptions->ActivePage(), form.pgGeneral);
        // Selecting a node in the tree is what switches the page; the second node leads to the
        // performance page.
        form.tvOptions->SetSelected(first->GetNext());
        EXPECT_EQ(form.plOptions->ActivePage(), form.pgPerformance);
        ClickControl(form.btnCancel);
    }}));
}

// A hand-edited file's values outside their ranges reach the dialog as the defaults.
TEST_F(OptionsFormTest, ValuesOutsideTheirRangesOpenAsTheDefaults) {
    const std::string home = units_.Folders().Folder().string();
    // The first two pairs put both values out of range: 33 is one above the last item, and 1000
    // and -1 lie outside 0 to 5. The last pair keeps a valid count of 0 and tests a priority just
    // above the maximum alone.
    for (const auto& [threadCount, threadPrority] : {std::pair{33, 1000}, std::pair{-2, -1}, std::pair{0, 6}}) {
        SCOPED_TRACE(std::to_string(threadCount) + "/" + std::to_string(threadPrority));
        WriteWholeFile(units_.Folders().ConfigFile(), SettingsText(home, threadCount, threadPrority));
        // The file was written behind the configuration's back, so it has to be loaded again
        // before the dialog opens.
        Settings().LoadConfiguration();
        EXPECT_FALSE(Run({[] {
            EXPECT_EQ(Dialog().cbbThreadCnt->ItemIndex(), 0);
            EXPECT_EQ(Dialog().tbPriority->Position(), 2);
            ClickControl(Dialog().btnCancel);
        }}));
    }
}

// Keys typed into the focused thread-count list choose its item; Ok stores the index.
TEST_F(OptionsFormTest, TheChosenThreadCountIsStored) {
    // Each case gives the key, the text it types and the count that must be stored. Home types no
    // text and picks the automatic item, index 0.
    const struct {
        const char* name;
        UINT key;
        const char16_t* text;
        int stored;
    } cases[] = {{"\"8\"", '8', u"8", 8}, {"the first item", VK_HOME, u"", 0}};
    // Starts from neither expected value, so both cases must change the setting: the first goes
    // from 3 to 8, the second from 8 to 0.
    Settings().PerformanceOptions()->SetThreadCount(3);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The list sits on the performance page, so that page comes first. The click focuses the
        // list, and Escape must close no more than what the click dropped down, since the dialog
        // is still needed for the key and for Ok.
        EXPECT_TRUE(Run({[] { Dialog().tvOptions->SetSelected(Dialog().tvOptions->Items()->GetFirstNode()->GetNext()); },
                         [] { ClickControl(Dialog().cbbThreadCnt); },
                         [] { DesktopPress(VK_ESCAPE); },
                         [&] { DesktopPress(c.key, c.text); },
                         [] { ClickControl(Dialog().btnOk); }}));
        EXPECT_EQ(Settings().PerformanceOptions()->ThreadCount(), c.stored);
        // The opening bracket after the number ends the match, so a count of 8 is not found in,
        // say, 80.
        EXPECT_NE(ReadWholeFile(units_.Folders().ConfigFile()).find("<ThreadCount>" + std::to_string(c.stored) + "<"),
                  std::string::npos);
    }
}

TEST_F(OptionsFormTest, CancelChangesNoSettingAndWritesNothing) {
    // Saving first puts a file in place whose bytes and time can be compared afterwards.
    Settings().SaveConfiguration();
    const fs::path file = units_.Folders().ConfigFile();
    const std::string bytes = ReadWholeFile(file);
    const fs::file_time_type written = fs::last_write_time(file);
    EXPECT_FALSE(Run({[] {
        // All four settings get a value other than the stored one, so any that slipped through
        // Cancel would be noticed.
        TFormOptions& form = Dialog();
        form.chkAlert->SetChecked(false);
        form.cbbThreadCnt->SetItemIndex(5);
        form.tbPriority->SetPosition(0);
        form.edtOutputFolder->SetText(u"/tmp/elsewhere");
        ClickControl(form.btnCancel);
    }}));
    EXPECT_TRUE(Settings().ShowAlert());
    EXPECT_EQ(Settings().PerformanceOptions()->ThreadCount(), 0);
    EXPECT_EQ(Settings().PerformanceOptions()->ThreadPrority(), 2);
    EXPECT_EQ(Settings().OutputFolder(), String(units_.Folders().Folder().string()) + u"/Conversion");
    EXPECT_EQ(ReadWholeFile(file), bytes);
    // Equal bytes alone would not reveal a file rewritten with the same content; the write time
    // does.
    EXPECT_EQ(fs::last_write_time(file), written);
    // A set with the single value 0 means that no thread was lowered, although the track bar stood
    // at 0 when the dialog was cancelled.
    EXPECT_EQ(ThreadNiceValues(), std::set<int>{0});
}

// A folder named with a CR is shown up to it, but kept whole: Ok without a
// change stores and writes nothing, Ok after another change keeps the folder
// as it was.
TEST_F(OptionsFormTest, OkKeepsAFolderNameWholeAndWritesNothingWhenNothingChanged) {
    const String folder = MakeFolder("cr\rname");
    Settings().SetOutputFolder(folder);
    Settings().SaveConfiguration();
    const fs::path file = units_.Folders().ConfigFile();
    const std::string bytes = ReadWholeFile(file);
    const fs::file_time_type written = fs::last_write_time(file);
    // The edit shows less than the stored name, so Ok has to tell an untouched edit from a changed
    // one. Taking the shown text as the new folder would cut the name at the CR.
    EXPECT_TRUE(Run({[] { ClickControl(Dialog().btnOk); }}));
    EXPECT_EQ(Settings().OutputFolder(), folder);
    EXPECT_EQ(ReadWholeFile(file), bytes);
    EXPECT_EQ(fs::last_write_time(file), written);

    // Changing just the alert makes Ok write the file, and the folder has to go through that write
    // in full.
    EXPECT_TRUE(Run({[] { Dialog().chkAlert->SetChecked(false); }, [] { ClickControl(Dialog().btnOk); }}));
    EXPECT_EQ(Settings().OutputFolder(), folder);
    EXPECT_FALSE(Settings().ShowAlert());
    // The CR is written as a character reference, because an XML parser turns a raw one into a
    // line feed and the folder would come back under another name.
    EXPECT_NE(ReadWholeFile(file).find("cr&#13;name</OutputFolder>"), std::string::npos);
    EXPECT_TRUE(boxes_.Boxes.empty());
}

// Tab visits the general page in reading order: the pages' tree, the output
// folder and its button, the alert, OK and Cancel, then round to the tree;
// Shift+Tab goes back.
TEST_F(OptionsFormTest, TabVisitsTheGeneralPageInReadingOrderAndComesRound) {
    // The focused control by its part of the dialog.
    const auto focused = [] {
        TFormOptions& form = Dialog();
        // The folder button has a host control of its own inside the edit, so it counts as a
        // separate stop.
        const std::pair<TWinControl*, const char*> parts[] = {{form.tvOptions, "tree"},
                                                              {form.edtOutputFolder, "folder"},
                                                              {form.edtOutputFolder->ButtonHost(), "folder button"},
                                                              {form.chkAlert, "alert"},
                                                              {form.btnOk, "OK"},
                                                              {form.btnCancel, "Cancel"}};
        for (const auto& [control, name] : parts)
            if (form.ActiveControl() == control) return std::string(name);
        // An unexpected control is given by its class name, so a failed comparison tells where the
        // focus went.
        return std::string(form.ActiveControl() ? form.ActiveControl()->ClassName().ToUtf8() : "nothing");
    };
    std::vector<std::string> visited;
    std::vector<std::function<void()>> steps{[&] { visited.push_back(focused()); }};
    // Six presses go once round the six controls and six more go back. With the starting control
    // that makes 13 entries.
    for (const bool forward : {true, false})
        for (int i = 0; i < 6; ++i) {
            // The direction is captured by value because the loop variable is gone when the step
            // runs. Pressing and looking are separate steps, so the key has been handled before
            // the focus is read.
            steps.push_back([forward] {
                if (forward) DesktopPress(VK_TAB);
                else DesktopPressWith(VK_SHIFT, VK_TAB);
            });
            steps.push_back([&] { visited.push_back(focused()); });
        }
    steps.push_back([] { ClickControl(Dialog().btnCancel); });
    EXPECT_FALSE(Run(std::move(steps)));
    EXPECT_EQ(visited, (std::vector<std::string>{"tree", "folder", "folder button", "alert", "OK", "Cancel", "tree",
                                                 "Cancel", "OK", "alert", "folder button", "folder", "tree"}));
}

// Space or Enter on the folder button, and Alt+Down in the edit, open the
// folder dialog; Enter there does not close the options. The folder chosen
// becomes the edit's text.
TEST_F(OptionsFormTest, SpaceOrEnterOnTheFolderButtonOpensTheFolderDialog) {
    const String chosen = MakeFolder("键盘 选的");
    // A modifier of 0 means that the key is pressed alone.
    const struct {
        const char* name;
        bool onButton; // Tab goes on from the edit to its button
        UINT modifier, key;
    } cases[] = {{"Space on the button", true, 0, VK_SPACE},
                 {"Enter on the button", true, 0, VK_RETURN},
                 {"Alt+Down in the edit", false, VK_MENU, VK_DOWN}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        int dialogs = 0;
        EXPECT_FALSE(Run({[] { Dialog().edtOutputFolder->SetFocus(); },
                          [&] {
                              // For Alt+Down this step does nothing, which leaves the focus in the
                              // edit.
                              if (c.onButton) DesktopPress(VK_TAB);
                          },
                          [&] {
                              TFormOptions& form = Dialog();
                              TXcDirectoryEdit* edit = form.edtOutputFolder;
                              EXPECT_EQ(form.ActiveControl(), c.onButton ? edit->ButtonHost() : edit);
                              // Runs inside the folder dialog. With TRUE as its first parameter,
                              // BFFM_SETSELECTIONW takes the second as a path string, not as an
                              // item id list; the click on OK then confirms that folder.
                              const auto choose = [&](HWND d) {
                                  ++dialogs;
                                  SendMessageW(d, BFFM_SETSELECTIONW, TRUE, LPARAM(chosen.c_str()));
                                  SendMessageW(GetDlgItem(d, IDOK), BM_CLICK, 0, 0);
                              };
                              // The last argument is what opens the folder dialog, here the key
                              // press. Messages are processed within it so that the key is handled
                              // while the folder steps are in place.
                              RunFolderDialogSteps(form, {choose}, [&] {
                                  if (c.modifier) DesktopPressWith(c.modifier, c.key);
                                  else DesktopPress(c.key);
                                  Application().ProcessMessages();
                              });
                          },
                          [&] {
                              // One folder dialog came up, and the options dialog is still there
                              // to ask. Had Enter also pressed its Ok button, Run would have
                              // returned true.
                              EXPECT_EQ(dialogs, 1);
                              EXPECT_EQ(Dialog().edtOutputFolder->Text(), chosen);
                              ClickControl(Dialog().btnCancel);
                          }}));
    }
}

// The folder dialog opens at the output folder; the folder chosen there becomes the output folder.
TEST_F(OptionsFormTest, TheFolderChosenInTheDialogBecomesTheOutputFolder) {
    const String current = MakeFolder("当前");
    const String chosen = MakeFolder("新的 文件夹");
    Settings().SetOutputFolder(current);
    std::vector<String> openedAt;
    // Hands over the edit itself where the keyboard test passes a function that presses a key, as
    // the way of opening does not matter here.
    const auto runDialogSteps = [](std::vector<std::function<void(HWND)>> steps) {
        RunFolderDialogSteps(Dialog(), *Dialog().edtOutputFolder, std::move(steps));
    };
    EXPECT_TRUE(Run({[&] {
                         // Records the folder just when the dialog ends without a choice. Nothing
                         // was chosen then, so dir is still the folder it opened at. The second
                         // dialog is confirmed and adds no entry, which is why one is expected in
                         // the end.
                         Dialog().edtOutputFolder->OnAfterDialog = [&](TObject*, String& dir, bool& action) {
                             if (!action) openedAt.push_back(dir);
                         };
                         runDialogSteps({[](HWND d) { SendMessageW(GetDlgItem(d, IDCANCEL), BM_CLICK, 0, 0); }});
                     },
                     [&] {
                         // Opens the folder dialog a second time and confirms another folder. The
                         // setting changes when Ok is clicked in the step after it.
                         runDialogSteps({[&](HWND d) {
                             SendMessageW(d, BFFM_SETSELECTIONW, TRUE, LPARAM(chosen.c_str()));
                             SendMessageW(GetDlgItem(d, IDOK), BM_CLICK, 0, 0);
                         }});
                     },
                     [] { ClickControl(Dialog().btnOk); }}));
    EXPECT_EQ(openedAt, std::vector<String>{current});
    EXPECT_EQ(Settings().OutputFolder(), chosen);
}

// Ok refuses an output folder that is no folder with a box naming why, and the
// dialog stays with the folder's text selected; nothing is stored or written.
// The first case is the slip of the keys after the folder dialog: the text
// selected, Space, then Enter.
TEST_F(OptionsFormTest, OkRefusesAnOutputFolderThatIsNoFolder) {
    const String kept = MakeFolder("kept");
    const std::string file = (units_.Folders().Folder() / "a file").string();
    // An empty file is enough, as it is the target of the case that names a file and the parent in
    // the one below it.
    WriteWholeFile(file, "");
    // The cause is the part of the message that differs. For a folder below a file it names that
    // file and not the whole path, and a path starting with ~ is refused as not absolute, since
    // the sign is not expanded.
    const struct {
        const char* what;
        String text, cause;
    } cases[] = {
        {"a blank", u" ", u"没有填写文件夹"},
        {"nothing", u"", u"没有填写文件夹"},
        {"a relative path", u"Conversion", u"不是以“/”开头的绝对路径"},
        {"a path below the home folder's sign", u"~/Conversion", u"不是以“/”开头的绝对路径"},
        {"a file", String(file), u"“" + String(file) + u"”是文件，不是文件夹"},
        {"a folder below a file", String(file) + u"/below", u"“" + String(file) + u"”是文件，不是文件夹"},
    };
    Settings().SetOutputFolder(kept);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The recorder lives as long as the test, so it is emptied for each case to make the count
        // of one box hold.
        boxes_.Boxes.clear();
        // Enter asks for Ok and is refused, so it is the Cancel in the last step that closes the
        // dialog, and the result is false.
        EXPECT_FALSE(Run({[] {
                              Dialog().edtOutputFolder->SetFocus();
                              Dialog().edtOutputFolder->SelectAll();
                          },
                          [&] {
                              // The blank is really typed and replaces the selected text. Without
                              // the selection the edit would hold the old folder and a blank.
                              if (c.text == u" ") DesktopPress(VK_SPACE, u" ");
                              else Dialog().edtOutputFolder->SetText(c.text);
                          },
                          [] { DesktopPress(VK_RETURN, u"\r"); },
                          [&] {
                              TFormOptions& form = Dialog();
                              EXPECT_EQ(form.edtOutputFolder->Text(), c.text);
                              EXPECT_EQ(form.ActiveControl(), form.edtOutputFolder);
                              // The whole text is selected, so typing replaces it at once. For the
                              // empty text the length is 0.
                              EXPECT_EQ(form.edtOutputFolder->SelLength(), int(c.text.size()));
                              ClickControl(form.btnCancel);
                          }}));
        ASSERT_EQ(boxes_.Boxes.size(), 1u);
        EXPECT_EQ(boxes_.Boxes[0].Text, u"输出路径“" + c.text + u"”不能使用：" + c.cause + u"。");
        EXPECT_EQ(Settings().OutputFolder(), kept);
        // This test never saves the settings itself, so the mere existence of the file would mean
        // that a refused Ok had written it.
        EXPECT_FALSE(fs::exists(units_.Folders().ConfigFile()));
    }
}

// A folder that exists, or can be made below one, is taken; nothing is made.
TEST_F(OptionsFormTest, OkTakesAFolderThatExistsOrCanBeMade) {
    const String existing = MakeFolder("existing");
    // The second folder lacks two levels and ends in a slash. It is stored just as it was typed,
    // slash included.
    for (const String& folder : {existing, existing + u"/missing/deeper/"}) {
        SCOPED_TRACE(folder.ToUtf8());
        EXPECT_TRUE(Run({[&] { Dialog().edtOutputFolder->SetText(folder); }, [] { ClickControl(Dialog().btnOk); }}));
        EXPECT_TRUE(boxes_.Boxes.empty());
        EXPECT_EQ(Settings().OutputFolder(), folder);
    }
    // Accepting the path must not create it, so even the first missing level is still absent.
    EXPECT_FALSE(fs::exists((existing + u"/missing").ToUtf8()));
}

// A stored folder that is no folder opens as the default, after a box that names it.
TEST_F(OptionsFormTest, AStoredFolderThatIsNoFolderOpensAsTheDefault) {
    // Set directly in the settings, past the check that Ok makes, as a file edited by hand could
    // do.
    Settings().SetOutputFolder(u"relative");
    EXPECT_FALSE(Run({[this] {
        EXPECT_EQ(Dialog().edtOutputFolder->Text(), String(units_.Folders().Folder().string()) + u"/Conversion");
        ClickControl(Dialog().btnCancel);
    }}));
    // No step pressed Ok, so the box comes from opening the dialog and not from confirming it.
    ASSERT_EQ(boxes_.Boxes.size(), 1u);
    // Compares the start of the message up to the cause, which is left open here.
    EXPECT_TRUE(boxes_.Boxes[0].Text.starts_with(u"输出路径“relative”不能使用：")) << boxes_.Boxes[0].Text.ToUtf8();
}

// Lowering the priority cannot be undone without privilege: in a child process.
TEST_F(OptionsFormTest, TheTrackBarAtItsLowEndLowersEveryThreadOnOk) {
    // In this style the child starts the test program anew and runs this test from its beginning,
    // so the fixture and its threads exist there too. A plain fork would carry over the calling
    // thread alone.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Home moves the track bar to 0, and Ok then has to save that 0 and bring every thread to nice
    // 19. A set holding just 19 shows that no thread was missed. The child reports success through
    // its exit code, and the line it prints to stderr tells which of the three conditions failed.
    EXPECT_EXIT(
        {
            const bool confirmed = Run({[] { Dialog().tvOptions->SetSelected(Dialog().tvOptions->Items()->GetFirstNode()->GetNext()); },
                                        [] { Dialog().tbPriority->SetFocus(); },
                                        [] { DesktopPress(VK_HOME); },
                                        [] { ClickControl(Dialog().btnOk); }});
            const bool saved = ReadWholeFile(units_.Folders().ConfigFile()).find("<ThreadPrority>0<") != std::string::npos;
            const std::set<int> nice = ThreadNiceValues();
            std::fprintf(stderr, "confirmed %d, saved %d, nice %d..%d\n", confirmed, saved, *nice.begin(), *nice.rbegin());
            // Ends at once: the dialog's units and windows are still up.
            _exit(confirmed && saved && nice == std::set<int>{19} ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

} // namespace
