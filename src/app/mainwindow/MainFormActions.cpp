// The main window's actions with their enable rules, its menus, its toolbar
// row.

#include "app/mainwindow/AboutForm.h"
#include "app/mainwindow/MainBanner.h"
#include "app/mainwindow/MainForm.h"
#include "app/mainwindow/OptionsForm.h"
#include "app/mainwindow/HomePage.h"
#include "app/mainwindow/ShellLinks.h"
#include "app/mainwindow/TaskListPane.h"
#include "app/program/AppConfiguration.h"
#include "app/program/DataModule.h"
#include "app/program/ShellArtwork.h"
#include "app/shared/DesktopHelpers.h"
#include "app/shared/MenuItems.h"
#include "app/tasks/Tasks.h"
#include "platform/rtl/Spawn.h"
#include "platform/ui/Actions.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/Menus.h"
#include "platform/ui/ShortCuts.h"
#include "platform/ui/comctrls/ToolBar.h"
#include "platform/ui/comctrls/ToolButton.h"
#include "platform/ui/graphics/ImageList.h"
#include "platform/ui/stdctrls/Image.h"
#include "platform/ui/stdctrls/Panel.h"
#include "treeview/ViewStringTree.h"

namespace {

// The row is 3 pixels taller than the buttons in it, 71 against 68.
constexpr int kMainToolbarHeight = 71;
constexpr int kMainToolButtonWidth = 115;
constexpr int kMainToolButtonHeight = 68;

// The item belongs to the menu's owner, here the main window, and is returned so that the caller
// can fill it or hide it.
TMenuItem* AddMainSubMenu(TMainMenu* menu, const String& caption) {
    auto* item = new TMenuItem(menu->Owner());
    item->SetCaption(caption);
    menu->Items()->Add(item);
    return item;
}

} // namespace

// Runs before CreateMenus and CreateToolbarRow, which take these action pointers. The handlers
// look up the frames and mniShutdown only when they run, so those may be created later.
void TFormMain::CreateActions() {
    alMain = new TActionList(this);
    actNewConversion = NewListAction(alMain, u"New Conversion", [this] { NewConversion(); });
    actNewConversion->SetShortCut(ShortCut('N', TShiftState{ssCtrl}));
    actNewBatch = NewListAction(alMain, u"New Batch Conversion", [this] { NewBatch(); });
    // The first lambda carries the command out, the second tells whether it is enabled. The first
    // uses the selected task without a check, so the second has to answer false when there is
    // none.
    actStartTask = NewListAction(
        alMain, u"Start Task",
        [this] {
            TAVTask* task = FrameList->SelectedTask();
            if (task->Status() == stPaused) task->Resume();
            else task->Start(SlotSemaphore());
        },
        [this] {
            const TAVTask* task = FrameList->SelectedTask();
            if (!task) return false;
            const TAVTaskStatus status = task->Status();
            // A paused task resumes whether busy or not. One that failed or was stopped has to be
            // idle first: stStopped with Busy() still true leaves the action disabled, and so does
            // a task that is running or waiting.
            return status == stPaused || ((status == stError || status == stStopped) && !task->Busy());
        });
    // Only a task that is really running can be paused. Busy() alone is not enough, since it can
    // also be true for a waiting or an already paused task.
    actPauseTask = NewListAction(
        alMain, u"Pause Task", [this] { FrameList->SelectedTask()->Pause(); },
        [this] {
            const TAVTask* task = FrameList->SelectedTask();
            return task && task->Busy() && task->Status() == stRunning;
        });
    // Stop works on the whole selection, while Start and Pause work on the focused row's task. One
    // stoppable task is enough to enable it; StopSelected leaves out the others.
    actStopTask = NewListAction(
        alMain, u"Stop Task", [this] { FrameList->StopSelected(); }, [this] { return FrameList->AnySelectedActive(); });
    actExit = NewListAction(alMain, u"Exit", [this] { Close(); });
    actShutdown = NewListAction(alMain, u"Shutdown PC When Done", [this] {
        TAVConfiguration* settings = GlobalConfiguration();
        if (!settings) return;
        // The new value is read back from the settings for the check mark, so the menu shows what
        // is stored. mniShutdown comes from CreateMenus, which must have run before this action
        // does.
        settings->SetShutdownWhenDone(!settings->ShutdownWhenDone());
        mniShutdown->SetChecked(settings->ShutdownWhenDone());
    });
    // When the power-off comes (PowerOffWhenDone.h), in the user's words.
    actShutdown->SetHint(u"全部任务完成后关闭计算机：只在没有任务正在转换、等待或暂停，也没有窗口等待您操作时关机");
    actOptions = NewListAction(alMain, u"Options", [] { ShowOptionsDialog(); });
    actAbout = NewListAction(alMain, u"关于", [] { ShowAboutBox(); });
    actHome = NewListAction(alMain, u"Ostrel主页", [] { OpenHomePage(); });
    actPlayer = NewListAction(alMain, u"Audio Video Player", [] { Spawn(u"OstrelPlayer", {}); });
    // There is no updater: the action stays hidden and does nothing.
    actLiveUpdate = NewListAction(alMain, u"Live Update", [] {});
    actLiveUpdate->SetVisible(false);
    actBugreport = NewListAction(alMain, String(), [] { ShellOpen(kSupportMailLink); });
}

