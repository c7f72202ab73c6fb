#include "skinning/forms/TitleBar.h"

#include "platform/rtl/ClassInfo.h"
#include "platform/rtl/Exceptions.h"
#include "platform/ui/Font.h"
#include "platform/ui/Forms.h"
#include "platform/ui/graphics/Bitmap.h"

RTL_PUBLISHED_NONE(TacFontData);
RTL_PUBLISHED_NONE(TacItemAnimation);
RTL_PUBLISHED_NONE(TacTitleBarItem);
RTL_PUBLISHED_NONE(TacTitleItems);
RTL_PUBLISHED_NONE(TsTitleBar);

// --- TacFontData -------------------------------------------------------------------------

TacFontData::TacFontData(HWND windowHandle)
    : WndHandle(windowHandle), FFont(std::make_unique<TFont>()), UsedFont(std::make_unique<TFont>()) {}
TacFontData::~TacFontData() = default;
void TacFontData::SetFont(TFont* value) { FFont->Assign(value); }
bool TacFontData::UseSys(int) const noexcept { return true; }
void TacFontData::SetUseSys(int, bool) {}
void TacFontData::SetGlowSize(int value) { FGlowSize = value; }
void TacFontData::SetGlowColor(TColor value) { FGlowColor = value; }
void TacFontData::Invalidate() {}

// --- TacItemAnimation --------------------------------------------------------------------

TacItemAnimation::TacItemAnimation(TComponent* owner) : TTimer(owner) { SetEnabled(false); }
TacItemAnimation::~TacItemAnimation() {
    if (Item && Item->Timer == this) Item->Timer = nullptr;
}
int TacItemAnimation::Step() const { return 0; }
void TacItemAnimation::StartAnimation(int, bool) {}
void TacItemAnimation::OnAnimTimer(TObject*) {}
void TacItemAnimation::CheckMouseLeave() {}
TRect TacItemAnimation::GetFormBounds() const { return {}; }
void TacItemAnimation::MakeForm() {}
void TacItemAnimation::MakeImg() {}
void TacItemAnimation::UpdateForm(int) {}

// --- TacTitleBarItem ---------------------------------------------------------------------

TacTitleBarItem::TacTitleBarItem(TCollection* collection)
    : TCollectionItem(collection), FGlyph(std::make_unique<TBitmap>()),
      FFontData(std::make_unique<TacFontData>(nullptr)) {
    if (FName.IsEmpty()) FName = u"TacTitleBarItem";
}
TacTitleBarItem::~TacTitleBarItem() { delete Timer; }
void TacTitleBarItem::SetAlignment(TacItemAlignment value) { FAlignment = value; }
void TacTitleBarItem::SetAutoSize(bool value) { FAutoSize = value; }
void TacTitleBarItem::SetCaption(const String& value) { FCaption = value; }
void TacTitleBarItem::SetDropdownMenu(TPopupMenu* value) { FDropdownMenu = value; }
void TacTitleBarItem::SetDown(bool value) { FDown = value; }
void TacTitleBarItem::SetGlyph(TBitmap* value) { FGlyph->Assign(value); }
void TacTitleBarItem::SetGroupIndex(int value) { FGroupIndex = value; }
void TacTitleBarItem::SetHeight(int value) { FHeight = value; }
int TacTitleBarItem::ImageIndexOf(int) const noexcept { return FImageIndex; }
void TacTitleBarItem::SetImageIndexOf(int, int) {}
void TacTitleBarItem::SetNumGlyphs(int value) { FNumGlyphs = value; }
void TacTitleBarItem::SetSkinSection(const String& value) { FSkinSection = value; }
void TacTitleBarItem::SetSpacing(int value) { FSpacing = value; }
void TacTitleBarItem::SetStyle(TacBtnStyle value) { FStyle = value; }
void TacTitleBarItem::SetVisible(bool value) { FVisible = value; }
void TacTitleBarItem::SetWidth(int value) { FWidth = value; }
TsTitleBar* TacTitleBarItem::TitleBar() const {
    auto* items = dynamic_cast<TacTitleItems*>(Collection());
    return items ? items->FOwner : nullptr;
}
void TacTitleBarItem::Changed() {}
int TacTitleBarItem::ItemState() const { return FState; }
void TacTitleBarItem::AssignState(int value) { FState = value; }
void TacTitleBarItem::Invalidate(bool) {}
void TacTitleBarItem::DoClick() {}
void TacTitleBarItem::DoMouseDown(TMouseButton, TShiftState, int, int) {}
void TacTitleBarItem::DoMouseUp(TMouseButton, TShiftState, int, int) {}
void TacTitleBarItem::AssignTo(TPersistent* dest) { TCollectionItem::AssignTo(dest); }

// --- TacTitleItems -----------------------------------------------------------------------

TacTitleItems::TacTitleItems(TsTitleBar* owner) : TCollection(TacTitleBarItem::StaticClass()), FOwner(owner) {}
TacTitleItems::~TacTitleItems() = default;
TPersistent* TacTitleItems::GetOwner() const { return FOwner; }

// --- TsTitleBar --------------------------------------------------------------------------

TsTitleBar::TsTitleBar(TComponent* owner)
    : TComponent(owner), FDefaultMenuBtn(std::make_unique<TBitmap>()),
      FItems(std::make_unique<TacTitleItems>(this)) {
    Form = dynamic_cast<TForm*>(owner);
}
TsTitleBar::~TsTitleBar() = default;
void TsTitleBar::SetImages(TCustomImageList* value) { FImages = value; }
void TsTitleBar::SetItems(TacTitleItems* value) { FItems->Assign(value); }
void TsTitleBar::SetShowCaption(bool value) { FShowCaption = value; }
void TsTitleBar::Invalidate() {}
void TsTitleBar::CalcSizes() {}
void TsTitleBar::UpdateItemSize(TacTitleBarItem*) {}
void TsTitleBar::Loaded() { TComponent::Loaded(); }
void TsTitleBar::Notification(TComponent* component, TOperation operation) {
    TComponent::Notification(component, operation);
}

void ShowItemHint(TacTitleBarItem*) {}
void HideItemHint(TacTitleBarItem*) {}
void StartItemAnimation(TacTitleBarItem*, int, TForm*, bool) {}
