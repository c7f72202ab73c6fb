// The about box on the real desktop: the program's version from its own
// version block, the project's link, the emblem and the credits. Run by
// scripts/screenshot.sh under Xvfb.

#include "DemoRun.h"
#include "ShellDemoSetup.h"
#include "app/mainwindow/AboutForm.h"

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    QString outputPath;
    if (!InstallDemoDesktop(argc, argv, outputPath)) return 2;
    StartShellDemoUnits();
    auto* form = new TFormAbout(&Application());
    form->SetLeft(60);
    form->SetTop(40);
    form->Show();
    return RunUntilScreenSaved(outputPath);
}
