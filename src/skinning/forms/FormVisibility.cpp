// Showing and hiding of a skinned form, from its messages.

#include "skinning/forms/SkinProvider.h"

void TsSkinProvider::WMShowWindow(TMessage& message) { CallOldWndProc(message); }
void TsSkinProvider::WMWindowPosChanged(TMessage& message) { CallOldWndProc(message); }
void TsSkinProvider::CMShowingChanged(TMessage& message) { CallOldWndProc(message); }
