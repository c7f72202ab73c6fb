/*
 * Answers metric and parameter queries from constants, combined with what the desktop reports.
 * SetDesktopMetrics normalizes a report, stores it in one process-wide TDesktop and announces the
 * change; the queries that depend on the desktop then read copies of that state under its mutex.
 * The settable parameters live apart from it in atomics, which SystemParametersInfoW both writes
 * and reads. A query made before the first report sees the normalized defaults.
 */
#include "platform/win/system/SystemMetrics.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>
#include <utility>

#include "platform/rtl/Conversions.h"
#include "platform/win/Constants.h"
#include "platform/win/toplevel/DesktopChange.h"
#include "platform/win/text/FontObject.h"

namespace {

// Sizes of the non-client parts; the metrics below derive from them.
constexpr int kBorder = 1;
constexpr int kScrollBar = 17;
constexpr int kCaptionButton = 18;
constexpr int kSmallCaptionButtonWidth = 12;
constexpr int kSmallCaptionButtonHeight = 14;
constexpr int kMenuButton = 18;
constexpr UINT kMenuShowDelay = 400; // milliseconds before a submenu under the pointer opens
constexpr int kFixedFrame = 3;
constexpr int kSizingFrame = 4;
constexpr int kEdge = 2;

struct TMetric {
    int index;
    int value;
};

// GetSystemMetrics searches this table first, so a row here hides a switch case for the same
// index. The caption and menu heights add one border to their button: 18 + 1 = 19 for
// SM_CYCAPTION, 14 + 1 = 15 for SM_CYSMCAPTION.
constexpr TMetric kFixedMetrics[] = {
    {SM_CXVSCROLL, kScrollBar},
    {SM_CYHSCROLL, kScrollBar},
    {SM_CYVSCROLL, kScrollBar},
    {SM_CXHSCROLL, kScrollBar},
    {SM_CYVTHUMB, kScrollBar},
    {SM_CXHTHUMB, kScrollBar},
    {SM_CYCAPTION, kCaptionButton + kBorder},
    {SM_CXBORDER, kBorder},
    {SM_CYBORDER, kBorder},
    {SM_CXDLGFRAME, kFixedFrame},
    {SM_CYDLGFRAME, kFixedFrame},
    {SM_CXFRAME, kSizingFrame},
    {SM_CYFRAME, kSizingFrame},
    {SM_CXEDGE, kEdge},
    {SM_CYEDGE, kEdge},
    {SM_CXICON, 32},
    {SM_CYICON, 32},
    {SM_CXCURSOR, 32},
    {SM_CYCURSOR, 32},
    {SM_CXSMICON, 16},
    {SM_CYSMICON, 16},
    {SM_CYMENU, kMenuButton + kBorder},
    {SM_CXSIZE, kCaptionButton},
    {SM_CYSIZE, kCaptionButton},
    {SM_CXSMSIZE, kSmallCaptionButtonWidth},
    {SM_CYSMSIZE, kSmallCaptionButtonHeight},
    {SM_CYSMCAPTION, kSmallCaptionButtonHeight + kBorder},
    {SM_CXMENUSIZE, kMenuButton},
    {SM_CYMENUSIZE, kMenuButton},
    {SM_CXMENUCHECK, 13},
    {SM_CYMENUCHECK, 13},
    {SM_CXMIN, 112},
    {SM_CYMIN, 27},
    {SM_CXMINTRACK, 112},
    {SM_CYMINTRACK, 27},
    {SM_CXMINIMIZED, 160},
    {SM_CYMINIMIZED, 24},
    {SM_CXMINSPACING, 160},
    {SM_CYMINSPACING, 24},
    {SM_CXICONSPACING, 75},
    {SM_CYICONSPACING, 75},
    {SM_CXDOUBLECLK, 4},
    {SM_CYDOUBLECLK, 4},
    {SM_CXFOCUSBORDER, 1},
    {SM_CYFOCUSBORDER, 1},
    {SM_MOUSEPRESENT, 1},
    {SM_CMOUSEBUTTONS, 3},
    {SM_MOUSEWHEELPRESENT, 1},
    {SM_MOUSEHORIZONTALWHEELPRESENT, 1},
    {SM_SAMEDISPLAYFORMAT, 1},
    {SM_IMMENABLED, 1},
    {SM_NETWORK, 1},
    {SM_SERVERR2, 0},
};

constexpr UINT kDefaultDoubleClickTime = 500;
constexpr int kDefaultDragDistance = 4;
// Lines a wheel notch scrolls until set otherwise (SPI_SETWHEELSCROLLLINES; −1 is a page).
std::atomic<UINT> wheelScrollLines{3};
// The minimize animation setting of this process; the desktop is not told.
std::atomic<bool> minimizeAnimation{true};
// Whether tool tips animate and fade, for this process only; off until set.
std::atomic<bool> toolTipAnimation{false}, toolTipFade{false};
constexpr UINT kWheelScrollChars = 3;
// How long and within which box the pointer rests before WM_MOUSEHOVER.
constexpr UINT kMouseHoverTime = 400;
constexpr UINT kMouseHoverBox = 4;

// Makes a report agree with itself. Afterwards Monitors has at least one entry and each entry has
// a device name; when monitors were given, the incoming Screen, WorkArea and VirtualScreen are
// overwritten from them.
TDesktopMetrics Normalized(TDesktopMetrics metrics) {
    auto& monitors = metrics.Monitors;
    if (monitors.empty()) {
        monitors.push_back(TMonitorLayout{metrics.Screen, metrics.WorkArea, true, String()});
    } else {
        const TMonitorLayout& primary = monitors[PrimaryMonitorIndex(monitors)];
        metrics.Screen = primary.Monitor;
        metrics.WorkArea = primary.WorkArea;
        // The bounds start from a real monitor, because an empty rectangle would pull the origin
        // into the union. Monitors spanning 0 to 1920 and -1280 to 0 give left -1280 and right
        // 1920, a width of 3200.
        RECT all = monitors.front().Monitor;
        for (const TMonitorLayout& m : monitors)
            all = RECT{std::min(all.left, m.Monitor.left), std::min(all.top, m.Monitor.top),
                       std::max(all.right, m.Monitor.right), std::max(all.bottom, m.Monitor.bottom)};
        metrics.VirtualScreen = all;
    }
    // Names that were given are kept. The number is the position plus one, so the single monitor
    // made above, which has no name yet, becomes DISPLAY1.
    for (size_t i = 0; i < monitors.size(); ++i)
        if (monitors[i].DeviceName.IsEmpty()) monitors[i].DeviceName = u"\\\\.\\DISPLAY" + IntToStr(int(i + 1));
    return metrics;
}

// Holds the latest report. Both methods hand out copies, so a caller keeps a consistent snapshot
// while another thread replaces the metrics.
class TDesktop {
public:
    // Answers the metrics before.
    TDesktopMetrics Set(const TDesktopMetrics& metrics) {
        std::lock_guard lock(mutex_);
        // Reading the old value and storing the new one happen under one lock, so no report from
        // another thread can fall between them.
        return std::exchange(metrics_, Normalized(metrics));
    }
    TDesktopMetrics Get() {
        std::lock_guard lock(mutex_);
        return metrics_;
    }

private:
    std::mutex mutex_;
    // Normalized from the start, so that Monitors has its one entry even before a report arrives.
    TDesktopMetrics metrics_ = Normalized(TDesktopMetrics());
};

TDesktop& Desktop() {
    // Constructed on the first call; the language guarantees a single construction even when
    // threads race for it.
    static TDesktop desktop;
    return desktop;
}

int Width(const RECT& r) { return r.right - r.left; }
int Height(const RECT& r) { return r.bottom - r.top; }

} // namespace

