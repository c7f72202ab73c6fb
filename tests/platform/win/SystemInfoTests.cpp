#include <gtest/gtest.h>

#include <cstring>
#include <utility>

#include "platform/win/Constants.h"
#include "platform/win/system/MessageBeep.h"
#include "platform/win/system/SystemColors.h"
#include "platform/win/system/SystemMetrics.h"

namespace {

// GoogleTest builds a new fixture object for each test, so the metrics are captured before the
// test body runs and put back after it, even when a fatal assertion ends the body early.
class DesktopMetricsTest : public testing::Test {
protected:
    ~DesktopMetricsTest() override { SetDesktopMetrics(saved_); }

private:
    TDesktopMetrics saved_ = DesktopMetrics();
};

TEST(SystemMetricsTest, ClassicSizesAtNinetySixDpi) {
    struct Case {
        int index;
        int value;
    };
    // The last three entries pin the zero answer: an index below the range and one far above it
    // give 0 just as SM_SERVERR2 does, so a caller can't tell an unknown index from a metric that
    // is zero.
    for (const Case& c : {Case{SM_CXVSCROLL, 17}, Case{SM_CYHSCROLL, 17}, Case{SM_CXEDGE, 2}, Case{SM_CYEDGE, 2},
                          Case{SM_CXBORDER, 1}, Case{SM_CYBORDER, 1}, Case{SM_CXDOUBLECLK, 4},
                          Case{SM_SERVERR2, 0}, Case{-1, 0}, Case{10000, 0}}) {
        EXPECT_EQ(GetSystemMetrics(c.index), c.value) << c.index;
    }
}

TEST(SystemMetricsTest, TheWheelSettingKeepsWhatWasSetIncludingPageScrolling) {
    UINT lines = 0;
    ASSERT_TRUE(SystemParametersInfoW(SPI_GETWHEELSCROLLLINES, 0, &lines, 0));
    EXPECT_EQ(lines, 3u);
    // UINT(-1) is the Win32 value for scrolling a page at a time and must come back unclamped. The
    // closing 3 restores the default, which another test in this process expects to read.
    for (UINT set : {5u, UINT(-1), 3u}) {
        EXPECT_TRUE(SystemParametersInfoW(SPI_SETWHEELSCROLLLINES, set, nullptr, 0));
        ASSERT_TRUE(SystemParametersInfoW(SPI_GETWHEELSCROLLLINES, 0, &lines, 0));
        EXPECT_EQ(lines, set);
    }
}

TEST(SystemMetricsTest, NonClientMetricsAgreeWithTheSystemMetrics) {
    NONCLIENTMETRICSW metrics;
    // The filler makes any field the call fails to write show up as a wrong number instead of a
    // plausible zero, which matters most for iPaddedBorderWidth, expected to be 0.
    std::memset(&metrics, 0xCC, sizeof metrics);
    metrics.cbSize = sizeof metrics;
    ASSERT_EQ(SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0), TRUE);
    EXPECT_EQ(metrics.iScrollWidth, GetSystemMetrics(SM_CXVSCROLL));
    EXPECT_EQ(metrics.iScrollHeight, GetSystemMetrics(SM_CYHSCROLL));
    // The record's heights leave out the one-pixel border that the matching system metrics
    // include, so it is added before comparing. The widths are compared directly.
    EXPECT_EQ(metrics.iCaptionHeight + metrics.iBorderWidth, GetSystemMetrics(SM_CYCAPTION));
    EXPECT_EQ(metrics.iSmCaptionHeight + metrics.iBorderWidth, GetSystemMetrics(SM_CYSMCAPTION));
    EXPECT_EQ(metrics.iMenuHeight + metrics.iBorderWidth, GetSystemMetrics(SM_CYMENU));
    EXPECT_EQ(metrics.iCaptionWidth, GetSystemMetrics(SM_CXSIZE));
    EXPECT_EQ(metrics.iPaddedBorderWidth, 0);
    // The interface font at 9 points, bold in captions.
    EXPECT_EQ(metrics.lfCaptionFont.lfHeight, -12);
    EXPECT_GE(metrics.lfCaptionFont.lfWeight, 600);
    // 9 points at 96 dpi is 9 * 96 / 72 = 12 pixels; the minus sign asks for character height
    // rather than cell height.
    EXPECT_EQ(metrics.lfMessageFont.lfHeight, -12);
    EXPECT_LT(metrics.lfMessageFont.lfWeight, 600);
    EXPECT_NE(metrics.lfMessageFont.lfFaceName[0], 0);
}

