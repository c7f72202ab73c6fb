// The category dialog on the real desktop with a Chinese name and folder,
// then in <output>-picker.png the category picker open on a form over a data
// folder with Chinese categories. Run by scripts/screenshot.sh under Xvfb.

#include "DemoDesktop.h"
#include "DemoRun.h"
#include "ShellDemoSetup.h"
#include "app/mainwindow/CategoryDialog.h"
#include "app/program/DataModule.h"
#include "app/tasks/TaskStore.h"
#include "app/wizards/CategoryPicker.h"
#include "controls/XcDirectoryEdit.h"
#include "platform/rtl/Format.h"
#include "platform/ui/Application.h"
#include "platform/ui/stdctrls/Edits.h"
#include "platform/win/desktop/Desktop.h"

namespace {

void StoreDemoCategory(const String& name, int parent) {
    TPersistentManager::ExecSQL(Format(
        "insert into Categories(Category, Path, Parent) values('%s', '/home/user/视频/%s', %d)", {name, name, parent}));
}

} // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    QString outputPath;
    if (!InstallDemoDesktop(argc, argv, outputPath)) return 2;
    StartShellDemoUnits();
    TdmGlobal module(nullptr);
    module.DataModuleCreate();
    StoreDemoCategory(u"电影", 1);
    StoreDemoCategory(u"音乐视频", -1);

    auto* dialog = new TFormCategory(&Application());
    dialog->SetCaption(u"Category Properties");
    dialog->edtName->SetText(u"动作电影");
    dialog->edtPath->SetText(u"/home/user/视频/动作电影");
    dialog->SetLeft(60);
    dialog->SetTop(40);
    dialog->Show();

    auto* host = new TForm(&Application());
    host->SetCaption(u"分类");
    host->SetBounds(60, 40, 320, 220);
    auto* picker = new TViewTreeEdit(host);
    picker->SetBounds(16, 16, 200, picker->Height());
    picker->SetParent(host);

    return RunUntilTwoScreensSaved(outputPath, "-picker", [&] {
        dialog->Hide();
        host->Show();
        picker->SetFocus();
        picker->DoButtonClick();
    });
}
