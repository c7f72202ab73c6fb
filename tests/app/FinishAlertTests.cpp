// The finish alert on the offscreen desktop and the test clock.

#include <gtest/gtest.h>

#include "RecordingMessageBoxes.h"
#include "ShellFolders.h"
#include "app/program/DataModule.h"
#include "app/tasks/FinishAlert.h"
#include "controls/DesktopAlertFixture.h"
#include "controls/XcDesktopAlertForm.h"
#include "controls/XcLabel.h"
#include "controls/XcWorkAreas.h"
#include "platform/ui/Application.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/graphics/Bitmap.h"
#include "platform/ui/stdctrls/Image.h"
#include "platform/ui/stdctrls/StdButtons.h"
#include "platform/win/shell/RecordingDesktopServices.h"

namespace {

class FinishAlert : public XcDesktopAlertTest {
protected:
    void SetUp() override {
        XcDesktopAlertTest::SetUp();
        file_ = String((folders_.Folder() / "clip.mp4").string());
        WriteWholeFile(file_.ToUtf8(), "converted");
    }

    // The alert's added button of that caption.
    static TButton* Button(TAVDesktopAlert* alert, const String& caption) {
        TXcFormDesktopAlert* form = alert->AlertForm();
        for (int i = 0; i < form->ControlCount(); ++i)
            if (auto* button = dynamic_cast<TButton*>(form->Controls(i)); button && button->Caption() == caption)
                return button;
        return nullptr;
    }

