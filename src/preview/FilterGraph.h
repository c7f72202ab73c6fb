#pragma once
// TFilterGraph: the component that hosts one media graph on a form. It adds
// the filters of its providers when it becomes active and takes them out
// when it stops being active, pumps the graph's events onto the GUI thread
// through a utility window, and offers play, pause, stop, state, volume and
// balance. In the capture mode a capture graph builder works on the graph
// (reached through GetInterface); in the DVD mode the DVD graph builder
// makes the graph, renders a disc into it and hands out its navigator's
// interfaces (IDvdControl2, IDvdInfo2), all reached through GetInterface.

#include <functional>
#include <optional>
#include <vector>

#include "platform/media/GraphUtil.h"
#include "platform/rtl/Component.h"
#include "platform/win/Constants.h"
#include "platform/ui/Events.h"
#include "preview/DvdInterfaces.h"
#include "preview/DvdLanguage.h"
#include "preview/FilterGraphEvents.h"
#include "preview/GraphComponentInterfaces.h"

enum class TGraphMode { gmNormal, gmCapture, gmDVD };
using enum TGraphMode;
RTL_ENUM(TGraphMode, gmNormal, gmCapture, gmDVD);

// 0 no graph, then stopped, paused, running.
enum TFilterGraphState : int { gsUninitialized = 0, gsStopped = 1, gsPaused = 2, gsPlaying = 3 };

// The message the graph posts to the host's utility window.
inline constexpr UINT WM_GRAPHNOTIFY = WM_APP + 1;

using TOnSelectedFilter =
    std::function<bool(TObject* sender, IMoniker* moniker, const String& filterName, const TGUID& classId)>;
using TOnCreatedFilter = std::function<bool(TObject* sender, IBaseFilter* filter, const TGUID& classId)>;
using TOnUnableToRender = std::function<bool(TObject* sender, IPin* pin)>;

class TFilterGraph : public TImplements<TComponent, IAMGraphBuilderCallback, IAMFilterGraphCallback, IServiceProvider> {
    RTL_CLASS(TFilterGraph, TComponent);

public:
    explicit TFilterGraph(TComponent* owner);
    ~TFilterGraph() override;

    bool Active() const noexcept { return static_cast<bool>(graph_); }
    void SetActive(bool value);
    bool AutoCreate() const noexcept { return autoCreate_; }
    void SetAutoCreate(bool value) { autoCreate_ = value; }
    // A change rebuilds an active graph in the new mode.
    TGraphMode Mode() const noexcept { return mode_; }
    void SetMode(TGraphMode value);
    bool GraphEdit() const noexcept { return graphEdit_; }
    void SetGraphEdit(bool value) { graphEdit_ = value; }
    bool LinearVolume() const noexcept { return linearVolume_; }
    void SetLinearVolume(bool value);
    // The file receiving the graph's log while active; one that cannot be
    // created leaves logging off and the old name in place.
    const String& LogFile() const noexcept { return logFile_; }
    void SetLogFile(const String& value);
    // 0..10000 and -10000..10000, clipped; kept for renderers added later.
    int Volume() const noexcept { return volume_; }
    void SetVolume(int value);
    int Balance() const noexcept { return balance_; }
    void SetBalance(int value);
    double Rate() const noexcept { return rate_; }
    void SetRate(double value) { rate_ = value; }

    // False without a graph; a failure raises EDirectShowException. Play is
    // true also while the start waits for the renderers, Pause and Stop only
    // once the state has changed.
    bool Play();
    bool Pause();
    bool Stop();
    TFilterGraphState GraphState();
    // Stops, disconnects every pin, and removes the filters no provider owns.
    void ClearGraph();

    // The graph while active, else null.
    IGraphBuilder* Graph() const noexcept { return graph_.get(); }

    void InsertFilterProvider(IGraphFilterProvider* provider);
    void RemoveFilterProvider(IGraphFilterProvider* provider);
    void InsertEventListener(IGraphEventListener* listener);
    void RemoveEventListener(IGraphEventListener* listener);

    // Its own interfaces first, then, while active, the capture builder's
    // (capture mode), or the DVD builder's and its navigator's (DVD mode),
    // then the graph's.
    bool GetInterface(const TGUID& iid, void** obj) override;

    // IAMGraphBuilderCallback, IAMFilterGraphCallback, IServiceProvider: the graph asks while building.
    HRESULT SelectedFilter(IMoniker* moniker) override;
    HRESULT CreatedFilter(IBaseFilter* filter) override;
    HRESULT UnableToRender(IPin* pin) override;
    HRESULT QueryService(const TGUID& service, const TGUID& iid, void** obj) override;

