#pragma once
// What the menu tests of the window system and of the component framework
// share (a fixture takes it as a second base): a 1024 x 768 screen whose work
// area ends above a 28-pixel panel, steps run while a menu waits, and pixel
// counts of top-level windows.
//
//   class MenuTest : public FormTest, protected menutest::TMenuTesting { ... };
//   InstallMenuScreen();                                  // in SetUp
//   WhileOpen({[](HWND popup) { DesktopPress(VK_DOWN); }, [](HWND) { EndMenu(); }});

#include <algorithm>
#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include "platform/win/User.h"
#include "platform/win/menus/Menus.h"
#include "platform/win/paint/Surface.h"
#include "platform/win/system/SystemMetrics.h"

namespace menutest {

// Every pixel of a top-level window's surface in a rectangle (window coordinates).
template <class Test>
inline int CountPixels(HWND top, const RECT& r, Test test) {
    const TSurface* surface = WindowSurface(top);
    int count = 0;
    for (int y = std::max<LONG>(r.top, 0); y < std::min<LONG>(r.bottom, surface->height); ++y)
        for (int x = std::max<LONG>(r.left, 0); x < std::min<LONG>(r.right, surface->width); ++x)
            count += test(surface->Pixel(x, y) & 0xFFFFFF) ? 1 : 0;
    return count;
}

inline int Darkest(uint32_t pixel) { return std::max({pixel >> 16 & 0xFF, pixel >> 8 & 0xFF, pixel & 0xFF}); }
inline bool Dark(uint32_t pixel) { return Darkest(pixel) < 80; }

inline RECT ToWindow(HWND top, RECT screen) {
    RECT w;
    GetWindowRect(top, &w);
    return RECT{screen.left - w.left, screen.top - w.top, screen.right - w.left, screen.bottom - w.top};
}

// Dark pixels of a top-level window's surface inside a screen rectangle.
inline int DarkPixels(HWND top, const RECT& screen) { return CountPixels(top, ToWindow(top, screen), Dark); }

class TMenuTesting {
protected:
    static constexpr RECT kWork{0, 0, 1024, 740};

    // The screen, until the fixture goes.
    void InstallMenuScreen() {
        TDesktopMetrics desktop;
        desktop.Monitors = {TMonitorLayout{{0, 0, 1024, 768}, kWork, true, u"\\\\.\\DISPLAY1"}};
        SetDesktopMetrics(desktop);
    }

    // Step I runs on the menu's I-th wait (the owner's WM_ENTERIDLE, by
    // RunStep) with the deepest popup's window; each must give the menu
    // something to do. A menu still open after the last step fails the test
    // and is ended.
    using TStep = std::function<void(HWND popup)>;
    void WhileOpen(std::vector<TStep> list) {
        steps = std::move(list);
        next = 0;
    }
    void RunStep(HWND popup) {
        if (next < steps.size()) {
            steps[next++](popup);
        } else {
            ADD_FAILURE() << "the menu is still open after the last step";
            EndMenu();
        }
    }

    std::vector<TStep> steps;
    size_t next = 0;

private:
    TDesktopMetricsScope desktopScope_;
};

} // namespace menutest
