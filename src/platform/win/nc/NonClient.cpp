/*
 * Carries out the default non-client behaviour: measuring the client area, painting the frame and
 * menu bar, printing a window with its children and owned windows, tracking caption activation,
 * and turning presses on the frame into WM_SYSCOMMAND. Painting opens a context over the whole
 * window and closes it afterwards, while printing moves the origin of the caller's context and
 * moves it back by the same amount. Children and owned windows are gathered as handles and looked
 * up again one at a time, because the messages sent between them can destroy windows.
 */
#include "platform/win/nc/NonClient.h"

#include "platform/win/core/Tree.h"
#include "platform/win/gdi/WindowDc.h"
#include "platform/win/menus/MenuBar.h"
#include "platform/win/message/Messages.h"
#include "platform/win/nc/CurrentFramePainter.h"
#include "platform/win/nc/Frame.h"
#include "platform/win/paint/Paint.h"
#include "platform/win/paint/PaintInternal.h"

namespace {

// What of the frame a WM_NCPAINT asks for, window coordinates.
TRegion FramePart(TWindow* w, WPARAM wParam) {
    TRegion frame = FrameArea(w);
    if (wParam == 1) return frame;
    const TRegion* part = RegionOfHandle(reinterpret_cast<HRGN>(wParam));
    // A handle that names no known region falls back to the whole frame.
    if (!part) return frame;
    TRegion inWindow = *part;
    const POINT origin = WindowOrigin(w);
    // With the window at (100, 50), a region starting at screen (110, 60) starts at (10, 10) here.
    inWindow.Offset(-origin.x, -origin.y);
    return frame & inWindow;
}

// Sends WM_PRINT to Target with the context's origin at its corner (or its
// client origin without PRF_NONCLIENT), Offset away from the current origin.
void PrintAt(HDC dc, TWindow* target, POINT offset, LPARAM flags) {
    if (!(flags & PRF_NONCLIENT)) offset = POINT{offset.x + target->client.left, offset.y + target->client.top};
    if (!ShiftDCOrigin(dc, offset.x, offset.y)) return;
    SendMessageW(target->handle, WM_PRINT, WPARAM(dc), flags);
    // Undoing the shift lets the next sibling's offset count from the same origin.
    ShiftDCOrigin(dc, -offset.x, -offset.y);
}

} // namespace

LRESULT DefaultNcCalcSize(TWindow* w, WPARAM wParam, LPARAM lParam) {
    if (!lParam) return 0;
    // With wParam TRUE, rgrc[0] is the proposed window rectangle on entry and must hold the client
    // rectangle on return, so it is rewritten in place.
    RECT& r = wParam ? reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam)->rgrc[0] : *reinterpret_cast<RECT*>(lParam);
    r = DefaultClientRect(w, r);
    return 0;
}

void DefaultNcPaint(TWindow* w, WPARAM wParam) {
    const std::shared_ptr<IFramePainter> painter = FramePainter();
    if (!painter) return;
    const HDC dc = OpenWindowDC(w, FramePart(w, wParam));
    painter->PaintFrame(dc, FrameLookOf(w));
    PaintMenuBarOf(w, dc);
    CloseWindowDC(dc);
}

