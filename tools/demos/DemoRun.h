#pragma once
// The end of the simplest demos: the application runs until the form has
// shown for a while, the screen is saved, and the units and the desktop go.

#include <functional>

#include "DemoDesktop.h"
#include "platform/rtl/UnitRegistry.h"
#include "platform/ui/Application.h"
#include "platform/ui/Timer.h"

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
    FinalizeUnits();
    UninstallQtDesktop();
    return exitCode;
}

// The screen saved, Between run, and after another while the screen saved
// again as <output><Suffix>.png; 0 when both were saved.
inline int RunUntilTwoScreensSaved(const QString& outputPath, const char* suffix, const std::function<void()>& between,
                                   int intervalMs = 800) {
    int exitCode = 1;
    int tick = 0;
    TTimer grab(nullptr);
    grab.SetInterval(unsigned(intervalMs));
    grab.SetOnTimer([&](TObject*) {
        if (tick++ == 0) {
            exitCode = SaveScreen(outputPath) ? 0 : 1;
            between();
            return;
        }
        grab.SetEnabled(false);
        if (!SaveScreen(DemoSiblingPath(outputPath, suffix))) exitCode = 1;
        Application().Terminate();
    });
    Application().Run();
    FinalizeUnits();
    UninstallQtDesktop();
    return exitCode;
}
