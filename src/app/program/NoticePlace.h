#pragma once
// Where a notice that stays on top of the program's windows may lie: clear
// of the windows the user works in (a wizard, a dialog, a message box), its
// own copy's and the program's other copies' on the desktop, so that it never
// hides a field or a box's text, nor takes the clicks meant for them. The main
// window is not one of them: a notice may lie over it.

#include <vector>

#include "platform/rtl/Geometry.h"
#include "platform/win/Types.h"

struct TWindowWorkedIn {
    TRect bounds;
    // A box that waits for its answer while the rest of the program waits for it.
    bool modal = false;
};

// The visible top-level windows of the calling thread that have a title bar,
// but Notice and the main form; then the dialogs of the program's other copies.
std::vector<TWindowWorkedIn> WindowsWorkedIn(HWND notice);

// Where a window at Bounds goes within Area: Bounds when it covers none of
// Others; else the first of the area's corners and the places beside the
// others that covers none, or of those that cover no modal box the one that
// covers the least of the others (where each covers one, the one that covers
// the least of them).
TRect NoticePlace(const TRect& bounds, const std::vector<TWindowWorkedIn>& others, const TRect& area);
