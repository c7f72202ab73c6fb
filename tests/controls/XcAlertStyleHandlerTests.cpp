/*
 * Runs the alert animations on a test clock and checks what they do to a real form's window. The
 * fixture replaces the SetLayeredWindowAttributes entry of user32 with a recorder, so a fade
 * leaves a list of alphas that can be compared frame by frame. Time passes only through Elapse,
 * mostly in steps of the timer interval, which TicksOver combines with collecting the alphas. Most
 * tests follow the fade through show, hold and hide; the last one checks the growing window region
 * of the centre-grow handler.
 */
#include <gtest/gtest.h>

#include <vector>

#include "controls/XcAlertStyleHandlers.h"
#include "platform/rtl/SystemModules.h"
#include "platform/ui/ControlFixture.h"
#include "platform/ui/StartedUiUnits.h"
#include "platform/win/User.h"
#include "platform/win/gdi/Gdi.h"

namespace {

// Every alpha the handlers apply, in order, through the entry they look up by name.
std::vector<int> xcAppliedAlphas;

// Passes the call on after noting it, so the window really gets the alpha and WindowAlpha can read
// it back.
BOOL XcRecordingSetLayered(HWND hwnd, COLORREF key, BYTE alpha, DWORD flags) {
    xcAppliedAlphas.push_back(alpha);
    return SetLayeredWindowAttributes(hwnd, key, alpha, flags);
}

// The members are built in their declared order: the units before the forms, mainForm before form
// so that it becomes the main one, and fade last because it takes form. All of them exist before
// SetUp registers the recorder, so the tests rely on the handler looking the entry up later than
// its construction.
class XcAlertStyleHandlerTest : public FormTest {
protected:
    void SetUp() override {
        RegisterSystemModule(u"user32", {TSystemEntry{"SetLayeredWindowAttributes",
                                                      SystemEntryAddress(&XcRecordingSetLayered)}});
        xcAppliedAlphas.clear();
    }
    // Puts the real entry back, since the registration is not tied to the fixture and one test
    // even replaces the entry with null.
    void TearDown() override {
        RegisterSystemModule(u"user32", {TSystemEntry{"SetLayeredWindowAttributes",
                                                      SystemEntryAddress(&SetLayeredWindowAttributes)}});
        FormTest::TearDown();
    }
    // The alphas applied by the ticks of the next Ms milliseconds, one tick per Step.
    std::vector<int> TicksOver(uint64_t ms, uint64_t step) {
        // Forgets earlier alphas, among them the first frame that StartShowAnimation or
        // StartHideAnimation applies at once. A test that wants that frame has to read it before
        // calling this.
        xcAppliedAlphas.clear();
        for (uint64_t t = 0; t < ms; t += step) Elapse(step);
        return xcAppliedAlphas;
    }
    BYTE WindowAlpha() {
        BYTE alpha = 0;
        GetLayeredWindowAttributes(form->Handle(), nullptr, &alpha, nullptr);
        return alpha;
    }

