#pragma once
// TsSkinableMenus: the menus of the application drawn with the skin. Menus
// are not subclassed: the painter puts its own measure and draw handlers on
// the items' owner-draw events and switches the menus to owner drawing, so
// that the menus ask it for every item. Popup items (also the sub-menus of a
// menu bar) are measured by sMeasureItem and drawn by sAdvancedDrawItem; the
// top items of a form's menu bar by sMeasureLineItem and
// sAdvancedDrawLineItem, into the menu line the form's provider paints.
//
// Each popup menu gets one background the size of its window (the
// "MAINMENU" section, the icon line, the border mask and the optional extra
// line), cached by its first item until the menu window closes or the skin
// changes; items are composed over it and the window takes its region and
// border strips from it.
//
//   auto* menus = static_cast<TsSkinableMenus*>(manager->SkinableMenus());
//   menus->HookPopupMenu(popup, true);   // owner-drawn, skinned from now on
//
// One exists per skin manager, made by the manager on first use.

#include <functional>
#include <memory>
#include <vector>

#include "platform/rtl/Alignment.h"
#include "platform/rtl/Geometry.h"
#include "platform/ui/Menus.h"
#include "platform/ui/stdctrls/StdCtrlTypes.h"
#include "skins/WindowSkinningServices.h"

class TBitmap;
class TCanvas;
class TFont;

enum class TsMenuItemType { smCaption, smDivider, smNormal, smTopLine };
using enum TsMenuItemType;

// Drawn last over an item's image: the item, the image's canvas and
// rectangle, the item's state and kind.
using TsMenuManagerDrawItemEvent = std::function<void(TMenuItem* item, TCanvas* canvas, const TRect& rect,
                                                      TOwnerDrawState state, TsMenuItemType itemType)>;

class TsSkinableMenus;

// Which of a painter's handler pairs an item event holds: a popup item's
// (sMeasureItem, sAdvancedDrawItem) or a menu-bar item's (sMeasureLineItem,
// sAdvancedDrawLineItem).
enum class TsMenuHandlerKind { mhPopup, mhLine };
using enum TsMenuHandlerKind;

// A painter's handler as the items' events hold it (OnMeasureItem and
// OnAdvancedDrawItem take the same object): an event recognises it with
// target<TsMenuHandler>() and tells by Painter() and Kind() whose it is. It
// calls the painter's handlers (the draw handlers through their overrides);
// once the painter is gone it does nothing and names no painter.
class TsMenuHandler {
public:
    TsMenuHandler(std::weak_ptr<TsSkinableMenus* const> painter, TsMenuHandlerKind kind)
        : painter_(std::move(painter)), kind_(kind) {}
    TsSkinableMenus* Painter() const;
    TsMenuHandlerKind Kind() const noexcept { return kind_; }
    void operator()(TObject* sender, TCanvas* canvas, int& width, int& height) const;
    void operator()(TObject* sender, TCanvas* canvas, const TRect& rect, TOwnerDrawState state) const;

private:
    std::weak_ptr<TsSkinableMenus* const> painter_;
    TsMenuHandlerKind kind_;
};

class TsSkinableMenus : public TsSkinableMenusCore {
public:
    explicit TsSkinableMenus(TsSkinManager* owner);
    ~TsSkinableMenus() override;
    TsSkinableMenus(const TsSkinableMenus&) = delete;
    TsSkinableMenus& operator=(const TsSkinableMenus&) = delete;

    // The inner margin of an item, and the gap between the glyph column and the text.
    int Margin = 2;
    int Spacing = 8;
    TAlignment Alignment = taLeftJustify;
    // Kept, not painted with.
    int BevelWidth = 0;
    // The width of a popup menu's border strips.
    int BorderWidth = 3;
    // The font of caption items ("-Word-"); the setter copies.
    TFont* CaptionFont() const noexcept { return captionFont_.get(); }
    void SetCaptionFont(TFont* value);
    // The border width of the skin's "MAINMENU" border mask: measured on the
    // first read after FSkinBorderWidth was set to -1.
    int SkinBorderWidth();
    void SetSkinBorderWidth(int value) { FSkinBorderWidth = value; }
    TsMenuManagerDrawItemEvent OnDrawItem;

