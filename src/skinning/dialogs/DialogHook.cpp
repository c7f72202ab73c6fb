#include "skinning/dialogs/DialogHook.h"

// Stand-in until the hook is written.

LRESULT CBTHookProc(int, WPARAM, LPARAM) { return 0; }
bool SkinHookedWindow(HWND, const char16_t*) { return false; }
int HookedDialogCount() { return 0; }
HWND HookedDialogWindow(int) { return nullptr; }