TEST(SystemMetricsTest, NonClientMetricsHonourTheRecordSize) {
    unsigned char buffer[sizeof(NONCLIENTMETRICSW)];
    std::memset(buffer, 0xCC, sizeof buffer);
    auto* older = reinterpret_cast<NONCLIENTMETRICSW*>(buffer);
    // 500 bytes is the record without its final four-byte field, iPaddedBorderWidth. Such a caller
    // owns no memory beyond that, so the call must fill only what cbSize covers and leave cbSize
    // itself alone.
    older->cbSize = 500;
    ASSERT_EQ(SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, 500, older, 0), TRUE);
    EXPECT_EQ(older->cbSize, 500u);
    EXPECT_EQ(older->iScrollWidth, 17);
    for (size_t i = 500; i < sizeof buffer; ++i) ASSERT_EQ(buffer[i], 0xCC) << "written past the record at " << i;

    older->cbSize = 400;
    EXPECT_EQ(SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, 400, older, 0), FALSE);
    EXPECT_EQ(SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, 0, nullptr, 0), FALSE);
}

TEST(SystemMetricsTest, ParametersTheProgramAsksFor) {
    UINT lines = 0;
    EXPECT_EQ(SystemParametersInfoW(SPI_GETWHEELSCROLLLINES, 0, &lines, 0), TRUE);
    EXPECT_EQ(lines, 3u);
    BOOL fullDrag = FALSE;
    EXPECT_EQ(SystemParametersInfoW(SPI_GETDRAGFULLWINDOWS, 0, &fullDrag, 0), TRUE);
    EXPECT_EQ(fullDrag, TRUE);
    const struct {
        UINT action;
        UINT value;
    } hover[] = {{SPI_GETMOUSEHOVERTIME, 400}, {SPI_GETMOUSEHOVERWIDTH, 4}, {SPI_GETMOUSEHOVERHEIGHT, 4}};
    for (const auto& c : hover) {
        UINT value = 0;
        EXPECT_EQ(SystemParametersInfoW(c.action, 0, &value, 0), TRUE) << c.action;
        EXPECT_EQ(value, c.value) << c.action;
    }
    UINT unknown = 7;
    // An unsupported action must both return FALSE and leave the caller's variable alone, hence
    // the recognisable 7.
    EXPECT_EQ(SystemParametersInfoW(SPI_GETSCREENREADER, 0, &unknown, 0), FALSE);
    EXPECT_EQ(unknown, 7u);
}

