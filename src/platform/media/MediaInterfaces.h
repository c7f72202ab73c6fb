#pragma once
// The interfaces of the media graph: filters, pins, allocators and samples,
// the clock, and what the graph offers its host. Each carries only the methods
// that filters, the graph or its host call. Out parameters are counted
// references (TIntfPtr) or plain records; results are HRESULTs.

#include "platform/media/MediaTypes.h"
#include "platform/rtl/String.h"

class IPin;
class IEnumPins;
class IEnumMediaTypes;
class IEnumFilters;
class IGraphBuilder;
class IMemAllocator;
class IReferenceClock;

class IMediaSample : public virtual IInterface {
public:
    static constexpr TGUID IID = TGUID::Parse("{7A3C5E10-2D4B-4F61-8A9C-0B1E2D3F4A01}");
    virtual HRESULT GetPointer(BYTE** buffer) = 0;
    virtual long GetSize() = 0;
    // A sample has both times or none (VFW_E_SAMPLE_TIME_NOT_SET).
    virtual HRESULT GetTime(REFERENCE_TIME* start, REFERENCE_TIME* stop) = 0;
    // Null start clears the times.
    virtual HRESULT SetTime(const REFERENCE_TIME* start, const REFERENCE_TIME* stop) = 0;
    // Media times (a running count of what the stream delivered, such as
    // 100-nanosecond units of sound), both or none (VFW_E_MEDIA_TIME_NOT_SET);
    // null start clears them.
    virtual HRESULT GetMediaTime(REFERENCE_TIME* start, REFERENCE_TIME* stop) = 0;
    virtual HRESULT SetMediaTime(const REFERENCE_TIME* start, const REFERENCE_TIME* stop) = 0;
    virtual HRESULT IsSyncPoint() = 0;
    virtual HRESULT SetSyncPoint(bool value) = 0;
    virtual HRESULT IsDiscontinuity() = 0;
    virtual HRESULT SetDiscontinuity(bool value) = 0;
    virtual long GetActualDataLength() = 0;
    virtual HRESULT SetActualDataLength(long length) = 0;
    // S_OK and a new task-memory record (DeleteMediaType frees it) when the
    // sample carries a type change, S_FALSE and null otherwise.
    virtual HRESULT GetMediaType(AM_MEDIA_TYPE** type) = 0;
    virtual HRESULT SetMediaType(const AM_MEDIA_TYPE* type) = 0;
};

class IMemAllocator : public virtual IInterface {
public:
    static constexpr TGUID IID = TGUID::Parse("{7A3C5E10-2D4B-4F61-8A9C-0B1E2D3F4A02}");
    virtual HRESULT SetProperties(const ALLOCATOR_PROPERTIES& request, ALLOCATOR_PROPERTIES& actual) = 0;
    virtual HRESULT GetProperties(ALLOCATOR_PROPERTIES& props) = 0;
    virtual HRESULT Commit() = 0;
    virtual HRESULT Decommit() = 0;
    // Blocks until a buffer is free; VFW_E_NOT_COMMITTED when not committed
    // or decommitted while waiting.
    virtual HRESULT GetBuffer(TIntfPtr<IMediaSample>& sample, const REFERENCE_TIME* start,
                              const REFERENCE_TIME* stop, DWORD flags) = 0;
};

class IMemInputPin : public virtual IInterface {
public:
    static constexpr TGUID IID = TGUID::Parse("{7A3C5E10-2D4B-4F61-8A9C-0B1E2D3F4A03}");
    virtual HRESULT GetAllocator(TIntfPtr<IMemAllocator>& allocator) = 0;
    virtual HRESULT NotifyAllocator(IMemAllocator* allocator, bool readOnly) = 0;
    virtual HRESULT GetAllocatorRequirements(ALLOCATOR_PROPERTIES& props) = 0;
    virtual HRESULT Receive(IMediaSample* sample) = 0;
};

class IReferenceClock : public virtual IInterface {
public:
    static constexpr TGUID IID = TGUID::Parse("{7A3C5E10-2D4B-4F61-8A9C-0B1E2D3F4A04}");
    virtual HRESULT GetTime(REFERENCE_TIME* time) = 0;
};

class IMediaEventSink : public virtual IInterface {
public:
    static constexpr TGUID IID = TGUID::Parse("{7A3C5E10-2D4B-4F61-8A9C-0B1E2D3F4A05}");
    virtual HRESULT Notify(long code, LONG_PTR param1, LONG_PTR param2) = 0;
};

