#pragma once
// A title bar: a row of items (buttons, drop-down menu buttons, tabs, spacers
// and information labels) in the caption of a skinned form. The bar keeps
// the items, their settings, layout, mouse handling, hints and hover fade;
// the form's skin provider (its TitleBar) gives the bar its band of the
// caption, draws the items with the skin, hit-tests them (codes 2000 + i)
// and feeds them the mouse.
//
//   auto* bar = new TsTitleBar(form);          // raises EAbort on anything but a form
//   auto* item = bar->Items()->Add();
//   item->SetCaption(u"帮助");
//   item->SetStyle(bsMenu);
//   item->SetDropdownMenu(menu);               // the menu pops up under the item
//   provider->SetTitleBar(bar);

#include <cstdint>
#include <functional>
#include <memory>

#include "platform/rtl/Collection.h"
#include "platform/rtl/Component.h"
#include "platform/rtl/Geometry.h"
#include "platform/rtl/TypeInfo.h"
#include "platform/ui/Colors.h"
#include "platform/ui/Events.h"
#include "platform/ui/Timer.h"
#include "platform/win/Types.h"

class TBitmap;
class TCustomImageList;
class TFont;
class TForm;
class THintWindow;
class TPopupMenu;
class TacTitleBarItem;
class TacTitleItems;
class TsTitleBar;

enum class TacBtnStyle { bsButton, bsMenu, bsTab, bsSpacing, bsInfo };
using enum TacBtnStyle;
RTL_ENUM(TacBtnStyle, bsButton, bsMenu, bsTab, bsSpacing, bsInfo);

// The names clash with TAlignment's: kept in a namespace of their own and
// written qualified, TacItemAlignment::taCenter.
namespace title_bar {
enum class TacItemAlignment { taLeftJustify, taRightJustify, taCenter, taCenterInSpace };
using enum TacItemAlignment;
RTL_ENUM(TacItemAlignment, taLeftJustify, taRightJustify, taCenter, taCenterInSpace);
} // namespace title_bar
using title_bar::TacItemAlignment;

// The item states.
inline constexpr int kItemNormal = 0, kItemHot = 1, kItemPressed = 2;
// The hover fade's interval and the steps the provider asks for.
inline constexpr uint32_t kItemFadeIntervalMs = 12;
inline constexpr int kItemFadeSteps = 10;

// Draws an item into Bmp at R; NoAlpha: Bmp is the item's own image, not the frame image.
using TacDrawItemEvent = std::function<void(TacTitleBarItem* item, TRect& r, TBitmap* bmp, bool noAlpha)>;

// The skin lookup of one item, made and filled by the provider.
struct TacItemSkinData {
    int SkinIndex = -1;
    String SkinSection;
    int BorderIndex = -1;  // the section's "BORDERSMASK"
};

// The font of an item's caption: the system caption font unless told otherwise.
class TacFontData : public TPersistent {
    RTL_CLASS(TacFontData, TPersistent);

public:
    // WindowHandle is told (skin command 62, lParam 1) when a setting changes.
    explicit TacFontData(HWND windowHandle);
    ~TacFontData() override;

    TFont* Font() const noexcept { return FFont.get(); }
    // Copies Value.
    void SetFont(TFont* value);
    // 0 UseSysColor, 1 UseSysFontName, 2 UseSysGlowing, 3 UseSysSize, 4 UseSysStyle.
    bool UseSys(int index) const noexcept;
    void SetUseSys(int index, bool value);
    bool UseSysColor() const noexcept { return FUseSysColor; }
    void SetUseSysColor(bool value) { SetUseSys(0, value); }
    bool UseSysFontName() const noexcept { return FUseSysFontName; }
    void SetUseSysFontName(bool value) { SetUseSys(1, value); }
    bool UseSysGlowing() const noexcept { return FUseSysGlowing; }
    void SetUseSysGlowing(bool value) { SetUseSys(2, value); }
    bool UseSysSize() const noexcept { return FUseSysSize; }
    void SetUseSysSize(bool value) { SetUseSys(3, value); }
    bool UseSysStyle() const noexcept { return FUseSysStyle; }
    void SetUseSysStyle(bool value) { SetUseSys(4, value); }
    int GlowSize() const noexcept { return FGlowSize; }
    void SetGlowSize(int value);
    TColor GlowColor() const noexcept { return FGlowColor; }
    void SetGlowColor(TColor value);
    // Sends skin command 62 with lParam 1 to WndHandle when it is set.
    void Invalidate();

