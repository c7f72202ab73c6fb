// The skinning's timer: it ticks only when enabled with an interval and a
// handler, drops a tick that comes while one is handled, gives owned timers'
// ticks to TimeHandler, survives a handler that frees it, and made while the
// application terminates it has no inner timer but keeps its values.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "platform/ui/MessagePump.h"
#include "platform/ui/StartedUiUnits.h"
#include "platform/ui/Application.h"
#include "platform/ui/Timer.h"
#include "skinning/common/ThreadedTimer.h"

namespace threadedtimertest {

class ThreadedTimer : public ManualClockTest {
protected:
    TStartedUiUnits ui_;
};

// Ticks over three periods of 300 ms, for each thing a timer needs missing.
TEST_F(ThreadedTimer, TicksOnlyWhenEnabledWithAnIntervalAndAHandler) {
    const struct {
        const char* name;
        bool enabled;
        uint32_t interval;
        bool handler;
        int ticks;
    } cases[] = {
        {"enabled, 300 ms, handler", true, 300, true, 3},
        {"interval 0", true, 0, true, 0},
        {"no handler", true, 300, false, 0},
        {"disabled", false, 300, true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        int ticks = 0;
        TacThreadedTimer timer(nullptr);
        EXPECT_TRUE(timer.Enabled());
        EXPECT_EQ(timer.Interval(), 1000u);
        EXPECT_EQ(timer.ThreadPriority(), tpNormal);
        timer.SetInterval(c.interval);
        if (c.handler) timer.SetOnTimer([&](TObject* sender) {
            EXPECT_EQ(sender, &timer);
            ++ticks;
        });
        timer.SetEnabled(c.enabled);
        ASSERT_NE(timer.InnerTimer(), nullptr);
        EXPECT_EQ(timer.InnerTimer()->Interval(), c.interval);
        EXPECT_EQ(timer.InnerTimer()->Enabled(), c.ticks > 0);
        for (int i = 0; i < 3; ++i) Elapse(300);
        EXPECT_EQ(ticks, c.ticks);
    }
}

// A setter restarts the inner timer's period; the priority changes only that.
TEST_F(ThreadedTimer, SettersStartThePeriodAgain) {
    int ticks = 0;
    TacThreadedTimer timer(nullptr);
    timer.SetInterval(300);
    timer.SetOnTimer([&](TObject*) { ++ticks; });
    Elapse(200);
    timer.SetThreadPriority(tpHighest);
    EXPECT_EQ(timer.ThreadPriority(), tpHighest);
    Elapse(200);
    EXPECT_EQ(ticks, 0);
    Elapse(100);
    EXPECT_EQ(ticks, 1);
}

// The handler runs a message loop of its own while a second tick comes due:
// that tick is dropped, and the ticks after the handler come as before.
TEST_F(ThreadedTimer, DropsATickThatComesDuringATick) {
    int ticks = 0;
    bool nested = true;
    TacThreadedTimer timer(nullptr);
    timer.SetInterval(100);
    timer.SetOnTimer([&](TObject*) {
        ++ticks;
        EXPECT_TRUE(timer.Executing);
        if (!nested) return;
        nested = false;
        Elapse(100);
        Elapse(100);
    });
    Elapse(100);
    EXPECT_EQ(ticks, 1);
    EXPECT_FALSE(timer.Executing);
    Elapse(100);
    EXPECT_EQ(ticks, 2);
}

// A handler that frees its timer: nothing of the timer is touched afterwards
// and nothing ticks again.
TEST_F(ThreadedTimer, AHandlerMayFreeItsTimer) {
    int ticks = 0;
    auto* timer = new TacThreadedTimer(nullptr);
    timer->SetInterval(100);
    timer->SetOnTimer([&](TObject* sender) {
        ++ticks;
        delete static_cast<TacThreadedTimer*>(sender);
    });
    Elapse(100);
    Elapse(100);
    EXPECT_EQ(ticks, 1);
}

struct TOwnedTimer : TacThreadedTimer {
    TOwnedTimer(TComponent* owner, bool changeEvent, int& handled)
        : TacThreadedTimer(owner, changeEvent), handled(handled) {}
    void TimeHandler() override { ++handled; }
    int& handled;
};

// Owned timers start disabled; with ChangeEvent their ticks go to TimeHandler.
TEST_F(ThreadedTimer, OwnedTimersStartDisabledAndTickThroughTimeHandler) {
    for (bool changeEvent : {false, true}) {
        SCOPED_TRACE(changeEvent);
        TComponent owner(nullptr);
        int handled = 0;
        auto* timer = new TOwnedTimer(&owner, changeEvent, handled);
        EXPECT_EQ(timer->Owner(), &owner);
        EXPECT_EQ(timer->FOwner, &owner);
        EXPECT_FALSE(timer->Enabled());
        EXPECT_EQ(bool(timer->OnTimer()), changeEvent);
        EXPECT_FALSE(timer->InHandler);
        EXPECT_FALSE(timer->InnerTimer()->Enabled());
        Elapse(1000);
        EXPECT_EQ(handled, 0);
        timer->SetInterval(50);
        timer->SetEnabled(true);
        Elapse(50);
        EXPECT_EQ(handled, changeEvent ? 1 : 0);
    }
}

// Made while the application terminates (in a child process: the
// application does not come back from terminating): no inner timer, the
// values set are kept, nothing ticks.
TEST(ThreadedTimerDeathTest, MadeWhileTheApplicationTerminatesHasNoInnerTimer) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            TStartedUiUnits ui;
            TManualClock clock(1'000'000);
            Application().Terminate();
            int ticks = 0;
            TacThreadedTimer timer(nullptr);
            TacThreadedTimer owned(nullptr, true);
            bool ok = timer.InnerTimer() == nullptr && owned.InnerTimer() == nullptr && !timer.Enabled() &&
                      timer.Interval() == 0 && !owned.Enabled();
            timer.SetInterval(10);
            timer.SetOnTimer([&](TObject*) { ++ticks; });
            timer.SetEnabled(true);
            timer.SetThreadPriority(tpLowest);
            ok = ok && timer.Interval() == 10 && timer.Enabled() && timer.OnTimer() && timer.ThreadPriority() == tpLowest;
            clock.Advance(100);
            PumpMessages();
            std::exit(ok && ticks == 0 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace threadedtimertest
