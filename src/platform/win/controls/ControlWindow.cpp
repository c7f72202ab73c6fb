/*
 * Carries a control's messages to the window that should hear them, and holds helpers for
 * measuring fonts and tracking the mouse. The three senders look up their receiver through
 * NotifyTarget on each call, so a change by SetNotifyTarget counts from the next message.
 * Redirected popups sit in one map shared by all threads; its lock is released before anything is
 * sent, so a receiver may call back in here.
 */
#include "platform/win/controls/ControlWindow.h"

#include <mutex>
#include <unordered_map>

namespace {

std::mutex targetsMutex;
std::unordered_map<HWND, HWND> targets;

} // namespace

int FontHeight(HWND control, HFONT font) {
    const HDC dc = GetDC(control);
    const HGDIOBJ old = font ? SelectObject(dc, ToGdiObject(font)) : nullptr;
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    if (old) SelectObject(dc, old);
    ReleaseDC(control, dc);
    return metrics.tmHeight;
}

HWND NotifyTarget(HWND control) {
    // A child returns before the map is consulted, so SetNotifyTarget has no effect on it.
    if (GetWindowLongPtrW(control, GWL_STYLE) & WS_CHILD) return GetParent(control);
    {
        std::lock_guard lock(targetsMutex);
        if (auto it = targets.find(control); it != targets.end()) return it->second;
    }
    return reinterpret_cast<HWND>(GetWindowLongPtrW(control, GWLP_HWNDPARENT));
}

void SetNotifyTarget(HWND popup, HWND target) {
    std::lock_guard lock(targetsMutex);
    if (target)
        targets[popup] = target;
    else
        targets.erase(popup);
}

void TrackHoverAndLeave(HWND control, POINT pt) {
    RECT client;
    GetClientRect(control, &client);
    // Right and bottom are exclusive: in a client area 100 wide, x = 99 is inside and 100 is not.
    if (pt.x < client.left || pt.x >= client.right || pt.y < client.top || pt.y >= client.bottom) return;
    TRACKMOUSEEVENT query{sizeof(TRACKMOUSEEVENT), TME_QUERY, nullptr, 0};
    TrackMouseEvent(&query);
    // Once the hover has fired, the leave request still stands, so further moves stop here and do
    // not ask for another hover until the pointer has left.
    if (query.hwndTrack == control && (query.dwFlags & TME_LEAVE) && !(query.dwFlags & TME_NONCLIENT)) return;
    TRACKMOUSEEVENT track{sizeof(TRACKMOUSEEVENT), TME_HOVER | TME_LEAVE, control, HOVER_DEFAULT};
    TrackMouseEvent(&track);
}

void NotifyParent(HWND control, WORD code) {
    const HWND target = NotifyTarget(control);
    if (!target) return;
    // Only 16 bits of the id fit beside the code: 0x12345 arrives as 0x2345.
    const WORD id = WORD(GetWindowLongPtrW(control, GWLP_ID));
    SendMessageW(target, WM_COMMAND, MAKEWPARAM(id, code), reinterpret_cast<LPARAM>(control));
}

LRESULT SendNotify(HWND control, UINT code, NMHDR& header) {
    header.hwndFrom = control;
    header.idFrom = UINT_PTR(GetDlgCtrlID(control));
    header.code = code;
    const HWND target = NotifyTarget(control);
    return target ? SendMessageW(target, WM_NOTIFY, WPARAM(header.idFrom), reinterpret_cast<LPARAM>(&header)) : 0;
}

HBRUSH ControlColorBrush(HWND control, HDC dc, UINT message) {
    const HWND target = NotifyTarget(control);
    const WPARAM w = reinterpret_cast<WPARAM>(dc);
    const LPARAM l = reinterpret_cast<LPARAM>(control);
    LRESULT brush = target ? SendMessageW(target, message, w, l) : 0;
    if (!brush) brush = DefWindowProcW(control, message, w, l);
    return reinterpret_cast<HBRUSH>(brush);
}
