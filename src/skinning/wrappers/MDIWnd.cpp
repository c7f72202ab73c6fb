/*
 * Hands messages to the scroll wrapper unchanged and clears unowned pointers on destruction.
 */
#include "skinning/wrappers/MDIWnd.h"

TacMDIWnd::~TacMDIWnd() {
    MDISkinData = nullptr;
    SkinProvider = nullptr;
}

void TacMDIWnd::acWndProc(TMessage& Message) { TacScrollWnd::acWndProc(Message); }

void TacMDIWnd::UpdateGraphControls() {}