    HWND WndHandle = nullptr;
    std::unique_ptr<TFont> FFont;
    bool FUseSysColor = true;
    bool FUseSysSize = true;
    bool FUseSysStyle = true;
    bool FUseSysFontName = true;
    bool FUseSysGlowing = true;
    int FGlowSize = 0;
    TColor FGlowColor = 0x808080;
    std::unique_ptr<TFont> UsedFont;   // the font really used, rebuilt when the item is sized
    std::unique_ptr<TBitmap> GlowMask; // cache of the caption's glow mask
};

// The hover fade of one item: its image in a small click-through layered
// window over the item, brought in and out in steps 12 ms apart.
class TacItemAnimation : public TTimer {
    RTL_CLASS(TacItemAnimation, TTimer);

public:
    // Disabled; the creator fills it and starts it.
    explicit TacItemAnimation(TComponent* owner);
    // Stops, frees the windows and the image, and clears the item's Timer.
    ~TacItemAnimation() override;

    HWND FormHandle = nullptr;
    TacTitleBarItem* Item = nullptr;
    int CurrentLevel = 0;
    int CurrentState = kItemNormal;  // -1 after a finished fade-out
    bool ToShow = false;
    int MaxIterations = 0;           // -1 once a fade-in has completed
    TForm* AForm = nullptr;          // the layered window (owned)
    TForm* OldForm = nullptr;        // the previous one, kept during a state switch (owned)
    TBitmap* NewBmp = nullptr;       // the item's 32-bit image (owned)

    // The alpha one step adds; 0 steps count as one.
    int Step() const;
    void StartAnimation(int newState, bool show);
    void OnAnimTimer(TObject* sender);
    // The pointer has left the item: stops and sends WM_MOUSELEAVE to the form.
    void CheckMouseLeave();
    // The item's screen rectangle.
    TRect GetFormBounds() const;
    int Offset() const { return 0; }
    void MakeForm();
    void MakeImg();
    // Shows the image at alpha Blend over the item.
    void UpdateForm(int blend);
};

class TacTitleBarItem : public TCollectionItem {
    RTL_CLASS(TacTitleBarItem, TCollectionItem);

public:
    explicit TacTitleBarItem(TCollection* collection);
    ~TacTitleBarItem() override;

