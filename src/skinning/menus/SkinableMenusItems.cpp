// The menu painter's questions about items and their menus: kinds, images,
// fonts, texts, columns and visible neighbours, and whether the MDI main
// form's menu line shows a maximized child's icon.


#include "platform/rtl/SysLocale.h"
#include "platform/ui/Font.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Menus.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ShortCuts.h"
#include "platform/ui/graphics/Bitmap.h"
#include "platform/ui/graphics/Icon.h"
#include "platform/ui/graphics/ImageList.h"
#include "platform/win/Constants.h"
#include "skinning/menus/MenuLineHost.h"
#include "skinning/menus/SkinableMenusItems.h"
#include "skins/SkinManager.h"

namespace {

// GetGlyphSize falls back on this for a null item and for one with no bitmap and no image list to
// go by, so such items still reserve room for a picture.
constexpr TSize kDefaultMenuGlyph{16, 16};

} // namespace

// A skin that is being removed counts as not loaded even while its data is still there. The null
// test comes first because the others read from the manager.
bool ManagerSkinLoaded(const TsSkinManager* manager) {
    return manager && manager->Active() && !manager->SkinRemoving && manager->SkinData && !manager->gd.empty();
}

// The emptiness test has to stand before front and back, which need at least one character.
bool IsCaptionItem(const TMenuItem* item) {
    const String& caption = item->Caption();
    return !item->IsLine() && !caption.empty() && caption.front() == u'-' && caption.back() == u'-';
}

TsMenuItemType ItemTypeOf(const TMenuItem* item) {
    if (item->IsLine()) return smDivider;
    return IsCaptionItem(item) ? smCaption : smNormal;
}

// Leading hyphens are skipped and the text ends at the next one: "-File-" gives "File" and
// "-Cut-Paste-" gives "Cut". A caption of hyphens alone gives an empty string.
String CaptionItemText(const TMenuItem* item) {
    const String& caption = item->Caption();
    const size_t start = caption.Std().find_first_not_of(u'-');
    if (start == String::npos) return String();
    const size_t end = caption.find(u'-', start);
    return caption.substr(start, end == String::npos ? String::npos : end - start);
}

String ItemShortCutText(const TMenuItem* item) {
    return item->ShortCut() != 0 ? ShortCutToText(item->ShortCut()) : String();
}

TCustomImageList* ItemImageList(const TMenuItem* item) {
    // The search begins at the parent, so the item's own SubMenuImages is not considered for the
    // item itself.
    for (const TMenuItem* above = item->Parent(); above; above = above->Parent())
        if (TCustomImageList* images = above->SubMenuImages()) return images;
    const TMenu* menu = item->GetParentMenu();
    return menu ? menu->Images() : nullptr;
}

bool ItemHasImage(const TMenuItem* item) { return item->ImageIndex() >= 0 && ItemImageList(item); }

bool ItemHasBitmap(TMenuItem* item) { return !item->Bitmap()->Empty(); }

TCustomForm* MenuOwnerForm(const TMenuItem* item) {
    // The walk follows Owner, not Parent, and passes over owners that are not forms. An item
    // outside a menu starts from itself.
    const TComponent* start = item->GetParentMenu();
    if (!start) start = item;
    for (TComponent* owner = start->Owner(); owner; owner = owner->Owner())
        if (auto* form = dynamic_cast<TCustomForm*>(owner)) return form;
    return nullptr;
}

TFontCharset MenuItemCharset(const TMenuItem* item, TFontCharset fallback) {
    const TCustomForm* form = MenuOwnerForm(item);
    return form ? form->Font()->Charset() : fallback;
}

// The order matters: Assign replaces the whole font, so the character set and bold must be applied
// after it. Bold is only ever added here; passing false leaves a menu font that is already bold as
// it is.
void PrepareMenuItemFont(TFont* font, const TMenuItem* item, bool bold) {
    if (TFont* menuFont = Screen().MenuFont()) font->Assign(menuFont);
    font->SetCharset(MenuItemCharset(item, font->Charset()));
    TFontStyles style = font->Style();
    if (bold) style.Include(fsBold);
    font->SetStyle(style);
}