    // The transparent corners of the last prepared menu's region.
    TAOR ArOR;
    // The handlers are attached.
    bool FActive = false;
    bool Pressed = false;
    // Set while DrawWndBorder runs.
    bool BorderDrawing = false;

    // --- Handlers on the items --------------------------------------------------------------
    // Attaching puts the painter's handler on an event only when it is empty
    // (or holds a gone painter's); detaching takes off only this painter's.
    bool Active() const noexcept { return FActive; }
    // A change runs InitItems.
    void SetActive(bool value);
    // Active while the manager is Active with a skin loaded; the menus are
    // hooked again while it stays so (SkinnedPopups may have changed).
    void UpdateMenus() override;
    // Attach (A true) or detach the handlers on every menu of the application's
    // forms: a main menu's line (InitMenuLine) and its sub-items, popup menus
    // (HookPopupMenu), loose items' branches (HookItem), popups only with SkinnedPopups.
    void InitItems(bool A);
    // A top item of a main menu gets the line handlers (over its own); another
    // the popup pair with SkinnedPopups; without A the popup pair comes off.
    void InitItem(TMenuItem* item, bool A);
    // The line handlers on the top items (over their own) from an active
    // manager with SkinnedPopups, off without A; the menu owner-drawn as A says.
    // With SkinnedPopups off activating leaves the menu as it is.
    void InitMenuLine(TMenu* menu, bool A);
    // The popup pair on every item below MenuItem but top items, or off.
    void HookItem(TMenuItem* menuItem, bool active);
    // The menu owner-drawn (with SkinnedPopups) and shown at once (maNone),
    // the popup pair on all its items; or all of it undone.
    void HookPopupMenu(TMenu* menu, bool active);
    // The item is a top item of a TMainMenu.
    static bool IsTopLine(TMenuItem* item);
    // The handler of Kind of this painter, as an item event takes it.
    TsMenuHandler Handler(TsMenuHandlerKind kind) const { return TsMenuHandler(self_, kind); }
    // Whether the event holds this painter's handler of Kind.
    template <typename Event>
    bool HoldsHandler(const Event& event, TsMenuHandlerKind kind) const {
        const TsMenuHandler* handler = event.template target<TsMenuHandler>();
        return handler && handler->Kind() == kind && handler->Painter() == this;
    }

    // --- The owner-draw handlers (Sender is the item) --------------------------------
    void sMeasureItem(TObject* sender, TCanvas* canvas, int& width, int& height);
    virtual void sAdvancedDrawItem(TObject* sender, TCanvas* canvas, const TRect& rect, TOwnerDrawState state);
    void sMeasureLineItem(TObject* sender, TCanvas* canvas, int& width, int& height);
    virtual void sAdvancedDrawLineItem(TObject* sender, TCanvas* canvas, const TRect& rect, TOwnerDrawState state);
    // False for every item.
    bool LastItem(TMenuItem* item) const;
    bool IsOpened(TMenuItem* item) const;
    // A divider 2, else the caption's height (the larger of it and the
    // glyph's for normal items) + 2 x Margin + 2: in the item's menu font, or
    // in the font Canvas has.
    int ItemHeight(TMenuItem* item);
    int ItemHeight(TMenuItem* item, TCanvas* canvas);

