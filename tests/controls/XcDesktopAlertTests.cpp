/*
 * Checks the whole life of desktop alerts on a simulated desktop: placing, fading, hovering,
 * stacking, dragging, closing and freeing. Alerts without a stack of their own share one, which
 * puts 270 x 150 popups above one another from the work area's bottom right corner, so closing,
 * dragging or hovering one affects where the others go. Time and input advance by explicit calls,
 * and the work left to posted messages, such as freeing an alert, happens when a test pumps them.
 * The expected rectangles follow from a work area that ends at 1920 x 1040.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "controls/DesktopAlertFixture.h"
#include "controls/XcDesktopAlertButton.h"
#include "controls/XcDesktopAlertForm.h"
#include "controls/XcLabel.h"
#include "platform/ui/stdctrls/StdButtons.h"
#include "platform/win/User.h"
#include "platform/win/paint/Surface.h"
#include "platform/win/pixels/Surface.h"

namespace {

// An alert that reports its end.
class TXcWatchedAlert : public TXcDesktopAlert {
public:
    // The flag belongs to the caller and must outlive the alert, whose destructor writes to it.
    TXcWatchedAlert(TComponent* owner, bool* freed) : TXcDesktopAlert(owner), freed_(freed) {}
    ~TXcWatchedAlert() override { *freed_ = true; }

private:
    bool* freed_;
};

TEST_F(XcDesktopAlertTest, ThePopupTakesItsSizeFromTheLocationAtTheWorkAreasCorner) {
    struct Case {
        int width;
        int height;
        TRect bounds;
    };
    // A width and height of 0 ask for the default size of 329 x 76. With 270 x 150 the corner is
    // at 1920 - 270 = 1650 and 1040 - 150 = 890.
    const Case cases[] = {{0, 0, {1920 - 329, 1040 - 76, 1920, 1040}}, {270, 150, {1650, 890, 1920, 1040}}};
    for (const Case& c : cases) {
        TXcDesktopAlert alert(nullptr);
        alert.Location()->SetWidth(c.width);
        alert.Location()->SetHeight(c.height);
        alert.Location()->SetPosition(dapBottomRight);
        ASSERT_TRUE(alert.Execute());
        EXPECT_EQ(alert.PopupForm()->BoundsRect(), c.bounds) << c.width;
    }
}

TEST_F(XcDesktopAlertTest, ACornerOfAWorkAreaWithAnOriginOfItsOwn) {
    TDesktopMetrics desktop;
    // The monitor starts at y = 200 but its work area at 230, and both lie left of the zero point.
    // Code that takes the monitor for the work area, or assumes an origin of (0, 0), gives other
    // rectangles.
    desktop.Monitors = {TMonitorLayout{{-1280, 200, 0, 1224}, {-1280, 230, 0, 1224}, true, u"\\\\.\\DISPLAY1"}};
    SetDesktopMetrics(desktop);
    FreeScreen();
    TXcDesktopAlert alert(nullptr);
    ShellAlert(&alert)->Execute();
    // The right and bottom edges are those of the work area: 0 - 270 = -270 and 1224 - 150 = 1074.
    EXPECT_EQ(alert.PopupForm()->BoundsRect(), (TRect{-270, 1074, 0, 1224}));
    alert.Location()->SetPosition(dapTopLeft);
    // The new corner is checked after a second Execute, which places the popup afresh: from
    // (-1280, 230) to (-1280 + 270, 230 + 150).
    alert.Execute();
    EXPECT_EQ(alert.PopupForm()->BoundsRect(), (TRect{-1280, 230, -1010, 380}));
}

TEST_F(XcDesktopAlertTest, MovingAnywhereNeedsMoving) {
    TXcDesktopAlert alert(nullptr);
    struct Case {
        TXcDesktopAlertOptions set;
        TXcDesktopAlertOptions stored;
    };
    // daoCanMoveAnywhere is dropped when daoCanMove is not in the same set, and the rest of the
    // set stays: the third case keeps daoCanClick.
    const Case cases[] = {{{daoCanMoveAnywhere}, {}},
                          {{daoCanMove, daoCanMoveAnywhere}, {daoCanMove, daoCanMoveAnywhere}},
                          {{daoCanClick, daoCanMoveAnywhere}, {daoCanClick}}};
    for (const Case& c : cases) {
        alert.SetOptions(c.set);
        EXPECT_EQ(alert.Options(), c.stored);
    }
}

TEST_F(XcDesktopAlertTest, TheShownAlertNeitherActivatesNorTakesTheFocusAndStaysOnTop) {
    // Taken before the alert is shown, for comparison after the showing and again after the click.
    const HWND active = GetActiveWindow();
    ASSERT_EQ(active, mainForm->Handle());
    const HWND focus = GetFocus();
    TXcDesktopAlert alert(nullptr);
    ShellAlert(&alert)->Execute();
    PumpMessages();
    const HWND popup = alert.PopupForm()->Handle();
    EXPECT_TRUE(IsWindowVisible(popup));
    EXPECT_EQ(GetActiveWindow(), active);
    EXPECT_EQ(GetFocus(), focus);
    const LONG exStyle = GetWindowLongW(popup, GWL_EXSTYLE);
    EXPECT_TRUE(exStyle & WS_EX_TOPMOST);
    EXPECT_TRUE(exStyle & WS_EX_TOOLWINDOW);
    // Without an owner window the alert is not hidden when the main form is minimised.
    EXPECT_EQ(GetWindow(popup, GW_OWNER), nullptr);

    // The point lies inside the popup, which covers 1650 to 1920 by 890 to 1040. A click on it
    // must not activate the alert either.
    DesktopClick({1700, 950});
    PumpMessages();
    EXPECT_EQ(GetActiveWindow(), active);
    EXPECT_EQ(GetFocus(), focus);
}

TEST_F(XcDesktopAlertTest, TheAlertFadesInHoldsAndFadesOutOnceThePointerIsAway) {
    TXcDesktopAlert alert(nullptr);
    ShellAlert(&alert);
    int closes = 0;
    alert.OnClose = [&](TObject*) { ++closes; };
    alert.Execute();
    // Reads the opacity the window really has, from 0 for invisible to 255 for solid.
    const auto alpha = [&] {
        BYTE value = 0;
        GetLayeredWindowAttributes(alert.PopupForm()->Handle(), nullptr, &value, nullptr);
        return int(value);
    };
    // Execute shows the window fully transparent; the fade needs time to pass.
    EXPECT_EQ(alpha(), 0);
    ElapseInTicks(250);
    EXPECT_EQ(alpha(), 255);
    // Brings the total to 39'250, still within the time the alert is held. The next step adds
    // 1'700, which ends the hold and covers the fade out.
    ElapseInTicks(39'000);
    EXPECT_EQ(alpha(), 255) << "still held";
    EXPECT_TRUE(alert.PopupForm()->AlertFormVisible());
    ElapseInTicks(1'000 + 200 + 500);
    EXPECT_FALSE(alert.PopupForm()->AlertFormVisible());
    EXPECT_EQ(closes, 1);
    ElapseInTicks(5'000);
    EXPECT_EQ(closes, 1) << "a closed alert stays closed";
}

TEST_F(XcDesktopAlertTest, HoveringAHidingAlertRestoresItUntilThePointerLeaves) {
    TXcDesktopAlert alert(nullptr);
    ShellAlert(&alert)->StyleOptions()->SetDisplayDuration(100);
    alert.Execute();
    // With the display time cut to 100, a total of 650 puts the alert in the middle of its fade
    // out. The state is asserted below because the rest of the test needs an alert that is hiding
    // but still open.
    ElapseInTicks(250 + 100 + 200 + 100);
    TXcCustomFormDesktopAlert* form = alert.PopupForm();
    ASSERT_EQ(alert.StyleOptions()->State(), aasHiding);
    // The pointer is really moved into the popup as well as the enter message sent, since the
    // hover poll looks at the pointer's position and would otherwise undo the hover.
    DesktopMouseMove({1800, 1000});
    form->Perform(CM_MOUSEENTER, 0, LPARAM(form));
    EXPECT_TRUE(form->MouseInside());
    BYTE value = 0;
    GetLayeredWindowAttributes(form->Handle(), nullptr, &value, nullptr);
    // Full opacity comes back at once, with no time passing in between.
    EXPECT_EQ(value, 255);
    ElapseInTicks(5'000);
    EXPECT_TRUE(form->AlertFormVisible()) << "held while hovered";
    // Now the pointer is outside, so the interrupted hiding can run to its end.
    DesktopMouseMove({5, 5});
    form->Perform(CM_MOUSELEAVE, 0, LPARAM(form));
    ElapseInTicks(1'000);
    EXPECT_FALSE(form->AlertFormVisible());
}

TEST_F(XcDesktopAlertTest, TwoAlertsStackAndTheSecondMovesDownWhenTheFirstCloses) {
    TXcDesktopAlert first(nullptr);
    TXcDesktopAlert second(nullptr);
    ShellAlert(&first)->Execute();
    ShellAlert(&second)->Execute();
    EXPECT_EQ(first.PopupForm()->BoundsRect(), (TRect{1650, 890, 1920, 1040}));
    EXPECT_EQ(second.PopupForm()->BoundsRect(), (TRect{1650, 740, 1920, 890}));
    // The second alert takes the free slot during this call; no messages are pumped before the
    // check.
    first.PopupForm()->Close();
    EXPECT_EQ(second.PopupForm()->BoundsRect(), (TRect{1650, 890, 1920, 1040}));
}

// A presenter that looks at the desktop whenever it is told of a window's change.
class TXcWatchingPresenter : public TMemoryPresenter {
public:
    // The inherited call comes first, so the recorded states already include the change when the
    // watcher looks at them. An empty onChange is skipped.
    void TopLevelChanged(HWND window, const TTopLevelState& state) override {
        TMemoryPresenter::TopLevelChanged(window, state);
        if (onChange) onChange();
    }
    std::function<void()> onChange;
};

// A batch's finishes come faster than alerts go: beyond four the oldest is
// closed (as the shell closes it, its window going later) and those above it
// move down, and the new one goes on top. At no moment does the desktop show
// two of the open alerts over one another: a new alert shows at its own place.
TEST_F(XcDesktopAlertTest, AlertsComingAndGoingNeverShowTwoOpenAlertsInOneSlot) {
    const auto presenter = std::make_shared<TXcWatchingPresenter>();
    SetPresenter(presenter);
    // Takes the presenter out again however the test ends. It is declared after the presenter, so
    // it runs before the test's own reference goes.
    struct TRestore {
        ~TRestore() { SetPresenter(nullptr); }
    } restore;
    std::vector<TXcDesktopAlert*> open;
    std::vector<std::string> overlaps;
    size_t step = 0;
    // Runs inside the window calls themselves, so it also catches an overlap that lasts for a
    // moment and is gone when Execute returns. It compares each pair of open alerts once.
    presenter->onChange = [&] {
        for (size_t i = 0; i < open.size(); ++i)
            for (size_t j = i + 1; j < open.size(); ++j) {
                TXcCustomFormDesktopAlert *fa = open[i]->PopupForm(), *fb = open[j]->PopupForm();
                // A form without a window has nothing on the desktop, so it is skipped before its
                // handle is asked for.
                if (!fa->HandleAllocated() || !fb->HandleAllocated()) continue;
                const HWND a = fa->Handle(), b = fb->Handle();
                // A window the presenter has not heard of yet has no entry, and at() would throw
                // for it.
                if (!presenter->states.count(a) || !presenter->states.count(b)) continue;
                const TTopLevelState &sa = presenter->states.at(a), &sb = presenter->states.at(b);
                // Strict comparison, so neighbours that share an edge do not count: for 740 to 890
                // and 890 to 1040 the larger top is 890 and the smaller bottom is 890 too.
                const bool over = std::max(sa.rect.left, sb.rect.left) < std::min(sa.rect.right, sb.rect.right) &&
                                  std::max(sa.rect.top, sb.rect.top) < std::min(sa.rect.bottom, sb.rect.bottom);
                if (sa.visible && sb.visible && over)
                    overlaps.push_back("alert " + std::to_string(step) + ": open alerts " + std::to_string(i) +
                                       " and " + std::to_string(j) + " over one another, tops " +
                                       std::to_string(sa.rect.top) + " and " + std::to_string(sb.rect.top));
            }
    };
    for (step = 0; step < 10; ++step) {
        if (open.size() == 4) {
            TXcCustomFormDesktopAlert* oldest = open.front()->PopupForm();
            // Taken off the list before it closes: its window may stay for a while over the slot
            // that the next alert moves into, and that is allowed.
            open.erase(open.begin());
            TCloseAction action = caFree;
            // Calls the close handler directly with caFree instead of Close(). The alert is then
            // freed by itself, so its pointer must not be used afterwards.
            oldest->OnClose(oldest, action);
        }
        auto* alert = new TXcDesktopAlert(nullptr);
        alert->SetAutoFree(true);
        // Listed before Execute, so the watcher already checks it at its first appearance.
        open.push_back(alert);
        ShellAlert(alert)->Execute();
        // Messages are handled after steps 2, 5 and 8 only, so closed alerts and late window
        // changes pile up in between.
        if (step % 3 == 2) PumpMessages();
    }
    PumpMessages();
    // The callback refers to this test's locals and has done its work, so it is removed before the
    // remaining alerts close.
    presenter->onChange = {};
    EXPECT_EQ(overlaps, std::vector<std::string>{});
    // The oldest open alert is at the bottom: the four tops are 890, 740, 590 and 440.
    for (size_t i = 0; i < open.size(); ++i)
        EXPECT_EQ(open[i]->PopupForm()->BoundsRect(), (TRect{1650, int(890 - 150 * i), 1920, int(1040 - 150 * i)}));
    for (TXcDesktopAlert* alert : open) alert->PopupForm()->Close();
    PumpMessages();
}

TEST_F(XcDesktopAlertTest, AHoveredAlertKeepsItsPlaceWhenTheOneBelowCloses) {
    TXcDesktopAlert first(nullptr);
    TXcDesktopAlert second(nullptr);
    ShellAlert(&first)->Execute();
    ShellAlert(&second)->Execute();
    // The point is in the second slot, 740 to 890. No enter message is sent, so the alert has to
    // notice the pointer when the poll comes round after 200.
    DesktopMouseMove({1800, 800});
    Elapse(200);
    ASSERT_TRUE(second.PopupForm()->MouseInside()) << "seen by the hover poll";
    first.PopupForm()->Close();
    // Without the hover it would have dropped to 890, as in the stacking test above.
    EXPECT_EQ(second.PopupForm()->BoundsRect(), (TRect{1650, 740, 1920, 890}));
}

// A hovered alert keeps its slot over the gap the one below it left: a new
// alert goes above it, not over it; once the pointer has left, the next
// close lets both move down.
TEST_F(XcDesktopAlertTest, ANewAlertGoesAboveAHoveredOneThatKeptItsPlace) {
    TXcDesktopAlert first(nullptr), second(nullptr), third(nullptr), fourth(nullptr);
    ShellAlert(&first)->Execute();
    ShellAlert(&second)->Execute();
    DesktopMouseMove({1800, 800});
    Elapse(200);
    ASSERT_TRUE(second.PopupForm()->MouseInside());
    first.PopupForm()->Close();
    // The stack now has one open alert but a gap below it. Placing by the number of alerts would
    // put the third at 740, over the second; it has to go above the highest one, at 740 - 150 =
    // 590.
    ShellAlert(&third)->Execute();
    EXPECT_EQ(second.PopupForm()->BoundsRect(), (TRect{1650, 740, 1920, 890}));
    EXPECT_EQ(third.PopupForm()->BoundsRect(), (TRect{1650, 590, 1920, 740})) << "above the hovered one";
    ShellAlert(&fourth)->Execute();
    EXPECT_EQ(fourth.PopupForm()->BoundsRect(), (TRect{1650, 440, 1920, 590}));
    // Leaving does not move the alert by itself; the poll merely notes that the pointer has gone.
    DesktopMouseMove({5, 5});
    Elapse(200);
    ASSERT_FALSE(second.PopupForm()->MouseInside());
    // This close makes the stack arrange the two that are left, so the old gap closes along with
    // the new one: the second goes to 890 and the fourth to 740.
    third.PopupForm()->Close();
    EXPECT_EQ(second.PopupForm()->BoundsRect(), (TRect{1650, 890, 1920, 1040}));
    EXPECT_EQ(fourth.PopupForm()->BoundsRect(), (TRect{1650, 740, 1920, 890}));
}

// Dragged by the user, an alert leaves the stack and keeps the place it was
// dragged to; a move the window system reports without a drag (a window
// manager's late answer to a move of the stack's) leaves it on the stack,
// which puts it back in its place.
TEST_F(XcDesktopAlertTest, OnlyTheUsersDragTakesAnAlertOffTheStack) {
    const TMovingDesktopScope desktop;
    TXcDesktopAlert first(nullptr), second(nullptr), third(nullptr);
    ShellAlert(&first)->Execute();
    ShellAlert(&second)->Execute();
    PumpMessages();
    // Moves the window with no button pressed, onto the second alert's slot.
    DesktopMoveWindow(first.PopupForm()->Handle(), {1650, 740});
    PumpMessages();
    EXPECT_EQ(first.Location()->Position(), dapBottomRight) << "no drag";
    // Showing another alert makes the stack arrange its members again, which corrects the first
    // one's place.
    ShellAlert(&third)->Execute();
    EXPECT_EQ(first.PopupForm()->BoundsRect(), (TRect{1650, 890, 1920, 1040})) << "put back in its place";
    EXPECT_EQ(third.PopupForm()->BoundsRect(), (TRect{1650, 590, 1920, 740}));

    const TPoint grip = first.PopupForm()->ClientToScreen({20, 60});
    const int drag = GetSystemMetrics(SM_CXDRAG);
    desktop->MoveTo(grip);
    desktop->Press(grip);
    // Passes the drag threshold first, so that the drag starts here and the next move counts from
    // this point.
    desktop->MoveTo({grip.X - drag, grip.Y});
    PumpMessages();
    // The differences 600 - 1650 = -1050 and 300 - 890 = -590 carry the alert's corner from its
    // slot to (600, 300).
    desktop->MoveTo({grip.X - drag + 600 - 1650, grip.Y + 300 - 890});
    desktop->Release({grip.X - drag + 600 - 1650, grip.Y + 300 - 890});
    PumpMessages();
    EXPECT_EQ(first.Location()->Position(), dapCustom);
    EXPECT_EQ(second.PopupForm()->BoundsRect(), (TRect{1650, 890, 1920, 1040})) << "the second took its slot";
    EXPECT_EQ(third.PopupForm()->BoundsRect(), (TRect{1650, 740, 1920, 890}));
    first.PopupForm()->Close();
    // Read after the close: the place the user chose has to be kept in the location.
    EXPECT_EQ(first.Location()->Left(), 600);
    EXPECT_EQ(first.Location()->Top(), 300);
    EXPECT_EQ(DefaultAlertStack()->Position(), dapCustom) << "the shared stack arranges no more";
    // The position belongs to the shared stack, which outlasts this test, so it is set back for
    // the tests that follow.
    first.Location()->SetPosition(dapBottomRight);
}

// Its picture is ready as it shows, before any message is handled: until it
// paints, a window shows what the screen held at its place.
TEST_F(XcDesktopAlertTest, AnAlertIsPaintedAsItShows) {
    TXcDesktopAlert alert(nullptr);
    ShellAlert(&alert)->Execute();
    // No messages are pumped after Execute, so the picture found here was painted during that
    // call.
    const TSurface* surface = WindowSurface(alert.PopupForm()->Handle());
    ASSERT_NE(surface, nullptr);
    // Drops the top byte, which is not part of the colour, on this side as on the expected one.
    const auto color = [surface](int x, int y) { return surface->Pixel(x, y) & 0xFFFFFF; };
    EXPECT_EQ(color(0, 0), PixelOf(0x943000) & 0xFFFFFF) << "the frame";
    EXPECT_EQ(color(5, 9), PixelOf(0xFFE7CE) & 0xFFFFFF) << "the body's first band";
}

TEST_F(XcDesktopAlertTest, AnOwnStackDecidesThePosition) {
    // Declared before the alert, so the stack is still there when the alert is destroyed.
    TXcDesktopAlertStack stack(nullptr);
    stack.SetPosition(dapTopLeft);
    TXcDesktopAlert alert(nullptr);
    alert.SetAlertStack(&stack);
    EXPECT_EQ(alert.Location()->Position(), dapTopLeft);
    // With a stack of its own the alert takes its position from that stack, so this assignment has
    // no effect and the old value is read back.
    alert.Location()->SetPosition(dapBottomRight);
    EXPECT_EQ(alert.Location()->Position(), dapTopLeft);
    alert.Execute();
    EXPECT_EQ(alert.PopupForm()->BoundsRect().TopLeft(), (TPoint{0, 0}));
}

TEST_F(XcDesktopAlertTest, TheMessageClickNeedsItsOption) {
    TXcDesktopAlert alert(nullptr);
    int clicks = 0;
    alert.OnMessageClick = [&](TObject*) { ++clicks; };
    ShellAlert(&alert)->SetOptions({daoCanMove, daoCanClose});
    alert.Execute();
    auto* form = static_cast<TXcFormDesktopAlert*>(alert.PopupForm());
    // Calls the label's handler directly, past the mouse and the label's own settings, so the
    // alert itself has to check daoCanClick before it passes the click on.
    form->MessageLabel()->OnClick(form->MessageLabel());
    EXPECT_EQ(clicks, 0);
    alert.SetOptions(kXcAllDesktopAlertOptions);
    alert.Execute();
    form->MessageLabel()->OnClick(form->MessageLabel());
    EXPECT_EQ(clicks, 1);
}

TEST_F(XcDesktopAlertTest, ExecutingTwiceRebuildsTheButtonRow) {
    TXcDesktopAlert alert(nullptr);
    // The tags 10 to 12 mark these buttons, so they can be told from the popup's other controls
    // below.
    for (int i = 0; i < 3; ++i) alert.Buttons()->Add()->SetTag(10 + i);
    ShellAlert(&alert)->Execute();
    alert.Execute();
    ASSERT_EQ(alert.ButtonControls().size(), 3u);
    int rowButtons = 0;
    for (int i = 0; i < alert.PopupForm()->ControlCount(); ++i)
        if (alert.PopupForm()->Controls(i)->Tag() >= 10) ++rowButtons;
    // Three and not six: the second Execute must remove the controls of the first before it adds
    // new ones.
    EXPECT_EQ(rowButtons, 3);
    for (int i = 0; i < 3; ++i) {
        // Buttons of 21 x 21 with a gap of 1 start at x = 2, so the second covers 24 to 45. The
        // bottom at 148 leaves 2 of the 150 pixels.
        EXPECT_EQ(alert.ButtonControls()[size_t(i)]->BoundsRect(), (TRect{2 + 22 * i, 127, 23 + 22 * i, 148}));
        EXPECT_EQ(alert.ButtonControls()[size_t(i)]->Tag(), 10 + i);
    }
}

TEST_F(XcDesktopAlertTest, AnAutoFreeAlertGoesAfterItsLastCloseAndSurvivesASecondExecute) {
    bool freed = false;
    auto* alert = new TXcWatchedAlert(nullptr, &freed);
    alert->SetAutoFree(true);
    ShellAlert(alert)->Execute();
    // Executing an open alert closes it first. With AutoFree set that close could queue the
    // freeing, which must not happen while the alert is about to show again.
    alert->Execute();
    // Gives a wrongly queued freeing the chance to run before the check.
    PumpMessages();
    ASSERT_FALSE(freed) << "the close inside Execute is not the last";
    TXcCustomFormDesktopAlert* form = alert->PopupForm();
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(form->AlertFormVisible());
    // This is the last close. The alert may be gone once the messages are pumped, so neither it
    // nor its form is used after that.
    form->Close();
    PumpMessages();
    EXPECT_TRUE(freed);
}

// Shaped like the shell's finish alert: two buttons of its own on the popup
// after Execute; a button's action holds the fade; the close button frees it.
class TXcFinishLikeAlert : public TXcWatchedAlert {
public:
    using TXcWatchedAlert::TXcWatchedAlert;
    bool Execute() override {
        // The inherited call comes first, because the buttons need the popup at its final height
        // to find their place.
        TXcDesktopAlert::Execute();
        folder = AddButton(u"Folder", 105, [this](TObject*) { RunHeldBack(); });
        // Closes through the form's OnClose with caFree, not through Close(), the same path the
        // batch test uses for its oldest alert.
        close = AddButton(u"Close", 195, [this](TObject*) {
            TCloseAction action = caFree;
            PopupForm()->OnClose(PopupForm(), action);
        });
        return true;
    }
    std::function<void()> action;
    TButton* folder = nullptr;
    TButton* close = nullptr;

private:
    TButton* AddButton(const String& caption, int left, TNotifyEvent onClick) {
        // The popup owns the button and frees it, so the alert keeps plain pointers. On a 150
        // pixel popup the top is 150 - 30 = 120.
        auto* button = new TButton(PopupForm());
        button->SetParent(PopupForm());
        button->SetCaption(caption);
        button->SetBounds(left, PopupForm()->Height() - 30, 60, 23);
        button->OnClick = std::move(onClick);
        return button;
    }
    // An interval of 0 stops the fade while the action runs, however long it takes. The old value
    // is put back afterwards, and hiding starts at once unless the pointer is on the alert. The
    // action must be set before the button is clicked, since calling an empty function throws.
    void RunHeldBack() {
        const uint32_t saved = StyleOptions()->EndInterval();
        StyleOptions()->SetEndInterval(0);
        action();
        StyleOptions()->SetEndInterval(saved);
        if (!PopupForm()->MouseInside()) StyleOptions()->StartHideAnimation();
    }
};

TEST_F(XcDesktopAlertTest, AFinishLikeSubclassHoldsTheFadeDuringItsActionAndClosesThroughOnClose) {
    bool freed = false;
    auto* alert = new TXcFinishLikeAlert(nullptr, &freed);
    alert->SetAutoFree(true);
    ShellAlert(alert)->StyleOptions()->SetDisplayDuration(100);
    alert->Execute();
    ASSERT_EQ(alert->folder->Parent(), alert->PopupForm());
    bool ranHeld = false;
    alert->action = [&] {
        // Asks for the hiding on purpose and lets far more time pass than the display time of 100,
        // so only the interval of 0 keeps the alert open.
        alert->StyleOptions()->StartHideAnimation();
        ElapseInTicks(2'000);
        // Noted inside the action, because the hiding is allowed to start as soon as it returns.
        ranHeld = alert->PopupForm()->AlertFormVisible();
    };
    alert->folder->Click();
    EXPECT_TRUE(ranHeld) << "no fade while the action runs";
    // The hiding that began after the action has had no time to finish, so the alert and its close
    // button can still be used.
    ASSERT_FALSE(freed);
    alert->close->Click();
    PumpMessages();
    EXPECT_TRUE(freed);
}

} // namespace
