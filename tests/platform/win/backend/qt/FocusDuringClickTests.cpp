// The desktop's focus reports come on the window manager's schedule, also
// while a button of ours is held down: a report that leaves our activation as
// it is must not cost the click.

#include <QGuiApplication>
#include <QTest>

#include "PresenterFixture.h"

namespace {

constexpr int kStartId = 7;

// A form disabled by a modal form it owns (as a wizard owned by the main
// form), whose button the user is about to click.
class FocusDuringClickTest : public PresenterTest {
protected:
    void SetUp() override {
        PresenterTest::SetUp();
        main_ = Show(WS_OVERLAPPEDWINDOW, RECT{100, 100, 700, 600});
        wizard_ = Show(WS_POPUP | WS_CAPTION | WS_SYSMENU, RECT{200, 150, 600, 450}, 0, main_);
        EnableWindow(main_, FALSE);
        button_ = CreateWindowExW(0, u"BUTTON", u"开始转!", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 250,
                                  200, 100, 30, wizard_, HMENU(intptr_t(kStartId)), nullptr, nullptr);
        other_ = CreateWindowExW(0, u"BUTTON", u"取消", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 20, 200,
                                 100, 30, wizard_, nullptr, nullptr, nullptr);
        SetActiveWindow(wizard_);
        SetFocus(other_);
        SettleDesktop();
        ASSERT_EQ(GetActiveWindow(), wizard_);
        ASSERT_EQ(QGuiApplication::focusWindow(), QtWindow(wizard_));
        ClearRecord();
    }

    // Qt reports the desktop's focus to the presenter through this signal.
    static void Report(QWindow* focus) {
        emit static_cast<QGuiApplication*>(QCoreApplication::instance())->focusWindowChanged(focus);
    }

    bool Clicked() const {
        for (const TRecord& r : Recorded({WM_COMMAND}))
            if (r.hwnd == wizard_ && LOWORD(r.wParam) == kStartId && HIWORD(r.wParam) == BN_CLICKED) return true;
        return false;
    }

    HWND main_ = nullptr, wizard_ = nullptr, button_ = nullptr, other_ = nullptr;
};

TEST_F(FocusDuringClickTest, FocusReportsBetweenPressAndReleaseKeepTheClick) {
    struct Case {
        const char* name;
        std::vector<int> reports; // 0: nobody, 1: the disabled owner, 2: the form itself
    };
    const Case cases[] = {
        {"the form itself again", {2}},
        {"the disabled owner", {1}},
        {"the owner, then the form", {1, 2}},
        {"nobody, then the owner, then the form", {0, 1, 2}},
        {"nobody, then the form", {0, 2}},
        {"nobody, then the owner", {0, 1}},
        {"the owner, nobody, the form", {1, 0, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetFocus(other_);
        SettleDesktop();
        ClearRecord();
        QWindow* const windows[] = {nullptr, QtWindow(main_), QtWindow(wizard_)};
        QTest::mousePress(QtWindow(wizard_), Qt::LeftButton, Qt::NoModifier, QtPoint(button_, 10, 10));
        SettleDesktop();
        ASSERT_EQ(GetCapture(), button_);
        for (int report : c.reports) {
            Report(windows[report]);
            SettleDesktop();
        }
        QTest::mouseRelease(QtWindow(wizard_), Qt::LeftButton, Qt::NoModifier, QtPoint(button_, 10, 10));
        SettleDesktop();
        EXPECT_TRUE(Clicked());
        EXPECT_EQ(GetActiveWindow(), wizard_);
        EXPECT_EQ(GetFocus(), button_);
        Report(QtWindow(wizard_)); // where the desktop's focus settles
        SettleDesktop();
    }
}

// Another program that really took the focus during the press has it after
// the release: the form leaves its activation once the click is whole, and
// not when the focus came back before the release or before the thread took
// the release.
TEST_F(FocusDuringClickTest, FocusStillAwayAtTheReleaseDeactivatesAfterTheClick) {
    enum class Back { Never, BeforeTheRelease, BeforeTheReleaseIsTaken };
    for (Back back : {Back::Never, Back::BeforeTheRelease, Back::BeforeTheReleaseIsTaken}) {
        SCOPED_TRACE(int(back));
        SetActiveWindow(wizard_);
        Report(QtWindow(wizard_));
        SettleDesktop();
        ClearRecord();
        QTest::mousePress(QtWindow(wizard_), Qt::LeftButton, Qt::NoModifier, QtPoint(button_, 10, 10));
        SettleDesktop();
        Report(nullptr);
        SettleDesktop();
        EXPECT_EQ(GetActiveWindow(), wizard_);
        if (back == Back::BeforeTheRelease) Report(QtWindow(wizard_));
        QTest::mouseRelease(QtWindow(wizard_), Qt::LeftButton, Qt::NoModifier, QtPoint(button_, 10, 10));
        if (back == Back::BeforeTheReleaseIsTaken) Report(QtWindow(wizard_));
        SettleDesktop();
        EXPECT_TRUE(Clicked());
        if (back != Back::Never) {
            EXPECT_EQ(GetActiveWindow(), wizard_);
            EXPECT_TRUE(MessagesOf(wizard_, {WM_ACTIVATE}).empty());
            continue;
        }
        EXPECT_EQ(GetActiveWindow(), nullptr);
        // The release reached the button before the form heard it was left.
        const auto order = Recorded({WM_COMMAND, WM_ACTIVATE});
        ASSERT_EQ(order.size(), 2u);
        EXPECT_EQ(order[0].message, UINT(WM_COMMAND));
        EXPECT_EQ(order[1].message, UINT(WM_ACTIVATE));
        EXPECT_EQ(LOWORD(order[1].wParam), WA_INACTIVE);
    }
}

} // namespace
