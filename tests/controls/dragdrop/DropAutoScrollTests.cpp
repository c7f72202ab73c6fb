// A drop target scrolls its target a line every 50 ms while the cursor rests
// near an edge, measured on the test clock.

#include "DropTargetFormFixture.h"
#include "controls/dragdrop/MouseSpeedMeter.h"

namespace {

constexpr DWORD kEveryEffect = DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK;

// Puts a panel that can scroll beside one that cannot, both registered with the same target, and
// drives the drag by hand while the test clock moves only through Elapse.
class DropAutoScrollTest : public DropTargetFormTest {
protected:
    void SetUp() override {
        DropTargetFormTest::SetUp();
        ShowFormWithTarget({0, 0, 400, 300});
        scrolling_ = new TScrollingTestPanel(form_);
        scrolling_->SetBounds(10, 10, 200, 150);
        scrolling_->SetParent(form_);
        plain_ = new TTestPanel(form_);
        plain_->SetBounds(220, 10, 150, 150);
        plain_->SetParent(form_);
        target_->MultiTarget = true;
        target_->Register(scrolling_);
        target_->Register(plain_);
        PumpMessages();
        // Three lines remain above this position, so scrolling up can move exactly three times
        // before it reaches the top.
        scrolling_->SetPosition(3);
    }

    // The screen point of a client point, with the cursor put there.
    POINTL At(TWinControl* control, int x, int y) {
        const POINTL at = ScreenOf(control, x, y);
        // The real cursor is moved along with the point passed to the target, so both agree
        // whichever of them is consulted.
        SetCursorPos(at.x, at.y);
        return at;
    }
    // A failed assertion leaves only this helper, not the test that called it.
    void Enter(POINTL at) {
        DWORD effect = kEveryEffect;
        ASSERT_EQ(target_->DragEnter(data_.get(), MK_LBUTTON, at, effect), S_OK);
    }
    void Over(POINTL at) {
        DWORD effect = kEveryEffect;
        target_->DragOver(MK_LBUTTON, at, effect);
    }
    // A cursor resting in the top band of the scrolling panel.
    void RestInTopBand() {
        const POINTL at = At(scrolling_, 100, 2);
        Enter(at);
        Over(at);
    }

    TScrollingTestPanel* scrolling_ = nullptr;
    TTestPanel* plain_ = nullptr;
};

} // namespace

TEST_F(DropAutoScrollTest, TheEffectHandlerSeesTheScrollBitOnlyNearTheEdgesOfAScrollableTarget) {
    // The band is twice the height of a horizontal scroll bar. With a height of 17 it is 34: in a
    // panel 150 high, y = 33 and y = 116 lie in a band, while y = 34 is already the middle. The x
    // of 100 is halfway across, away from the side edges.
    const int band = 2 * GetSystemMetrics(SM_CYHSCROLL);
    struct Case {
        const char* what;
        bool scrolling;
        int x, y;
        bool scrollBit;
    } const cases[] = {
        {"top band", true, 100, band - 1, true},
        {"bottom band", true, 100, 150 - band, true},
        {"middle", true, 100, band, false},
        {"edge of a target without scroll bars", false, 5, 1, false},
    };
    DWORD offered = 0;
    // The handler only records the effect and leaves it as it is, so the target's own choice goes
    // on undisturbed.
    target_->OnGetDropEffect = [&](TObject*, TShiftState, TPoint, DWORD& effect) { offered = effect; };
    for (const Case& c : cases) {
        DWORD effect = kEveryEffect;
        target_->DragEnter(data_.get(), MK_LBUTTON, At(c.scrolling ? scrolling_ : plain_, c.x, c.y), effect);
        EXPECT_EQ((offered & DROPEFFECT_SCROLL) != 0, c.scrollBit) << c.what;
        // The scroll bit is added to the allowed effects and takes none of them away.
        EXPECT_EQ(offered & ~DROPEFFECT_SCROLL, kEveryEffect) << c.what;
        target_->DragLeave();
    }
}

