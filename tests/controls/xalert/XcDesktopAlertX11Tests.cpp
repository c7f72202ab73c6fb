// The desktop alert on a real X server (Qt's xcb platform, no window
// manager unless said): another program's window holds the input focus, the
// alert shows at the root window's bottom right above it without taking that
// focus (also when clicked), asks the desktop to keep it above and not to
// focus it, fades through the window's opacity, and the root window shows its
// caption gradient, frame and header ink at their places; alerts coming and
// going keep their places on the stack, and none shows its message in two
// places, also while the program is busy or over a window that never
// repaints; a click on its body is no drag.

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include <QGuiApplication>
#include <xcb/xcb.h>

#include "controls/XcDesktopAlert.h"
#include "controls/XcDesktopAlertForm.h"
#include "controls/XcLabel.h"
#include "platform/ui/ControlFixture.h"
#include "platform/ui/StartedUiUnits.h"
#include "platform/ui/stdctrls/Label.h"
#include "platform/win/backend/qt/DesktopManagers.h"
#include "platform/win/backend/qt/QtDesktop.h"
#include "platform/win/backend/qt/QtPresenter.h"
#include "platform/win/backend/qttest/OffscreenDesktop.h"
#include "platform/win/input/Input.h"
#include "platform/win/system/SystemMetrics.h"
#include "platform/win/toplevel/TopLevel.h"
#include "XServerProbe.h"
#include "XcbDesktopEnvironment.h"
#include "app/xvfb/WindowManager.h"

namespace {

[[maybe_unused]] testing::Environment* const xcbAlertEnvironment =
    testing::AddGlobalTestEnvironment(
        new TXcbDesktopEnvironment("controls_xalert_tests", TXcbDesktopEnvironment::TEvents::CoreOnly));

// The screen of the test server (xvfb-run -s "-screen 0 1024x640x24"); without
// a window manager the work area is the whole screen.
constexpr int kXcX11ScreenWidth = 1024;
constexpr int kXcX11ScreenHeight = 640;

// Another program's window holds the input focus while the alert shows.
class XcDesktopAlertX11Test : public FormTest {
protected:
    void TearDown() override {
        alert_.reset();
        SettleDesktop();
        FormTest::TearDown();
    }

