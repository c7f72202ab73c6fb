/*
 * Holds the filters of a graph, connects their pins and moves them together between stopped,
 * paused and running. Run first pauses a stopped graph so that the renderers can take a sample,
 * then gives all filters one base time once the renderers are ready or a bound has passed.
 * CompletePendingChange finishes such a pending step; GetState, GetCurrentPosition, GetEvent and a
 * timer call it. Renderers report through Notify, also from streaming threads, so the event queue,
 * completion counts and notify window are kept under eventsMutex_ and the log under logMutex_.
 */
#include "platform/media/GraphManager.h"

#include <algorithm>
#include <map>

#include "platform/media/AudioRenderer.h"
#include "platform/media/FilterMoniker.h"
#include "platform/media/GraphUtil.h"
#include "platform/media/MediaTimeFormat.h"
#include "platform/media/MediaTypeRecords.h"
#include "platform/media/ReferenceClock.h"
#include "platform/rtl/Conversions.h"
#include "platform/win/message/Messages.h"

namespace {

// The longest a start waits for its renderers; after this second the graph runs even if some have
// no sample yet.
constexpr REFERENCE_TIME kLongestPreroll = kUnitsPerSecond;

// Walks its own copy of the filter list, so filters added or removed meanwhile do not disturb it,
// and its references keep the listed filters alive.
class TGraphFilterEnum : public TImplements<TBCUnknown, IEnumFilters> {
public:
    explicit TGraphFilterEnum(std::vector<TIntfPtr<IBaseFilter>> filters)
        : TImplements(u"Filter Enumerator", nullptr), filters_(std::move(filters)) {}

    HRESULT Next(ULONG count, TIntfPtr<IBaseFilter>* filters, ULONG* fetched) override {
        if (!filters) return E_POINTER;
        if (!fetched && count > 1) return E_INVALIDARG;
        ULONG given = 0;
        while (given < count && position_ < filters_.size()) filters[given++] = filters_[position_++];
        if (fetched) *fetched = given;
        return given == count ? S_OK : S_FALSE;
    }
    HRESULT Reset() override {
        position_ = 0;
        return S_OK;
    }

private:
    std::vector<TIntfPtr<IBaseFilter>> filters_;
    size_t position_ = 0;
};

PIN_DIRECTION DirectionOf(IPin* pin) {
    PIN_DIRECTION direction = PINDIR_INPUT;
    pin->QueryDirection(&direction);
    return direction;
}

bool HasPinOf(IBaseFilter* filter, PIN_DIRECTION direction, bool connectedOnly) {
    const TPinList pins(filter);
    for (int i = 0; i < pins.Count(); ++i)
        if (DirectionOf(pins.Items(i)) == direction && (!connectedOnly || pins.Connected(i))) return true;
    return false;
}

// Any filter without an output pin counts, connected or not, so callers that need a stream to
// arrive must also ask for a connected input.
bool IsRenderer(IBaseFilter* filter) { return !HasPinOf(filter, PINDIR_OUTPUT, false); }

String FilterNameOf(IBaseFilter* filter) {
    String name;
    TIntfPtr<IGraphBuilder> graph;
    filter->QueryFilterInfo(name, graph);
    return name;
}

// "Filter"."Pin", as the log names a pin.
String PinNameOf(IPin* pin) {
    TIntfPtr<IBaseFilter> filter;
    PIN_DIRECTION direction;
    String name;
    pin->QueryPinInfo(filter, &direction, name);
    return u"\"" + (filter ? FilterNameOf(filter.get()) : String()) + u"\".\"" + name + u"\"";
}

String EventNameOf(long code) {
    switch (code) {
    case EC_COMPLETE: return u"complete";
    case EC_ERRORABORT: return u"error abort";
    case EC_VIDEO_SIZE_CHANGED: return u"video size changed";
    case EC_PAUSED: return u"paused";
    case EC_SNDDEV_OUT_ERROR: return u"sound device output error";
    default: return IntToStr(int(code));
    }
}

// The graphs of this thread whose pending start a timer watches, by timer.
thread_local std::map<UINT_PTR, TGraphManager*> watchedStarts;

// A sum can only overflow when both operands have the same sign, so the sign of b tells which end
// was passed. Adding 1 to the largest 64-bit value gives kMaxReferenceTime instead of wrapping to
// a negative time.
REFERENCE_TIME SaturatingAdd(REFERENCE_TIME a, REFERENCE_TIME b) {
    REFERENCE_TIME sum;
    if (__builtin_add_overflow(a, b, &sum)) return b > 0 ? kMaxReferenceTime : INT64_MIN;
    return sum;
}

} // namespace

