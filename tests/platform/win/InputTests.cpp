/*
 * Feeds simulated pointer, wheel, key and input method events to windows and checks which messages
 * arrive, where and in what order. The Desktop calls and Click stand for the desktop and put input
 * in a queue, RunUntilIdle lets the windows take it, and Recorded and MessagesOf tell what they
 * got since the last ClearRecord. Time moves only as far as Advance takes it, which makes hover,
 * double click and caret blinking exact. Answer replaces a window's reply to one message, while an
 * empty result leaves the message to the default handling.
 */
#include <functional>
#include <vector>

#include "WindowFixture.h"

namespace {

using Input = WindowTest;

constexpr UINT kMouseButtons[] = {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK};

// Each case changes one condition of the double click that works: the class style, the time, the
// distance, or a click on another window in between.
TEST_F(Input, DoubleClicksNeedTheClassStyleTheSameWindowAndTheTimeAndBox) {
    struct TCase {
        const char* name;
        const char16_t* cls;
        uint64_t gap;
        int dx;
        bool clickElsewhere;
        std::vector<UINT> expected;
    };
    // The two outcomes differ only in the third message: the second press arrives either as a
    // plain press or as a double click. The release after it is the same.
    const std::vector<UINT> twice{WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDOWN, WM_LBUTTONUP};
    const std::vector<UINT> doubled{WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP};
    // A gap of 300 ms and a shift of 2 pixels still count as a double click; 600 ms or 3 pixels do
    // not. The last case has no shift at all, so only the click on the other window can break the
    // pair.
    for (const TCase& c : {TCase{"double", kDoubleClickClass, 300, 2, false, doubled},
                           TCase{"without the style", kClass, 300, 2, false, twice},
                           TCase{"too slow", kDoubleClickClass, 600, 2, false, twice},
                           TCase{"too far", kDoubleClickClass, 300, 3, false, twice},
                           TCase{"another window between", kDoubleClickClass, 300, 0, true, twice}}) {
        SCOPED_TRACE(c.name);
        const HWND w = Create(kPopup, {100, 100, 200, 200}, nullptr, 0, c.cls);
        const HWND other = Create(kPopup, {300, 100, 400, 200}, nullptr, 0, kDoubleClickClass);
        Click(w, 10, 10);
        if (c.clickElsewhere) Click(other, 10, 10);
        Advance(c.gap);
        Click(w, 10 + c.dx, 10);
        // The clicks are still queued here and get recorded when they are taken below, so this
        // drops only what the creation of the windows left.
        ClearRecord();
        RunUntilIdle();
        EXPECT_EQ(MessagesOf(w, {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK}), c.expected);
        DestroyWindow(w);
        DestroyWindow(other);
        // Puts time between the cases, so that the first click of the next one cannot pair with
        // the last click of this one.
        Advance(1000);
    }
}

TEST_F(Input, FocusingAChildOfAnotherTopLevelActivatesItFirstInTheDocumentedOrder) {
    const HWND oldTop = Create(kPopup, {0, 0, 100, 100});
    const HWND oldFocus = Create(kChild, {0, 0, 10, 10}, oldTop);
    const HWND newTop = Create(kPopup, {200, 0, 300, 100});
    const HWND child = Create(kChild, {0, 0, 10, 10}, newTop);
    // The default answer to WM_ACTIVATE would focus the top-level window itself and add focus
    // messages of its own. Answering 0 leaves only those caused by SetFocus.
    for (HWND top : {oldTop, newTop}) Answer(top, WM_ACTIVATE, [](WPARAM, LPARAM) { return std::optional<LRESULT>(0); });
    ASSERT_TRUE(SetFocus(oldFocus));
    ASSERT_EQ(GetActiveWindow(), oldTop);
    ClearRecord();

    // Returns the window that had the focus before.
    EXPECT_EQ(SetFocus(child), oldFocus);
    // A record cut down to the fields under test, so that a whole sequence can be compared at
    // once.
    struct TStep {
        HWND hwnd;
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
        bool operator==(const TStep&) const = default;
    };
    std::vector<TStep> steps;
    for (const TRecord& r : Recorded({WM_NCACTIVATE, WM_ACTIVATE, WM_KILLFOCUS, WM_SETFOCUS}))
        steps.push_back({r.hwnd, r.message, r.wParam, r.lParam});
    // The old window is deactivated in full before the new one is activated, and only then does
    // the focus move. The activation messages name the other top-level window in lParam; the focus
    // messages name the other focus window in wParam.
    const std::vector<TStep> expected{
        {oldTop, WM_NCACTIVATE, FALSE, LPARAM(newTop)},     {oldTop, WM_ACTIVATE, WA_INACTIVE, LPARAM(newTop)},
        {newTop, WM_NCACTIVATE, TRUE, LPARAM(oldTop)},      {newTop, WM_ACTIVATE, WA_ACTIVE, LPARAM(oldTop)},
        {oldFocus, WM_KILLFOCUS, WPARAM(child), 0},         {child, WM_SETFOCUS, WPARAM(oldFocus), 0}};
    EXPECT_EQ(steps, expected);
    EXPECT_EQ(GetFocus(), child);
    EXPECT_EQ(GetActiveWindow(), newTop);
    EXPECT_EQ(GetForegroundWindow(), newTop);
}

TEST_F(Input, TheDefaultActivationFocusesTheWindowAndTheAppIsToldWhenItGainsOrLosesIt) {
    const HWND a = Create(kPopup, {0, 0, 100, 100});
    const HWND b = Create(kPopup, {0, 0, 100, 100});
    // Starts with no active window of ours, so the activation of a counts as the application
    // gaining it.
    DesktopActivate(nullptr);
    ClearRecord();
    DesktopActivate(a);
    EXPECT_EQ(GetFocus(), a);
    // Window b is not the one activated, yet it hears of the change, because WM_ACTIVATEAPP goes
    // to the top-level windows and not just to the active one.
    EXPECT_EQ(MessagesOf(b, {WM_ACTIVATEAPP}), (std::vector<UINT>{WM_ACTIVATEAPP}));
    EXPECT_EQ(Recorded({WM_ACTIVATEAPP}).front().wParam, WPARAM(TRUE));
    ClearRecord();
    DesktopActivate(nullptr);
    EXPECT_EQ(GetActiveWindow(), nullptr);
    EXPECT_EQ(GetFocus(), nullptr);
    // The focus is taken away before the application is told that it lost the activation.
    EXPECT_EQ(MessagesOf(a, {WM_KILLFOCUS, WM_ACTIVATEAPP}), (std::vector<UINT>{WM_KILLFOCUS, WM_ACTIVATEAPP}));
    EXPECT_EQ(Recorded({WM_ACTIVATEAPP}).front().wParam, WPARAM(FALSE));
}

TEST_F(Input, HiddenOrDisabledWindowsRefuseTheFocus) {
    const HWND top = Create(kPopup, {0, 0, 100, 100});
    // Made without the visible style, which is what makes it refuse the focus.
    const HWND hidden = Create(WS_CHILD, {0, 0, 10, 10}, top);
    const HWND disabled = Create(kChild | WS_DISABLED, {0, 0, 10, 10}, top);
    SetFocus(top);
    // A refusal returns null and leaves the focus where it was, on top.
    EXPECT_EQ(SetFocus(hidden), nullptr);
    EXPECT_EQ(SetFocus(disabled), nullptr);
    EXPECT_EQ(GetFocus(), top);
}

TEST_F(Input, MouseActivationAnswersDecideActivationAndWhetherTheClickArrives) {
    // The answer decides two things apart from each other: whether the clicked window's top-level
    // window becomes active, and whether the click itself is delivered or eaten.
    struct TCase {
        LRESULT answer;
        bool activates, clicks;
    };
    for (const TCase c : {TCase{MA_ACTIVATE, true, true}, TCase{MA_ACTIVATEANDEAT, true, false},
                          TCase{MA_NOACTIVATE, false, true}, TCase{MA_NOACTIVATEANDEAT, false, false}}) {
        SCOPED_TRACE(c.answer);
        const HWND active = Create(kPopup, {0, 0, 100, 100});
        const HWND popup = Create(kPopup, {200, 0, 300, 100});
        const HWND button = Create(kChild, {10, 10, 50, 50}, popup);
        // Another window is active first, so that both a change and its absence can be seen.
        SetActiveWindow(active);
        // The child's default asks its parent, which answers.
        Answer(popup, WM_MOUSEACTIVATE, [c](WPARAM, LPARAM) { return std::optional<LRESULT>(c.answer); });
        ClearRecord();
        Click(button, 5, 5);
        RunUntilIdle();
        EXPECT_EQ(GetActiveWindow(), c.activates ? popup : active);
        if (c.activates) {
            // The low word tells an activation by mouse from one by other means, which would carry
            // WA_ACTIVE.
            EXPECT_EQ(LOWORD(Recorded({WM_ACTIVATE}).back().wParam), WA_CLICKACTIVE);
        }
        EXPECT_EQ(!MessagesOf(button, {WM_LBUTTONDOWN}).empty(), c.clicks);
        // The question is recorded twice, first at the button and then at its parent. It names the
        // top-level window in wParam, and the hit code and the mouse message in the two halves of
        // lParam.
        const auto asked = Recorded({WM_MOUSEACTIVATE});
        ASSERT_EQ(asked.size(), 2u);
        EXPECT_EQ(asked[0].hwnd, button);
        EXPECT_EQ(HWND(asked[0].wParam), popup);
        EXPECT_EQ(asked[0].lParam, MAKELPARAM(HTCLIENT, WM_LBUTTONDOWN));
        DestroyWindow(active);
        DestroyWindow(popup);
    }
}

// It is the parent that gets disabled, not the focus window, so this covers windows that are
// unusable only because of an ancestor.
TEST_F(Input, DisablingTheFocusWindowsParentMovesTheFocusAwayAndDropsItsClicks) {
    const HWND top = Create(kPopup, {0, 0, 200, 200});
    const HWND panel = Create(kChild, {10, 10, 110, 110}, top);
    const HWND edit = Create(kChild, {10, 10, 50, 50}, panel);
    SetFocus(edit);
    ClearRecord();
    // EnableWindow returns whether the window was disabled before: false here, true when it is
    // enabled again at the end.
    EXPECT_FALSE(EnableWindow(panel, FALSE));
    EXPECT_EQ(GetFocus(), nullptr);
    EXPECT_EQ(MessagesOf(edit, {WM_KILLFOCUS}).size(), 1u);
    // The cancel comes before the news of the new state, so the window can end a drag or a capture
    // first.
    EXPECT_EQ(MessagesOf(panel, {WM_CANCELMODE, WM_ENABLE}), (std::vector<UINT>{WM_CANCELMODE, WM_ENABLE}));
    // The click is swallowed: neither the edit nor the disabled panel around it gets the press.
    Click(edit, 5, 5);
    RunUntilIdle();
    EXPECT_TRUE(MessagesOf(edit, {WM_LBUTTONDOWN}).empty());
    EXPECT_TRUE(MessagesOf(panel, {WM_LBUTTONDOWN}).empty());
    // The edit's own style is unchanged, but below a disabled parent it cannot take the focus.
    EXPECT_EQ(SetFocus(edit), nullptr);
    EXPECT_TRUE(EnableWindow(panel, TRUE));
}

TEST_F(Input, AClickOnADisabledTopLevelWindowBeepsAndArrivesNowhere) {
    const HWND w = Create(kPopup | WS_DISABLED, {0, 0, 100, 100});
    // Empties the list of beeps, so that the single one counted below belongs to this click.
    TakeMessageBeeps();
    ClearRecord();
    Click(w, 5, 5);
    RunUntilIdle();
    EXPECT_EQ(TakeMessageBeeps().size(), 1u);
    EXPECT_TRUE(MessagesOf(w, {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_MOUSEACTIVATE}).empty());
    EXPECT_NE(GetActiveWindow(), w);
}

TEST_F(Input, TheCaptureGetsEveryMouseMessageInItsClientCoordinates) {
    const HWND top = Create(kPopup, {100, 100, 300, 300});
    const HWND w = Create(kChild, {50, 50, 100, 100}, top);
    const HWND other = Create(kPopup, {500, 500, 600, 600});
    EXPECT_EQ(SetCapture(w), nullptr);
    ClearRecord();
    // The point lies outside all the windows here, and still the move goes to the capturing one.
    DesktopMouseMove(POINT{20, 30});
    DesktopMouseButton(TDesktopButton::Left, true, POINT{550, 550});
    RunUntilIdle();
    const auto moves = Recorded({WM_MOUSEMOVE});
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(moves[0].hwnd, w);
    // The client area of w starts at 100 + 50 = 150 on the screen, so the move arrives as (-130,
    // -120). Coordinates can be negative, which is why they are read with GET_X_LPARAM and not
    // LOWORD.
    EXPECT_EQ(GET_X_LPARAM(moves[0].lParam), 20 - 150);
    EXPECT_EQ(GET_Y_LPARAM(moves[0].lParam), 30 - 150);
    EXPECT_EQ(MessagesOf(w, {WM_LBUTTONDOWN}).size(), 1u);
    // The press happened over this window, but under capture it is neither asked about activation
    // or the cursor nor given the click.
    EXPECT_TRUE(MessagesOf(other, {WM_LBUTTONDOWN, WM_MOUSEACTIVATE, WM_SETCURSOR}).empty());
    // Lets the button go first, so that the release of the capture is tested with no button held.
    DesktopMouseButton(TDesktopButton::Left, false, POINT{550, 550});
    RunUntilIdle();

    ClearRecord();
    EXPECT_TRUE(ReleaseCapture());
    const auto changed = Recorded({WM_CAPTURECHANGED});
    ASSERT_EQ(changed.size(), 1u);
    EXPECT_EQ(changed[0].hwnd, w);
    // lParam names the window that takes the capture over; 0 means there is none.
    EXPECT_EQ(changed[0].lParam, 0);
    EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(Input, ActivationMovingToAnotherTopLevelReleasesTheCapture) {
    const HWND a = Create(kPopup, {0, 0, 100, 100});
    const HWND b = Create(kPopup, {200, 0, 300, 100});
    SetActiveWindow(a);
    SetCapture(a);
    ClearRecord();
    // Nothing releases the capture explicitly. Losing the activation does it, and the window is
    // told once.
    SetActiveWindow(b);
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_EQ(MessagesOf(a, {WM_CAPTURECHANGED}).size(), 1u);
}

// Keys, mouse input and a posted message are mixed in one queue, and then only the mouse range is
// removed.
TEST_F(Input, PurgingTheMouseRangeLeavesKeysAndPostedMessagesInOrder) {
    const HWND w = Create(kPopup, {0, 0, 100, 100});
    SetFocus(w);
    DesktopKey('A', true, u"a");
    DesktopMouseMove(ScreenPoint(w, 5, 5));
    PostMessageW(w, WM_USER, 0, 0);
    Click(w, 5, 5);
    DesktopKey('A', false);
    MSG msg;
    int purged = 0;
    while (PeekMessageW(&msg, nullptr, WM_MOUSEFIRST, WM_MOUSELAST, PM_REMOVE)) ++purged;
    // The move, the press and the release. The keys and the posted message are outside the range
    // and stay.
    EXPECT_EQ(purged, 3);
    std::vector<UINT> left;
    for (const MSG& m : Drain()) left.push_back(m.message);
    // The posted message comes out first although the key was pressed before it, as posted
    // messages are taken ahead of input. Among the keys the order is kept.
    EXPECT_EQ(left, (std::vector<UINT>{WM_USER, WM_KEYDOWN, WM_KEYUP}));
}

TEST_F(Input, MouseMovesNobodyTookYetMergeIntoTheLastOne) {
    const HWND w = Create(kPopup, {0, 0, 100, 100});
    // Five moves are queued and none is taken in between; the one left carries the last position,
    // x = 5.
    for (int x = 1; x <= 5; ++x) DesktopMouseMove(ScreenPoint(w, x, 1));
    const std::vector<MSG> taken = Drain(nullptr, WM_MOUSEMOVE, WM_MOUSEMOVE);
    ASSERT_EQ(taken.size(), 1u);
    EXPECT_EQ(GET_X_LPARAM(taken[0].lParam), 5);
}

// TrackMouseEvent(TME_LEAVE): one WM_MOUSELEAVE, before the message that finds the pointer elsewhere.
TEST_F(Input, ATrackedWindowHearsOnceWhenThePointerLeavesItsClientArea) {
    const HWND top = Create(kPopup, {0, 0, 300, 100});
    const HWND tracked = Create(kChild, {10, 10, 110, 90}, top);
    // The window starts at 10 on the screen, so columns 10 to 19 act as its border and the rest as
    // its client area.
    Answer(tracked, WM_NCHITTEST, [](WPARAM, LPARAM lParam) {
        return std::optional<LRESULT>(GET_X_LPARAM(lParam) < 20 ? HTBORDER : HTCLIENT);
    });
    auto track = [&](DWORD flags) {
        TRACKMOUSEEVENT request{sizeof(TRACKMOUSEEVENT), flags, tracked, 0};
        return TrackMouseEvent(&request);
    };
    // The record is not cleared between the steps, so this is a running total.
    auto leaves = [&] { return int(MessagesOf(tracked, {WM_MOUSELEAVE}).size()); };
    // The steps build on each other, and their counts are totals so far. A leave uses the request
    // up, so moving out again without a new one keeps the total at 1. Going to x = 15 counts as
    // leaving, since that is border. In several steps the queue is run before tracking starts, so
    // that the pointer has arrived: asking while it is elsewhere brings the leave at once, as one
    // step shows.
    const struct {
        const char* step;
        std::function<void()> act;
        int leaves;
    } steps[] = {
        {"moving inside", [&] { DesktopMouseMove(POINT{50, 50}); RunUntilIdle(); track(TME_LEAVE); DesktopMouseMove(POINT{60, 50}); }, 0},
        {"moving to the parent", [&] { DesktopMouseMove(POINT{200, 50}); }, 1},
        {"moving on without tracking", [&] { DesktopMouseMove(POINT{50, 50}); DesktopMouseMove(POINT{200, 50}); }, 1},
        {"onto the window's border", [&] { DesktopMouseMove(POINT{50, 50}); RunUntilIdle(); track(TME_LEAVE); DesktopMouseMove(POINT{15, 50}); }, 2},
        {"cancelled", [&] { DesktopMouseMove(POINT{50, 50}); RunUntilIdle(); track(TME_LEAVE); track(TME_LEAVE | TME_CANCEL); DesktopMouseMove(POINT{200, 50}); }, 2},
        {"asked while the pointer is elsewhere", [&] { track(TME_LEAVE); }, 3},
        {"leaving our windows", [&] { DesktopMouseMove(POINT{50, 50}); RunUntilIdle(); track(TME_LEAVE); DesktopMouseLeave(POINT{900, 900}); }, 4},
    };
    for (const auto& s : steps) {
        s.act();
        RunUntilIdle();
        EXPECT_EQ(leaves(), s.leaves) << s.step;
    }
    DesktopMouseMove(POINT{50, 50});
    RunUntilIdle();
    track(TME_LEAVE);
    // Clears the running total, as what follows looks at the order of the messages and not at
    // their number.
    ClearRecord();
    DesktopMouseMove(POINT{200, 50});
    RunUntilIdle();
    EXPECT_EQ(MessagesOf(top, {WM_MOUSEMOVE}).size(), 1u);
    const auto order = Recorded({WM_MOUSELEAVE, WM_MOUSEMOVE});
    // Just two records: the leave for the tracked window and the move for its parent.
    ASSERT_EQ(order.size(), 2u);
    EXPECT_EQ(order[0].message, UINT(WM_MOUSELEAVE)) << "the leave comes before the move elsewhere";
    // A null request is refused.
    EXPECT_FALSE(TrackMouseEvent(nullptr));
}

// A dialog whose control tracked the pointer's leave closes under the
// pointer: the next click elsewhere arrives whole, though the control is gone.
TEST_F(Input, AClickAfterTheTrackedWindowWasDestroyedArrives) {
    const HWND other = Create(kPopup, {200, 0, 300, 100});
    const HWND dialog = Create(kPopup, {0, 0, 100, 100});
    const HWND tracked = Create(kChild, {10, 10, 90, 90}, dialog);
    DesktopMouseMove(POINT{50, 50});
    RunUntilIdle();
    TRACKMOUSEEVENT request{sizeof(TRACKMOUSEEVENT), TME_LEAVE, tracked, 0};
    ASSERT_TRUE(TrackMouseEvent(&request));
    // The tracked control goes with its dialog while its request is still open and the pointer is
    // still over it.
    DestroyWindow(dialog);
    ClearRecord();
    // The first input after that, at a point inside the other window. The pointer's change of
    // place is noticed together with this press, which must not get lost over it.
    DesktopMouseButton(TDesktopButton::Left, true, POINT{250, 50});
    DesktopMouseButton(TDesktopButton::Left, false, POINT{250, 50});
    RunUntilIdle();
    EXPECT_EQ(MessagesOf(other, {WM_LBUTTONDOWN, WM_LBUTTONUP}), (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONUP}));
}

// TrackMouseEvent(TME_HOVER): one WM_MOUSEHOVER once the pointer rested in
// the hover box (4 x 4) over the client area for the hover time (400 ms).
TEST_F(Input, ThePointerRestingOnATrackedWindowGivesOneHoverPerRequest) {
    const HWND top = Create(kPopup, {0, 0, 300, 100});
    const HWND tracked = Create(kChild, {10, 10, 110, 90}, top);
    // HOVER_DEFAULT takes the system's time, 400 ms here. The lambda returns nothing because
    // ASSERT_TRUE needs a void function.
    auto track = [&](DWORD flags, DWORD time = HOVER_DEFAULT) {
        TRACKMOUSEEVENT request{sizeof(TRACKMOUSEEVENT), flags, tracked, time};
        ASSERT_TRUE(TrackMouseEvent(&request));
    };
    // The clock alone delivers nothing; the queue has to run after it for a hover that has come
    // due to arrive.
    auto rest = [&](uint64_t ms) {
        Advance(ms);
        RunUntilIdle();
    };
    auto move = [&](POINT pt) {
        DesktopMouseMove(pt);
        RunUntilIdle();
    };
    // Hovers are totals so far, and the points are the screen point less the window's origin of
    // (10, 10), so (50, 50) becomes (40, 40). Moving by 2 pixels stays in the box and the 200 ms
    // before it count; moving by 10 starts the time anew, and the hover comes after 300 + 100 ms
    // at the new point. Going outside suspends a hover request, which is met after coming back. A
    // request made while the pointer is elsewhere is dropped, so coming back brings nothing.
    const struct {
        const char* step;
        std::function<void()> act;
        int hovers;
        POINT at; // the client point of the last hover
    } steps[] = {
        {"resting not long enough", [&] { move({50, 50}); track(TME_HOVER); rest(399); }, 0, {}},
        {"resting the hover time", [&] { rest(1); }, 1, {40, 40}},
        {"resting on after it", [&] { rest(400); }, 1, {40, 40}},
        {"moving within the box", [&] { track(TME_HOVER); rest(200); move({52, 48}); rest(200); }, 2, {42, 38}},
        {"moving out of the box starts again", [&] { track(TME_HOVER); rest(300); move({60, 50}); rest(300); }, 2, {42, 38}},
        {"the rest from the new point", [&] { rest(100); }, 3, {50, 40}},
        {"a time of its own", [&] { track(TME_HOVER, 100); rest(100); }, 4, {50, 40}},
        {"resting outside the window", [&] { track(TME_HOVER); move({200, 50}); rest(800); }, 4, {50, 40}},
        {"coming back and resting", [&] { move({30, 20}); rest(400); }, 5, {20, 10}},
        {"cancelled", [&] { track(TME_HOVER); track(TME_HOVER | TME_CANCEL); rest(400); }, 5, {20, 10}},
        {"asked while the pointer is elsewhere", [&] { move({200, 50}); track(TME_HOVER); move({30, 20}); rest(400); }, 5, {20, 10}},
    };
    for (const auto& s : steps) {
        s.act();
        const auto hovers = Recorded({WM_MOUSEHOVER});
        ASSERT_EQ(int(hovers.size()), s.hovers) << s.step;
        // The first step has no hover yet, and back() on an empty list is undefined.
        if (hovers.empty()) continue;
        EXPECT_EQ(hovers.back().hwnd, tracked) << s.step;
        EXPECT_EQ(GET_X_LPARAM(hovers.back().lParam), s.at.x) << s.step;
        EXPECT_EQ(GET_Y_LPARAM(hovers.back().lParam), s.at.y) << s.step;
    }

    // The buttons held as the hover comes; the leave is still tracked after it.
    ClearRecord();
    DesktopMouseButton(TDesktopButton::Left, true, POINT{30, 20});
    RunUntilIdle();
    // One request for both kinds. The hover that comes ends only its own half.
    track(TME_HOVER | TME_LEAVE);
    rest(400);
    const auto hovers = Recorded({WM_MOUSEHOVER});
    ASSERT_EQ(hovers.size(), 1u);
    EXPECT_EQ(hovers[0].wParam, WPARAM(MK_LBUTTON));
    DesktopMouseButton(TDesktopButton::Left, false, POINT{30, 20});
    move({200, 50});
    EXPECT_EQ(MessagesOf(tracked, {WM_MOUSELEAVE}).size(), 1u);
    // Still one hover after the pointer went on: a request is met once and does not renew itself.
    EXPECT_EQ(MessagesOf(tracked, {WM_MOUSEHOVER}).size(), 1u);
}

// TME_QUERY tells the tracking in force; TME_CANCEL takes away the kinds it names.
TEST_F(Input, AQueryTellsWhatIsTrackedUntilItHappensOrIsCancelled) {
    const HWND top = Create(kPopup, {0, 0, 300, 100});
    const HWND tracked = Create(kChild, {10, 10, 110, 90}, top);
    DesktopMouseMove(POINT{50, 50});
    RunUntilIdle();
    // Hands the result back instead of asserting it, since the last call here is meant to fail.
    auto call = [&](DWORD flags, DWORD time = HOVER_DEFAULT) {
        TRACKMOUSEEVENT request{sizeof(TRACKMOUSEEVENT), flags, tracked, time};
        return TrackMouseEvent(&request);
    };
    // The call overwrites the structure with the tracking in force, so the flags read afterwards
    // are no longer TME_QUERY.
    auto query = [] {
        TRACKMOUSEEVENT answer{sizeof(TRACKMOUSEEVENT), TME_QUERY, nullptr, 0};
        EXPECT_TRUE(TrackMouseEvent(&answer));
        return answer;
    };
    // The flags and the hover time are what a query must report after each step. The default time
    // comes back as the real 400, and the time is 0 when no hover is pending. Asking for the frame
    // while the pointer is over the client area leaves the request for the client area as it was.
    const struct {
        const char* step;
        std::function<void()> act;
        DWORD flags;
        DWORD hoverTime;
    } steps[] = {
        {"nothing asked", [] {}, 0, 0},
        {"hover and leave", [&] { call(TME_HOVER | TME_LEAVE); }, TME_HOVER | TME_LEAVE, 400},
        {"hover cancelled", [&] { call(TME_HOVER | TME_CANCEL); }, TME_LEAVE, 0},
        {"hover asked again with a time", [&] { call(TME_HOVER, 250); }, TME_HOVER | TME_LEAVE, 250},
        {"the hover came", [&] { Advance(250); RunUntilIdle(); }, TME_LEAVE, 0},
        {"the frame asked for over the client area", [&] { call(TME_LEAVE | TME_NONCLIENT); }, TME_LEAVE, 0},
        {"leave asked again", [&] { call(TME_LEAVE); }, TME_LEAVE, 0},
        {"the leave came", [&] { DesktopMouseMove(POINT{200, 50}); RunUntilIdle(); }, 0, 0},
    };
    for (const auto& s : steps) {
        s.act();
        const TRACKMOUSEEVENT answer = query();
        EXPECT_EQ(answer.dwFlags, s.flags) << s.step;
        // With nothing tracked no window is named either.
        EXPECT_EQ(answer.hwndTrack, s.flags ? tracked : nullptr) << s.step;
        EXPECT_EQ(answer.dwHoverTime, s.hoverTime) << s.step;
    }
    // The leave was asked for twice, but a repeated request replaces the first, so only one
    // WM_MOUSELEAVE comes.
    EXPECT_EQ(MessagesOf(tracked, {WM_MOUSELEAVE, WM_NCMOUSELEAVE}), (std::vector<UINT>{WM_NCMOUSELEAVE, WM_MOUSELEAVE}))
        << "the frame is left at once, the client area when the pointer goes";
    // The size field is checked, and a size that does not match fails the call.
    TRACKMOUSEEVENT wrongSize{sizeof(TRACKMOUSEEVENT) + 1, TME_QUERY, nullptr, 0};
    EXPECT_FALSE(TrackMouseEvent(&wrongSize));
    EXPECT_FALSE(call(0)) << "neither hover nor leave";
}

// TME_NONCLIENT tracks the rest of the window: WM_NCMOUSEHOVER with the hit
// code and the screen point, WM_NCMOUSELEAVE also on going into the client area.
TEST_F(Input, TheFrameOfAWindowIsTrackedWithTheNonClientMessages) {
    const HWND top = Create(kPopup, {0, 0, 300, 100});
    const HWND tracked = Create(kChild, {10, 10, 110, 90}, top);
    Answer(tracked, WM_NCHITTEST, [](WPARAM, LPARAM lParam) {
        return std::optional<LRESULT>(GET_X_LPARAM(lParam) < 20 ? HTBORDER : HTCLIENT);
    });
    auto track = [&](DWORD flags) {
        TRACKMOUSEEVENT request{sizeof(TRACKMOUSEEVENT), flags, tracked, HOVER_DEFAULT};
        ASSERT_TRUE(TrackMouseEvent(&request));
    };
    // At x = 15 the pointer is on the part the hit test calls border, so the request below is made
    // with the pointer already on the frame.
    DesktopMouseMove(POINT{15, 50});
    RunUntilIdle();
    ClearRecord();
    track(TME_HOVER | TME_LEAVE | TME_NONCLIENT);
    Advance(400);
    RunUntilIdle();
    // Both kinds are collected, so the single result also proves that no client hover came with
    // it.
    const auto hovers = Recorded({WM_NCMOUSEHOVER, WM_MOUSEHOVER});
    ASSERT_EQ(hovers.size(), 1u);
    EXPECT_EQ(hovers[0].message, UINT(WM_NCMOUSEHOVER));
    EXPECT_EQ(hovers[0].wParam, WPARAM(HTBORDER));
    // The screen point as it is; in client coordinates it would be (5, 40).
    EXPECT_EQ(GET_X_LPARAM(hovers[0].lParam), 15);
    EXPECT_EQ(GET_Y_LPARAM(hovers[0].lParam), 50);
    // Stays within the same window, yet crossing from border to client area ends the stay on the
    // frame.
    DesktopMouseMove(POINT{50, 50});
    RunUntilIdle();
    EXPECT_EQ(MessagesOf(tracked, {WM_NCMOUSELEAVE, WM_MOUSELEAVE}), std::vector<UINT>{WM_NCMOUSELEAVE});
    ClearRecord();
    track(TME_LEAVE | TME_NONCLIENT);
    RunUntilIdle();
    EXPECT_EQ(MessagesOf(tracked, {WM_NCMOUSELEAVE, WM_MOUSELEAVE}), std::vector<UINT>{WM_NCMOUSELEAVE})
        << "asked over the client area: left at once";
}

// The thread tracks one window: another window's capture or request means the
// pointer is no longer over the one tracked, which hears it once.
TEST_F(Input, ATrackedWindowHearsItWasLeftWhenAnotherCapturesOrIsTracked) {
    const HWND top = Create(kPopup, {0, 0, 300, 100});
    const HWND tracked = Create(kChild, {10, 10, 110, 90}, top);
    const HWND other = Create(kChild, {150, 10, 250, 90}, top);
    // Takes the window as an argument, unlike in the tests above, because here a request for one
    // window displaces that of another.
    auto track = [&](HWND hwnd, DWORD flags) {
        TRACKMOUSEEVENT request{sizeof(TRACKMOUSEEVENT), flags, hwnd, HOVER_DEFAULT};
        ASSERT_TRUE(TrackMouseEvent(&request));
    };
    auto leaves = [&] { return int(MessagesOf(tracked, {WM_MOUSELEAVE}).size()); };
    // Both counts are totals so far. Capturing the window itself changes nothing. Capture by
    // another brings the leave and also cancels the hover, so the 400 ms that follow give none,
    // and the later move brings no second leave. In the last step the move is still queued when
    // the other window asks: the first window hears of it once, not once for the request and again
    // for the move.
    const struct {
        const char* step;
        std::function<void()> act;
        int leaves;
        int hovers;
    } steps[] = {
        {"captured by itself", [&] { DesktopMouseMove(POINT{50, 50}); RunUntilIdle(); track(tracked, TME_HOVER | TME_LEAVE); SetCapture(tracked); ReleaseCapture(); }, 0, 0},
        {"captured by another window", [&] { SetCapture(other); ReleaseCapture(); Advance(400); }, 1, 0},
        {"the pointer moving on", [&] { DesktopMouseMove(POINT{200, 50}); }, 1, 0},
        {"another window tracked before the move is taken", [&] { DesktopMouseMove(POINT{50, 50}); RunUntilIdle(); track(tracked, TME_LEAVE); DesktopMouseMove(POINT{200, 50}); track(other, TME_LEAVE); }, 2, 0},
    };
    for (const auto& s : steps) {
        s.act();
        RunUntilIdle();
        EXPECT_EQ(leaves(), s.leaves) << s.step;
        EXPECT_EQ(int(MessagesOf(tracked, {WM_MOUSEHOVER}).size()), s.hovers) << s.step;
    }
    // The pointer rests over the other window in the end, so its own request stays open.
    EXPECT_TRUE(MessagesOf(other, {WM_MOUSELEAVE}).empty());
}

TEST_F(Input, TheWheelGoesToTheWindowUnderThePointerElseToTheFocus) {
    const HWND a = Create(kPopup, {0, 0, 100, 100});
    const HWND b = Create(kPopup, {200, 0, 300, 100});
    // The focus is put on b so that the first wheel turn, over a, shows the pointer going before
    // the focus.
    SetFocus(b);
    ClearRecord();
    DesktopMouseWheel(-WHEEL_DELTA, false, POINT{50, 50});
    // No window lies at this point, so the focus window gets the turn. The second argument makes
    // it a horizontal one.
    DesktopMouseWheel(WHEEL_DELTA * 2, true, POINT{1000, 1000});
    RunUntilIdle();
    const auto wheels = Recorded({WM_MOUSEWHEEL, WM_MOUSEHWHEEL});
    ASSERT_EQ(wheels.size(), 2u);
    EXPECT_EQ(wheels[0].hwnd, a);
    EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(wheels[0].wParam), -120);
    EXPECT_EQ(wheels[0].lParam, MAKELPARAM(50, 50)); // screen coordinates
    EXPECT_EQ(wheels[1].hwnd, b);
    EXPECT_EQ(wheels[1].message, WM_MOUSEHWHEEL);
    // Two notches arrive as one message with 2 * 120, not as two messages.
    EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(wheels[1].wParam), 240);
}

