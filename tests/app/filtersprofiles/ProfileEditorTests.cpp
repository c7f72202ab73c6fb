/*
 * Drives the modal output-profile editor with scripted steps and checks what it shows, what it
 * leaves in the profile list and what it writes to an ini file. The fixture fills a list with the
 * built-in profiles and opens the editor at one of them; the steps run while the editor is up, and
 * the checks after the run look at what it left behind. Message boxes go to a recorder whose
 * preset answer decides confirmations. A script has to end by leaving the editor, since the call
 * that opened it returns only then. The last test takes the route through the data module and its
 * own profile file instead.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <vector>

#include "TestMedia.h"
#include "app/RecordingMessageBoxes.h"
#include "app/ShellUnits.h"
#include "app/profiles/ProfileCheck.h"
#include "app/profiles/ProfileEditorForm.h"
#include "app/profiles/ProfileParameters.h"
#include "app/program/DataModule.h"
#include "engine/AVProfileList.h"
#include "engine/AVProfiles.h"
#include "engine/BuiltinProfiles.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/IniFiles.h"
#include "platform/rtl/StringList.h"
#include "platform/ui/Actions.h"
#include "platform/ui/Application.h"
#include "platform/ui/IdleSteps.h"
#include "platform/ui/Screen.h"
#include "platform/ui/StartedUiUnits.h"
#include "platform/ui/comctrls/ToolBar.h"
#include "platform/ui/stdctrls/ComboBox.h"
#include "platform/ui/stdctrls/Edits.h"
#include "platform/ui/stdctrls/ListBox.h"
#include "platform/win/desktop/Desktop.h"
#include "platform/win/message/Messages.h"

namespace {

// Members are built in declaration order and destroyed in reverse, so the UI units outlive the
// profile list, and the recorder exists before the scope that refers to it and is still there when
// that scope ends.
class ProfileEditor : public testing::Test {
protected:
    // The constructor body runs after the members are initialised, so the list already exists when
    // the built-in profiles are added to it.
    ProfileEditor() : iniFile_(TestFolder() + u"Profiles.ini") { AddBuiltinProfiles(profiles_); }

    // Looks the form up anew on each call. If another form is active, or none is, it throws, so a
    // step never works through a null pointer.
    static TFormEditProfile& Editor() {
        auto* form = dynamic_cast<TFormEditProfile*>(Screen().ActiveForm());
        if (!form) throw std::runtime_error("the editor is not up");
        return *form;
    }
    // Runs the editor opened at Profile with Steps; what it returns.
    TAVProfile* Run(TAVProfile* profile, std::vector<std::function<void()>> steps) {
        // The steps object is a named local so that it lives until EditProfiles returns; a
        // temporary would be gone before the editor came up.
        const TIdleSteps idle(std::move(steps));
        // The lambda is the save callback handed to the editor. It is what writes iniFile_ in
        // these tests, so whether that file exists afterwards tells whether the editor saved.
        return EditProfiles(profiles_, [this] {
            TMemIniFile ini(iniFile_);
            profiles_.SaveCustomProfiles(ini);
            // The ini object collects its values in memory; this call puts them on disk.
            ini.UpdateFile();
        }, profile);
    }
    // Returns the first match in list order, or null if there is none. The cast to the custom
    // audio class also succeeds for custom video profiles, which derive from it, so custom == true
    // finds both kinds and false finds the fixed ones.
    TAVProfile* FirstOf(TProfileCategory category, bool custom) {
        for (int i = 0; i < profiles_.Count(); ++i) {
            TAVProfile* profile = profiles_.Items(i);
            if (profile->Category() == String(ProfileCategoryNames[size_t(category)]) &&
                (dynamic_cast<TAVCustomAudioProfile*>(profile) != nullptr) == custom)
                return profile;
        }
        return nullptr;
    }
    // Selects the item and then calls the change handler by hand, so that the form takes the
    // choice over as it would a user's pick. A combo without a handler just gets the selection.
    static void Choose(TComboBox* combo, const String& text) {
        combo->SetItemIndex(ComboItemOf(*combo, text));
        if (combo->OnChange) combo->OnChange(combo);
    }
    // Copies the texts in list order so that a whole list can be compared in one assertion.
    static std::vector<String> Items(TListBox* list) {
        std::vector<String> items;
        for (int i = 0; i < list->Items()->Count(); ++i) items.push_back(list->Items()->Strings(i));
        return items;
    }

    TStartedUiUnits units_;
    TAVProfileList profiles_{nullptr};
    TRecordingMessageBoxes boxes_;
    TMessageBoxServiceScope boxScope_{boxes_};
    String iniFile_;
};

TEST_F(ProfileEditor, ListsEveryCategoryButThePicturesAndOpensAtTheProfile) {
    TAVProfile* mp4 = FirstOf(TProfileCategory::pcCommonVideo, true);
    ASSERT_NE(mp4, nullptr);
    EXPECT_EQ(Run(mp4, {[&] {
                  TFormEditProfile& editor = Editor();
                  EXPECT_EQ(editor.Caption(), u"编辑输出设置");
                  // Built from the same name table the categories come from, in table order,
                  // leaving out the pictures entry. The names are wrapped in String so that texts
                  // are compared and not char pointers.
                  std::vector<String> expected;
                  for (const char* name : ProfileCategoryNames)
                      if (String(name) != String(ProfileCategoryNames[size_t(TProfileCategory::pcImages)]))
                          expected.push_back(String(name));
                  EXPECT_EQ(Items(editor.lstCategory), expected);
                  EXPECT_EQ(editor.lstCategory->ItemIndex(), 0);
                  EXPECT_EQ(editor.FrameProfile->Profile(), mp4);
                  // Each row carries its profile as the attached object, so this checks that the
                  // selected row belongs to the opened profile and not merely that the texts
                  // agree.
                  EXPECT_EQ(editor.lstProfile->Items()->Objects(editor.lstProfile->ItemIndex()), mp4);
                  EXPECT_EQ(editor.FrameProfile->edtDescript->Text(), mp4->Description());
                  // Ends the modal run. Leaving without saving still returns the profile the
                  // editor was opened at.
                  editor.Close();
              }}),
              mp4);
}

TEST_F(ProfileEditor, ANewVideoProfileIsListedAtOnceAndSavedOnExitOnceItNamesWhatItWrites) {
    TAVProfile* mp4 = FirstOf(TProfileCategory::pcCommonVideo, true);
    // Still null when the assertion below begins. EXPECT_EQ takes its arguments by reference, so
    // the comparison after Run sees the pointer the second step stored here.
    TAVProfile* added = nullptr;
    const int before = profiles_.Count();
    EXPECT_EQ(Run(mp4, {[&] { Editor().actNewVideo->Execute(); },
                        [&] {
                            TFormEditProfile& editor = Editor();
                            added = editor.FrameProfile->Profile();
                            // An ASSERT macro returns from the enclosing function, which here is
                            // the step's lambda and not the test.
                            ASSERT_NE(added, nullptr);
                            EXPECT_NE(dynamic_cast<TAVCustomVideoProfile*>(added), nullptr);
                            EXPECT_EQ(added->Description(), u"New Video Profile");
                            EXPECT_EQ(added->Category(), mp4->Category());
                            EXPECT_EQ(editor.lstProfile->Items()->Strings(editor.lstProfile->ItemIndex()),
                                      u"New Video Profile");
                            // H.263 in its basic form knows a few fixed picture sizes, such as
                            // 176x144 and 352x288. 320x240 is not among them, which gives the save
                            // attempt below a size fault to report.
                            Choose(editor.FrameProfile->cbbFrameSize, u"qvga(320x240)");
                            editor.FrameProfile->edtDescript->SetFocus();
                            // With the whole default name selected, the one typed character
                            // replaces it; otherwise it would be inserted into "New Video
                            // Profile".
                            editor.FrameProfile->edtDescript->SelectAll();
                            // The key press is handled by the message loop after this step
                            // returns, which is why its effect is checked in the next step.
                            DesktopPress('M', u"我");
                        },
                        [&] {
                            TFormEditProfile& editor = Editor();
                            EXPECT_EQ(editor.lstProfile->Items()->Strings(editor.lstProfile->ItemIndex()), u"我")
                                << "renamed while typing";
                            // As it was made (no format or extension, H.263 at 320x240, every rate 0) the
                            // engine could not convert with it: saving says what it lacks and keeps the editor up.
                            editor.actExit->Execute();
                            // One box has to carry all the faults together; the loop below looks
                            // for each of them in this single text.
                            ASSERT_EQ(boxes_.Boxes.size(), 1u);
                            const String text = boxes_.Boxes[0].Text;
                            EXPECT_NE(text.find(u"我"), String::npos) << text.ToUtf8();
                            for (const char16_t* fault :
                                 {u"没有文件后缀", u"H263 只能编码", u"没有选视频码率", u"没有选采样率", u"没有选音频码率"})
                                EXPECT_NE(text.find(fault), String::npos) << text.ToUtf8();
                            EXPECT_EQ(editor.ModalResult(), mrNone);
                            EXPECT_EQ(editor.FrameProfile->Profile(), added) << "the profile at fault is shown";
                            EXPECT_FALSE(FileExists(iniFile_));
                            TFrameProfile& frame = *editor.FrameProfile;
                            // The edit is only given its text, with no handler called by hand as
                            // for the combos. The second exit would be refused again if the
                            // extension did not reach the profile this way.
                            frame.edtExtension->SetText(u".mp4");
                            Choose(frame.cbbFormat, u"MP4");
                            // Replacing H.263 lifts the size fault while the frame stays 320x240,
                            // as the checks after the run confirm.
                            Choose(frame.cbbVideoEncoder, u"MPEG4");
                            Choose(frame.cbbVideoBitrate, u"1200");
                            Choose(frame.cbbSampleRate, u"44100");
                            Choose(frame.cbbAudioBitrate, u"128");
                            editor.actExit->Execute();
                            // Still the one box from the first attempt: the second exit found
                            // nothing to complain about and closed the editor.
                            EXPECT_EQ(boxes_.Boxes.size(), 1u);
                        }}),
              added);
    ASSERT_EQ(profiles_.Count(), before + 1);
    auto* video = dynamic_cast<TAVCustomVideoProfile*>(added);
    EXPECT_EQ(video->FrameWidth(), 320);
    EXPECT_EQ(video->FrameHeight(), 240);
    EXPECT_EQ(video->VideoEncoder(), TCustomVideoEncoder::MPEG4);
    EXPECT_EQ(video->Format(), TCustomAVFormat::F_MP4);
    EXPECT_EQ(video->Description(), u"我");
    TMemIniFile saved(iniFile_);
    // The default of -1 tells a missing key from a stored count of zero.
    const int count = saved.ReadInteger(kProfileSection, u"ProfileCount", -1);
    // Fixed profiles are not saved, so the stored count has to match the custom ones and not the
    // length of the list.
    int customs = 0;
    for (int i = 0; i < profiles_.Count(); ++i) customs += dynamic_cast<TAVCustomAudioProfile*>(profiles_.Items(i)) != nullptr;
    EXPECT_EQ(count, customs);
    // Keys are numbered from 0, so the profile added last has the index count - 1; with five
    // custom profiles that is Description4.
    EXPECT_EQ(saved.ReadString(kProfileSection, ProfileKey("Description", count - 1), u""), u"我");
}

// The lists offer what the loaded libraries write with: not the AMR-NB encoder
// Debian's libraries lack, nor WebM, which stores none of the offered encoders;
// a profile that holds one shows it with the reason.
TEST_F(ProfileEditor, OffersOnlyEncodersAndFormatsTheLibrariesWriteWith) {
    // Holds an encoder and a format that the combos must not offer. It sits in the ringtone
    // category, while the editor opens at a common video profile, so it comes into view only
    // through OpenAt below.
    auto* held = new TAVCustomAudioProfile(&profiles_);
    held->SetProfileList(&profiles_);
    held->SetDescription(u"AMR");
    held->SetCategory(String(ProfileCategoryNames[size_t(TProfileCategory::pcRingtone)]));
    held->SetAudioEncoder(TCustomAudioEncoder::AMR_NB);
    held->SetFormat(TCustomAVFormat::F_WEBM);
    const auto items = [](TComboBox* combo) {
        std::vector<String> texts;
        for (int i = 0; i < combo->Items()->Count(); ++i) texts.push_back(combo->Items()->Strings(i));
        return texts;
    };
    const auto has = [](const std::vector<String>& texts, const String& text) {
        return std::find(texts.begin(), texts.end(), text) != texts.end();
    };
    Run(FirstOf(TProfileCategory::pcCommonVideo, true), {[&] {
            TFormEditProfile& editor = Editor();
            TFrameProfile& frame = *editor.FrameProfile;
            const std::vector<String> audio = items(frame.cbbAudioEncoder), formats = items(frame.cbbFormat);
            EXPECT_TRUE(has(audio, u"AAC"));
            EXPECT_FALSE(has(audio, u"AMR_NB"));
            EXPECT_TRUE(has(formats, u"MP4"));
            EXPECT_TRUE(has(formats, u"MKV")) << "the entries after a left-out one keep their own";
            EXPECT_FALSE(has(formats, u"WEBM"));
            // With entries left out, an item's position need not equal its enum value. Picking one
            // and reading the format back from the profile checks that the item still maps to its
            // own value.
            Choose(frame.cbbFormat, u"MKV");
            EXPECT_EQ(dynamic_cast<TAVCustomAudioProfile*>(frame.Profile())->Format(), TCustomAVFormat::F_MKV);
            // Switches the open editor to another profile. The frame is the same object, so the
            // reference taken above now shows the held one.
            editor.OpenAt(held);
            EXPECT_EQ(frame.cbbAudioEncoder->Text(), u"AMR_NB（不可用：缺少编码器 libopencore_amrnb）");
            EXPECT_EQ(frame.cbbFormat->Text(), u"WEBM（不可用：不能存放可选的任何编码器）");
            editor.actExit->Execute();
            ASSERT_EQ(boxes_.Boxes.size(), 1u);
            EXPECT_NE(boxes_.Boxes[0].Text.find(u"音频编码器 AMR_NB 不可用：缺少编码器 libopencore_amrnb"), String::npos)
                << boxes_.Boxes[0].Text.ToUtf8();
            // The exit was refused because of the held profile, so the editor is still up and has
            // to be closed here.
            editor.Close();
        }});
}

// A profile whose file names an encoder this build does not know keeps the
// value as read: the editor names it with the profile, and saving writes it back.
TEST_F(ProfileEditor, AnEncoderThisBuildDoesNotKnowShowsTheProfileUnusableAndIsKept) {
    TMemIniFile read(u"");
    TStringList lines;
    // The unknown encoders come in two spellings, a number and a name, and both must survive as
    // text. The suffix 0 on the keys is the index passed to ReadFromIni below.
    lines.SetText(u"[Profile]\nIsVideo0=1\nDescription0=旧版\nExtension0=.mp4\nCategory0=常用视频\n"
                  u"VideoEncoder0=12\nAudioEncoder0=aac-he\nVideoBitrate0=800\nAudioBitrate0=128\nSampleRate0=44100\n");
    read.SetStrings(lines);
    auto* held = new TAVCustomVideoProfile(&profiles_);
    held->SetProfileList(&profiles_);
    held->ReadFromIni(read, 0);
    EXPECT_EQ(held->UnknownVideoEncoder(), u"12");
    EXPECT_EQ(held->UnknownAudioEncoder(), u"aac-he");
    const std::vector<String> faults = ProfileFaults(*held);
    for (const String& expected : {String(u"视频编码器 12 不可用：本程序不认识这个编码器"),
                                   String(u"音频编码器 aac-he 不可用：本程序不认识这个编码器")})
        EXPECT_NE(std::find(faults.begin(), faults.end(), expected), faults.end()) << expected.ToUtf8();

    // Written at index 3 although read from index 0: the kept text belongs to the profile and goes
    // under whatever number it is saved as.
    TMemIniFile written(u"");
    held->WriteToIni(written, 3);
    EXPECT_EQ(written.ReadString(kProfileSection, ProfileKey("VideoEncoder", 3), u""), u"12");
    EXPECT_EQ(written.ReadString(kProfileSection, ProfileKey("AudioEncoder", 3), u""), u"aac-he");

    Run(held, {[&] {
        TFrameProfile& frame = *Editor().FrameProfile;
        EXPECT_EQ(frame.cbbVideoEncoder->Text(), u"12（不可用：本程序不认识这个编码器）");
        EXPECT_EQ(frame.cbbAudioEncoder->Text(), u"aac-he（不可用：本程序不认识这个编码器）");
        frame.edtDescript->SetText(u"旧版");
        EXPECT_EQ(held->UnknownVideoEncoder(), u"12") << "another change leaves it";
        Editor().actExit->Execute();
        ASSERT_EQ(boxes_.Boxes.size(), 1u);
        const String& text = boxes_.Boxes[0].Text;
        EXPECT_NE(text.find(u"输出设置“旧版”不能用于转换"), String::npos) << text.ToUtf8();
        EXPECT_NE(text.find(u"视频编码器 12 不可用"), String::npos) << text.ToUtf8();
        Editor().Close();
    }});
    // A choice in the editor replaces the unknown value.
    held->SetVideoEncoder(TCustomVideoEncoder::MPEG4);
    // Setting a known encoder clears the text kept from the file.
    EXPECT_TRUE(held->UnknownVideoEncoder().IsEmpty());
}

// Every profile the program brings can be converted with here.
TEST_F(ProfileEditor, EveryBuiltinCustomProfileIsUsable) {
    for (int i = 0; i < profiles_.Count(); ++i)
        if (const auto* profile = dynamic_cast<const TAVCustomAudioProfile*>(profiles_.Items(i))) {
            // The message after the assertion is evaluated only when it fails, that is when the
            // list has at least one entry, so front() is not called on an empty vector.
            const std::vector<String> faults = ProfileFaults(*profile);
            EXPECT_TRUE(faults.empty()) << profile->Description().ToUtf8() << ": " << faults.front().ToUtf8();
        }
}

// Enter, wherever the focus is, saves and closes as "保存并退出" does; Escape
// closes as the close box does, saving nothing.
TEST_F(ProfileEditor, EnterSavesAndClosesAndEscapeClosesWithoutSaving) {
    TAVProfile* mp4 = FirstOf(TProfileCategory::pcCommonVideo, true);
    // The return type is spelled out because the list box and the edit have different pointer
    // types, and both lambdas go into the same std::function member.
    const auto profiles = [](TFormEditProfile& editor) -> TWinControl* { return editor.lstProfile; };
    const auto description = [](TFormEditProfile& editor) -> TWinControl* { return editor.FrameProfile->edtDescript; };
    const struct {
        const char* name;
        UINT key;
        std::function<TWinControl*(TFormEditProfile&)> focused;
        bool saved;
    } cases[] = {{"Enter in the profiles", VK_RETURN, profiles, true},
                 {"Enter in the description", VK_RETURN, description, true},
                 {"Escape in the profiles", VK_ESCAPE, profiles, false},
                 {"Escape in the description", VK_ESCAPE, description, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A file left by the previous case would make an Escape case look saved. Removing a file
        // that is not there is not an error.
        std::filesystem::remove(iniFile_.ToUtf8());
        // Focus is set in one step and the key pressed in the next. Nothing here calls Close or
        // the exit action, so the run ends only if the key itself closes the editor.
        EXPECT_EQ(Run(mp4, {[&] { c.focused(Editor())->SetFocus(); }, [&] { DesktopPress(c.key); }}), mp4);
        EXPECT_EQ(FileExists(iniFile_), c.saved);
    }
    EXPECT_TRUE(boxes_.Boxes.empty());
}

// Closed unsaved, by Escape or the close box, the editor leaves the profiles
// as it found them: the same objects in the same order with the same values,
// the one it added gone and the one it deleted back; it returns the profile
// it was opened at.
TEST_F(ProfileEditor, ClosedUnsavedItLeavesTheProfilesAsTheyWere) {
    // Takes the values of the custom profiles as one text by saving them to an ini object that is
    // not written to disk. Two such texts are equal only if the values and their order are.
    const auto customValues = [this] {
        TMemIniFile ini{String()};
        profiles_.SaveCustomProfiles(ini);
        TStringList lines;
        ini.GetStrings(lines);
        return lines.Text();
    };
    // Keeps the pointers, so comparing two lists checks identity and order: a restored copy of a
    // deleted profile would not pass.
    const auto listed = [this] {
        std::vector<TAVProfile*> list;
        for (int i = 0; i < profiles_.Count(); ++i) list.push_back(profiles_.Items(i));
        return list;
    };
    const struct {
        const char* name;
        std::function<void()> close;
    } cases[] = {{"Escape", [] { DesktopPress(VK_ESCAPE); }}, {"the close box", [] { Editor().Close(); }}};
    // Confirms the deletion in the first step; with another answer the profile would stay listed.
    boxes_.Answer = IDYES;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(iniFile_.ToUtf8());
        auto* mp4 = dynamic_cast<TAVCustomVideoProfile*>(FirstOf(TProfileCategory::pcCommonVideo, true));
        const std::vector<TAVProfile*> before = listed();
        const String valuesBefore = customValues();
        const String description = mp4->Description();
        const int bitrate = mp4->VideoBitrate();
        EXPECT_EQ(Run(mp4, {[&] {
                                TFrameProfile& frame = *Editor().FrameProfile;
                                // Picks a rate that differs from the present one, so there is a
                                // real change to take back: 1200 becomes 800, anything else
                                // becomes 1200.
                                Choose(frame.cbbVideoBitrate, bitrate == 1200 ? u"800" : u"1200");
                                frame.edtDescript->SetText(u"changed");
                                // The profile is edited first and deleted afterwards, so closing
                                // has to undo both on the same object.
                                Editor().actDelProfile->Execute();
                            },
                            [&] { Editor().actNewMusic->Execute(); },
                            [&] {
                                // One deleted and one added leave the count as it was, so the
                                // count alone does not show the deletion; the IndexOf check does.
                                ASSERT_EQ(profiles_.Count(), int(before.size()));
                                EXPECT_EQ(profiles_.IndexOf(mp4), -1) << "deleted";
                                c.close();
                            }}),
                  mp4);
        // The deleted profile must come back as the same object at its old place. The editor
        // therefore has to keep it alive until it closes, and the checks below read through that
        // pointer.
        EXPECT_EQ(listed(), before);
        EXPECT_EQ(customValues(), valuesBefore);
        EXPECT_EQ(mp4->Description(), description);
        EXPECT_EQ(mp4->VideoBitrate(), bitrate);
        EXPECT_FALSE(FileExists(iniFile_));
    }
}

// The toolbar before the lists is a Tab stop: a profile is added and deleted
// by keys alone.
TEST_F(ProfileEditor, TheToolbarIsReachedByTabAndAddsAndDeletesByKeys) {
    TAVProfile* mp4 = FirstOf(TProfileCategory::pcCommonVideo, true);
    const int before = profiles_.Count();
    boxes_.Answer = IDYES;
    // Handles the messages at once, so the effect of the keys can be checked within the same step.
    const auto press = [](std::initializer_list<uint16_t> keys) {
        for (uint16_t key : keys) DesktopPress(key);
        Application().ProcessMessages();
    };
    TAVProfile* added = nullptr;
    Run(mp4, {[&] {
                  TFormEditProfile& editor = Editor();
                  editor.lstCategory->SetFocus();
                  // Shift+Tab goes backwards from the category list, and the toolbar is the stop
                  // before it.
                  DesktopPressWith(VK_SHIFT, VK_TAB);
                  Application().ProcessMessages();
                  ASSERT_EQ(editor.ActiveControl(), editor.tbProfiles);
                  press({VK_SPACE});
                  ASSERT_EQ(profiles_.Count(), before + 1) << "添加音频输出";
                  added = editor.FrameProfile->Profile();
                  EXPECT_NE(dynamic_cast<TAVCustomAudioProfile*>(added), nullptr);
                  // Focus must stay on the toolbar after the profile is added, or the arrow keys
                  // below would go to another control.
                  EXPECT_EQ(editor.ActiveControl(), editor.tbProfiles);
                  // Two moves to the right of the add button reach the delete button, which asks
                  // first; the preset answer is yes.
                  press({VK_RIGHT, VK_RIGHT, VK_SPACE});
                  EXPECT_EQ(boxes_.Boxes.size(), 1u) << "删除 asks";
                  // Only the address is looked up here; the deleted object is not read.
                  EXPECT_EQ(profiles_.IndexOf(added), -1);
                  EXPECT_EQ(profiles_.Count(), before);
                  // The unfinished audio profile is gone by now, so the exit has no faults to
                  // report and closes the editor.
                  editor.actExit->Execute();
              }});
    EXPECT_EQ(profiles_.Count(), before);
}

TEST_F(ProfileEditor, ABitRateOutsideTheListShowsNoSelectionAndStaysUnlessPicked) {
    auto* mp4 = dynamic_cast<TAVCustomVideoProfile*>(FirstOf(TProfileCategory::pcCommonVideo, true));
    // Neither 777 nor the 100 below is an entry of its combo, so both show no selection, index -1.
    mp4->SetVideoBitrate(777);
    mp4->SetAudioBitrate(100);
    Run(mp4, {[&] {
        TFrameProfile& frame = *Editor().FrameProfile;
        EXPECT_EQ(frame.cbbVideoBitrate->ItemIndex(), -1);
        EXPECT_EQ(frame.cbbAudioBitrate->ItemIndex(), -1);
        // A handler that copied all the combos into the profile would overwrite both rates from
        // their empty selections; changing the frame rate must write the frame rate alone.
        Choose(frame.cbbFrameRate, u"25");
        EXPECT_EQ(mp4->VideoBitrate(), 777) << "another change leaves it";
        EXPECT_EQ(mp4->AudioBitrate(), 100);
        Choose(frame.cbbVideoBitrate, u"1200");
        // The audio rate can be fractional, so it is compared as a double below.
        Choose(frame.cbbAudioBitrate, u"12.2");
        Editor().actExit->Execute();
    }});
    EXPECT_EQ(mp4->VideoBitrate(), 1200);
    EXPECT_DOUBLE_EQ(mp4->AudioBitrate(), 12.2);
    EXPECT_EQ(mp4->FrameRate(), TCustomFrameRate::r25);
}

TEST_F(ProfileEditor, DeleteAsksFreesOnYesAndNeverReturnsAFreedProfile) {
    TAVProfile* mp4 = FirstOf(TProfileCategory::pcCommonVideo, true);
    const int before = profiles_.Count();
    boxes_.Answer = IDNO;
    // With the answer no, the profile stays listed and the editor stays up, so a second step
    // closes it.
    EXPECT_EQ(Run(mp4, {[&] { Editor().actDelProfile->Execute(); }, [&] { Editor().Close(); }}), mp4);
    ASSERT_EQ(boxes_.Boxes.size(), 1u);
    EXPECT_EQ(boxes_.Boxes[0].Text, u"Are you sure to delete the profile?");
    EXPECT_EQ(profiles_.Count(), before);

    boxes_.Answer = IDYES;
    // Kept across the steps so that the second one can look at the same form's list after the
    // deletion.
    TFormEditProfile* shown = nullptr;
    int selectedBefore = -1;
    TAVProfile* returned = Run(mp4, {[&] {
                                         shown = &Editor();
                                         const int item = shown->lstProfile->ItemIndex();
                                         selectedBefore = item;
                                         shown->actDelProfile->Execute();
                                     },
                                     [&] {
                                         // The selection moves to the row above the deleted one,
                                         // or stays at the top: row 3 gives 2, row 0 gives 0.
                                         const int expected = std::max(0, selectedBefore - 1);
                                         EXPECT_EQ(shown->lstProfile->ItemIndex(), expected);
                                         Editor().actExit->Execute();
                                     }});
    EXPECT_EQ(profiles_.Count(), before - 1);
    // The profile the editor was opened at no longer exists, so the result must be one still in
    // the list, or null. The pointers are compared and mp4 is not read again.
    EXPECT_EQ(profiles_.IndexOf(returned) >= 0 || returned == nullptr, true);
    EXPECT_NE(returned, mp4) << "freed";
}

TEST_F(ProfileEditor, AFixedDiscProfileShowsWhatItAppliesInDisabledControls) {
    TAVProfile* dvd = nullptr;
    // The loop does not stop at a match, so the last DVD profile in the list is used.
    for (int i = 0; i < profiles_.Count(); ++i)
        if (dynamic_cast<TAVDvdProfile*>(profiles_.Items(i))) dvd = profiles_.Items(i);
    ASSERT_NE(dvd, nullptr);
    const String description = dvd->Description();
    Run(dvd, {[&] {
        TFrameProfile& frame = *Editor().FrameProfile;
        EXPECT_EQ(frame.Profile(), dvd);
        EXPECT_EQ(frame.cbbVideoEncoder->Text(), u"MPEG2VIDEO");
        EXPECT_EQ(frame.cbbAudioEncoder->Text(), u"AC3");
        EXPECT_EQ(frame.cbbFormat->Text(), u"DVD");
        EXPECT_EQ(frame.cbbSampleRate->Text(), u"48000");
        EXPECT_EQ(frame.cbbAudioBitrate->Text(), u"448");
        EXPECT_EQ(frame.cbbVideoBitrate->Text(), u"6000");
        // The list type is written out because combos and edits have different pointer types, from
        // which no common element type could be deduced.
        for (TWinControl* control : std::initializer_list<TWinControl*>{
                 frame.cbbVideoEncoder, frame.cbbFrameSize, frame.cbbSampleRate, frame.edtDescript, frame.cbbFormat})
            EXPECT_FALSE(control->Enabled());
        // Choose calls the handler directly and so gets past the disabled state: the frame itself
        // has to refuse to write into a fixed profile.
        Choose(frame.cbbFrameSize, u"vga(640x480)");
        frame.edtDescript->SetText(u"changed");
        Editor().Close();
    }});
    EXPECT_EQ(dvd->Description(), description) << "nothing writes into a fixed profile";
}

} // namespace

namespace {

// The editor as the wizards open it: over the data module's profiles,
// saving them into the data folder.
TEST(ProfileEditorDialog, EditsTheDataModulesProfilesAndSavesThemInTheDataFolder) {
    // Started before the data module and so destroyed after it.
    TStartedShellUnits units;
    TdmGlobal module(nullptr);
    module.DataModuleCreate();
    TAVProfileList& profiles = *module.profileList();
    TAVProfile* profile = nullptr;
    for (int i = 0; i < profiles.Count() && !profile; ++i)
        if (dynamic_cast<TAVCustomVideoProfile*>(profiles.Items(i))) profile = profiles.Items(i);
    ASSERT_NE(profile, nullptr);
    const int before = profiles.Count();
    {
        // The fixture's helpers are not available here, so the steps find the form themselves. The
        // enclosing block ends the steps object before the results are checked.
        const TIdleSteps idle({[] {
                                   auto* editor = dynamic_cast<TFormEditProfile*>(Screen().ActiveForm());
                                   ASSERT_NE(editor, nullptr);
                                   editor->actNewMusic->Execute();
                                   TFrameProfile& frame = *editor->FrameProfile;
                                   // Extension, sample rate and audio bit rate are filled in so
                                   // that the exit in the next step is accepted.
                                   frame.edtExtension->SetText(u".m4a");
                                   for (const auto& [combo, text] : {std::pair{frame.cbbSampleRate, u"44100"},
                                                                     std::pair{frame.cbbAudioBitrate, u"128"}}) {
                                       combo->SetItemIndex(ComboItemOf(*combo, text));
                                       combo->OnChange(combo);
                                   }
                               },
                               [] { dynamic_cast<TFormEditProfile*>(Screen().ActiveForm())->actExit->Execute(); }});
        // The pointer is passed by reference: the dialog replaces it with the profile that was
        // current when it closed.
        EditProfileDialog(profile);
    }
    ASSERT_EQ(profiles.Count(), before + 1);
    // New profiles go to the end, so the old count is the index of the added one.
    EXPECT_EQ(profile, profiles.Items(before)) << "the new profile is the current one";
    EXPECT_NE(dynamic_cast<TAVCustomAudioProfile*>(profile), nullptr);
    int customs = 0;
    for (int i = 0; i < profiles.Count(); ++i) customs += dynamic_cast<TAVCustomAudioProfile*>(profiles.Items(i)) != nullptr;
    // Read back from the profile file itself, so this shows that the dialog wrote to disk and did
    // not just change the list in memory.
    TMemIniFile saved(ProfilesFileName());
    ASSERT_EQ(saved.ReadInteger(kProfileSection, u"ProfileCount", -1), customs);
    EXPECT_EQ(saved.ReadString(kProfileSection, ProfileKey("Description", customs - 1), u""), u"New Audio Profile");
}

} // namespace
