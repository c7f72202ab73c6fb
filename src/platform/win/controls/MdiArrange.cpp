// Where the documents of a multiple-document client go: the cascade steps
// (also the place of a document made at CW_USEDEFAULT), tiling, the row of
// minimized documents at the bottom, and the scroll range that shows the
// client's scroll bars while documents lie outside it.

#include <algorithm>
#include <cmath>

#include "platform/win/controls/MdiClientWindow.h"

namespace {

// A line of the client's scroll bars, in pixels.
constexpr int kMdiScrollLine = 8;

RECT MdiClientArea(HWND hwnd) {
    RECT r{};
    GetClientRect(hwnd, &r);
    return r;
}

RECT MdiRectInParent(HWND hwnd, HWND parent) {
    RECT r{};
    GetWindowRect(hwnd, &r);
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

void MdiPlace(HWND hwnd, const RECT& r) {
    SetWindowPos(hwnd, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOZORDER | SWP_NOACTIVATE);
}

// The documents an arrangement moves: visible, not minimized, enabled unless
// disabled ones count too.
std::vector<HWND> MdiArranged(const std::vector<HWND>& documents, UINT how) {
    std::vector<HWND> result;
    for (const HWND h : documents)
        if (!IsIconic(h) && (!(how & MDITILE_SKIPDISABLED) || IsWindowEnabled(h))) result.push_back(h);
    return result;
}

} // namespace

// Each step lies a caption and a frame further in; the steps start again
// from the corner once a third of the height is used, and every window is as
// large as the client less the steps.
RECT TMdiClientWindow::CascadePlace(int index) const {
    const RECT area = MdiClientArea(hwnd_);
    const int step = GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYFRAME);
    const int steps = std::max(0, int(area.bottom) / (3 * step));
    const int offset = step * (index % (steps + 1));
    const int width = std::max(int(area.right) - steps * step, GetSystemMetrics(SM_CXMINTRACK));
    const int height = std::max(int(area.bottom) - steps * step, GetSystemMetrics(SM_CYMINTRACK));
    return RECT{offset, offset, offset + width, offset + height};
}

RECT TMdiClientWindow::CreationPlace(const MDICREATESTRUCTW& mcs) const {
    const RECT step = CascadePlace(int(order_.size()));
    RECT r{mcs.x, mcs.y, mcs.x + mcs.cx, mcs.y + mcs.cy};
    if (mcs.x == CW_USEDEFAULT) r = RECT{step.left, step.top, step.left + mcs.cx, step.top + mcs.cy};
    if (mcs.cx == CW_USEDEFAULT) {
        r.right = r.left + (step.right - step.left);
        r.bottom = r.top + (step.bottom - step.top);
    }
    return r;
}

void TMdiClientWindow::RestoreMaximized() {
    if (const HWND maximized = Maximized()) ShowWindow(maximized, SW_SHOWNOACTIVATE);
}

void TMdiClientWindow::ArrangeIcons() {
    ++arranging_;
    ArrangeIconicWindows(hwnd_);
    --arranging_;
}

BOOL TMdiClientWindow::Cascade(UINT how) {
    RestoreMaximized();
    const std::vector<HWND> documents = MdiArranged(Documents(true), how);
    ++arranging_;
    // From the bottom of the z-order: the active document takes the last step, on top.
    int index = 0;
    for (auto it = documents.rbegin(); it != documents.rend(); ++it) MdiPlace(*it, CascadePlace(index++));
    --arranging_;
    ArrangeIcons();
    RecalcScroll();
    return !documents.empty();
}