void SetDesktopMetrics(const TDesktopMetrics& metrics) {
    const TDesktopMetrics before = Desktop().Set(metrics);
    // Set has released the mutex by now, so code that asks for metrics while handling the
    // announcement does not deadlock on it. The new state is read back instead of taken from the
    // argument, because the stored form is the normalized one.
    AnnounceDesktopChange(before, Desktop().Get());
}

size_t PrimaryMonitorIndex(const std::vector<TMonitorLayout>& monitors) noexcept {
    for (size_t i = 0; i < monitors.size(); ++i)
        if (monitors[i].Primary) return i;
    // An empty list gives 0 as well, so a caller must know that the list has an element before
    // indexing with the answer.
    return 0;
}
TDesktopMetrics DesktopMetrics() { return Desktop().Get(); }

int GetSystemMetrics(int index) {
    for (const TMetric& metric : kFixedMetrics)
        if (metric.index == index) return metric.value;
    // Taken after the table search, so a fixed metric costs neither the lock nor a copy of the
    // monitor list. The one snapshot serves the whole switch.
    const TDesktopMetrics desktop = DesktopMetrics();
    // A negative distance counts as not reported, like zero.
    const int drag = desktop.DragDistance > 0 ? desktop.DragDistance : kDefaultDragDistance;
    switch (index) {
    case SM_CXSCREEN: return Width(desktop.Screen);
    case SM_CYSCREEN: return Height(desktop.Screen);
    case SM_CXFULLSCREEN: return Width(desktop.WorkArea);
    // The inner call ends in the fixed table. A work area 1080 high gives 1080 - 19 = 1061.
    case SM_CYFULLSCREEN: return Height(desktop.WorkArea) - GetSystemMetrics(SM_CYCAPTION);
    // A maximized window's sizing frame lies outside the work area on both sides: 1920 + 2 * 4 =
    // 1928.
    case SM_CXMAXIMIZED: return Width(desktop.WorkArea) + 2 * kSizingFrame;
    case SM_CYMAXIMIZED: return Height(desktop.WorkArea) + 2 * kSizingFrame;
    // The largest tracking size spans all monitors, plus frame and edge on both sides: 1920 + 2 *
    // (4 + 2) = 1932.
    case SM_CXMAXTRACK: return Width(desktop.VirtualScreen) + 2 * (kSizingFrame + kEdge);
    case SM_CYMAXTRACK: return Height(desktop.VirtualScreen) + 2 * (kSizingFrame + kEdge);
    case SM_XVIRTUALSCREEN: return desktop.VirtualScreen.left;
    case SM_YVIRTUALSCREEN: return desktop.VirtualScreen.top;
    case SM_CXVIRTUALSCREEN: return Width(desktop.VirtualScreen);
    case SM_CYVIRTUALSCREEN: return Height(desktop.VirtualScreen);
    case SM_CXDRAG: return drag;
    case SM_CYDRAG: return drag;
    case SM_CMONITORS: return int(desktop.Monitors.size());
    default: return 0;
    }
}