TGraphManager::TGraphManager() : TImplements(u"Filter Graph", nullptr), clock_(MakeIntf<TSystemReferenceClock>()) {}

TGraphManager::~TGraphManager() {
    // Streaming ends before the filters are taken apart. Each one is then told that it has left
    // the graph, which matters for filters that others still hold.
    Stop();
    while (!filters_.empty()) RemoveFilter(filters_.back().get());
}

void TGraphManager::Log(const String& line) {
    std::lock_guard lock(logMutex_);
    // Flushed after each line, so the log is readable up to the last step even if the process ends
    // abruptly.
    if (log_.is_open()) log_ << line.ToUtf8() << '\n' << std::flush;
}

HRESULT TGraphManager::SetLogFile(const String& fileName) {
    std::lock_guard lock(logMutex_);
    // An empty name thus just ends logging, and a new name appends to what that file already
    // holds.
    log_.close();
    if (fileName.IsEmpty()) return S_OK;
    log_.open(fileName.ToUtf8(), std::ios::out | std::ios::app);
    return log_.is_open() ? S_OK : E_FAIL;
}

HRESULT TGraphManager::AddFilter(IBaseFilter* filter, const String& name) {
    if (!filter) return E_POINTER;
    if (std::any_of(filters_.begin(), filters_.end(), [&](const auto& f) { return f.get() == filter; }))
        return S_FALSE;
    // The filter may refuse to join; only after it has accepted does it get the clock and a place
    // in the list.
    const HRESULT hr = filter->JoinFilterGraph(this, name);
    if (Failed(hr)) return hr;
    filter->SetSyncSource(clock_.get());
    filters_.emplace_back(filter);
    Log(u"add filter \"" + name + u"\"");
    return S_OK;
}

HRESULT TGraphManager::RemoveFilter(IBaseFilter* filter) {
    const auto found =
        std::find_if(filters_.begin(), filters_.end(), [&](const auto& f) { return f.get() == filter; });
    if (found == filters_.end()) return VFW_E_NOT_FOUND;
    // The whole graph stops, not just this filter, because connections are about to be broken. A
    // start still pending is called off as well.
    if (state_ != State_Stopped || runPending_) Stop();
    const TPinList pins(filter);
    for (int i = 0; i < pins.Count(); ++i) {
        TIntfPtr<IPin> other;
        // A connection is recorded at both pins, so each end has to be disconnected.
        if (pins.Items(i)->ConnectedTo(other) == S_OK && other) other->Disconnect();
        pins.Items(i)->Disconnect();
    }
    Log(u"remove filter \"" + FilterNameOf(filter) + u"\"");
    // Queued completion events carry the filter as a bare pointer, which must not outlive the
    // filter's place in the graph.
    ForgetQueuedRenderer(filter);
    // The list may hold the last reference, and the filter is still needed for the two calls after
    // the erase.
    TIntfPtr<IBaseFilter> keep = *found;
    filters_.erase(found);
    keep->SetSyncSource(nullptr);
    keep->JoinFilterGraph(nullptr, String());
    return S_OK;
}

HRESULT TGraphManager::EnumFilters(TIntfPtr<IEnumFilters>& filters) {
    filters = MakeIntf<TGraphFilterEnum>(filters_);
    return S_OK;
}

