#pragma once
// What the popup-item painters share: where an item's image lies in the
// menu's client beside the extra line's column, and the image's start, the
// menu's cached background under it.
//
//   const TRect place = MenuItemImagePlace(rect, MenuItemExtraWidth(menus, item, info), rtl);
//   auto image = MenuItemBackground(background, canvas, place);

#include <memory>

#include "platform/rtl/Geometry.h"
#include "skins/WindowSkinningServices.h"

class TBitmap;
class TCanvas;
class TMenuItem;
class TsSkinableMenus;

// The menu window's client (where the items lie) starts this far inside the
// window and its background, on every side.
inline constexpr int kMenuClientOffset = 3;

// The width of the extra line's column beside the item: 0 without an extra
// line, and in every column after the first.
int MenuItemExtraWidth(TsSkinableMenus& menus, TMenuItem* item, const TacMenuInfo& info);
// The item's rectangle less the extra line's column: at its left, or from
// right to left at its right.
TRect MenuItemImagePlace(const TRect& rect, int extra, bool rtl);
// An item's bitmap drawn into Target at (Left, Top): a 32-bit one with its alpha.
void DrawMenuBitmap(TBitmap* target, TBitmap* glyph, int left, int top);
// The background under Place (or, without a background, what the canvas
// shows there) copied into Image, a bitmap of Place's size.
void CopyMenuItemBackground(TBitmap* image, TBitmap* background, TCanvas* canvas, const TRect& place);
// A 32-bit bitmap of Place's size holding the background under Place.
std::unique_ptr<TBitmap> MenuItemBackground(TBitmap* background, TCanvas* canvas, const TRect& place);
