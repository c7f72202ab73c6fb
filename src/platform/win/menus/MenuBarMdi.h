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
// Draws the icon and button items over the painted bar; the selected one
// (Look not normal) shows pushed.
void PaintMdiBarItems(HDC dc, const TMenuObject& menu, const std::vector<RECT>& items, int selected,
                      TBarItemLook look);