HRESULT TGraphManager::Render(IPin* pin) {
    if (!pin) return E_POINTER;
    // The second round is for a site that answered S_OK, having perhaps changed the graph. After a
    // second failure the site is still told, but its answer changes nothing.
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (ConnectToGraph(pin) || ConnectToDefaultRenderer(pin)) return S_OK;
        Log(u"cannot render " + PinNameOf(pin));
        TIntfPtr<IAMFilterGraphCallback> callback;
        if (!Supports(site_, callback) || callback->UnableToRender(pin) != S_OK) break;
    }
    return VFW_E_CANNOT_RENDER;
}

bool TGraphManager::ConnectToGraph(IPin* pin) {
    for (const auto& filter : filters_) {
        const TPinList pins(filter.get());
        for (int i = 0; i < pins.Count(); ++i) {
            if (DirectionOf(pins.Items(i)) != PINDIR_INPUT || pins.Connected(i)) continue;
            // The first free input that accepts wins, in the order the filters were added. The
            // null type leaves the choice of media type to the pins.
            if (Succeeded(pin->Connect(pins.Items(i), nullptr))) {
                LogConnection(pin);
                return true;
            }
        }
    }
    return false;
}

bool TGraphManager::ConnectToDefaultRenderer(IPin* pin) {
    // Audio only: the video window's renderer is always in the graph first.
    if (PinMajorType(pin) != MEDIATYPE_Audio || !CanRenderAudio()) return false;
    const TIntfPtr<IMoniker> moniker = MakeIntf<TFilterMoniker>(
        u"Audio Renderer", CLSID_AudioRenderer, [] { return TIntfPtr<IBaseFilter>(MakeIntf<TAudioRenderer>()); });
    const TIntfPtr<IBaseFilter> renderer = MakeAcceptedFilter(moniker.get());
    if (!renderer) return false;
    // The renderer joins the graph before the connection is tried, and is removed again below when
    // the pins do not agree.
    AddFilter(renderer.get(), u"Audio Renderer");
    const TPinList pins(renderer.get());
    if (pins.Count() > 0 && Succeeded(pin->Connect(pins.Items(0), nullptr))) {
        LogConnection(pin);
        return true;
    }
    RemoveFilter(renderer.get());
    return false;
}

// Asks the site twice: by the moniker before the filter is made, and with the filter itself
// afterwards. Either refusal gives an empty result; a site without the callback refuses nothing.
TIntfPtr<IBaseFilter> TGraphManager::MakeAcceptedFilter(IMoniker* moniker) {
    String name;
    moniker->ReadProperty(u"FriendlyName", name);
    TIntfPtr<IAMGraphBuilderCallback> callback;
    Supports(site_, callback);
    if (callback && Failed(callback->SelectedFilter(moniker))) {
        Log(u"the site passed over \"" + name + u"\"");
        return {};
    }
    TIntfPtr<IBaseFilter> filter = moniker->BindToObject();
    if (callback && Failed(callback->CreatedFilter(filter.get()))) {
        Log(u"the site refused a new \"" + name + u"\"");
        return {};
    }
    return filter;
}

HRESULT TGraphManager::AddSourceFilterForMoniker(IMoniker* moniker, const String& name, TIntfPtr<IBaseFilter>& filter) {
    // Cleared first, so a caller does not find an earlier filter there after a failure.
    filter.Reset();
    if (!moniker) return E_POINTER;
    TIntfPtr<IBaseFilter> made = MakeAcceptedFilter(moniker);
    if (!made) return E_FAIL;
    const HRESULT hr = AddFilter(made.get(), name);
    if (Failed(hr)) return hr;
    filter = std::move(made);
    return S_OK;
}

void TGraphManager::LogConnection(IPin* pin) {
    TIntfPtr<IPin> other;
    pin->ConnectedTo(other);
    AM_MEDIA_TYPE type;
    pin->ConnectionMediaType(&type);
    Log(u"connect " + PinNameOf(pin) + u" to " + PinNameOf(other.get()) + u" as " + GUIDToString(type.majortype) +
        u" " + GUIDToString(type.subtype));
    // The type came with a format block of its own, which the caller has to free.
    FreeMediaType(type);
}

