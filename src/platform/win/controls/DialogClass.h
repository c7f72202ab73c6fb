#pragma once
// The standard dialog class "#32770" (atom 0x8002). The system's own dialogs
// (the message box, the folder dialog) are windows of this class built from
// raw child windows of the standard classes, so that a window hook or a
// skinning layer recognises them by their class. Each dialog keeps its own
// procedure: it is given at creation and receives every message, with its own
// parameter as lpCreateParams in WM_NCCREATE and WM_CREATE; what it does not
// handle it passes to DefDialogWindowProc.
//
//   const HWND box = CreateDialogWindow(WS_EX_DLGMODALFRAME, u"标题", WS_POPUP | WS_CAPTION, {0, 0, 300, 200},
//                                       owner, &TMyBox::Procedure, this);

#include "platform/rtl/Geometry.h"
#include "platform/rtl/String.h"
#include "platform/win/Types.h"

inline constexpr char16_t kDialogClassName[] = u"#32770";
inline constexpr ATOM kDialogClassAtom = 0x8002;

// Registers the class once (from any thread); its atom.
ATOM RegisterDialogClass();

// The default handling of a dialog window: WM_ERASEBKGND fills the client
// area with the brush the window answers to WM_CTLCOLORDLG (the class brush
// when it answers none); everything else as DefWindowProcW.
LRESULT DefDialogWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// A "#32770" window at Bounds (its outer rectangle) whose messages go to
// Procedure (DefDialogWindowProc when null); Param reaches Procedure as the
// creation record's lpCreateParams. Null when the window could not be made.
HWND CreateDialogWindow(DWORD exStyle, const String& caption, DWORD style, const TRect& bounds, HWND owner,
                        WNDPROC procedure, void* param);
