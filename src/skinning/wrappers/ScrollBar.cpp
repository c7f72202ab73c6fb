// The skinned scroll bar: its state, geometry and hit testing.

#include "platform/win/system/Modules.h"
#include "skinning/wrappers/ScrollBar.h"

#include <algorithm>
#include <cstddef>
#include <utility>

#include "platform/rtl/Conversions.h"
#include "platform/win/Constants.h"
#include "platform/win/nc/ScrollBars.h"
#include "platform/win/system/SystemMetrics.h"
#include "platform/win/window/Windows.h"
#include "skinning/common/CommonData.h"
#include "skinning/wrappers/ScrollWnd.h"
#include "skins/SkinConstants.h"
#include "skins/SkinManager.h"

namespace {

using TBarInfoCall = BOOL (*)(HWND, LONG, SCROLLBARINFO*);

// One below the largest int, so that range + 1 in GetThumbGeometry still fits: 0x7FFFFFFE + 1 is
// 0x7FFFFFFF.
constexpr long long kLargestRange = 0x7FFFFFFE;

// A bar with no wrapper falls back to the default manager. The result can be null, so it must be
// tested before use.
TsSkinManager* BarManager(const TacScrollBar& bar) {
    if (bar.sw) return bar.sw->Manager();
    return DefaultManager;
}

// The skin's arrow length: the button mask's frame when SCROLLBTNLEFT asks for it, else -1.
int SkinnedArrowLength(const TacScrollBar& bar) {
    TsSkinManager* m = BarManager(bar);
    if (!m) return -1;
    const TConstantSkinData& c = m->ConstData;
    // The left button's section holds the switch for both directions; a vertical bar asks it too,
    // and only then measures the top button's mask.
    if (!m->IsValidSkinIndex(c.IndexScrollLeft) || !m->gd[size_t(c.IndexScrollLeft)].ReservedBoolean) return -1;
    const int mask = bar.nBarType == 0 ? c.MaskScrollLeft : c.MaskScrollTop;
    if (!m->IsValidImgIndex(mask)) return -1;
    const TsMaskData& data = m->ma[size_t(mask)];
    // Measured along the bar: the frame's width for a horizontal bar, its height for a vertical
    // one.
    return bar.nBarType == 0 ? TsSkinManager::MaskFrameWidth(data) : TsSkinManager::MaskFrameHeight(data);
}

// A bar's thickness as it takes room: 0 while it is not shown.
int ShownThickness(const TacScrollBar* bar) {
    // Without the skin, as the metric is the room the bar takes in the window. A missing bar
    // counts like a hidden one.
    return bar && bar->fScrollVisible ? GetScrollMetric(*bar, 1, false) : 0;
}

} // namespace

void TacScrollBar::ReadScrollInfo(HWND Wnd) {
    // Cleared first, so values from an earlier read can't survive a failed call. cbSize and fMask
    // must be set before GetScrollInfo will fill anything in.
    ScrollInfo = SCROLLINFO{};
    ScrollInfo.cbSize = sizeof(SCROLLINFO);
    ScrollInfo.fMask = SIF_ALL;
    GetScrollInfo(Wnd, nBarType == 0 ? SB_HORZ : SB_VERT, &ScrollInfo);
}

// Metric 0 gives the arrow's length along the bar, any other value the bar's thickness. A stored
// value of 0 or more is in pixels; a negative one is a multiple of the default size, so -2 means
// twice the default. Kinds above 1 measure 0.
int GetScrollMetric(const TacScrollBar& Bar, int Metric, bool UseSkin) {
    if (Bar.nBarType > 1) return 0;
    if (Metric == 0) {
        if (Bar.nArrowLength >= 0) return Bar.nArrowLength;
        // A skin's button is drawn for the classic 17-pixel arrow and grows with the system's.
        const int skinned = UseSkin ? SkinnedArrowLength(Bar) : -1;
        // With a skin frame of 20 and a system arrow of 21 the length is 20 + 21 - 17 = 24, which
        // a stored -1 leaves at 24 and a stored -2 doubles to 48.
        const int length = skinned >= 0 ? skinned + ScrollArrowSize - 17 : ScrollArrowSize;
        return length * -Bar.nArrowLength;
    }
    if (Bar.nArrowWidth >= 0) return Bar.nArrowWidth;
    return -Bar.nArrowWidth * GetSystemMetrics(Bar.nBarType == 0 ? SM_CYHSCROLL : SM_CXVSCROLL);
}