// Renderers come first, then the rest. On a start they are ready before data reaches them; on a
// stop they release streaming threads blocked in Receive before the filters upstream are stopped.
// The bare pointers hold only while filters_ is unchanged.
std::vector<IBaseFilter*> TGraphManager::ControlOrder() const {
    std::vector<IBaseFilter*> order;
    for (const auto& f : filters_)
        if (IsRenderer(f.get())) order.push_back(f.get());
    for (const auto& f : filters_)
        if (!IsRenderer(f.get())) order.push_back(f.get());
    return order;
}

// Gives the number of completions to expect. An unconnected renderer gets no end of stream, and
// counting it would keep the graph from ever completing.
int TGraphManager::ConnectedRendererCount() const {
    return static_cast<int>(std::count_if(filters_.begin(), filters_.end(), [](const auto& f) {
        return IsRenderer(f.get()) && HasPinOf(f.get(), PINDIR_INPUT, true);
    }));
}

bool TGraphManager::AllRenderersReady() {
    for (const auto& f : filters_) {
        FILTER_STATE state;
        // The timeout of zero asks without waiting, and only the intermediate answer holds a start
        // back.
        if (IsRenderer(f.get()) && f->GetState(0, &state) == VFW_S_STATE_INTERMEDIATE) return false;
    }
    return true;
}

HRESULT TGraphManager::Pause() {
    // Has to be read while state_ and base_ still describe the running stream. During a pending
    // start base_ is not set yet, and frozenPosition_ already holds the right value.
    if (state_ == State_Running && !runPending_) frozenPosition_ = StreamPosition();
    runPending_ = false;
    EndStartWatch();
    // Counted outside the event lock, which a renderer takes under its own.
    const int renderers = ConnectedRendererCount();
    {
        std::lock_guard lock(eventsMutex_);
        expectedCompletions_ = renderers;
    }
    for (IBaseFilter* filter : ControlOrder()) {
        const HRESULT hr = filter->Pause();
        if (Failed(hr)) return hr;
    }
    state_ = State_Paused;
    Log(u"state paused");
    // EC_PAUSED comes once every renderer is ready, now or at a later look.
    pausePending_ = true;
    // Clears pausePending_ at once when the renderers are ready, hence S_OK; otherwise S_FALSE
    // says that the pause was accepted but is not finished.
    CompletePendingChange();
    return pausePending_ ? S_FALSE : S_OK;
}

HRESULT TGraphManager::Run() {
    if (state_ == State_Running && !runPending_) return S_OK;
    if (state_ == State_Stopped) {
        // S_FALSE from Pause is the usual case here, as renderers still wait for samples; only a
        // failure ends the start.
        const HRESULT hr = Pause();
        if (Failed(hr)) return hr;
    }
    pausePending_ = false; // a start reports no pause
    if (AllRenderersReady()) {
        StartRunning(ReferenceTimeNow());
        return S_OK;
    }
    runPending_ = true;
    runRequestedAt_ = ReferenceTimeNow();
    WatchStartBound();
    return S_FALSE;
}

void TGraphManager::WatchStartBound() {
    // Rounded up, plus one: with 250.3 ms left the timer gets 252 ms. A bound already passed gives
    // 1 ms.
    const REFERENCE_TIME left = runRequestedAt_ + kLongestPreroll - ReferenceTimeNow();
    // A millisecond over, so the look never comes before the bound.
    const UINT ms = UINT(std::max<REFERENCE_TIME>(0, (left + kUnitsPerMs - 1) / kUnitsPerMs) + 1);
    // Handing back the earlier timer's number replaces that timer instead of adding another. If no
    // timer can be had, the start is still completed by a later call that looks for it.
    startWatch_ = SetTimer(nullptr, startWatch_, ms, &TGraphManager::StartBoundPassed);
    if (startWatch_) watchedStarts[startWatch_] = this;
}

