#pragma once
// Drawing popup menus and menu bars: separators, check marks, radio bullets
// and submenu arrows in shapes of our own, disabled items embossed in grey,
// the default item in bold, shortcuts right-aligned, and item images from the
// menu's image list. Mnemonic underlines are left out while accelerators are
// hidden. Owner-drawn items are their owners' to draw; only a popup item's
// submenu arrow is drawn for them. Internal to the window system.

#include "platform/win/menus/MenuLayout.h"

// A popup's frame into a DC of the whole window (Menu may be null: the
// menu colour).
void PaintPopupFrame(HDC windowDc, const TMenuObject* menu, SIZE window);
// A popup's client area without its items: the background and the lines
// between columns.
void PaintPopupBackground(HDC dc, const TMenuObject& menu, const TPopupLayout& layout);
// One item of a popup not owner-drawn, its background included, in R.
void PaintPopupItem(HDC dc, const TMenuObject& menu, const TMenuEntry& entry, int gutter, const RECT& r, bool hot,
                    bool hideAccel);
// The submenu arrow at the right of an item R (an owner-drawn item's is drawn
// after its owner drew the item).
void PaintSubmenuArrow(HDC dc, const RECT& r, bool disabled, bool hot);

enum class TBarItemLook { Normal, Hot, Pressed };
void PaintMenuBarBackground(HDC dc, const RECT& bar);
// One item of a bar not owner-drawn, its background included, in R.
void PaintMenuBarItem(HDC dc, const TMenuEntry& entry, const RECT& r, TBarItemLook look, bool hideAccel);