// The documents in groups of about the square root of their number, the last
// group taking what is left: columns side by side (MDITILE_VERTICAL) or rows
// one above the other, each divided among its members; the active one first.
BOOL TMdiClientWindow::Tile(UINT how) {
    RestoreMaximized();
    ArrangeIcons();
    const std::vector<HWND> all = Documents(true);
    const std::vector<HWND> documents = MdiArranged(all, how);
    if (documents.empty()) {
        RecalcScroll();
        return FALSE;
    }
    RECT area = MdiClientArea(hwnd_);
    // Above the row of minimized documents.
    for (const HWND h : all)
        if (IsIconic(h)) area.bottom = std::min(area.bottom, MdiRectInParent(h, hwnd_).top);
    const int count = int(documents.size());
    const int perGroup = std::max(1, int(std::sqrt(double(count))));
    const int groups = count / perGroup;
    const bool columns = !(how & MDITILE_HORIZONTAL);
    const int across = columns ? area.right - area.left : area.bottom - area.top;
    const int along = columns ? area.bottom - area.top : area.right - area.left;
    ++arranging_;
    int next = 0;
    for (int g = 0; g < groups; ++g) {
        const int members = g + 1 == groups ? count - next : perGroup;
        const int from = across * g / groups, to = across * (g + 1) / groups;
        for (int m = 0; m < members; ++m) {
            const int start = along * m / members, end = along * (m + 1) / members;
            const RECT r = columns ? RECT{area.left + from, area.top + start, area.left + to, area.top + end}
                                   : RECT{area.left + start, area.top + from, area.left + end, area.top + to};
            MdiPlace(documents[size_t(next++)], r);
        }
    }
    --arranging_;
    RecalcScroll();
    return TRUE;
}

void TMdiClientWindow::Resized() {
    ++arranging_;
    if (const HWND maximized = Maximized()) MdiPlace(maximized, MaximizedRect(maximized));
    ArrangeIconicWindows(hwnd_);
    --arranging_;
    RecalcScroll();
}

RECT TMdiClientWindow::MaximizedRect(HWND child) const {
    RECT r = MdiClientArea(hwnd_);
    AdjustWindowRectEx(&r, DWORD(GetWindowLongW(child, GWL_STYLE)), FALSE, DWORD(GetWindowLongW(child, GWL_EXSTYLE)));
    return r;
}

// The range of each bar spans the client and every visible document, in the
// client's coordinates: the position is always 0, the documents move.
void TMdiClientWindow::RecalcScroll() {
    if (recalculating_ || arranging_) return;
    recalculating_ = true;
    if (Maximized()) {
        ShowScrollBar(hwnd_, SB_BOTH, FALSE);
    } else {
        // Twice: one bar appearing narrows the room for the other.
        for (int pass = 0; pass < 2; ++pass) {
            const RECT view = MdiClientArea(hwnd_);
            RECT all = view;
            for (const HWND h : Documents(true)) {
                const RECT r = MdiRectInParent(h, hwnd_);
                all = RECT{std::min(all.left, r.left), std::min(all.top, r.top), std::max(all.right, r.right),
                           std::max(all.bottom, r.bottom)};
            }
            SCROLLINFO horizontal{sizeof horizontal, SIF_RANGE | SIF_PAGE | SIF_POS, int(all.left),
                                  int(all.right) - 1, UINT(view.right), 0, 0};
            SetScrollInfo(hwnd_, SB_HORZ, &horizontal, TRUE);
            SCROLLINFO vertical{sizeof vertical, SIF_RANGE | SIF_PAGE | SIF_POS, int(all.top), int(all.bottom) - 1,
                                UINT(view.bottom), 0, 0};
            SetScrollInfo(hwnd_, SB_VERT, &vertical, TRUE);
        }
    }
    recalculating_ = false;
}

void TMdiClientWindow::Scroll(int bar, WORD code, int position) {
    SCROLLINFO info{sizeof info, SIF_ALL, 0, 0, 0, 0, 0};
    if (!GetScrollInfo(hwnd_, bar, &info)) return;
    const int page = int(info.nPage);
    int by = 0;
    switch (code) {
    case SB_LINEUP: by = -kMdiScrollLine; break;
    case SB_LINEDOWN: by = kMdiScrollLine; break;
    case SB_PAGEUP: by = -page; break;
    case SB_PAGEDOWN: by = page; break;
    case SB_THUMBPOSITION: by = position - info.nPos; break;
    case SB_TOP: by = info.nMin - info.nPos; break;
    case SB_BOTTOM: by = info.nMax - page + 1 - info.nPos; break;
    default: return; // the thumb is followed when it is let go
    }
    by = std::clamp(by, info.nMin - info.nPos, std::max(0, info.nMax - page + 1 - info.nPos));
    if (by == 0) return;
    ++arranging_;
    ScrollWindowEx(hwnd_, bar == SB_HORZ ? -by : 0, bar == SB_VERT ? -by : 0, nullptr, nullptr, nullptr, nullptr,
                   SW_SCROLLCHILDREN | SW_INVALIDATE | SW_ERASE);
    --arranging_;
    RecalcScroll();
}
