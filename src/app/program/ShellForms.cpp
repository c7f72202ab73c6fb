/*
 * Supplies the two creators that ProgramMain runs in turn; DataModuleCreate follows the data
 * module's construction.
 */
#include "app/program/ShellForms.h"

#include "app/mainwindow/MainForm.h"
#include "app/program/DataModule.h"
#include "platform/ui/Application.h"

TShellFormCreators ShellFormCreators() {
    return {[] { Application().CreateForm<TdmGlobal>()->DataModuleCreate(); },
            [] { Application().CreateForm<TFormMain>(); }};
}
