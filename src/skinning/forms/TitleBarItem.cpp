// One item of a title bar: its published settings (each repaints the
// caption as it needs), copying, states and the mouse: tabs of a group, the
// drop-down menu and clicks.

#include "skinning/forms/TitleBar.h"

#include "platform/rtl/ClassInfo.h"
#include "platform/ui/Font.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Hints.h"
#include "platform/ui/Menus.h"
#include "platform/ui/graphics/Bitmap.h"
#include "platform/win/User.h"
#include "platform/win/text/TextTypes.h"

// Holds an item's settings, its normal, hot and pressed states, and its reaction to mouse presses
// and releases. Most setters store a changed value and end in Invalidate, which has the bar
// measure an automatic item, drops the stale hover image and asks the form to redraw its caption.
// A press either switches a tab, runs the drop-down menu or waits for the release, and each path
// ends in DoClick. FPressed links press and release so that one press gives one click at most,
// while FDroppedDown holds the pressed look as long as the menu is open.
RTL_PUBLISHED(TacTitleBarItem, c) {
    using I = TacTitleBarItem;
    // Each Default repeats the field's initial value in the class, such as 18 for Height and 22
    // for Width, so the two must be changed together.
    c.Property("Alignment", &I::Alignment, &I::SetAlignment).Default(TacItemAlignment::taLeftJustify);
    c.Property("AutoSize", &I::AutoSize, &I::SetAutoSize).Default(true);
    c.Property("Caption", &I::Caption, &I::SetCaption);
    c.Property("DropdownMenu", &I::DropdownMenu, &I::SetDropdownMenu);
    c.Property("Down", &I::Down, &I::SetDown).Default(false);
    c.Property("Enabled", &I::Enabled, &I::SetEnabled).Default(true);
    // Has a getter alone: the item keeps its own font object, and callers change the settings
    // inside it.
    c.Property("FontData", &I::FontData);
    c.Property("Glyph", &I::Glyph, &I::SetGlyph);
    c.Property("Height", &I::Height, &I::SetHeight).Default(18);
    c.Property("Hint", &I::Hint, &I::SetHint);
    c.Property("DisabledImageIndex", &I::DisabledImageIndex, &I::SetDisabledImageIndex).Default(-1);
    c.Property("ImageIndex", &I::ImageIndex, &I::SetImageIndex).Default(-1);
    c.Property("HotImageIndex", &I::HotImageIndex, &I::SetHotImageIndex).Default(-1);
    c.Property("PressedImageIndex", &I::PressedImageIndex, &I::SetPressedImageIndex).Default(-1);
    c.Property("Name", &I::Name, &I::SetName);
    c.Property("NumGlyphs", &I::NumGlyphs, &I::SetNumGlyphs).Default(1);
    c.Property("ShowHint", &I::ShowHint, &I::SetShowHint).Default(false);
    c.Property("SkinSection", &I::SkinSection, &I::SetSkinSection);
    c.Property("Spacing", &I::Spacing, &I::SetSpacing).Default(4);
    c.Property("Style", &I::Style, &I::SetStyle).Default(bsButton);
    c.Property("Visible", &I::Visible, &I::SetVisible).Default(true);
    c.Property("Width", &I::Width, &I::SetWidth).Default(22);
    c.Property("OnClick", &I::OnClick, &I::SetOnClick);
    c.Property("OnMouseDown", &I::OnMouseDown, &I::SetOnMouseDown);
    c.Property("OnMouseEnter", &I::OnMouseEnter, &I::SetOnMouseEnter);
    c.Property("OnMouseLeave", &I::OnMouseLeave, &I::SetOnMouseLeave);
    c.Property("OnMouseUp", &I::OnMouseUp, &I::SetOnMouseUp);
}

namespace {

// The window of the bar's form, made when needed; null without a bar or form.
HWND TitleBarFormWindow(TacTitleBarItem* item) {
    TsTitleBar* bar = item->TitleBar();
    return bar && bar->Form ? bar->Form->Handle() : nullptr;
}

} // namespace

// The base class must be built first, because TitleBarFormWindow(this) finds the form through the
// collection. Without a bar or form the font data gets a null window.
TacTitleBarItem::TacTitleBarItem(TCollection* collection)
    : TCollectionItem(collection), FGlyph(std::make_unique<TBitmap>()),
      FFontData(std::make_unique<TacFontData>(TitleBarFormWindow(this))) {
    // Drawing into the glyph directly repaints nothing; SetGlyph does.
    if (FName.IsEmpty()) FName = u"TacTitleBarItem";
}

