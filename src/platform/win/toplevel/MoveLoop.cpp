#include <algorithm>
#include <cstdlib>
#include <optional>

#include "platform/win/core/Tree.h"
#include "platform/win/input/Input.h"
#include "platform/win/message/Messages.h"
#include "platform/win/paint/Surface.h"
#include "platform/win/system/SystemMetrics.h"
#include "platform/win/toplevel/Defaults.h"
#include "platform/win/window/Windows.h"

namespace {

// Moves the window with the pointer, or with Edge (a WMSZ_ value) sizes it
// by that edge or corner.
class TSizeMoveLoop {
public:
    TSizeMoveLoop(TWindow* w, POINT start, UINT edge)
        : w_(w), hwnd_(w->handle), start_(start), startRect_(ScreenRect(w)), edge_(edge) {}

    // Pointer: where the pointer is as the loop starts.
    void Run(POINT pointer) {
        Deliver(w_, WM_ENTERSIZEMOVE, 0, 0);
        if (!LocalWindow(hwnd_)) return;
        if (edge_ && HasTrackLimits(w_)) limits_ = MinMaxInfoOf(w_);
        if (pointer.x != start_.x || pointer.y != start_.y) Follow(pointer);
        TModalLoopOptions options;
        options.capture = hwnd_;
        options.filter = [this](MSG& msg) { return Filter(msg); };
        RunModalLoop([this] { return ended_ || !LocalWindow(hwnd_); }, options);
        if (LocalWindow(hwnd_)) Deliver(w_, WM_EXITSIZEMOVE, 0, 0);
    }

private:
    // Screen rectangle to the parent's client coordinates.
    void MoveTo(RECT screen) {
        const POINT origin = ClientOrigin(w_->parent);
        SetWindowPos(hwnd_, nullptr, screen.left - (IsTopLevel(w_) ? 0 : origin.x),
                     screen.top - (IsTopLevel(w_) ? 0 : origin.y), screen.right - screen.left,
                     screen.bottom - screen.top, (edge_ ? 0 : SWP_NOSIZE) | SWP_NOZORDER | SWP_NOACTIVATE);
    }

    bool DragsLeft() const { return edge_ == WMSZ_LEFT || edge_ == WMSZ_TOPLEFT || edge_ == WMSZ_BOTTOMLEFT; }
    bool DragsTop() const { return edge_ == WMSZ_TOP || edge_ == WMSZ_TOPLEFT || edge_ == WMSZ_TOPRIGHT; }

    // The dragged edges stop where the tracking sizes cut the rectangle, so
    // the opposite edges stay where they are (the window would keep to the
    // sizes anyway, but from its top-left corner).
    void StopAtTrackLimits(RECT& r) const {
        if (!limits_) return;
        const auto limit = [](LONG size, LONG least, LONG most) { return std::max(std::min(size, most), least); };
        const LONG width = limit(r.right - r.left, limits_->ptMinTrackSize.x, limits_->ptMaxTrackSize.x);
        const LONG height = limit(r.bottom - r.top, limits_->ptMinTrackSize.y, limits_->ptMaxTrackSize.y);
        if (DragsLeft()) r.left = r.right - width;
        else r.right = r.left + width;
        if (DragsTop()) r.top = r.bottom - height;
        else r.bottom = r.top + height;
    }

    void Follow(POINT pt) {
        RECT r = startRect_;
        const int dx = pt.x - start_.x, dy = pt.y - start_.y;
        if (!edge_) {
            r = RECT{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
            Deliver(w_, WM_MOVING, 0, LPARAM(&r));
        } else {
            if (DragsLeft()) r.left += dx;
            if (edge_ == WMSZ_RIGHT || edge_ == WMSZ_TOPRIGHT || edge_ == WMSZ_BOTTOMRIGHT) r.right += dx;
            if (DragsTop()) r.top += dy;
            if (edge_ == WMSZ_BOTTOM || edge_ == WMSZ_BOTTOMLEFT || edge_ == WMSZ_BOTTOMRIGHT) r.bottom += dy;
            StopAtTrackLimits(r);
            Deliver(w_, WM_SIZING, edge_, LPARAM(&r));
            StopAtTrackLimits(r);
        }
        if (LocalWindow(hwnd_)) MoveTo(r);
    }

    bool Filter(MSG& msg) {
        switch (msg.message) {
        case WM_MOUSEMOVE: Follow(msg.pt); return true;
        case WM_LBUTTONUP:
            Follow(msg.pt);
            ended_ = true;
            return true;
        case WM_KEYDOWN:
            if (msg.wParam == VK_ESCAPE) {
                MoveTo(startRect_);
                ended_ = true;
            } else if (msg.wParam == VK_RETURN) {
                ended_ = true;
            }
            return true;
        case WM_KEYUP:
        case WM_CHAR: return true;
        default: return msg.message >= WM_MOUSEFIRST && msg.message <= WM_MOUSELAST;
        }
    }

    TWindow* w_;
    HWND hwnd_;
    POINT start_;
    RECT startRect_;
    UINT edge_;
    std::optional<MINMAXINFO> limits_; // asked at the start when sizing a window that keeps to them
    bool ended_ = false;
};

// Where the pointer left the drag distance around a press at Start (screen)
// with the left button held; nothing for a click: the button released first
// (or Escape pressed, or the capture taken). A desktop asked to move the
// window on a click would wait for a release already gone, and move the
// window with the pointer until the next click.
std::optional<POINT> DragFrom(HWND hwnd, POINT start) {
    const int cx = GetSystemMetrics(SM_CXDRAG), cy = GetSystemMetrics(SM_CYDRAG);
    std::optional<POINT> dragged;
    bool clicked = false;
    TModalLoopOptions options;
    options.capture = hwnd;
    options.filter = [&](MSG& msg) {
        switch (msg.message) {
        case WM_MOUSEMOVE:
            if (std::abs(msg.pt.x - start.x) >= cx || std::abs(msg.pt.y - start.y) >= cy) dragged = msg.pt;
            return true;
        case WM_LBUTTONUP: clicked = true; return true;
        case WM_KEYDOWN:
            clicked = msg.wParam == VK_ESCAPE;
            return true;
        case WM_KEYUP:
        case WM_CHAR: return true;
        default: return msg.message >= WM_MOUSEFIRST && msg.message <= WM_MOUSELAST;
        }
    };
    RunModalLoop([&] { return dragged || clicked || !LocalWindow(hwnd); }, options);
    return LocalWindow(hwnd) ? dragged : std::nullopt;
}

// Moves W (Edge 0) or sizes it by Edge with the pointer from Start; one
// started by a press whose button is still held waits for the drag first.
void TrackPointer(TWindow* w, UINT edge, POINT start, bool pressed) {
    const HWND hwnd = w->handle;
    TWindowHold hold(w);
    POINT pointer = start;
    if (pressed && GetKeyState(VK_LBUTTON) < 0) {
        const std::optional<POINT> dragged = DragFrom(hwnd, start);
        if (!dragged) return;
        pointer = *dragged;
    }
    if (IsTopLevel(w) && (edge ? Presenter()->StartSystemResize(hwnd, edge) : Presenter()->StartSystemMove(hwnd)))
        return;
    TSizeMoveLoop(w, start, edge).Run(pointer);
}

} // namespace

void MoveWithPointer(TWindow* w, POINT start, bool pressed) { TrackPointer(w, 0, start, pressed); }

void SizeWithPointer(TWindow* w, UINT edge, POINT start) {
    if (edge < WMSZ_LEFT || edge > WMSZ_BOTTOMRIGHT) return;
    TrackPointer(w, edge, start, true);
}
