// The menu painter's life, its handlers on the items, and the items' measuring and drawing.

#include "skinning/dialogs/SkinableMenus.h"

#include "platform/ui/Font.h"
#include "skins/SkinManager.h"

// Holds the menu painter's life and its on/off state, and finds the painter that belongs to a skin
// manager. SetActive acts on a change alone and passes the new state to InitItems, which stores it
// in FActive as well. The free functions at the end answer questions about an item without needing
// a painter.
TsMenuItemType DrawnItemType = smNormal;

TsSkinableMenus::TsSkinableMenus(TsSkinManager* owner)
    : TsSkinableMenusCore(owner), captionFont_(std::make_unique<TFont>()) {}

TsSkinableMenus::~TsSkinableMenus() { FOwner = nullptr; }

// The painter owns its TFont for life; the value goes to Assign, so the caller's pointer is not
// kept here.
void TsSkinableMenus::SetCaptionFont(TFont* value) { captionFont_->Assign(value); }

// A null manager means DefaultManager, and the result is null if that is missing too. The cast is
// unchecked, so a manager's SkinableMenus must be a TsSkinableMenus or null.
TsSkinableMenus* SkinableMenusOf(TsSkinManager* manager) {
    if (!manager) manager = DefaultManager;
    return manager ? static_cast<TsSkinableMenus*>(manager->SkinableMenus()) : nullptr;
}

void TsSkinableMenus::SetActive(bool value) {
    // Setting the current state again leaves the items alone.
    if (value == FActive) return;
    FActive = value;
    InitItems(value);
}

void TsSkinableMenus::UpdateMenus() {}
void TsSkinableMenus::InitItems(bool A) { FActive = A; }
void TsSkinableMenus::InitItem(TMenuItem*, bool) {}
void TsSkinableMenus::InitMenuLine(TMenu*, bool) {}
void TsSkinableMenus::HookItem(TMenuItem*, bool) {}
void TsSkinableMenus::HookPopupMenu(TMenu*, bool) {}
bool TsSkinableMenus::IsTopLine(TMenuItem*) { return false; }
void TsSkinableMenus::sMeasureItem(TObject*, TCanvas*, int&, int&) {}
void TsSkinableMenus::sAdvancedDrawItem(TObject*, TCanvas*, const TRect&, TOwnerDrawState) {}
void TsSkinableMenus::sMeasureLineItem(TObject*, TCanvas*, int&, int&) {}
void TsSkinableMenus::sAdvancedDrawLineItem(TObject*, TCanvas*, const TRect&, TOwnerDrawState) {}
bool TsSkinableMenus::LastItem(TMenuItem*) const { return false; }
bool TsSkinableMenus::IsOpened(TMenuItem*) const { return false; }
int TsSkinableMenus::ItemHeight(TMenuItem*) { return 0; }
void TsSkinableMenus::DrawDividerItem(TMenuItem*, TCanvas*, const TRect&, const TacMenuInfo&, TBitmap*) {}
void TsSkinableMenus::DrawCaptionItem(TMenuItem*, TCanvas*, const TRect&, const TacMenuInfo&, TBitmap*) {}

bool MDIChildIconVisible() { return false; }
bool ItemAfterBreak(TMenuItem*) { return false; }
TSize GetGlyphSize(TMenuItem*) { return TSize{16, 16}; }
bool IsFirstVisibleItem(TMenuItem*) { return false; }
bool IsLastVisibleItem(TMenuItem*) { return false; }
int ItemsWidth(TMenuItem*) { return 0; }
int ItemsHeight(TMenuItem*) { return 0; }