TacTitleBarItem::~TacTitleBarItem() {
    delete Timer;
    Timer = nullptr;
    delete HintWnd;
    HintWnd = nullptr;
}

TsTitleBar* TacTitleBarItem::TitleBar() const {
    // The cast gives null for a missing collection or one of another class, so callers must test
    // the result.
    auto* items = dynamic_cast<TacTitleItems*>(Collection());
    return items ? items->FOwner : nullptr;
}

void TacTitleBarItem::SetAlignment(TacItemAlignment value) {
    // An unchanged value costs no measuring or redraw.
    if (FAlignment == value) return;
    FAlignment = value;
    Invalidate(true);
}

void TacTitleBarItem::SetAutoSize(bool value) {
    if (FAutoSize == value) return;
    FAutoSize = value;
    Invalidate(true);
}

void TacTitleBarItem::SetCaption(const String& value) {
    if (FCaption == value) return;
    FCaption = value;
    Invalidate(true);
}

// Stores the reference before telling the bar, which gets both the old and the new menu. No redraw
// is asked for here.
void TacTitleBarItem::SetDropdownMenu(TPopupMenu* value) {
    TPopupMenu* old = FDropdownMenu;
    FDropdownMenu = value;
    if (TsTitleBar* bar = TitleBar()) bar->MenuChanged(old, value);
}

// Changes this item alone; releasing the other tabs of the group is left to DoMouseDown.
void TacTitleBarItem::SetDown(bool value) {
    if (FDown == value) return;
    FDown = value;
    AssignState(value ? kItemPressed : kItemNormal);
    Invalidate(false);
}

void TacTitleBarItem::SetGlyph(TBitmap* value) {
    // Copied without comparing, so even the same bitmap leads to a new measurement and redraw.
    FGlyph->Assign(value);
    Invalidate(true);
}

void TacTitleBarItem::SetGroupIndex(int value) {
    if (FGroupIndex == value) return;
    FGroupIndex = value;
    Invalidate(false);
}

void TacTitleBarItem::SetHeight(int value) {
    if (FHeight == value) return;
    FHeight = value;
    Invalidate(true);
}

int TacTitleBarItem::ImageIndexOf(int index) const noexcept {
    switch (index) {
        case 0: return FDisabledImageIndex;
        case 1: return FImageIndex;
        case 2: return FHotImageIndex;
        default: return FPressedImageIndex;
    }
}

void TacTitleBarItem::SetImageIndexOf(int index, int value) {
    // Runs before the comparison, so the state goes back to normal even when the index stays the
    // same, unless the menu is open.
    AssignState(kItemNormal);
    int& field = index == 0 ? FDisabledImageIndex
                 : index == 1 ? FImageIndex
                 : index == 2 ? FHotImageIndex
                              : FPressedImageIndex;
    if (field == value) return;
    field = value;
    Invalidate(false);
}

void TacTitleBarItem::SetNumGlyphs(int value) {
    if (FNumGlyphs == value) return;
    FNumGlyphs = value;
    Invalidate(true);
}

void TacTitleBarItem::SetSkinSection(const String& value) {
    if (FSkinSection == value) return;
    FSkinSection = value;
    // OnChanged runs before the redraw is requested, so its listener can react to the new section
    // first.
    Changed();
    Invalidate(false);
}

void TacTitleBarItem::SetSpacing(int value) {
    if (FSpacing == value) return;
    FSpacing = value;
    Invalidate(true);
}

void TacTitleBarItem::SetStyle(TacBtnStyle value) {
    if (FStyle == value) return;
    FStyle = value;
    Invalidate(true);
}

void TacTitleBarItem::SetVisible(bool value) {
    if (FVisible == value) return;
    FVisible = value;
    Invalidate(true);
}

void TacTitleBarItem::SetWidth(int value) {
    if (FWidth == value) return;
    FWidth = value;
    Invalidate(true);
}

// Settings that affect size or look go through the target's setters, so it measures and redraws
// itself; the rest are written directly. AutoSize goes first, so the later setters already follow
// the copied mode. The drop-down menu, OnClick and the skin section are not carried over.
void TacTitleBarItem::AssignTo(TPersistent* dest) {
    auto* item = dynamic_cast<TacTitleBarItem*>(dest);
    if (!item) return TCollectionItem::AssignTo(dest);
    item->SetAutoSize(FAutoSize);
    item->SetAlignment(FAlignment);
    item->SetCaption(FCaption);
    item->SetGlyph(FGlyph.get());
    item->SetGroupIndex(FGroupIndex);
    item->SetImageIndex(FImageIndex);
    item->SetName(FName);
    item->SetNumGlyphs(FNumGlyphs);
    item->SetStyle(FStyle);
    item->SetVisible(FVisible);
    item->FEnabled = FEnabled;
    item->FHint = FHint;
    item->FOnMouseDown = FOnMouseDown;
    item->FOnMouseUp = FOnMouseUp;
}

