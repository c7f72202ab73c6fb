/*
 * Wraps a DirectShow filter graph in a component that can create and drop it at any time.
 * Activation builds the graph for the chosen mode, hooks up events and callbacks, and adds the
 * filters of the registered providers; deactivation undoes this. A null graph_ means inactive:
 * settings are then only stored, and Activate applies them. While active, the graph posts
 * WM_GRAPHNOTIFY to a hidden window, whose handler empties the event queue into DispatchEvent.
 * Listeners hear of activation, play, pause and stop through NotifyListeners.
 */
#include "preview/FilterGraph.h"

#include <algorithm>
#include <cmath>
#include <fstream>

#include "platform/media/CaptureGraphBuilder.h"
#include "platform/media/GraphManager.h"
#include "platform/media/MediaFactory.h"
#include "platform/rtl/ClassInfo.h"
#include "platform/rtl/AppServices.h"
#include "platform/ui/UtilityWindow.h"
#include "preview/DvdGraphBuilder.h"

namespace {

// The service the graph's host answers with itself while rendering.
constexpr TGUID kFilterGraphHostService = TGUID::Parse("{C7CAA944-C191-4AB1-ABA7-D8B40EF4D5B2}");

} // namespace

// The events are plain members, so the same pointer serves for reading and for writing. Volume,
// balance and the callbacks OnSelectedFilter, OnCreatedFilter and OnUnableToRender are not in this
// list.
RTL_PUBLISHED(TFilterGraph, c) {
    using T = TFilterGraph;
    c.Property("Active", &T::Active, &T::SetActive).Default(false);
    c.Property("AutoCreate", &T::AutoCreate, &T::SetAutoCreate).Default(false);
    c.Property("Mode", &T::Mode, &T::SetMode).Default(gmNormal);
    c.Property("GraphEdit", &T::GraphEdit, &T::SetGraphEdit).Default(false);
    c.Property("LinearVolume", &T::LinearVolume, &T::SetLinearVolume).Default(true);
    c.Property("LogFile", &T::LogFile, &T::SetLogFile);
    c.Property("OnActivate", &T::OnActivate, &T::OnActivate);
    c.Property("OnDSEvent", &T::OnDSEvent, &T::OnDSEvent);
    c.Property("OnGraphComplete", &T::OnGraphComplete, &T::OnGraphComplete);
    c.Property("OnGraphUserAbort", &T::OnGraphUserAbort, &T::OnGraphUserAbort);
    c.Property("OnGraphErrorAbort", &T::OnGraphErrorAbort, &T::OnGraphErrorAbort);
    c.Property("OnGraphStreamErrorStopped", &T::OnGraphStreamErrorStopped, &T::OnGraphStreamErrorStopped);
    c.Property("OnGraphStreamErrorStillPlaying", &T::OnGraphStreamErrorStillPlaying,
               &T::OnGraphStreamErrorStillPlaying);
    c.Property("OnGraphErrorStillPlaying", &T::OnGraphErrorStillPlaying, &T::OnGraphErrorStillPlaying);
    c.Property("OnGraphPaletteChanged", &T::OnGraphPaletteChanged, &T::OnGraphPaletteChanged);
    c.Property("OnGraphVideoSizeChanged", &T::OnGraphVideoSizeChanged, &T::OnGraphVideoSizeChanged);
    c.Property("OnGraphQualityChange", &T::OnGraphQualityChange, &T::OnGraphQualityChange);
    c.Property("OnGraphClockChanged", &T::OnGraphClockChanged, &T::OnGraphClockChanged);
    c.Property("OnGraphPaused", &T::OnGraphPaused, &T::OnGraphPaused);
    c.Property("OnGraphOpeningFile", &T::OnGraphOpeningFile, &T::OnGraphOpeningFile);
    c.Property("OnGraphBufferingData", &T::OnGraphBufferingData, &T::OnGraphBufferingData);
    c.Property("OnGraphFullscreenLost", &T::OnGraphFullscreenLost, &T::OnGraphFullscreenLost);
    c.Property("OnGraphOleEvent", &T::OnGraphOleEvent, &T::OnGraphOleEvent);
    c.Property("OnGraphStreamControlStopped", &T::OnGraphStreamControlStopped, &T::OnGraphStreamControlStopped);
    c.Property("OnGraphStreamControlStarted", &T::OnGraphStreamControlStarted, &T::OnGraphStreamControlStarted);
    c.Property("OnGraphEndOfSegment", &T::OnGraphEndOfSegment, &T::OnGraphEndOfSegment);
    c.Property("OnGraphDeviceLost", &T::OnGraphDeviceLost, &T::OnGraphDeviceLost);
    c.Property("OnGraphStepComplete", &T::OnGraphStepComplete, &T::OnGraphStepComplete);
    c.Property("OnGraphTimeCodeAvailable", &T::OnGraphTimeCodeAvailable, &T::OnGraphTimeCodeAvailable);
    c.Property("OnGraphEXTDeviceModeChange", &T::OnGraphEXTDeviceModeChange, &T::OnGraphEXTDeviceModeChange);
    c.Property("OnGraphChanged", &T::OnGraphChanged, &T::OnGraphChanged);
    c.Property("OnGraphClockUnset", &T::OnGraphClockUnset, &T::OnGraphClockUnset);
    c.Property("OnGraphVMRRenderDevice", &T::OnGraphVMRRenderDevice, &T::OnGraphVMRRenderDevice);
    c.Property("OnGraphSNDDevInError", &T::OnGraphSNDDevInError, &T::OnGraphSNDDevInError);
    c.Property("OnGraphSNDDevOutError", &T::OnGraphSNDDevOutError, &T::OnGraphSNDDevOutError);
    c.Property("OnDVDDomainFirstPlay", &T::OnDVDDomainFirstPlay, &T::OnDVDDomainFirstPlay);
    c.Property("OnDVDDomainVideoManagerMenu", &T::OnDVDDomainVideoManagerMenu, &T::OnDVDDomainVideoManagerMenu);
    c.Property("OnDVDDomainVideoTitleSetMenu", &T::OnDVDDomainVideoTitleSetMenu, &T::OnDVDDomainVideoTitleSetMenu);
    c.Property("OnDVDDomainTitle", &T::OnDVDDomainTitle, &T::OnDVDDomainTitle);
    c.Property("OnDVDDomainStop", &T::OnDVDDomainStop, &T::OnDVDDomainStop);
    c.Property("OnDVDTitleChange", &T::OnDVDTitleChange, &T::OnDVDTitleChange);
    c.Property("OnDVDChapterStart", &T::OnDVDChapterStart, &T::OnDVDChapterStart);
    c.Property("OnDVDAudioStreamChange", &T::OnDVDAudioStreamChange, &T::OnDVDAudioStreamChange);
    c.Property("OnDVDSubpictureStreamChange", &T::OnDVDSubpictureStreamChange, &T::OnDVDSubpictureStreamChange);
    c.Property("OnDVDAngleChange", &T::OnDVDAngleChange, &T::OnDVDAngleChange);
    c.Property("OnDVDButtonChange", &T::OnDVDButtonChange, &T::OnDVDButtonChange);
    c.Property("OnDVDValidUOPSChange", &T::OnDVDValidUOPSChange, &T::OnDVDValidUOPSChange);
    c.Property("OnDVDStillOn", &T::OnDVDStillOn, &T::OnDVDStillOn);
    c.Property("OnDVDStillOff", &T::OnDVDStillOff, &T::OnDVDStillOff);
    c.Property("OnDVDCurrentTime", &T::OnDVDCurrentTime, &T::OnDVDCurrentTime);
    c.Property("OnDVDErrorUnexpected", &T::OnDVDErrorUnexpected, &T::OnDVDErrorUnexpected);
    c.Property("OnDVDErrorCopyProtectFail", &T::OnDVDErrorCopyProtectFail, &T::OnDVDErrorCopyProtectFail);
    c.Property("OnDVDErrorInvalidDVD1_0Disc", &T::OnDVDErrorInvalidDVD1_0Disc, &T::OnDVDErrorInvalidDVD1_0Disc);
    c.Property("OnDVDErrorInvalidDiscRegion", &T::OnDVDErrorInvalidDiscRegion, &T::OnDVDErrorInvalidDiscRegion);
    c.Property("OnDVDErrorLowParentalLevel", &T::OnDVDErrorLowParentalLevel, &T::OnDVDErrorLowParentalLevel);
    c.Property("OnDVDErrorMacrovisionFail", &T::OnDVDErrorMacrovisionFail, &T::OnDVDErrorMacrovisionFail);
    c.Property("OnDVDErrorIncompatibleSystemAndDecoderRegions", &T::OnDVDErrorIncompatibleSystemAndDecoderRegions,
               &T::OnDVDErrorIncompatibleSystemAndDecoderRegions);
    c.Property("OnDVDErrorIncompatibleDiscAndDecoderRegions", &T::OnDVDErrorIncompatibleDiscAndDecoderRegions,
               &T::OnDVDErrorIncompatibleDiscAndDecoderRegions);
    c.Property("OnDVDWarningInvalidDVD1_0Disc", &T::OnDVDWarningInvalidDVD1_0Disc, &T::OnDVDWarningInvalidDVD1_0Disc);
    c.Property("OnDVDWarningFormatNotSupported", &T::OnDVDWarningFormatNotSupported,
               &T::OnDVDWarningFormatNotSupported);
    c.Property("OnDVDWarningIllegalNavCommand", &T::OnDVDWarningIllegalNavCommand, &T::OnDVDWarningIllegalNavCommand);
    c.Property("OnDVDWarningOpen", &T::OnDVDWarningOpen, &T::OnDVDWarningOpen);
    c.Property("OnDVDWarningSeek", &T::OnDVDWarningSeek, &T::OnDVDWarningSeek);
    c.Property("OnDVDWarningRead", &T::OnDVDWarningRead, &T::OnDVDWarningRead);
    c.Property("OnDVDChapterAutoStop", &T::OnDVDChapterAutoStop, &T::OnDVDChapterAutoStop);
    c.Property("OnDVDNoFP_PGC", &T::OnDVDNoFP_PGC, &T::OnDVDNoFP_PGC);
    c.Property("OnDVDPlaybackRateChange", &T::OnDVDPlaybackRateChange, &T::OnDVDPlaybackRateChange);
    c.Property("OnDVDParentalLevelChange", &T::OnDVDParentalLevelChange, &T::OnDVDParentalLevelChange);
    c.Property("OnDVDPlaybackStopped", &T::OnDVDPlaybackStopped, &T::OnDVDPlaybackStopped);
    c.Property("OnDVDAnglesAvailable", &T::OnDVDAnglesAvailable, &T::OnDVDAnglesAvailable);
    c.Property("OnDVDPlayPeriodAutoStop", &T::OnDVDPlayPeriodAutoStop, &T::OnDVDPlayPeriodAutoStop);
    c.Property("OnDVDButtonAutoActivated", &T::OnDVDButtonAutoActivated, &T::OnDVDButtonAutoActivated);
    c.Property("OnDVDCMDStart", &T::OnDVDCMDStart, &T::OnDVDCMDStart);
    c.Property("OnDVDCMDEnd", &T::OnDVDCMDEnd, &T::OnDVDCMDEnd);
    c.Property("OnDVDDiscEjected", &T::OnDVDDiscEjected, &T::OnDVDDiscEjected);
    c.Property("OnDVDDiscInserted", &T::OnDVDDiscInserted, &T::OnDVDDiscInserted);
    c.Property("OnDVDCurrentHMSFTime", &T::OnDVDCurrentHMSFTime, &T::OnDVDCurrentHMSFTime);
    c.Property("OnDVDKaraokeMode", &T::OnDVDKaraokeMode, &T::OnDVDKaraokeMode);
}

