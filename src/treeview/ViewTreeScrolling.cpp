// The wheel and the scroll bars: how far a notch, a line, a page or the thumb
// moves the rows.

#include <cmath>

#include "platform/ui/ControlMessages.h"
#include "platform/win/User.h"
#include "treeview/BaseViewTree.h"

namespace {
// The system's wheel setting for "one page per notch".
constexpr UINT kWheelPageScroll = UINT(-1);

// Scroll messages carry the thumb position in 16 bits only; asking the bar gives the full 32-bit
// value, which tall trees need.
int ScrollBarTrackPosition(HWND hwnd, int bar) {
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_TRACKPOS;
    GetScrollInfo(hwnd, bar, &info);
    return info.nTrackPos;
}
} // namespace

void TBaseViewTree::CMMouseWheel(TMessage& message) {
    EndWheelPan();
    InheritedMessage(message);
    // A nonzero result means the inherited handler has already dealt with the wheel.
    if (message.Result != 0) return;
    message.Result = 1;
    const TCMMouseWheel wheel(message);
    const TShiftState shift = KeysToShiftState(wheel.Keys());
    const double factor = double(wheel.WheelDelta()) / WHEEL_DELTA;
    // Stays at 3 if the system call fails.
    UINT lines = 3;
    SystemParametersInfoW(SPI_GETWHEELSCROLLLINES, 0, &lines, 0);
    const bool byPage = shift.Contains(ssCtrl) || lines == kWheelPageScroll;
    // Shift, or rows that all fit the window, send the wheel to horizontal scrolling below.
    if (rangeY_ > ClientHeight() && !shift.Contains(ssShift)) {
        // One notch towards the user has factor -1; with 3 lines and a node height of 20 that is
        // -60, so the rows move up. Finer wheels send parts of a notch: a delta of 30 gives 15
        // pixels.
        const double amount = byPage ? ClientHeight() * factor : double(lines) * factor * defaultNodeHeight_;
        ScrollToOffsetY(offsetY_ + int(std::trunc(amount)));
        return;
    }
    TViewTreeColumns* columns = Header()->Columns();
    const double amount = byPage ? (ClientWidth() - columns->VisibleFixedWidth()) * factor
                                 : double(columns->AverageScrollableWidth()) * lines * factor;
    const int direction = BiDiMode() == bdLeftToRight ? 1 : -1;
    ScrollToOffsetX(offsetX_ + direction * int(std::trunc(amount)));
}

void TBaseViewTree::WMHScroll(TMessage& message) {
    message.Result = 0;
    const int direction = BiDiMode() == bdLeftToRight ? 1 : -1;
    // Fixed columns take up window width, so a page is only what remains beside them.
    const int page = ClientWidth() - (HasHeaderColumns() ? header_->Columns()->VisibleFixedWidth() : 0);
    const int line = scrollBarOptions_->HorizontalIncrement();
    switch (LOWORD(message.WParam)) {
    case SB_LINELEFT: ScrollToOffsetX(offsetX_ + direction * line); break;
    case SB_LINERIGHT: ScrollToOffsetX(offsetX_ - direction * line); break;
    case SB_PAGELEFT: ScrollToOffsetX(offsetX_ + direction * page); break;
    case SB_PAGERIGHT: ScrollToOffsetX(offsetX_ - direction * page); break;
    case SB_LEFT: ScrollToOffsetX(0); break;
    // Offsets start at 0 and grow negative, so the far end is a negative range.
    case SB_RIGHT: ScrollToOffsetX(-rangeX_); break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: {
        ChangeTreeState({tsThumbTracking}, {});
        const int position = ScrollBarTrackPosition(Handle(), SB_HORZ);
        // Right-to-left trees count from the other end: with a client width of 300 and a range of
        // 1000, thumb position 700 means offset 0 and position 0 means -700. Left to right,
        // position 700 is simply -700.
        ScrollToOffsetX(direction > 0 ? -position : ClientWidth() + position - rangeX_);
        break;
    }
    case SB_ENDSCROLL:
        // The flag spans the whole drag and is cleared before the bar is synchronized.
        ChangeTreeState({}, {tsThumbTracking});
        SyncHorizontalScrollBar(false);
        break;
    default: break;
    }
}

void TBaseViewTree::WMVScroll(TMessage& message) {
    message.Result = 0;
    const int line = scrollBarOptions_->VerticalIncrement();
    switch (LOWORD(message.WParam)) {
    // Moving up adds to the offset, because offsetY_ is negative once the tree is scrolled down.
    case SB_LINEUP: ScrollToOffsetY(offsetY_ + line); break;
    case SB_LINEDOWN: ScrollToOffsetY(offsetY_ - line); break;
    case SB_PAGEUP: ScrollToOffsetY(offsetY_ + ClientHeight()); break;
    case SB_PAGEDOWN: ScrollToOffsetY(offsetY_ - ClientHeight()); break;
    case SB_TOP: ScrollToOffsetY(0); break;
    case SB_BOTTOM: ScrollToOffsetY(-int(root_->totalHeight)); break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
        ChangeTreeState({tsThumbTracking}, {});
        ScrollToOffsetY(-ScrollBarTrackPosition(Handle(), SB_VERT));
        break;
    case SB_ENDSCROLL:
        ChangeTreeState({}, {tsThumbTracking});
        SyncScrollBars(true);
        // RDW_FRAME takes effect only together with RDW_INVALIDATE; it has the non-client area,
        // where the scroll bars are, repainted too.
        RedrawWindow(Handle(), nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_NOERASE | RDW_NOCHILDREN);
        break;
    default: break;
    }
}
