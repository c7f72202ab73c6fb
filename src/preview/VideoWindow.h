#pragma once
// TVideoWindow: a control that owns the graph's video renderer and shows the
// picture inside itself. It registers with its graph host as the provider of
// the renderer and as a listener. Its painting is the renderer's letter-boxed
// picture over the control's colour, then OnPaint; the renderer only asks the
// control to repaint when a picture arrives, so the video handle is the
// control's handle. Both modes use the one renderer; the renderless mode
// needs an allocator class nobody supplies and always fails. In full screen
// that window leaves its parent to cover the screen (VideoWindowFullScreen.cpp).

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
    UI_MESSAGES(TVideoWindow, TCustomControl);

public:
    explicit TVideoWindow(TComponent* owner);
    ~TVideoWindow() override;

    TVideoMode Mode() const noexcept { return mode_; }
    void SetMode(TVideoMode value);
    TFilterGraph* FilterGraph() const noexcept { return graph_; }
    void SetFilterGraph(TFilterGraph* value);
    TVMROptions* VMROptions() const noexcept { return vmrOptions_.get(); }
    // The renderer's window covers the screen, out of its parent, while the
    // renderer has a window and a connected pin (not in the windowless mode;
    // a later start applies it); the mouse events then carry the cursor's
    // screen position and the context menu shows PopupMenu at the cursor.
    bool FullScreen() const noexcept { return fullScreen_; }
    void SetFullScreen(bool value);
    // Full screen above every window that is not top-most itself.
    bool FullScreenTopMost() const noexcept { return fullScreenTopMost_; }
    void SetFullScreenTopMost(bool value);
    HWND VideoHandle() { return Handle(); }
    // While in full screen the bounds asked for are where the window comes back to.
    void SetBounds(int left, int top, int width, int height) override;

    // IGraphFilterProvider
    TIntfPtr<IBaseFilter> GetFilter() override;
    String GetName() override { return Name(); }
    void NotifyFilter(TFilterOperation operation, int parameter) override;
    // IGraphEventListener: a start and a palette change apply FullScreen again.
    void GraphEvent(long code, LONG_PTR, LONG_PTR) override;
    void ControlEvent(TControlEvent event, int) override;

    TNotifyEvent OnPaint;

protected:
    void Paint() override;
    void Resize() override;
    void VisibleChanging() override;
    void Notification(TComponent* component, TOperation operation) override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    void DestroyWnd() override;

private:
    // Takes the window out of an active graph and puts it back with a new renderer.
    void Reregister();
    void CreateRenderer();
    void AttachRenderer();
    void DetachRenderer();
    RECT PictureArea();
    // Full screen as FullScreen asks and the renderer allows.
    void ApplyFullScreen();
    bool CanShowFullScreen();
    void EnterFullScreen();
    void LeaveFullScreen();
    // Where a mouse event at X, Y of the window is reported.
    TPoint EventPosition(int x, int y) const;
    void WMContextMenu(TMessage& message);

    TVideoMode mode_ = vmNormal;
    TFilterGraph* graph_ = nullptr;
    std::unique_ptr<TVMROptions> vmrOptions_;
    bool fullScreen_ = false;
    bool fullScreenTopMost_ = false;
    TIntfPtr<TVideoRenderer> renderer_;
    // In full screen: the styles and the bounds in the parent it comes back to.
    bool inFullScreen_ = false;
    DWORD savedStyle_ = 0, savedExStyle_ = 0;
    TRect savedBounds_;
};
