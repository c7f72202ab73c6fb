#pragma once
// Finding a window by its class and text.
//
//   const HWND spin = FindWindowExW(tabs, nullptr, u"msctls_updown32", nullptr);

#include "platform/win/Types.h"

// The first of Parent's children after ChildAfter (null: from the top of the
// z-order) whose class (a name in any case, or an atom) and text (any case)
// match; a null class or text matches every window. Parent null or the
// desktop searches the calling thread's top-level windows, as EnumWindows
// walks them, HWND_MESSAGE its message-only windows. Null when none matches,
// when the class is not registered, or when ChildAfter is not a child of Parent.
HWND FindWindowExW(HWND parent, HWND childAfter, LPCWSTR className, LPCWSTR windowName);
inline HWND FindWindowW(LPCWSTR className, LPCWSTR windowName) {
    return FindWindowExW(nullptr, nullptr, className, windowName);
}
