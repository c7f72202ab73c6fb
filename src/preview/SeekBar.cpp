/*
 * Ties a track bar to the playback position of a filter graph, in both directions. A timer on a
 * hidden window calls Tick, which reads duration and position through the seeking interface, moves
 * the thumb and passes both times in milliseconds to the timer handler. Holding the left button
 * suspends these updates; releasing it seeks the graph to where the thumb stands. The seeking
 * interface is held while the graph is active and dropped when the graph changes, is destroyed or
 * reports a change of activity.
 */
#include "preview/SeekBar.h"

#include <algorithm>
#include <limits>

#include "platform/media/GraphUtil.h"
#include "platform/rtl/ClassInfo.h"
#include "platform/ui/Timer.h"
#include "platform/ui/UiErrors.h"
#include "platform/ui/UtilityWindow.h"
#include "platform/win/message/Messages.h"

namespace {

constexpr UINT_PTR kSeekBarTimerId = 1;

} // namespace

RTL_PUBLISHED(TDSTrackBar, c) {
    using T = TDSTrackBar;
    c.Property("FilterGraph", &T::FilterGraph, &T::SetFilterGraph);
    c.Property("TimerInterval", &T::TimerInterval, &T::SetTimerInterval).Default(1000u);
}

TDSTrackBar::TDSTrackBar(TComponent* owner) : TImplements(owner) {
    timerWindow_ = AllocateHWnd([this](UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (message != WM_TIMER) return std::nullopt;
        Tick();
        return 0;
    });
}

TDSTrackBar::~TDSTrackBar() {
    SetFilterGraph(nullptr);
    DeallocateHWnd(timerWindow_);
}

void TDSTrackBar::SetFilterGraph(TFilterGraph* value) {
    if (graph_ == value) return;
    if (graph_) {
        graph_->RemoveEventListener(this);
        graph_->RemoveFreeNotification(this);
    }
    seeking_.Reset();
    graph_ = value;
    if (graph_) {
        graph_->FreeNotification(this);
        graph_->InsertEventListener(this);
        // A graph that is already active gives its interface here, without waiting for a ceActive
        // event.
        if (graph_->Active()) Supports(graph_, seeking_);
    }
}

void TDSTrackBar::Notification(TComponent* component, TOperation operation) {
    TTrackBar::Notification(component, operation);
    // The graph is being destroyed, so its pointer is dropped without unregistering from it.
    if (operation == opRemove && component == graph_) {
        graph_ = nullptr;
        seeking_.Reset();
    }
}

void TDSTrackBar::SetTimerInterval(uint32_t value) {
    interval_ = value;
    UpdateTimer();
}

void TDSTrackBar::SetOnTimer(TSeekBarTimerEvent value) {
    onTimer_ = std::move(value);
    UpdateTimer();
}

void TDSTrackBar::SetTimerEnabled(bool value) {
    timerEnabled_ = value;
    UpdateTimer();
}

void TDSTrackBar::UpdateTimer() {
    // Stopping first lets a new interval, a zero interval or a disabled timer take effect, and
    // leaves timerRunning_ false if SetTimer fails.
    KillTimer(timerWindow_, kSeekBarTimerId);
    timerRunning_ = false;
    if (interval_ == 0 || !timerEnabled_) return;
    if (SetTimer(timerWindow_, kSeekBarTimerId, interval_, nullptr) == 0)
        throw EOutOfResources(LoadResString(SNoTimers));
    timerRunning_ = true;
}

void TDSTrackBar::ControlEvent(TControlEvent event, int parameter) {
    switch (event) {
    case cePlay:
        if (Enabled()) SetTimerEnabled(true);
        break;
    case cePause:
    case ceStop:
        SetTimerEnabled(false);
        // No more ticks follow, so the resting position is shown once here.
        ShowGraphPosition();
        break;
    case ceActive:
        seeking_.Reset();
        if (parameter == 1 && graph_ && Supports(graph_, seeking_)) ShowGraphPosition();
        break;
    }
}

// One bar unit is one timer interval: 90 s at 1000 ms gives 90. An interval of 0, which turns the
// timer off, counts as 1 ms here to avoid dividing by zero. An endless duration sticks at the
// largest int.
int TDSTrackBar::BarUnits(REFERENCE_TIME time, uint32_t intervalMs) {
    const int64_t units = RefTimeToMilliseconds(std::max<REFERENCE_TIME>(time, 0)) / std::max<uint32_t>(intervalMs, 1);
    return static_cast<int>(std::min<int64_t>(units, std::numeric_limits<int>::max()));
}

REFERENCE_TIME TDSTrackBar::TimeAt(REFERENCE_TIME stop, int position, int max) {
    if (max <= 0) return 0;
    // The product can exceed 64 bits for a very long stop time. A stop of 60 s with the thumb at
    // 15 of 60 gives 15 s.
    const __int128 time = static_cast<__int128>(stop) * std::clamp(position, 0, max) / max;
    return static_cast<REFERENCE_TIME>(time);
}

bool TDSTrackBar::ShowGraphPosition(REFERENCE_TIME& current, REFERENCE_TIME& duration) {
    // On false both times stay untouched, and Tick then skips its handler.
    if (!seeking_ || thumbPressed_) return false;
    seeking_->GetDuration(&duration);
    seeking_->GetCurrentPosition(&current);
    const int max = BarUnits(duration, interval_);
    SetMin(0);
    SetMax(max);
    SetPosition(std::min(BarUnits(current, interval_), max));
    return true;
}

void TDSTrackBar::ShowGraphPosition() {
    REFERENCE_TIME current = 0, duration = 0;
    ShowGraphPosition(current, duration);
}

void TDSTrackBar::Tick() {
    REFERENCE_TIME current = 0, duration = 0;
    if (ShowGraphPosition(current, duration) && onTimer_)
        onTimer_(this, RefTimeToMilliseconds(current), RefTimeToMilliseconds(duration));
}

void TDSTrackBar::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    if (button == mbLeft) thumbPressed_ = true;
    TTrackBar::MouseDown(button, shift, x, y);
}

void TDSTrackBar::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    // Must be cleared before ShowGraphPosition, which does nothing while it is set.
    thumbPressed_ = false;
    if (button == mbLeft) {
        SeekToThumb();
        ShowGraphPosition();
    }
    TTrackBar::MouseUp(button, shift, x, y);
}

void TDSTrackBar::SeekToThumb() {
    if (!seeking_ || Max() <= 0) return;
    REFERENCE_TIME stop = 0;
    seeking_->GetStopPosition(&stop);
    REFERENCE_TIME position = TimeAt(stop, Position(), Max());
    // The stop time is passed along but left unchanged by its flag.
    seeking_->SetPositions(&position, AM_SEEKING_AbsolutePositioning, &stop, AM_SEEKING_NoPositioning);
}
