/*
 * Puts a control into a filter graph as the supplier of its video renderer. The graph drives the
 * renderer's life through NotifyFilter: it is created on foAdding, given the window, area and
 * visibility on foAdded, stopped and disconnected on foRemoving and released on foRemoved. Outside
 * that span renderer_ is null, so painting, resizing and the aspect callback test it first.
 * Settings that need a new renderer go through Reregister, while the aspect rule is applied to the
 * existing one.
 */
#include "preview/VideoWindow.h"

#include "platform/media/GraphUtil.h"
#include "platform/rtl/ClassInfo.h"
#include "platform/ui/Colors.h"

RTL_PUBLISHED(TVMROptions, c) {
    using T = TVMROptions;
    // These defaults repeat the field initialisers in the class; change both together.
    c.Property("Mode", &T::Mode, &T::SetMode).Default(vmrWindowed);
    c.Property("Streams", &T::Streams, &T::SetStreams).Default(4u);
    c.Property("KeepAspectRatio", &T::KeepAspectRatio, &T::SetKeepAspectRatio).Default(true);
}

void TVMROptions::SetMode(TVMRVideoMode value) {
    if (mode_ == value) return;
    mode_ = value;
    Changed();
}

void TVMROptions::SetStreams(unsigned value) {
    // Corrected before the comparison, so 0 raises no event when the count is already 1. Values
    // that are too large also become 1, not 16.
    const unsigned streams = value >= 1 && value <= 16 ? value : 1;
    if (streams_ == streams) return;
    streams_ = streams;
    Changed();
}

void TVMROptions::SetPreferences(TVMRPreferences value) {
    if (preferences_ == value) return;
    preferences_ = value;
    Changed();
}

void TVMROptions::SetKeepAspectRatio(bool value) {
    if (keepAspectRatio_ == value) return;
    keepAspectRatio_ = value;
    if (OnAspectChange) OnAspectChange(this);
}

void TVMROptions::Changed() {
    if (OnChange) OnChange(this);
}

RTL_PUBLISHED(TVideoWindow, c) {
    using T = TVideoWindow;
    c.Property("Mode", &T::Mode, &T::SetMode).Default(vmNormal);
    c.Property("FilterGraph", &T::FilterGraph, &T::SetFilterGraph);
    c.Property("VMROptions", &T::VMROptions);
    c.Property("FullScreen", &T::FullScreen, &T::SetFullScreen).Default(false);
    c.Property("FullScreenTopMost", &T::FullScreenTopMost, &T::SetFullScreenTopMost).Default(false);
    c.Property("OnPaint", &T::OnPaint, &T::OnPaint);
}

TVideoWindow::TVideoWindow(TComponent* owner)
    : TImplements(owner), vmrOptions_(std::make_unique<TVMROptions>()) {
    // The fields are initialised by now, so inFullScreen_ is false and the bounds go straight to
    // the base class.
    SetBounds(Left(), Top(), 160, 120);
    SetColor(clBlack);
    SetTabStop(true);
    vmrOptions_->OnChange = [this](TObject*) { Reregister(); };
    vmrOptions_->OnAspectChange = [this](TObject*) {
        if (!renderer_) return;
        renderer_->SetKeepAspect(vmrOptions_->KeepAspectRatio());
        Invalidate();
    };
}

// Unregisters in the destructor's body, while the renderer and the options that the graph's calls
// may reach still exist.
TVideoWindow::~TVideoWindow() { SetFilterGraph(nullptr); }

void TVideoWindow::SetMode(TVideoMode value) {
    if (mode_ == value) return;
    mode_ = value;
    Reregister();
}

void TVideoWindow::SetFilterGraph(TFilterGraph* value) {
    if (graph_ == value) return;
    if (graph_) {
        graph_->RemoveEventListener(this);
        graph_->RemoveFilterProvider(this);
        graph_->RemoveFreeNotification(this);
    }
    graph_ = value;
    if (graph_) {
        // Asks to be told when the graph is destroyed, so that Notification can clear graph_
        // before it dangles.
        graph_->FreeNotification(this);
        graph_->InsertFilterProvider(this);
        graph_->InsertEventListener(this);
    }
}

// With an inactive graph nothing is rebuilt, as CreateRenderer and AttachRenderer read the
// settings when they next run. SetFilterGraph would not do here: it returns at once for the same
// graph.
void TVideoWindow::Reregister() {
    if (!graph_ || !graph_->Active()) return;
    graph_->RemoveFilterProvider(this);
    graph_->InsertFilterProvider(this);
}

void TVideoWindow::Notification(TComponent* component, TOperation operation) {
    TCustomControl::Notification(component, operation);
    // Only the pointer is cleared; the graph is going away, so there is nothing to unregister
    // from.
    if (operation == opRemove && component == graph_) graph_ = nullptr;
}

TIntfPtr<IBaseFilter> TVideoWindow::GetFilter() { return TIntfPtr<IBaseFilter>(renderer_.get()); }

void TVideoWindow::NotifyFilter(TFilterOperation operation, int) {
    switch (operation) {
    case foAdding: CreateRenderer(); break;
    case foAdded: AttachRenderer(); break;
    case foRemoving: DetachRenderer(); break;
    case foRemoved: renderer_.Reset(); break;
    case foRefresh: Reregister(); break;
    }
}

void TVideoWindow::CreateRenderer() {
    // Thrown before renderer_ is assigned, so no renderer is created for this mode.
    if (mode_ == vmVMR && vmrOptions_->Mode() == vmrRenderless)
        throw EDSKitException(u"Allocator class not set.", E_FAIL);
    renderer_ = MakeIntf<TVideoRenderer>();
}

void TVideoWindow::AttachRenderer() {
    if (!renderer_) return;
    renderer_->SetWindow(Handle(), true);
    renderer_->SetDestination(PictureArea());
    renderer_->SetKeepAspect(vmrOptions_->KeepAspectRatio());
    renderer_->SetVisible(Visible());
}

void TVideoWindow::DetachRenderer() {
    if (!renderer_) return;
    // The order matters: full screen ends while the renderer still has its window, and the filter
    // stops before its pins disconnect, which DirectShow refuses on a running filter. fullScreen_
    // stays set, so a later start can enter full screen again.
    if (inFullScreen_) LeaveFullScreen();
    CheckDirectShowResult(renderer_->Stop());
    const TPinList pins(renderer_.get());
    for (int i = 0; i < pins.Count(); ++i) CheckDirectShowResult(pins.Items(i)->Disconnect());
    renderer_->SetWindow(nullptr);
}

RECT TVideoWindow::PictureArea() {
    const TRect client = ClientRect();
    return RECT{client.Left, client.Top, client.Right, client.Bottom};
}

// OnPaint comes last so that it draws over the picture; it also runs when there is no renderer.
void TVideoWindow::Paint() {
    if (renderer_) renderer_->Draw(Canvas()->Handle());
    if (OnPaint) OnPaint(this);
}

void TVideoWindow::Resize() {
    TCustomControl::Resize();
    if (!renderer_) return;
    renderer_->SetDestination(PictureArea());
    Invalidate();
}

void TVideoWindow::VisibleChanging() {
    TCustomControl::VisibleChanging();
    // Called before the change takes effect, so the coming state is the opposite of Visible(): a
    // shown control about to hide passes false.
    if (renderer_) renderer_->SetVisible(!Visible());
}