void TGraphManager::EndStartWatch() {
    if (!startWatch_) return;
    KillTimer(nullptr, startWatch_);
    // The entry must go with the timer, or a tick already queued could lead to a graph that no
    // longer exists.
    watchedStarts.erase(startWatch_);
    startWatch_ = 0;
}

// The callback gets only the timer's number, so the map leads to the graph. A tick for a number no
// longer listed just ends that timer.
void TGraphManager::StartBoundPassed(HWND, UINT, UINT_PTR timer, DWORD) {
    const auto watched = watchedStarts.find(timer);
    if (watched == watchedStarts.end()) {
        KillTimer(nullptr, timer);
        return;
    }
    watched->second->CompletePendingChange();
}

// The largest lead any filter asks for, or zero when none does; every filter then waits for the
// slowest one.
REFERENCE_TIME TGraphManager::StartLead() const {
    REFERENCE_TIME longest = 0;
    for (const auto& filter : filters_) {
        TIntfPtr<IStartLead> lead;
        if (Supports(filter.get(), lead)) longest = std::max(longest, lead->StartLead());
    }
    return longest;
}

void TGraphManager::StartRunning(REFERENCE_TIME base) {
    runPending_ = false;
    EndStartWatch();
    // Sample times count from the segment start, so the part already played is taken off. With a
    // base of 100 s, a lead of 0.2 s, a position of 5 s and a segment start of 3 s, base_ is 98.2
    // s, and stream time 2 s falls at 100.2 s.
    base_ = base + StartLead() - (frozenPosition_ - segmentStart_);
    for (IBaseFilter* filter : ControlOrder()) filter->Run(base_);
    state_ = State_Running;
    Log(u"state running");
}

void TGraphManager::CompletePendingChange() {
    // A finished pause is reported before any pending start is looked at, and only once, since the
    // flag is cleared first.
    if (pausePending_ && AllRenderersReady()) {
        pausePending_ = false;
        QueueEvent(EC_PAUSED, S_OK, 0);
    }
    if (!runPending_) return;
    const REFERENCE_TIME now = ReferenceTimeNow();
    // Ready renderers start from now. Otherwise the base is the bound itself, however late the
    // look comes: asked at 10 s and looked at again at 11.3 s, the graph starts from 11 s.
    if (AllRenderersReady())
        StartRunning(now);
    else if (now >= runRequestedAt_ + kLongestPreroll)
        StartRunning(runRequestedAt_ + kLongestPreroll);
    else
        WatchStartBound();
}

HRESULT TGraphManager::Stop() {
    pausePending_ = runPending_ = false;
    EndStartWatch();
    HRESULT result = S_OK;
    for (IBaseFilter* filter : ControlOrder()) {
        const HRESULT hr = filter->Stop();
        // One failing filter does not keep the others from being stopped; the first failure is
        // what the caller gets.
        if (Failed(hr) && Succeeded(result)) result = hr;
    }
    if (state_ != State_Stopped) Log(u"state stopped");
    state_ = State_Stopped;
    // The position goes back to the start of the last seek, not to zero.
    frozenPosition_ = segmentStart_;
    completedPositionKnown_ = false;
    // Reset only after the filters have stopped, so a completion sent while they were stopping is
    // not counted towards the next run.
    std::lock_guard lock(eventsMutex_);
    completed_ = 0;
    complete_ = false;
    return result;
}

HRESULT TGraphManager::GetState(DWORD, FILTER_STATE* state) {
    if (!state) return E_POINTER;
    // Finishes whatever can be finished before answering. The timeout is not used, so the call
    // does not wait for the state to settle.
    CompletePendingChange();
    *state = state_;
    if (runPending_) {
        *state = State_Paused;
        return VFW_S_STATE_INTERMEDIATE;
    }
    // A pause still pending has not raised EC_PAUSED yet, though a renderer may have become ready since.
    return state_ == State_Paused && (pausePending_ || !AllRenderersReady()) ? VFW_S_STATE_INTERMEDIATE : S_OK;
}

