#pragma once
// Hooks: procedures a thread puts in front of its own windows' lives. Only the
// CBT hook (WH_CBT) of the calling thread is kept: it is told, in this order
// of the thread's chain (the most recently installed first),
//   HCBT_CREATEWND  wParam the new window, lParam a CBT_CREATEWNDW; before
//                   WM_NCCREATE (and before WM_GETMINMAXINFO). The record
//                   names a class numbered "#N" (the system's "#32768" and
//                   "#32770") by MAKEINTATOM(N), any other by its name as
//                   given. The hook may change the position and size in the
//                   record; a non-zero answer vetoes the creation: the window
//                   goes without a message and CreateWindowExW answers null.
//   HCBT_DESTROYWND wParam the window, lParam 0; before its WM_DESTROY. For
//                   the window DestroyWindow is called on a non-zero answer
//                   keeps it (DestroyWindow answers FALSE); its child windows
//                   are told too, without a say.
//   HCBT_ACTIVATE   wParam the top-level window about to become active,
//                   lParam a CBTACTIVATESTRUCT; a non-zero answer keeps the
//                   active window as it is.
// A hook passes the call on with CallNextHookEx, which goes on from the hook
// that runs now on the thread (so the handle given is not needed, and a hook
// that removed itself meanwhile still passes on). Hooks of a thread are
// installed and removed on that thread and go with it.

#include "platform/win/Constants.h"

// Null with GetLastError set: ERROR_INVALID_HOOK_FILTER for another kind,
// ERROR_INVALID_FILTER_PROC without a procedure, ERROR_HOOK_NEEDS_HMOD for a
// desktop-wide hook without a module, ERROR_INVALID_PARAMETER for another
// thread (or a desktop-wide hook with one).
HHOOK SetWindowsHookExW(int kind, HOOKPROC proc, HINSTANCE module, DWORD threadId);
// FALSE with ERROR_INVALID_HOOK_HANDLE for a handle that is not a hook of the
// calling thread. Safe while the chain runs, from inside a hook too.
BOOL UnhookWindowsHookEx(HHOOK hook);
// The next hook's answer, or 0 at the end of the chain (and outside a hook).
LRESULT CallNextHookEx(HHOOK hook, int code, WPARAM wParam, LPARAM lParam);
