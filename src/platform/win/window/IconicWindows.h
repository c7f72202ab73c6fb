#pragma once
// Where minimized child windows lie: in rows of places from the bottom-left
// corner of their parent's client area, each SM_CXMINIMIZED wide and as high
// as the window's caption row with its frame. Internal to the window system.

#include "platform/win/core/Window.h"

// The rectangle W takes minimized: the first place no other minimized
// sibling covers, in the parent's client coordinates.
RECT IconicChildRect(TWindow* w);