// Continues the example of StartRunning: at 100.1 s the sum is 4.9 s, so the frozen 5 s is given;
// at 101.2 s it is 6 s. The position thus does not jump back during the lead.
REFERENCE_TIME TGraphManager::StreamPosition() const {
    // Where it stood until a start's lead has passed.
    const REFERENCE_TIME position = std::max(frozenPosition_, SaturatingAdd(segmentStart_, ReferenceTimeNow() - base_));
    return std::clamp(position, REFERENCE_TIME(0), stop_);
}

HRESULT TGraphManager::GetCurrentPosition(REFERENCE_TIME* position) {
    if (!position) return E_POINTER;
    CompletePendingChange();
    bool complete;
    {
        // The flag is copied so that the lock is free again before the sources are asked for a
        // duration.
        std::lock_guard lock(eventsMutex_);
        complete = complete_;
    }
    if (complete) {
        // The stop position; without a known one, where the stream ended.
        if (!completedPositionKnown_) {
            REFERENCE_TIME stop = kMaxReferenceTime;
            GetStopPosition(&stop);
            // Kept for later calls, because the clock runs on after the end and StreamPosition
            // would go on growing.
            completedPosition_ = stop != kMaxReferenceTime ? stop : StreamPosition();
            completedPositionKnown_ = true;
        }
        *position = completedPosition_;
    } else if (state_ == State_Running && !runPending_)
        *position = StreamPosition();
    else
        *position = std::clamp(frozenPosition_, REFERENCE_TIME(0), stop_);
    return S_OK;
}

std::vector<TIntfPtr<IMediaSeeking>> TGraphManager::SeekingSources() const {
    std::vector<TIntfPtr<IMediaSeeking>> result;
    for (const auto& f : filters_) {
        TIntfPtr<IMediaSeeking> seeking;
        // A filter with no connected input stands at the head of a stream; asking filters further
        // down as well could apply a seek twice.
        if (!HasPinOf(f.get(), PINDIR_INPUT, true) && Supports(f, seeking)) result.push_back(seeking);
    }
    return result;
}

HRESULT TGraphManager::GetCapabilities(DWORD* capabilities) {
    if (!capabilities) return E_POINTER;
    const auto sources = SeekingSources();
    // Starts with all bits set, so the loop leaves only what every source offers: 0111 and 0101
    // give 0101. Without sources it must start at zero, or everything would seem possible. The
    // current position is added below since the graph works it out itself.
    DWORD common = sources.empty() ? 0 : ~DWORD(0);
    for (const auto& seeking : sources) {
        DWORD offered = 0;
        seeking->GetCapabilities(&offered);
        common &= offered;
    }
    *capabilities = common | AM_SEEKING_CanGetCurrentPos;
    return S_OK;
}

HRESULT TGraphManager::CheckCapabilities(DWORD* capabilities) {
    DWORD offered = 0;
    GetCapabilities(&offered);
    return CheckOfferedCapabilities(offered, capabilities);
}

HRESULT TGraphManager::IsFormatSupported(const TGUID* format) { return IsMediaTimeFormat(format); }

HRESULT TGraphManager::QueryPreferredFormat(TGUID* format) { return GetMediaTimeFormat(format); }

HRESULT TGraphManager::GetTimeFormat(TGUID* format) { return GetMediaTimeFormat(format); }

HRESULT TGraphManager::IsUsingTimeFormat(const TGUID* format) { return IsMediaTimeFormat(format); }

HRESULT TGraphManager::SetTimeFormat(const TGUID* format) { return SetMediaTimeFormat(format); }

HRESULT TGraphManager::ConvertTimeFormat(REFERENCE_TIME* target, const TGUID* targetFormat, REFERENCE_TIME source,
                                         const TGUID* sourceFormat) {
    return ConvertMediaTime(target, targetFormat, source, sourceFormat);
}

