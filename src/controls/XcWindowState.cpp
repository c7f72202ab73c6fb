/*
 * Answers two questions about windows directly from Win32, keeping no state between calls.
 */
#include "controls/XcWindowState.h"

#include "platform/ui/Application.h"
#include "platform/win/input/Input.h"
#include "platform/win/window/Windows.h"

bool ApplicationMinimized() { return IsIconic(Application().Handle()); }

bool ActiveWindowInThread() {
    struct TSearch {
        HWND active;
        bool found = false;
    } search{GetActiveWindow()};
    if (!search.active) return false;
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND window, LPARAM data) -> BOOL {
            auto* s = reinterpret_cast<TSearch*>(data);
            // Each window overwrites found, so the walk must stop at the match; the next window
            // would reset it to false.
            s->found = window == s->active;
            return !s->found;
        },
        LPARAM(&search));
    return search.found;
}