    // An alert as the shell makes it, shown on the test clock.
    TXcDesktopAlert* ShowShellAlert() {
        alert_ = std::make_unique<TXcDesktopAlert>(nullptr);
        alert_->SetHeaderText(u"任务完成");
        alert_->SetMessageText(u"/home/user/Conversion/clip.mp4 点我打开目录.");
        alert_->Location()->SetAlwaysResetPosition(false);
        alert_->Location()->SetPosition(dapBottomRight);
        alert_->Location()->SetWidth(270);
        alert_->Location()->SetHeight(150);
        alert_->StyleOptions()->SetDisplayDuration(40000);
        alert_->Execute();
        Settle();
        return alert_.get();
    }
    // Both connections to the server have done what they asked for.
    void Settle() {
        for (int i = 0; i < 5; ++i) {
            SettleDesktop();
            QGuiApplication::sync();
            x_.Sync();
        }
    }
    // The server has done what the program asked, and the program has handled
    // nothing the server told it since: a program busy with other work.
    static void ServerDidWhatWasAsked() {
        xcb_connection_t* connection = QtXcbConnection();
        std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    }
    // The Nth alert of a batch, shown: its message names a file of its own.
    static TXcDesktopAlert* ShowBatchAlert(size_t n) {
        auto* alert = new TXcDesktopAlert(nullptr);
        alert->SetAutoFree(true);
        alert->SetHeaderText(u"任务完成");
        alert->SetMessageText(u"/home/user/" + String(std::string(n, 'x')) + u".mp4 点我打开目录.");
        alert->Location()->SetAlwaysResetPosition(false);
        alert->Location()->SetPosition(dapBottomRight);
        alert->Location()->SetWidth(270);
        alert->Location()->SetHeight(150);
        alert->StyleOptions()->SetDisplayDuration(40000);
        alert->Execute();
        return alert;
    }
    // Closed as the program closes an alert: freed by a posted message.
    static void CloseAsTheProgramDoes(TXcDesktopAlert* alert) {
        TXcCustomFormDesktopAlert* form = alert->PopupForm();
        TCloseAction action = TCloseAction::caFree;
        form->OnClose(form, action);
    }
    // What the stack's place Slot (from the bottom) shows where Label lies in an alert, inside its frame.
    std::vector<uint32_t> MessageAt(size_t slot, const TRect& label) const {
        const int top = kXcX11ScreenHeight - 150 * int(slot + 1), left = kXcX11ScreenWidth - 270;
        return x_.RootPixels(
            {left + label.Left, top + label.Top, left + label.Right, top + std::min(label.Bottom, 150 - 1)});
    }
    // Text's ink on an alert's light body (a pixel 0xRRGGBB or 0xBBGGRR).
    static bool IsInk(uint32_t pixel) {
        return (pixel & 0xFF) + ((pixel >> 8) & 0xFF) + ((pixel >> 16) & 0xFF) < 3 * 0x60;
    }
    // A place shows a message where ink lies on a light ground: not one whose
    // alert the server has not painted yet (a loaded machine), nor a blank
    // alert, nor a window or the root's background below.
    static bool ShowsAMessage(const std::vector<uint32_t>& pixels) {
        return std::any_of(pixels.begin(), pixels.end(), IsInk) && !std::all_of(pixels.begin(), pixels.end(), IsInk);
    }
    bool PlaceShowsAMessage(size_t slot, const TRect& label) const { return ShowsAMessage(MessageAt(slot, label)); }
    // The pairs of the stack's first Count places that show the same message.
    std::vector<std::pair<size_t, size_t>> PlacesShowingTheSame(size_t count, const TRect& label) const {
        std::vector<std::vector<uint32_t>> shown;
        for (size_t slot = 0; slot < count; ++slot) shown.push_back(MessageAt(slot, label));
        std::vector<std::pair<size_t, size_t>> same;
        for (size_t i = 0; i < shown.size(); ++i)
            for (size_t j = i + 1; j < shown.size(); ++j)
                if (ShowsAMessage(shown[i]) && shown[i] == shown[j]) same.emplace_back(i, j);
        return same;
    }
    unsigned long AlertWindow() const {
        return InstalledQtPresenter()->WindowOf(alert_->PopupForm()->Handle())->winId();
    }
    // The opacity's top byte: the alpha the alert set; 255 without the property.
    int Alpha(unsigned long window) const {
        const std::vector<unsigned long> opacity = x_.Property(window, "_NET_WM_WINDOW_OPACITY");
        return opacity.empty() ? 255 : int(opacity[0] >> 24);
    }