TFilterGraph::TFilterGraph(TComponent* owner) : TImplements(owner) {
    // The window lives as long as the component, while graphs come and go. The message parameters
    // are ignored, since DispatchEvents fetches the events from the graph itself.
    window_ = AllocateHWnd([this](UINT message, WPARAM, LPARAM) { return HandleMessage(message); });
}

TFilterGraph::~TFilterGraph() {
    // Must come before the window goes, as the graph would otherwise still post to it.
    Deactivate();
    DeallocateHWnd(window_);
}

void TFilterGraph::SetActive(bool value) {
    if (value) Activate();
    else Deactivate();
}

// Does nothing when a graph exists. The filters go in only after the events, the site and the log
// are set up, and the handler and the listeners are told last, when the graph is complete.
void TFilterGraph::Activate() {
    if (graph_) return;
    if (mode_ == gmDVD) {
        dvdBuilder_ = MakeIntf<TDvdGraphBuilder>();
        // In DVD mode the graph comes from the DVD builder instead of being created here.
        dvdBuilder_->GetFiltergraph(graph_);
    } else if (Failed(CreateMediaObject(CLSID_FilterGraph, graph_))) {
        throw EDirectShowException(u"Can not create the filter graph.", E_FAIL);
    }
    if (mode_ == gmCapture) {
        if (Failed(CreateMediaObject(CLSID_CaptureGraphBuilder2, captureBuilder_))) {
            // Without this, the component would count as active with a graph that was never set
            // up, and the next Activate would return at once.
            graph_.Reset();
            throw EDirectShowException(u"Can not create the capture graph builder.", E_FAIL);
        }
        captureBuilder_->SetFiltergraph(graph_.get());
    }
    TIntfPtr<IMediaEventEx> events;
    if (Supports(graph_, events)) events->SetNotifyWindow(window_, WM_GRAPHNOTIFY, reinterpret_cast<LONG_PTR>(this));
    TIntfPtr<IObjectWithSite> site;
    // Through the site the graph reaches SelectedFilter, CreatedFilter, UnableToRender and
    // QueryService below.
    if (Supports(graph_, site)) site->SetSite(static_cast<IAMGraphBuilderCallback*>(this));
    ApplyLogFile(logFile_);
    // Walks a copy, because a provider told of the adding may insert or remove providers.
    for (IGraphFilterProvider* provider : std::vector(providers_)) AddProviderFilter(provider);
    // Volume and balance are set on the filters themselves, so this has to follow their adding.
    ApplyAudioToGraph();
    if (OnActivate) OnActivate(this);
    NotifyListeners(ceActive, 1);
}

