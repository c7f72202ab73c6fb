// Placeholders until the transition unit and the hooks land.
#include "skins/SkinChangeTransition.h"
#include "skins/SkinManager.h"

void PrepareSkinChange(TsSkinManager*) {}
void CancelSkinChange(TsSkinManager*) {}
void LockSkinnedForms(TsSkinManager*) {}
void UnlockSkinnedForms(TsSkinManager*, bool) {}
void BroadcastToAppForms(TMessage&) {}
void TsSkinManager::InstallHook() {}
void TsSkinManager::UnInstallHook() {}
