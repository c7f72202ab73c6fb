#pragma once
// The menu bar in a window's frame, for the non-client model and the
// tracker. Internal to the window system.

#include <vector>

#include "platform/win/core/Window.h"

// The height of W's menu bar laid out across Width pixels: as many rows of
// SM_CYMENU as its items need, at least one; 0 for a window without a menu bar.
// Owner-drawn items are measured by W when first laid out, and again after
// SetMenu or DrawMenuBar.
int MenuBarHeightFor(const TWindow* w, int width);
// W's menu bar items in screen coordinates; empty without a menu bar.
std::vector<RECT> MenuBarItemsOnScreen(TWindow* w);
// Draws W's menu bar into a context with window coordinates (WM_NCPAINT,
// WM_PRINT); nothing for a window without a menu of ours.
void PaintMenuBarOf(TWindow* w, HDC dc);
// Invalidates the bar's part of the frame.
void RedrawMenuBar(TWindow* w);
// Shows a change of item Item's look under the tracking: an owner-drawn item
// is drawn at once (ODA_SELECT), another's part of the frame invalidated.
void RedrawMenuBarItem(TWindow* w, int item);
// Destroys the menu bar and the window menu of a window being destroyed.
void DestroyWindowMenus(TWindow* w);