    TStartedUiUnits units_;
    TXServerProbe x_{50, 50, 400, 300};
    std::unique_ptr<TXcDesktopAlert> alert_;
};

TEST_F(XcDesktopAlertX11Test, TheAlertShowsAtTheBottomRightAboveTheFocusedWindowAndAClickLeavesTheFocus) {
    ASSERT_EQ(x_.Focus(), x_.OwnWindow());
    int messageClicks = 0;
    TXcDesktopAlert* alert = ShowShellAlert();
    alert->OnMessageClick = [&](TObject*) { ++messageClicks; };
    const unsigned long window = AlertWindow();
    EXPECT_EQ(x_.RootRect(window), (TXRootRect{kXcX11ScreenWidth - 270, kXcX11ScreenHeight - 150,
                                               kXcX11ScreenWidth, kXcX11ScreenHeight}));
    EXPECT_GT(x_.StackIndex(window), x_.StackIndex(x_.OwnWindow())) << "stacked above the focused window";
    const std::vector<unsigned long> state = x_.Property(window, "_NET_WM_STATE");
    EXPECT_NE(std::find(state.begin(), state.end(), x_.AtomOf("_NET_WM_STATE_ABOVE")), state.end())
        << "the desktop is asked to keep it above";
    const std::vector<unsigned long> hints = x_.Property(window, "WM_HINTS");
    ASSERT_GE(hints.size(), 2u);
    EXPECT_TRUE(hints[0] & 1) << "the input hint is given";
    EXPECT_EQ(hints[1], 0u) << "and says that it takes no input focus";
    EXPECT_EQ(x_.Focus(), x_.OwnWindow());

    const TRect message = static_cast<TXcFormDesktopAlert*>(alert->PopupForm())->MessageLabel()->BoundsRect();
    x_.Click(window, message.Left + 10, message.Top + 5);
    // A loaded machine may hand the press and the release over in later rounds.
    for (int round = 0; round < 100 && messageClicks == 0; ++round) Settle();
    Settle();
    EXPECT_EQ(messageClicks, 1) << "the click reached the alert";
    EXPECT_EQ(x_.Focus(), x_.OwnWindow()) << "and left the focus where it was";
}

TEST_F(XcDesktopAlertX11Test, TheFadeSetsTheWindowsOpacityStepByStep) {
    ShowShellAlert();
    const unsigned long window = AlertWindow();
    const auto layered = [&] {
        BYTE alpha = 0;
        GetLayeredWindowAttributes(alert_->PopupForm()->Handle(), nullptr, &alpha, nullptr);
        return int(alpha);
    };
    std::vector<int> alphas{Alpha(window)};
    for (int tick = 0; tick < 10; ++tick) {
        Elapse(25);
        Settle();
        alphas.push_back(Alpha(window));
        EXPECT_EQ(alphas.back(), layered()) << "after tick " << tick;
    }
    // The show's first tick repeats its first frame; its last one reaches full opacity.
    EXPECT_EQ(alphas, (std::vector<int>{0, 0, 25, 51, 76, 102, 127, 153, 178, 204, 255}));
}

TEST_F(XcDesktopAlertX11Test, TheRootWindowShowsTheCaptionGradientTheFrameAndTheHeadersInk) {
    TXcDesktopAlert* alert = ShowShellAlert();
    Elapse(300);
    // A loaded machine may hand the server's expose over in later rounds.
    const QWindow* shown = InstalledQtPresenter()->WindowOf(alert->PopupForm()->Handle());
    for (int round = 0; round < 100 && !shown->isExposed(); ++round) Settle();
    ASSERT_TRUE(shown->isExposed());
    Settle();
    const TXRootRect place = x_.RootRect(AlertWindow());
    const std::vector<uint32_t> pixels = x_.RootPixels(place);
    ASSERT_EQ(pixels.size(), size_t(270 * 150));
    // The server's pixels are 0xRRGGBB, the alert's colours 0xBBGGRR.
    const auto at = [&](int x, int y) {
        const uint32_t pixel = pixels[size_t(y * 270 + x)];
        return TColor(((pixel & 0xFF) << 16) | (pixel & 0xFF00) | ((pixel >> 16) & 0xFF));
    };
    struct Probe {
        const char* what;
        int x, y;
        TColor color;
    } const probes[] = {
        {"frame, top left", 0, 0, 0x943000},       {"frame, bottom right", 269, 149, 0x943000},
        {"caption, second band", 5, 1, 0xCD7C49},   {"caption, last band", 5, 7, 0x944110},
        {"body, first band", 5, 9, 0xFFE7CE},      {"body, last band", 5, 148, 0xE7A67B},
    };
    for (const Probe& p : probes) EXPECT_EQ(at(p.x, p.y), p.color) << p.what;
    // The header's ink: dark pixels (the window text) inside its label on the light body.
    const TRect header = static_cast<TXcFormDesktopAlert*>(alert->PopupForm())->HeaderLabel()->BoundsRect();
    const auto dark = [&](int x, int y) { return IsInk(at(x, y)); };
    int ink = 0;
    for (int y = header.Top; y < header.Bottom; ++y)
        for (int x = header.Left; x < header.Right; ++x) ink += dark(x, y);
    EXPECT_GT(ink, 40) << "任务完成 in bold";
    for (int x = header.Right + 4; x < header.Right + 40; ++x)
        EXPECT_FALSE(dark(x, header.Top + header.Height() / 2)) << "no ink right of the header at " << x;
}

// Counts the releases of a mouse button Qt hands the program's windows.
class TReleaseCount : public QObject {
public:
    TReleaseCount() { qApp->installEventFilter(this); }
    ~TReleaseCount() override { qApp->removeEventFilter(this); }
    int releases = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonRelease && watched->isWindowType()) ++releases;
        return false;
    }
};

