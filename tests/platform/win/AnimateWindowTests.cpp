/*
 * Starts fades with AnimateWindow and reads what they leave on the window: its opacity, whether it
 * is visible and whether it has WS_EX_LAYERED. Time is the fixture's clock, so a test starts a
 * fade, moves the clock by a chosen step, lets the due timers run and compares the opacity with an
 * exact number. Later tests cover overlapping calls, refused windows, effects without a fade and
 * the lookup by name.
 */
#include "WindowFixture.h"

#include "platform/win/paint/Surface.h"

namespace {

class AnimateWindowTest : public WindowTest {
protected:
    // The clock moved on and the timers due run.
    void Pass(uint64_t ms) {
        Advance(ms);
        RunUntilIdle();
    }
    // Timer messages queued once the clock moved on.
    size_t TimersAfter(uint64_t ms) {
        // The messages are taken out and counted here, not left to RunUntilIdle, so a timer that
        // outlives its fade shows up as a count above zero.
        Advance(ms);
        size_t timers = 0;
        for (const MSG& m : Drain()) timers += m.message == WM_TIMER;
        return timers;
    }
    static BYTE Opacity(HWND hwnd) { return TopLevelStateOf(hwnd).alpha; }
    static bool Layered(HWND hwnd) { return (GetWindowLongPtrW(hwnd, GWL_EXSTYLE) & WS_EX_LAYERED) != 0; }
};

TEST_F(AnimateWindowTest, ABlendFadesAHiddenWindowInByTheClockWithoutActivatingIt) {
    const HWND form = Create(kPopup, {0, 0, 50, 50});
    const HWND hint = Create(WS_POPUP, {10, 10, 40, 20}, nullptr, WS_EX_TOOLWINDOW | WS_EX_TOPMOST);
    ASSERT_TRUE(AnimateWindow(hint, 200, AW_BLEND));
    EXPECT_TRUE(IsWindowVisible(hint));
    EXPECT_TRUE(Layered(hint));
    EXPECT_EQ(Opacity(hint), 0);
    Pass(50);
    // Opacity is 255 * elapsed / duration, rounded down: 255 * 50 / 200 = 63.75 gives 63, and at
    // 100 ms 127.5 gives 127.
    EXPECT_EQ(Opacity(hint), 63);
    Pass(50);
    EXPECT_EQ(Opacity(hint), 127);
    Pass(100);
    EXPECT_FALSE(Layered(hint)) << "back to what it was";
    EXPECT_EQ(Opacity(hint), 255);
    EXPECT_TRUE(IsWindowVisible(hint));
    EXPECT_EQ(GetActiveWindow(), form);
    EXPECT_EQ(TimersAfter(20), 0u) << "the fade's timer is gone";
}

TEST_F(AnimateWindowTest, FadingOutHidesAtTheEndAndGivesBackTheLayeredAttributes) {
    const HWND alert = Create(kPopup, {0, 0, 40, 40}, nullptr, WS_EX_LAYERED | WS_EX_TOOLWINDOW);
    ASSERT_TRUE(SetLayeredWindowAttributes(alert, RGB(1, 2, 3), 200, LWA_ALPHA | LWA_COLORKEY));
    ASSERT_TRUE(AnimateWindow(alert, 100, AW_BLEND | AW_HIDE));
    EXPECT_TRUE(IsWindowVisible(alert));
    EXPECT_EQ(Opacity(alert), 200);
    Pass(50);
    // The fade scales the window's own alpha of 200, not 255: halfway through it is 200 * 50 / 100
    // = 100.
    EXPECT_EQ(Opacity(alert), 100);
    EXPECT_TRUE(IsWindowVisible(alert));
    Pass(50);
    EXPECT_FALSE(IsWindowVisible(alert));
    COLORREF key = 0;
    BYTE alpha = 0;
    DWORD flags = 0;
    // The fade changed the alpha on its way to hiding, so key, alpha and flags must all be put
    // back for the next time the window is shown.
    ASSERT_TRUE(GetLayeredWindowAttributes(alert, &key, &alpha, &flags));
    EXPECT_EQ(key, RGB(1, 2, 3));
    EXPECT_EQ(alpha, 200);
    EXPECT_EQ(flags, LWA_ALPHA | LWA_COLORKEY);
}

// A second call while a fade runs starts from where the first would end.
TEST_F(AnimateWindowTest, AnotherCallDuringAFadeEndsItFirst) {
    const HWND hint = Create(WS_POPUP, {0, 0, 20, 20});
    ASSERT_TRUE(AnimateWindow(hint, 200, AW_BLEND));
    Pass(20);
    ASSERT_TRUE(AnimateWindow(hint, 100, AW_BLEND | AW_HIDE));
    // After 20 of 200 ms the first fade stood near 25; the second call completes it, so fading out
    // begins at 255.
    EXPECT_EQ(Opacity(hint), 255);
    Pass(100);
    EXPECT_FALSE(IsWindowVisible(hint));
    EXPECT_FALSE(Layered(hint));

    // Destroyed while fading: the fade just stops.
    ASSERT_TRUE(AnimateWindow(hint, 100, AW_BLEND));
    DestroyWindow(hint);
    Pass(10);
    EXPECT_EQ(TimersAfter(20), 0u);
}

TEST_F(AnimateWindowTest, WindowsInTheWrongStateAreRefusedAndOtherEffectsShowAtOnce) {
    const HWND shown = Create(kPopup, {0, 0, 20, 20});
    const HWND hidden = Create(WS_POPUP, {30, 0, 50, 20});
    const HWND child = Create(WS_CHILD, {0, 0, 5, 5}, shown);
    const struct {
        const char* name;
        HWND hwnd;
        DWORD flags;
    } refused[] = {
        {"showing a shown window", shown, AW_BLEND},
        {"hiding a hidden window", hidden, AW_BLEND | AW_HIDE},
        {"blending a child", child, AW_BLEND},
        {"no window", nullptr, AW_BLEND},
    };
    for (const auto& c : refused) {
        EXPECT_FALSE(AnimateWindow(c.hwnd, 100, c.flags)) << c.name;
        // A refused call must not leave the layered style behind; the null entry has no style to
        // read.
        if (c.hwnd) { EXPECT_FALSE(Layered(c.hwnd)) << c.name; }
    }
    EXPECT_FALSE(IsWindowVisible(hidden));

    // Effects other than a blend need no clock step: the window is visible when the call returns,
    // and AW_ACTIVATE makes it the active one.
    ASSERT_TRUE(AnimateWindow(hidden, 100, AW_SLIDE | AW_HOR_POSITIVE | AW_ACTIVATE));
    EXPECT_TRUE(IsWindowVisible(hidden));
    EXPECT_FALSE(Layered(hidden));
    EXPECT_EQ(GetActiveWindow(), hidden);
    ASSERT_TRUE(AnimateWindow(child, 100, AW_CENTER));
    EXPECT_TRUE(IsWindowVisible(child));
    // With a duration of 0 even a blend finishes within the call.
    ASSERT_TRUE(AnimateWindow(hidden, 0, AW_BLEND | AW_HIDE));
    EXPECT_FALSE(IsWindowVisible(hidden));
}

TEST_F(AnimateWindowTest, TheEntryIsFoundByName) {
    const auto animate = reinterpret_cast<BOOL (*)(HWND, DWORD, DWORD)>(
        GetProcAddress(GetModuleHandleW(u"user32"), "AnimateWindow"));
    ASSERT_TRUE(animate);
    const HWND hint = Create(WS_POPUP, {0, 0, 20, 20});
    EXPECT_TRUE(animate(hint, 100, AW_BLEND));
    EXPECT_EQ(Opacity(hint), 0);
    Pass(100);
    EXPECT_EQ(Opacity(hint), 255);
}

} // namespace
