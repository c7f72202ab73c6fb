#pragma once
// Small queries and actions on a skinned form's window shared by the parts of
// its window procedure.

#include "platform/rtl/Component.h"
#include "platform/ui/Forms.h"
#include "platform/win/User.h"

inline bool FormPartDying(const TComponent* component) {
    return !component || component->ComponentState().Contains(csDestroying);
}

inline bool FormPartLoading(const TComponent* component) {
    return component && component->ComponentState().Contains(csLoading);
}

// The active document of an MDI main form: the topmost form among its
// client window's children; null for other forms or without documents.
TCustomForm* ActiveMDIChildOf(const TCustomForm* form);

inline void RedrawFormWindow(HWND window, UINT flags) {
    if (window) RedrawWindow(window, nullptr, nullptr, flags);
}

// WM_SETREDRAW through the window, so the provider counts it (LockCount).
inline void SetFormRedraw(HWND window, bool on) {
    if (window) SendMessageW(window, WM_SETREDRAW, on ? 1 : 0, 0);
}
