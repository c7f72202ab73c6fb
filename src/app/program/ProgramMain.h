#pragma once
// The program's start-up and shut-down. In order: the data folder entered;
// the units started through the unit registry (the settings among them,
// loaded or written with the defaults); the application initialised; the Qt
// desktop, the desktop services, the power-off executor and the file chooser
// installed; the process's formats set; the application's task-bar flag and
// title; the data module and the main form made by their creators (no main
// form when the user ended the program while the data module waited); a settings
// file that did not read reported, then what the data module met in its files;
// the message loop. When the loop ends (the
// main form closed, or SIGTERM, SIGINT or SIGHUP): the forms and the data
// module freed (with the forms released meanwhile), then the units finished in reverse order, the FFmpeg
// libraries unloaded (UnloadAVLibAtExit) before the settings are saved.

#include <functional>

#include "platform/rtl/Registry.h"
#include "platform/rtl/String.h"
#include "platform/rtl/UnitRegistry.h"

// Make the data module and the main form (the first form made becomes the
// main form); registered by the windows of the shell, or by tests.
struct TShellFormCreators {
    std::function<void()> CreateDataModule;
    std::function<void()> CreateMainForm;
};
void SetShellFormCreators(TShellFormCreators creators);

// Hears each step of the start-up and shut-down by its name; tests.
void SetProgramStepObserver(std::function<void(const String& step)> observer);

// The shell's own units: the settings and, finished first, the FFmpeg
// libraries' unload. Registers the framework's and the controls' units too,
// and the skin engine's and the window skinning's to start on demand (a skin
// made, or "/acver" among the arguments). Once per registry.
void RegisterShellUnits(TUnitRegistry& units = Units());

// The formats every "system format" of the shell uses: dates "yyyy/m/d",
// times "h:nn:ss", "." decimals and "," thousands.
void SetShellFormatSettings();

// "设置文件无法读取，已改用默认设置：", the file's full name, a line break and the error.
String SettingsLoadErrorText(const String& message);
// "窗口和列表的设置无法读取，已改用默认设置：", the hive's full name, a line break, the
// cause and, when it was set aside, "它已保留为 <copy>。" on a line of its own.
String SettingsHiveDamageText(const TRegHiveDamage& damage);

// Unloads the FFmpeg libraries at a program's end, which never waits for
// ever: the threads that use them end with the forms, and when one has not
// after a few seconds the libraries stay loaded and that is said on the
// standard error.
void UnloadAVLibAtExit();

// Runs the program; the exit code (0). The support units are registered
// first (RegisterSupportUnits), as the program's main and the test main do.
int ProgramMain(int argc, char** argv);
