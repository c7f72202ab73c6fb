#pragma once
// Between the window DCs and the screen DC. Internal.

#include "platform/win/Types.h"

// A window drew over Area (screen coordinates): as on a screen, what was drawn
// on the screen there is overwritten, so the overlay lets the window show.
void WindowDrewOverScreen(HWND top, const RECT& area);
