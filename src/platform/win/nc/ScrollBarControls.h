#pragma once
// What the window system lends the scroll-bar control class for its own bar
// (SB_CTL, the control's whole client area, vertical with SBS_VERT): the look
// handed to the frame painter, and the tracking of a press, the same modal
// loop a window's bars run (nc/ScrollBars.h): the control's parent gets
// WM_HSCROLL / WM_VSCROLL with lParam the control.
//
//   case WM_PAINT: FramePainter()->PaintScrollBar(dc, ScrollBarControlLook(hwnd)); ...
//   case WM_LBUTTONDOWN: TrackScrollBarControl(hwnd, screenPoint); return 0;

#include "platform/win/pixels/FramePainter.h"

// In the control's client coordinates; an empty look for a handle that is no window of the calling thread.
TScrollBarLook ScrollBarControlLook(HWND control);
// From a press at Pt (screen) until the release; nothing while the control is disabled.
void TrackScrollBarControl(HWND control, POINT pt);