TEST_F(Input, TheCursorIsAskedOfTheParentFirstThenTakenFromTheClass) {
    const HWND top = Create(kPopup, {0, 0, 100, 100});
    const HWND child = Create(kChild, {10, 10, 50, 50}, top);
    const HCURSOR beam = LoadCursorW(nullptr, IDC_IBEAM);
    SetClassLongPtrW(child, GCLP_HCURSOR, LONG_PTR(beam));
    // Starts without a cursor, so that what is found later was set by the moves.
    SetCursor(nullptr);
    bool parentDecides = true;
    // While parentDecides holds, the parent sets its own cursor and returns TRUE, which keeps the
    // child's default from setting one. Otherwise the empty result passes the question on, and the
    // class cursor is used.
    Answer(top, WM_SETCURSOR, [&](WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (!parentDecides) return std::nullopt;
        SetCursor(LoadCursorW(nullptr, IDC_WAIT));
        return TRUE;
    });
    DesktopMouseMove(ScreenPoint(child, 5, 5));
    RunUntilIdle();
    EXPECT_EQ(GetCursor(), LoadCursorW(nullptr, IDC_WAIT));
    parentDecides = false;
    DesktopMouseMove(ScreenPoint(child, 6, 5));
    RunUntilIdle();
    EXPECT_EQ(GetCursor(), beam);
    // 1 is not the number of a predefined cursor, so the load fails with null.
    EXPECT_EQ(LoadCursorW(nullptr, MAKEINTRESOURCEW(1)), nullptr);
}