HRESULT TGraphManager::GetPositions(REFERENCE_TIME* current, REFERENCE_TIME* stop) {
    if (!current || !stop) return E_POINTER;
    GetCurrentPosition(current);
    return GetStopPosition(stop);
}

HRESULT TGraphManager::GetAvailable(REFERENCE_TIME* earliest, REFERENCE_TIME* latest) {
    if (earliest) *earliest = 0;
    return latest ? GetDuration(latest) : S_OK;
}

HRESULT TGraphManager::SetRate(double rate) {
    // Stands when no source can seek, so the caller learns that the rate was not taken.
    HRESULT result = E_NOTIMPL;
    for (const auto& seeking : SeekingSources()) {
        result = seeking->SetRate(rate);
        if (Failed(result)) return result;
    }
    return result;
}

HRESULT TGraphManager::GetRate(double* rate) {
    if (!rate) return E_POINTER;
    // The first source that answers speaks for the whole graph; normal speed is given when none
    // does.
    for (const auto& seeking : SeekingSources())
        if (seeking->GetRate(rate) == S_OK) return S_OK;
    *rate = 1.0;
    return S_OK;
}

HRESULT TGraphManager::GetPreroll(REFERENCE_TIME* preroll) {
    if (!preroll) return E_POINTER;
    for (const auto& seeking : SeekingSources())
        if (seeking->GetPreroll(preroll) == S_OK) return S_OK;
    return E_NOTIMPL;
}

HRESULT TGraphManager::GetDuration(REFERENCE_TIME* duration) {
    if (!duration) return E_POINTER;
    for (const auto& seeking : SeekingSources())
        if (seeking->GetDuration(duration) == S_OK) return S_OK;
    return E_NOTIMPL;
}

HRESULT TGraphManager::GetStopPosition(REFERENCE_TIME* stop) {
    if (!stop) return E_POINTER;
    *stop = stop_;
    // The largest time means that no stop was set, so the duration takes its place. Without a
    // source to ask, the value stays, and GetCurrentPosition reads it as unknown.
    if (stop_ == kMaxReferenceTime) GetDuration(stop);
    return S_OK;
}

HRESULT TGraphManager::SetPositions(REFERENCE_TIME* current, DWORD currentFlags, REFERENCE_TIME* stop,
                                   DWORD stopFlags) {
    const bool wasRunning = state_ == State_Running || runPending_;
    // Freezes the position and holds the renderers before the sources move. A start still pending
    // counts as running, so it is asked for again at the end.
    if (wasRunning) Pause();
    HRESULT result = E_NOTIMPL;
    for (const auto& seeking : SeekingSources()) {
        const HRESULT hr = seeking->SetPositions(current, currentFlags, stop, stopFlags);
        if (Failed(hr)) return hr;
        result = hr;
    }
    // The stop position is taken over first, since the new start below is limited by it.
    if ((stopFlags & AM_SEEKING_PositioningBitsMask) == AM_SEEKING_AbsolutePositioning && stop) stop_ = *stop;
    if ((currentFlags & AM_SEEKING_PositioningBitsMask) == AM_SEEKING_AbsolutePositioning && current) {
        // Sample times count afresh from the new position, so both values move together and the
        // next base is computed with nothing played yet.
        segmentStart_ = frozenPosition_ = std::clamp(*current, REFERENCE_TIME(0), stop_);
        completedPositionKnown_ = false;
        // Completions counted so far belong to the stream before the seek.
        std::lock_guard lock(eventsMutex_);
        completed_ = 0;
        complete_ = false;
    }
    Log(u"seek");
    if (wasRunning) Run();
    return result;
}

