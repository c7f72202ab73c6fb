#pragma once
// Desktop alert tests start from a primary 1920 x 1080 monitor with a
// 40-pixel bottom panel, the pointer far from the alerts and a shown main
// form that holds the activation and the focus; a desktop that moves windows
// as a window manager does drags them.

#include <gtest/gtest.h>

#include <memory>

#include "controls/XcDesktopAlert.h"
#include "controls/XcDesktopAlertStack.h"
#include "platform/ui/ControlFixture.h"
#include "platform/ui/StartedUiUnits.h"
#include "platform/win/User.h"
#include "platform/win/paint/Surface.h"
#include "platform/win/system/SystemMetrics.h"
#include "platform/win/window/Windows.h"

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

// A desktop that moves a window itself once asked, as a window manager does:
// from the pointer's place then, the window follows the pointer until the
// desktop sees the button's next release. A release that came before it was
// asked is not seen: the window follows until the next click.
class TXcMovingDesktop : public TMemoryPresenter {
public:
    bool StartSystemMove(HWND hwnd) override {
        RECT r;
        GetWindowRect(hwnd, &r);
        GetCursorPos(&from_);
        moving_ = hwnd;
        origin_ = {r.left, r.top};
        return true;
    }
    // The user's hands.
    void Press(TPoint at) { DesktopMouseButton(TDesktopButton::Left, true, {at.X, at.Y}); }
    void Release(TPoint at) {
        DesktopMouseButton(TDesktopButton::Left, false, {at.X, at.Y});
        moving_ = nullptr;
    }
    void MoveTo(TPoint at) {
        DesktopMouseMove({at.X, at.Y});
        if (moving_) DesktopMoveWindow(moving_, {origin_.x + at.X - from_.x, origin_.y + at.Y - from_.y});
    }

private:
    HWND moving_ = nullptr;
    POINT from_{}, origin_{};
};

// The moving desktop in force while in scope; after it, the window system's
// own presenter again and the alert stack at its default place.
class TMovingDesktopScope {
public:
    TMovingDesktopScope() : desktop_(std::make_shared<TXcMovingDesktop>()) { SetPresenter(desktop_); }
    ~TMovingDesktopScope() {
        SetPresenter(nullptr);
        DefaultAlertStack()->SetPosition(dapBottomRight);
    }
    TMovingDesktopScope(const TMovingDesktopScope&) = delete;
    TMovingDesktopScope& operator=(const TMovingDesktopScope&) = delete;
    TXcMovingDesktop* operator->() const noexcept { return desktop_.get(); }

private:
    std::shared_ptr<TXcMovingDesktop> desktop_;
};
