#pragma once
// Window properties: values a window carries under a key, for code that
// finds its own data from nothing but the window's handle (a subclassing
// wrapper marks the windows it took over this way).
//
// A key is a name, compared without case, or an atom given as
// MAKEINTATOM(atom); a name "#" plus a decimal number below 0xC000 is that
// number's atom. The values are the caller's: the window system never reads
// or frees them. A window's properties stay readable up to and during its
// WM_NCDESTROY and go with the window after it. Like every call that reads or
// changes a window, these work on the window's own thread only.

#include "platform/win/Constants.h"

// Adds the property or replaces its value. FALSE for a stale window
// (ERROR_INVALID_WINDOW_HANDLE) and for a null or empty key or atom 0
// (ERROR_INVALID_PARAMETER).
BOOL SetPropW(HWND hwnd, LPCWSTR key, HANDLE value);
// The value, or null when the window has no such property.
HANDLE GetPropW(HWND hwnd, LPCWSTR key);
// Takes the property off and answers its value; null when there was none.
HANDLE RemovePropW(HWND hwnd, LPCWSTR key);

// Called for each property of a window with its name (or MAKEINTATOM of its
// atom) and value; FALSE stops the walk.
using PROPENUMPROCEXW = BOOL (*)(HWND hwnd, LPWSTR key, HANDLE value, ULONG_PTR lParam);
// Walks the properties there are when it starts, newest first (a property the
// callback removes meanwhile is still visited). Answers the last callback's
// answer, or -1 when the window has none (or does not exist).
int EnumPropsExW(HWND hwnd, PROPENUMPROCEXW proc, LPARAM lParam);
