// The desktop alert on the real desktop, for looking at: a main form that
// keeps the focus, and two alerts stacked at the bottom right of the work
// area, the first of the default 329 x 76, the second of the finish alert's
// 270 x 150 with a drop-down glyph. Each has a bold Chinese header over a
// word-wrapped Chinese message on the blue gradient. Once they have faded
// in, the screen is saved as PNG and the program ends. Run by
// scripts/screenshot.sh under Xvfb.

#include "DemoRun.h"
#include "controls/XcDesktopAlert.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Menus.h"
#include "platform/ui/UiUnits.h"

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    QString outputPath;
    if (!InstallDemoDesktop(argc, argv, outputPath)) return 2;
    RegisterUiUnits();
    InitializeUnits();

    TForm* form = Application().CreateForm<TForm>();
    form->SetCaption(u"Ostrel 转换器");
    form->SetBounds(40, 30, 520, 340);
    form->Show();

    auto* plain = new TXcDesktopAlert(form);
    plain->SetHeaderText(u"任务完成");
    plain->SetMessageText(u"“我的视频.mp4”已经转换完成。");
    plain->Execute();

    auto* finished = new TXcDesktopAlert(form);
    finished->SetHeaderText(u"转换完成");
    finished->SetMessageText(u"/home/user/Conversion/旅行记录.mp4 点我打开目录。");
    finished->Location()->SetWidth(270);
    finished->Location()->SetHeight(150);
    finished->SetDropDownMenu(new TPopupMenu(form));
    finished->Execute();

    return RunUntilScreenSaved(outputPath);
}
