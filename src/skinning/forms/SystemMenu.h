#pragma once
// The system menu of a skinned form. The provider takes WS_SYSMENU away from
// its form so that the frame is its own to paint; the menu that used to drop
// from the caption icon becomes this popup menu, built from the window's own
// menu so that the skinned menu painter can draw it, and able to carry an
// application sub-menu (the provider's SysSubMenu) and the list of skins.
//
// TsCustomSysMenu is what the caption logic asks about the standard commands
// (which caption buttons show, which are enabled); TsSystemMenu answers for a
// form from its border style, border icons and window state.
//
//   auto* menu = new TsSystemMenu(provider);   // owned by the provider
//   menu->UpdateItems(true);                   // rebuilt from the window menu
//   menu->Popup(x, y);

#include <memory>

#include "platform/rtl/Persistent.h"
#include "platform/rtl/String.h"
#include "platform/ui/Menus.h"

class TCustomForm;
class TsSkinProvider;

// Where the application sub-menu goes in the system menu.
enum class TacMenuItemPos { ipTop, ipBottom, ipBeforeClose };
using enum TacMenuItemPos;
RTL_ENUM(TacMenuItemPos, ipTop, ipBottom, ipBeforeClose);

// The provider's SysSubMenu: an application popup menu shown as a sub-menu of
// the system menu, under Caption, when both are set. The popup menu is not
// owned; a freed one is forgotten.
class TacSysSubMenu : public TPersistent {
    RTL_CLASS(TacSysSubMenu, TPersistent);

public:
    // The provider is not kept.
    explicit TacSysSubMenu(TsSkinProvider* provider = nullptr);
    ~TacSysSubMenu() override;
    void Assign(TPersistent* source) override;

    const String& Caption() const noexcept { return caption_; }
    void SetCaption(const String& value) { caption_ = value; }
    TacMenuItemPos Position() const noexcept { return position_; }
    void SetPosition(TacMenuItemPos value) { position_ = value; }
    TPopupMenu* PopupMenu() const noexcept { return popupMenu_; }
    void SetPopupMenu(TPopupMenu* value);

private:
    class TWatcher;
    String caption_;
    TacMenuItemPos position_ = ipBeforeClose;
    TPopupMenu* popupMenu_ = nullptr;
    // An ownerless component asking the popup menu for free notification.
    std::unique_ptr<TWatcher> watcher_;
};

// Which standard commands apply to the window the menu belongs to.
class TsCustomSysMenu : public TPopupMenu {
    RTL_CLASS(TsCustomSysMenu, TPopupMenu);

public:
    explicit TsCustomSysMenu(TComponent* owner) : TPopupMenu(owner) {}

    // The standard items (owned through the menu); null while not built.
    TMenuItem* ItemRestore = nullptr;
    TMenuItem* ItemMove = nullptr;
    TMenuItem* ItemSize = nullptr;
    TMenuItem* ItemMinimize = nullptr;
    TMenuItem* ItemMaximize = nullptr;
    TMenuItem* ItemClose = nullptr;

    virtual bool VisibleClose() = 0;
    virtual bool VisibleMax() = 0;
    virtual bool VisibleMin() = 0;
    virtual bool EnabledMax() = 0;
    virtual bool EnabledMin() = 0;
    virtual bool EnabledRestore() = 0;
};

// The system menu of a form's skin provider.
class TsSystemMenu : public TsCustomSysMenu {
    RTL_CLASS(TsSystemMenu, TsCustomSysMenu);

public:
    // Owned by the provider, named "acSysMenu<tick count>", and built at once.
    explicit TsSystemMenu(TsSkinProvider* owner);

    // Frees every item and makes them again from the form window's current
    // system menu: the application sub-menu, the standard commands with the
    // window menu's captions (the library's words where it has none), the
    // window menu's own commands below 0xF000 (each posts WM_SYSCOMMAND with
    // its identifier), and Close. A window without a system menu leaves the
    // menu empty.
    void Generate();
    // Generate when Full or nothing is built yet, then shows and enables the
    // standard items by the rules below.
    void UpdateItems(bool full = false);
    // With a skin manager: a sub-menu of the skins there are, at the top,
    // the loaded one checked; choosing one loads it.
    void MakeSkinItems();
    void UpdateGlyphs() {}

    bool VisibleClose() override;
    bool VisibleMax() override;
    bool VisibleMin() override;
    bool EnabledMax() override;
    bool EnabledMin() override;
    bool EnabledRestore() override;
    bool VisibleRestore();
    bool VisibleSize();
    bool EnabledMove();
    bool EnabledSize();

    void RestoreClick(TObject* sender);
    void MoveClick(TObject* sender);
    void SizeClick(TObject* sender);
    void MinClick(TObject* sender);
    void MaxClick(TObject* sender);
    void CloseClick(TObject* sender);
    // Posts WM_SYSCOMMAND with the clicked item's Tag.
    void ExtClick(TObject* sender);
    // Loads the skin the clicked item names.
    void SkinSelect(TObject* sender);

    // Items copied from the window menu besides the standard commands.
    int ExtItemsCount = 0;
    TsSkinProvider* FOwner;
    TCustomForm* FForm;
    // The item carrying the application sub-menu; null when there is none.
    TMenuItem* SubMenu = nullptr;

private:
    HMENU WindowMenu() const;
    bool HasSysMenu() const;
    bool Minimized() const;
    bool IsMainForm() const;
    bool IsMDIChild() const;
    TMenuItem* AddStandardItem(HMENU windowMenu, UINT command, const String& name, const String& fallback,
                               void (TsSystemMenu::*click)(TObject*));
    void AddSubMenu(TacMenuItemPos position);
    TMenuItem* AddSeparator(const String& name = String());
};
