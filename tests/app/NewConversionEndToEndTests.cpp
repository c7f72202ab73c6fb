// The new-conversion wizard from the main window to a converted file: Ctrl+N,
// a clip chosen through our own file dialog, a built-in profile, a category,
// marks and a text effect.

#include <gtest/gtest.h>

#include <filesystem>

#include "MainWindowFixture.h"
#include "WizardSteps.h"
#include "app/effects/FilterPage.h"
#include "app/effects/VideoFilters.h"
#include "app/profiles/ProfileChoice.h"
#include "app/wizards/CategoryPicker.h"
#include "app/wizards/NewConversionForm.h"
#include "app/wizards/SourcePreview.h"
#include "controls/XcFilenameEdit.h"
#include "controls/XcWizard.h"
#include "filtersprofiles/FilterTestFiles.h"
#include "platform/ui/Screen.h"
#include "platform/ui/dialogs/FileDialogForm.h"
#include "platform/ui/stdctrls/ComboBox.h"
#include "platform/win/desktop/Desktop.h"
#include "platform/win/message/Messages.h"
#include "platform/win/shell/FileChooser.h"
#include "preview/SeekBar.h"

namespace {

// Pictures a second of the test clip: 4 * 10 pictures make four seconds. One picture, a tenth of a
// second, is also the tolerance for the converted length.
constexpr int kClipRate = 10;

// A white text in the picture's top left corner, taken without its dialog.
class TCornerText : public TOverlayTextFilter {
public:
    TCornerText() {
        SetText(u"ABC");
        SetFontSize(40);
        SetX(4);
        SetY(4);
        SetFontColor(clWhite);
        SetFontFile(kChineseFontFile);
    }
    // Answers as an accepted dialog would, so that the effects page keeps the effect.
    bool ExecuteNew() override { return true; }
};

TFormNewConversion& UpWizard() {
    auto* wizard = dynamic_cast<TFormNewConversion*>(Screen().ActiveForm());
    // Throws because a function that returns a reference cannot use the ASSERT macros, which
    // return without a value.
    if (!wizard) throw Exception("the wizard is not up");
    return *wizard;
}

void SelectText(TComboBox* combo, const String& text) {
    combo->SetItemIndex(combo->Items()->IndexOf(text));
    combo->OnChange(combo);
}

TEST_F(MainWindowRunTest, CtrlNConvertsTheMarkedPartOfAClipChosenInTheWizardWithItsText) {
    // The entries replaced here are kept and put back after the run, as is the file dialog's mode;
    // both are shared by the whole program.
    const TWizardEntries doubles = SetWizardEntries({RunNewConversionWizard, nullptr});
    SetFileDialogMode(TFileDialogMode::fdOwnOnly);
    const String clip = Folder("端到端 clip.avi");
    WriteTestMedia(clip, {VideoTrack(160, 120), AudioTrack(1)}, 4 * kClipRate);
    Start();

    TaskList().SetFocus();
    DesktopPressWith(VK_CONTROL, 'N');
    // The steps stand ready before messages are processed, because the wizard and its file dialog
    // run modally inside that one call, and it returns after the last step has finished the
    // wizard.
    const TWizardSteps steps({
        [] {
            TXcFilenameEdit* source = UpWizard().edtSource;
            source->EditButton()->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 3));
            source->EditButton()->Perform(WM_LBUTTONUP, 0, MAKELPARAM(3, 3));
        },
        [&] {
            auto* dialog = dynamic_cast<TFileDialogForm*>(Screen().ActiveForm());
            ASSERT_NE(dialog, nullptr) << "our own file dialog is up";
            dialog->FileNameControl()->SetFocus();
            for (char16_t c : clip) {
                // VK_PACKET carries a character itself, so the Chinese name can be typed under any
                // keyboard layout.
                DesktopKey(VK_PACKET, true, String(1, c));
                DesktopKey(VK_PACKET, false);
            }
            DesktopPress(VK_RETURN);
        },
        [&] {
            TFormNewConversion& wizard = UpWizard();
            ASSERT_EQ(wizard.edtSource->FileName(), clip);
            // The category goes first, since choosing it fills the list in which the profile is
            // looked up.
            SelectText(wizard.ProfileChoice->cbbCategory, u"常用视频");
            SelectText(wizard.ProfileChoice->cbbProfile, u"MP4 视频 兼容旧设备 (MPEG-4 + AAC, 原始尺寸)");
            wizard.edtCategory->SetCategoryId(1);
            wizard.edtCategory->SetCategoryPath(output_);
            wizard.edtCategory->OnChange(wizard.edtCategory);
            // Marks at 1 and 3 seconds keep two of the clip's four seconds, the length expected of
            // the output.
            wizard.FramePreview->tbTime->SetSelStart(1);
            wizard.FramePreview->tbTime->SetSelEnd(3);
            wizard.FilterPage->AddNew(std::make_unique<TCornerText>());
            wizard.wizNewConversion->ButtonFinish()->Control()->Click();
            // The empty message wakes the modal loop, which then sees the result of the click.
            PostMessageW(wizard.Handle(), WM_NULL, 0, 0);
        },
    });
    Application().ProcessMessages();
    SetFileDialogMode(TFileDialogMode::fdDesktopThenOwn);
    SetWizardEntries(doubles);

    ASSERT_EQ(Root()->Tasks().size(), 1u);
    TAVTask* task = Root()->Tasks().front().get();
    const String output = task->Settings()->TargetFile();
    EXPECT_EQ(output, output_ + u"/端到端 clip.mp4");
    // A finished task leaves the current run.
    bool finished = false;
    // The flag is set from the task's own destruction. The task must not be touched after that,
    // which is why the output's name was copied out before.
    task->AddDestroyObserver([&](TNodeObject*) { finished = true; });
    ASSERT_TRUE(PumpUntil([&] { return finished; }));
    EXPECT_TRUE(boxes_.Boxes.empty());
    const TTestMediaInfo info = ReadTestMedia(output);
    EXPECT_NEAR(info.duration, 2.0, 1.0 / kClipRate);

    // The clip's pictures are of one grey each: the text brightens its corner only.
    const double inked = TestPictureLuma(output, 5, 4, 8, 60, 30);
    const double plain = TestPictureLuma(output, 5, 96, 80, 60, 30);
    EXPECT_GT(inked, plain + 10) << "the text's ink";
}

} // namespace
