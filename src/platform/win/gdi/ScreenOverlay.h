#pragma once
// Between the window DCs and the screen DC. Internal.

#include "platform/win/Types.h"

// A window drew over Area of its top-level window's surface: as on a screen,
// what was drawn on the screen there is overwritten, so the overlay lets the
// window show.
void WindowDrewOverScreen(HWND window, const RECT& onSurface);
