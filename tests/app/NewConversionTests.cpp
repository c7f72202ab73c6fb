// The new-conversion wizard: the proposed output, the settings it builds,
// the finishing rule, the stored profile choice and its sources.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>

#include "InputSteps.h"
#include "NewConversionFixture.h"
#include "WizardSteps.h"
#include "app/effects/FilterPage.h"
#include "app/effects/VideoFilters.h"
#include "app/profiles/ProfileEditorForm.h"
#include "app/profiles/ProfileParameters.h"
#include "app/profiles/ProfileSummary.h"
#include "app/program/AppProcessorCount.h"
#include "app/tasks/TaskStore.h"
#include "app/tasks/Tasks.h"
#include "app/wizards/CategoryPicker.h"
#include "app/wizards/DvdCombo.h"
#include "app/wizards/SourcePreview.h"
#include "app/wizards/WizardFinishRule.h"
#include "controls/XcFilenameEdit.h"
#include "controls/XcImageListBox.h"
#include "controls/XcWizard.h"
#include "engine/AVConverter.h"
#include "engine/AVProfileList.h"
#include "engine/AVProfiles.h"
#include "engine/ConversionSettings.h"
#include "engine/DvdInfo.h"
#include "engine/StreamProtocol.h"
#include "engine/TestDvd.h"
#include "engine/TestDvdFaults.h"
#include "platform/rtl/Conversions.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/IniFiles.h"
#include "platform/ui/Actions.h"
#include "platform/ui/IdleSteps.h"
#include "platform/ui/Menus.h"
#include "platform/ui/Screen.h"
#include "platform/ui/comctrls/ListView.h"
#include "platform/ui/comctrls/PageControl.h"
#include "platform/ui/comctrls/ToolBar.h"
#include "platform/ui/comctrls/ToolButton.h"
#include "platform/ui/dialogs/FileDialogForm.h"
#include "platform/ui/stdctrls/Edits.h"
#include "platform/ui/stdctrls/Label.h"
#include "platform/ui/stdctrls/StdButtons.h"
#include "platform/win/desktop/Desktop.h"
#include "platform/win/paint/Composite.h"
#include "platform/win/shell/FileChooser.h"
#include "preview/AVPlayer.h"
#include "preview/FilterGraph.h"
#include "preview/SeekBar.h"
#include "support/xml/XmlDomPersistent.h"
#include "supportui/XcFormStorage.h"

namespace {

// The recording time expected when there is no end mark: the conversion runs to the end of the
// source.
constexpr int64_t kUnlimited = std::numeric_limits<int64_t>::max();

// The wizard the modal loop shows now.
TFormNewConversion& ShownWizard() {
    // The cast gives null when another form, such as a file dialog, is the active one. That is
    // thrown and not asserted, because the function has to return a reference.
    auto* wizard = dynamic_cast<TFormNewConversion*>(Screen().ActiveForm());
    if (!wizard) throw Exception("the wizard is not up");
    return *wizard;
}

// Clicks the button as its keyboard shortcut does; the message posted after
// it lets the modal loop look at the result.
void ClickWizardButton(TXcWizardNavigateButton* button) {
    // The wizard is still the active form right after the click, even an accepted one, because the
    // modal loop closes it later. That is why its handle can be fetched for the message.
    button->Control()->Click();
    PostMessageW(ShownWizard().Handle(), WM_NULL, 0, 0);
}

// Types Text into the file dialog of Edit's button, as a user does.
void TypeInFileDialog(TXcFilenameEdit* edit, const String& text) {
    // The steps must exist before the button is pressed. The mouse-up runs the dialog modally and
    // returns after it has closed, so the typing has to happen from inside that call.
    const TIdleSteps steps({[&] {
        auto* dialog = dynamic_cast<TFileDialogForm*>(Screen().ActiveForm());
        ASSERT_NE(dialog, nullptr) << "our own file dialog is up";
        dialog->FileNameControl()->SetFocus();
        TypeText(text);
        DesktopPress(VK_RETURN);
    }});
    edit->EditButton()->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 3));
    edit->EditButton()->Perform(WM_LBUTTONUP, 0, MAKELPARAM(3, 3));
}

void ChooseSourceThroughDialog(TFormNewConversion& wizard, const String& path) {
    TypeInFileDialog(wizard.edtSource, path);
}

// Reads the state the wizard's update timer left, so a change shows here after the timer has run
// and not at once.
bool FinishEnabled(TFormNewConversion& wizard) {
    return wizard.pgSettings->EnabledButtons().Contains(TXcWizardButtonKind::bkFinish);
}

TEST_F(NewConversionTest, TheOutputFollowsTheSourceTheProfileAndTheCategoryFolder) {
    const String a = File("a.avi");
    const String chinese = File("我的 视频 1.mkv");
    Clip("a.avi");
    Clip("我的 视频 1.mkv");
    TFormNewConversion& wizard = Wizard();
    ChooseProfile(wizard, kMp4Category, kMp4Profile);
    // The steps act on one wizard in turn, and what an earlier step set stays. The 3GP profile
    // chosen in the second row still gives the suffix in the last, and the category's folder
    // chosen in the third is kept when the source changes.
    const struct {
        const char* what;
        std::function<void()> act;
        const char16_t* output;
    } steps[] = {
        {"a source with an MP4 profile", [&] { wizard.edtSource->SetFileName(a); }, u"/tmp/u/Conversion/a.mp4"},
        {"a profile of .3gp", [&] { ChooseProfile(wizard, kPhoneCategory, k3gpProfile); },
         u"/tmp/u/Conversion/a.3gp"},
        {"a category whose folder is /d/c",
         [&] {
             // The folder is set from outside, so the handler that makes the wizard propose a new
             // output is called by hand.
             wizard.edtCategory->SetCategoryPath(u"/d/c");
             wizard.edtCategory->OnChange(wizard.edtCategory);
         },
         u"/d/c/a.3gp"},
        {"a Chinese name with blanks", [&] { wizard.edtSource->SetFileName(chinese); }, u"/d/c/我的 视频 1.3gp"},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        step.act();
        EXPECT_EQ(wizard.edtSavePath->FileName(), String(step.output));
    }
    // The name holds blanks, so the edit's text carries double quotes, while FileName gives the
    // path without them. The settings must get the unquoted one.
    EXPECT_EQ(wizard.edtSavePath->Text(), String(u"\"/d/c/我的 视频 1.3gp\"")) << "shown quoted, read back whole";
    EXPECT_EQ(wizard.BuildConversionSettings()->TargetFile(), String(u"/d/c/我的 视频 1.3gp"));
}

TEST_F(NewConversionTest, AnOutputNamingItsSourceIsRefusedAtFinishAndTheWizardStaysOpen) {
    const String folder = String(units_.Folders().Folder().string());
    // The output folder is the source's own, so when the second step changes the profile the new
    // proposal lands beside the source as x.3gp.
    GlobalConfiguration()->SetOutputFolder(folder);
    const String source = Clip("x.mkv");
    // The first step asks for the source itself as the output, with an MKV profile whose suffix
    // fits x.mkv. The second step runs in the same modal wizard, which shows that the refusal left
    // it open, and its new profile changes the suffix and so clears the clash.
    const TWizardSteps steps({
        [&] {
            ChooseProfile(ShownWizard(), kMp4Category, kMkvProfile);
            ShownWizard().edtSavePath->SetFileName(source);
            ClickWizardButton(ShownWizard().wizNewConversion->ButtonFinish());
        },
        [&] {
            ASSERT_EQ(boxes_.Boxes.size(), 1u);
            EXPECT_EQ(boxes_.Boxes[0].Text, Format("输出文件不能与源文件相同：%s", {source}));
            ChooseProfile(ShownWizard(), kPhoneCategory, k3gpProfile);
            ClickWizardButton(ShownWizard().wizNewConversion->ButtonFinish());
        },
    });
    // Returns after the second finish, so the box of the first refusal has already been checked
    // inside the steps.
    const std::unique_ptr<TConversionSettings> settings = RunNewConversionWizard(source);
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(settings->TargetFile(), ChangeFileExt(source, u".3gp"));
}

