#pragma once
// The desktop's composition, answered as "dwmapi" answers it (the layer's
// module of that name, User32Module.cpp): on while something composes the
// desktop's top-level windows (the presenter's ComposesDesktop: a compositing
// manager runs on X11, a Wayland compositor always composes, the headless
// desktops as tests set).
// That is the module's one entry: window attributes, blur behind a window and
// the task bar's pictures of a window have no common protocol on these
// desktops, so a program finds those entries missing.

#include "platform/rtl/Interfaces.h"
#include "platform/win/Types.h"

// S_OK with *Enabled TRUE or FALSE; E_INVALIDARG for a null Enabled.
HRESULT DwmIsCompositionEnabled(BOOL* enabled);