// All keys are pressed and released before the first message is taken, which sets the state as of
// now apart from the state as of each message.
TEST_F(Input, KeyMessagesCarryTheirFlagsAndTheKeyStateAsOfTheMessage) {
    const HWND w = Create(kPopup, {0, 0, 100, 100});
    SetFocus(w);
    std::vector<std::pair<LPARAM, bool>> downs; // lParam, Shift seen down
    // GetKeyState is read inside the handler, where it reflects the message being handled. The
    // empty result leaves the key to its default handling.
    Answer(w, WM_KEYDOWN, [&](WPARAM vk, LPARAM lParam) {
        if (vk == VK_DOWN) downs.emplace_back(lParam, GetKeyState(VK_SHIFT) < 0);
        return std::nullopt;
    });
    DesktopKey(VK_SHIFT, true);
    DesktopKey(VK_DOWN, true);
    DesktopKey(VK_DOWN, true); // held: a repeat
    DesktopKey(VK_DOWN, false);
    DesktopKey(VK_SHIFT, false);
    DesktopKey(VK_DOWN, true, String(), true); // from the number pad
    DesktopKey(VK_DOWN, false, String(), true);
    // The asynchronous state is already that after the last input: Shift is up, although the
    // messages that still see it down have not been taken.
    EXPECT_GE(GetAsyncKeyState(VK_SHIFT), 0);
    RunUntilIdle();
    ASSERT_EQ(downs.size(), 3u);
    // Bit 24 marks an extended key. The arrow key has it; the same virtual key from the number
    // pad, the third press, does not.
    EXPECT_TRUE(downs[0].first & (1 << 24));
    EXPECT_TRUE(downs[0].second);
    // Bit 30 tells whether the key was down before the message: not at the first press, but at the
    // repeat.
    EXPECT_FALSE(downs[0].first & (1 << 30));
    EXPECT_TRUE(downs[1].first & (1 << 30)); // it was down before
    EXPECT_FALSE(downs[2].first & (1 << 24));
    EXPECT_FALSE(downs[2].second);
    const auto ups = Recorded({WM_KEYUP});
    ASSERT_FALSE(ups.empty());
    // A release has both bit 30, it was down, and bit 31, it is going up, and the two together
    // shifted down are 3.
    EXPECT_EQ(DWORD(ups[0].lParam) >> 30, 3u); // previous state and transition
    // Bits 16 to 23 hold the scan code.
    EXPECT_EQ((ups[0].lParam >> 16) & 0xFF, LPARAM(MapVirtualKeyW(VK_DOWN, MAPVK_VK_TO_VSC)));
}

