#pragma once
// TVideoWindow: a control that owns the graph's video renderer and shows the
// picture inside itself. It registers with its graph host as the provider of
// the renderer and as a listener. Its painting is the renderer's letter-boxed
// picture over the control's colour, then OnPaint; the renderer only asks the
// control to repaint when a picture arrives, so the video handle is the
// control's handle. Both modes use the one renderer; the renderless mode
// needs an allocator class nobody supplies and always fails.

#include "platform/media/VideoRenderer.h"
#include "platform/ui/CustomControl.h"
#include "preview/FilterGraph.h"

enum class TVideoMode { vmNormal, vmVMR };
using enum TVideoMode;
RTL_ENUM(TVideoMode, vmNormal, vmVMR);

enum class TVMRVideoMode { vmrWindowed, vmrWindowless, vmrRenderless };
using enum TVMRVideoMode;
RTL_ENUM(TVMRVideoMode, vmrWindowed, vmrWindowless, vmrRenderless);

enum class TVMRPreference {
    vpForceOffscreen, vpForceOverlays, vpForceMixer, vpDoNotRenderColorKeyAndBorder, vpRestrictToInitialMonitor,
    vpPreferAGPMemWhenMixing
};
using enum TVMRPreference;
using TVMRPreferences = TSet<TVMRPreference>;

// The renderer settings of a video window; a change rebuilds the renderer of an active graph.
class TVMROptions : public TPersistent {
    RTL_CLASS(TVMROptions, TPersistent);

public:
    TVMRVideoMode Mode() const noexcept { return mode_; }
    void SetMode(TVMRVideoMode value);
    // 1 to 16; anything else becomes 1.
    unsigned Streams() const noexcept { return streams_; }
    void SetStreams(unsigned value);
    TVMRPreferences Preferences() const noexcept { return preferences_; }
    void SetPreferences(TVMRPreferences value);
    // Letter-box the picture, or stretch it over the control.
    bool KeepAspectRatio() const noexcept { return keepAspectRatio_; }
    void SetKeepAspectRatio(bool value);

    // A change of mode, streams or preferences; of the aspect rule.
    TNotifyEvent OnChange;
    TNotifyEvent OnAspectChange;

private:
    void Changed();

    TVMRVideoMode mode_ = vmrWindowed;
    unsigned streams_ = 4;
    TVMRPreferences preferences_{vpForceMixer};
    bool keepAspectRatio_ = true;
};

class TVideoWindow : public TImplements<TCustomControl, IGraphFilterProvider, IGraphEventListener> {
    RTL_CLASS(TVideoWindow, TCustomControl);

public:
    explicit TVideoWindow(TComponent* owner);
    ~TVideoWindow() override;

    TVideoMode Mode() const noexcept { return mode_; }
    void SetMode(TVideoMode value);
    TFilterGraph* FilterGraph() const noexcept { return graph_; }
    void SetFilterGraph(TFilterGraph* value);
    TVMROptions* VMROptions() const noexcept { return vmrOptions_.get(); }
    // Kept only: the window never leaves its parent.
    bool FullScreen() const noexcept { return fullScreen_; }
    void SetFullScreen(bool value) { fullScreen_ = value; }
    bool FullScreenTopMost() const noexcept { return fullScreenTopMost_; }
    void SetFullScreenTopMost(bool value) { fullScreenTopMost_ = value; }
    HWND VideoHandle() { return Handle(); }

    // IGraphFilterProvider
    TIntfPtr<IBaseFilter> GetFilter() override;
    String GetName() override { return Name(); }
    void NotifyFilter(TFilterOperation operation, int parameter) override;
    // IGraphEventListener: nothing to follow.
    void GraphEvent(long, LONG_PTR, LONG_PTR) override {}
    void ControlEvent(TControlEvent, int) override {}

    TNotifyEvent OnPaint;

protected:
    void Paint() override;
    void Resize() override;
    void VisibleChanging() override;
    void Notification(TComponent* component, TOperation operation) override;

private:
    // Takes the window out of an active graph and puts it back with a new renderer.
    void Reregister();
    void CreateRenderer();
    void AttachRenderer();
    void DetachRenderer();
    RECT PictureArea();

    TVideoMode mode_ = vmNormal;
    TFilterGraph* graph_ = nullptr;
    std::unique_ptr<TVMROptions> vmrOptions_;
    bool fullScreen_ = false;
    bool fullScreenTopMost_ = false;
    TIntfPtr<TVideoRenderer> renderer_;
};