    TStartedUiUnits units_;
    TForm* mainForm = ShownForm({0, 0, 50, 50});
    // Not the main form, so closing hides it.
    TForm* form = ShownForm({100, 100, 429, 176});
    TXcFadeAlertStyleHandler fade{form};
};

// A show frame is the range times the step over 10, cut to a whole number: step 3 gives 76.5, so
// 76. A hide subtracts the same cut value from 255, which gives 179 and not 178. Ten ticks leave
// eleven alphas in either direction.
TEST_F(XcAlertStyleHandlerTest, TheFadeShowsInTenTicksOf25MsThenHoldsThenHidesInTenOf50AndCloses) {
    fade.SetDisplayDuration(1000);
    fade.StartShowAnimation();
    EXPECT_EQ(xcAppliedAlphas, (std::vector<int>{0})) << "the first frame before the window shows";
    EXPECT_EQ(TicksOver(250, 25), (std::vector<int>{0, 25, 51, 76, 102, 127, 153, 178, 204, 229, 255}));
    EXPECT_EQ(fade.State(), aasHolding);
    // One single step of 999 ms, which must apply no alpha and leaves the hold 1 ms short of its
    // 1000. The next millisecond then ends it.
    EXPECT_EQ(TicksOver(999, 999), std::vector<int>{});
    Elapse(1);
    EXPECT_EQ(fade.State(), aasIdle);
    EXPECT_FALSE(fade.TimerEnabled());

    xcAppliedAlphas.clear();
    // The end of the hold only leaves the handler idle with its timer off; the hide has to be
    // started by a call.
    fade.StartHideAnimation();
    EXPECT_EQ(xcAppliedAlphas, (std::vector<int>{255}));
    EXPECT_EQ(TicksOver(500, 50), (std::vector<int>{230, 204, 179, 153, 128, 102, 77, 51, 26, 0, 0}));
    EXPECT_FALSE(form->Visible()) << "the last hide tick closes the form";
    EXPECT_EQ(fade.State(), aasHiding);
    EXPECT_EQ(WindowAlpha(), 0);
}

// Show runs from the minimum to the maximum even when the minimum is the larger number, and hide
// runs back. From 200 to 50 the range is -150, so the first step gives 200 - 15 = 185. Equal
// limits still go through the full number of frames.
TEST_F(XcAlertStyleHandlerTest, TheFadeInterpolatesBetweenItsLimitsInEitherOrder) {
    struct Case {
        uint8_t min;
        uint8_t max;
        std::vector<int> show;
        std::vector<int> hide;
    };
    const Case cases[] = {
        {50, 200, {50, 65, 80, 95, 110, 125, 140, 155, 170, 185, 200}, {185, 170, 155, 140, 125, 110, 95, 80, 65, 50, 50}},
        {200, 50, {200, 185, 170, 155, 140, 125, 110, 95, 80, 65, 50}, {65, 80, 95, 110, 125, 140, 155, 170, 185, 200, 200}},
        {0, 255, {0, 25, 51, 76, 102, 127, 153, 178, 204, 229, 255}, {230, 204, 179, 153, 128, 102, 77, 51, 26, 0, 0}},
        {90, 90, {90, 90, 90, 90, 90, 90, 90, 90, 90, 90, 90}, {90, 90, 90, 90, 90, 90, 90, 90, 90, 90, 90}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.min) << " to " << int(c.max));
        fade.SetMinAlphaBlendValue(c.min);
        fade.SetMaxAlphaBlendValue(c.max);
        // Without a display duration the timer stops after the show, so no hold is left running
        // when the hide starts.
        fade.SetDisplayDuration(0);
        fade.StartShowAnimation();
        EXPECT_EQ(TicksOver(250, 25), c.show);
        fade.StartHideAnimation();
        EXPECT_EQ(TicksOver(500, 50), c.hide);
        EXPECT_EQ(fade.CurrentAlphaBlendValue(), c.min);
    }
}

TEST_F(XcAlertStyleHandlerTest, StepsOfZeroAreOneAndADisplayDurationOfZeroHoldsUntilClosed) {
    fade.SetStartSteps(0);
    fade.SetEndSteps(0);
    EXPECT_EQ(fade.StartSteps(), 1u);
    EXPECT_EQ(fade.EndSteps(), 1u);

    // With one step the first tick already reaches the maximum. A duration of zero then never
    // enters the hold: the state stays aasShowing, the timer is off, and an hour later the form is
    // still up and opaque.
    fade.SetDisplayDuration(0);
    fade.StartShowAnimation();
    EXPECT_EQ(TicksOver(25, 25), (std::vector<int>{0, 255})) << "the show ends on its first tick";
    EXPECT_EQ(fade.State(), aasShowing);
    EXPECT_FALSE(fade.TimerEnabled());
    Elapse(3'600'000);
    EXPECT_TRUE(form->Visible());
    EXPECT_EQ(WindowAlpha(), 255);
}

