#pragma once
// The desktop's tool-tip effects for a test's scope, and the opacity of a
// hint window fading in with them.

#include "platform/win/Constants.h"
#include "platform/win/User.h"
#include "platform/win/system/SystemMetrics.h"
#include "platform/win/toplevel/TopLevel.h"

namespace skinningtest {

// The desktop's tool-tip effects for a scope, off again afterwards.
class TToolTipEffects {
public:
    TToolTipEffects(bool animation, bool fade) {
        Set(SPI_SETTOOLTIPANIMATION, animation);
        Set(SPI_SETTOOLTIPFADE, fade);
    }
    ~TToolTipEffects() {
        Set(SPI_SETTOOLTIPANIMATION, false);
        Set(SPI_SETTOOLTIPFADE, false);
    }
    TToolTipEffects(const TToolTipEffects&) = delete;
    TToolTipEffects& operator=(const TToolTipEffects&) = delete;

private:
    static void Set(UINT action, bool on) {
        SystemParametersInfoW(action, 0, on ? reinterpret_cast<void*>(1) : nullptr, 0);
    }
};

// The hint window's opacity while it is layered; 255 when it is not.
inline int HintOpacity(HWND hint) {
    if (!(GetWindowLongW(hint, GWL_EXSTYLE) & WS_EX_LAYERED)) return 255;
    COLORREF key = 0;
    BYTE alpha = 0;
    DWORD flags = 0;
    return GetLayeredWindowAttributes(hint, &key, &alpha, &flags) ? alpha : -1;
}

} // namespace skinningtest
