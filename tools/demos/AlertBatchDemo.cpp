// A batch's desktop alerts on the real desktop, for looking at: a form that
// fills the screen lies below the stack, and forty alerts come one after
// another as a batch's finishes do, each naming a file of its own; beyond
// four the oldest closes and those above it move down. The program is busy
// for a while after each finish (it handles none of the server's exposes
// then): in such a stretch after alerts 10, 20, 30 and 40 the screen is saved
// (as <output>-10.png and so on), where each file shows in one place only, as
// it does once all have settled (<output>.png). Run by scripts/screenshot.sh
// under Xvfb.

#include <chrono>
#include <deque>
#include <string>
#include <thread>

#include <xcb/xcb.h>

#include "DemoRun.h"
#include "controls/XcDesktopAlert.h"
#include "controls/XcDesktopAlertForm.h"
#include "platform/ui/Forms.h"
#include "platform/ui/UiUnits.h"
#include "platform/win/backend/qt/DesktopManagers.h"

namespace {

constexpr int kAlerts = 40;
constexpr int kShownAtOnce = 4;
// How long the program is busy after a finish: as long as the window
// manager takes, and more, to move the alerts and map the new one.
constexpr auto kBusy = std::chrono::milliseconds(250);

TXcDesktopAlert* ShowFinish(TForm* owner, int n) {
    auto* alert = new TXcDesktopAlert(owner);
    alert->SetAutoFree(true);
    alert->SetHeaderText(u"任务完成");
    alert->SetMessageText(String(u"/home/user/Conversion/旅行记录 ") + String(std::to_string(n)) +
                          u".mp4 点我打开目录。");
    alert->Location()->SetWidth(270);
    alert->Location()->SetHeight(150);
    alert->StyleOptions()->SetDisplayDuration(60000);
    alert->Execute();
    return alert;
}

} // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    QString outputPath;
    if (!InstallDemoDesktop(argc, argv, outputPath)) return 2;
    RegisterUiUnits();
    InitializeUnits();

    TForm* form = Application().CreateForm<TForm>();
    form->SetCaption(u"Ostrel 转换器");
    form->SetBounds(0, 0, 1024, 640);
    form->Show();

    int exitCode = 0;
    int shown = 0;
    std::deque<TXcDesktopAlert*> open;
    TTimer finishes(nullptr);
    finishes.SetInterval(100);
    finishes.SetOnTimer([&](TObject*) {
        if (shown == kAlerts) {
            finishes.SetEnabled(false);
            if (!SaveScreen(outputPath)) exitCode = 1;
            Application().Terminate();
            return;
        }
        if (open.size() == kShownAtOnce) {
            // Closed as the program closes the oldest finish alert.
            TXcCustomFormDesktopAlert* oldest = open.front()->PopupForm();
            TCloseAction action = TCloseAction::caFree;
            oldest->OnClose(oldest, action);
            open.pop_front();
        }
        open.push_back(ShowFinish(form, ++shown));
        xcb_flush(QtXcbConnection());
        std::this_thread::sleep_for(kBusy);
        if (shown % 10 == 0 && !SaveScreen(DemoSiblingPath(outputPath, ("-" + std::to_string(shown)).c_str())))
            exitCode = 1;
    });
    Application().Run();
    EndDemo();
    return exitCode;
}
