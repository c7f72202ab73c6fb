#pragma once
// TAVPlayer: the component that plays one file through a graph host. Each
// opened file gets a new preview source configured from the player's
// settings; when the host adds the source to its graph the player renders
// the source's pins: the video pin of the show mode (falling back to RGB32),
// then the sound pin.

#include <memory>

#include "platform/rtl/StringList.h"
#include "preview/AVConfig.h"
#include "preview/FilterGraph.h"
#include "preview/PushSource.h"

// A new source made for Name, loaded off the player (TAVPlayer::PrepareSource).
struct TPreparedSource {
    TIntfPtr<TFFPushSource> source; // null once loading raised
    String name;
    bool loaded = false;
    // Why it did not load.
    String error;

    // Any thread; once.
    void Load();
};

class TAVPlayer : public TImplements<TComponent, IGraphFilterProvider> {
    RTL_CLASS(TAVPlayer, TComponent);

public:
    explicit TAVPlayer(TComponent* owner);
    ~TAVPlayer() override;

    // Makes a new source and loads Name into it: true once it loaded. A
    // setting the source refuses (a loop count below 1) raises.
    bool OpenSourceFile(const String& name);
    // OpenSourceFile in steps, so that the input is read on a worker thread:
    // PrepareSource on the GUI thread (a setting refused raises there), Load
    // on any thread, then OpenPrepared on the GUI thread, which gives the
    // source to the player and answers as OpenSourceFile does.
    TPreparedSource PrepareSource(const String& name);
    bool OpenPrepared(TPreparedSource prepared);
    // The last file opened with success.
    const String& FileName() const noexcept { return fileName_; }
    // Why the last opening failed, the file named; empty after one that succeeded.
    const String& OpenError() const noexcept { return openError_; }
    // The source's ReadFault; empty without one.
    String ReadFault() const { return source_ ? source_->ReadFault() : String(); }

    TFilterGraph* FilterGraph() const noexcept { return graph_; }
    void SetFilterGraph(TFilterGraph* value);
    // A change other than of spacing or case goes to the source at once.
    const String& VideoFilters() const noexcept { return videoFilters_; }
    void SetVideoFilters(const String& value);
    const String& AudioFilters() const noexcept { return audioFilters_; }
    void SetAudioFilters(const String& value);
    bool DisableAudio() const noexcept { return disableAudio_; }
    void SetDisableAudio(bool value);
    // Raises Exception while the graph is active.
    TAVShowMode ShowMode() const noexcept { return showMode_; }
    void SetShowMode(TAVShowMode value);
    int LoopCount() const noexcept { return loopCount_; }
    void SetLoopCount(int value) { loopCount_ = value; }
    int ThreadCount() const noexcept { return threadCount_; }
    void SetThreadCount(int value) { threadCount_ = value; }
    int BufferSize() const noexcept { return bufferSize_; }
    void SetBufferSize(int value) { bufferSize_ = value; }
    const String& InputFormat() const noexcept { return inputFormat_; }
    void SetInputFormat(const String& value) { inputFormat_ = value; }
    // Microseconds; an end of 0 plays to the end.
    int64_t StartTime() const noexcept { return startTime_; }
    void SetStartTime(int64_t value) { startTime_ = value; }
    int64_t EndTime() const noexcept { return endTime_; }
    void SetEndTime(int64_t value) { endTime_ = value; }
    TStrings* Options() const noexcept { return options_.get(); }
    void SetOptions(TStrings* value) { options_->Assign(value); }
    double FrameRate() const noexcept { return frameRate_; }
    void SetFrameRate(double value) { frameRate_ = value; }

    TFFOnBufferEvent OnBuffer;
    TFFOnAudioBufferEvent OnAudioBuffer;
    TFFOnReadFrameEvent OnReadFrame;

    // IGraphFilterProvider
    TIntfPtr<IBaseFilter> GetFilter() override;
    String GetName() override { return Name(); }
    void NotifyFilter(TFilterOperation operation, int parameter) override;

    // Its own interfaces first, then the source's.
    bool GetInterface(const TGUID& iid, void** obj) override;

protected:
    void Notification(TComponent* component, TOperation operation) override;

private:
    void Configure(IAVConfig& config);
    void RenderPins();
    void StopSource();

    TFilterGraph* graph_ = nullptr;
    TIntfPtr<TFFPushSource> source_;
    String fileName_;
    String openError_;
    String videoFilters_, audioFilters_;
    int loopCount_ = 1;
    bool disableAudio_ = false;
    TAVShowMode showMode_ = TAVShowMode::smYv12;
    int threadCount_ = 1;
    int bufferSize_ = 30;
    String inputFormat_;
    int64_t startTime_ = 0, endTime_ = 0;
    std::unique_ptr<TStringList> options_;
    double frameRate_ = 0;
};