// An interval of zero gives no ticks, so the hide stays at alpha 255, although TimerEnabled
// reports true. After the interval is set, the test starts the hide again, and one tick brings 255
// - 25 = 230.
TEST_F(XcAlertStyleHandlerTest, AHideWithEndIntervalZeroStandsAtItsFirstFrameUntilRestarted) {
    fade.SetEndInterval(0);
    fade.StartHideAnimation();
    EXPECT_TRUE(fade.TimerEnabled()) << "counts as running";
    Elapse(10'000);
    EXPECT_EQ(xcAppliedAlphas, (std::vector<int>{255}));
    EXPECT_TRUE(form->Visible());

    fade.SetEndInterval(50);
    fade.StartHideAnimation();
    Elapse(50);
    EXPECT_EQ(fade.CurrentAlphaBlendValue(), 230);
}

TEST_F(XcAlertStyleHandlerTest, StoppingRestoresFullOpacityWhileHidingButNotWhileShowingOrHolding) {
    fade.StartShowAnimation();
    TicksOver(50, 25);
    fade.StopAnimation();
    EXPECT_TRUE(fade.TimerEnabled()) << "the show goes on";
    // With the 50 ms before the stop this makes the full 250 ms. The show reaches its hold on
    // time, so the stop did not delay it.
    TicksOver(200, 25);
    EXPECT_EQ(fade.State(), aasHolding);
    fade.StopAnimation();
    EXPECT_TRUE(fade.TimerEnabled()) << "the hold goes on";

    fade.StartHideAnimation();
    // Three hide ticks take off 76, which leaves 179. The stop then has to bring the window back
    // to 255 and keep it open, though the state still reads aasHiding.
    TicksOver(150, 50);
    EXPECT_EQ(WindowAlpha(), 179);
    fade.StopAnimation();
    EXPECT_FALSE(fade.TimerEnabled());
    EXPECT_EQ(WindowAlpha(), 255);
    EXPECT_EQ(fade.State(), aasHiding);
    TicksOver(1000, 50);
    EXPECT_TRUE(form->Visible());
}

// With a null entry the ticks go on as usual: the form still closes 500 ms after the hide starts,
// but its window never gets the layered style.
TEST_F(XcAlertStyleHandlerTest, WithoutTheLayeredEntryTheFadeKeepsItsScheduleWithoutFading) {
    RegisterSystemModule(u"user32", {TSystemEntry{"SetLayeredWindowAttributes", nullptr}});
    fade.SetDisplayDuration(100);
    fade.StartShowAnimation();
    TicksOver(250, 25);
    fade.StartHideAnimation();
    TicksOver(500, 50);
    EXPECT_FALSE(form->Visible());
    EXPECT_FALSE(GetWindowLongW(form->Handle(), GWL_EXSTYLE) & WS_EX_LAYERED);
}

TEST_F(XcAlertStyleHandlerTest, GrowthPercentagesAreClampedAndTheRegionGrowsFromTheCentre) {
    TXcCenterGrowAlertStyleHandler grow(form);
    struct Case {
        double value;
        double stored;
    };
    // Values are held to 0 through 100. NaN compares false with everything, so an ordinary range
    // check could let it through; it has to be stored as 0.
    for (const Case& c : {Case{150, 100}, Case{-5, 0}, Case{std::nan(""), 0}, Case{42.5, 42.5}}) {
        grow.SetMaxGrowthPercentage(c.value);
        EXPECT_EQ(grow.MaxGrowthPercentage(), c.stored) << c.value;
        grow.SetMinGrowthPercentage(c.value);
        EXPECT_EQ(grow.MinGrowthPercentage(), c.stored) << c.value;
    }
    grow.SetMaxGrowthPercentage(100);
    grow.SetMinGrowthPercentage(50);
    ASSERT_EQ(form->Width(), 329);
    ASSERT_EQ(form->Height(), 76);
    // GetWindowRgn copies into a region the caller supplies, so an empty one is made first and
    // deleted after its box is read.
    const auto regionBox = [&] {
        HRGN region = CreateRectRgn(0, 0, 0, 0);
        GetWindowRgn(form->Handle(), region);
        RECT box{};
        GetRgnBox(region, &box);
        DeleteObject(HGDIOBJ(region));
        return TRect{box.left, box.top, box.right, box.bottom};
    };
    grow.StartShowAnimation();
    // Half of 329 x 76 is 164 x 38 after rounding. Centred, the left edge is (329 - 164) / 2 =
    // 82.5, cut to 82, and the right 82 + 164 = 246; the top is 19 and the bottom 57.
    EXPECT_EQ(regionBox(), (TRect{82, 19, 246, 57})) << "164.5 rounds to 164, 38 stays";
    TicksOver(250, 25);
    EXPECT_EQ(regionBox(), (TRect{0, 0, 329, 76}));
}

} // namespace