void TFilterGraph::Deactivate() {
    if (!graph_) return;
    // Listeners are told first, while the graph can still be used and they can let go of what they
    // hold of it.
    NotifyListeners(ceActive, 0);
    for (IGraphFilterProvider* provider : std::vector(providers_)) RemoveProviderFilter(provider);
    TIntfPtr<IMediaEventEx> events;
    // From here on the graph posts nothing more to the window. The site is cleared next, so that a
    // graph someone else still holds does not call back into this component.
    if (Supports(graph_, events)) events->SetNotifyWindow(nullptr, 0, 0);
    TIntfPtr<IObjectWithSite> site;
    if (Supports(graph_, site)) site->SetSite(nullptr);
    graph_->SetLogFile({});
    captureBuilder_.Reset();
    dvdBuilder_.Reset();
    graph_.Reset();
}

// The provider hears foAdding before it is asked for its filter, so it can create one in answer.
// Without a filter nothing is added, but both notices are sent all the same.
void TFilterGraph::AddProviderFilter(IGraphFilterProvider* provider) {
    provider->NotifyFilter(foAdding, 0);
    const String name = provider->GetName();
    const TIntfPtr<IBaseFilter> filter = provider->GetFilter();
    if (filter) graph_->AddFilter(filter.get(), name);
    provider->NotifyFilter(foAdded, 0);
}