// A key or button released after its window went away (Alt+F4 closes the
// window under Alt) reaches no window, yet the key state lets it go.
TEST_F(Input, AKeyReleasedAfterItsWindowWentAwayIsUpInTheKeyState) {
    struct TCase {
        const char* name;
        int vk;
        std::function<void(POINT, bool)> press;
    };
    // The Shift case presses the left key but asks for VK_SHIFT, so the general key has to follow
    // its sides.
    for (const TCase& c : {TCase{"Alt", VK_MENU, [](POINT, bool down) { DesktopKey(VK_MENU, down); }},
                           TCase{"Shift", VK_SHIFT, [](POINT, bool down) { DesktopKey(VK_LSHIFT, down); }},
                           TCase{"a letter", 'F', [](POINT, bool down) { DesktopKey('F', down, down ? u"f" : u""); }},
                           TCase{"the left button", VK_LBUTTON, [](POINT pt, bool down) {
                                     DesktopMouseButton(TDesktopButton::Left, down, pt);
                                 }}}) {
        SCOPED_TRACE(c.name);
        const HWND w = Create(kPopup, {100, 100, 200, 200});
        SetActiveWindow(w);
        SetFocus(w);
        // Worked out while the window exists, since the release comes after it is gone.
        const POINT pt = ScreenPoint(w, 10, 10);
        c.press(pt, true);
        RunUntilIdle();
        EXPECT_LT(GetKeyState(c.vk), 0) << "down while its window has it";
        DestroyWindow(w);
        // The release finds neither the focus window nor a window under the pointer, but both key
        // states must still clear.
        c.press(pt, false);
        RunUntilIdle();
        EXPECT_GE(GetKeyState(c.vk), 0);
        EXPECT_GE(GetAsyncKeyState(c.vk), 0);
    }
}