    TShellFolders folders_;
    TRecordingMessageBoxes boxes_;
    TMessageBoxServiceScope boxesInstalled_{boxes_};
    TRecordingDesktopServices desktop_;
    String file_;
};

// Tells whether the watched component was freed.
class TFreeWatch : public TComponent {
public:
    explicit TFreeWatch(TComponent* watched) : TComponent(nullptr) { watched->FreeNotification(this); }
    bool freed = false;

protected:
    void Notification(TComponent* component, TOperation operation) override {
        TComponent::Notification(component, operation);
        if (operation == TOperation::opRemove) freed = true;
    }
};

// At the program's end the application frees its components: an alert still
// up goes with them, its popup and buttons too.
TEST_F(FinishAlert, AnAlertStillUpGoesWithTheApplicationsComponents) {
    TAVDesktopAlert* alert = ShowFinishAlert(file_);
    PumpMessages();
    const TFreeWatch watch(alert);
    Application().DestroyComponents();
    EXPECT_TRUE(watch.freed);
}

// (A path that fits in the alert: a longer one shows shortened, below.)
TEST_F(FinishAlert, NamesTheFileAtTheWorkAreasCornerForFortySeconds) {
    const String file = u"/home/user/Conversion/旅行.mp4";
    const String given = u" " + file + u" ";
    TAVDesktopAlert* alert = ShowFinishAlert(given);
    PumpMessages();
    EXPECT_EQ(alert->OutputFile(), file);
    EXPECT_EQ(alert->HeaderText(), String(u"任务完成"));
    EXPECT_EQ(alert->MessageText(), given + u" 点我打开目录.");
    EXPECT_EQ(alert->PopupForm()->BoundsRect(), (TRect{1650, 890, 1920, 1040}));
    TXcFormDesktopAlert* form = alert->AlertForm();
    for (const auto& [caption, left] : {std::pair{u"Folder", 105}, std::pair{u"Close", 195}}) {
        TButton* button = Button(alert, caption);
        ASSERT_NE(button, nullptr) << String(caption).ToUtf8();
        EXPECT_EQ(button->Left(), left);
        EXPECT_EQ(button->Width(), 60);
        EXPECT_EQ(button->Height(), 23);
        EXPECT_EQ(form->ClientHeight() - button->Top() - button->Height(), TAVDesktopAlert::kButtonBottomMargin);
    }
    ElapseInTicks(250 + 39'000);
    EXPECT_TRUE(form->AlertFormVisible());
    ClickOn(Button(alert, u"Close"));
    PumpMessages();
}

TEST_F(FinishAlert, TheMessageAndFolderShowTheFileAndAGoneFileIsReported) {
    TAVDesktopAlert* alert = ShowFinishAlert(file_);
    PumpMessages();
    TXcFormDesktopAlert* form = alert->AlertForm();
    form->MessageLabel()->OnClick(form->MessageLabel());
    alert->AlertButtonClick(Button(alert, u"Folder"));
    ASSERT_EQ(desktop_.Requests.size(), 2u);
    for (const auto& request : desktop_.Requests) {
        EXPECT_EQ(request.Kind, String(u"RevealFile"));
        EXPECT_EQ(request.Target, file_);
    }
    std::filesystem::remove(file_.ToUtf8());
    form->MessageLabel()->OnClick(form->MessageLabel());
    ASSERT_EQ(boxes_.Boxes.size(), 1u);
    EXPECT_EQ(boxes_.Boxes[0].Text, file_ + u" does not exists.");
    EXPECT_EQ(desktop_.Requests.size(), 2u);
    EXPECT_TRUE(form->AlertFormVisible());
    alert->CloseAlert();
    PumpMessages();
}

// A batch finishes many tasks within an alert's forty seconds: alerts stacked
// past the work area's top would be out of sight, and each holds its window's
// pictures, so the oldest close and only what the work area holds stays up.
TEST_F(FinishAlert, ABatchOfFinishesKeepsOnlyTheAlertsTheWorkAreaHolds) {
    std::vector<TAVDesktopAlert*> shown;
    for (int i = 0; i < 40; ++i) {
        shown.push_back(ShowFinishAlert(file_));
        PumpMessages();
    }
    const size_t room = size_t(DesktopWorkArea().Height() / shown.back()->PopupForm()->Height());
    ASSERT_GT(room, 1u);
    EXPECT_EQ(TAVDesktopAlert::LiveCount(), room);
    TRect newest = shown.back()->PopupForm()->BoundsRect();
    EXPECT_GE(newest.Top, DesktopWorkArea().Top);
    for (auto alert = shown.end() - std::ptrdiff_t(room); alert != shown.end(); ++alert) {
        EXPECT_FALSE((*alert)->Closing());
        EXPECT_TRUE((*alert)->AlertForm()->AlertFormVisible());
    }
    for (auto alert = shown.end() - std::ptrdiff_t(room); alert != shown.end(); ++alert) (*alert)->CloseAlert();
    PumpMessages();
    EXPECT_EQ(TAVDesktopAlert::LiveCount(), 0u);
}

// A path too long for the alert shows shortened in its middle, the message
// held above the buttons; the alert still opens the file itself.
TEST_F(FinishAlert, ALongPathShowsShortenedInItsMiddleAboveTheButtons) {
    String file = String(folders_.Folder().string());
    for (int i = 0; i < 12; ++i) file += u"/\u5f88\u957f\u7684\u76ee\u5f55\u540d\u79f0" + String(std::to_string(i));
    file += u"/clip.mp4";
    TAVDesktopAlert* alert = ShowFinishAlert(file);
    PumpMessages();
    TXcFormDesktopAlert* form = alert->AlertForm();
    TXcLabel* label = form->MessageLabel();
    EXPECT_LE(label->Top() + label->Height(), Button(alert, u"Folder")->Top());
    EXPECT_LE(form->MessageTextHeight(), label->Height());
    const String message = alert->MessageText();
    EXPECT_TRUE(message.starts_with(String(file.data(), 12))) << message.ToUtf8();
    EXPECT_NE(Pos(u"...", message), 0) << message.ToUtf8();
    EXPECT_TRUE(message.ends_with(u"clip.mp4 \u70b9\u6211\u6253\u5f00\u76ee\u5f55.")) << message.ToUtf8();
    form->MessageLabel()->OnClick(form->MessageLabel());
    ASSERT_EQ(boxes_.Boxes.size(), 1u);
    EXPECT_EQ(boxes_.Boxes[0].Text, file + u" does not exists.");
    alert->CloseAlert();
    PumpMessages();
}

// The alert shows the data module's picture at its top left on the alert's ground.
TEST_F(FinishAlert, ShowsTheDataModulesPicture) {
    const TdmGlobal module(nullptr);
    TAVDesktopAlert* alert = ShowFinishAlert(file_);
    PumpMessages();
    TXcFormDesktopAlert* form = alert->AlertForm();
    TBitmap shot;
    shot.SetSize(form->Width(), form->Height());
    form->PaintTo(shot.Canvas()->Handle(), 0, 0);
    const TPoint at{form->Image()->Left(), form->Image()->Top()};
    auto near = [](TColor pixel, int r, int g, int b) {
        return std::abs(GetRValue(pixel) - r) < 12 && std::abs(GetGValue(pixel) - g) < 12 &&
               std::abs(GetBValue(pixel) - b) < 12;
    };
    EXPECT_TRUE(near(shot.Canvas()->Pixel(at.X + 23, at.Y + 17), 0x21, 0xA6, 0x5B));
    // A corner the picture leaves free shows the ground beside it.
    EXPECT_EQ(shot.Canvas()->Pixel(at.X, at.Y + 31), shot.Canvas()->Pixel(at.X - 1, at.Y + 31));
    alert->CloseAlert();
    PumpMessages();
}

} // namespace