// An output whose folder is no output folder is refused at the finish, in the
// words of Options: a relative one would land in the program's working folder.
TEST_F(NewConversionTest, AnOutputOutsideAnOutputFolderIsRefusedAtFinish) {
    const String file = File("a file");
    std::ofstream(file.ToUtf8()) << "x";
    // The folder column is the part of the output before its last slash, as the message quotes it:
    // "relsave/typed.mp4" gives "relsave", a bare name gives an empty folder, and a file's path
    // with a slash added gives the file itself.
    const struct {
        const char* what;
        String output, folder, cause;
    } cases[] = {
        {"a relative folder", u"relsave/typed.mp4", u"relsave", u"不是以“/”开头的绝对路径"},
        {"a bare name", u"typed.mp4", u"", u"没有填写文件夹"},
        {"a folder below a file", file + u"/typed.mp4", file, u"“" + file + u"”是文件，不是文件夹"},
        {"a file given as a folder", file + u"/", file, u"“" + file + u"”是文件，不是文件夹"},
    };
    TFormNewConversion& wizard = Wizard();
    ChooseProfile(wizard, kMp4Category, kMp4Profile);
    wizard.edtSource->SetFileName(Clip("typed.avi"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // True means that the finish was stopped. The helper empties the recorded boxes before it
        // presses the button, so exactly one box belongs to each row, and one wizard serves them
        // all because a refusal leaves it as it was.
        EXPECT_TRUE(FinishWithOutput(wizard, c.output));
        ASSERT_EQ(boxes_.Boxes.size(), 1u);
        EXPECT_EQ(boxes_.Boxes[0].Text, u"输出路径“" + c.folder + u"”不能使用：" + c.cause + u"。");
    }
}

// A folder given as the output, with or without its "/" (the root too, or
// one still to be made), gets the source's name with the profile's suffix in
// it at the finish, the first free one.
TEST_F(NewConversionTest, AFolderGivenAsTheOutputGetsTheSourcesNameInIt) {
    const String folder = File("saved"), taken = File("taken");
    ForceDirectories(folder);
    ForceDirectories(taken);
    std::ofstream((taken + u"/typed.mp4").ToUtf8()) << "taken";
    // Asks for the effective user whether an entry could be made in the root folder, which takes
    // both write and search permission. The answer differs between an ordinary user and the
    // superuser, so the last row's expectation follows it.
    const bool rootWritable = ::faccessat(AT_FDCWD, "/", W_OK | X_OK, AT_EACCESS) == 0;
    // The output column holds for refused rows too: the name is filled in before the folder is
    // judged, so "/" becomes "/typed.mp4" even where the root cannot be written. In the folder
    // that already holds typed.mp4 the next free name is typed_1.mp4.
    const struct {
        const char* what;
        String given, output;
        bool accepted;
    } cases[] = {
        {"a folder with its slash", folder + u"/", folder + u"/typed.mp4", true},
        {"a folder without it", folder, folder + u"/typed.mp4", true},
        {"a folder to be made", folder + u"/new/", folder + u"/new/typed.mp4", true},
        {"a folder holding the name", taken, taken + u"/typed_1.mp4", true},
        {"the root", u"/", u"/typed.mp4", rootWritable},
    };
    TFormNewConversion& wizard = Wizard();
    ChooseProfile(wizard, kMp4Category, kMp4Profile);
    wizard.edtSource->SetFileName(Clip("typed.avi"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The helper answers whether the wizard stays up, the opposite of accepted.
        EXPECT_EQ(FinishWithOutput(wizard, c.given), !c.accepted);
        EXPECT_EQ(boxes_.Boxes.size(), c.accepted ? 0u : 1u);
        EXPECT_EQ(wizard.edtSavePath->FileName(), c.output);
    }
}

// A name that is taken (a file of it, its partial file, a picture of its
// sequence, another task's target) gives way to the first free "<name>_<n>";
// each change of profile or category proposes again, the previous profile's
// whole suffix replaced, a typed name kept but for its suffix.
TEST_F(NewConversionTest, TheProposedOutputIsTheFirstFreeNameWithTheProfilesWholeSuffix) {
    const String folder = File("out"), elsewhere = File("elsewhere");
    ForceDirectories(folder);
    ForceDirectories(elsewhere);
    GlobalConfiguration()->SetOutputFolder(folder);
    // One file for each way a name can be taken on disk: clip.mp4 itself, the partial file that
    // reserves clip_1.mp4, and the first picture of the sequence clip-%05d.jpg.
    for (const char* taken : {"/clip.mp4", "/.clip_1.mp4.part", "/clip-00001.jpg"})
        std::ofstream((folder + taken).ToUtf8()) << "taken";
    // This task takes clip_2.mp4 without a file of that name on disk, so the name can be found
    // taken through the task store alone. With clip and clip_1 gone as well, the first free MP4
    // name is clip_3.
    TConversionSettings stored;
    stored.SourceFiles()->Add(u"/clips/other.avi");
    stored.SetTargetFile(folder + u"/clip_2.mp4");
    TConvertingTask storedTask(&stored, nullptr);
    TPersistentManager::InsertTask(&storedTask);

    const String jpeg = u"JPEG 图片序列 (原始尺寸, 每帧一张)", png = u"PNG 图片序列 (原始尺寸, 每帧一张)";
    TFormNewConversion& wizard = Wizard();
    // Each row starts from the wizard the row before left. The names taken depend on the suffix:
    // the JPEG sequence finds clip taken and uses clip_1, whose partial file is an MP4's and does
    // not count, while the PNG sequence finds clip free.
    const struct {
        const char* what;
        std::function<void()> act;
        String output;
    } steps[] = {
        {"the source with an MP4 profile",
         [&] {
             ChooseProfile(wizard, kMp4Category, kMp4Profile);
             wizard.edtSource->SetFileName(Clip("clip.avi"));
         },
         folder + u"/clip_3.mp4"},
        {"a JPEG sequence", [&] { ChooseProfile(wizard, kImageCategory, jpeg); }, folder + u"/clip_1-%05d.jpg"},
        {"a PNG sequence", [&] { ChooseProfile(wizard, kImageCategory, png); }, folder + u"/clip-%05d.png"},
        {"a video profile", [&] { ChooseProfile(wizard, kMp4Category, kMp4Profile); }, folder + u"/clip_3.mp4"},
        {"a category elsewhere",
         [&] {
             wizard.edtCategory->SetCategoryPath(elsewhere);
             wizard.edtCategory->OnChange(wizard.edtCategory);
         },
         elsewhere + u"/clip.mp4"},
        {"a typed name, then a sequence",
         [&] {
             // A typed name is kept as "mine" through both changes of profile. Going back to a
             // video profile has to take off all of "-%05d.png"; removing the extension alone
             // would leave "mine-%05d.mkv".
             wizard.edtSavePath->SetFileName(elsewhere + u"/mine.mp4");
             ChooseProfile(wizard, kImageCategory, png);
         },
         elsewhere + u"/mine-%05d.png"},
        {"then a video profile again", [&] { ChooseProfile(wizard, kMp4Category, kMkvProfile); },
         elsewhere + u"/mine.mkv"},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        step.act();
        EXPECT_EQ(wizard.edtSavePath->FileName(), step.output);
    }

    // A taken name typed is refused at the finish.
    for (const String& taken : {folder + u"/clip.mp4", folder + u"/clip_2.mp4"}) {
        // Typing a taken name is treated differently from proposing one: nothing is renamed, the
        // finish is refused. The box tells the two causes apart, a file on disk for clip.mp4 and
        // the stored task for clip_2.mp4.
        EXPECT_TRUE(FinishWithOutput(wizard, taken));
        ASSERT_EQ(boxes_.Boxes.size(), 1u);
        EXPECT_EQ(boxes_.Boxes[0].Text, Format(taken.ends_with(u"_2.mp4") ? "输出文件属于另一个任务：%s"
                                                                          : "输出文件已存在：%s",
                                               {taken}));
    }
}

TEST_F(NewConversionTest, TheSettingsCarryTheChoicesTheMarksTheEffectsAndTheAppliedProfile) {
    const String source = Clip("marks.avi");
    // A fixed count makes the thread count the same on every machine. The value is shared by the
    // program, so it is set back to 0 at the end.
    SetAppProcessorCount(6);
    // Marks are positions on the bar, and a position times the bar's interval in milliseconds
    // gives the time, stored in microseconds. At 1000 ms, mark 10 is 10,000,000 and the length (70
    // - 10) is 60,000,000; at 500 ms the same marks give 5,000,000 and 30,000,000. An end of 0
    // sets no limit, even with the start at 75.
    const struct {
        const char* what;
        bool onFilterPage;
        uint32_t barInterval;
        int start, end;
        int64_t startTime, recordingTime;
    } cases[] = {
        {"marks 10 and 70, finished on the settings page", false, 1000, 10, 70, 10'000'000, 60'000'000},
        {"marks 10 and 70, finished on the effects page", true, 1000, 10, 70, 10'000'000, 60'000'000},
        {"a start mark alone", false, 1000, 75, 0, 75'000'000, kUnlimited},
        {"no mark", true, 1000, 0, 0, 0, kUnlimited},
        {"marks 10 and 70 of a bar in half seconds", false, 500, 10, 70, 5'000'000, 30'000'000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TFormNewConversion& wizard = Wizard();
        wizard.edtSource->SetFileName(source);
        ChooseProfile(wizard, kMp4Category, kMp4Profile);
        wizard.edtCategory->SetCategoryId(7);
        int asked = 0;
        // The middle effect's dialog is refused, so it does not enter the list and the joined text
        // is "vflip,negate". The counter on the first one shows how often the texts are read over
        // the finish and the building of the settings together.
        wizard.FilterPage->AddNew(std::make_unique<TAnsweringFilter>(u"vflip", true, nullptr, &asked));
        wizard.FilterPage->AddNew(std::make_unique<TAnsweringFilter>(u"hflip", false));
        wizard.FilterPage->AddNew(std::make_unique<TAnsweringFilter>(u"negate", true));
        wizard.FramePreview->tbTime->SetTimerInterval(c.barInterval);
        wizard.FramePreview->tbTime->SetSelStart(c.start);
        wizard.FramePreview->tbTime->SetSelEnd(c.end);
        // Finishing from either page has to gather the same settings, so the handler of the page
        // named by the row is called directly.
        bool stop = false;
        (c.onFilterPage ? wizard.pgFilter : wizard.pgSettings)->OnFinishButtonClick(nullptr, stop);
        ASSERT_FALSE(stop);
        const std::unique_ptr<TConversionSettings> settings = wizard.BuildConversionSettings();

        ASSERT_EQ(settings->SourceFiles()->Count(), 1);
        EXPECT_EQ(settings->SourceFiles()->Strings(0), source);
        EXPECT_EQ(settings->SourceType(), stFile);
        EXPECT_EQ(settings->TargetFile(), String(u"/tmp/u/Conversion/marks.mp4"));
        EXPECT_TRUE(settings->TargetFolder().IsEmpty());
        EXPECT_EQ(settings->Profile(), kMp4Profile);
        EXPECT_EQ(settings->CategoryId(), 7);
        const TAVConvertOptions* options = settings->ConvertOptions();
        EXPECT_EQ(options->StartTime(), c.startTime);
        EXPECT_EQ(options->RecordingTime(), c.recordingTime);
        EXPECT_EQ(options->FilterOptions()->VideoFilters(), String(u"vflip,negate"));
        EXPECT_EQ(asked, 1) << "the effects are taken once";
        // A second converter with the profile applied straight to it gives the value to compare
        // with. The check that its codec name is not empty keeps the comparison from passing on
        // two blank names.
        TAVConverter applied(nullptr);
        wizard.ProfileChoice->SelectedProfile()->ApplyToConverter(applied);
        ASSERT_FALSE(applied.ConvertOptions()->VideoOptions()->VideoCodecName().empty());
        EXPECT_EQ(options->VideoOptions()->VideoCodecName(), applied.ConvertOptions()->VideoOptions()->VideoCodecName())
            << "the profile was applied";
        EXPECT_EQ(options->ThreadCount(), 6) << "the processors, with the thread count automatic";
        // The settings need options of their own, since they go on to a task while the wizard and
        // its converter are destroyed.
        EXPECT_NE(options, wizard.cnvAV->ConvertOptions()) << "a copy";
    }
    SetAppProcessorCount(0);
}

// Each row prepares a wizard that has a clip, an MP4 profile and a proposed
// output, then takes one of them away; the 300 ms timer shows the result.
TEST_F(NewConversionTest, FinishIsOfferedOnTheTimerOnlyWithASourceAnOutputAndAProfile) {
    const String source = Clip("finish.avi");
    const String gone = Clip("gone.avi");
    const struct {
        const char* what;
        std::function<void(TFormNewConversion&)> change;
        bool enabled;
    } cases[] = {
        {"all given", [](TFormNewConversion&) {}, true},
        {"a blank output", [](TFormNewConversion& w) { w.edtSavePath->SetText(u"   "); }, false},
        {"the empty user category", [](TFormNewConversion& w) { ChooseProfile(w, kUserCategory, String()); }, false},
        {"a source deleted since", [&](TFormNewConversion& w) {
             w.edtSource->SetFileName(gone);
             std::filesystem::remove(gone.ToUtf8());
         }, false},
        {"the DVD page without a title", [](TFormNewConversion& w) { w.pgcSource->SetActivePage(w.tsDvd); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The clock is in place before the wizard is built, so the wizard's timer runs on it, and
        // the wizard is dropped at the end of the row while this clock still stands.
        TManualClock clock;
        TFormNewConversion& wizard = Wizard();
        ChooseProfile(wizard, kMp4Category, kMp4Profile);
        wizard.edtSource->SetFileName(source);
        c.change(wizard);
        // Stops 1 ms short of the timer's 300, where the finish button is not offered even with
        // everything given, then takes the last millisecond. This pins both the interval and the
        // fact that nothing but the timer offers the button.
        clock.Advance(299);
        Application().ProcessMessages();
        EXPECT_FALSE(FinishEnabled(wizard)) << "not before the timer";
        clock.Advance(1);
        Application().ProcessMessages();
        EXPECT_EQ(FinishEnabled(wizard), c.enabled);
        EXPECT_EQ(wizard.pgSettings->EnabledButtons().Contains(TXcWizardButtonKind::bkNext), c.enabled);
        EXPECT_EQ(wizard.CanFinish(), c.enabled);
        wizard_.reset();
    }
}

// A user profile that names an encoder this build does not know is shown
// unusable in place of its summary, with its name and the value, and is not
// offered for a conversion.
TEST_F(NewConversionTest, AUserProfileNamingAnUnknownEncoderIsShownUnusableAndNotOffered) {
    // The profile is read from text in the form of the stored file, where the 0 at the end of a
    // key is the profile's number. Encoder value 12 is the unknown one; the other values are
    // ordinary, so it is the fault looked for in the caption.
    TMemIniFile read(u"");
    TStringList lines;
    lines.SetText(u"[Profile]\nIsVideo0=1\nDescription0=旧版\nExtension0=.mp4\nCategory0=" + kUserCategory +
                  u"\nVideoEncoder0=12\nAudioEncoder0=0\nVideoBitrate0=800\nAudioBitrate0=128\nSampleRate0=44100\n");
    read.SetStrings(lines);
    TAVProfileList& profiles = *module_.profileList();
    // The profile is created with the list as its owner and has to be in it before the wizard is
    // built, so that the wizard's combos can offer it.
    auto* old = new TAVCustomVideoProfile(&profiles);
    old->SetProfileList(&profiles);
    old->ReadFromIni(read, 0);
    TManualClock clock;
    TFormNewConversion& wizard = Wizard();
    wizard.edtSource->SetFileName(Clip("unknown.avi"));
    ChooseProfile(wizard, kUserCategory, u"旧版");
    // The reference stays good for the whole test because the same wizard and summary are used for
    // the unusable profile and for the good one after it.
    const TFrameVideoInfo& summary = *wizard.ProfileChoice->FrameVideoInfoDst;
    EXPECT_TRUE(summary.lblFaults->Visible());
    EXPECT_FALSE(summary.grpVideo->Visible());
    EXPECT_TRUE(summary.lblFaults->Caption().starts_with(u"配置“旧版”无法使用：\n")) << summary.lblFaults->Caption().ToUtf8();
    EXPECT_TRUE(ContainsText(summary.lblFaults->Caption(), u"视频编码器 12 不可用：本程序不认识这个编码器"))
        << summary.lblFaults->Caption().ToUtf8();
    clock.Advance(300);
    Application().ProcessMessages();
    EXPECT_FALSE(FinishEnabled(wizard));
    EXPECT_FALSE(wizard.CanFinish());

    // A usable profile has to bring the summary back in place of the fault text, and after another
    // 300 ms the finish button too. This shows that the refusal belonged to the profile and not to
    // the source.
    ChooseProfile(wizard, kMp4Category, kMp4Profile);
    EXPECT_FALSE(summary.lblFaults->Visible());
    EXPECT_TRUE(summary.grpVideo->Visible());
    clock.Advance(300);
    Application().ProcessMessages();
    EXPECT_TRUE(FinishEnabled(wizard));
}

TEST_F(NewConversionTest, AnEmptyCategoryLeavesTheProfileListEmptyAndNothingToEdit) {
    TFormNewConversion& wizard = Wizard();
    // With an empty description the helper stops after choosing the category, so the wizard is
    // left as a user sees it who opened a category without profiles.
    ChooseProfile(wizard, kUserCategory, String());
    EXPECT_EQ(wizard.ProfileChoice->cbbProfile->Items()->Count(), 0);
    EXPECT_EQ(wizard.ProfileChoice->SelectedProfile(), nullptr);
    EXPECT_FALSE(wizard.ProfileChoice->actEditProfile->Enabled());
    EXPECT_TRUE(wizard.ProfileChoice->FrameVideoInfoDst->lblVEncoder->Caption().IsEmpty());

    // Choosing a real profile afterwards fills the summary again, which shows that the empty
    // caption came from the empty category.
    ChooseProfile(wizard, kMp4Category, kMp4Profile);
    EXPECT_FALSE(wizard.ProfileChoice->FrameVideoInfoDst->lblVEncoder->Caption().IsEmpty());
}

// The profile editor while it is up.
TFormEditProfile& ShownEditor() {
    auto* editor = dynamic_cast<TFormEditProfile*>(Screen().ActiveForm());
    if (!editor) throw Exception("the profile editor is not up");
    return *editor;
}

// Clicks the editor's toolbar button of Action.
void ClickEditorButton(TAction* action) {
    TToolBar* bar = ShownEditor().tbProfiles;
    // Buttons are found by their action and not by their place, so the toolbar can be rearranged.
    // The return ends the search at the first match; running off the end is recorded as a failure,
    // without stopping the caller.
    for (int i = 0; i < bar->ButtonCount(); ++i)
        if (bar->Buttons(i)->Action() == action) return ClickControl(bar->Buttons(i));
    ADD_FAILURE() << "no button of " << action->Caption().ToUtf8();
}

// "自定义" opens the editor at the wizard's profile. Closed without saving it
// changes nothing; a new profile saved there is listed and chosen in the
// wizard, shown in its summary and carried by the settings.
TEST_F(NewConversionTest, CustomEditsProfilesAndTheWizardTakesTheOneSaved) {
    const String source = Clip("custom.avi");
    TFormNewConversion& wizard = Wizard();
    wizard.edtSource->SetFileName(source);
    ChooseProfile(wizard, kMp4Category, kMp4Profile);
    wizard.Show();
    Application().ProcessMessages();
    TProfileChoice& choice = *wizard.ProfileChoice;
    TAVProfileList& profiles = *module_.profileList();
    // The count and the profile before the editor opens are what the run without saving must leave
    // untouched.
    const int listed = profiles.Count();
    TAVProfile* mp4 = choice.SelectedProfile();
    // Takes the steps for one visit to the editor. They are put in place first, then the click is
    // sent and messages are processed; the editor runs modally inside that call, so when it
    // returns the editor has closed and the wizard has taken its result.
    const auto runEditor = [&](std::vector<std::function<void()>> steps) {
        const TIdleSteps idle(std::move(steps));
        ClickControl(choice.btnEditProfile);
        Application().ProcessMessages();
    };

    runEditor({[&] {
        EXPECT_EQ(ShownEditor().FrameProfile->Profile(), mp4) << "opened at the wizard's profile";
        DesktopCloseRequest(ShownEditor().Handle());
    }});
    EXPECT_EQ(profiles.Count(), listed);
    EXPECT_EQ(choice.SelectedProfile(), mp4);
    EXPECT_FALSE(FileExists(ProfilesFileName())) << "nothing saved";

    // A new video profile in the same category, one frame size down from
    // "Original", renamed, given what it writes, then saved.
    TAVProfile* added = nullptr;
    // The new profile is made in one step and used in the next, when the editor shows it. Its
    // pointer is kept so that the wizard can later be checked for choosing this very object and
    // not just one with the same name.
    runEditor({[&] { ClickEditorButton(ShownEditor().actNewVideo); },
               [&] {
                   added = ShownEditor().FrameProfile->Profile();
                   ShownEditor().FrameProfile->cbbFrameSize->SetFocus();
                   DesktopPress(VK_DOWN);
               },
               [&] { RetypeEdit(ShownEditor().FrameProfile->edtDescript, u"我的 MP4"); },
               [&] {
                   // What the engine needs to convert with it, else saving refuses it.
                   TFrameProfile& frame = *ShownEditor().FrameProfile;
                   frame.edtExtension->SetText(u".mp4");
                   // Setting the item from code is followed by a call of the handler, through
                   // which the choice reaches the profile. The texts are looked up as items, so
                   // each has to be in its combo's list.
                   for (const auto& [combo, text] : std::initializer_list<std::pair<TComboBox*, const char16_t*>>{
                            {frame.cbbFormat, u"MP4"}, {frame.cbbVideoEncoder, u"MPEG4"},
                            {frame.cbbVideoBitrate, u"1200"}, {frame.cbbSampleRate, u"44100"},
                            {frame.cbbAudioBitrate, u"128"}}) {
                       combo->SetItemIndex(ComboItemOf(*combo, text));
                       combo->OnChange(combo);
                   }
               },
               [&] { ClickEditorButton(ShownEditor().actExit); }});
    ASSERT_NE(added, nullptr);
    // The list grew by exactly one, and the wizard kept its category while it moved to the new
    // profile.
    EXPECT_EQ(profiles.Count(), listed + 1);
    EXPECT_EQ(choice.cbbCategory->Text(), kMp4Category);
    EXPECT_EQ(choice.SelectedProfile(), added);
    EXPECT_EQ(choice.cbbProfile->Text(), String(u"我的 MP4"));
    EXPECT_EQ(choice.FrameVideoInfoDst->lblFrameSize->Caption(), String(u"720x480"));
    TMemIniFile saved(ProfilesFileName());
    // Reads the file back to show that the profile was written and not just kept in memory.
    // Profiles are numbered from 0, so the last one, the new one, has the key ending in count - 1;
    // the check before keeps that number from becoming -1.
    const int count = saved.ReadInteger(kProfileSection, u"ProfileCount", 0);
    ASSERT_GT(count, 0);
    EXPECT_EQ(saved.ReadString(kProfileSection, ProfileKey("Description", count - 1), u""), String(u"我的 MP4"));

    // The finish handler runs before the settings are built, in the order a finished wizard uses.
    // The frame size of 720 x 480 comes from the one key press down in the editor's size list, so
    // it proves that the edit reached the conversion.
    bool stop = false;
    wizard.pgSettings->OnFinishButtonClick(nullptr, stop);
    ASSERT_FALSE(stop);
    const std::unique_ptr<TConversionSettings> settings = wizard.BuildConversionSettings();
    EXPECT_EQ(settings->Profile(), String(u"我的 MP4"));
    EXPECT_EQ(settings->ConvertOptions()->VideoOptions()->FrameWidth(), 720);
    EXPECT_EQ(settings->ConvertOptions()->VideoOptions()->FrameHeight(), 480);
}

// The stored indexes as a previous wizard left them (or an edited hive has
// them) and what the next wizard selects.
TEST_F(NewConversionTest, TheStoredCategoryAndProfileComeBackAndIndexesOutOfRangeSelectTheFirst) {
    // Columns are the two stored indexes and the two expected. A category out of range drops the
    // stored profile too: 99, 2 gives 0, 0 and not 0, 2. A bad profile in a good category falls
    // back to that category's first, 3, 99 giving 3, 0. Category 20 is valid but has no profile to
    // select, hence -1.
    const struct {
        int storedCategory, storedProfile, category, profile;
    } cases[] = {{3, 2, 3, 2}, {99, 2, 0, 0}, {3, 99, 3, 0}, {-4, -4, 0, 0}, {20, 5, 20, -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(Format("stored %d, %d", {c.storedCategory, c.storedProfile}));
        {
            TFormNewConversion& previous = Wizard();
            previous.fstorConversion->WriteStoredValue(u"Category", int32_t(c.storedCategory));
            previous.fstorConversion->WriteStoredValue(u"Profile", int32_t(c.storedProfile));
            // Saved explicitly, because Wizard() builds the next wizard before it destroys the one
            // it replaces. Whatever the previous wizard does when it goes would come too late for
            // the next one to read.
            previous.fstorConversion->StoredValues()->SaveValues();
        }
        TFormNewConversion& wizard = Wizard();
        EXPECT_EQ(wizard.ProfileChoice->cbbCategory->ItemIndex(), c.category);
        EXPECT_EQ(wizard.ProfileChoice->cbbProfile->ItemIndex(), c.profile);
    }
}

TEST_F(NewConversionTest, ClosingStoresTheChosenCategoryAndProfileForTheNextWizard) {
    {
        TFormNewConversion& first = Wizard();
        ChooseProfile(first, kPhoneCategory, k3gpProfile);
        first.Show();
        // Closing the shown form stores the choice. It has to happen before the next wizard is
        // built, because that one reads the stored values while the first still exists.
        first.Close();
    }
    TFormNewConversion& next = Wizard();
    TComboBox* categories = next.ProfileChoice->cbbCategory;
    // Guards the lookup below, which would otherwise be asked for item -1 if nothing was restored.
    ASSERT_GE(categories->ItemIndex(), 0);
    EXPECT_EQ(categories->Items()->Strings(categories->ItemIndex()), kPhoneCategory);
    EXPECT_EQ(next.ProfileChoice->SelectedProfile()->Description(), k3gpProfile);
}

TEST_F(NewConversionTest, TheEffectsListOwnsItsEffectsAndJoinsTheirTextsInOrder) {
    TFormNewConversion& wizard = Wizard();
    TFilterPage& page = *wizard.FilterPage;
    EXPECT_TRUE(page.FilterListText().IsEmpty());
    // The three flags tell the ways an effect can end: refused by its dialog, deleted from the
    // list, or still listed when the wizard goes. They live in the test, outside the objects that
    // set them.
    bool cancelledFreed = false, deletedFreed = false, keptFreed = false;
    page.AddNew(std::make_unique<TAnsweringFilter>(u"vflip", true, &deletedFreed));
    page.AddNew(std::make_unique<TAnsweringFilter>(u"hflip", false, &cancelledFreed));
    page.AddNew(std::make_unique<TAnsweringFilter>(u"negate", true, &keptFreed));
    EXPECT_TRUE(cancelledFreed) << "a cancelled dialog frees its effect";
    ASSERT_EQ(page.FilterCount(), 2);
    // The refused effect left no gap, so the third one added is the second in the list. The list
    // shows captions, while the joined text is made of the filter strings.
    EXPECT_EQ(page.lstFilters->Strings()->Strings(1), String(u"Answering negate"));
    EXPECT_EQ(page.FilterListText(), String(u"vflip,negate"));

    page.lstFilters->SetItemIndex(-1);
    for (TAction* action : {page.actEditFilter, page.actDelFilter}) {
        // Whether an action is enabled is worked out when it is updated, so it is asked to update
        // before it is looked at, first without a selection and then with one.
        action->Update();
        EXPECT_FALSE(action->Enabled());
    }
    page.lstFilters->SetItemIndex(0);
    for (TAction* action : {page.actEditFilter, page.actDelFilter}) {
        action->Update();
        EXPECT_TRUE(action->Enabled());
    }
    page.actDelFilter->Execute();
    EXPECT_TRUE(deletedFreed);
    EXPECT_EQ(page.FilterListText(), String(u"negate"));
    EXPECT_FALSE(keptFreed);
    // Destroys the wizard and its page, so the page reference must not be used from here on; the
    // flag that remains is the test's own.
    wizard_.reset();
    EXPECT_TRUE(keptFreed) << "the list's effects go with the wizard";
}

// An effect that counts the times its dialog runs for editing.
class TEditCountingFilter final : public TAnsweringFilter {
public:
    // The base is told that its dialogs are accepted, so that AddNew keeps the effect; the counter
    // belongs to the test and has to outlive the wizard.
    TEditCountingFilter(String text, int* edits) : TAnsweringFilter(std::move(text), true), edits_(edits) {}
    bool ExecuteEdit() override {
        ++*edits_;
        return true;
    }

private:
    int* edits_;
};

// Keyboard users work the effects from their list: Enter edits the selected
// effect, Delete deletes it, Insert drops the add menu, and the context-menu
// key opens the list's menu of all of them.
TEST_F(NewConversionTest, TheEffectsListIsWorkedByKeysAndItsMenu) {
    TFormNewConversion& wizard = Wizard();
    TFilterPage& page = *wizard.FilterPage;
    int edits = 0;
    for (const char16_t* text : {u"vflip", u"hflip", u"negate"})
        page.AddNew(std::make_unique<TEditCountingFilter>(text, &edits));
    wizard.Show();
    wizard.wizNewConversion->SetActivePage(wizard.pgFilter);
    Application().ProcessMessages();
    page.lstFilters->SetFocus();
    // Selects hflip, the middle effect, so that a deletion by key can be told from one that takes
    // the first or the last.
    page.lstFilters->SetItemIndex(1);
    int addMenus = 0, listMenus = 0;
    // The handlers run when the menus open, so the counts show which menu a key brought up,
    // whatever is chosen in it afterwards.
    page.pmFilters->OnPopup = [&](TObject*) { ++addMenus; };
    page.pmList->OnPopup = [&](TObject*) { ++listMenus; };
    // All keys are sent before any message is processed. An open menu keeps control until it is
    // closed, so the Escape that closes it has to be waiting already when Insert opens it.
    const auto press = [](std::initializer_list<uint16_t> keys) {
        for (uint16_t key : keys) DesktopPress(key);
        Application().ProcessMessages();
    };

    press({VK_RETURN});
    EXPECT_EQ(edits, 1);
    // Enter is also the key of a form's default button, so the list has to take it for itself and
    // leave the wizard without a result.
    EXPECT_EQ(ShownWizard().ModalResult(), mrNone) << "Enter in the list does not finish the wizard";
    press({VK_DELETE});
    EXPECT_EQ(page.FilterListText(), String(u"vflip,negate"));
    press({VK_INSERT, VK_ESCAPE});
    EXPECT_EQ(addMenus, 1);
    page.lstFilters->SetItemIndex(0);
    // The list's menu: the four effects, a line, edit and delete, the last chosen by keys.
    press({VK_APPS, VK_UP, VK_RETURN});
    // Up in a freshly opened menu goes to its last item, delete, and Enter runs it on the selected
    // first effect. That removes vflip from "vflip,negate" and leaves "negate".
    EXPECT_EQ(listMenus, 1);
    EXPECT_EQ(page.FilterListText(), String(u"negate"));
    std::vector<String> captions;
    for (int i = 0; i < page.pmList->Items()->Count(); ++i) captions.push_back(page.pmList->Items()->Items(i)->Caption());
    EXPECT_EQ(captions, (std::vector<String>{u"添加标准特效", u"添加LOGO图片水印", u"添加文字水印", u"添加字幕", u"-",
                                             u"编辑特效", u"删除特效"}));
    EXPECT_EQ(edits, 1);

    // The toolbar before the list is a Tab stop: Left and Right choose a button, Space and Down press it.
    page.lstFilters->SetItemIndex(0);
    // Brings the edit and delete actions up to date with the selection just made, so that their
    // toolbar buttons are enabled when the arrow keys reach them.
    page.actEditFilter->Update();
    page.actDelFilter->Update();
    DesktopPressWith(VK_SHIFT, VK_TAB);
    Application().ProcessMessages();
    EXPECT_EQ(wizard.ActiveControl(), page.tbFilters);
    // Focus starts on the add button. Right goes to edit and Space runs it, the second edit. Left
    // returns to add, whose menu Space opens for the third time, and one more Left goes round to
    // delete, which removes the last effect.
    press({VK_DOWN, VK_ESCAPE});
    EXPECT_EQ(addMenus, 2) << "Down drops the add button's menu";
    press({VK_RIGHT, VK_SPACE});
    EXPECT_EQ(edits, 2);
    press({VK_LEFT, VK_SPACE, VK_ESCAPE});
    EXPECT_EQ(addMenus, 3);
    press({VK_LEFT, VK_SPACE});
    EXPECT_TRUE(page.FilterListText().IsEmpty()) << "Left from the first button goes round to delete";
}

// Focused while empty, the effects list shows the focus mark where its first
// row would be, and loses it with the focus.
TEST_F(NewConversionTest, TheEmptyEffectsListShowsItsFocusMark) {
    TFormNewConversion& wizard = Wizard();
    TFilterPage& page = *wizard.FilterPage;
    wizard.Show();
    wizard.wizNewConversion->SetActivePage(wizard.pgFilter);
    Application().ProcessMessages();
    ASSERT_EQ(page.FilterCount(), 0);
    // Takes a strip one pixel high from the composed desktop, so it shows what is really on the
    // screen. Waiting messages are processed first, which lets a pending repaint finish before the
    // picture is taken.
    const auto row = [&](int y) {
        Application().ProcessMessages();
        POINT origin{0, y};
        ClientToScreen(page.lstFilters->Handle(), &origin);
        const int width = page.lstFilters->ClientWidth();
        const TDesktopImage image = ComposeDesktop(RECT{origin.x, origin.y, origin.x + width, origin.y + 1});
        std::vector<uint32_t> pixels;
        for (int x = 0; x < width; ++x) pixels.push_back(image.Pixel(origin.x + x, origin.y));
        return pixels;
    };
    // True when no two neighbouring pixels differ, that is, when the row is one colour. The focus
    // mark's dotted line alternates colours and so fails this.
    const auto plain = [](const std::vector<uint32_t>& pixels) {
        return std::adjacent_find(pixels.begin(), pixels.end(), std::not_equal_to<>()) == pixels.end();
    };
    // The last pixel row of the place a first item would have, counted from 0. The mark must reach
    // this row and must not touch the one below it.
    const int bottom = page.lstFilters->ItemHeight() - 1;
    page.tbFilters->SetFocus();
    EXPECT_TRUE(plain(row(0)));
    page.lstFilters->SetFocus();
    // Windows can hide focus marks until the keyboard is used. Clearing that state makes the mark
    // depend on the focus alone, so the last check, with the focus moved to the toolbar, is really
    // about the focus.
    SendMessageW(wizard.Handle(), WM_CHANGEUISTATE, MAKEWPARAM(UIS_CLEAR, UISF_HIDEFOCUS), 0);
    EXPECT_FALSE(plain(row(0))) << "the mark's top";
    EXPECT_FALSE(plain(row(bottom))) << "and its bottom";
    EXPECT_TRUE(plain(row(bottom + 1)));
    page.tbFilters->SetFocus();
    EXPECT_TRUE(plain(row(0))) << "unfocused";
}

// A source whose name holds a line break, chosen in the dialog by its Open
// button or by a double click, is kept as it is through the wizard's fields
// and the task's stored settings, and names its output.
TEST_F(NewConversionTest, ASourceNameWithALineBreakIsKeptAndNamesItsOutput) {
    const String source = Clip("two\nlines.avi");
    const String output = u"/tmp/u/Conversion/two\nlines.mp4";
    // Two ways to accept the selected file. They are separate because the name comes from the list
    // item and is not typed, and both have to hand it on with its line break.
    const struct {
        const char* how;
        std::function<void(TFileDialogForm&, TListItem*)> choose;
    } ways[] = {
        {"the Open button",
         [](TFileDialogForm& dialog, TListItem* item) {
             item->SetSelected(true);
             dialog.OkButton()->Click();
         }},
        {"a double click",
         [](TFileDialogForm& dialog, TListItem* item) {
             const TRect r = item->DisplayRect();
             // A point 20 pixels into the row and halfway down it, turned into screen coordinates
             // because the clicks go through the desktop. Two clicks at the same spot make the
             // double click.
             const TPoint p = dialog.FileList()->ClientToScreen({r.Left + 20, (r.Top + r.Bottom) / 2});
             DesktopClick({p.X, p.Y});
             DesktopClick({p.X, p.Y});
         }},
    };
    SetFileDialogMode(TFileDialogMode::fdOwnOnly);
    for (const auto& way : ways) {
        SCOPED_TRACE(way.how);
        TFormNewConversion& wizard = Wizard();
        ChooseProfile(wizard, kMp4Category, kMp4Profile);
        wizard.Show();
        Application().ProcessMessages();
        const TIdleSteps steps({[&] {
            auto* dialog = dynamic_cast<TFileDialogForm*>(Screen().ActiveForm());
            ASSERT_NE(dialog, nullptr);
            // The dialog is taken to the clip's folder first, then the item is looked for by its
            // caption, which must hold the line break unchanged for the match to succeed.
            ASSERT_TRUE(dialog->Navigate(ExtractFileDir(source)));
            TListItems* items = dialog->FileList()->Items();
            for (int i = 0; i < items->Count(); ++i)
                if (items->Item(i)->Caption() == u"two\nlines.avi") way.choose(*dialog, items->Item(i));
        }});
        // The button clicked as the desktop delivers it: through the source's edit.
        ClickControl(wizard.edtSource->EditButton());
        Application().ProcessMessages();
        // The dialog ran inside the message processing above and is closed by now, so the fields
        // can be read.
        EXPECT_TRUE(boxes_.Boxes.empty());
        EXPECT_EQ(wizard.edtSource->FileName(), source);
        EXPECT_EQ(wizard.edtSavePath->FileName(), output);
        const std::unique_ptr<TConversionSettings> settings = wizard.BuildConversionSettings();
        // Writes the settings to XML text and reads them into a second object, the way a stored
        // task goes. The loop then holds both to the same names, since a line break might survive
        // in memory and be lost in the text.
        TConversionSettings stored;
        TPersistentManager::SettingsFromXml(TXmlDomWriter::SaveToString(settings.get()), &stored);
        for (const TConversionSettings* kept : {settings.get(), &stored}) {
            ASSERT_EQ(kept->SourceFiles()->Count(), 1);
            EXPECT_EQ(kept->SourceFiles()->Strings(0), source);
            EXPECT_EQ(kept->TargetFile(), output);
        }
    }
    SetFileDialogMode(TFileDialogMode::fdDesktopThenOwn);
}

// The first page in reading order: the source and its button, the profile's choice, the output and its
// button, its category, the preview's time bar, the wizard's buttons, then round to the source's tab.
TEST_F(NewConversionTest, TabAndShiftTabVisitEveryControlOfTheFirstPageInOrderAndComeRound) {
    TFormNewConversion& wizard = Wizard();
    wizard.Show();
    Application().ProcessMessages();
    // The walk below counts from the source's edit, so the test stops here if the focus starts
    // elsewhere.
    ASSERT_EQ(wizard.ActiveControl(), wizard.edtSource);
    TXcWizard* bar = wizard.wizNewConversion;
    std::vector<TWinControl*> order;
    // Controls that cannot take the focus now are left out, for example a wizard button that is
    // disabled. The order is fixed once, before the first key, so the set of such controls must
    // not change during the walk.
    for (TWinControl* control : std::initializer_list<TWinControl*>{
             wizard.edtSource, wizard.edtSource->ButtonHost(), wizard.ProfileChoice->cbbCategory,
             wizard.ProfileChoice->cbbProfile, wizard.ProfileChoice->btnEditProfile, wizard.edtSavePath,
             wizard.edtSavePath->ButtonHost(), wizard.edtCategory,
             wizard.FramePreview->tbTime, bar->ButtonNext()->Control(), bar->ButtonFinish()->Control(),
             bar->ButtonCancel()->Control(), wizard.pgcSource})
        if (control->CanFocus()) order.push_back(control);
    const auto press = [&](bool forward) {
        if (forward) DesktopPress(VK_TAB);
        else DesktopPressWith(VK_SHIFT, VK_TAB);
        Application().ProcessMessages();
        return wizard.ActiveControl();
    };
    // The focus starts at order[0], so the first Tab must reach order[1], and the remainder makes
    // the last Tab come back to order[0]. From there the backward walk begins with the last
    // control and ends at the first again.
    for (size_t i = 1; i <= order.size(); ++i) EXPECT_EQ(press(true), order[i % order.size()]) << "Tab " << i;
    for (size_t i = order.size(); i-- > 0;) EXPECT_EQ(press(false), order[i]) << "Shift+Tab to " << i;
}

// A path typed in double quotes in the file dialog is the path without them,
// for the source and for the output alike.
TEST_F(NewConversionTest, APathTypedInQuotesInTheFileDialogIsTakenWithoutThem) {
    // The folder is made first because the clip is written into it. Blanks and Chinese letters in
    // both folder and file names are what a user would put quotes around.
    std::filesystem::create_directories(units_.Folders().Folder() / "带 空格");
    const String source = Clip("带 空格/源 a.avi");
    const String output = File("带 空格/出 b.mp4");
    SetFileDialogMode(TFileDialogMode::fdOwnOnly);
    TFormNewConversion& wizard = Wizard();
    ChooseProfile(wizard, kMp4Category, kMp4Profile);
    wizard.Show();
    Application().ProcessMessages();
    // The quotes are typed as part of the text, for an existing file and for an output still to be
    // made.
    TypeInFileDialog(wizard.edtSource, u"\"" + source + u"\"");
    TypeInFileDialog(wizard.edtSavePath, u"\"" + output + u"\"");
    SetFileDialogMode(TFileDialogMode::fdDesktopThenOwn);

    EXPECT_TRUE(boxes_.Boxes.empty()) << (boxes_.Boxes.empty() ? std::string() : boxes_.Boxes[0].Text.ToUtf8());
    // If the quotes were kept, they would be part of the file's name and neither field would equal
    // the plain path.
    EXPECT_EQ(wizard.edtSource->FileName(), source);
    EXPECT_EQ(wizard.edtSavePath->FileName(), output);
    const std::unique_ptr<TConversionSettings> settings = wizard.BuildConversionSettings();
    ASSERT_EQ(settings->SourceFiles()->Count(), 1);
    EXPECT_EQ(settings->SourceFiles()->Strings(0), source);
    EXPECT_EQ(settings->TargetFile(), output);
}

// Files the wizard does not take, chosen through the dialog: what the probe
// refuses, an MP4 cut before the index its writer put at the end, a disc's
// video objects copied off it encrypted, an image whose
// video manager does not open, an image whose disc reader cannot run. The
// source stays and one box says which file and why.
TEST_F(NewConversionTest, AFileTheWizardRefusesThroughTheDialogIsNotTakenAndOneBoxSaysWhy) {
    namespace fs = std::filesystem;
    const String clip = Clip("kept.avi");
    const String text = File("notes.avi");
    // Each bad file is made to fail at a different point: plain text under a video's name, an MP4
    // of 20 pictures cut at half its length, one video object file from an encrypted copy, an
    // image with a damaged manager, and an intact image that fails because of its reader.
    std::ofstream(text.ToUtf8()) << "not a video";
    const String whole = File("whole.mp4");
    WriteTestMedia(whole, {VideoTrack(64, 48)}, 20);
    const String cut = Truncated(whole, 0.5, File("cut.mp4"));
    const String objects = File("VTS_01_1.VOB");
    fs::copy_file((ScrambledDvdCopy(TestDvdSoundFormatsFolder(), "encrypted") + "/VIDEO_TS/VTS_01_1.VOB").ToUtf8(),
                  objects.ToUtf8());
    const String damaged = File("damaged.iso");
    // The image is copied before it is damaged, since the test disc is used by other tests as
    // well.
    fs::copy_file(TestDvdImage().ToUtf8(), damaged.ToUtf8());
    DamageManagerIdentifiers(damaged);
    const String image = File("film.iso");
    fs::copy_file(TestDvdImage().ToUtf8(), image.ToUtf8());
    const char* missingReader = "/nonexistent/ostrel-dvd-reader";
    // The chosen column refers to the strings above and does not copy them, so they have to
    // outlive the table. The reader column is null for rows that use the ordinary reader.
    const struct {
        const String& chosen;
        const char* reader; // in place of the built one
        String box;
    } cases[] = {
        {text, nullptr, u"不支持的文件格式：Error Opening File! " + text + u": Invalid data found when processing input"},
        {cut, nullptr,
         u"无法打开源文件：Input file " + cut + u" is cut short or damaged: Invalid data found when processing input"},
        {objects, nullptr, u"光盘已加密，本机没有安装DVD解密库：" + objects},
        {damaged, nullptr,
         u"打不开DVD：The DVD " + damaged + u" cannot be opened: its VIDEO_TS.IFO and VIDEO_TS.BUP are both missing or damaged."},
        {image, missingReader,
         u"打不开DVD：The DVD " + image + u" cannot be opened: the DVD reader " + String(missingReader) +
             u" is missing or cannot be run."},
    };
    SetFileDialogMode(TFileDialogMode::fdOwnOnly);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chosen.ToUtf8());
        boxes_.Boxes.clear();
        TFormNewConversion& wizard = Wizard();
        // A good source is set beforehand, so that "not taken" can be seen: the edit must still
        // name this clip after the refusal.
        wizard.edtSource->SetFileName(clip);
        wizard.Show();
        Application().ProcessMessages();
        if (c.reader) setenv("OSTREL_DVD_READER", c.reader, 1);
        ChooseSourceThroughDialog(wizard, c.chosen);
        // A disc image opens in the background and its box comes later than the dialog's end. The
        // reader's variable is therefore removed after this wait and not directly after the
        // choice, and it is removed for every row so that the next one starts without it.
        WaitForDvdTitles(wizard);
        unsetenv("OSTREL_DVD_READER");

        ASSERT_EQ(boxes_.Boxes.size(), 1u);
        EXPECT_EQ(boxes_.Boxes[0].Text.ToUtf8(), c.box.ToUtf8());
        EXPECT_EQ(wizard.edtSource->FileName(), clip);
        // A refused image must not turn the wizard to the DVD page either, although an image that
        // opens does.
        EXPECT_NE(wizard.pgcSource->ActivePage(), wizard.tsDvd);
    }
    SetFileDialogMode(TFileDialogMode::fdDesktopThenOwn);
}

// Cancelling the source's dialog, however it is done, says nothing and takes nothing.
TEST_F(NewConversionTest, CancellingTheSourceDialogWithoutASourceSaysNothing) {
    // The ways cover a key, the dialog's own button and the window's close command, because each
    // reaches the dialog along a different path.
    const struct {
        const char* how;
        std::function<void(TFileDialogForm&)> cancel;
    } ways[] = {
        {"Escape", [](TFileDialogForm&) { DesktopPress(VK_ESCAPE); }},
        {"the cancel button", [](TFileDialogForm& dialog) { ClickControl(dialog.CancelButton()); }},
        {"Alt+F4", [](TFileDialogForm&) { DesktopPressWith(VK_MENU, VK_F4); }},
    };
    SetFileDialogMode(TFileDialogMode::fdOwnOnly);
    TFormNewConversion& wizard = Wizard();
    wizard.Show();
    Application().ProcessMessages();
    for (const auto& way : ways) {
        SCOPED_TRACE(way.how);
        // Set by the step after it has cancelled. Without it the checks below would also pass if
        // the dialog had not come up at all.
        bool cancelled = false;
        const TIdleSteps steps({[&] {
            auto* dialog = dynamic_cast<TFileDialogForm*>(Screen().ActiveForm());
            ASSERT_NE(dialog, nullptr) << "our own file dialog is up";
            way.cancel(*dialog);
            cancelled = true;
        }});
        // The mouse-up returns once the dialog has closed, so the checks can follow directly
        // without processing messages first.
        wizard.edtSource->EditButton()->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 3));
        wizard.edtSource->EditButton()->Perform(WM_LBUTTONUP, 0, MAKELPARAM(3, 3));
        EXPECT_TRUE(cancelled);
        EXPECT_EQ(dynamic_cast<TFileDialogForm*>(Screen().ActiveForm()), nullptr) << "the dialog is gone";
        EXPECT_TRUE(boxes_.Boxes.empty()) << (boxes_.Boxes.empty() ? std::string() : boxes_.Boxes[0].Text.ToUtf8());
        EXPECT_TRUE(wizard.edtSource->FileName().IsEmpty());
        // One wizard and one list of boxes serve all the ways; emptying the list keeps a box of
        // one way from failing the next.
        boxes_.Boxes.clear();
    }
    SetFileDialogMode(TFileDialogMode::fdDesktopThenOwn);
}

// The finish button clicked (as the driver and a keyboard shortcut do) before
// the update timer has disabled it, with no source and no output, as a refused
// first source leaves the wizard: it stays, without a box.
TEST_F(NewConversionTest, FinishWithoutASourceOrOutputTakesNothing) {
    // The first step empties the proposed output and clicks at once. That the second step finds
    // the wizard is the proof that the finish was ignored, and it then cancels, because the modal
    // run would not end otherwise.
    const TWizardSteps steps({
        [&] {
            ShownWizard().edtSavePath->SetFileName(String());
            ClickWizardButton(ShownWizard().wizNewConversion->ButtonFinish());
        },
        [&] {
            EXPECT_TRUE(boxes_.Boxes.empty()) << boxes_.Boxes[0].Text.ToUtf8();
            ClickWizardButton(ShownWizard().wizNewConversion->ButtonCancel());
        },
    });
    // An empty path starts the wizard without a source, and a cancelled wizard gives null in place
    // of settings.
    EXPECT_EQ(RunNewConversionWizard(String()), nullptr);
}

TEST_F(NewConversionTest, ADroppedFileOpensTheWizardWithItInThePreviewAndCancelGivesNothing) {
    const String clip = Clip("dropped clip.avi");
    // The checks are made inside a step, so the flag shows after the run that the step was really
    // reached.
    bool checked = false;
    const TWizardSteps steps({[&] {
        TFormNewConversion* wizard = &ShownWizard();
        EXPECT_EQ(wizard->edtSource->FileName(), clip);
        EXPECT_TRUE(wizard->FramePreview->FilterGraph->Active());
        // No profile is chosen here, so the suffix is taken from whichever one the wizard selected
        // by itself. The blank in the clip's name has to come through to the output.
        EXPECT_EQ(wizard->edtSavePath->FileName(), String(u"/tmp/u/Conversion/dropped clip") +
                                                       wizard->ProfileChoice->SelectedProfile()->GetExtension());
        checked = true;
        ClickWizardButton(wizard->wizNewConversion->ButtonCancel());
    }});
    EXPECT_EQ(RunNewConversionWizard(clip), nullptr);
    EXPECT_TRUE(checked);
    EXPECT_TRUE(boxes_.Boxes.empty());
}

// A fake system with two mounted discs: sr0 labelled MOVIE holding the
// authored test folder, sr1 with an info file no reader accepts.
class NewConversionDvdTest : public NewConversionTest {
protected:
    NewConversionDvdTest() {
        namespace fs = std::filesystem;
        const fs::path root = units_.Folders().Folder();
        roots_ = {root / "sys", root / "mounts", root / "by-label"};
        movie_ = root / "media" / "movie";
        broken_ = root / "media" / "broken";
        fs::create_directories(roots_.labels);
        // The parent has to exist already, because the recursive copy makes the target folder
        // itself but not the folders above it.
        fs::create_directories(movie_.parent_path());
        fs::copy(TestDvdFolder().ToUtf8(), movie_, fs::copy_options::recursive);
        fs::create_directories(broken_ / "VIDEO_TS");
        std::ofstream(broken_ / "VIDEO_TS" / "VIDEO_TS.IFO") << "data";
        std::ofstream table(roots_.mountTable);
        // The order of the pairs gives the drives their places: item 0 is the good disc on sr0,
        // item 1 the broken one on sr1. The tests choose drives by these numbers.
        for (const auto& [device, mountPoint] : {std::pair{"sr0", movie_}, std::pair{"sr1", broken_}}) {
            fs::create_directories(roots_.blockDevices / device);
            table << "/dev/" << device << " " << mountPoint.string() << " udf ro 0 0\n";
        }
        // A label is a link named after the volume whose target ends in the device's name, as the
        // system keeps them. This is how sr0 gets the volume name MOVIE; sr1 has no label.
        fs::create_symlink("../../sr0", roots_.labels / "MOVIE");
    }

    // A shown wizard on the DVD page with an MP4 profile, Drive selected.
    TFormNewConversion& DvdWizard(int drive) {
        TFormNewConversion& wizard = Wizard();
        // The roots are set before the DVD page is shown and a drive is selected, so that the list
        // holds the two discs made here and not the drives of the machine.
        wizard.cbbDrive->SetRoots(roots_);
        ChooseProfile(wizard, kMp4Category, kMp4Profile);
        wizard.Show();
        wizard.pgcSource->SetActivePage(wizard.tsDvd);
        SelectDrive(wizard, drive);
        return wizard;
    }
    // Selecting by index is followed by the handler and by a wait, because the disc is opened and
    // its titles listed in the background. When this returns the titles and the preview can be
    // checked.
    static void SelectDrive(TFormNewConversion& wizard, int drive) {
        wizard.cbbDrive->SetItemIndex(drive);
        wizard.cbbDrive->OnSelect(wizard.cbbDrive);
        WaitForDvdTitles(wizard);
    }
    static std::vector<String> Items(TComboBox* combo) {
        std::vector<String> items;
        for (int i = 0; i < combo->Items()->Count(); ++i) items.push_back(combo->Items()->Strings(i));
        return items;
    }

    TDvdRoots roots_;
    std::filesystem::path movie_, broken_;
};

TEST_F(NewConversionDvdTest, ADiscListsItsTitlesAndATitleItsAnglesAndChaptersAndPlaysInThePreview) {
    // The same disc is read directly, and what the wizard lists is compared with it, so the test
    // does not depend on fixed lengths of the test disc's titles.
    const TDvdInfo info(String(movie_.string()));
    std::vector<String> titles;
    for (int i = 0; i < info.TitleCount(); ++i) {
        const TDvdTitle* t = info.Titles(i);
        titles.push_back(Format("%d(%.2d:%.2d:%.2d)", {i + 1, t->Hours(), t->Minutes(), t->Seconds()}));
    }
    // The test goes on to choose the second title, so the disc must have at least two.
    ASSERT_GE(titles.size(), 2u);
    TFormNewConversion& wizard = DvdWizard(0);
    EXPECT_EQ(Items(wizard.cbbTitle), titles);
    EXPECT_EQ(wizard.cbbTitle->ItemIndex(), 0);
    // The output is named after the volume and the number of the title, hence MOVIE_1 here and
    // MOVIE_2 once the second title is chosen.
    EXPECT_EQ(wizard.edtSavePath->FileName(), String(u"/tmp/u/Conversion/MOVIE_1.mp4"));

    wizard.cbbTitle->SetItemIndex(1);
    wizard.cbbTitle->OnChange(wizard.cbbTitle);
    // Another title makes the preview open again in the background; its file name and state are
    // settled after this wait.
    WaitForDvdTitles(wizard);
    const int chapters = info.Titles(1)->ChapterCount();
    std::vector<String> numbers;
    for (int n = 1; n <= chapters; ++n) numbers.push_back(IntToStr(n));
    EXPECT_EQ(Items(wizard.cbbChapter), numbers);
    EXPECT_EQ(Items(wizard.cbbThrough), numbers);
    EXPECT_EQ(wizard.cbbChapter->ItemIndex(), 0);
    // The range covers the whole title at first: it starts at chapter 1, item 0, and ends at the
    // last chapter, item chapters - 1.
    EXPECT_EQ(wizard.cbbThrough->ItemIndex(), chapters - 1);
    EXPECT_EQ(Items(wizard.cbbAngle).front(), String(u"1"));
    EXPECT_EQ(wizard.cbbAngle->ItemIndex(), 0);
    EXPECT_EQ(wizard.edtSavePath->FileName(), String(u"/tmp/u/Conversion/MOVIE_2.mp4"));

    // The preview plays a DVD title through a registered stream, known by an address that begins
    // with "stream:". The address is kept to see later when that stream goes.
    const String previewed = wizard.FramePreview->plyPlayer->FileName();
    EXPECT_TRUE(previewed.ToUtf8().starts_with("stream:")) << previewed.ToUtf8();
    EXPECT_TRUE(wizard.FramePreview->FilterGraph->Active());
    EXPECT_TRUE(boxes_.Boxes.empty());

    // Building the settings closes the preview, so its stream is no longer found, and the settings
    // have a stream of their own. That one lives exactly as long as they do: it outlasts the
    // wizard and is gone once the settings are reset.
    std::unique_ptr<TConversionSettings> settings = wizard.BuildConversionSettings();
    EXPECT_EQ(StreamFromURL(previewed), nullptr) << "the closed preview let go of its stream";
    EXPECT_EQ(settings->SourceType(), stDvd);
    EXPECT_EQ(settings->DvdDriver(), String(movie_.string()));
    // The settings hold the title's own index as the disc information gives it, not the position
    // in the combo.
    EXPECT_EQ(settings->DvdTitle(), info.Titles(1)->Index());
    EXPECT_EQ(settings->DvdChapter(), 1);
    EXPECT_EQ(settings->DvdThrough(), chapters);
    EXPECT_EQ(settings->DvdAngle(), 1);
    EXPECT_EQ(settings->DvdVolume(), String(u"MOVIE"));
    const String source = settings->SourceFiles()->Strings(0);
    EXPECT_NE(StreamFromURL(source), nullptr) << "the settings keep their stream";
    wizard_.reset();
    EXPECT_NE(StreamFromURL(source), nullptr) << "also without the wizard";
    settings.reset();
    EXPECT_EQ(StreamFromURL(source), nullptr) << "nothing else keeps it";
}

TEST_F(NewConversionDvdTest, CancelLeavesNoStreamAndADiscThatCannotBeReadKeepsTheTitles) {
    TFormNewConversion& wizard = DvdWizard(0);
    const std::vector<String> titles = Items(wizard.cbbTitle);
    const String previewed = wizard.FramePreview->plyPlayer->FileName();
    // Shows that the stream exists while the wizard is up; otherwise finding none at the end would
    // prove nothing.
    ASSERT_NE(StreamFromURL(previewed), nullptr);

    // The second drive fails to open, so the wizard tells it in one box and goes back to no empty
    // state: the titles of the first disc stay listed and the page stays usable.
    SelectDrive(wizard, 1);
    ASSERT_EQ(boxes_.Boxes.size(), 1u);
    EXPECT_EQ(boxes_.Boxes[0].Text, Format(u"打不开DVD：The DVD %s cannot be opened: its VIDEO_TS.IFO and "
                                           u"VIDEO_TS.BUP are both missing or damaged.",
                                           {String(broken_.string())}));
    EXPECT_EQ(Items(wizard.cbbTitle), titles);
    EXPECT_TRUE(wizard.tsDvd->Enabled());

    wizard_.reset();
    EXPECT_EQ(StreamFromURL(previewed), nullptr);
}

// The image's first title starts and is listed; where the titles stop reading is told.
TEST_F(NewConversionDvdTest, AnImageCutShortListsTheTitlesThatStartAndSaysTheDiscIsDamaged) {
    const std::filesystem::path image = movie_.parent_path() / "cut.iso";
    const String path(image.string());
    // Makes the shortened image at this path; the folder is the one that holds the two discs,
    // outside either of them.
    CutTestDvdImage(path);
    TFormNewConversion& wizard = Wizard();
    wizard.cbbDrive->SetRoots(roots_);
    ChooseProfile(wizard, kMp4Category, kMp4Profile);
    wizard.Show();
    // Opens the image by its path, as a dropped file is, so it is added to the DVD page without a
    // drive being selected by hand.
    wizard.OpenSource(path);
    WaitForDvdTitles(wizard);
    ASSERT_EQ(boxes_.Boxes.size(), 1u);
    const String text = boxes_.Boxes[0].Text;
    // The box is compared by its beginning and its end. Between them stands the number of the
    // block at which title 1 stops reading, which depends on where the image was cut and is left
    // open.
    EXPECT_TRUE(text.starts_with(Format(u"DVD“%s”有标题不能完整读取：\n光盘已损坏或镜像不完整：标题 1 的第 ", {path})))
        << text.ToUtf8();
    EXPECT_TRUE(text.ends_with(u" 块读不出，标题 2 的第 0 块读不出，标题 3 的信息读不出")) << text.ToUtf8();
    // Title 1 starts and is listed although it breaks off later. Title 2 fails at its very first
    // block and title 3 has no readable information, so neither is offered.
    EXPECT_EQ(Items(wizard.cbbTitle).size(), 1u);
    EXPECT_TRUE(wizard.FramePreview->FilterGraph->Active());
}

// The image of the test disc and a copy of its folder, chosen as files or
// dropped: each becomes a drive of the DVD page, after the system's drives;
// the folder of a mounted disc chooses its drive.
TEST_F(NewConversionDvdTest, ADiscImageOrFolderTakenAsAFileOpensOnTheDvdPage) {
    namespace fs = std::filesystem;
    const fs::path image = movie_.parent_path() / "film 1.iso";
    fs::copy_file(TestDvdImage().ToUtf8(), image);
    const fs::path trip = movie_.parent_path() / "旅行 Trip";
    fs::copy(movie_, trip, fs::copy_options::recursive);
    const TDvdInfo info(String(movie_.string()));
    ASSERT_GE(info.TitleCount(), 1);
    const String clip = Clip("kept.avi");
    // Item 2 is a drive added after sr0 and sr1; item 0 is the mounted sr0, which must be
    // recognised by its folder and not added again. The drive column is the disc's root even when
    // a file or folder inside it was chosen, and the label is the image's volume name or else the
    // folder's own name.
    const struct {
        const char* what;
        fs::path chosen;
        bool throughDialog;
        int item;
        const char16_t* itemText;
        fs::path drive;
        const char16_t* label;
    } cases[] = {
        {"an image through the file dialog", image, true, 2, u"film 1.iso: [testdvd]", image, u"TESTDVD"},
        {"the info file of a folder through the file dialog", trip / "VIDEO_TS" / "VIDEO_TS.IFO", true, 2,
         u"旅行 trip: [旅行 trip]", trip, u"旅行 Trip"},
        {"an image dropped", image, false, 2, u"film 1.iso: [testdvd]", image, u"TESTDVD"},
        {"a VIDEO_TS folder dropped", trip / "VIDEO_TS", false, 2, u"旅行 trip: [旅行 trip]", trip, u"旅行 Trip"},
        {"a disc's folder dropped", trip, false, 2, u"旅行 trip: [旅行 trip]", trip, u"旅行 Trip"},
        {"the folder of a mounted disc dropped", movie_, false, 0, u"sr0: [movie]", movie_, u"MOVIE"},
    };
    SetFileDialogMode(TFileDialogMode::fdOwnOnly);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TFormNewConversion& wizard = Wizard();
        wizard.cbbDrive->SetRoots(roots_);
        ChooseProfile(wizard, kMp4Category, kMp4Profile);
        // A file is already chosen, so the test can see that opening a disc switches the page and
        // leaves the file page's source alone.
        wizard.edtSource->SetFileName(clip);
        wizard.Show();
        Application().ProcessMessages();
        if (c.throughDialog) ChooseSourceThroughDialog(wizard, String(c.chosen.string()));
        else wizard.OpenSource(String(c.chosen.string()));
        WaitForDvdTitles(wizard);

        EXPECT_TRUE(boxes_.Boxes.empty());
        EXPECT_EQ(wizard.edtSource->FileName(), clip) << "the file page keeps its file";
        EXPECT_EQ(wizard.pgcSource->ActivePage(), wizard.tsDvd);
        // Three items for a disc that was added, two when it was already mounted. This also guards
        // the lookup of the row's item below.
        ASSERT_EQ(wizard.cbbDrive->Items()->Count(), c.item == 2 ? 3 : 2) << "the two drives, then the disc";
        EXPECT_EQ(wizard.cbbDrive->ItemIndex(), c.item);
        EXPECT_EQ(wizard.cbbDrive->Items()->Strings(c.item), String(c.itemText));
        EXPECT_EQ(Items(wizard.cbbTitle).size(), size_t(info.TitleCount()));
        // The label keeps its capitals in the output's name, though the drive list shows it in
        // small letters: TESTDVD_1.mp4 beside "[testdvd]".
        EXPECT_EQ(wizard.edtSavePath->FileName(), u"/tmp/u/Conversion/" + String(c.label) + u"_1.mp4");
        EXPECT_TRUE(wizard.FramePreview->FilterGraph->Active());

        const std::unique_ptr<TConversionSettings> settings = wizard.BuildConversionSettings();
        EXPECT_EQ(settings->SourceType(), stDvd);
        EXPECT_EQ(settings->DvdDriver(), String(c.drive.string()));
        EXPECT_EQ(settings->DvdTitle(), info.Titles(0)->Index());
        EXPECT_EQ(settings->DvdVolume(), String(c.label));
        // The settings must hold a live stream for an added disc just as for a mounted one, or the
        // conversion would have nothing to read.
        EXPECT_NE(StreamFromURL(settings->SourceFiles()->Strings(0)), nullptr);
    }
    SetFileDialogMode(TFileDialogMode::fdDesktopThenOwn);
}

TEST(ConversionThreads, AnAutomaticCountSharesTheProcessorsAndASetCountStays) {
    // With 0 configured the processors are divided among the conversions and rounded down: 8 for 3
    // gives 2. The result does not fall below one, so 8 for 12 gives 1. A configured 4 stays 4 for
    // each conversion, however many run.
    const struct {
        int configured, processors, conversions, threads;
    } cases[] = {{0, 8, 1, 8}, {0, 8, 3, 2}, {0, 8, 12, 1}, {4, 8, 3, 4}, {4, 8, 1, 4}, {0, 1, 2, 1}};
    // This test has no fixture, so it starts the program's units itself; the configuration used in
    // the loop comes from them.
    TStartedShellUnits units;
    for (const auto& c : cases) {
        SCOPED_TRACE(Format("%d configured, %d processors, %d conversions", {c.configured, c.processors, c.conversions}));
        GlobalConfiguration()->PerformanceOptions()->SetThreadCount(c.configured);
        SetAppProcessorCount(c.processors);
        EXPECT_EQ(ConversionThreadCount(c.conversions), c.threads);
    }
    // The processor count is shared by the whole program, so the overridden value is cleared for
    // the tests that follow.
    SetAppProcessorCount(0);
}

} // namespace