void TFilterGraph::RemoveProviderFilter(IGraphFilterProvider* provider) {
    provider->NotifyFilter(foRemoving, 0);
    // Holding the filter here keeps it alive until after foRemoved, even if the provider releases
    // its own reference.
    const TIntfPtr<IBaseFilter> filter = provider->GetFilter();
    if (filter) graph_->RemoveFilter(filter.get());
    provider->NotifyFilter(foRemoved, 0);
}

// The mode decides how a graph is built, so an active one is dropped and built anew. Only the
// providers' filters come back by themselves; whatever else was in the old graph is gone.
void TFilterGraph::SetMode(TGraphMode value) {
    if (value == mode_) return;
    const bool wasActive = Active();
    Deactivate();
    mode_ = value;
    if (wasActive) Activate();
}

void TFilterGraph::SetLinearVolume(bool value) {
    if (linearVolume_ == value) return;
    linearVolume_ = value;
    ApplyAudioToGraph();
}

void TFilterGraph::SetVolume(int value) {
    // Kept within 0 to 10000, where 10000 is full volume.
    volume_ = std::clamp(value, 0, 10000);
    ApplyAudioToGraph();
}

void TFilterGraph::SetBalance(int value) {
    balance_ = std::clamp(value, -10000, 10000);
    ApplyAudioToGraph();
}

void TFilterGraph::ApplyAudio(IBaseFilter* filter) const {
    TIntfPtr<IBasicAudio> audio;
    if (!Supports(filter, audio)) return;
    // put_Volume takes hundredths of a decibel from -10000 to 0. Without the linear scale the
    // stored volume is just shifted: 10000 gives 0, and 7500 gives -2500, which is 25 dB down.
    audio->put_Volume(linearVolume_ ? LinearVolumeToAttenuation(volume_) : volume_ - 10000);
    audio->put_Balance(linearVolume_ ? LinearBalanceToAttenuation(balance_) : balance_);
}