UINT GetDoubleClickTime() {
    const UINT reported = DesktopMetrics().DoubleClickTime;
    return reported ? reported : kDefaultDoubleClickTime;
}

// The actions whose value does not lie behind param come before the null check. After it, param is
// accessed as the type the action implies, so the caller must pass storage of that type. The last
// argument is ignored.
BOOL SystemParametersInfoW(UINT action, UINT uiParam, void* param, UINT) {
    if (action == SPI_SETWHEELSCROLLLINES) {
        // Stored without a range check, so -1 is kept as the largest UINT and comes back the same
        // way.
        wheelScrollLines = uiParam;
        return TRUE;
    }
    // These take the new value in Param itself.
    if (action == SPI_SETTOOLTIPANIMATION || action == SPI_SETTOOLTIPFADE) {
        (action == SPI_SETTOOLTIPANIMATION ? toolTipAnimation : toolTipFade) = param != nullptr;
        return TRUE;
    }
    if (!param) return FALSE;
    switch (action) {
    case SPI_GETWHEELSCROLLLINES: *static_cast<UINT*>(param) = wheelScrollLines; return TRUE;
    case SPI_GETWHEELSCROLLCHARS: *static_cast<UINT*>(param) = kWheelScrollChars; return TRUE;
    case SPI_GETDRAGFULLWINDOWS: *static_cast<BOOL*>(param) = TRUE; return TRUE;
    case SPI_GETTOOLTIPANIMATION: *static_cast<BOOL*>(param) = toolTipAnimation; return TRUE;
    case SPI_GETTOOLTIPFADE: *static_cast<BOOL*>(param) = toolTipFade; return TRUE;
    case SPI_GETMENUSHOWDELAY: *static_cast<UINT*>(param) = kMenuShowDelay; return TRUE;
    case SPI_GETMOUSEHOVERTIME: *static_cast<UINT*>(param) = kMouseHoverTime; return TRUE;
    case SPI_GETMOUSEHOVERWIDTH:
    case SPI_GETMOUSEHOVERHEIGHT: *static_cast<UINT*>(param) = kMouseHoverBox; return TRUE;
    case SPI_GETWORKAREA: *static_cast<RECT*>(param) = DesktopMetrics().WorkArea; return TRUE;
    // A negative height is an em height in pixels: 9 points at 96 DPI are 9 * 96 / 72 = 12.
    case SPI_GETICONTITLELOGFONT: *static_cast<LOGFONTW*>(param) = InterfaceLogFont(-12, FW_NORMAL); return TRUE;
    case SPI_GETANIMATION: {
        auto* animation = static_cast<ANIMATIONINFO*>(param);
        // The caller must fill in cbSize even to read the setting; a mismatch leaves the structure
        // untouched.
        if (animation->cbSize != sizeof(ANIMATIONINFO)) return FALSE;
        animation->iMinAnimate = minimizeAnimation ? 1 : 0;
        return TRUE;
    }
    case SPI_SETANIMATION: {
        const auto* animation = static_cast<const ANIMATIONINFO*>(param);
        if (animation->cbSize != sizeof(ANIMATIONINFO)) return FALSE;
        minimizeAnimation = animation->iMinAnimate != 0;
        return TRUE;
    }
    case SPI_GETNONCLIENTMETRICS: {
        auto* metrics = static_cast<NONCLIENTMETRICSW*>(param);
        const UINT size = metrics->cbSize;
        // Two sizes are accepted: the whole structure, and the shorter one that ends before
        // iPaddedBorderWidth, which programs built for older Windows pass.
        if (size != sizeof(NONCLIENTMETRICSW) && size != offsetof(NONCLIENTMETRICSW, iPaddedBorderWidth))
            return FALSE;
        // Clears just the caller's size, since the full size would overrun the shorter form. This
        // wipes cbSize too, hence the copy in size that is put back next. In the longer form
        // iPaddedBorderWidth stays 0.
        std::memset(metrics, 0, size);
        metrics->cbSize = size;
        metrics->iBorderWidth = kBorder;
        metrics->iScrollWidth = kScrollBar;
        metrics->iScrollHeight = kScrollBar;
        metrics->iCaptionWidth = kCaptionButton;
        metrics->iCaptionHeight = kCaptionButton;
        metrics->iSmCaptionWidth = kSmallCaptionButtonWidth;
        metrics->iSmCaptionHeight = kSmallCaptionButtonHeight;
        metrics->iMenuWidth = kMenuButton;
        metrics->iMenuHeight = kMenuButton;
        metrics->lfCaptionFont = InterfaceLogFont(-12, FW_BOLD);
        metrics->lfSmCaptionFont = InterfaceLogFont(-12, FW_BOLD);
        metrics->lfMenuFont = InterfaceLogFont(-12, FW_NORMAL);
        metrics->lfStatusFont = InterfaceLogFont(-12, FW_NORMAL);
        metrics->lfMessageFont = InterfaceLogFont(-12, FW_NORMAL);
        return TRUE;
    }
    default: return FALSE;
    }
}
