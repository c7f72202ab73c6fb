#pragma once
// The shell's own data module and main window, as the program makes them at
// start-up (ProgramMain's creators).

#include "app/program/ProgramMain.h"

// The data module opened on the data folder, then the main window.
TShellFormCreators ShellFormCreators();