// Gives the bar's place in screen coordinates, inside the window's edges. The vertical bar's
// thickness is taken off the side where that bar stands, which leaves the corner free. For a
// window from 0 to 200 with edges of 2 and a vertical bar of 17 on the right, the bar runs from 2
// to 181.
void GetHorzBarRect(const TacScrollWnd& Wrapper, HWND Wnd, TRect& Rect) {
    RECT w{};
    GetWindowRect(Wnd, &w);
    const int horz = ShownThickness(Wrapper.sBarHorz.get()), vert = ShownThickness(Wrapper.sBarVert.get());
    Rect.Bottom = w.bottom - Wrapper.cyBottomEdge;
    Rect.Top = Rect.Bottom - horz;
    if (Wrapper.fLeftScrollbar) {
        Rect.Left = w.left + vert + Wrapper.cxLeftEdge;
        Rect.Right = w.right - Wrapper.cxRightEdge;
    } else {
        Rect.Left = w.left + Wrapper.cxLeftEdge;
        Rect.Right = w.right - vert - Wrapper.cxRightEdge;
    }
}

void GetVertBarRect(const TacScrollWnd& Wrapper, HWND Wnd, TRect& Rect) {
    RECT w{};
    GetWindowRect(Wnd, &w);
    const int horz = ShownThickness(Wrapper.sBarHorz.get()), vert = ShownThickness(Wrapper.sBarVert.get());
    Rect.Top = w.top + Wrapper.cyTopEdge;
    // Stops above the horizontal bar, so the two never share the corner; a hidden horizontal bar
    // takes off 0.
    Rect.Bottom = w.bottom - horz - Wrapper.cyBottomEdge;
    if (Wrapper.fLeftScrollbar) {
        Rect.Left = w.left + Wrapper.cxLeftEdge;
        Rect.Right = Rect.Left + vert;
    } else {
        Rect.Right = w.right - Wrapper.cxRightEdge;
        Rect.Left = Rect.Right - vert;
    }
}

// For a kind other than 0 or 1 Rect is left as it was, so check the result before using it.
bool GetBarRect(const TacScrollWnd& Wrapper, int BarType, HWND Wnd, TRect& Rect) {
    if (BarType == 0) {
        GetHorzBarRect(Wrapper, Wnd, Rect);
        return true;
    }
    if (BarType == 1) {
        GetVertBarRect(Wrapper, Wnd, Rect);
        return true;
    }
    return false;
}

