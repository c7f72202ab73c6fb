#pragma once
// The end of the simplest demos: the application runs until the form has
// shown for a while, the screen is saved, and the units and the desktop go.

#include <functional>
#include <vector>

#include "DemoDesktop.h"
#include "platform/rtl/UnitRegistry.h"
#include "platform/ui/Application.h"
#include "platform/ui/Timer.h"

// The forms go first (and with them every thread they run, such as a
// preview's), then the units and the desktop.
inline void EndDemo() {
    Application().DestroyComponents();
    FinalizeUnits();
    UninstallQtDesktop();
}

// 0 when the screen was saved.
inline int RunUntilScreenSaved(const QString& outputPath) {
    int exitCode = 1;
    TTimer grab(nullptr);
    grab.SetInterval(800);
    grab.SetOnTimer([&](TObject*) {
        grab.SetEnabled(false);
        exitCode = SaveScreen(outputPath) ? 0 : 1;
        Application().Terminate();
    });
    Application().Run();
    EndDemo();
    return exitCode;
}

// A screen a demo saves after its first: Before sets it up, and after a
// while the screen is saved as <output><Suffix>.png; Also, when given, saves
// more of the same moment (false when it could not).
struct TDemoScreen {
    const char* suffix;
    std::function<void()> before;
    std::function<bool()> also = {};
};

// The screen saved, then each further screen in turn; 0 when all were saved.
inline int RunUntilScreensSaved(const QString& outputPath, const std::vector<TDemoScreen>& screens,
                                int intervalMs = 800) {
    int exitCode = 0;
    size_t saved = 0; // screens saved so far, the first included
    TTimer grab(nullptr);
    grab.SetInterval(unsigned(intervalMs));
    grab.SetOnTimer([&](TObject*) {
        const TDemoScreen* screen = saved == 0 ? nullptr : &screens[saved - 1];
        if (!SaveScreen(screen ? DemoSiblingPath(outputPath, screen->suffix) : outputPath)) exitCode = 1;
        if (screen && screen->also && !screen->also()) exitCode = 1;
        if (saved++ == screens.size()) {
            grab.SetEnabled(false);
            Application().Terminate();
            return;
        }
        screens[saved - 1].before();
    });
    Application().Run();
    EndDemo();
    return exitCode;
}

// The screen saved, Between run, and after another while the screen saved
// again as <output><Suffix>.png; 0 when both were saved.
inline int RunUntilTwoScreensSaved(const QString& outputPath, const char* suffix, const std::function<void()>& between,
                                   int intervalMs = 800) {
    return RunUntilScreensSaved(outputPath, {{suffix, between}}, intervalMs);
}
