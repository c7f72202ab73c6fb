#pragma once
// The skin provider's side of a title bar's items: the skin section each
// item is drawn with, the item painter the provider installs as every item's
// draw handler, and the look-ups of an item by its hit code (2000 + index).

#include "platform/rtl/Geometry.h"
#include "platform/rtl/String.h"

class TBitmap;
class TsSkinManager;
class TsSkinProvider;
class TacTitleBarItem;

// The hit code of a title-bar item: 2000 + its index.
inline constexpr int kFirstTitleBarItemCode = 2000;
// The highest code the state tracking and the mouse serve.
inline constexpr int kLastTitleBarItemCode = 2255;

// The item of the provider's title bar a hit code names (2000 to 2255 within
// the item count), or null; without a linked title bar always null.
TacTitleBarItem* TitleBarItemOfCode(const TsSkinProvider& provider, int hitCode);

// Fills the item's skin data: its own section when the skin has it, else
// "TB_BTN", "TB_MENUBTN" or "TB_TAB" by its style, else "TOOLBUTTON" for a
// button and "TABTOP" for a tab; with a section, the section's border mask.
void LookupItemSkinData(TsSkinManager& manager, TacTitleBarItem& item);

// Draws the item into Bmp at Rect: its section (or the bar's built-in menu
// button), image or glyph, caption and drop-down arrow; a disabled item at
// half strength over what Bmp shows. A target other than the frame image is
// cleared to transparent black first. Nothing without skin data.
void DrawTitleItem(TsSkinProvider& provider, TacTitleBarItem& item, TRect rect, TBitmap* bmp);

// Paints section Index in State (0 or 1, within the section's states) into
// Bmp at Rect. A fully transparent state without a border mask, or the normal
// state of a mask that has no normal image, is painted over what Bmp already
// shows there; any other one as a section for layered windows.
void PaintItemBackground(TsSkinManager& manager, int index, const String& section, int state, TBitmap* bmp,
                         TPoint point, const TRect& rect);

// Draws every visible item lying inside the caption into the frame image,
// last to first, the pressed tabs after the others so that they lie on top.
void PaintTitleBarItems(TsSkinProvider& provider);