// The minimize animation is the process's own setting: on at first, kept as
// set, and refused (nothing read or changed) for a record of the wrong size.
TEST(SystemMetricsTest, MinimizeAnimationKeepsWhatWasSetAndChecksTheRecordSize) {
    ANIMATIONINFO info{sizeof info, 0};
    ASSERT_EQ(SystemParametersInfoW(SPI_GETANIMATION, sizeof info, &info, 0), TRUE);
    EXPECT_NE(info.iMinAnimate, 0) << "on before anything set it";

    struct Case {
        UINT action;
        UINT cbSize;
        int minAnimate;
        BOOL answer;
        bool onAfter;
    };
    // Order matters, because each case starts from the state the previous one left. The two
    // refused cases carry -1 while the setting is off, so wrongly accepting either would turn it
    // on and fail onAfter. The last case leaves the animation on, as it was at the start.
    const Case cases[] = {
        {SPI_SETANIMATION, sizeof(ANIMATIONINFO), 0, TRUE, false},
        {SPI_SETANIMATION, sizeof(ANIMATIONINFO) + 4, -1, FALSE, false}, // refused: still off
        {SPI_SETANIMATION, 0, -1, FALSE, false},
        {SPI_SETANIMATION, sizeof(ANIMATIONINFO), -1, TRUE, true},
        {SPI_SETANIMATION, sizeof(ANIMATIONINFO), 0, TRUE, false},
        {SPI_SETANIMATION, sizeof(ANIMATIONINFO), 5, TRUE, true}, // any non-zero is on
    };
    for (const Case& c : cases) {
        ANIMATIONINFO set{c.cbSize, c.minAnimate};
        // The size argument is the true one in every case, so a refusal can only come from the
        // cbSize inside the record.
        EXPECT_EQ(SystemParametersInfoW(c.action, sizeof set, &set, SPIF_SENDCHANGE), c.answer) << c.cbSize;
        // 1234 would read as on, so a get that succeeds without writing fails the cases that
        // expect off.
        ANIMATIONINFO got{sizeof got, 1234};
        ASSERT_EQ(SystemParametersInfoW(SPI_GETANIMATION, sizeof got, &got, 0), TRUE);
        EXPECT_EQ(got.iMinAnimate != 0, c.onAfter) << c.cbSize << " " << c.minAnimate;
    }

    ANIMATIONINFO wrong{sizeof(ANIMATIONINFO) - 1, 77};
    EXPECT_EQ(SystemParametersInfoW(SPI_GETANIMATION, sizeof wrong, &wrong, 0), FALSE);
    EXPECT_EQ(wrong.iMinAnimate, 77) << "a refused record is left as it was";
    EXPECT_EQ(SystemParametersInfoW(SPI_GETANIMATION, sizeof(ANIMATIONINFO), nullptr, 0), FALSE);
    EXPECT_EQ(SystemParametersInfoW(SPI_SETANIMATION, sizeof(ANIMATIONINFO), nullptr, 0), FALSE);
}

// The tool-tip effects are two separate flags of the process, off at first;
// setting passes the value itself.
TEST(SystemMetricsTest, ToolTipAnimationAndFadeAreSeparateFlagsOffUntilSet) {
    const auto flags = [] {
        // 7 is neither TRUE nor FALSE, so a flag the call doesn't write can't match an expected
        // pair. EXPECT is used because the fatal ASSERT form can't appear in a lambda that returns
        // a value.
        BOOL animation = 7, fade = 7;
        EXPECT_EQ(SystemParametersInfoW(SPI_GETTOOLTIPANIMATION, 0, &animation, 0), TRUE);
        EXPECT_EQ(SystemParametersInfoW(SPI_GETTOOLTIPFADE, 0, &fade, 0), TRUE);
        return std::pair{animation, fade};
    };
    EXPECT_EQ(flags(), std::pair(FALSE, FALSE));
    const auto set = [](UINT action, bool on) {
        // The pointer argument is itself the flag: 1 is not an address and must not be
        // dereferenced, and null means off rather than a missing argument.
        EXPECT_EQ(SystemParametersInfoW(action, 0, on ? reinterpret_cast<void*>(1) : nullptr, 0), TRUE);
    };
    set(SPI_SETTOOLTIPANIMATION, true);
    EXPECT_EQ(flags(), std::pair(TRUE, FALSE));
    set(SPI_SETTOOLTIPFADE, true);
    EXPECT_EQ(flags(), std::pair(TRUE, TRUE));
    set(SPI_SETTOOLTIPANIMATION, false);
    EXPECT_EQ(flags(), std::pair(FALSE, TRUE));
    set(SPI_SETTOOLTIPFADE, false);
    EXPECT_EQ(flags(), std::pair(FALSE, FALSE));
    EXPECT_EQ(SystemParametersInfoW(SPI_GETTOOLTIPFADE, 0, nullptr, 0), FALSE);
}

