#include "skinning/dialogs/DialogSystemMenu.h"

// Stand-in until the dialog system menu is written.

RTL_PUBLISHED_NONE(TacSystemMenu);

TacSystemMenu::TacSystemMenu(TComponent* owner) : TsCustomSysMenu(owner) {}
void TacSystemMenu::UpdateItems() {}
bool TacSystemMenu::EnabledMove() { return false; }
bool TacSystemMenu::EnabledSize() { return false; }
bool TacSystemMenu::VisibleSize() { return false; }
bool TacSystemMenu::VisibleClose() { return false; }
bool TacSystemMenu::VisibleMax() { return false; }
bool TacSystemMenu::VisibleMin() { return false; }
bool TacSystemMenu::EnabledMax() { return false; }
bool TacSystemMenu::EnabledMin() { return false; }
bool TacSystemMenu::EnabledRestore() { return false; }
void TacSystemMenu::RestoreClick(TObject*) {}
void TacSystemMenu::MoveClick(TObject*) {}
void TacSystemMenu::SizeClick(TObject*) {}
void TacSystemMenu::MinClick(TObject*) {}
void TacSystemMenu::MaxClick(TObject*) {}
void TacSystemMenu::CloseClick(TObject*) {}