// The window manager moves an undecorated window itself once asked, until it
// sees the button's release. A quick click on the alert's body (released
// before the program handles the press) moves nothing, neither then nor as
// the pointer moves on; a drag moves the alert while the button is held, and
// no further once it is released.
TEST_F(XcDesktopAlertX11Test, UnderAWindowManagerAClickOnTheBodyMovesNothingAndADragMovesWhileHeld) {
    TWindowManager openbox;
    ASSERT_TRUE(openbox.Ready());
    ShowShellAlert();
    const unsigned long window = AlertWindow();
    const TXRootRect placed{kXcX11ScreenWidth - 270, kXcX11ScreenHeight - 150, kXcX11ScreenWidth,
                            kXcX11ScreenHeight};
    const QWindow* shown = InstalledQtPresenter()->WindowOf(alert_->PopupForm()->Handle());
    for (int round = 0; round < 100 && (x_.RootRect(window) != placed || !shown->isExposed()); ++round) {
        ASSERT_TRUE(x_.SyncWindowManager());
        Settle();
    }
    ASSERT_EQ(x_.RootRect(window), placed);
    ASSERT_TRUE(shown->isExposed()) << "mapped, where the click is to come";
    // Left of the message, below the picture.
    const int bodyX = placed.left + 20, bodyY = placed.top + 120;

    TReleaseCount count;
    ASSERT_TRUE(x_.MovePointer(bodyX, bodyY));
    ASSERT_TRUE(x_.LeftButton(true));
    ASSERT_TRUE(x_.LeftButton(false));
    // The window manager passes the click on to the window.
    ASSERT_TRUE(x_.SyncWindowManager());
    for (int round = 0; round < 100 && count.releases == 0; ++round) Settle();
    ASSERT_EQ(count.releases, 1);
    Settle();
    ASSERT_TRUE(x_.SyncWindowManager());
    ASSERT_TRUE(x_.MovePointer(bodyX - 300, bodyY - 200));
    ASSERT_TRUE(x_.SyncWindowManager());
    EXPECT_EQ(x_.RootRect(window), placed) << "a click";

    // Pressed elsewhere: no double click.
    ASSERT_TRUE(x_.MovePointer(bodyX, bodyY - 60));
    ASSERT_TRUE(x_.LeftButton(true));
    const POINT past{bodyX - 2 * GetSystemMetrics(SM_CXDRAG), bodyY - 60};
    ASSERT_TRUE(x_.MovePointer(past.x, past.y));
    ASSERT_TRUE(x_.SyncWindowManager());
    POINT seen{};
    for (int round = 0; round < 100 && (seen.x != past.x || seen.y != past.y); ++round) {
        Settle();
        GetCursorPos(&seen);
    }
    Settle();
    ASSERT_TRUE(x_.SyncWindowManager());
    ASSERT_TRUE(x_.MovePointer(past.x - 100, past.y - 60));
    ASSERT_TRUE(x_.SyncWindowManager());
    const TXRootRect dragged = x_.RootRect(window);
    EXPECT_EQ(dragged, (TXRootRect{placed.left - 100, placed.top - 60, placed.right - 100, placed.bottom - 60}))
        << "dragged while held";
    ASSERT_TRUE(x_.LeftButton(false));
    ASSERT_TRUE(x_.SyncWindowManager());
    ASSERT_TRUE(x_.MovePointer(bodyX - 400, bodyY - 300));
    ASSERT_TRUE(x_.SyncWindowManager());
    EXPECT_EQ(x_.RootRect(window), dragged) << "released";
}