TEST_F(DesktopMetricsTest, ScreenAndWorkAreaComeFromTheDesktop) {
    TDesktopMetrics desktop;
    desktop.Screen = {0, 0, 1280, 1024};
    desktop.WorkArea = {0, 30, 1280, 1024};
    desktop.VirtualScreen = {-1920, 0, 1280, 1080};
    SetDesktopMetrics(desktop);
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1280);
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 1024);
    EXPECT_EQ(GetSystemMetrics(SM_XVIRTUALSCREEN), -1920);
    // The virtual width spans both sides of the origin: 1280 - (-1920) = 3200.
    EXPECT_EQ(GetSystemMetrics(SM_CXVIRTUALSCREEN), 3200);
    // The work area is 1024 - 30 = 994 high, and the full-screen client height is that less a
    // caption.
    EXPECT_EQ(GetSystemMetrics(SM_CYFULLSCREEN), 994 - GetSystemMetrics(SM_CYCAPTION));
    RECT workArea{};
    EXPECT_EQ(SystemParametersInfoW(SPI_GETWORKAREA, 0, &workArea, 0), TRUE);
    EXPECT_EQ(workArea, desktop.WorkArea);
}

TEST_F(DesktopMetricsTest, DoubleClickTimeAndDragDistanceAreTheDesktopsWhenReported) {
    // Default metrics report neither value, so the built-in 500 ms and 4 pixels are expected.
    SetDesktopMetrics({});
    EXPECT_EQ(GetDoubleClickTime(), 500u);
    EXPECT_EQ(GetSystemMetrics(SM_CXDRAG), 4);
    TDesktopMetrics desktop;
    desktop.DoubleClickTime = 400;
    desktop.DragDistance = 8;
    SetDesktopMetrics(desktop);
    EXPECT_EQ(GetDoubleClickTime(), 400u);
    EXPECT_EQ(GetSystemMetrics(SM_CXDRAG), 8);
    EXPECT_EQ(GetSystemMetrics(SM_CYDRAG), 8);
}

TEST(SystemColorsTest, ClassicColoursAndTheirBrushes) {
    EXPECT_EQ(GetSysColor(COLOR_WINDOW), RGB(255, 255, 255));
    EXPECT_EQ(GetSysColor(COLOR_BTNFACE), RGB(212, 208, 200));
    EXPECT_EQ(GetSysColor(COLOR_INFOBK), RGB(255, 255, 225));
    for (int index = COLOR_SCROLLBAR; index <= COLOR_MENUBAR; ++index) {
        const HBRUSH brush = GetSysColorBrush(index);
        // Index 25 is a gap inside the colour range: it has no brush and its colour reads as 0,
        // the same number as black, so only the null brush tells them apart.
        if (index == 25) {
            EXPECT_EQ(brush, nullptr);
            EXPECT_EQ(GetSysColor(index), 0u);
            continue;
        }
        ASSERT_NE(brush, nullptr) << index;
        EXPECT_EQ(SysColorBrushIndex(brush), index);
    }
    // Win32 lets a window class give a colour index plus one in place of a brush, the one keeping
    // index 0 distinct from null. COLOR_BTNFACE is 15, so the handle value 16 must map back to 15.
    EXPECT_EQ(SysColorBrushIndex(reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1)), COLOR_BTNFACE)
        << "a class background names a system colour the same way";
    for (const int index : {-1, 25, 31, 1000}) EXPECT_EQ(GetSysColorBrush(index), nullptr) << index;
    // The same encoding of the gap, 25 + 1, must not be taken for a colour, and neither must null.
    for (const HBRUSH other : {HBRUSH(nullptr), reinterpret_cast<HBRUSH>(25 + 1), MakeHandle<HBRUSH>(5, 1)})
        EXPECT_EQ(SysColorBrushIndex(other), std::nullopt);
}

TEST(MessageBeepTest, BeepsAreRecordedInOrder) {
    // Discards beeps recorded earlier in the process, so the comparison below sees just this
    // test's two.
    TakeMessageBeeps();
    EXPECT_EQ(MessageBeep(MB_ICONHAND), TRUE);
    MessageBeep(0xFFFFFFFF);
    EXPECT_EQ(TakeMessageBeeps(), (std::vector<UINT>{MB_ICONHAND, 0xFFFFFFFF}));
    // Taking the beeps also clears them, so a second take finds nothing.
    EXPECT_TRUE(TakeMessageBeeps().empty());
}

} // namespace
