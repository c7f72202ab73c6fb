// Frame and client painting, sizing, caption text and printing of a skinned form, from its messages.

#include "skinning/forms/SkinProvider.h"

void TsSkinProvider::WMNCPaint(TMessage& message) {
    if (RTInit) {
        RTInit = false;
        LoadInit();
    }
    CallOldWndProc(message);
}
void TsSkinProvider::WMNCActivate(TMessage& message) { CallOldWndProc(message); }
void TsSkinProvider::WMEraseBkgnd(TMessage& message) { CallOldWndProc(message); }
void TsSkinProvider::WMPaint(TMessage& message) { CallOldWndProc(message); }
void TsSkinProvider::WMSize(TMessage& message) { CallOldWndProc(message); }
void TsSkinProvider::WMSetText(TMessage& message) { CallOldWndProc(message); }
void TsSkinProvider::WMPrint(TMessage& message) { CallOldWndProc(message); }