// Nothing moves at 49 ms, and the first line comes at 50. The position then goes 3, 2, 1, 0 at 50
// ms steps, and the further 250 ms add nothing, so linesScrolled stays at 3.
TEST_F(DropAutoScrollTest, ARestingCursorScrollsALineEvery50MsUntilTheTop) {
    RestInTopBand();
    Elapse(49);
    EXPECT_EQ(scrolling_->linesScrolled, 0);
    Elapse(1);
    EXPECT_EQ(scrolling_->Position(), 2);
    Elapse(50);
    EXPECT_EQ(scrolling_->Position(), 1);
    Elapse(50);
    Elapse(50);
    Elapse(200);
    EXPECT_EQ(scrolling_->Position(), 0);
    EXPECT_EQ(scrolling_->linesScrolled, 3);
    target_->DragLeave();
}

TEST_F(DropAutoScrollTest, ACursorMovingFasterThan20PixelsASecondNeverScrolls) {
    const POINTL start = At(scrolling_, 20, 2);
    Enter(start);
    // One pixel every 10 ms for 300 ms. The cursor stays at y = 2, inside the top band, so its
    // speed is what keeps the panel still.
    for (int step = 1; step <= 30; ++step) {
        Elapse(10);
        Over(At(scrolling_, 20 + step, 2)); // 100 pixels per second
    }
    Elapse(100);
    EXPECT_EQ(scrolling_->linesScrolled, 0);
    target_->DragLeave();
}

TEST_F(DropAutoScrollTest, TheScrollHandlerDecidesWhatScrollsAndWhen) {
    // Emptying the directions suppresses the scroll even though the cursor rests in the band.
    target_->OnScroll = [](TObject*, TPoint, TScrollDirections& scroll, int&) { scroll = TScrollDirections{}; };
    RestInTopBand();
    Elapse(50);
    Elapse(500);
    EXPECT_EQ(scrolling_->linesScrolled, 0);
    target_->DragLeave();

    // The new interval applies from the first scroll on: that one still comes after 50 ms, the
    // next only 200 ms later, not at 199.
    target_->OnScroll = [](TObject*, TPoint, TScrollDirections&, int& interval) { interval = 200; };
    RestInTopBand();
    Elapse(50);
    EXPECT_EQ(scrolling_->linesScrolled, 1);
    Elapse(199);
    EXPECT_EQ(scrolling_->linesScrolled, 1);
    Elapse(1);
    EXPECT_EQ(scrolling_->linesScrolled, 2);
    target_->DragLeave();
}

TEST_F(DropAutoScrollTest, ADragHandlerWithoutTheScrollBitStopsScrolling) {
    // Clearing the bit in the effect of a drag-over is enough to keep the panel still, with no
    // scroll handler set.
    target_->OnDragOver = [](TObject*, TShiftState, TPoint, DWORD& effect) { effect &= ~DROPEFFECT_SCROLL; };
    RestInTopBand();
    Elapse(200);
    EXPECT_EQ(scrolling_->linesScrolled, 0);
    target_->DragLeave();
}

TEST(MouseSpeedMeterTest, ACursorRestsAtUpTo20PixelsPerSecondWhateverTheGapBetweenSamples) {
    // Under 10 ms there is too little time to judge, so even 500 pixels count as resting. 20
    // pixels in 1000 ms is the limit and 21 is over it. In 65536 ms, 1500 pixels make about 23 a
    // second; an elapsed time cut to 16 bits would read 0 there.
    struct Case {
        const char* what;
        uint32_t start, elapsed;
        int dx;
        bool slow;
    } const cases[] = {
        {"sooner than a sample interval", 1000, 9, 500, true},
        {"still", 1000, 50, 0, true},
        {"20 pixels per second", 1000, 1000, 20, true},
        {"21 pixels per second", 1000, 1000, 21, false},
        {"a minute and a bit at 23 pixels per second", 1000, 65536, 1500, false},
        {"across the wrap of the tick count", 0xFFFFFFF0u, 100, 50, false},
        {"resting across the wrap", 0xFFFFFFF0u, 100, 1, true},
    };
    for (const Case& c : cases) {
        TMouseSpeedMeter meter;
        meter.Restart(POINT{10, 10}, c.start);
        // The sum wraps like the tick count itself: 0xFFFFFFF0 plus 100 gives 84, yet the unsigned
        // difference is still 100. So 50 pixels are 500 a second, and 1 pixel is 10 a second.
        EXPECT_EQ(meter.Slow(POINT{10 + c.dx, 10}, c.start + c.elapsed), c.slow) << c.what;
    }
}
