// The document windows of a multiple-document form, through its client window.

#include "platform/ui/Forms.h"
#include "platform/ui/Menus.h"

int TCustomForm::MDIChildCount() const { return 0; }

TForm* TCustomForm::MDIChildren(int) const { return nullptr; }

TForm* TCustomForm::ActiveMDIChild() const { return nullptr; }

void TCustomForm::Tile() {}

void TCustomForm::Cascade() {}

void TCustomForm::SetWindowMenu(TMenuItem* value) {
    if (value == windowMenu_) return;
    if (windowMenu_) windowMenu_->RemoveFreeNotification(this);
    windowMenu_ = value;
    if (value) value->FreeNotification(this);
}