// Alt asks for the menu on its release only when nothing came between its
// press and release: a window closed under Alt+F4 by the window manager, which
// keeps F4, leaves the focus elsewhere and no menu.
TEST_F(Input, ALoneAltAsksForTheMenuOnlyWithoutAKeyAPressOrAFocusChangeBetween) {
    // What happens while Alt is held, and whether its release then asks for the menu.
    struct TCase {
        const char* name;
        std::function<void(HWND dialog, HWND field)> between;
        bool menu;
    };
    for (const TCase& c : {TCase{"nothing", [](HWND, HWND) {}, true},
                           TCase{"another key", [](HWND, HWND) { DesktopKey('N', true, u"n"); DesktopKey('N', false); }, false},
                           TCase{"a pointer press", [](HWND dialog, HWND) { Click(dialog, 50, 50); }, false},
                           TCase{"the focus moved", [](HWND, HWND field) { SetFocus(field); }, false},
                           TCase{"its window closed", [](HWND dialog, HWND) { DestroyWindow(dialog); }, false}}) {
        SCOPED_TRACE(c.name);
        const HWND main = Create(kPopup, {100, 100, 400, 400});
        const HWND field = Create(kChild, {10, 10, 100, 30}, main);
        // The dialog is owned by the main window, so destroying the main window at the end of the
        // round takes the dialog along if it still exists.
        const HWND dialog = Create(kPopup, {150, 150, 350, 350}, main);
        SetActiveWindow(dialog);
        SetFocus(dialog);
        RunUntilIdle();
        ClearRecord();
        DesktopKey(VK_MENU, true);
        // The press is handled on its own before anything else happens, and so is each step after
        // it. The events therefore fall clearly between press and release.
        RunUntilIdle();
        c.between(dialog, field);
        RunUntilIdle();
        DesktopKey(VK_MENU, false);
        RunUntilIdle();
        size_t loneAlts = 0; // an Alt+letter asks for the letter's menu instead
        // The low four bits of wParam are used by the system and have to be masked off before the
        // command is compared. An lParam of 0 means that no letter came with it.
        for (const TRecord& r : Recorded({WM_SYSCOMMAND}))
            if ((r.wParam & 0xFFF0) == SC_KEYMENU && r.lParam == 0) ++loneAlts;
        EXPECT_EQ(loneAlts, c.menu ? 1u : 0u);
        DestroyWindow(main);
    }
}

