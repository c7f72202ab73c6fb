#pragma once
// What the window system does on this desktop beyond the calls it shares with
// the original platform: the few switches programs use to choose between the
// desktop's own means and the window system's.

#include "platform/win/Types.h"

// A top-level window shows the desktop's decoration (the default) or draws its
// own frame and caption (Own): its window rectangle then holds the frame, the
// caption row and the menu bar, and the desktop shows it undecorated. Child
// windows always draw their own frame; for them the call does nothing.
void SetOwnFrame(HWND window, bool own);
bool HasOwnFrame(HWND window);
