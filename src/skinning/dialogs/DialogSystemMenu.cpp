/*
 * Builds a dialog's system menu and turns its clicks into WM_SYSCOMMAND messages for the window
 * that FOwner wraps. The items are made once, in the constructor; UpdateItems then sets which of
 * them are shown and enabled from the dialog's present state. The menu changes no window itself:
 * the dialog carries out the command. FOwner may be null, and the methods that use it test for
 * that.
 */
#include "skinning/dialogs/DialogSystemMenu.h"

#include "platform/ui/Menus.h"
#include "platform/ui/ShortCuts.h"
#include "platform/win/Constants.h"
#include "platform/win/User.h"
#include "skinning/dialogs/DialogWnd.h"
#include "skinning/menus/SkinableMenus.h"
#include "skins/SkinManager.h"
#include "skins/SkinTexts.h"

RTL_PUBLISHED_NONE(TacSystemMenu);

namespace {

TMenuItem* AddDialogMenuItem(TacSystemMenu* menu, const String& caption, const String& name,
                             void (TacSystemMenu::*click)(TObject*)) {
    auto* item = new TMenuItem(menu);
    item->SetCaption(caption);
    item->SetName(name);
    // The handler keeps menu as a plain pointer; that holds because the menu owns the item.
    item->OnClick = [menu, click](TObject* sender) { (menu->*click)(sender); };
    menu->Items()->Add(item);
    return item;
}

void SendDialogCommand(const TacDialogWnd* owner, WPARAM command) {
    // SendMessageW returns only once the dialog has handled the command, so a caller can read the
    // new window state right after it.
    if (owner) SendMessageW(owner->CtrlHandle, WM_SYSCOMMAND, command, 0);
}

} // namespace

TacSystemMenu::TacSystemMenu(TComponent* owner) : TsCustomSysMenu(owner) {
    const TSkinTexts& texts = SkinTexts();
    // Items appear in the order they are added here.
    ItemRestore = AddDialogMenuItem(this, texts.Restore, u"miRestore", &TacSystemMenu::RestoreClick);
    ItemMove = AddDialogMenuItem(this, texts.Move, u"miMove", &TacSystemMenu::MoveClick);
    ItemSize = AddDialogMenuItem(this, texts.Size, u"miSize", &TacSystemMenu::SizeClick);
    ItemMinimize = AddDialogMenuItem(this, texts.Minimize, u"miMinimize", &TacSystemMenu::MinClick);
    ItemMaximize = AddDialogMenuItem(this, texts.Maximize, u"miMaximize", &TacSystemMenu::MaxClick);
    auto* line = new TMenuItem(this);
    // A caption of "-" makes the item a separator line.
    line->SetCaption(u"-");
    Items()->Add(line);
    ItemClose = AddDialogMenuItem(this, texts.Close, u"miClose", &TacSystemMenu::CloseClick);
    ItemClose->SetShortCut(ShortCut(VK_F4, TShiftState{ssAlt}));
}

void TacSystemMenu::UpdateItems() {
    if (!FOwner) return;
    ItemRestore->SetVisible(FOwner->VisibleRestore());
    ItemRestore->SetEnabled(FOwner->EnabledRestore());
    ItemMove->SetEnabled(EnabledMove());
    ItemSize->SetVisible(VisibleSize());
    ItemSize->SetEnabled(EnabledSize());
    ItemMinimize->SetVisible(FOwner->VisibleMin());
    ItemMinimize->SetEnabled(FOwner->EnabledMin());
    ItemMaximize->SetVisible(FOwner->VisibleMax());
    ItemMaximize->SetEnabled(FOwner->EnabledMax());
    // Close has only its visibility set here; its enabled state is left alone.
    ItemClose->SetVisible(FOwner->VisibleClose());
}

void TacSystemMenu::HookSkinnedDrawing(TsSkinManager* manager) {
    if (!manager || !manager->SkinnedPopups()) return;
    // Without a menu painter for this manager the menu keeps its ordinary drawing.
    if (TsSkinableMenus* painter = SkinableMenusOf(manager)) painter->HookPopupMenu(this, true);
}

bool TacSystemMenu::EnabledMove() { return FOwner && !IsZoomed(FOwner->CtrlHandle); }

bool TacSystemMenu::EnabledSize() {
    // For bsSingle, VisibleSize answers true and this answers false, so Size is shown but greyed.
    // With bsSizeable it is enabled unless the dialog is minimized.
    return FOwner && FOwner->BorderStyle != bsSingle && !IsIconic(FOwner->CtrlHandle);
}

bool TacSystemMenu::VisibleSize() {
    if (!FOwner) return false;
    const TFormBorderStyle style = FOwner->BorderStyle;
    return style != bsDialog && style != bsNone && style != bsToolWindow;
}

// UpdateItems takes the close, minimize, maximize and restore states from the dialog wrapper, not
// from this method and the fixed answers below.
bool TacSystemMenu::VisibleClose() { return FOwner && (FOwner->dwStyle & WS_SYSMENU); }

bool TacSystemMenu::VisibleMax() { return false; }

bool TacSystemMenu::VisibleMin() { return false; }

bool TacSystemMenu::EnabledMax() { return false; }

bool TacSystemMenu::EnabledMin() { return false; }

bool TacSystemMenu::EnabledRestore() { return false; }

void TacSystemMenu::RestoreClick(TObject*) {
    SendDialogCommand(FOwner, SC_RESTORE);
    // Restoring changes whether the dialog is zoomed or iconic, which Move and Size depend on.
    UpdateItems();
}

void TacSystemMenu::MoveClick(TObject*) { SendDialogCommand(FOwner, SC_MOVE); }

void TacSystemMenu::SizeClick(TObject*) { SendDialogCommand(FOwner, SC_SIZE); }

void TacSystemMenu::MinClick(TObject*) { SendDialogCommand(FOwner, SC_MINIMIZE); }

void TacSystemMenu::MaxClick(TObject*) {
    SendDialogCommand(FOwner, SC_MAXIMIZE);
    UpdateItems();
}

// Nothing may follow the send that relies on the dialog: it can be gone when the call returns.
void TacSystemMenu::CloseClick(TObject*) { SendDialogCommand(FOwner, SC_CLOSE); }