    // --- Backgrounds ------------------------------------------------------------------
    TacMenuInfo GetMenuInfo(TMenuItem* item, int width, int height, HWND wnd) override;
    // Builds and caches the background of Item's menu; answers it.
    TBitmap* PrepareMenuBG(TMenuItem* item, int width, int height, HWND wnd);
    void DrawWndBorder(HWND wnd, TBitmap* menuBmp) override;
    // The extra line's width when the menu shows it, else 0.
    int ExtraWidth(const TacMenuInfo& info) const;
    void ClearMenuCache() override;

private:
    // Puts this painter's handlers of Kind on the item's empty events (Attach), or
    // takes them off where the events hold them.
    void SetItemHandlers(TMenuItem* item, TsMenuHandlerKind kind, bool attach);
    // The same for every item below Item, depth first.
    void SetBranchHandlers(TMenuItem* item, bool attach);
    // A normal item composed over the menu's background and copied to the canvas.
    void DrawNormalItem(TMenuItem* item, TCanvas* canvas, const TRect& rect, TOwnerDrawState state,
                        const TacMenuInfo& info, TBitmap* background);
    // A bitmap Width x Height for a normal item's image: the one the last item
    // gave back when it has that size, else a new one.
    std::unique_ptr<TBitmap> TakeItemImage(int width, int height);
    void DrawDividerItem(TMenuItem* item, TCanvas* canvas, const TRect& rect, const TacMenuInfo& info,
                         TBitmap* background);
    void DrawCaptionItem(TMenuItem* item, TCanvas* canvas, const TRect& rect, const TacMenuInfo& info,
                         TBitmap* background);
    // Whether the menu whose first item is FirstItem shows the extra line:
    // never for the skin list ("SkinSelectItem"); otherwise the section
    // "EXTRALINE" and the caption "Use OnGetExtraLineData event" unless the
    // manager's OnGetMenuExtraLineData says otherwise. Leaves ExtraLineSection,
    // ExtraLineCaption (without "&") and ExtraLineGlyph set; sets
    // ExtraLineQueryRunning while the handler runs.
    bool ExtraLineQuery(TMenuItem* firstItem);
    // The region rectangles a menu background Width x Height leaves out: the
    // key-coloured corners of the "MAINMENU" border mask.
    TAOR MenuRegionRects(int width, int height) const;
    void PaintIconLine(TBitmap* bmp, int left, int height);
    void PaintExtraLine(TBitmap* bmp, TMenuItem* item, int height);

    std::unique_ptr<TFont> captionFont_;
    // The last normal item's image, kept for the next (a selection move draws
    // two items of one size); freed with the menu cache.
    std::unique_ptr<TBitmap> itemImage_;
    // What the handlers on the items hold of the painter; gone with it.
    std::shared_ptr<TsSkinableMenus* const> self_;
};

// The painter of Manager (the default one when null), or null.
TsSkinableMenus* SkinableMenusOf(TsSkinManager* manager);

// --- What the painters of items and backgrounds share -------------------------------------

// The kind of the item being measured or drawn, as OnDrawItem is told.
extern TsMenuItemType DrawnItemType;
// Margin + glyph width + Spacing of the menu prepared last, and its glyph width.
extern int IconLineWidth;
extern int MenuGlyphWidth;
// The prepared backgrounds, one a menu.
extern std::vector<TacMenuInfo> MenuInfoList;
// Empties the list. The last few backgrounds are kept for menus shown again
// at their size (painted over whole then), and freed at exit.
void ClearMenuInfoList();
// The extra line of the menu last asked about: its section, its caption and
// its glyph (none, or the one OnGetMenuExtraLineData gave; freed when the
// menu's background is made). Set while that handler runs: a menu measured
// meanwhile does not ask again.
extern String ExtraLineSection;
extern String ExtraLineCaption;
extern std::unique_ptr<TBitmap> ExtraLineGlyph;
extern bool ExtraLineQueryRunning;
// At exit: every background freed, the kept ones too, the extra line's state emptied.
void FinishMenuBackgrounds();

// The MDI main form's active child is maximized, has a system menu and an icon.
bool MDIChildIconVisible();
// Some item of Item's menu, up to and including it, starts a new column.
bool ItemAfterBreak(TMenuItem* item);
// The size of the item's glyph: its bitmap's, else its menu's images', else 16 × 16.
TSize GetGlyphSize(TMenuItem* item);
bool IsFirstVisibleItem(TMenuItem* item);
bool IsLastVisibleItem(TMenuItem* item);
// The size of Item's whole popup menu without its border, from its items' measures.
int ItemsWidth(TMenuItem* item);
int ItemsHeight(TMenuItem* item);