class IBaseFilter : public virtual IInterface {
public:
    static constexpr TGUID IID = TGUID::Parse("{7A3C5E10-2D4B-4F61-8A9C-0B1E2D3F4A06}");
    virtual HRESULT GetClassID(TGUID* classId) = 0;
    virtual HRESULT Stop() = 0;
    virtual HRESULT Pause() = 0;
    virtual HRESULT Run(REFERENCE_TIME start) = 0;
    virtual HRESULT GetState(DWORD timeoutMs, FILTER_STATE* state) = 0;
    virtual HRESULT SetSyncSource(IReferenceClock* clock) = 0;
    virtual HRESULT GetSyncSource(TIntfPtr<IReferenceClock>& clock) = 0;
    virtual HRESULT EnumPins(TIntfPtr<IEnumPins>& pins) = 0;
    virtual HRESULT FindPin(const String& id, TIntfPtr<IPin>& pin) = 0;
    virtual HRESULT QueryFilterInfo(String& name, TIntfPtr<IGraphBuilder>& graph) = 0;
    virtual HRESULT JoinFilterGraph(IGraphBuilder* graph, const String& name) = 0;
};

class IPin : public virtual IInterface {
public:
    static constexpr TGUID IID = TGUID::Parse("{7A3C5E10-2D4B-4F61-8A9C-0B1E2D3F4A07}");
    virtual HRESULT Connect(IPin* receivePin, const AM_MEDIA_TYPE* type) = 0;
    virtual HRESULT ReceiveConnection(IPin* connector, const AM_MEDIA_TYPE* type) = 0;
    virtual HRESULT Disconnect() = 0;
    virtual HRESULT ConnectedTo(TIntfPtr<IPin>& pin) = 0;
    virtual HRESULT ConnectionMediaType(AM_MEDIA_TYPE* type) = 0;
    virtual HRESULT QueryPinInfo(TIntfPtr<IBaseFilter>& filter, PIN_DIRECTION* direction, String& name) = 0;
    virtual HRESULT QueryDirection(PIN_DIRECTION* direction) = 0;
    virtual HRESULT QueryId(String& id) = 0;
    virtual HRESULT QueryAccept(const AM_MEDIA_TYPE* type) = 0;
    virtual HRESULT EnumMediaTypes(TIntfPtr<IEnumMediaTypes>& types) = 0;
    virtual HRESULT EndOfStream() = 0;
    virtual HRESULT BeginFlush() = 0;
    virtual HRESULT EndFlush() = 0;
    virtual HRESULT NewSegment(REFERENCE_TIME start, REFERENCE_TIME stop, double rate) = 0;
};

class IQualityControl : public virtual IInterface {
public:
    static constexpr TGUID IID = TGUID::Parse("{7A3C5E10-2D4B-4F61-8A9C-0B1E2D3F4A08}");
    virtual HRESULT Notify(IBaseFilter* self, const Quality& q) = 0;
    virtual HRESULT SetSink(IQualityControl* sink) = 0;
};

class IEnumPins : public virtual IInterface {
public:
    static constexpr TGUID IID = TGUID::Parse("{7A3C5E10-2D4B-4F61-8A9C-0B1E2D3F4A09}");
    // Pins receives up to Count counted pins; a null Fetched needs Count 1.
    virtual HRESULT Next(ULONG count, TIntfPtr<IPin>* pins, ULONG* fetched) = 0;
    virtual HRESULT Skip(ULONG count) = 0;
    virtual HRESULT Reset() = 0;
    virtual HRESULT Clone(TIntfPtr<IEnumPins>& copy) = 0;
};

class IEnumMediaTypes : public virtual IInterface {
public:
    static constexpr TGUID IID = TGUID::Parse("{7A3C5E10-2D4B-4F61-8A9C-0B1E2D3F4A0A}");
    // Types receives task-memory records (DeleteMediaType frees each).
    virtual HRESULT Next(ULONG count, AM_MEDIA_TYPE** types, ULONG* fetched) = 0;
    virtual HRESULT Skip(ULONG count) = 0;
    virtual HRESULT Reset() = 0;
    virtual HRESULT Clone(TIntfPtr<IEnumMediaTypes>& copy) = 0;
};

class IEnumFilters : public virtual IInterface {
public:
    static constexpr TGUID IID = TGUID::Parse("{7A3C5E10-2D4B-4F61-8A9C-0B1E2D3F4A0B}");
    virtual HRESULT Next(ULONG count, TIntfPtr<IBaseFilter>* filters, ULONG* fetched) = 0;
    virtual HRESULT Reset() = 0;
};

