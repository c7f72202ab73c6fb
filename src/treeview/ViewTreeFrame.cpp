// The tree's window frame and painting messages. The header lives in the
// non-client area above the rows: WM_NCCALCSIZE makes room for it, WM_NCHITTEST
// answers HTBORDER over it (so its clicks come as non-client messages, which
// the header handles), and WM_NCPAINT draws it with the BorderWidth frame in
// BorderColor around header and rows.

#include "platform/ui/Canvas.h"
#include "platform/ui/Drag.h"
#include "platform/win/Constants.h"
#include "platform/win/User.h"
#include "treeview/BaseViewTree.h"

namespace {

// Paint options of WM_PRINTCLIENT: the rows as the window shows them, without column colours.
constexpr TPaintTreeOptions kPrintClientOptions{ipBackground, ipDrawFocusRect, ipDrawSelection, ipDrawDropMark,
                                                ipGridLines};

} // namespace

void TBaseViewTree::WMNCCalcSize(TMessage& message) {
    InheritedMessage(message);
    if (!header_ || !header_->Visible()) return;
    auto* r = reinterpret_cast<RECT*>(message.LParam);
    r->top = std::min(r->top + header_->Height(), r->bottom);
}

void TBaseViewTree::WMNCHitTest(TMessage& message) {
    InheritedMessage(message);
    if (!header_ || !header_->Visible() || ComponentState().Contains(csDesigning)) return;
    const TPoint p = ScreenToClient(TPoint{int16_t(LOWORD(message.LParam)), int16_t(HIWORD(message.LParam))});
    if (header_->PointInHeader(p)) message.Result = HTBORDER;
}

// Above the rows and, on the right, over a vertical scroll bar, which starts below the header.
TRect TBaseViewTree::WindowHeaderRect() {
    RECT window{};
    GetWindowRect(Handle(), &window);
    POINT origin{0, 0};
    ::ClientToScreen(Handle(), &origin);
    const int left = origin.x - window.left, top = origin.y - window.top;
    const int height = header_ && header_->Visible() ? header_->Height() : 0;
    const bool barOnRight = (GetWindowLongW(Handle(), GWL_STYLE) & WS_VSCROLL) &&
                            !(GetWindowLongW(Handle(), GWL_EXSTYLE) & WS_EX_LEFTSCROLLBAR);
    const int bar = barOnRight ? GetSystemMetrics(SM_CXVSCROLL) : 0;
    return TRect{left, top - height, left + ClientWidth() + bar, top};
}

TSize TBaseViewTree::BorderDimensions() {
    const LONG style = GetWindowLongW(Handle(), GWL_STYLE);
    TSize size;
    if (style & WS_BORDER) size = {size.cx - 1, size.cy - 1};
    if (style & WS_THICKFRAME)
        size = {size.cx - GetSystemMetrics(SM_CXDLGFRAME), size.cy - GetSystemMetrics(SM_CYDLGFRAME)};
    if (GetWindowLongW(Handle(), GWL_EXSTYLE) & WS_EX_CLIENTEDGE)
        size = {size.cx - GetSystemMetrics(SM_CXEDGE), size.cy - GetSystemMetrics(SM_CYEDGE)};
    return size;
}

void TBaseViewTree::WMNCPaint(TMessage& message) {
    // The window system's frame and scroll bars and the framework's bevels; the tree draws
    // the header and the border.
    InheritedMessage(message);
    HDC dc = GetWindowDC(Handle());
    DrawHeaderInFrame(dc);
    PaintBorder(dc);
    ReleaseDC(Handle(), dc);
}

void TBaseViewTree::DrawHeaderInFrame(HDC dc) {
    if (!header_ || !header_->Visible()) return;
    const TRect header = WindowHeaderRect();
    POINT previous{};
    SetViewportOrgEx(dc, header.Left, header.Top, &previous);
    header_->Columns()->DrawHeader(dc, TRect{0, 0, header.Width(), header.Height()}, -EffectiveOffsetX());
    SetViewportOrgEx(dc, previous.x, previous.y, nullptr);
}

// BorderWidth pixels in BorderColor around header and rows.
void TBaseViewTree::PaintBorder(HDC dc) {
    const int border = BorderWidth();
    if (border <= 0) return;
    const TRect header = WindowHeaderRect();
    const RECT inner{header.Left, header.Top, header.Right, header.Bottom + ClientHeight()};
    const RECT outer{inner.left - border, inner.top - border, inner.right + border, inner.bottom + border};
    HBRUSH brush = CreateSolidBrush(ColorToRGB(colors_->Color(TVTColors::BorderColor)));
    const int saved = SaveDC(dc);
    ExcludeClipRect(dc, inner.left, inner.top, inner.right, inner.bottom);
    FillRect(dc, &outer, brush);
    RestoreDC(dc, saved);
    DeleteObject(HGDIOBJ(brush));
}

void TBaseViewTree::WMEraseBkgnd(TMessage& message) { message.Result = 1; }

void TBaseViewTree::WMPaint(TMessage& message) {
    TDragObject* dragged = states_.Contains(tsVCLDragging) ? vclDragObject_ : nullptr;
    if (dragged) dragged->HideDragImage();
    if (message.WParam != 0) {
        updateRect_ = ClientRect();
    } else {
        RECT r{};
        GetUpdateRect(Handle(), &r, FALSE);
        updateRect_ = TRect{r.left, r.top, r.right, r.bottom};
    }
    InheritedMessage(message);
    if (dragged) dragged->ShowDragImage();
}

void TBaseViewTree::WMPrintClient(TMessage& message) {
    if ((message.LParam & PRF_CHECKVISIBLE) && !IsWindowVisible(Handle())) return;
    TCanvas canvas;
    canvas.SetHandle(HDC(message.WParam));
    RenderClient(&canvas, ClientRect(), kPrintClientOptions);
    canvas.SetHandle(nullptr);
}

void TBaseViewTree::WMPrint(TMessage& message) {
    if (!(message.LParam & PRF_CHECKVISIBLE) || IsWindowVisible(Handle())) DrawHeaderInFrame(HDC(message.WParam));
    InheritedMessage(message);
}
