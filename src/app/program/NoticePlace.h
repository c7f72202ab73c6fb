#pragma once
// Where a notice that stays on top of the program's windows may lie: clear
// of the windows the user works in (a wizard, a dialog, a message box), so
// that it never hides a field or a box's text, nor takes the clicks meant
// for them. The main window is not one of them: a notice may lie over it.

#include <vector>

#include "platform/rtl/Geometry.h"
#include "platform/win/Types.h"

// The visible top-level windows of the calling thread that have a title bar,
// but Notice and the main form.
std::vector<TRect> WindowsWorkedIn(HWND notice);

// Where a window at Bounds goes within Area: Bounds when it covers none of
// Others; else the first of the area's corners and the places beside the
// others that covers none, or the one that covers the least of them.
TRect NoticePlace(const TRect& bounds, const std::vector<TRect>& others, const TRect& area);
