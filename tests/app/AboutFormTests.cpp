/*
 * Checks the about form's texts and what a click on its link leads to, both when the desktop
 * services take the request and when they refuse it. Each test sets up the units and recording
 * doubles first and builds the form last, so the form is destroyed before what it relies on.
 */
#include <gtest/gtest.h>

#include "RecordingMessageBoxes.h"
#include "ShellUnits.h"
#include "app/mainwindow/AboutForm.h"
#include "app/mainwindow/HomePage.h"
#include "platform/ui/stdctrls/Label.h"
#include "platform/win/shell/RecordingDesktopServices.h"

namespace {

TEST(AboutForm, ShowsTheProgramsVersionAndOpensTheHomePage) {
    const TStartedShellUnits units;
    TRecordingDesktopServices desktop;
    const auto form = std::make_unique<TFormAbout>(nullptr);
    EXPECT_EQ(form->Caption(), String(u"About..."));
    EXPECT_EQ(form->lblVersion->Caption(), u"Ostrel 视频转换器 " + String(OSTREL_PROJECT_VERSION));
    EXPECT_EQ(form->lblUrl->Caption(), String(u"Ostrel主页：帮助与说明"));
    form->Show();
    // A press and a release at the same point inside the label make up one click.
    form->lblUrl->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(4, 4));
    form->lblUrl->Perform(WM_LBUTTONUP, 0, MAKELPARAM(4, 4));
    // Comparing the whole list also fails on a second request or one of another kind.
    EXPECT_EQ(desktop.Requests,
              (std::vector<TRecordingDesktopServices::TRequest>{{u"OpenDocument", HomePageAddress()}}));
}

// Without a program for web pages the link says so and shows the page's address.
TEST(AboutForm, ALinkNothingOpensIsReportedWithItsAddress) {
    const TStartedShellUnits units;
    TRecordingDesktopServices desktop;
    desktop.Answer = false;
    TRecordingMessageBoxes boxes;
    const TMessageBoxServiceScope boxesInstalled(boxes);
    const auto form = std::make_unique<TFormAbout>(nullptr);
    form->Show();
    form->lblUrl->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(4, 4));
    form->lblUrl->Perform(WM_LBUTTONUP, 0, MAKELPARAM(4, 4));
    // ASSERT rather than EXPECT, since indexing Boxes[0] below needs a recorded box.
    ASSERT_EQ(boxes.Boxes.size(), 1u);
    EXPECT_EQ(boxes.Boxes[0].Text, u"没有程序能打开这个地址：\n" + HomePageAddress());
}

} // namespace