// Each entry pairs its own caption with an action, and a lone dash makes a separator line. Needs
// the actions from CreateActions.
void TFormMain::CreateMenus() {
    mmMain = new TMainMenu(this);
    AddMenuItems(AddMainSubMenu(mmMain, u"文件"), {{u"添加单一任务", actNewConversion},
                                                {u"添加批量转换", actNewBatch},
                                                {u"-"},
                                                {u"开始", actStartTask},
                                                {u"暂停", actPauseTask},
                                                {u"停止", actStopTask},
                                                {u"-"},
                                                {u"退出", actExit}});
    TMenuItem* tools = AddMainSubMenu(mmMain, u"Tools");
    AddMenuItems(tools, {{u"Audio Video Player", actPlayer}});
    // Hides the whole menu and with it the player's item. The toolbar row has no button for that
    // action either.
    tools->SetVisible(false);
    TMenuItem* settings = AddMainSubMenu(mmMain, u"设置");
    // Added in a call of its own, so that the item returned is this one; the shutdown action sets
    // its check mark later.
    mniShutdown = AddMenuItems(settings, {{u"完成后关机", actShutdown}});
    AddMenuItems(settings, {{u"-"}, {u"详细设置", actOptions}});
    TMenuItem* help = AddMainSubMenu(mmMain, u"帮助");
    AddMenuItems(help, {{u"Ostrel主页获取帮助", actHome}});
    AddMenuItems(help, {{u"Bug Report", actBugreport}})->SetVisible(false);
    AddMenuItems(help, {{u"Live Update", actLiveUpdate}, {u"-"}, {u"-"}, {u"关于", actAbout}});
    SetMenu(mmMain);
}

// The banner docks to the right and the toolbar takes the rest of the row, so hiding the banner
// gives its room to the buttons. Needs the actions from CreateActions.
void TFormMain::CreateToolbarRow() {
    pnlToolbarRow = new TPanel(this);
    pnlToolbarRow->SetCaption(u"");
    pnlToolbarRow->SetBevelOuter(bvNone);
    pnlToolbarRow->SetHeight(kMainToolbarHeight);
    pnlToolbarRow->SetAlign(alTop);
    pnlToolbarRow->SetParent(this);
    imgBanner = CreateMainBanner(this, pnlToolbarRow);
    imgBanner->SetAlign(alRight);
    imgBanner->OnClick = [this](TObject*) { actHome->Execute(); };

    tlbMain = new TToolBar(this);
    tlbMain->SetAlign(alClient);
    tlbMain->SetButtonWidth(kMainToolButtonWidth);
    tlbMain->SetButtonHeight(kMainToolButtonHeight);
    tlbMain->SetShowCaptions(true);
    tlbMain->SetFlat(true);
    if (TdmGlobal* module = dmGlobal()) tlbMain->SetImages(module->ilToolbar());
    tlbMain->SetParent(pnlToolbarRow);
    actPlayer->SetImageIndex(tiPlayer);
    // A separator has no action.
    struct TMainToolButton {
        const char16_t* caption;
        TAction* action;
        int picture;
    };
    // Buttons appear in this order. The entry with a null action becomes the separator, and its
    // caption and picture are not used.
    const TMainToolButton buttons[] = {{u"添加单一任务", actNewConversion, tiNewConversion},
                                       {u"添加批量任务", actNewBatch, tiNewBatch},
                                       {u"开始", actStartTask, tiStart},
                                       {u"暂停", actPauseTask, tiPause},
                                       {u"停止", actStopTask, tiStop},
                                       {u"", nullptr, -1},
                                       {u"主页", actHome, tiHome}};
    for (const TMainToolButton& tool : buttons) {
        auto* button = new TToolButton(this);
        if (tool.action) {
            // Caption and picture are set after the action, so that the button's own wording is
            // the last one given: 添加单一任务 here, New Conversion on the action.
            button->SetAction(tool.action);
            button->SetCaption(tool.caption);
            button->SetImageIndex(tool.picture);
        } else {
            button->SetStyle(tbsSeparator);
        }
        button->SetParent(tlbMain);
    }
    // Hooked up last, because FitBanner reads both the toolbar and the banner.
    pnlToolbarRow->OnResize = [this](TObject*) { FitBanner(); };
}

void TFormMain::FitBanner() {
    // The buttons' own widths come with the toolbar's layout, which may be later.
    int buttons = 0;
    for (int i = 0; i < tlbMain->ButtonCount(); ++i) {
        TToolButton* button = tlbMain->Buttons(i);
        // A normal button counts with the toolbar's common width, a separator with its own. At 115
        // pixels each, the six action buttons need 690, plus the separator.
        buttons += button->Style() == tbsSeparator ? button->Width() : tlbMain->ButtonWidth();
    }
    // The banner shows only if it fits whole beside the buttons; an exact fit is enough.
    imgBanner->SetVisible(pnlToolbarRow->ClientWidth() >= buttons + imgBanner->Width());
}
