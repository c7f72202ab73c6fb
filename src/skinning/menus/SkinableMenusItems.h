#pragma once
// What the menu painter's measuring and drawing share about an item: its
// kind, its image list and bitmap, the font and texts it is measured and
// drawn with, whether its menu reads from right to left.
//
//   PrepareMenuItemFont(canvas->Font(), item, item->Default());
//   if (ItemTypeOf(item) == smCaption) caption = CaptionItemText(item);

#include "platform/rtl/Alignment.h"
#include "platform/rtl/String.h"
#include "platform/ui/Font.h"
#include "platform/win/Types.h"
#include "skinning/menus/SkinableMenus.h"

class TCustomForm;
class TCustomImageList;
class TMenuItem;
class TsSkinManager;

// The manager is Active and has a skin's sections.
bool ManagerSkinLoaded(const TsSkinManager* manager);

// A caption item's caption begins and ends with "-" (the divider "-" is none).
bool IsCaptionItem(const TMenuItem* item);
TsMenuItemType ItemTypeOf(const TMenuItem* item);
// The word a caption item shows: its caption's first part between hyphens.
String CaptionItemText(const TMenuItem* item);
// The shortcut as text; empty without one.
String ItemShortCutText(const TMenuItem* item);

// The images an item's ImageIndex refers to: the nearest SubMenuImages above
// it, else its menu's Images; null for none.
TCustomImageList* ItemImageList(const TMenuItem* item);
// The item shows an image of its image list.
bool ItemHasImage(const TMenuItem* item);
// The item has a bitmap that is not empty.
bool ItemHasBitmap(TMenuItem* item);

// The form that owns the item's menu, or null.
TCustomForm* MenuOwnerForm(const TMenuItem* item);
// The character set of the form that owns the item's menu; Fallback without one.
TFontCharset MenuItemCharset(const TMenuItem* item, TFontCharset fallback);
// Screen's menu font (when there is one) in the character set of the menu's
// form, bold for Bold.
void PrepareMenuItemFont(TFont* font, const TMenuItem* item, bool bold);
// A Middle-Eastern system locale and the item's menu not left to right.
bool MenuRightToLeft(const TMenuItem* item);

// DT_LEFT, DT_RIGHT or DT_CENTER.
UINT MenuAlignmentFormat(TAlignment alignment);

// The visible item after Item in its menu, or null.
TMenuItem* NextVisibleItem(const TMenuItem* item);