    TacItemAlignment Alignment() const noexcept { return FAlignment; }
    void SetAlignment(TacItemAlignment value);
    bool AutoSize() const noexcept { return FAutoSize; }
    void SetAutoSize(bool value);
    const String& Caption() const noexcept { return FCaption; }
    void SetCaption(const String& value);
    TPopupMenu* DropdownMenu() const noexcept { return FDropdownMenu; }
    void SetDropdownMenu(TPopupMenu* value);
    bool Down() const noexcept { return FDown; }
    void SetDown(bool value);
    bool Enabled() const noexcept { return FEnabled; }
    void SetEnabled(bool value) noexcept { FEnabled = value; }
    TacFontData* FontData() const noexcept { return FFontData.get(); }
    TBitmap* Glyph() const noexcept { return FGlyph.get(); }
    // Copies Value.
    void SetGlyph(TBitmap* value);
    int GroupIndex() const noexcept { return FGroupIndex; }
    void SetGroupIndex(int value);
    int Height() const noexcept { return FHeight; }
    void SetHeight(int value);
    const String& Hint() const noexcept { return FHint; }
    void SetHint(const String& value) { FHint = value; }
    // 0 DisabledImageIndex, 1 ImageIndex, 2 HotImageIndex, 3 PressedImageIndex.
    int ImageIndexOf(int index) const noexcept;
    void SetImageIndexOf(int index, int value);
    int DisabledImageIndex() const noexcept { return FDisabledImageIndex; }
    void SetDisabledImageIndex(int value) { SetImageIndexOf(0, value); }
    int ImageIndex() const noexcept { return FImageIndex; }
    void SetImageIndex(int value) { SetImageIndexOf(1, value); }
    int HotImageIndex() const noexcept { return FHotImageIndex; }
    void SetHotImageIndex(int value) { SetImageIndexOf(2, value); }
    int PressedImageIndex() const noexcept { return FPressedImageIndex; }
    void SetPressedImageIndex(int value) { SetImageIndexOf(3, value); }
    const String& Name() const noexcept { return FName; }
    void SetName(const String& value) { FName = value; }
    int NumGlyphs() const noexcept { return FNumGlyphs; }
    void SetNumGlyphs(int value);
    bool ShowHint() const noexcept { return FShowHint; }
    void SetShowHint(bool value) noexcept { FShowHint = value; }
    const String& SkinSection() const noexcept { return FSkinSection; }
    void SetSkinSection(const String& value);
    int Spacing() const noexcept { return FSpacing; }
    void SetSpacing(int value);
    TacBtnStyle Style() const noexcept { return FStyle; }
    void SetStyle(TacBtnStyle value);
    bool Visible() const noexcept { return FVisible; }
    void SetVisible(bool value);
    int Width() const noexcept { return FWidth; }
    void SetWidth(int value);
    const TNotifyEvent& OnClick() const noexcept { return FOnClick; }
    void SetOnClick(TNotifyEvent value) { FOnClick = std::move(value); }
    const TMouseEvent& OnMouseDown() const noexcept { return FOnMouseDown; }
    void SetOnMouseDown(TMouseEvent value) { FOnMouseDown = std::move(value); }
    const TMouseEvent& OnMouseUp() const noexcept { return FOnMouseUp; }
    void SetOnMouseUp(TMouseEvent value) { FOnMouseUp = std::move(value); }
    const TNotifyEvent& OnMouseEnter() const noexcept { return FOnMouseEnter; }
    void SetOnMouseEnter(TNotifyEvent value) { FOnMouseEnter = std::move(value); }
    const TNotifyEvent& OnMouseLeave() const noexcept { return FOnMouseLeave; }
    void SetOnMouseLeave(TNotifyEvent value) { FOnMouseLeave = std::move(value); }
    const TNotifyEvent& OnChanged() const noexcept { return FOnChanged; }
    void SetOnChanged(TNotifyEvent value) { FOnChanged = std::move(value); }

    String DisplayName() const override { return FName; }
    // The bar of the collection, or null.
    TsTitleBar* TitleBar() const;
    // Fires OnChanged (the skin section changed).
    void Changed();
    // 2 for a tab that is down or dropped down, else the state.
    int ItemState() const;
    // Stores a state; 2 while the drop-down menu is shown.
    void AssignState(int value);
    // The extra margin on each side: 4 for a menu button.
    int IntXMargin() const noexcept { return FStyle == bsMenu ? 4 : 0; }
    // Resizes an automatic item (with RecalcSize), drops the hover image and
    // asks the form to redraw its caption.
    void Invalidate(bool recalcSize);
    void DoClick();
    void DoMouseDown(TMouseButton button, TShiftState shift, int x, int y);
    void DoMouseUp(TMouseButton button, TShiftState shift, int x, int y);

    TacDrawItemEvent FOnDrawItem;  // installed by the provider
    TNotifyEvent FOnChanged;       // the skin section changed
    bool FDroppedDown = false;
    TSize FContentSize;            // the image, caption and arrow, worked out when sized
    int FState = kItemNormal;
    bool FPressed = false;
    THintWindow* HintWnd = nullptr;               // owned, while hot
    TRect Rect;                                   // in form window coordinates
    std::unique_ptr<TacItemSkinData> Data;        // the provider's skin lookup
    TacItemAnimation* Timer = nullptr;            // owned
    TForm* ExtForm = nullptr;                     // the provider's border form showing the item, or null

