#pragma once
// Desktop alert tests start from a primary 1920 x 1080 monitor with a
// 40-pixel bottom panel, the pointer far from the alerts and a shown main
// form that holds the activation and the focus.

#include <gtest/gtest.h>

#include "controls/XcDesktopAlert.h"
#include "platform/ui/ControlFixture.h"
#include "platform/ui/StartedUiUnits.h"
#include "platform/win/system/SystemMetrics.h"

class XcDesktopAlertTest : public FormTest {
protected:
    void SetUp() override {
        TDesktopMetrics desktop;
        desktop.Screen = {0, 0, 1920, 1080};
        desktop.WorkArea = {0, 0, 1920, 1040};
        desktop.VirtualScreen = desktop.Screen;
        SetDesktopMetrics(desktop);
        DesktopMouseMove({5, 5});
        mainForm = ShownForm({100, 100, 500, 400});
    }
    void TearDown() override {
        PumpMessages();
        FormTest::TearDown();
    }
    // An alert as the shell makes it: 270 x 150 at the bottom right, fading, 40 s shown.
    TXcDesktopAlert* ShellAlert(TXcDesktopAlert* alert) {
        alert->SetHeaderText(u"任务完成");
        alert->SetMessageText(u"/home/user/Conversion/clip.mp4 点我打开目录.");
        alert->Location()->SetAlwaysResetPosition(false);
        alert->Location()->SetPosition(dapBottomRight);
        alert->Location()->SetWidth(270);
        alert->Location()->SetHeight(150);
        alert->StyleOptions()->SetDisplayDuration(40000);
        return alert;
    }
    // Moves the clock on in steps of the fade's ticks.
    void ElapseInTicks(uint64_t ms) {
        for (uint64_t t = 0; t < ms; t += 25) Elapse(25);
    }

    TDesktopMetricsScope metrics_;
    TStartedUiUnits units_;
    TForm* mainForm = nullptr;
};
