#pragma once
// The graph manager: named filters, Render through the pins' own Connect,
// state changes (renderers first) with pre-roll, one reference clock, the
// graph's position, and the event queue delivered to a window.
//
// Control calls come from one thread (the GUI thread); the graph has no
// thread of its own. Streaming threads reach it only through its event sink,
// whose queue has a lock of its own, and the log has one too: events are
// written as the filters raise them. Run after Stop or a seek does not block:
// when some renderer holds no sample yet it returns S_FALSE, and the start is
// made on the control thread once all are ready (the notify message brings it
// there) or a second later at the latest (a timer of the control thread brings
// that look, asked for or not).

#include <deque>
#include <fstream>
#include <mutex>
#include <vector>

#include "platform/media/BaseObject.h"

inline constexpr TGUID CLSID_FilterGraph = TGUID::Parse("{7A3C5E10-2D4B-4F61-8A9C-0B1E2D3F4B03}");

class TGraphManager
    : public TImplements<TBCUnknown, IGraphBuilder, IMediaControl, IMediaEventEx, IMediaSeeking, IMediaEventSink,
                         IObjectWithSite, IServiceProvider> {
public:
    TGraphManager();
    ~TGraphManager() override;

    // IGraphBuilder
    HRESULT AddFilter(IBaseFilter* filter, const String& name) override;
    HRESULT AddSourceFilterForMoniker(IMoniker* moniker, const String& name, TIntfPtr<IBaseFilter>& filter) override;
    // Stops a graph that is not stopped and disconnects both ends of the filter's pins.
    HRESULT RemoveFilter(IBaseFilter* filter) override;
    HRESULT EnumFilters(TIntfPtr<IEnumFilters>& filters) override;
    // Tries the filters with a free input pin in the order added; then the
    // default renderer of the pin's major type (none for video), which the
    // site's SelectedFilter and CreatedFilter may refuse. A pin left unrendered goes to the
    // site's UnableToRender, and once more through the same steps when it
    // answers S_OK.
    HRESULT Render(IPin* pin) override;
    HRESULT SetLogFile(const String& fileName) override;
    // IMediaControl
    HRESULT Run() override;
    HRESULT Pause() override;
    HRESULT Stop() override;
    HRESULT GetState(DWORD timeoutMs, FILTER_STATE* state) override;
    // IMediaEventEx
    HRESULT SetNotifyWindow(HWND window, UINT message, LONG_PTR instance) override;
    HRESULT GetEvent(long* code, LONG_PTR* param1, LONG_PTR* param2, DWORD timeoutMs) override;
    HRESULT FreeEventParams(long code, LONG_PTR param1, LONG_PTR param2) override;
    // IMediaSeeking, in media time only, through the filters without a
    // connected input that seek. The graph keeps the current position itself
    // and offers it besides what every such filter offers.
    HRESULT GetCapabilities(DWORD* capabilities) override;
    HRESULT CheckCapabilities(DWORD* capabilities) override;
    HRESULT IsFormatSupported(const TGUID* format) override;
    HRESULT QueryPreferredFormat(TGUID* format) override;
    HRESULT GetTimeFormat(TGUID* format) override;
    HRESULT IsUsingTimeFormat(const TGUID* format) override;
    HRESULT SetTimeFormat(const TGUID* format) override;
    HRESULT GetDuration(REFERENCE_TIME* duration) override;
    HRESULT GetStopPosition(REFERENCE_TIME* stop) override;
    HRESULT GetCurrentPosition(REFERENCE_TIME* position) override;
    HRESULT ConvertTimeFormat(REFERENCE_TIME* target, const TGUID* targetFormat, REFERENCE_TIME source,
                              const TGUID* sourceFormat) override;
    HRESULT SetPositions(REFERENCE_TIME* current, DWORD currentFlags, REFERENCE_TIME* stop, DWORD stopFlags) override;
    HRESULT GetPositions(REFERENCE_TIME* current, REFERENCE_TIME* stop) override;
    // From 0 to the duration.
    HRESULT GetAvailable(REFERENCE_TIME* earliest, REFERENCE_TIME* latest) override;
    // The filters play at the rate; the first failure is the result.
    HRESULT SetRate(double rate) override;
    // The first answer of a filter.
    HRESULT GetRate(double* rate) override;
    HRESULT GetPreroll(REFERENCE_TIME* preroll) override;
    // IMediaEventSink: any thread.
    HRESULT Notify(long code, LONG_PTR param1, LONG_PTR param2) override;
    // IObjectWithSite: the host, asked for the graph-building callbacks.
    HRESULT SetSite(IInterface* site) override;
    // IServiceProvider: the site's services.
    HRESULT QueryService(const TGUID& service, const TGUID& iid, void** obj) override;

private:
    struct TQueuedEvent {
        long code;
        LONG_PTR param1, param2;
    };
    // Renderers (no output pins) first.
    std::vector<IBaseFilter*> ControlOrder() const;
    bool ConnectToGraph(IPin* pin);
    bool ConnectToDefaultRenderer(IPin* pin);
    // The moniker's filter once the site accepted it before and after it was made; else null.
    TIntfPtr<IBaseFilter> MakeAcceptedFilter(IMoniker* moniker);
    void LogConnection(IPin* pin);
    bool AllRenderersReady();
    int ConnectedRendererCount() const;
    // Runs the filters with stream time going on from where it stood, once
    // the longest lead a filter asks for has passed after Base.
    void StartRunning(REFERENCE_TIME base);
    REFERENCE_TIME StartLead() const;
    // On the control thread: the pause or start waiting for the renderers.
    void CompletePendingChange();
    // A thread timer looks at a pending start again once its bound has passed.
    void WatchStartBound();
    void EndStartWatch();
    static void StartBoundPassed(HWND, UINT, UINT_PTR timer, DWORD);
    // The seeking interfaces of filters with no connected input.
    std::vector<TIntfPtr<IMediaSeeking>> SeekingSources() const;
    REFERENCE_TIME StreamPosition() const;
    void QueueEvent(long code, LONG_PTR param1, LONG_PTR param2);
    // A queued completion names no renderer that has left the graph.
    void ForgetQueuedRenderer(IBaseFilter* filter);
    void Log(const String& line);

    TIntfPtr<IReferenceClock> clock_;
    std::vector<TIntfPtr<IBaseFilter>> filters_;
    FILTER_STATE state_ = State_Stopped;
    bool pausePending_ = false;
    bool runPending_ = false;
    REFERENCE_TIME runRequestedAt_ = 0;
    UINT_PTR startWatch_ = 0;
    REFERENCE_TIME base_ = 0;
    REFERENCE_TIME segmentStart_ = 0;
    REFERENCE_TIME frozenPosition_ = 0;
    REFERENCE_TIME stop_ = kMaxReferenceTime;
    REFERENCE_TIME completedPosition_ = 0;
    bool completedPositionKnown_ = false;
    TIntfPtr<IInterface> site_;

    // Written by the control thread and, for events, by streaming threads.
    std::mutex logMutex_;
    std::ofstream log_;

    // The event side, shared with streaming threads.
    std::mutex eventsMutex_;
    std::deque<TQueuedEvent> events_;
    HWND notifyWindow_ = nullptr;
    UINT notifyMessage_ = 0;
    LONG_PTR notifyInstance_ = 0;
    int completed_ = 0;
    bool complete_ = false;
    int expectedCompletions_ = 0;
};