// A batch's finishes come one after another: each new alert goes on the
// stack, and beyond four the oldest closes and those above it move down. With
// and without a window manager (which answers each move late, from its own
// process) every alert stays on the stack, in a place of its own, showing its
// own message there; and no two places show the same message, neither as the
// server has done what the program asked nor once the program has answered
// what the server told it.
TEST_F(XcDesktopAlertX11Test, AlertsComingAndGoingKeepTheirPlacesOnTheStack) {
    for (const bool managed : {false, true}) {
        SCOPED_TRACE(managed ? "under openbox" : "without a window manager");
        std::optional<TWindowManager> openbox;
        if (managed) {
            openbox.emplace();
            ASSERT_TRUE(openbox->Ready());
        }
        std::vector<TXcDesktopAlert*> alerts;
        for (size_t n = 1; n <= 12; ++n) {
            if (alerts.size() == 4) {
                CloseAsTheProgramDoes(alerts.front());
                alerts.erase(alerts.begin());
            }
            alerts.push_back(ShowBatchAlert(n));
            const TRect label = alerts.back()->AlertForm()->MessageLabel()->BoundsRect();
            for (const bool answered : {false, true}) {
                if (answered) SettleDesktop();
                QGuiApplication::sync();
                x_.Sync();
                for (const auto& [i, j] : PlacesShowingTheSame(alerts.size(), label))
                    ADD_FAILURE() << "alert " << n << (answered ? ", answered" : ", asked") << ": places " << i
                                  << " and " << j << " show the same";
            }
            Elapse(30);
        }
        Elapse(300);
        // The window manager answers from its own process: give it time.
        for (int round = 0; round < 20; ++round) {
            Settle();
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        std::vector<std::vector<uint32_t>> messages;
        for (size_t i = 0; i < alerts.size(); ++i) {
            TXcCustomFormDesktopAlert* form = alerts[i]->PopupForm();
            EXPECT_EQ(alerts[i]->Location()->Position(), dapBottomRight) << "alert " << i << " left the stack";
            const TXRootRect place = x_.RootRect(InstalledQtPresenter()->WindowOf(form->Handle())->winId());
            EXPECT_EQ(place.top, kXcX11ScreenHeight - 150 * int(i + 1)) << "alert " << i;
            EXPECT_EQ(place.top, form->Top()) << "alert " << i;
            const TRect label = static_cast<TXcFormDesktopAlert*>(form)->MessageLabel()->BoundsRect();
            messages.push_back(x_.RootPixels({place.left + label.Left, place.top + label.Top, place.left + label.Right,
                                              place.top + std::min<int>(label.Bottom, form->Height())}));
        }
        for (size_t i = 0; i < messages.size(); ++i)
            for (size_t j = i + 1; j < messages.size(); ++j)
                EXPECT_NE(messages[i], messages[j]) << "alerts " << i << " and " << j << " show the same message";
        for (TXcDesktopAlert* alert : alerts) delete alert;
        Settle();
    }
}

// On a desktop that does not compose windows the screen holds each window's
// own pixels. Over a window of the program, while the program is busy (it
// handles none of the server's exposes), the window manager moves the alerts
// down as the oldest closes and maps the new one in the place the top one
// left: neither that place nor the new alert may go on showing the alert that
// moved away from there, nor any other place a message shown elsewhere; the
// new alert shows its own message there at once.
TEST_F(XcDesktopAlertX11Test, WhileTheProgramIsBusyNoMessageShowsInTwoPlacesOverItsWindow) {
    TWindowManager openbox;
    ASSERT_TRUE(openbox.Ready());
    TForm* below = ShownForm({kXcX11ScreenWidth - 400, 40, kXcX11ScreenWidth, kXcX11ScreenHeight});
    for (int round = 0; round < 100 && !InstalledQtPresenter()->WindowOf(below->Handle())->isExposed(); ++round) {
        ASSERT_TRUE(x_.SyncWindowManager());
        Settle();
    }
    std::vector<TXcDesktopAlert*> alerts;
    for (size_t n = 1; n <= 8; ++n) {
        if (alerts.size() == 4) {
            CloseAsTheProgramDoes(alerts.front());
            alerts.erase(alerts.begin());
        }
        alerts.push_back(ShowBatchAlert(n));
        const TRect label = alerts.back()->AlertForm()->MessageLabel()->BoundsRect();
        for (const bool answered : {false, true}) {
            if (answered) Settle();
            ServerDidWhatWasAsked();
            ASSERT_TRUE(x_.SyncWindowManager());
            for (const auto& [i, j] : PlacesShowingTheSame(alerts.size(), label))
                ADD_FAILURE() << "alert " << n << (answered ? ", answered" : ", busy") << ": places " << i << " and "
                              << j << " show the same";
            EXPECT_TRUE(PlaceShowsAMessage(alerts.size() - 1, label)) << "alert " << n << (answered ? ", answered" : ", busy");
        }
        Elapse(30);
    }
    for (TXcDesktopAlert* alert : alerts) delete alert;
    Settle();
}

// Over another program's window that never repaints (a slow or busy one's) a
// place an alert leaves keeps what the screen showed there. Alerts come, and
// go from the stack's bottom, middle and top: closed by the program, at their
// fade's end, freed. With and without a window manager, as the server has done
// what the program asked and once the program has answered what the server
// told it, no message shows in two of the stack's places; a place left empty
// shows a blank alert at most.
TEST_F(XcDesktopAlertX11Test, OverAWindowThatNeverRepaintsNoMessageShowsInTwoPlaces) {
    constexpr size_t kPlaces = kXcX11ScreenHeight / 150;
    using TAlerts = std::vector<TXcDesktopAlert*>;
    size_t made = 0;
    const auto come = [&](TAlerts& alerts) { alerts.push_back(ShowBatchAlert(++made)); };
    const auto leave = [](TAlerts& alerts, size_t slot) {
        TXcDesktopAlert* alert = alerts[slot];
        alerts.erase(alerts.begin() + std::ptrdiff_t(slot));
        return alert;
    };
    const struct Step {
        const char* what;
        std::function<void(TAlerts&)> act;
    } steps[] = {
        {"one comes", come},
        {"a second comes", come},
        {"a third comes", come},
        {"a fourth comes", come},
        {"the bottom one is closed by the program", [&](TAlerts& a) { CloseAsTheProgramDoes(leave(a, 0)); }},
        {"a new one comes", come},
        {"one in the middle ends its fade", [&](TAlerts& a) { leave(a, 1)->PopupForm()->Close(); }},
        {"a new one comes", come},
        {"one in the middle is freed", [&](TAlerts& a) { delete leave(a, 2); }},
        {"the top one is closed by the program", [&](TAlerts& a) { CloseAsTheProgramDoes(leave(a, a.size() - 1)); }},
        {"the bottom one ends its fade", [&](TAlerts& a) { leave(a, 0)->PopupForm()->Close(); }},
        {"a new one comes", come},
    };
    for (const bool managed : {false, true}) {
        SCOPED_TRACE(managed ? "under openbox" : "without a window manager");
        std::optional<TWindowManager> openbox;
        if (managed) {
            openbox.emplace();
            ASSERT_TRUE(openbox->Ready());
        }
        x_.MapBareWindow(kXcX11ScreenWidth - 300, 0, 300, kXcX11ScreenHeight);
        TAlerts alerts;
        for (const Step& step : steps) {
            step.act(alerts);
            const TRect label = alerts.front()->AlertForm()->MessageLabel()->BoundsRect();
            for (const bool answered : {false, true}) {
                if (answered) Settle();
                ServerDidWhatWasAsked();
                if (managed) {
                    ASSERT_TRUE(x_.SyncWindowManager());
                }
                for (const auto& [i, j] : PlacesShowingTheSame(kPlaces, label))
                    ADD_FAILURE() << step.what << (answered ? ", answered" : ", busy") << ": places " << i
                                  << " and " << j << " show the same";
            }
            for (size_t slot = 0; slot < alerts.size(); ++slot)
                EXPECT_TRUE(PlaceShowsAMessage(slot, label)) << step.what << ": alert " << slot << " above the window";
            Elapse(30);
        }
        for (TXcDesktopAlert* alert : alerts) delete alert;
        Settle();
    }
}

} // namespace
