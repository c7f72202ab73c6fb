#pragma once
// The items a maximized document window puts into its frame's menu bar: its
// small icon first (HBMMENU_SYSTEM, the window in the item's data, its window
// menu as the submenu) and its minimize, restore and close buttons
// (HBMMENU_MBAR_...) at the right, right-justified (MFT_RIGHTJUSTIFY) like any
// bar item carrying that type. The bar lays them out and draws them through
// these. Internal to the window system.

#include <vector>

#include "platform/win/menus/MenuObject.h"
#include "platform/win/menus/MenuPainter.h"

// Gives the icon and button items of a bar their widths (Items from LayoutMenuBar).
void SizeMdiBarItems(const TMenuObject& menu, std::vector<RECT>& items);
// Moves the first MFT_RIGHTJUSTIFY item and those after it on the last row
// to the row's end, Right.
void AlignRightJustifiedBarItems(const TMenuObject& menu, std::vector<RECT>& items, int right);
// Draws an icon or button item at R over the bar's background, a button
// pushed when selected (Look not normal); false for other items.
bool PaintMdiBarItem(HDC dc, const TMenuEntry& entry, const RECT& r, TBarItemLook look);
