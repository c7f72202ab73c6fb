/*
 * Finds the root window of the one given and asks the presenter for its task bar button.
 */
#include "platform/win/toplevel/TaskBar.h"

#include "platform/win/Constants.h"
#include "platform/win/paint/Surface.h"
#include "platform/win/window/Windows.h"

bool GetTaskBarButtonRect(HWND window, RECT* rect) {
    const HWND top = window ? GetAncestor(window, GA_ROOT) : nullptr;
    if (!top || !rect) return false;
    return Presenter()->TaskBarButtonRect(top, *rect);
}
