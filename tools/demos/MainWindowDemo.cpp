// A form laid out like the converter's main window on the real desktop, for
// looking at: toolbar, details pages with the log, seek bar and status bar
// (MainWindowForm.h). Once it shows, the screen is saved as PNG and the
// program ends. Run by scripts/screenshot.sh under Xvfb.

#include "DemoRun.h"
#include "MainWindowForm.h"
#include "platform/ui/UiUnits.h"

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    QString outputPath;
    if (!InstallDemoDesktop(argc, argv, outputPath)) return 2;
    RegisterUiUnits();
    InitializeUnits();

    TForm* form = Application().CreateForm<TForm>();
    form->SetCaption(u"视频转换");
    form->SetBounds(20, 20, 980, 560);
    const TMainWindowLikeForm parts = BuildMainWindowLikeForm(form);
    parts.log->SetItemIndex(4);


    return RunUntilScreenSaved(outputPath);
}