HRESULT TGraphManager::Notify(long code, LONG_PTR param1, LONG_PTR param2) {
    if (code == EC_LOG_LINE) {
        // The text is only borrowed from the caller and is written before this returns.
        Log(*reinterpret_cast<const String*>(param1));
        return S_OK;
    }
    if (code == EC_COMPLETE) {
        Log(u"renderer complete \"" + FilterNameOf(reinterpret_cast<IBaseFilter*>(param2)) + u"\"");
        {
            std::lock_guard lock(eventsMutex_);
            // With two renderers the first completion stops here at 1 of 2, and the second lets a
            // single event through. Once complete_ is set, further completions are swallowed.
            if (complete_ || ++completed_ < expectedCompletions_) return S_OK;
            complete_ = true;
        }
        QueueEvent(EC_COMPLETE, param1, param2);
        return S_OK;
    }
    if (code == EC_RENDERER_READY) {
        // Nothing is queued for this code; the bare message makes the window's owner call
        // GetEvent, which moves a pending pause or start on. The window data is copied so that the
        // post happens without the lock.
        HWND window;
        UINT message;
        LONG_PTR instance;
        {
            std::lock_guard lock(eventsMutex_);
            window = notifyWindow_;
            message = notifyMessage_;
            instance = notifyInstance_;
        }
        // The control thread completes a pending start when it looks for events.
        if (window) PostMessageW(window, message, 0, instance);
        return S_OK;
    }
    QueueEvent(code, param1, param2);
    return S_OK;
}

void TGraphManager::QueueEvent(long code, LONG_PTR param1, LONG_PTR param2) {
    Log(u"event " + EventNameOf(code) + u" (" + IntToStr(int64_t(param1)) + u", " + IntToStr(int64_t(param2)) + u")");
    HWND window;
    UINT message;
    LONG_PTR instance;
    {
        std::lock_guard lock(eventsMutex_);
        const bool wasEmpty = events_.empty();
        events_.push_back({code, param1, param2});
        // Only the step from empty to filled posts a message. The receiver therefore has to call
        // GetEvent until it gives E_ABORT, or later events arrive without notice.
        if (!wasEmpty || !notifyWindow_) return;
        window = notifyWindow_;
        message = notifyMessage_;
        instance = notifyInstance_;
    }
    PostMessageW(window, message, 0, instance);
}

// The event itself stays in the queue, so the completion is still reported, only without its
// renderer.
void TGraphManager::ForgetQueuedRenderer(IBaseFilter* filter) {
    std::lock_guard lock(eventsMutex_);
    for (TQueuedEvent& event : events_)
        if (event.code == EC_COMPLETE && event.param2 == reinterpret_cast<LONG_PTR>(filter)) event.param2 = 0;
}

HRESULT TGraphManager::SetNotifyWindow(HWND window, UINT message, LONG_PTR instance) {
    // The three values change as one, so a notifying thread cannot pair a new window with an old
    // message.
    std::lock_guard lock(eventsMutex_);
    notifyWindow_ = window;
    notifyMessage_ = message;
    notifyInstance_ = instance;
    return S_OK;
}

HRESULT TGraphManager::GetEvent(long* code, LONG_PTR* param1, LONG_PTR* param2, DWORD) {
    if (!code || !param1 || !param2) return E_POINTER;
    // Comes before the lock because it may queue EC_PAUSED, which takes eventsMutex_ itself; that
    // event can then be fetched by this same call.
    CompletePendingChange();
    std::lock_guard lock(eventsMutex_);
    if (events_.empty()) return E_ABORT;
    const TQueuedEvent event = events_.front();
    events_.pop_front();
    *code = event.code;
    *param1 = event.param1;
    *param2 = event.param2;
    return S_OK;
}

// Queued parameters are plain values that own nothing, so there is nothing to release.
HRESULT TGraphManager::FreeEventParams(long, LONG_PTR, LONG_PTR) { return S_OK; }

HRESULT TGraphManager::SetSite(IInterface* site) {
    site_ = site;
    return S_OK;
}

// Passes the question on to the site; the result is cleared beforehand, so it is null when there
// is no provider.
HRESULT TGraphManager::QueryService(const TGUID& service, const TGUID& iid, void** obj) {
    if (!obj) return E_POINTER;
    *obj = nullptr;
    TIntfPtr<IServiceProvider> provider;
    return Supports(site_, provider) ? provider->QueryService(service, iid, obj) : E_NOINTERFACE;
}
