#pragma once
// TacThreadedTimer: the timer the window skinning's animations run on. It runs
// on the GUI thread, through an inner TTimer, and drops a tick that comes
// while the previous one is still being handled (a handler running a message
// loop of its own). Descendants made with the owned constructor tick through
// the virtual TimeHandler.
//
//   TacThreadedTimer timer(form);
//   timer.SetInterval(12);
//   timer.SetOnTimer([&](TObject*) { Step(); });
//
// A timer made while the application terminates has no inner timer: it
// keeps the values it is given and never ticks.

#include <cstdint>

#include "platform/rtl/Component.h"
#include "platform/ui/Events.h"

class TTimer;

enum class TThreadPriority { tpIdle, tpLowest, tpLower, tpNormal, tpHigher, tpHighest, tpTimeCritical };
using enum TThreadPriority;
RTL_ENUM(TThreadPriority, tpIdle, tpLowest, tpLower, tpNormal, tpHigher, tpHighest, tpTimeCritical);

class TacThreadedTimer : public TComponent {
    RTL_CLASS(TacThreadedTimer, TComponent);

public:
    // Enabled, 1000 ms, no handler (the inner timer keeps its own state until
    // a setter runs); unless the application terminates.
    explicit TacThreadedTimer(TComponent* owner);
    // Disabled, owned by Owner; with ChangeEvent its ticks call TimeHandler.
    TacThreadedTimer(TComponent* owner, bool changeEvent);
    ~TacThreadedTimer() override;

    bool Enabled() const noexcept { return FEnabled; }
    void SetEnabled(bool value);
    uint32_t Interval() const noexcept { return FInterval; }
    void SetInterval(uint32_t value);
    const TNotifyEvent& OnTimer() const noexcept { return FOnTimer; }
    void SetOnTimer(TNotifyEvent value);
    // Only restarts the inner timer: every tick runs on the GUI thread.
    TThreadPriority ThreadPriority() const noexcept { return FThreadPriority; }
    void SetThreadPriority(TThreadPriority value);

    // The inner timer; null for a timer made while the application terminates.
    TTimer* InnerTimer() const noexcept { return FTimerThread; }
    // Stops the inner timer, then starts it again when the interval is not
    // 0, the timer is enabled and has a handler.
    void UpdateTimer();

    // A tick is being handled.
    bool Executing = false;
    // The owner given to the owned constructor.
    TComponent* FOwner = nullptr;
    // Set by a descendant while its handler runs, which then skips a tick that finds it set.
    bool InHandler = false;

protected:
    // What an owned timer's tick does; nothing here.
    virtual void TimeHandler() {}
    // Calls OnTimer with the timer as sender when it has one.
    virtual void DoTimer();

private:
    void CreateInnerTimer();
    void FreeInnerTimer();
    void InnerTimerHandler(TObject* sender);

    bool FEnabled = false;
    uint32_t FInterval = 0;
    TNotifyEvent FOnTimer;
    TTimer* FTimerThread = nullptr;
    TThreadPriority FThreadPriority = tpNormal;
    bool* destroyedInTick_ = nullptr;
};
