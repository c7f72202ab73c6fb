#pragma once
// The thread's dialog hook: the computer-based-training hook the default skin
// manager installs (its InstallHook). Every window the thread creates or
// activates is offered to SkinHookedWindow: standard dialogs ("#32770") are
// taken over whole by a provider (DialogProviders.h), run-time forms get a
// form skin provider, and popup-menu windows ("#32768") a menu-window wrapper
// in MenuWndList. The hook never blocks a window: it answers what the next
// hook in the chain answered.
//
//   CBTHookProc(HCBT_ACTIVATE, WPARAM(dialog), LPARAM(&activation));

#include "platform/win/Types.h"

// The hook procedure (the window skinning's DialogHookProc). Calls the next
// hook first and always answers its answer.
LRESULT CBTHookProc(int Code, WPARAM WParam, LPARAM LParam);

// Decides and attaches skinning for one top-level window; ClassName, when not
// empty, is its class as the creation record gave it. True when the window was
// taken care of (skinned, vetoed by OnSysDlgInit, or a form still loading),
// false when it is not to be skinned.
bool SkinHookedWindow(HWND Window, const char16_t* ClassName = nullptr);

// The dialogs the hook has wrapped (providers with a dialog wrapper), by their windows.
int HookedDialogCount();
HWND HookedDialogWindow(int Index);