TEST_F(Input, AltKeysAreSystemKeysAndTranslateToSystemCharacters) {
    const HWND w = Create(kPopup, {0, 0, 100, 100});
    SetFocus(w);
    ClearRecord();
    DesktopKey(VK_MENU, true);
    DesktopKey('A', true, u"a");
    DesktopKey('A', false);
    DesktopKey(VK_MENU, false);
    RunUntilIdle();
    // The plain kinds are in the filter as well, so the count of 3 also shows that none of them
    // came.
    const auto sys = Recorded({WM_SYSKEYDOWN, WM_SYSCHAR, WM_KEYDOWN, WM_CHAR});
    ASSERT_EQ(sys.size(), 3u);
    EXPECT_EQ(sys[0].wParam, WPARAM(VK_MENU));
    EXPECT_EQ(sys[1].message, WM_SYSKEYDOWN);
    EXPECT_EQ(sys[1].wParam, WPARAM('A'));
    // Bit 29 is set while Alt is held, on the key as well as on its character.
    EXPECT_TRUE(sys[1].lParam & (1 << 29));
    EXPECT_EQ(sys[2].message, WM_SYSCHAR);
    // The key message has the key's code, 'A', while the character message has the text that came
    // with the key, 'a'.
    EXPECT_EQ(sys[2].wParam, WPARAM('a'));
    EXPECT_TRUE(sys[2].lParam & (1 << 29));
}

TEST_F(Input, CharactersComeFromTheDesktopsTextAndTheInputMethodsCommit) {
    const HWND w = Create(kPopup, {0, 0, 100, 100});
    SetFocus(w);
    ClearRecord();
    // The text has nothing to do with the key, so the character below can only come from the text.
    DesktopKey('Z', true, u"中");
    DesktopKey('Z', false);
    RunUntilIdle();
    auto chars = Recorded({WM_CHAR});
    ASSERT_EQ(chars.size(), 1u);
    EXPECT_EQ(chars[0].wParam, 0x4E2Du);

    ClearRecord();
    // Two commits, each of which makes a full composition from start to end.
    DesktopImeCommit(u"视频");
    DesktopImeCommit(u"\U0001F600");
    RunUntilIdle();
    std::vector<std::pair<UINT, WPARAM>> got;
    // wParam is kept for the character messages only; for the others a 0 takes its place, as their
    // value is not under test. The emoji U+1F600 arrives as two units: 0xF600 above 0x10000 gives
    // 0xD800 + 0x3D and 0xDC00 + 0x200.
    for (const TRecord& r : Recorded({WM_IME_STARTCOMPOSITION, WM_IME_COMPOSITION, WM_IME_ENDCOMPOSITION, WM_IME_CHAR,
                                      WM_CHAR}))
        got.emplace_back(r.message, r.message == WM_IME_CHAR || r.message == WM_CHAR ? r.wParam : 0);
    // The characters (a surrogate pair kept together) come before the end of the composition.
    const std::vector<std::pair<UINT, WPARAM>> expected{
        {WM_IME_STARTCOMPOSITION, 0}, {WM_IME_COMPOSITION, 0}, {WM_IME_CHAR, 0x89C6}, {WM_IME_CHAR, 0x9891},
        {WM_CHAR, 0x89C6},            {WM_CHAR, 0x9891},       {WM_IME_ENDCOMPOSITION, 0},
        {WM_IME_STARTCOMPOSITION, 0}, {WM_IME_COMPOSITION, 0}, {WM_IME_CHAR, 0xD83D}, {WM_IME_CHAR, 0xDE00},
        {WM_CHAR, 0xD83D},            {WM_CHAR, 0xDE00},       {WM_IME_ENDCOMPOSITION, 0}};
    EXPECT_EQ(got, expected);
}

TEST_F(Input, TheCompositionIsReadInItsMessageAndAWindowCanTurnInputMethodsOff) {
    const HWND w = Create(kPopup, {0, 0, 100, 100});
    SetFocus(w);
    String seen;
    LONG cursor = -1;
    // The text is fetched within the message, while the composition it reports is current.
    Answer(w, WM_IME_COMPOSITION, [&](WPARAM, LPARAM lParam) -> std::optional<LRESULT> {
        const HIMC context = ImmGetContext(w);
        if (lParam & GCS_COMPSTR) {
            // Without a buffer the call returns the length in bytes and not in characters: "shi"
            // gives 6, so the string is sized to 3.
            const LONG bytes = ImmGetCompositionStringW(context, GCS_COMPSTR, nullptr, 0);
            seen.resize(size_t(bytes) / sizeof(WCHAR));
            ImmGetCompositionStringW(context, GCS_COMPSTR, seen.data(), DWORD(bytes));
            // For the cursor the return value is itself the position, so no buffer is needed.
            cursor = ImmGetCompositionStringW(context, GCS_CURSORPOS, nullptr, 0);
        }
        ImmReleaseContext(w, context);
        return 0; // left unhandled, a commit would become characters
    });
    DesktopImePreedit(u"shi", 2);
    RunUntilIdle();
    EXPECT_EQ(seen, u"shi");
    EXPECT_EQ(cursor, 2);
    // An empty text ends the composition.
    DesktopImePreedit(u"", 0);
    RunUntilIdle();
    EXPECT_EQ(MessagesOf(w, {WM_IME_ENDCOMPOSITION}).size(), 1u);

    // Taking the context away returns the one the window had, which was therefore not null.
    EXPECT_NE(ImmAssociateContext(w, nullptr), nullptr);
    EXPECT_EQ(ImmGetContext(w), nullptr);
    ClearRecord();
    // The same kind of commit that gave characters in the test above now yields nothing, not even
    // plain WM_CHAR.
    DesktopImeCommit(u"视频");
    RunUntilIdle();
    EXPECT_TRUE(Recorded({WM_IME_STARTCOMPOSITION, WM_IME_COMPOSITION, WM_CHAR}).empty());
}