// Goes over the filters in the graph at this moment. One created later while rendering gets its
// volume in CreatedFilter.
void TFilterGraph::ApplyAudioToGraph() const {
    if (!graph_) return;
    const TFilterList filters(graph_.get());
    for (int i = 0; i < filters.Count(); ++i) ApplyAudio(filters.Items(i));
}

// Without a graph the name is only remembered, and Activate opens the log.
void TFilterGraph::SetLogFile(const String& value) {
    if (!graph_) {
        logFile_ = value;
        return;
    }
    graph_->SetLogFile({});
    // Tries the file by opening it for writing, which also empties it. The temporary stream is
    // closed again before the graph opens the file. If it cannot be opened, logging stays off and
    // the former name stays in logFile_.
    if (!value.IsEmpty() && !std::ofstream(value.ToUtf8(), std::ios::out | std::ios::trunc)) return;
    ApplyLogFile(value);
    logFile_ = value;
}

void TFilterGraph::ApplyLogFile(const String& name) {
    if (!name.IsEmpty()) graph_->SetLogFile(name);
}

bool TFilterGraph::Play() {
    TIntfPtr<IMediaControl> control;
    if (!Supports(graph_, control)) return false;
    // Listeners are told before the graph is asked, here as in Pause and Stop, so the notice does
    // not mean that the change succeeded.
    NotifyListeners(cePlay, 0);
    CheckDirectShowResult(control->Run());
    // Run may answer S_FALSE while filters are still getting ready, and that counts as success
    // here. Pause and Stop return true for S_OK alone.
    return true;
}

bool TFilterGraph::Pause() {
    TIntfPtr<IMediaControl> control;
    if (!Supports(graph_, control)) return false;
    NotifyListeners(cePause, 0);
    return CheckDirectShowResult(control->Pause()) == S_OK;
}

bool TFilterGraph::Stop() {
    TIntfPtr<IMediaControl> control;
    if (!Supports(graph_, control)) return false;
    NotifyListeners(ceStop, 0);
    return CheckDirectShowResult(control->Stop()) == S_OK;
}

TFilterGraphState TFilterGraph::GraphState() {
    TIntfPtr<IMediaControl> control;
    FILTER_STATE state;
    // The timeout of 0 keeps the caller from waiting for a state change under way.
    if (!Supports(graph_, control) || Failed(control->GetState(0, &state))) return gsUninitialized;
    switch (state) {
    case State_Stopped: return gsStopped;
    case State_Paused: return gsPaused;
    case State_Running: return gsPlaying;
    }
    return gsUninitialized;
}

// Empties the graph but leaves the providers' filters in it, unconnected. With a source, a decoder
// and a provider's renderer, only the renderer remains.
void TFilterGraph::ClearGraph() {
    if (!graph_) return;
    // DirectShow refuses to disconnect pins of filters that are not stopped.
    Stop();
    TFilterList filters(graph_.get());
    for (int i = 0; i < filters.Count(); ++i) {
        const TPinList pins(filters.Items(i));
        // Disconnect acts on one end of a connection only, so the pins of every filter are gone
        // through.
        for (int p = 0; p < pins.Count(); ++p) CheckDirectShowResult(pins.Items(p)->Disconnect());
    }
    for (IGraphFilterProvider* provider : providers_) {
        const TIntfPtr<IBaseFilter> owned = provider->GetFilter();
        // Taken off the list, so that the loop below does not remove it from the graph.
        if (owned) filters.Remove(owned.get());
    }
    for (int i = 0; i < filters.Count(); ++i) CheckDirectShowResult(graph_->RemoveFilter(filters.Items(i)));
}

// A provider is held as a bare pointer and at most once; it must be removed before it is
// destroyed. With an active graph its filter goes in at once and gets the current volume.
void TFilterGraph::InsertFilterProvider(IGraphFilterProvider* provider) {
    if (std::ranges::find(providers_, provider) != providers_.end()) return;
    providers_.push_back(provider);
    if (graph_) {
        AddProviderFilter(provider);
        ApplyAudioToGraph();
    }
}

void TFilterGraph::RemoveFilterProvider(IGraphFilterProvider* provider) {
    const auto found = std::ranges::find(providers_, provider);
    if (found == providers_.end()) return;
    // Erased before the notices go out, so a provider that calls this again in answer is no longer
    // found.
    providers_.erase(found);
    if (graph_) RemoveProviderFilter(provider);
}

