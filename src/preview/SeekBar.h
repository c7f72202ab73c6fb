#pragma once
// TDSTrackBar: a track bar that follows the position of its graph host's
// graph and seeks when the user lets go of the thumb. A window timer on a
// utility window polls while the graph plays; each tick shows duration and
// position in units of the timer's interval, clamped to the bar's integer
// range so that endless inputs still give a usable bar. The bar shows them
// the same way, without the timer's event, once the graph is active, paused,
// stopped or sought.

#include <cstdint>
#include <functional>

#include "platform/ui/comctrls/TrackBar.h"
#include "preview/FilterGraph.h"

// Position and stop (duration) of the graph in milliseconds.
using TSeekBarTimerEvent = std::function<void(TObject* sender, int64_t currentMs, int64_t stopMs)>;

class TDSTrackBar : public TImplements<TTrackBar, IGraphEventListener> {
    RTL_CLASS(TDSTrackBar, TTrackBar);

public:
    explicit TDSTrackBar(TComponent* owner);
    ~TDSTrackBar() override;

    TFilterGraph* FilterGraph() const noexcept { return graph_; }
    void SetFilterGraph(TFilterGraph* value);
    // Milliseconds between polls; 0 runs no timer. Raises EOutOfResources
    // "Not enough timers available" when the window system refuses a timer.
    uint32_t TimerInterval() const noexcept { return interval_; }
    void SetTimerInterval(uint32_t value);
    const TSeekBarTimerEvent& OnTimer() const noexcept { return onTimer_; }
    void SetOnTimer(TSeekBarTimerEvent value);
    bool TimerRunning() const noexcept { return timerRunning_; }
    // Shows the graph's duration and position now (not while the thumb is held).
    void ShowGraphPosition();

    // IGraphEventListener
    void GraphEvent(long, LONG_PTR, LONG_PTR) override {}
    void ControlEvent(TControlEvent event, int parameter) override;

    // The graph's position scaled to the bar: Units of a Interval-ms step, at most the bar's range.
    static int BarUnits(REFERENCE_TIME time, uint32_t intervalMs);
    // Where Position out of Max on the bar lies between 0 and Stop.
    static REFERENCE_TIME TimeAt(REFERENCE_TIME stop, int position, int max);

protected:
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    void Notification(TComponent* component, TOperation operation) override;

private:
    void SetTimerEnabled(bool value);
    void UpdateTimer();
    // False without a graph to follow or while the thumb is held.
    bool ShowGraphPosition(REFERENCE_TIME& current, REFERENCE_TIME& duration);
    void Tick();
    void SeekToThumb();

    TFilterGraph* graph_ = nullptr;
    TIntfPtr<IMediaSeeking> seeking_;
    HWND timerWindow_ = nullptr;
    uint32_t interval_ = 1000;
    TSeekBarTimerEvent onTimer_;
    bool timerEnabled_ = false;
    bool timerRunning_ = false;
    bool thumbPressed_ = false;
};
