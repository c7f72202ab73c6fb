#pragma once
// The popup menu a skinned standard dialog shows instead of the window
// system's system menu (the dialog wrapper took WS_SYSMENU out of the real
// style): Restore, Move, Size, Minimize, Maximize, a line, Close (Alt+F4),
// each sending its WM_SYSCOMMAND to the dialog. Captions are the library's
// words, as the form system menu's.
//
//   auto* menu = new TacSystemMenu(nullptr);
//   menu->FOwner = dialogWrapper;
//   menu->UpdateItems();
//   menu->HookSkinnedDrawing(manager);

#include "skinning/forms/SystemMenu.h"

class TMenuItem;
class TacDialogWnd;
class TsSkinManager;

class TacSystemMenu : public TsCustomSysMenu {
    RTL_CLASS(TacSystemMenu, TsCustomSysMenu);

public:
    // The popup menu with its six items and the line before Close.
    explicit TacSystemMenu(TComponent* owner);

    TacDialogWnd* FOwner = nullptr;

    // Shows and enables every item by the owner's state.
    void UpdateItems();
    // With the manager's SkinnedPopups on, its menu painter draws the menu
    // (owner-drawn, shown at once, the painter's handlers on the items).
    void HookSkinnedDrawing(TsSkinManager* manager);
    bool EnabledMove();
    bool EnabledSize();
    bool VisibleSize();

    // Whether the owner's saved style has WS_SYSMENU; the other rules answer
    // false whatever the dialog's state (the items use the owner's own rules).
    bool VisibleClose() override;
    bool VisibleMax() override;
    bool VisibleMin() override;
    bool EnabledMax() override;
    bool EnabledMin() override;
    bool EnabledRestore() override;

    void RestoreClick(TObject* sender);
    void MoveClick(TObject* sender);
    void SizeClick(TObject* sender);
    void MinClick(TObject* sender);
    void MaxClick(TObject* sender);
    void CloseClick(TObject* sender);
};
