/*
 * Lists the start-up creators in order, with the data module opened before the main form is
 * created.
 */
#include "app/ShellForms.h"

#include "app/DataModule.h"
#include "app/MainForm.h"
#include "platform/ui/Application.h"

TShellFormCreators ShellFormCreators() {
    return {[] { Application().CreateForm<TdmGlobal>()->DataModuleCreate(); },
            [] { Application().CreateForm<TFormMain>(); }};
}
