// What the wrappers share about windows: geometry, non-client repaints,
// passing messages down, asking the top-level window to adapt its controls,
// and published properties of the controls they wrap.

#include <algorithm>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Properties.h"
#include "platform/ui/WinControl.h"
#include "platform/ui/WinGeometry.h"
#include "platform/win/Constants.h"
#include "platform/win/User.h"
#include "skinning/wrappers/WrapperBase.h"
#include "skins/WindowSkinningServices.h"

// Helpers for the windows that skin wrappers handle: they measure a window, repaint its frame,
// hand messages to its children, send the adapt command to the top of its parent chain and reach
// control properties by name. Apart from the DC holder, whose destructor releases what its
// constructor acquired, they keep no state between calls.
void RedrawNonClient(HWND Wnd, bool Full) {
    if (Full)
        SetWindowPos(Wnd, nullptr, 0, 0, 0, 0,
                     SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    else
        SendMessageW(Wnd, WM_NCPAINT, 1, 0);
}

// Without a parent, ParentRect stays all zero and WndPos is in screen coordinates. With one, a
// window at screen (110, 220) under a client origin of (100, 200) gets WndPos (10, 20).
void GetWndGeometry(HWND Wnd, HWND& ParentWnd, TRect& WndRect, TPoint& WndPos, TSize& WndSize, TRect& ParentRect) {
    RECT r{};
    GetWindowRect(Wnd, &r);
    WndRect = ToTRect(r);
    ParentWnd = GetParent(Wnd);
    RECT pr{};
    if (ParentWnd) GetWindowRect(ParentWnd, &pr);
    ParentRect = ToTRect(pr);
    WndSize = TSize{std::max(0, WndRect.Width()), std::max(0, WndRect.Height())};
    POINT p{WndRect.Left, WndRect.Top};
    if (ParentWnd) ScreenToClient(ParentWnd, &p);
    WndPos = TPoint{p.x, p.y};
}

void PassToChildren(TControl* Control, HWND Wnd, TMessage& Message) {
    if (Control) {
        if (auto* container = dynamic_cast<TWinControl*>(Control)) BroadcastToChildren(container, Message);
        return;
    }
    if (!Wnd) return;
    for (HWND child = GetWindow(Wnd, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        if (GetParent(child) == Wnd) SendMessageW(child, Message.Msg, Message.WParam, Message.LParam);
}

void AskTopLevelToAdapt(HWND Wnd) {
    if (!Wnd) return;
    HWND top = Wnd;
    while (HWND parent = GetParent(top)) {
        // GetParent also returns the owner of a popup, so the climb ends at the first window
        // without WS_CHILD; otherwise a dialog's command would go on to the form that owns it.
        if (!(GetWindowLongW(top, GWL_STYLE) & WS_CHILD)) break;
        top = parent;
    }
    SendSkinCommandToWnd(top, SkinCmdAdaptChildren, 0);
}

void SetOrdPropIfPresent(TObject* Control, const String& PropName, int64_t Value) {
    if (!Control || !GetPropInfo(Control, PropName)) return;
    try {
        SetInt64Prop(Control, PropName, Value);
    } catch (const Exception&) {
        // A property of that name but of another kind: not the one meant.
    }
}

// 0 is also black, so a caller cannot tell a missing or unreadable property from a black one.
COLORREF GetColorPropRGB(TObject* Control, const String& PropName) {
    if (!Control || !GetPropInfo(Control, PropName)) return 0;
    try {
        return ColorToRGB(TColor(GetInt64Prop(Control, PropName)));
    } catch (const Exception&) {
        return 0;
    }
}

TWrapperDC::TWrapperDC(HWND Wnd, HDC Given) : wnd_(Wnd), given_(Given), dc_(Given ? Given : GetDC(Wnd)) {}

TWrapperDC::~TWrapperDC() {
    // A DC handed in stays the caller's to release.
    if (!given_ && dc_) ReleaseDC(wnd_, dc_);
}