TEST_F(Input, TheInputMethodIsToldTheCompositionWindowElseTheCaret) {
    const HWND w = Create(kPopup, {100, 100, 300, 300});
    SetFocus(w);
    // The thread's input context keeps the composition window an earlier window (an edit) set.
    const COMPOSITIONFORM byCaret{CFS_DEFAULT, POINT{}, RECT{}};
    // Sets the form back to the default, so that the caret decides first.
    ImmSetCompositionWindow(ImmGetContext(w), &byCaret);
    CreateCaret(w, nullptr, 1, 16);
    SetCaretPos(10, 20);
    // The caret at (10, 20) in a window at (100, 100), 1 wide and 16 high, in screen coordinates.
    EXPECT_EQ(ImeCursorRect(), (RECT{110, 120, 111, 136}));
    COMPOSITIONFORM form{};
    form.dwStyle = CFS_POINT;
    form.ptCurrentPos = {30, 40};
    ASSERT_TRUE(ImmSetCompositionWindow(ImmGetContext(w), &form));
    // A composition point overrides the caret: (30, 40) becomes (130, 140). A point has no width,
    // so left equals right, but the height is still the caret's 16.
    EXPECT_EQ(ImeCursorRect(), (RECT{130, 140, 130, 156}));
}

TEST_F(Input, TheDefaultProcedureTurnsKeysAndRightClicksIntoCommands) {
    const HWND top = Create(kPopup, {100, 100, 300, 300});
    const HWND child = Create(kChild, {10, 10, 100, 100}, top);
    SetFocus(child);
    ClearRecord();
    // The client point (5, 6) of a child that starts at 110 on the screen is asked about as (115,
    // 116).
    Click(child, 5, 6, TDesktopButton::Right);
    DesktopKey(VK_APPS, true);
    DesktopKey(VK_APPS, false);
    DesktopKey(VK_SHIFT, true);
    DesktopKey(VK_F10, true);
    DesktopKey(VK_F10, false);
    DesktopKey(VK_SHIFT, false);
    RunUntilIdle();
    std::vector<LPARAM> menus;
    for (const TRecord& r : Recorded({WM_CONTEXTMENU}))
        if (r.hwnd == child) menus.push_back(r.lParam);
    // The right click carries its screen point. The menu key and Shift+F10 come from the keyboard
    // and carry -1 instead.
    EXPECT_EQ(menus, (std::vector<LPARAM>{MAKELPARAM(115, 116), -1, -1}));
    EXPECT_EQ(MessagesOf(top, {WM_CONTEXTMENU}).size(), 3u); // passed on by the child's default

    ClearRecord();
    DesktopKey(VK_MENU, true);
    DesktopKey(VK_MENU, false);
    DesktopKey(VK_F10, true);
    DesktopKey(VK_F10, false);
    RunUntilIdle();
    std::vector<WPARAM> commands;
    for (const TRecord& r : Recorded({WM_SYSCOMMAND})) commands.push_back(r.wParam);
    // One command each for Alt pressed alone and F10 pressed alone.
    EXPECT_EQ(commands, (std::vector<WPARAM>{SC_KEYMENU, SC_KEYMENU}));

    DesktopKey(VK_MENU, true);
    DesktopKey(VK_F4, true);
    // The queue runs while Alt and F4 are both down, because the press of F4 is what closes the
    // window. The releases come only afterwards.
    RunUntilIdle();
    DesktopKey(VK_F4, false);
    DesktopKey(VK_MENU, false);
    EXPECT_FALSE(IsWindow(top)); // SC_CLOSE, WM_CLOSE, destroyed
}

TEST_F(Input, KeypadOperatorsTranslateWithCtrlReleased) {
    BYTE keys[256] = {}; // Ctrl released, as the tree translates them
    // Each operator key must give one character, which is what the returned 1 means, through the
    // scan code that belongs to it.
    for (const auto& [vk, ch] : {std::pair<UINT, WORD>{VK_MULTIPLY, '*'}, {VK_ADD, '+'}, {VK_SUBTRACT, '-'},
                                 {VK_DIVIDE, '/'}}) {
        WORD out = 0;
        EXPECT_EQ(ToAscii(vk, MapVirtualKeyW(vk, MAPVK_VK_TO_VSC), keys, &out, 0), 1);
        EXPECT_EQ(out, ch);
    }
    // MapVirtualKeyW goes straight from the key to its character, without a key state.
    EXPECT_EQ(MapVirtualKeyW(VK_DECIMAL, MAPVK_VK_TO_CHAR), UINT('.'));
}

TEST_F(Input, TheCaretIsCountedBlinksOnTheClockAndStaysOutOfPainting) {
    const HWND w = Create(kPopup, {0, 0, 50, 50});
    // Lets the first painting finish, so that the pixel read next is the settled background.
    RunUntilIdle();
    TSurface& surface = *WindowSurface(w);
    const uint32_t background = surface.Pixel(5, 5);
    ASSERT_TRUE(CreateCaret(w, nullptr, 2, 10));
    SetCaretPos(5, 5);
    EXPECT_EQ(surface.Pixel(5, 5), background); // created hidden
    ShowCaret(w);
    // The caret inverts the colour bits and leaves the top byte alone; inverting again restores
    // the pixel. At (5, 5) with a size of 2 x 10 it covers columns 5 and 6 and rows 5 to 14, so
    // (6, 14) is its last pixel and (7, 5) is outside.
    EXPECT_EQ(surface.Pixel(5, 5), background ^ 0x00FFFFFFu);
    EXPECT_EQ(surface.Pixel(6, 14), background ^ 0x00FFFFFFu);
    EXPECT_EQ(surface.Pixel(7, 5), background);
    // Each blink time flips the caret once: off after the first, on again after the second.
    Advance(GetCaretBlinkTime());
    RunUntilIdle();
    EXPECT_EQ(surface.Pixel(5, 5), background);
    Advance(GetCaretBlinkTime());
    RunUntilIdle();
    EXPECT_EQ(surface.Pixel(5, 5), background ^ 0x00FFFFFFu);

    std::vector<uint32_t> duringPaint;
    // The pixel is read between BeginPaint and EndPaint, where the caret has to be off. If
    // painting changed pixels under it, the next inversion would not restore them.
    Answer(w, WM_PAINT, [&](WPARAM, LPARAM) {
        PAINTSTRUCT ps;
        BeginPaint(w, &ps);
        duringPaint.push_back(surface.Pixel(5, 5));
        EndPaint(w, &ps);
        return std::optional<LRESULT>(0);
    });
    InvalidateRect(w, nullptr, FALSE);
    // Paints at once, without waiting for the queue, so the recorded pixel is there on the next
    // line.
    UpdateWindow(w);
    EXPECT_EQ(duringPaint, std::vector<uint32_t>{background});
    EXPECT_EQ(surface.Pixel(5, 5), background ^ 0x00FFFFFFu);

    // Hiding is counted: after two hides the first show changes nothing, and only the second
    // brings the caret back.
    HideCaret(w);
    HideCaret(w);
    ShowCaret(w);
    EXPECT_EQ(surface.Pixel(5, 5), background); // still hidden once
    ShowCaret(w);
    EXPECT_EQ(surface.Pixel(5, 5), background ^ 0x00FFFFFFu);
    DestroyCaret();
    EXPECT_EQ(surface.Pixel(5, 5), background);
    // Without a caret there is nothing to show, and the call fails.
    EXPECT_FALSE(ShowCaret(w));
}

