/*
 * Reports through the caller's BOOL whether the presenter composes the desktop now.
 */
#include "platform/win/toplevel/Composition.h"

#include "platform/win/paint/Surface.h"

HRESULT DwmIsCompositionEnabled(BOOL* enabled) {
    if (!enabled) return E_INVALIDARG;
    *enabled = Presenter()->ComposesDesktop() ? TRUE : FALSE;
    return S_OK;
}