    TNotifyEvent OnActivate;
    // Each event of the graph: first to the listeners, then to OnDSEvent,
    // then to the handler of its code.
    TOnDSEvent OnDSEvent;
    TOnGraphComplete OnGraphComplete;
    TNotifyEvent OnGraphUserAbort;
    TOnDSResult OnGraphErrorAbort;
    TOnGraphStreamError OnGraphStreamErrorStopped;
    TOnGraphStreamError OnGraphStreamErrorStillPlaying;
    TOnDSResult OnGraphErrorStillPlaying;
    TNotifyEvent OnGraphPaletteChanged;
    TOnGraphVideoSizeChanged OnGraphVideoSizeChanged;
    TNotifyEvent OnGraphQualityChange;
    TNotifyEvent OnGraphClockChanged;
    TOnDSResult OnGraphPaused;
    TOnGraphOpeningFile OnGraphOpeningFile;
    TOnGraphBufferingData OnGraphBufferingData;
    TOnGraphFullscreenLost OnGraphFullscreenLost;
    TOnGraphOleEvent OnGraphOleEvent;
    TOnGraphStreamControl OnGraphStreamControlStopped;
    TOnGraphStreamControl OnGraphStreamControlStarted;
    TOnGraphEndOfSegment OnGraphEndOfSegment;
    TOnGraphDeviceLost OnGraphDeviceLost;
    TNotifyEvent OnGraphStepComplete;
    TOnGraphTimeCodeAvailable OnGraphTimeCodeAvailable;
    TOnGraphEXTDeviceModeChange OnGraphEXTDeviceModeChange;
    TNotifyEvent OnGraphChanged;
    TNotifyEvent OnGraphClockUnset;
    TOnGraphVMRRenderDevice OnGraphVMRRenderDevice;
    TOnGraphSNDDevError OnGraphSNDDevInError;
    TOnGraphSNDDevError OnGraphSNDDevOutError;
    // A filter the graph chose, by its "FriendlyName" and "CLSID" (GUID_NULL
    // when absent); false passes it over.
    TOnSelectedFilter OnSelectedFilter;
    TOnCreatedFilter OnCreatedFilter;
    TOnUnableToRender OnUnableToRender;

    // The DVD events, dispatched like the others; the domain, error and
    // warning events by the sub-code in the first parameter.
    TNotifyEvent OnDVDDomainFirstPlay;
    TNotifyEvent OnDVDDomainVideoManagerMenu;
    TNotifyEvent OnDVDDomainVideoTitleSetMenu;
    TNotifyEvent OnDVDDomainTitle;
    TNotifyEvent OnDVDDomainStop;
    TOnDVDTitleChange OnDVDTitleChange;
    TOnDVDChapterStart OnDVDChapterStart;
    TOnDVDAudioStreamChange OnDVDAudioStreamChange;
    TOnDVDSubpictureStreamChange OnDVDSubpictureStreamChange;
    TOnDVDChange OnDVDAngleChange;
    TOnDVDChange OnDVDButtonChange;
    TOnDVDValidUOPSChange OnDVDValidUOPSChange;
    TOnDVDStillOn OnDVDStillOn;
    TNotifyEvent OnDVDStillOff;
    TOnDVDCurrentTime OnDVDCurrentTime;
    TNotifyEvent OnDVDErrorUnexpected;
    TNotifyEvent OnDVDErrorCopyProtectFail;
    TNotifyEvent OnDVDErrorInvalidDVD1_0Disc;
    TNotifyEvent OnDVDErrorInvalidDiscRegion;
    TNotifyEvent OnDVDErrorLowParentalLevel;
    TNotifyEvent OnDVDErrorMacrovisionFail;
    TNotifyEvent OnDVDErrorIncompatibleSystemAndDecoderRegions;
    TNotifyEvent OnDVDErrorIncompatibleDiscAndDecoderRegions;
    TNotifyEvent OnDVDWarningInvalidDVD1_0Disc;
    TNotifyEvent OnDVDWarningFormatNotSupported;
    TNotifyEvent OnDVDWarningIllegalNavCommand;
    TNotifyEvent OnDVDWarningOpen;
    TNotifyEvent OnDVDWarningSeek;
    TNotifyEvent OnDVDWarningRead;
    TNotifyEvent OnDVDChapterAutoStop;
    TNotifyEvent OnDVDNoFP_PGC;
    TOnDVDPlaybackRateChange OnDVDPlaybackRateChange;
    TOnDVDParentalLevelChange OnDVDParentalLevelChange;
    TNotifyEvent OnDVDPlaybackStopped;
    TOnDVDAnglesAvailable OnDVDAnglesAvailable;
    TNotifyEvent OnDVDPlayPeriodAutoStop;
    TOnDVDButtonAutoActivated OnDVDButtonAutoActivated;
    TOnDVDCMD OnDVDCMDStart;
    TOnDVDCMD OnDVDCMDEnd;
    TNotifyEvent OnDVDDiscEjected;
    TNotifyEvent OnDVDDiscInserted;
    TOnDVDCurrentHMSFTime OnDVDCurrentHMSFTime;
    TOnDVDKaraokeMode OnDVDKaraokeMode;

protected:
    void Loaded() override;

private:
    void Activate();
    void Deactivate();
    void AddProviderFilter(IGraphFilterProvider* provider);
    void RemoveProviderFilter(IGraphFilterProvider* provider);
    void NotifyListeners(TControlEvent event, int parameter);
    std::optional<LRESULT> HandleMessage(UINT message);
    void DispatchEvents();
    void DispatchEvent(long code, LONG_PTR param1, LONG_PTR param2);
    // The DVD events' handlers; other codes are left alone.
    void DispatchDvdEvent(long code, LONG_PTR param1, LONG_PTR param2);
    // The language code a DVD filter of the graph gives a stream, 0 without such a filter.
    WORD DvdStreamLanguage(WORD (IDvdLanguages::*language)(int), int stream) const;
    void ApplyAudio(IBaseFilter* filter) const;
    void ApplyAudioToGraph() const;
    void ApplyLogFile(const String& name);

    HWND window_ = nullptr;
    TIntfPtr<IGraphBuilder> graph_;
    TIntfPtr<ICaptureGraphBuilder2> captureBuilder_;
    TIntfPtr<IDvdGraphBuilder> dvdBuilder_;
    TGraphMode mode_ = gmNormal;
    bool autoCreate_ = false;
    bool graphEdit_ = false;
    bool linearVolume_ = true;
    String logFile_;
    int volume_ = 10000;
    int balance_ = 0;
    double rate_ = 1.0;
    std::vector<IGraphFilterProvider*> providers_;
    std::vector<IGraphEventListener*> listeners_;
};