// Works out the thumb's length and its start in BarRect's coordinates. For a bar 234 long with
// arrows of 17 the track is 200. A range of 0 to 99 with a page of 10 gives a thumb of 10 * 200 /
// 100 = 20, and position 45 puts it 45 * 180 / 90 = 90 into the track, 107 from the bar's start.
void GetThumbGeometry(const TacScrollBar& Bar, const TRect& BarRect, int& ThumbSize, int& ThumbPos) {
    const SCROLLINFO& si = Bar.ScrollInfo;
    const bool horizontal = Bar.nBarType == 0;
    const int arrow = GetScrollMetric(Bar, 0, false);
    const int length = horizontal ? BarRect.Width() : BarRect.Height();
    const int track = length - 2 * arrow;
    // Taken in 64 bits, because nMax - nMin can overflow an int when the limits lie far apart.
    const long long range = static_cast<long long>(si.nMax) - si.nMin;
    const bool ordinary = range >= 0 && range <= kLargestRange;
    const int page = int(std::min<UINT>(si.nPage, 0x7FFFFFFF));
    // With no page size there is no proportion to show, so the thumb is as long as an arrow. The
    // minimum size applies only to the proportional case.
    if (page == 0)
        ThumbSize = arrow;
    else if (ordinary)
        ThumbSize = std::max(MulDiv(page, track, int(range + 1)), Bar.nMinThumbSize);
    else
        ThumbSize = 0;
    int offset = 0;
    if (ordinary) {
        // The highest position a bar reaches is nMax - page + 1, so dividing by this puts the
        // thumb flush with the track's end there: range 99 and page 10 give 90. A page of 0 counts
        // as 1.
        const long long divisor = range - std::max(1, page) + 1;
        offset = divisor < INT32_MIN || divisor > INT32_MAX ? -1
                                                            : MulDiv(int(static_cast<long long>(si.nPos) - si.nMin),
                                                                     track - ThumbSize, int(divisor));
        // MulDiv returns -1 for a zero divisor, which happens when the page covers the whole
        // range, and this turns it into 0. The outer max also keeps the offset at 0 when the thumb
        // is longer than the track.
        offset = std::max(0, std::min(offset, track - ThumbSize));
    }
    ThumbPos = (horizontal ? BarRect.Left : BarRect.Top) + arrow + offset;
}

// Sorts a point into the bar's parts. It must be in the same coordinates as BarRect, and Y comes
// before X in the parameters.
int HitTestBar(const TacScrollBar& Bar, HWND, const TRect& BarRect, int Y, int X) {
    const bool horizontal = Bar.nBarType == 0;
    // Along the bar (At, Start, End) and across it (Across, From, To).
    const int at = horizontal ? X : Y, across = horizontal ? Y : X;
    const int start = horizontal ? BarRect.Left : BarRect.Top, end = horizontal ? BarRect.Right : BarRect.Bottom;
    const int from = horizontal ? BarRect.Top : BarRect.Left, to = horizontal ? BarRect.Bottom : BarRect.Right;
    if (across < from || across >= to) return kBarPartNone;
    const int length = end - start;
    const int arrow = GetScrollMetric(Bar, 0, false);
    // When both arrows don't fit, each takes half the bar: at length 30 with arrows of 17 they get
    // 15 each.
    const int button = 2 * arrow < length ? arrow : length / 2;
    if (at >= start && at < start + button) return kBarPartFirstArrow;
    if (at >= end - button && at < end) return kBarPartSecondArrow;
    int size = 0, pos = 0;
    GetThumbGeometry(Bar, BarRect, size, pos);
    // A thumb that fills the track leaves nowhere to scroll, so the space between the arrows then
    // hits nothing.
    if (size >= length - 2 * arrow) return kBarPartNone;
    if (at >= pos && at < pos + size) return kBarPartThumb;
    if (at >= start + button && at < pos) return kBarPartTrackBefore;
    if (at >= pos + size && at < end - button) return kBarPartTrackAfter;
    return kBarPartNone;
}

bool IsBarEnabled(const TacScrollBar& Bar) {
    if (!Bar.sw) return false;
    const HWND wnd = Bar.sw->CtrlHandle;
    // The entry is looked up at run time and may be null; the style test below stands in for it.
    if (ScrollBarInfoProc) {
        SCROLLBARINFO info{};
        info.cbSize = sizeof(info);
        const LONG object = Bar.nBarType == 0 ? OBJID_HSCROLL : Bar.nBarType == 1 ? OBJID_VSCROLL : OBJID_CLIENT;
        const BOOL ok = reinterpret_cast<TBarInfoCall>(ScrollBarInfoProc)(wnd, object, &info);
        // rgstate[0] is the state of the bar as a whole; the later elements are for its arrows,
        // track and thumb.
        return ok && !(info.rgstate[0] & STATE_SYSTEM_UNAVAILABLE);
    }
    // Without GetScrollBarInfo a bar counts as enabled as soon as the window has its style.
    const LONG style = GetWindowLongW(wnd, GWL_STYLE);
    return (style & (Bar.nBarType == 1 ? WS_VSCROLL : WS_HSCROLL)) != 0;
}

