// The options dialog on the real desktop: the general page (output folder,
// finish alert), then in <output>-performance.png the performance page
// (priority track bar, thread count). Run by scripts/screenshot.sh under Xvfb.

#include "DemoDesktop.h"
#include "DemoRun.h"
#include "ShellDemoSetup.h"
#include "app/mainwindow/OptionsForm.h"
#include "app/program/AppConfiguration.h"
#include "controls/XcPageListTreeView.h"
#include "platform/ui/Application.h"

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    QString outputPath;
    if (!InstallDemoDesktop(argc, argv, outputPath)) return 2;
    StartShellDemoUnits();
    GlobalConfiguration()->SetOutputFolder(u"/home/user/视频/转换结果");
    GlobalConfiguration()->PerformanceOptions()->SetThreadCount(4);

    auto* form = new TFormOptions(&Application());
    form->Preload(*GlobalConfiguration());
    form->SetLeft(60);
    form->SetTop(40);
    form->Show();

    return RunUntilTwoScreensSaved(outputPath, "-performance", [&] {
        form->tvOptions->SetSelected(form->tvOptions->Items()->GetFirstNode()->GetNext());
    });
}
