#pragma once
// What a window-less control covers: its parent's background and the
// sibling controls beneath it, painted into the control's canvas so that
// the control can draw transparently over them.

#include "platform/ui/Canvas.h"
#include "platform/ui/Control.h"

// Nothing without a control or a parent. The parent and each sibling are
// flagged csPaintCopy while they paint into the copy.
void CopyParentImage(TControl* control, TCanvas* canvas);
