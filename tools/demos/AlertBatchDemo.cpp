// A batch's desktop alerts on the real desktop, for looking at: a form lies
// below the stack's left part and, below the rest, a window of the kind
// another program shows when it repaints late or never (white once, then
// never painted again); forty alerts come one after another as a batch's
// finishes do, each naming a file of its own; beyond four the oldest closes
// and those above it move down. The program is busy for a while after each
// finish (it handles none of the server's exposes then): in such a stretch
// after alerts 10, 20, 30 and 40 the screen is saved (as <output>-10.png and
// so on), where each file shows in one place only, as it does once all have
// settled (<output>.png); a place an alert left over the other window shows a
// blank alert at most. Run by scripts/screenshot.sh under Xvfb.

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

// The other program's window: mapped below every other with a white
// background, which is then taken away, and nobody answers its exposes.
void MapWindowThatNeverRepaints(int left, int top, int width, int height) {
    xcb_connection_t* connection = QtXcbConnection();
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const xcb_window_t window = xcb_generate_id(connection);
    const uint32_t attributes[] = {screen->white_pixel, 1}; // background, override redirect
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, screen->root, int16_t(left), int16_t(top),
                      uint16_t(width), uint16_t(height), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
                      XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, attributes);
    const uint32_t below[] = {XCB_STACK_MODE_BELOW};
    xcb_configure_window(connection, window, XCB_CONFIG_WINDOW_STACK_MODE, below);
    xcb_map_window(connection, window);
    const uint32_t none[] = {XCB_BACK_PIXMAP_NONE};
    xcb_change_window_attributes(connection, window, XCB_CW_BACK_PIXMAP, none);
    xcb_flush(connection);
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
    form->SetBounds(0, 0, 860, 640);
    form->Show();
    MapWindowThatNeverRepaints(700, 0, 324, 640);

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
