// System commands, position changes and the maximized size of a skinned form.

#include "skinning/forms/SkinProvider.h"

void TsSkinProvider::WMSysCommand(TMessage& message) { CallOldWndProc(message); }
void TsSkinProvider::WMWindowPosChanging(TMessage& message) { CallOldWndProc(message); }
void TsSkinProvider::AdjustMaxInfo(TMessage& message) { CallOldWndProc(message); }