// Every BiDiMode except bdLeftToRight counts, and an item without a menu reads from left to right.
bool MenuRightToLeft(const TMenuItem* item) {
    const TMenu* menu = item->GetParentMenu();
    return SysLocale().MiddleEast && menu && menu->BiDiMode() != bdLeftToRight;
}

// Left alignment falls under the default. DT_LEFT is zero, so combining it with other format flags
// changes nothing.
UINT MenuAlignmentFormat(TAlignment alignment) {
    switch (alignment) {
    case taRightJustify:
        return DT_RIGHT;
    case taCenter:
        return DT_CENTER;
    default:
        return DT_LEFT;
    }
}

// Hidden items are stepped over. An item without a parent, or with nothing visible after it, gives
// null.
TMenuItem* NextVisibleItem(const TMenuItem* item) {
    const TMenuItem* parent = item->Parent();
    if (!parent) return nullptr;
    for (int i = parent->IndexOf(item) + 1; i < parent->Count(); ++i)
        if (parent->Items(i)->Visible()) return parent->Items(i);
    return nullptr;
}

// --- The unit's routines ---------------------------------------------------------------------

bool MDIChildIconVisible() {
    const TacMenuLineHost* host = MDIMenuLineHost ? MDIMenuLineHost() : nullptr;
    TForm* mainForm = host ? host->MenuLineForm() : nullptr;
    // Child icons matter only to an MDI main form, so a missing host or another form style ends
    // the question here.
    if (!mainForm || mainForm->FormStyle() != fsMDIForm) return false;
    TForm* child = mainForm->ActiveMDIChild();
    return child && child->WindowState() == wsMaximized && child->BorderIcons().Contains(biSystemMenu) &&
           child->Icon() && !child->Icon()->Empty();
}

// The walk includes the item itself, so the item that opens a new column already answers true, as
// do those after it. With a break on the third of five items, the first two give false and the
// rest true. Measuring and drawing use this to keep the extra line in the first column.
bool ItemAfterBreak(TMenuItem* item) {
    const TMenuItem* parent = item ? item->Parent() : nullptr;
    if (!parent) return false;
    for (int i = 0, last = parent->IndexOf(item); i <= last; ++i)
        if (parent->Items(i)->Break() != mbNone) return true;
    return false;
}

// The item's own bitmap wins, then the direct parent's SubMenuImages, then the menu's Images. The
// lists count even when the item has no ImageIndex, so in a menu with 24-pixel images an item
// without one still reports 24, which keeps the captions aligned.
TSize GetGlyphSize(TMenuItem* item) {
    if (!item) return kDefaultMenuGlyph;
    if (ItemHasBitmap(item)) return TSize{item->Bitmap()->Width(), item->Bitmap()->Height()};
    if (const TMenuItem* parent = item->Parent(); parent && parent->SubMenuImages())
        return TSize{parent->SubMenuImages()->Width(), parent->SubMenuImages()->Height()};
    if (const TMenu* menu = item->GetParentMenu(); menu && menu->Images())
        return TSize{menu->Images()->Width(), menu->Images()->Height()};
    return kDefaultMenuGlyph;
}

// A hidden item is never the first, because the walk stops at the first visible one and compares
// that.
bool IsFirstVisibleItem(TMenuItem* item) {
    const TMenuItem* parent = item ? item->Parent() : nullptr;
    if (!parent) return false;
    for (int i = 0; i < parent->Count(); ++i)
        if (parent->Items(i)->Visible()) return parent->Items(i) == item;
    return false;
}

// This means the last of the whole menu, not of a column. A menu's only visible item is both first
// and last.
bool IsLastVisibleItem(TMenuItem* item) {
    const TMenuItem* parent = item ? item->Parent() : nullptr;
    if (!parent) return false;
    for (int i = parent->Count() - 1; i >= 0; --i)
        if (parent->Items(i)->Visible()) return parent->Items(i) == item;
    return false;
}
