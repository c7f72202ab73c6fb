// The profile editor on the real desktop over the data module's profiles (its
// toolbar takes the module's pictures), opened at a custom video profile of
// the built-in table. Run by scripts/screenshot.sh under Xvfb.

#include "DemoDesktop.h"
#include "ShellDemoSetup.h"
#include "app/profiles/ProfileEditorForm.h"
#include "app/program/DataModule.h"
#include "engine/AVProfileList.h"
#include "engine/AVProfiles.h"
#include "platform/ui/Application.h"
#include "platform/ui/Timer.h"

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    QString outputPath;
    if (!InstallDemoDesktop(argc, argv, outputPath)) return 2;
    StartShellDemoUnits();
    TdmGlobal module(nullptr);
    module.DataModuleCreate();
    TAVProfileList& profiles = *module.profileList();
    TAVProfile* video = nullptr;
    for (int i = 0; i < profiles.Count() && !video; ++i)
        if (dynamic_cast<TAVCustomVideoProfile*>(profiles.Items(i))) video = profiles.Items(i);

    auto* form = new TFormEditProfile(&Application(), profiles, [] {});
    form->OpenAt(video);
    form->SetLeft(40);
    form->SetTop(40);
    form->Show();

    int exitCode = 1;
    TTimer grab(nullptr);
    grab.SetInterval(800);
    grab.SetOnTimer([&](TObject*) {
        grab.SetEnabled(false);
        exitCode = SaveScreen(outputPath) ? 0 : 1;
        Application().Terminate();
    });
    Application().Run();
    delete form;
    FinalizeUnits();
    UninstallQtDesktop();
    return exitCode;
}
