#pragma once
// The end of the simplest demos: the application runs until the form has
// shown for a while, the screen is saved, and the units and the desktop go.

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