// A filter named before it is made, as a list of devices or Render chooses
// it: its properties ("FriendlyName", "CLSID" as text, others by kind) and
// the filter made from it.
class IMoniker : public virtual IInterface {
public:
    static constexpr TGUID IID = TGUID::Parse("{7A3C5E10-2D4B-4F61-8A9C-0B1E2D3F4A17}");
    // E_INVALIDARG when it has no such property.
    virtual HRESULT ReadProperty(const String& name, String& value) = 0;
    // A filter that cannot be made raises, naming the cause.
    virtual TIntfPtr<IBaseFilter> BindToObject() = 0;
};

class IGraphBuilder : public virtual IInterface {
public:
    static constexpr TGUID IID = TGUID::Parse("{7A3C5E10-2D4B-4F61-8A9C-0B1E2D3F4A0C}");
    virtual HRESULT AddFilter(IBaseFilter* filter, const String& name) = 0;
    // Makes the moniker's filter, asking the site first (SelectedFilter) and
    // after (CreatedFilter), and adds it under Name: a refusal is E_FAIL and
    // adds nothing.
    virtual HRESULT AddSourceFilterForMoniker(IMoniker* moniker, const String& name,
                                              TIntfPtr<IBaseFilter>& filter) = 0;
    virtual HRESULT RemoveFilter(IBaseFilter* filter) = 0;
    virtual HRESULT EnumFilters(TIntfPtr<IEnumFilters>& filters) = 0;
    virtual HRESULT Render(IPin* pin) = 0;
    // An empty name stops logging.
    virtual HRESULT SetLogFile(const String& fileName) = 0;
};

class IMediaControl : public virtual IInterface {
public:
    static constexpr TGUID IID = TGUID::Parse("{7A3C5E10-2D4B-4F61-8A9C-0B1E2D3F4A0D}");
    virtual HRESULT Run() = 0;
    virtual HRESULT Pause() = 0;
    virtual HRESULT Stop() = 0;
    virtual HRESULT GetState(DWORD timeoutMs, FILTER_STATE* state) = 0;
};

class IMediaEventEx : public virtual IInterface {
public:
    static constexpr TGUID IID = TGUID::Parse("{7A3C5E10-2D4B-4F61-8A9C-0B1E2D3F4A0E}");
    // A null window switches the notification off.
    virtual HRESULT SetNotifyWindow(HWND window, UINT message, LONG_PTR instance) = 0;
    virtual HRESULT GetEvent(long* code, LONG_PTR* param1, LONG_PTR* param2, DWORD timeoutMs) = 0;
    virtual HRESULT FreeEventParams(long code, LONG_PTR param1, LONG_PTR param2) = 0;
};

// Positions of a stream and of the graph. Capabilities are AM_SEEKING_Can*
// bits; times are in the time format in use (every seeker here knows media
// time only); a null format stands for the one in use.
class IMediaSeeking : public virtual IInterface {
public:
    static constexpr TGUID IID = TGUID::Parse("{7A3C5E10-2D4B-4F61-8A9C-0B1E2D3F4A0F}");
    virtual HRESULT GetCapabilities(DWORD* capabilities) = 0;
    // S_OK when every asked bit is offered.
    virtual HRESULT CheckCapabilities(DWORD* capabilities) = 0;
    virtual HRESULT IsFormatSupported(const TGUID* format) = 0;
    virtual HRESULT QueryPreferredFormat(TGUID* format) = 0;
    virtual HRESULT GetTimeFormat(TGUID* format) = 0;
    virtual HRESULT IsUsingTimeFormat(const TGUID* format) = 0;
    virtual HRESULT SetTimeFormat(const TGUID* format) = 0;
    virtual HRESULT GetDuration(REFERENCE_TIME* duration) = 0;
    virtual HRESULT GetStopPosition(REFERENCE_TIME* stop) = 0;
    virtual HRESULT GetCurrentPosition(REFERENCE_TIME* position) = 0;
    virtual HRESULT ConvertTimeFormat(REFERENCE_TIME* target, const TGUID* targetFormat, REFERENCE_TIME source,
                                      const TGUID* sourceFormat) = 0;
    virtual HRESULT SetPositions(REFERENCE_TIME* current, DWORD currentFlags, REFERENCE_TIME* stop,
                                 DWORD stopFlags) = 0;
    virtual HRESULT GetPositions(REFERENCE_TIME* current, REFERENCE_TIME* stop) = 0;
    // Either may be null.
    virtual HRESULT GetAvailable(REFERENCE_TIME* earliest, REFERENCE_TIME* latest) = 0;
    virtual HRESULT SetRate(double rate) = 0;
    virtual HRESULT GetRate(double* rate) = 0;
    virtual HRESULT GetPreroll(REFERENCE_TIME* preroll) = 0;
};

