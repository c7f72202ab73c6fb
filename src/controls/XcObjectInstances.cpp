/*
 * Wraps the library's object instances so that a bound method can serve as a window procedure;
 * whatever NewObjectInstance makes goes back through DisposeObjectInstance.
 */
#include "controls/XcObjectInstances.h"

#include "platform/win/window/Windows.h"

WNDPROC NewObjectInstance(TWindowProc method) {
    return MakeObjectInstance([method = std::move(method)](HWND, UINT message, WPARAM wParam, LPARAM lParam) {
        TMessage m{message, wParam, lParam, 0};
        method(m);
        return m.Result;
    });
}

void DisposeObjectInstance(WNDPROC instance) {
    if (instance) FreeObjectInstance(instance);
}
