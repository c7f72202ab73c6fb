#pragma once
// Small utilities of the window skinning: skin commands to a control, its
// children or child windows; the colour under a window; geometry and
// ownership queries; and the painting of a container's graphic (window-less)
// children into a DC. Sending a command to one window or control, broadcasting
// and the colour under a control are the skin engine's (skins/WindowSkinningServices.h).

#include "platform/rtl/Geometry.h"
#include "platform/ui/Colors.h"
#include "platform/rtl/Alignment.h"
#include "platform/ui/Control.h"
#include "platform/win/Types.h"

class TComponent;
class TControl;
class TCustomForm;
class TFrame;
class TWinControl;
struct TMessage;

// Asks the parent form of Control (not while it is designed or loading) to
// wrap Control's children (SkinCmdAdaptChildren).
void RequestChildAdaptation(TControl* control);
// SkinCmdRepaint to every showing child of Control that is not graphic; nothing while AnimationInProgress.
void SendRepaintToChildren(TWinControl* control);
// SkinCmdRepaint to every child window (WS_CHILD) of Window's child list.
void SendRepaintToChildWindows(HWND window);
// The window's answer to SkinCmdGetColor (lParam 0xFF00FF) through ColorToRGB; 0xFF00FF for none.
TColor GetWndBGColor(HWND window);
// The message to every direct child window of Window.
void SendToChildWindows(HWND window, TMessage& message);

// The client rectangle in window coordinates.
void ClientRectInWindow(HWND window, TRect& rect);
// Heights (alTop, alBottom) or widths (alLeft, alRight) of the visible
// children with that alignment; graphic children only WithGraphic.
int AlignedChildrenSize(TWinControl* container, TAlign align, bool withGraphic);
// The last ancestor through GetParent; Window itself without a parent.
HWND TopLevelWindow(HWND window);
TCustomForm* GetOwnerForm(TComponent* menu);
TFrame* GetOwnerFrame(TComponent* component);
bool CanUpdateControl(TControl* control);
// The DrawText flags of an alignment for Control: its bidi flags, DT_VCENTER and DT_EXPANDTABS.
UINT AlignmentTextFlags(TControl* control, TAlignment alignment);
void GetCursorPosition(TPoint& point);

bool IsPaintableGraphic(TControl* control, HDC dc);
// Paints the graphic children of Container into DC, each over what it stands
// on, at their positions moved by Offset; only pixels that are not 0xFF00FF
// are copied.
void PaintGraphicChildren(HDC dc, TWinControl* container, TPoint offset, bool onlyWhenVisible);

// The theme library and its SetWindowTheme; 0 and null here (no theme library loads).
extern HMODULE ThemeLibrary;
using TSetWindowThemeProc = HRESULT (*)(HWND window, LPCWSTR appName, LPCWSTR classList);
extern TSetWindowThemeProc SetWindowThemeProc;
// Loads the theme library and finds SetWindowThemeProc; a handle of 32 or less is a failure.
void LoadThemeLibrary();
void FreeThemeLibrary();
