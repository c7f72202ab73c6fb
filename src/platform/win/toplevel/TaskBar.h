#pragma once
// What the desktop's task bar tells a program: where it shows a window's
// button. A task bar on X11 publishes that place on the window it stands for
// (_NET_WM_ICON_GEOMETRY); the task bar itself is another program's window,
// which the window system has no handle for.

#include "platform/win/Types.h"

// The screen rectangle of the button the task bar shows for Window's
// top-level window; false, Rect untouched, where no task bar published one.
bool GetTaskBarButtonRect(HWND window, RECT* rect);