class IBasicAudio : public virtual IInterface {
public:
    static constexpr TGUID IID = TGUID::Parse("{7A3C5E10-2D4B-4F61-8A9C-0B1E2D3F4A10}");
    // Hundredths of a decibel: -10000 (silent) to 0.
    virtual HRESULT put_Volume(long volume) = 0;
    virtual HRESULT get_Volume(long* volume) = 0;
    // -10000 (left only) to 10000 (right only).
    virtual HRESULT put_Balance(long balance) = 0;
    virtual HRESULT get_Balance(long* balance) = 0;
};

// A renderer whose device plays what it is given some time later: the graph
// starts stream time that much after it runs its filters, so the first
// sample can be heard at its time.
class IStartLead : public virtual IInterface {
public:
    static constexpr TGUID IID = TGUID::Parse("{7A3C5E10-2D4B-4F61-8A9C-0B1E2D3F4A16}");
    virtual REFERENCE_TIME StartLead() = 0;
};

// The graph's host. It sets itself as the graph's site; Render then asks it
// about what it builds, and the graph answers service queries through it.
class IObjectWithSite : public virtual IInterface {
public:
    static constexpr TGUID IID = TGUID::Parse("{7A3C5E10-2D4B-4F61-8A9C-0B1E2D3F4A12}");
    // Null forgets the site.
    virtual HRESULT SetSite(IInterface* site) = 0;
};

class IServiceProvider : public virtual IInterface {
public:
    static constexpr TGUID IID = TGUID::Parse("{7A3C5E10-2D4B-4F61-8A9C-0B1E2D3F4A13}");
    // Stores a counted Iid of the service in *obj, or null and E_NOINTERFACE.
    virtual HRESULT QueryService(const TGUID& service, const TGUID& iid, void** obj) = 0;
};

class IAMGraphBuilderCallback : public virtual IInterface {
public:
    static constexpr TGUID IID = TGUID::Parse("{7A3C5E10-2D4B-4F61-8A9C-0B1E2D3F4A14}");
    // A filter the graph chose to make; a failure passes it over.
    virtual HRESULT SelectedFilter(IMoniker* moniker) = 0;
    // A filter Render made, before it connects it; a failure discards it.
    virtual HRESULT CreatedFilter(IBaseFilter* filter) = 0;
};

class IAMFilterGraphCallback : public virtual IInterface {
public:
    static constexpr TGUID IID = TGUID::Parse("{7A3C5E10-2D4B-4F61-8A9C-0B1E2D3F4A15}");
    // A pin Render found no way to render; S_OK has Render try once more.
    virtual HRESULT UnableToRender(IPin* pin) = 0;
};

// Builds a capture graph on a filter graph it is given.
class ICaptureGraphBuilder2 : public virtual IInterface {
public:
    static constexpr TGUID IID = TGUID::Parse("{7A3C5E10-2D4B-4F61-8A9C-0B1E2D3F4A18}");
    virtual HRESULT SetFiltergraph(IGraphBuilder* graph) = 0;
    // E_UNEXPECTED before a graph was given.
    virtual HRESULT GetFiltergraph(TIntfPtr<IGraphBuilder>& graph) = 0;
    // Renders, for each major type (only MajorType's when given), the first
    // free output pin of Source the graph can render. VFW_E_CANNOT_RENDER
    // when none was.
    virtual HRESULT RenderStream(const TGUID* majorType, IBaseFilter* source) = 0;
};

class IFileSourceFilter : public virtual IInterface {
public:
    static constexpr TGUID IID = TGUID::Parse("{7A3C5E10-2D4B-4F61-8A9C-0B1E2D3F4A11}");
    virtual HRESULT Load(const String& fileName, const AM_MEDIA_TYPE* type) = 0;
    // The name Load opened (empty before) and, when Type is given, a copy of
    // the type it keeps for the input into Type, which must hold no format
    // block (FreeMediaType frees the copy's).
    virtual HRESULT GetCurFile(String& fileName, AM_MEDIA_TYPE* type) = 0;
};
