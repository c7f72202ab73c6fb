/*
 * Wraps an inner TTimer that runs only when the interval is not 0, the timer is enabled and a
 * handler is set. The setters store a value and end in UpdateTimer, which decides anew whether the
 * inner timer runs. A tick passes from the inner timer through InnerTimerHandler and DoTimer to
 * the handler. Executing and destroyedInTick_ guard that path against a nested tick and against a
 * handler that deletes the timer.
 */
#include "skinning/common/ThreadedTimer.h"

#include "platform/rtl/ClassInfo.h"
#include "platform/ui/Application.h"
#include "platform/ui/Timer.h"

RTL_PUBLISHED(TacThreadedTimer, c) {
    c.Property("Enabled", &TacThreadedTimer::Enabled, &TacThreadedTimer::SetEnabled);
    c.Property("Interval", &TacThreadedTimer::Interval, &TacThreadedTimer::SetInterval);
    c.Property("OnTimer", &TacThreadedTimer::OnTimer, &TacThreadedTimer::SetOnTimer);
    c.Property("ThreadPriority", &TacThreadedTimer::ThreadPriority, &TacThreadedTimer::SetThreadPriority)
        .Default(tpNormal);
}

TacThreadedTimer::TacThreadedTimer(TComponent* owner) : TComponent(owner) {
    // Leaves the field defaults in place: disabled and an interval of 0, not true and 1000.
    if (Application().Terminated()) return;
    FEnabled = true;
    FInterval = 1000;
    CreateInnerTimer();
}

TacThreadedTimer::TacThreadedTimer(TComponent* owner, bool changeEvent) : TacThreadedTimer(owner) {
    // The delegated constructor has enabled the timer, so this is a real change that stops the
    // inner timer.
    SetEnabled(false);
    FOwner = owner;
    if (changeEvent) SetOnTimer([this](TObject*) { TimeHandler(); });
}

TacThreadedTimer::~TacThreadedTimer() {
    // Non-null only during a tick, when it points at a local of InnerTimerHandler, which outlives
    // this object.
    if (destroyedInTick_) *destroyedInTick_ = true;
    FreeInnerTimer();
}

void TacThreadedTimer::CreateInnerTimer() {
    FTimerThread = new TTimer(this);
    FTimerThread->SetInterval(FInterval);
    FTimerThread->SetOnTimer([this](TObject* sender) { InnerTimerHandler(sender); });
}

void TacThreadedTimer::FreeInnerTimer() {
    if (!FTimerThread) return;
    FTimerThread->SetEnabled(false);
    delete FTimerThread;
    FTimerThread = nullptr;
}

void TacThreadedTimer::SetEnabled(bool value) {
    if (value == FEnabled) return;
    FEnabled = value;
    UpdateTimer();
}

void TacThreadedTimer::SetInterval(uint32_t value) {
    if (value == FInterval) return;
    FInterval = value;
    if (FTimerThread) FTimerThread->SetInterval(value);
    UpdateTimer();
}

void TacThreadedTimer::SetOnTimer(TNotifyEvent value) {
    // Not compared with the old handler, so assigning the same one again also restarts the inner
    // timer.
    FOnTimer = std::move(value);
    UpdateTimer();
}

void TacThreadedTimer::SetThreadPriority(TThreadPriority value) {
    if (value == FThreadPriority) return;
    FThreadPriority = value;
    UpdateTimer();
}

void TacThreadedTimer::UpdateTimer() {
    if (!FTimerThread) return;
    FTimerThread->SetEnabled(false);
    if (FInterval != 0 && FEnabled && FOnTimer) FTimerThread->SetEnabled(true);
}

void TacThreadedTimer::DoTimer() {
    if (FOnTimer) FOnTimer(this);
}

// The handler may free the timer: nothing of it is touched afterwards then.
void TacThreadedTimer::InnerTimerHandler(TObject*) {
    if (!FTimerThread || !FTimerThread->Enabled() || Executing) return;
    bool destroyed = false;
    Executing = true;
    destroyedInTick_ = &destroyed;
    try {
        DoTimer();
    } catch (...) {
        // A living timer must clear Executing even after an exception, or it would drop every
        // later tick.
        if (!destroyed) Executing = false, destroyedInTick_ = nullptr;
        throw;
    }
    if (destroyed) return;
    Executing = false;
    destroyedInTick_ = nullptr;
}
