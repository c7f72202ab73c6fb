// The converter: the shell's start-up with its data module and main window.
// It reads no arguments of its own.

#include "app/program/AllocatorArenas.h"
#include "app/program/ProgramMain.h"
#include "app/program/ShellForms.h"
#include "support/utils/SupportUnits.h"

int main(int argc, char** argv) {
    BoundAllocatorArenas();
    RegisterSupportUnits();
    SetShellFormCreators(ShellFormCreators());
    return ProgramMain(argc, argv);
}
