/*
 * Keeps the preview settings, hands them to the source made for the next file and joins that
 * source to a filter graph. PrepareSource, Load and OpenPrepared run in that order, and
 * OpenSourceFile does the three in a row. After that the graph's notices to NotifyFilter render,
 * stop and release source_. Filter chains and the sound switch also reach a source already open,
 * while a loop count, thread count or buffer size waits for the next Configure.
 */
#include "preview/AVPlayer.h"

#include "platform/media/GraphUtil.h"
#include "platform/rtl/ClassInfo.h"
#include "preview/PushPinBitmap.h"
#include "preview/PushPinWav.h"

namespace {

// The name each new source is made under.
constexpr char16_t kSourceFilterName[] = u"FFMPEG Source Filter";

// Whether two filter chains differ other than in outer spacing and case.
bool FilterChainChanged(const String& oldChain, const String& newChain) {
    return !SameText(Trim(oldChain), Trim(newChain));
}

} // namespace

RTL_PUBLISHED(TAVPlayer, c) {
    using T = TAVPlayer;
    c.Property("FilterGraph", &T::FilterGraph, &T::SetFilterGraph);
    c.Property("VideoFilters", &T::VideoFilters, &T::SetVideoFilters);
    c.Property("AudioFilters", &T::AudioFilters, &T::SetAudioFilters);
    // The defaults given here repeat the initial values of the fields in the class, so a change to
    // one has to be made to the other.
    c.Property("LoopCount", &T::LoopCount, &T::SetLoopCount).Default(1);
    c.Property("DisableAudio", &T::DisableAudio, &T::SetDisableAudio).Default(false);
    c.Property("ThreadCount", &T::ThreadCount, &T::SetThreadCount).Default(1);
    c.Property("BufferSize", &T::BufferSize, &T::SetBufferSize).Default(30);
    c.Property("InputFormat", &T::InputFormat, &T::SetInputFormat);
    c.Property("Options", &T::Options, &T::SetOptions);
}

TAVPlayer::TAVPlayer(TComponent* owner) : TImplements(owner), options_(std::make_unique<TStringList>()) {}

TAVPlayer::~TAVPlayer() { SetFilterGraph(nullptr); }

void TPreparedSource::Load() {
    try {
        // A refusal and an exception end differently: after a refusal the source is kept and gives
        // the reason, while after an exception it is dropped and the exception's text is the
        // reason.
        loaded = source->Load(name, nullptr) == S_OK;
        if (!loaded) error = source->OpenError();
    } catch (const std::exception& raised) {
        error = String::FromUtf8(raised.what());
        source.Reset();
    }
}

bool TAVPlayer::OpenSourceFile(const String& name) {
    TPreparedSource prepared = PrepareSource(name);
    prepared.Load();
    return OpenPrepared(std::move(prepared));
}

TPreparedSource TAVPlayer::PrepareSource(const String& name) {
    TPreparedSource prepared;
    prepared.source = MakeIntf<TFFPushSource>(kSourceFilterName);
    prepared.name = name;
    Configure(*prepared.source);
    return prepared;
}

bool TAVPlayer::OpenPrepared(TPreparedSource prepared) {
    // The player takes the source even when loading failed, so the former one is let go either
    // way; fileName_ changes on success alone.
    source_ = std::move(prepared.source);
    openError_ = std::move(prepared.error);
    if (!prepared.loaded) return false;
    fileName_ = prepared.name;
    return true;
}

void TAVPlayer::Configure(IAVConfig& config) {
    config.SetThreadCount(threadCount_);
    config.SetVideoFilters(videoFilters_);
    config.SetAudioFilters(audioFilters_);
    config.SetDisableAudio(disableAudio_);
    config.SetOnBuffer(OnBuffer);
    config.SetOnAudioBuffer(OnAudioBuffer);
    config.SetOnReadFrame(OnReadFrame);
    config.SetLoopCount(loopCount_);
    config.SetShowMode(showMode_);
    config.SetInputFormat(inputFormat_);
    config.SetBufferSize(bufferSize_);
    config.SetStartTime(startTime_);
    config.SetEndTime(endTime_);
    config.SetOptions(*options_);
    config.SetFrameRate(frameRate_);
}

