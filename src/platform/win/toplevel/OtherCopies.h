#pragma once
// The windows other copies of the program show on the same desktop, which
// the window system has no handles for. On X each copy marks its windows,
// and the window manager lists them all.

#include <vector>

#include "platform/win/Types.h"

// The screen rectangles, frames included, of the dialogs (wizards, dialogs,
// message boxes) the program's other copies show; none where the desktop
// tells nothing of other programs' windows.
std::vector<RECT> OtherCopiesDialogs();
