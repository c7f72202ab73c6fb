// The non-client mouse of a skinned form: hit test, hover, presses and releases on its caption.

#include "skinning/forms/SkinProvider.h"

void TsSkinProvider::WMNCHitTest(TMessage& message) {
    if (RTInit) {
        RTInit = false;
        LoadInit();
    }
    CallOldWndProc(message);
}
void TsSkinProvider::WMNCMouseMove(TMessage& message) { CallOldWndProc(message); }
void TsSkinProvider::WMNCLButtonDown(TMessage& message) { CallOldWndProc(message); }
void TsSkinProvider::WMNCLButtonUp(TMessage& message) { CallOldWndProc(message); }
void TsSkinProvider::WMNCLButtonDblClk(TMessage& message) { CallOldWndProc(message); }
void TsSkinProvider::WMNCRButtonDown(TMessage& message) { CallOldWndProc(message); }
void TsSkinProvider::WMNCRButtonUp(TMessage& message) { CallOldWndProc(message); }
void TsSkinProvider::WMMouseMove(TMessage& message) { CallOldWndProc(message); }
void TsSkinProvider::ForwardMouseWheel(TMessage&) {}
