// Loading a skin's options: where the options text comes from, the load
// sequence, and the global and section values.
#include "skins/SkinLoading.h"
#include "skins/SkinManager.h"

void TsSkinManager::ReloadSkin() {}
void TsSkinManager::ReloadPackedSkin() {}
void TsSkinManager::LoadAllGeneralData(TSkinLoad&) {}
void TsSkinManager::CheckVersion() {}
