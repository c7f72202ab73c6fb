// Placeholders until the hooks land.
#include "skins/SkinManager.h"

void TsSkinManager::InstallHook() {}
void TsSkinManager::UnInstallHook() {}
