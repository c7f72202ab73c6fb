// The video window in full screen: the window the renderer draws in leaves
// its parent and becomes a top-level window of the screen's size, without
// caption, frame or edges; the desktop shows such a window in its
// full-screen state. Leaving, it goes back into its parent with its own
// styles, at the bounds the layout gave it meanwhile.

#include "platform/media/GraphUtil.h"
#include "platform/ui/Menus.h"
#include "platform/ui/Screen.h"
#include "platform/win/input/Input.h"
#include "platform/win/window/Windows.h"
#include "preview/VideoWindow.h"

namespace {

// Caption and sizing frame, which a full-screen window has none of.
constexpr DWORD kCaptionAndFrame = WS_CAPTION | WS_THICKFRAME;
constexpr DWORD kEdges = WS_EX_STATICEDGE | WS_EX_CLIENTEDGE | WS_EX_WINDOWEDGE | WS_EX_DLGMODALFRAME;

// Hidden while it changes parents, the desktop sees the window only where it ends up.
void HideBeforeTheMove(HWND window) {
    SetWindowPos(window, nullptr, 0, 0, 0, 0, SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

} // namespace

UI_MESSAGE_MAP(TVideoWindow, t) { t.On<&TVideoWindow::WMContextMenu>(WM_CONTEXTMENU); }

void TVideoWindow::SetFullScreen(bool value) {
    fullScreen_ = value;
    ApplyFullScreen();
}

void TVideoWindow::SetFullScreenTopMost(bool value) {
    fullScreenTopMost_ = value;
    if (inFullScreen_) ApplyFullScreen();
}

void TVideoWindow::ControlEvent(TControlEvent event, int) {
    if (event == cePlay) ApplyFullScreen();
}

void TVideoWindow::GraphEvent(long code, LONG_PTR, LONG_PTR) {
    if (code == EC_PALETTE_CHANGED) ApplyFullScreen();
}

bool TVideoWindow::CanShowFullScreen() {
    if (!renderer_ || !renderer_->Window() || (mode_ == vmVMR && vmrOptions_->Mode() == vmrWindowless)) return false;
    const TPinList pins(renderer_.get());
    for (int i = 0; i < pins.Count(); ++i)
        if (pins.Connected(i)) return true;
    return false;
}

void TVideoWindow::ApplyFullScreen() {
    if (fullScreen_ && CanShowFullScreen())
        EnterFullScreen();
    else if (inFullScreen_)
        LeaveFullScreen();
}

void TVideoWindow::EnterFullScreen() {
    const HWND window = Handle();
    if (!inFullScreen_) {
        savedStyle_ = DWORD(GetWindowLongW(window, GWL_STYLE));
        savedExStyle_ = DWORD(GetWindowLongW(window, GWL_EXSTYLE));
        savedBounds_ = BoundsRect();
        inFullScreen_ = true;
        HideBeforeTheMove(window);
        ::SetParent(window, nullptr);
    }
    const DWORD shown = DWORD(GetWindowLongW(window, GWL_STYLE)) & WS_VISIBLE;
    SetWindowLongW(window, GWL_STYLE, LONG((savedStyle_ & ~(WS_CHILD | kCaptionAndFrame | WS_VISIBLE)) | shown));
    SetWindowLongW(window, GWL_EXSTYLE,
                   LONG((savedExStyle_ & ~kEdges) | (fullScreenTopMost_ ? WS_EX_TOPMOST : 0)));
    const UINT show = savedStyle_ & WS_VISIBLE ? SWP_SHOWWINDOW : 0;
    SetWindowPos(window, fullScreenTopMost_ ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, Screen().Width(),
                 Screen().Height(), SWP_FRAMECHANGED | show);
}

void TVideoWindow::LeaveFullScreen() {
    inFullScreen_ = false;
    const HWND window = Handle();
    HideBeforeTheMove(window);
    ::SetParent(window, Parent() ? Parent()->Handle() : ParentWindow());
    SetWindowLongW(window, GWL_STYLE, LONG((savedStyle_ | WS_CHILD | WS_CLIPSIBLINGS) & ~WS_VISIBLE));
    SetWindowLongW(window, GWL_EXSTYLE, LONG(savedExStyle_));
    const UINT show = savedStyle_ & WS_VISIBLE ? SWP_SHOWWINDOW : 0;
    SetWindowPos(window, HWND_TOP, savedBounds_.Left, savedBounds_.Top, savedBounds_.Width(), savedBounds_.Height(),
                 SWP_NOACTIVATE | SWP_FRAMECHANGED | show);
}

void TVideoWindow::SetBounds(int left, int top, int width, int height) {
    if (!inFullScreen_) return TCustomControl::SetBounds(left, top, width, height);
    savedBounds_ = TRect{left, top, left + width, top + height};
}

void TVideoWindow::DestroyWnd() {
    // A new window is made a child of the parent again.
    inFullScreen_ = false;
    TCustomControl::DestroyWnd();
}

TPoint TVideoWindow::EventPosition(int x, int y) const {
    if (!inFullScreen_) return {x, y};
    POINT cursor{};
    GetCursorPos(&cursor);
    return {cursor.x, cursor.y};
}

void TVideoWindow::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    const TPoint at = EventPosition(x, y);
    TCustomControl::MouseDown(button, shift, at.X, at.Y);
}

void TVideoWindow::MouseMove(TShiftState shift, int x, int y) {
    const TPoint at = EventPosition(x, y);
    TCustomControl::MouseMove(shift, at.X, at.Y);
}

void TVideoWindow::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    const TPoint at = EventPosition(x, y);
    TCustomControl::MouseUp(button, shift, at.X, at.Y);
}

void TVideoWindow::WMContextMenu(TMessage& message) {
    TPopupMenu* menu = PopupMenu();
    if (!inFullScreen_ || !menu || !menu->AutoPopup()) return InheritedMessage(message);
    POINT cursor{};
    GetCursorPos(&cursor);
    menu->SetPopupComponent(this);
    menu->Popup(cursor.x, cursor.y);
    message.Result = 1;
}