    String FName;
    std::unique_ptr<TBitmap> FGlyph;
    bool FEnabled = true;
    String FHint;
    bool FVisible = true;
    String FCaption;
    int FGroupIndex = 0;
    int FNumGlyphs = 1;
    int FImageIndex = -1;
    TacBtnStyle FStyle = bsButton;
    TacItemAlignment FAlignment = TacItemAlignment::taLeftJustify;
    TMouseEvent FOnMouseUp, FOnMouseDown;
    TNotifyEvent FOnMouseLeave, FOnMouseEnter;
    int FHeight = 18;
    int FWidth = 22;
    bool FAutoSize = true;
    int FBorderIndex = -1;
    TPopupMenu* FDropdownMenu = nullptr;
    int FSpacing = 4;
    std::unique_ptr<TacFontData> FFontData;
    bool FShowHint = false;
    TNotifyEvent FOnClick;
    String FSkinSection;
    int FHotImageIndex = -1, FDisabledImageIndex = -1, FPressedImageIndex = -1;
    bool FDown = false;

protected:
    // To another item: the settings a copy carries.
    void AssignTo(TPersistent* dest) override;
};

class TacTitleItems : public TCollection {
    RTL_CLASS(TacTitleItems, TCollection);

public:
    explicit TacTitleItems(TsTitleBar* owner);
    ~TacTitleItems() override;

    TacTitleBarItem* Add() { return static_cast<TacTitleBarItem*>(TCollection::Add()); }
    TacTitleBarItem* Items(int index) const { return static_cast<TacTitleBarItem*>(TCollection::Items(index)); }
    TacTitleBarItem* ItemAt(int index) const { return Items(index); }
    TPersistent* GetOwner() const override;

    TsTitleBar* FOwner;
};

class TsTitleBar : public TComponent {
    RTL_CLASS(TsTitleBar, TComponent);

public:
    // Raises EAbort "TsTitleBar component may be used with forms only!" unless
    // Owner is a form.
    explicit TsTitleBar(TComponent* owner);
    ~TsTitleBar() override;

    TCustomImageList* Images() const noexcept { return FImages; }
    void SetImages(TCustomImageList* value);
    TacTitleItems* Items() const noexcept { return FItems.get(); }
    // Copies the given items.
    void SetItems(TacTitleItems* value);
    int ItemsMargin() const noexcept { return FItemsMargin; }
    void SetItemsMargin(int value) noexcept { FItemsMargin = value; }
    int ItemsSpacing() const noexcept { return FItemsSpacing; }
    void SetItemsSpacing(int value) noexcept { FItemsSpacing = value; }
    bool ShowCaption() const noexcept { return FShowCaption; }
    void SetShowCaption(bool value);

    // Asks the form to redraw its caption (skin command 62, lParam 1); nothing
    // while loading or without a form.
    void Invalidate();
    // Places every visible item in FBarRect (set by the provider first).
    void CalcSizes();
    // Measures an automatic item.
    void UpdateItemSize(TacTitleBarItem* item);
    // Told by an item whose drop-down menu changes: the bar watches every
    // item's menu and clears the references when it goes.
    void MenuChanged(TPopupMenu* oldMenu, TPopupMenu* newMenu);

    TForm* Form = nullptr;
    int FLeftWidth = 0, FRightWidth = 0, FCenterWidth = 0, FCenterWidthS = 0;
    int FBarVCenter = 0;
    TRect FBarRect;
    int FFullRight = 0;
    std::unique_ptr<TBitmap> FDefaultMenuBtn;  // the built-in look of menu buttons: three states side by side

protected:
    void Loaded() override;
    void Notification(TComponent* component, TOperation operation) override;

private:
    std::unique_ptr<TacTitleItems> FItems;
    int FItemsSpacing = 0;
    int FItemsMargin = 3;
    TCustomImageList* FImages = nullptr;
    bool FShowCaption = false;
};

// The item's hint below and right of the pointer, kept in the form's work
// area; a hint under 100 characters fades in when the desktop fades tool tips.
void ShowItemHint(TacTitleBarItem* item);
void HideItemHint(TacTitleBarItem* item);
// Starts or turns the item's hover fade toward its state; Host is the
// provider's border form showing the item, or null.
void StartItemAnimation(TacTitleBarItem* item, int steps, TForm* host, bool show);
// Sends skin command 62 (the caption's items changed) with lParam 1 to Window.
void SendTitleChanged(HWND window);