void TAVPlayer::SetFilterGraph(TFilterGraph* value) {
    if (graph_ == value) return;
    if (graph_) {
        graph_->RemoveFilterProvider(this);
        graph_->RemoveFreeNotification(this);
    }
    // graph_ is set before the player registers, because a foAdded notice sent during the
    // insertion ends in RenderPins, which does nothing while graph_ is null.
    graph_ = value;
    if (graph_) {
        graph_->FreeNotification(this);
        graph_->InsertFilterProvider(this);
    }
}

void TAVPlayer::Notification(TComponent* component, TOperation operation) {
    TComponent::Notification(component, operation);
    if (operation == opRemove && component == graph_) graph_ = nullptr;
}

void TAVPlayer::SetVideoFilters(const String& value) {
    // An equal chain keeps the stored spelling: with "hflip" stored, " HFLIP " returns here and
    // the source is not told.
    if (!FilterChainChanged(videoFilters_, value)) return;
    videoFilters_ = value;
    if (source_) source_->SetVideoFilters(value);
}

void TAVPlayer::SetAudioFilters(const String& value) {
    if (!FilterChainChanged(audioFilters_, value)) return;
    audioFilters_ = value;
    if (source_) source_->SetAudioFilters(value);
}

void TAVPlayer::SetDisableAudio(bool value) {
    disableAudio_ = value;
    if (source_) source_->SetDisableAudio(value);
}

void TAVPlayer::SetShowMode(TAVShowMode value) {
    if (graph_ && graph_->Active()) throw Exception("Can not change ShowMode when filtergraph is active!");
    showMode_ = value;
}

TIntfPtr<IBaseFilter> TAVPlayer::GetFilter() { return TIntfPtr<IBaseFilter>(source_.get()); }

void TAVPlayer::NotifyFilter(TFilterOperation operation, int) {
    switch (operation) {
    case foAdding: break;
    case foAdded: RenderPins(); break;
    case foRemoving: StopSource(); break;
    case foRemoved: source_.Reset(); break;
    case foRefresh:
        // SetFilterGraph returns early for the graph it already has, so the player leaves and
        // joins again; the local keeps the pointer that the first call clears.
        if (TFilterGraph* graph = graph_) {
            SetFilterGraph(nullptr);
            SetFilterGraph(graph);
        }
        break;
    }
}

void TAVPlayer::RenderPins() {
    if (!source_ || !graph_ || !graph_->Graph()) return;
    IGraphBuilder* graph = graph_->Graph();
    if (source_->HasVideo()) {
        // In RGB32 mode the YV12 pin is not tried at all. The fallback changes the mode of this
        // source alone; showMode_ stays, so the next source is configured with the player's own
        // mode again.
        if (showMode_ == TAVShowMode::smRgb32 || Failed(graph->Render(source_->VideoPinYV12()))) {
            source_->SetShowMode(TAVShowMode::smRgb32);
            CheckDirectShowResult(graph->Render(source_->VideoPinRGB32()));
        }
        source_->SetVideoRendered(true);
    }
    if (source_->HasAudio()) CheckDirectShowResult(graph->Render(source_->AudioPin()));
}

void TAVPlayer::StopSource() {
    FILTER_STATE state;
    // A timeout of 0 asks for the state without waiting for a pending change to finish.
    if (source_ && source_->GetState(0, &state) >= 0 && state != State_Stopped) source_->Stop();
}

bool TAVPlayer::GetInterface(const TGUID& iid, void** obj) {
    if (TImplements::GetInterface(iid, obj)) return true;
    return source_ && source_->QueryInterface(iid, obj) == S_OK;
}