// Tells whether the corner at Rect belongs to the window's resize grip. A window with no parent
// qualifies at once. A child qualifies only if its parent has no parent and its own corner, edges
// included, meets the bottom corner of the parent's client area.
bool IsGripCorner(const TacScrollWnd& Wrapper, HWND Wnd, const TRect& Rect) {
    const HWND parent = GetParent(Wnd);
    if (!parent) return true;
    if (GetParent(parent)) return false;
    RECT client{};
    GetClientRect(parent, &client);
    POINT topLeft{client.left, client.top}, bottomRight{client.right, client.bottom};
    ClientToScreen(parent, &topLeft);
    ClientToScreen(parent, &bottomRight);
    if (Rect.Bottom + Wrapper.cyBottomEdge != bottomRight.y) return false;
    // With the vertical bar on the left, the corner to match is the bottom left one.
    if (Wrapper.fLeftScrollbar) return Rect.Left - Wrapper.cxLeftEdge == topLeft.x;
    return Rect.Right + Wrapper.cxRightEdge == bottomRight.x;
}

int MinThumbSize() { return 10; }

// Which is 0 for the horizontal bar, 1 for the vertical one and 3 for both. True only means the
// window has a scroll wrapper, even if the named bar doesn't exist. Nothing is repainted here.
bool SetMinThumbSize(HWND Wnd, int Which, int Size) {
    auto* wrapper = dynamic_cast<TacScrollWnd*>(GetWndWrapper(Wnd));
    if (!wrapper) return false;
    if ((Which == 0 || Which == 3) && wrapper->sBarHorz) wrapper->sBarHorz->nMinThumbSize = Size;
    if ((Which == 1 || Which == 3) && wrapper->sBarVert) wrapper->sBarVert->nMinThumbSize = Size;
    return true;
}

// The wrapper keeps ownership of the bar, so the pointer must not be deleted or kept beyond the
// wrapper's life.
TacScrollBar* GetScrollBarOfWnd(HWND Wnd, int Which) {
    auto* wrapper = dynamic_cast<TacScrollWnd*>(GetWndWrapper(Wnd));
    if (!wrapper) return nullptr;
    if (Which == 0) return wrapper->sBarHorz.get();
    if (Which == 1) return wrapper->sBarVert.get();
    return nullptr;
}

TFlatScrollBarProc FlatSBInitProc = nullptr;
TFlatScrollBarProc FlatSBUninitProc = nullptr;
FARPROC ScrollBarInfoProc = nullptr;

namespace {

HMODULE user32Module = nullptr;
HMODULE comctl32Module = nullptr;

} // namespace

// Fills the three entry pointers. If a library or an entry isn't found its pointer stays null, so
// test each one before calling it.
void LoadScrollBarEntries() {
    if ((user32Module = LoadLibraryW(u"user32.dll")))
        ScrollBarInfoProc = GetProcAddress(user32Module, "GetScrollBarInfo");
    if ((comctl32Module = LoadLibraryW(u"comctl32.dll"))) {
        FlatSBUninitProc = reinterpret_cast<TFlatScrollBarProc>(GetProcAddress(comctl32Module, "UninitializeFlatSB"));
        FlatSBInitProc = reinterpret_cast<TFlatScrollBarProc>(GetProcAddress(comctl32Module, "InitializeFlatSB"));
    }
}

// The pointers are cleared before the libraries are released, so none is left pointing into an
// unloaded module. The exchange nulls each handle, which makes a second call harmless.
void FreeScrollBarEntries() {
    ScrollBarInfoProc = nullptr;
    FlatSBInitProc = FlatSBUninitProc = nullptr;
    if (user32Module) FreeLibrary(std::exchange(user32Module, nullptr));
    if (comctl32Module) FreeLibrary(std::exchange(comctl32Module, nullptr));
}