void TFilterGraph::InsertEventListener(IGraphEventListener* listener) {
    if (std::ranges::find(listeners_, listener) == listeners_.end()) listeners_.push_back(listener);
}

void TFilterGraph::RemoveEventListener(IGraphEventListener* listener) { std::erase(listeners_, listener); }

void TFilterGraph::NotifyListeners(TControlEvent event, int parameter) {
    // The copy lets a listener add or remove listeners while being told. One removed during the
    // round is still called, so it must stay alive until the round ends.
    for (IGraphEventListener* listener : std::vector(listeners_)) listener->ControlEvent(event, parameter);
}

// Lets callers ask the component for the interfaces of what it holds. The first to answer wins:
// the component itself, the capture builder, the DVD builder with its DVD interfaces, then the
// graph.
bool TFilterGraph::GetInterface(const TGUID& iid, void** obj) {
    if (TImplements::GetInterface(iid, obj)) return true;
    if (captureBuilder_ && captureBuilder_->QueryInterface(iid, obj) == S_OK) return true;
    if (dvdBuilder_ && (dvdBuilder_->QueryInterface(iid, obj) == S_OK || dvdBuilder_->GetDvdInterface(iid, obj) == S_OK))
        return true;
    return graph_ && graph_->QueryInterface(iid, obj) == S_OK;
}

// Called before the graph creates a filter it has picked; a failure makes it pass over that
// filter. Without a handler each one is accepted, and a moniker without a CLSID is reported with
// GUID_NULL.
HRESULT TFilterGraph::SelectedFilter(IMoniker* moniker) {
    if (!OnSelectedFilter) return S_OK;
    String classText, name;
    TGUID classId = GUID_NULL;
    if (moniker->ReadProperty(u"CLSID", classText) == S_OK) classId = StringToGUID(classText);
    moniker->ReadProperty(u"FriendlyName", name);
    return OnSelectedFilter(this, moniker, name, classId) ? S_OK : E_FAIL;
}

HRESULT TFilterGraph::CreatedFilter(IBaseFilter* filter) {
    // Done here because the filter is not yet in the graph, where ApplyAudioToGraph would find it.
    ApplyAudio(filter);
    if (!OnCreatedFilter) return S_OK;
    TGUID classId{};
    filter->GetClassID(&classId);
    return OnCreatedFilter(this, filter, classId) ? S_OK : E_FAIL;
}

// S_OK needs a handler that returns true; a missing handler counts as a refusal.
HRESULT TFilterGraph::UnableToRender(IPin* pin) {
    return OnUnableToRender && OnUnableToRender(this, pin) ? S_OK : S_FALSE;
}

HRESULT TFilterGraph::QueryService(const TGUID& service, const TGUID& iid, void** obj) {
    if (!obj) return E_POINTER;
    *obj = nullptr;
    // Only the host service is answered, and the interface asked for then comes from this
    // component.
    if (service != kFilterGraphHostService) return E_NOINTERFACE;
    return QueryInterface(iid, obj);
}

void TFilterGraph::Loaded() {
    TComponent::Loaded();
    // Waits until the stored properties are read, so that Mode and LogFile are known when the
    // graph is built. In the designer no graph is created.
    if (autoCreate_ && !ComponentState().Contains(csDesigning)) SetActive(true);
}

std::optional<LRESULT> TFilterGraph::HandleMessage(UINT message) {
    if (message != WM_GRAPHNOTIFY) return std::nullopt;
    DispatchEvents();
    return 0;
}

void TFilterGraph::DispatchEvents() {
    TIntfPtr<IMediaEventEx> events;
    long code;
    LONG_PTR param1, param2;
    // One message can stand for several events, so the queue is read until it is empty, without
    // waiting. The interface is asked for anew each time, because a handler may have deactivated
    // the graph.
    while (Supports(graph_, events) && events->GetEvent(&code, &param1, &param2, 0) == S_OK) {
        try {
            DispatchEvent(code, param1, param2);
        } catch (const std::exception& error) {
            // Reported here, so that a failing handler neither stops the later events nor skips
            // the freeing below.
            AppServices().HandleException(error);
        }
        // Each event fetched must be freed, as its parameters can hold strings or references. The
        // pointer keeps the interface usable even if the handler has dropped the graph.
        if (events) events->FreeEventParams(code, param1, param2);
    }
}
