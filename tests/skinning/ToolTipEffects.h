#pragma once
// The desktop's tool-tip effects for a test's scope, the opacity of a hint
// window fading in with them, and the check every hint's fade passes.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/rtl/Clock.h"
#include "platform/rtl/String.h"
#include "platform/win/Constants.h"
#include "platform/win/User.h"
#include "platform/win/desktop/Desktop.h"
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

// A hint shorter than 100 characters fades in over 200 ms when the desktop's
// tool tips are animated by fading; a longer one, or any without both
// effects, shows at once. Show shows a hint of the text given and returns its
// window (null when none shows); Hide hides it again.
inline void ExpectShortHintsFadeIn(TManualClock& clock, const std::function<HWND(const String&)>& show,
                                   const std::function<void()>& hide) {
    struct TCase {
        const char* name;
        size_t length;
        bool animation, fade;
        bool fades;
    };
    const TCase cases[] = {
        {"99 characters", 99, true, true, true},
        {"100 characters", 100, true, true, false},
        {"150 characters", 150, true, true, false},
        {"180 characters", 180, true, true, false},
        {"tool tips not animated", 20, false, true, false},
        {"animated without fading", 20, true, false, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        const TToolTipEffects effects(c.animation, c.fade);
        const HWND hint = show(String(std::u16string(c.length, u'字')));
        ASSERT_NE(hint, nullptr);
        EXPECT_TRUE(IsWindowVisible(hint));
        EXPECT_EQ(HintOpacity(hint), c.fades ? 0 : 255);
        clock.Advance(100);
        RunUntilIdle();
        if (c.fades) {
            EXPECT_NEAR(HintOpacity(hint), 127, 2) << "half way";
        } else {
            EXPECT_EQ(HintOpacity(hint), 255);
        }
        clock.Advance(100);
        RunUntilIdle();
        EXPECT_EQ(HintOpacity(hint), 255);
        EXPECT_TRUE(IsWindowVisible(hint));
        hide();
    }
}

} // namespace skinningtest
