#pragma once
// The program's units, the shell's among them, started for one test in its
// own data folder (GlobalConfiguration loaded there) and finished at its end.

#include "ShellFolders.h"
#include "app/program/ProgramMain.h"
#include "platform/rtl/UnitRegistry.h"
#include "support/utils/SupportUnits.h"

class TStartedShellUnits {
public:
    TStartedShellUnits() {
        RegisterSupportUnits(units_);
        RegisterShellUnits(units_);
        units_.Initialize();
    }
    ~TStartedShellUnits() { units_.Finalize(); }
    TStartedShellUnits(const TStartedShellUnits&) = delete;
    TStartedShellUnits& operator=(const TStartedShellUnits&) = delete;

    const TShellFolders& Folders() const { return folders_; }

private:
    TShellFolders folders_;
    TUnitRegistry units_;
};
