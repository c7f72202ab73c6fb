#pragma once
// Placeholder declarations; the transition unit replaces this file.
#include "platform/ui/ControlMessages.h"
class TsSkinManager;
void PrepareSkinChange(TsSkinManager* manager);
void CancelSkinChange(TsSkinManager* manager);
void LockSkinnedForms(TsSkinManager* manager);
void UnlockSkinnedForms(TsSkinManager* manager, bool animate);
void BroadcastToAppForms(TMessage& message);
