/*
 * Checks how a seek bar follows a filter graph and moves it. The first two tests try the plain
 * conversions between times and bar units; the others play a source through a graph on a clock
 * that moves only when told to. SetUp joins player, bar and renderer to one graph, Open activates
 * it, and Elapse moves the clock and pumps messages so that the bar's timer can fire. The timer
 * callback records its times with the bar's state, and the tests compare these records with the
 * expected units and the graph's own position.
 */
#include <gtest/gtest.h>

#include <stdlib.h>

#include <chrono>
#include <limits>
#include <thread>

#include "../platform/ui/MessagePump.h"
#include "GraphHostFixtures.h"
#include "PreviewMedia.h"
#include "RecordingRenderer.h"
#include "preview/AVPlayer.h"
#include "preview/SeekBar.h"

namespace {

TEST(SeekBarArithmetic, TimesScaleToTheBarWithinItsRange) {
    constexpr int kIntMax = std::numeric_limits<int>::max();
    struct TCase {
        REFERENCE_TIME time;
        uint32_t intervalMs;
        int units;
    };
    // Parts of an interval are dropped: 2500 ms are 2 units of 1000 ms. A time before the start
    // gives 0, and a quotient too large for an int stays at the int's maximum.
    const TCase cases[] = {
        {5 * kUnitsPerSecond, 1000, 5},
        {2'500 * kUnitsPerMs, 1000, 2},
        {2'500 * kUnitsPerMs, 100, 25},
        {-kUnitsPerSecond, 1000, 0},
        {kMaxReferenceTime, 1000, kIntMax},
        {kMaxReferenceTime, 1, kIntMax},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(TDSTrackBar::BarUnits(c.time, c.intervalMs), c.units) << c.time << " / " << c.intervalMs;
}

TEST(SeekBarArithmetic, ThePlaceOfTheThumbNeverOverflows) {
    constexpr int kIntMax = std::numeric_limits<int>::max();
    struct TCase {
        REFERENCE_TIME stop;
        int position, max;
        REFERENCE_TIME time;
    };
    // The result is stop * position / max, so 5 s at 2 of 5 is 2 s. With the longest stop that
    // product no longer fits 64 bits, though the quotient does. A max of 0 gives 0 instead of a
    // division by zero.
    const TCase cases[] = {
        {5 * kUnitsPerSecond, 5, 5, 5 * kUnitsPerSecond},
        {5 * kUnitsPerSecond, 2, 5, 2 * kUnitsPerSecond},
        {5 * kUnitsPerSecond, 0, 5, 0},
        {kMaxReferenceTime, kIntMax, kIntMax, kMaxReferenceTime},
        {kMaxReferenceTime, kIntMax / 2, kIntMax, 4'611'686'016'279'904'254},
        {5 * kUnitsPerSecond, 3, 0, 0},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(TDSTrackBar::TimeAt(c.stop, c.position, c.max), c.time) << c.position << " / " << c.max;
}

// The mouse handlers a test presses and releases the thumb with.
class TTestSeekBar : public TDSTrackBar {
public:
    using TDSTrackBar::TDSTrackBar;
    void Press() { MouseDown(mbLeft, {}, 0, 0); }
    void Release() { MouseUp(mbLeft, {}, 0, 0); }
};

struct TTick {
    int64_t currentMs, stopMs;
    int position, max;
};

// A file played silently into a recording renderer on the test clock, a seek bar following it.
class SeekBarTest : public ::testing::Test {
protected:
    void SetUp() override {
        video_ = MakeIntf<TLoggingProvider>("Video", log_, MakeIntf<TRecordingRenderer>());
        host_.InsertFilterProvider(video_.get());
        player_.SetDisableAudio(true);
        player_.SetFilterGraph(&host_);
        bar_.SetFilterGraph(&host_);
        // The bar is read inside the callback, so its position and maximum have to be up to date
        // before the callback is called.
        bar_.SetOnTimer([this](TObject*, int64_t current, int64_t stop) {
            ticks_.push_back({current, stop, bar_.Position(), bar_.Max()});
        });
    }
    void Open(const String& url) {
        ASSERT_TRUE(player_.OpenSourceFile(url));
        host_.SetActive(true);
    }
    void OpenA() { Open(PreviewMediaPath(TPreviewMedia::AviWithSound)); }
    // The graph is deactivated before anything is detached from it; the provider, inserted first,
    // is removed last.
    void TearDown() override {
        host_.SetActive(false);
        bar_.SetFilterGraph(nullptr);
        player_.SetFilterGraph(nullptr);
        host_.RemoveFilterProvider(video_.get());
    }
    // Moves the test clock on in 10 ms steps, giving the graph's threads time to follow.
    void Elapse(int ms) {
        // Elapse(2000) makes 200 steps and so sleeps at least 400 ms of real time. An amount that
        // is no multiple of 10 is rounded up to the next step.
        for (int elapsed = 0; elapsed < ms; elapsed += 10) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            clock_.Advance(10);
            PumpMessages();
        }
    }
    REFERENCE_TIME Current() {
        TIntfPtr<IMediaSeeking> seeking;
        // Stays -1 if the graph offers no IMediaSeeking.
        REFERENCE_TIME position = -1;
        if (Supports(&host_, seeking)) seeking->GetCurrentPosition(&position);
        return position;
    }

    TManualClock clock_{1000};
    TGraphHostLog log_;
    TFilterGraph host_{nullptr};
    TIntfPtr<TLoggingProvider> video_;
    TAVPlayer player_{nullptr};
    TTestSeekBar bar_{nullptr};
    std::vector<TTick> ticks_;
};

TEST_F(SeekBarTest, EachTickShowsDurationAndPositionInIntervals) {
    OpenA();
    ASSERT_TRUE(host_.Play());
    EXPECT_TRUE(bar_.TimerRunning());
    Elapse(2000);
    ASSERT_GE(ticks_.size(), 1u);
    for (const TTick& tick : ticks_) {
        EXPECT_EQ(tick.stopMs, 5000);
        EXPECT_EQ(tick.max, 5);
        EXPECT_EQ(tick.position, tick.currentMs / 1000);
    }
    EXPECT_GE(ticks_.back().currentMs, 900);
}

TEST_F(SeekBarTest, AHeldThumbStopsTheUpdatesAndItsReleaseSeeks) {
    OpenA();
    ASSERT_TRUE(host_.Play());
    Elapse(1000);
    ASSERT_FALSE(ticks_.empty());
    struct TCase {
        int position;
        REFERENCE_TIME expected;
    };
    for (const TCase c : {TCase{5, 5 * kUnitsPerSecond}, TCase{2, 2 * kUnitsPerSecond}}) {
        const size_t seen = ticks_.size();
        bar_.Press();
        // Longer than the 1000 ms interval, so a tick would fall due here if holding the thumb did
        // not suspend the updates.
        Elapse(1500);
        EXPECT_EQ(ticks_.size(), seen) << "no update while the thumb is held";
        bar_.SetPosition(c.position);
        bar_.Release();
        EXPECT_NEAR(double(Current()), double(c.expected), double(kUnitsPerSecond / 10)) << c.position;
    }
}

// Before the timer's first tick the bar already spans the file, and a thumb
// released while paused leaves the bar where the graph went: the bar's units
// are the graph's from the start.
TEST_F(SeekBarTest, BeforeAnyTickTheBarSpansTheGraphAndFollowsItsSeeks) {
    OpenA();
    EXPECT_EQ(bar_.Max(), 5) << "the graph's duration once it is active";
    host_.Pause();
    Elapse(100);
    // Jumps both back and forth, so a bar that only follows forward movement would fail.
    for (const int position : {3, 1, 4}) {
        bar_.Press();
        bar_.SetPosition(position);
        bar_.Release();
        EXPECT_NEAR(double(Current()), double(position * kUnitsPerSecond), double(kUnitsPerSecond / 10)) << position;
        EXPECT_EQ(bar_.Position(), TDSTrackBar::BarUnits(Current(), 1000)) << position;
    }
    EXPECT_TRUE(ticks_.empty()) << "no tick without play";
}

TEST_F(SeekBarTest, PauseAndStopEndTheTimerAndAZeroIntervalRunsNone) {
    OpenA();
    ASSERT_TRUE(host_.Play());
    EXPECT_TRUE(bar_.TimerRunning());
    host_.Pause();
    EXPECT_FALSE(bar_.TimerRunning());
    host_.Play();
    host_.Stop();
    EXPECT_FALSE(bar_.TimerRunning());
    bar_.SetTimerInterval(0);
    host_.Play();
    EXPECT_FALSE(bar_.TimerRunning());
    // The clock has not moved during the earlier plays, so this is the only stretch in which a
    // tick could have come.
    Elapse(2000);
    EXPECT_TRUE(ticks_.empty());
    EXPECT_EQ(bar_.Position(), 0);
}

TEST_F(SeekBarTest, AnEndlessInputGivesAClampedMaxAndSensiblePositions) {
    // Must come before Open, because the URL is a description of a generated picture rather than a
    // path.
    player_.SetInputFormat(u"lavfi");
    Open(u"testsrc=size=16x16:rate=1");
    ASSERT_TRUE(host_.Play());
    Elapse(2000);
    ASSERT_FALSE(ticks_.empty());
    for (const TTick& tick : ticks_) {
        EXPECT_EQ(tick.stopMs, kMaxReferenceTime / kUnitsPerMs);
        // The stop in seconds is far beyond an int, so the maximum is clamped while positions
        // still count whole seconds.
        EXPECT_EQ(tick.max, std::numeric_limits<int>::max());
        EXPECT_EQ(tick.position, tick.currentMs / 1000);
    }
    EXPECT_GE(ticks_.back().position, 1);
}

} // namespace