void TacTitleBarItem::Changed() {
    if (FOnChanged) FOnChanged(this);
}

int TacTitleBarItem::ItemState() const {
    // A tab that is down stays pressed whatever the pointer does: with FState 1 (hot) it still
    // reports 2, while a plain button with FDown set reports 1.
    if (FStyle == bsTab && (FDown || FDroppedDown)) return kItemPressed;
    return FState;
}

void TacTitleBarItem::AssignState(int value) {
    if (FDroppedDown) value = kItemPressed;
    if (FState != value) FState = value;
}

void TacTitleBarItem::Invalidate(bool recalcSize) {
    TsTitleBar* bar = TitleBar();
    // While the bar is loading, setters only store their values.
    if (!bar || !bar->Form || bar->ComponentState().Contains(csLoading)) return;
    // Measured before the message goes out, so the redraw finds the new size.
    if (recalcSize && FAutoSize) bar->UpdateItemSize(this);
    // The image and its window show the old look. The timer object itself stays, with both
    // pointers nulled against a second delete.
    if (Timer) {
        delete Timer->NewBmp;
        Timer->NewBmp = nullptr;
        delete Timer->AForm;
        Timer->AForm = nullptr;
    }
    SendTitleChanged(bar->Form->Handle());
}

void TacTitleBarItem::DoClick() {
    // Cleared before the handler runs, so a click fired on the press is not repeated by DoMouseUp.
    FPressed = false;
    if (FOnClick) FOnClick(this);
}

void TacTitleBarItem::DoMouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    // A second press is ignored until a click or release clears FPressed.
    if (FPressed || !FEnabled) return;
    FPressed = true;
    if (FOnMouseDown) FOnMouseDown(this, button, shift, x, y);
    switch (FStyle) {
        case bsTab: {
            if (FDown) return;
            // The handler runs before the switch and still sees the previous tab down.
            DoClick();
            auto* items = static_cast<TacTitleItems*>(Collection());
            // Releases visible items with the same GroupIndex: if item 0 is down and item 2 is
            // pressed, item 0 goes up, then item 2 goes down. Hidden items keep their state.
            for (int i = 0; items && i < items->Count(); ++i) {
                TacTitleBarItem* other = items->Items(i);
                if (other->FVisible && other->FGroupIndex == FGroupIndex && other->FDown) other->SetDown(false);
            }
            SetDown(true);
            return;
        }
        case bsSpacing:
        case bsInfo: return;
        default: break;
    }
    // Without a menu to show, FPressed stays set and the click comes with the release.
    if (!FDropdownMenu || FDropdownMenu->Items()->Count() == 0) return;
    TsTitleBar* bar = TitleBar();
    if (!bar || !bar->Form) return;
    const HWND form = bar->Form->Handle();
    // Rect is relative to the window that shows the item. With that window at (300, 200), Left 40
    // and Bottom 25 open the menu at (340, 225).
    const HWND shown = ExtForm ? ExtForm->Handle() : form;
    RECT window{};
    GetWindowRect(shown, &window);
    TPopupMenu* menu = FDropdownMenu;
    menu->SetWindowHandle(form);
    // Set around Popup so that AssignState turns any state into pressed meanwhile.
    FDroppedDown = true;
    menu->Popup(Rect.Left + window.left, Rect.Bottom + window.top);
    FDroppedDown = false;
    FState = kItemNormal;
    // Removes the fade entirely, so the next hover starts from a fresh one.
    delete Timer;
    Timer = nullptr;
    Invalidate(false);
    // The menu may have gone while it ran (the bar then cleared the reference).
    if (FDropdownMenu == menu) menu->SetWindowHandle(nullptr);
    // The click follows the closing of the menu and clears FPressed, so the release adds no second
    // one.
    DoClick();
}

void TacTitleBarItem::DoMouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    if (!FEnabled) return;
    if (FOnMouseUp) FOnMouseUp(this, button, shift, x, y);
    // Tabs are left out because they click on the press. OnMouseUp has already run by now, ahead
    // of OnClick.
    if (FPressed && FStyle != bsTab) DoClick();
    FPressed = false;
}