LRESULT DefaultPrint(TWindow* w, HDC dc, LPARAM flags) {
    const HWND hwnd = w->handle;
    if ((flags & PRF_CHECKVISIBLE) && !VisibleDeep(w)) return 0;
    const bool frame = (flags & PRF_NONCLIENT) != 0;
    if (frame) {
        if (const std::shared_ptr<IFramePainter> painter = FramePainter()) {
            painter->PaintFrame(dc, FrameLookOf(w));
            PaintMenuBarOf(w, dc);
        }
        // From here on the origin is the client corner, which the children's rectangles count
        // from.
        if (!ShiftDCOrigin(dc, w->client.left, w->client.top)) return 0;
    }
    if (flags & PRF_ERASEBKGND) Deliver(w, WM_ERASEBKGND, WPARAM(dc), 0);
    // The erase handler may have destroyed the window, so the handle is checked again before each
    // later part.
    if ((flags & PRF_CLIENT) && LocalWindow(hwnd)) Deliver(w, WM_PRINTCLIENT, WPARAM(dc), flags);
    if ((flags & PRF_CHILDREN) && LocalWindow(hwnd)) {
        std::vector<HWND> children;
        // Walking from the last child upwards prints lower siblings first, so upper ones cover
        // them.
        for (TWindow* c = w->children.last; c; c = c->above) children.push_back(c->handle);
        for (HWND h : children)
            if (TWindow* c = LocalWindow(h); c && (c->style & WS_VISIBLE))
                PrintAt(dc, c, POINT{c->rect.left, c->rect.top}, flags);
    }
    if (frame) ShiftDCOrigin(dc, -w->client.left, -w->client.top);
    if ((flags & PRF_OWNED) && LocalWindow(hwnd)) {
        // The offsets must count from where the context's origin stands now: an owned window at
        // (300, 200) and an origin at (100, 50) give (200, 150).
        const POINT origin = frame ? WindowOrigin(w) : ClientOrigin(w);
        std::vector<HWND> owned;
        for (TWindow* t = CurrentQueue().tops.last; t; t = t->above)
            if (t->owner == w && (t->style & WS_VISIBLE)) owned.push_back(t->handle);
        for (HWND h : owned)
            if (TWindow* t = LocalWindow(h)) {
                const POINT at = WindowOrigin(t);
                PrintAt(dc, t, POINT{at.x - origin.x, at.y - origin.y}, flags);
            }
    }
    return 0;
}

void RedrawCaption(TWindow* w) {
    const RECT bar = FrameLayoutOf(w).caption;
    if (bar.right <= bar.left || bar.bottom <= bar.top) return;
    TRegion area(bar);
    // Invalidate takes client coordinates, so a caption above the client area gets a negative top.
    area.Offset(-w->client.left, -w->client.top);
    Invalidate(w, area, RDW_INVALIDATE | RDW_FRAME);
}

LRESULT DefaultNcActivate(TWindow* w, WPARAM active) {
    // Both sides are compared as truth values, so a repeated activation causes no redraw.
    if (w->captionActive != (active != FALSE)) {
        w->captionActive = active != FALSE;
        RedrawCaption(w);
    }
    return TRUE;
}

void DefaultNcLeftButtonDown(TWindow* w, WPARAM hit, LPARAM lParam) {
    // HTTOP (12) gives 12 - 10 + 1 = 3, which is WMSZ_TOP.
    if (hit >= HTLEFT && hit <= HTBOTTOMRIGHT) {
        // WMSZ_LEFT ... WMSZ_BOTTOMRIGHT follow the hit-test codes' order.
        SendMessageW(w->handle, WM_SYSCOMMAND, SC_SIZE | (hit - HTLEFT + WMSZ_LEFT), lParam);
        return;
    }
    // The hit code travels in the low four bits of the command: SC_MOVE with HTCAPTION is 0xF012.
    switch (hit) {
    case HTCLOSE:
    case HTMINBUTTON:
    case HTMAXBUTTON:
    case HTHELP: PressCaptionButton(w, int(hit), lParam); break;
    case HTSYSMENU: SendMessageW(w->handle, WM_SYSCOMMAND, SC_MOUSEMENU | HTSYSMENU, lParam); break;
    case HTVSCROLL: SendMessageW(w->handle, WM_SYSCOMMAND, SC_VSCROLL | HTVSCROLL, lParam); break;
    case HTHSCROLL: SendMessageW(w->handle, WM_SYSCOMMAND, SC_HSCROLL | HTHSCROLL, lParam); break;
    case HTCAPTION: SendMessageW(w->handle, WM_SYSCOMMAND, SC_MOVE | HTCAPTION, lParam); break;
    case HTMENU: SendMessageW(w->handle, WM_SYSCOMMAND, SC_MOUSEMENU | HTMENU, lParam); break;
    default: break;
    }
}