TEST_F(Input, PaintingAParentTakesAChildsCaretOffOnlyWhenItDoesNotClipItsChildren) {
    for (const bool clips : {false, true}) {
        SCOPED_TRACE(clips ? "WS_CLIPCHILDREN" : "no WS_CLIPCHILDREN");
        const HWND parent = Create(kPopup | (clips ? WS_CLIPCHILDREN : 0), {0, 0, 50, 50});
        const HWND child = Create(kChild, {10, 10, 40, 40}, parent);
        RunUntilIdle();
        TSurface& surface = *WindowSurface(parent);
        // The caret will stand at (5, 5) in a child placed at (10, 10), which is (15, 15) on the
        // surface the parent and child share.
        const uint32_t background = surface.Pixel(15, 15);
        ASSERT_TRUE(CreateCaret(child, nullptr, 2, 10));
        SetCaretPos(5, 5);
        ShowCaret(child);
        ASSERT_EQ(surface.Pixel(15, 15), background ^ 0x00FFFFFFu);
        std::vector<uint32_t> duringPaint;
        Answer(parent, WM_PAINT, [&](WPARAM, LPARAM) {
            PAINTSTRUCT ps;
            BeginPaint(parent, &ps);
            duringPaint.push_back(surface.Pixel(15, 15));
            EndPaint(parent, &ps);
            return std::optional<LRESULT>(0);
        });
        // RDW_NOCHILDREN keeps the child from being painted too, so the only painting that could
        // take the caret off is the parent's.
        RedrawWindow(parent, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_NOCHILDREN);
        // With WS_CLIPCHILDREN the parent cannot draw over the child, so the caret may stay.
        // Without it the parent's painting could reach the inverted pixels, so the caret goes off
        // for that time. Afterwards it is back in both cases.
        EXPECT_EQ(duringPaint, std::vector<uint32_t>{clips ? background ^ 0x00FFFFFFu : background});
        EXPECT_EQ(surface.Pixel(15, 15), background ^ 0x00FFFFFFu);
        DestroyCaret();
        DestroyWindow(parent);
    }
}

TEST_F(Input, MouseMessagesCarryTheButtonsAndModifiersDown) {
    const HWND w = Create(kPopup, {0, 0, 100, 100});
    ClearRecord();
    DesktopKey(VK_CONTROL, true);
    const POINT pt = ScreenPoint(w, 5, 5);
    DesktopMouseButton(TDesktopButton::Left, true, pt);
    DesktopMouseButton(TDesktopButton::Right, true, pt);
    DesktopMouseMove(ScreenPoint(w, 6, 6));
    DesktopMouseButton(TDesktopButton::Left, false, pt);
    DesktopMouseButton(TDesktopButton::Right, false, pt);
    DesktopKey(VK_CONTROL, false);
    RunUntilIdle();
    std::vector<WPARAM> keys;
    for (const TRecord& r : Recorded({WM_LBUTTONDOWN, WM_RBUTTONDOWN, WM_MOUSEMOVE, WM_LBUTTONUP, WM_RBUTTONUP}))
        if (r.hwnd == w) keys.push_back(r.wParam);
    // The flags are those after the event: a press includes its own button, and a release no
    // longer does. The last message therefore has only Ctrl left.
    EXPECT_EQ(keys, (std::vector<WPARAM>{MK_CONTROL | MK_LBUTTON, MK_CONTROL | MK_LBUTTON | MK_RBUTTON,
                                         MK_CONTROL | MK_LBUTTON | MK_RBUTTON, MK_CONTROL | MK_RBUTTON, MK_CONTROL}));
    POINT now;
    GetCursorPos(&now);
    // Button events move the pointer too. The last ones were at (5, 5), so the earlier move to (6,
    // 6) no longer counts.
    EXPECT_EQ(now, pt);
}

TEST_F(Input, LockKeysToggleAndTheCursorShowsByItsCount) {
    const HWND w = Create(kPopup, {0, 0, 100, 100});
    SetFocus(w);
    for (int press = 1; press <= 3; ++press) {
        DesktopKey(VK_CAPITAL, true);
        DesktopKey(VK_CAPITAL, false);
        RunUntilIdle();
        // The low bit is the toggle state, which each press flips: 1, 0, 1 over the three rounds.
        EXPECT_EQ(GetKeyState(VK_CAPITAL) & 1, press % 2);
    }
    SetCursor(LoadCursorW(nullptr, IDC_HAND));
    EXPECT_EQ(DesktopCursor(), LoadCursorW(nullptr, IDC_HAND));
    // The count starts at 0 and the cursor shows while it is not negative, so one hide takes it to
    // -1 and one show back to 0. The cursor that was set survives in between.
    EXPECT_EQ(ShowCursor(FALSE), -1);
    EXPECT_EQ(DesktopCursor(), nullptr);
    EXPECT_EQ(ShowCursor(TRUE), 0);
    EXPECT_EQ(DesktopCursor(), LoadCursorW(nullptr, IDC_HAND));
}

TEST_F(Input, APointOutsideTheClientAreaGivesNonClientMessagesWithTheHitCode) {
    const HWND w = Create(kPopup, {100, 100, 200, 200});
    // The hit test gets screen coordinates. The window starts at 100, so its top 8 rows act as the
    // caption, and the click at y = 104 falls there.
    Answer(w, WM_NCHITTEST, [](WPARAM, LPARAM lParam) {
        return std::optional<LRESULT>(GET_Y_LPARAM(lParam) < 108 ? HTCAPTION : HTCLIENT);
    });
    ClearRecord();
    DesktopMouseButton(TDesktopButton::Left, true, POINT{150, 104});
    DesktopMouseButton(TDesktopButton::Left, false, POINT{150, 104});
    RunUntilIdle();
    // The client message is in the filter as well, so the single record shows that it did not come
    // too.
    const auto down = Recorded({WM_NCLBUTTONDOWN, WM_LBUTTONDOWN});
    ASSERT_EQ(down.size(), 1u);
    EXPECT_EQ(down[0].message, WM_NCLBUTTONDOWN);
    EXPECT_EQ(down[0].wParam, WPARAM(HTCAPTION));
    EXPECT_EQ(down[0].lParam, MAKELPARAM(150, 104)); // screen coordinates
    const auto cursor = Recorded({WM_SETCURSOR});
    ASSERT_FALSE(cursor.empty());
    // The cursor question carries the hit code in the low word, so a window can choose a cursor
    // for each of its parts.
    EXPECT_EQ(LOWORD(cursor[0].lParam), HTCAPTION);
    EXPECT_EQ(GetMessagePos(), DWORD(MAKELONG(150, 104)));
}

// A window that goes away while it answers the hit test leaves the point to the windows below it.
TEST_F(Input, AWindowDestroyedDuringItsHitTestLeavesThePointToTheOnesBelow) {
    // Three nested windows, the later ones on top. All contain (150, 150), and the two upper ones
    // go away one after the other.
    const HWND lower = Create(kPopup, {100, 100, 200, 200});
    const HWND upper = Create(kPopup, {120, 120, 180, 180});
    const HWND top = Create(kPopup, {140, 140, 160, 160});
    ASSERT_EQ(WindowFromPoint(POINT{150, 150}), top);
    // The answer claims the point, but the window that gave it is gone by then, so the search goes
    // on below it.
    Answer(top, WM_NCHITTEST, [top](WPARAM, LPARAM) {
        DestroyWindow(top);
        return std::optional<LRESULT>(HTCLIENT);
    });
    EXPECT_EQ(WindowFromPoint(POINT{150, 150}), upper);
    // The same with an answer that would pass the point on in any case: the search must continue
    // although the window it stood at no longer exists.
    Answer(upper, WM_NCHITTEST, [upper](WPARAM, LPARAM) {
        DestroyWindow(upper);
        return std::optional<LRESULT>(HTTRANSPARENT);
    });
    EXPECT_EQ(WindowFromPoint(POINT{150, 150}), lower);
}

} // namespace
