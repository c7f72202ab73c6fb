// The real main window on a data folder of its own: categories with Chinese
// names and twenty tasks of Chinese file names, some converting generated
// clips (running, two of them paused), some failed on a missing file and the
// rest waiting for a slot; a failed task selected with its log on the "Logs"
// page. The screen is saved as <output>, then with the details tree's page
// (which has no tab of its own) brought up as <output>-details.png, then with
// the delete confirmation up as <output>-delete.png, then restored to 799 x 485
// with a finish alert of a long path as <output>-restored.png, then with the
// report that nothing opens the home page as <output>-nobrowser.png; the exit code tells
// whether the window showed on the screen while the conversions ran. Run by
// scripts/screenshot.sh under Xvfb.
//   shell-demo <output.png>   (scripts/screenshot.sh out.png shell)

#include <filesystem>

#include "DemoDesktop.h"
#include "ShellDemoSetup.h"
#include "TestMedia.h"
#include "app/mainwindow/CategoryExplorerPane.h"
#include "app/mainwindow/DeleteForm.h"
#include "app/mainwindow/HomePage.h"
#include "app/mainwindow/MainForm.h"
#include "app/mainwindow/ShellLinks.h"
#include "app/mainwindow/TaskDetailsPane.h"
#include "app/mainwindow/TaskListPane.h"
#include "app/program/AppConfiguration.h"
#include "app/program/AppProcessorCount.h"
#include "app/program/DataModule.h"
#include "app/shared/DesktopHelpers.h"
#include "app/tasks/FinishAlert.h"
#include "app/tasks/NodeObjects.h"
#include "app/tasks/TaskStore.h"
#include "app/tasks/Tasks.h"
#include "engine/AVConverter.h"
#include "engine/AVProfileList.h"
#include "engine/AVProfiles.h"
#include "engine/ConversionSettings.h"
#include "platform/rtl/Conversions.h"
#include "platform/rtl/DataFolder.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/SyncObjs.h"
#include "platform/ui/Application.h"
#include "platform/ui/Colors.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Timer.h"
#include "platform/ui/comctrls/PageControl.h"
#include "platform/win/User.h"
#include "treeview/ViewStringTree.h"

namespace {

// The index in the loop of main decides a task's part: 0 to 4 convert, 5 to 8 fail and 9 to 19
// wait.
constexpr int kShellDemoTasks = 20;
constexpr int kShellDemoConverting = 5;
constexpr int kShellDemoFailed = 4;
// DemoSettings finds the profile by comparing this text with the descriptions, so it has to match
// one of them exactly.
const char16_t* const kShellDemoProfile = u"MP4 视频 兼容旧设备 (MPEG-4 + AAC, 原始尺寸)";

String DemoPath(const String& name) { return IncludeTrailingPathDelimiter(DataFolder()) + name; }

void StoreDemoCategories() {
    TPersistentManager::ExecSQL(u"insert into Categories(Category, Path, Parent) values('电影', '/tmp/电影', 1)");
    // The parent is the row with the highest ID, meant to be the category inserted just before, so
    // these two statements have to stay in this order.
    TPersistentManager::ExecSQL(u"insert into Categories(Category, Path, Parent) "
                                u"values('动作片', '/tmp/动作片', (select max(ID) from Categories))");
    TPersistentManager::ExecSQL(u"insert into Categories(Category, Path, Parent) values('音乐视频', '/tmp/音乐', -1)");
    TPersistentManager::ExecSQL(u"insert into Categories(Category, Path, Parent) values('家庭录像', '/tmp/录像', -1)");
}

// Builds the settings of one task and leaves them to the caller. It reads the profile list of the
// global data module, so that module must have been created first. If no description matches, the
// settings carry the profile's name but keep their initial convert options.
std::unique_ptr<TConversionSettings> DemoSettings(const String& source, const String& target) {
    auto settings = std::make_unique<TConversionSettings>();
    settings->SourceFiles()->Add(source);
    settings->SetTargetFile(target);
    settings->SetProfile(kShellDemoProfile);
    settings->SetCategoryId(1);
    TAVProfileList& profiles = *dmGlobal()->profileList();
    for (int i = 0; i < profiles.Count(); ++i)
        if (profiles.Items(i)->Description() == kShellDemoProfile) {
            // A profile is applied to a converter, not to settings, so a throwaway converter takes
            // it and its options are read back while it still exists.
            TAVConverter scratch(nullptr);
            profiles.Items(i)->ApplyToConverter(scratch);
            settings->SetConvertOptions(scratch.ConvertOptions());
        }
    return settings;
}

// The explorer's empty area below its nodes shows on the screen in the
// window colour while the conversions report their progress.
bool ExplorerShows(TFormMain* form) {
    // Grabs the whole screen, so a window lying over the explorer or a missed repaint shows up in
    // the check.
    const QImage screen = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
    TControl* explorer = form->FrameExplorer;
    // The sample point is in the middle of the explorer's width, 20 pixels above its bottom edge,
    // where no node is expected.
    const TPoint p = explorer->ClientToScreen({explorer->Width() / 2, explorer->Height() - 20});
    const QRgb shown = screen.pixel(p.X, p.Y);
    const COLORREF window = ColorToRGB(clWindow);
    // Compared channel by channel, because QRgb keeps red in the high colour byte and COLORREF
    // keeps it in the low one.
    const bool ok = qRed(shown) == GetRValue(window) && qGreen(shown) == GetGValue(window) &&
                    qBlue(shown) == GetBValue(window);
    std::printf("%s: the explorer shows while tasks convert\n", ok ? "ok" : "FAILED");
    return ok;
}

} // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    QString outputPath;
    if (!InstallDemoDesktop(argc, argv, outputPath)) return 2;
    StartShellDemoUnits();
    // The one alert in the pictures comes from the direct call of ShowFinishAlert in step 7.
    GlobalConfiguration()->SetShowAlert(false);
    // Set before the main form exists, whose semaphore hands out the slots, and equal to the
    // number of tasks that get a clip to convert.
    SetAppProcessorCount(kShellDemoConverting);
    // The clip is generated once and then copied to each source that has to exist.
    const String clip = DemoPath(u"假期 海边.nut");
    WriteTestMedia(clip, {VideoTrack(160, 120), AudioTrack(2, "pcm_s16le", 22050)}, 3000);
    std::filesystem::create_directories(DemoPath(u"转换结果").ToUtf8());

    auto* module = new TdmGlobal(&Application());
    module->DataModuleCreate();
    // The categories are stored after the data module is set up and before the main form is built.
    StoreDemoCategories();
    auto* form = new TFormMain(&Application());
    form->Show();

    // Starts with a count of 0 and is not released in this function, so tasks given this semaphore
    // stay waiting. It lives on the stack of main, and the components are destroyed before it
    // goes.
    TSemaphore noSlots(0, 1, String());
    TConvertingNode* root = form->FrameExplorer->Root();
    std::vector<TAVTask*> converting;
    TAVTask* failed = nullptr;
    for (int i = 0; i < kShellDemoTasks; ++i) {
        const String number = IntToStr(i + 1);
        String source = DemoPath(u"家庭录像 第" + number + u"集.nut");
        if (i < kShellDemoConverting) {
            std::filesystem::copy_file(clip.ToUtf8(), source.ToUtf8());
        } else if (i < kShellDemoConverting + kShellDemoFailed) {
            // No file is created under this name, so the task fails when it tries to open its
            // source.
            source = DemoPath(u"丢失的视频 " + number + u".avi");
        } else {
            std::filesystem::copy_file(clip.ToUtf8(), source.ToUtf8());
        }
        const auto settings = DemoSettings(source, DemoPath(u"转换结果/第" + number + u"集.mp4"));
        const bool waits = i >= kShellDemoConverting + kShellDemoFailed;
        // AddTask gets a plain pointer; the settings still belong to this iteration and are freed
        // at its end.
        TAVTask* task = AddTask(root, settings.get(), waits ? &noSlots : form->SlotSemaphore());
        // Collects the five converting tasks, of which step 0 pauses the last two, and remembers
        // the first failing one, index 5, for the selection below.
        if (i < kShellDemoConverting) converting.push_back(task);
        else if (!failed) failed = task;
    }
    TViewStringTree* list = form->FrameList->vstTaskList;
    list->SetNodeSelected(failed->OwnNode(), true);
    list->SetFocusedNode(failed->OwnNode());

    // Only step 2 can set this to 0; later steps can just turn it back to 1, so a run that ends
    // early reports failure.
    int exitCode = 1;
    int tick = 0;
    TTimer timer(nullptr);
    // Each tick runs one step, so a change made in one step has 1.5 seconds to reach the screen
    // before the next step saves it. The first picture comes at the third tick, after about 4.5
    // seconds.
    timer.SetInterval(1500);
    timer.SetOnTimer([&](TObject*) {
        switch (tick++) {
            case 0:
                converting[3]->Pause();
                converting[4]->Pause();
                break;
            case 1: break;
            case 2:
                // The explorer is checked only if the picture was saved, and both must succeed.
                exitCode = SaveScreen(outputPath) && ExplorerShows(form) ? 0 : 1;
                break;
            case 3: form->FrameInfo->pcInfo->SetActivePage(form->FrameInfo->tsTaskInfo); break;
            case 4: {
                QString detailsPath = outputPath;
                // The suffix goes in front of the extension: out.png gives out-details.png.
                detailsPath.replace(QStringLiteral(".png"), QStringLiteral("-details.png"));
                if (!SaveScreen(detailsPath)) exitCode = 1;
                form->FrameInfo->pcInfo->SetActivePage(form->FrameInfo->tsLogs);
                break;
            }
            case 5: {
                bool source = false, converted = false;
                // The dialog is modal, so this call returns only after it closes. The timer keeps
                // firing in the dialog's own loop, and because tick has already advanced, step 6
                // runs inside this call and closes the dialog.
                ConfirmDeleteTasks(source, converted);
                break;
            }
            case 6: {
                QString deletePath = outputPath;
                deletePath.replace(QStringLiteral(".png"), QStringLiteral("-delete.png"));
                if (!SaveScreen(deletePath)) exitCode = 1;
                // Only the delete dialog is cancelled; if another form is active, it is left
                // alone.
                if (TCustomForm* dialog = Screen().ActiveForm(); dynamic_cast<TFormDelete*>(dialog))
                    dialog->SetModalResult(mrCancel);
                break;
            }
            case 7: {
                // The window leaves its maximized state first, so the bounds apply to the normal
                // window.
                form->SetWindowState(wsNormal);
                form->SetBounds(40, 40, 799, 485);
                String deep = DemoPath(u"转换结果");
                // Eight levels make the path long; only the text is built here, no folders.
                for (int level = 1; level <= 8; ++level) deep += u"/按年份和月份整理的家庭录像第" + IntToStr(level) + u"层";
                ShowFinishAlert(deep + u"/第一集.mp4");
                break;
            }
            case 8: {
                QString restoredPath = outputPath;
                restoredPath.replace(QStringLiteral(".png"), QStringLiteral("-restored.png"));
                if (!SaveScreen(restoredPath)) exitCode = 1;
                break;
            }
            case 9: ReportNothingOpened(HomePageAddress()); break;
            case 10: {
                QString reportPath = outputPath;
                reportPath.replace(QStringLiteral(".png"), QStringLiteral("-nobrowser.png"));
                if (!SaveScreen(reportPath)) exitCode = 1;
                // Posted and not sent, so this handler returns before the report handles its
                // closing.
                PostMessageW(GetActiveWindow(), WM_CLOSE, 0, 0);
                break;
            }
            default:
                // The timer stops first so that this last step runs once; then each task under the
                // root is stopped before the application ends.
                timer.SetEnabled(false);
                for (const auto& task : root->Tasks()) task->Stop();
                Application().Terminate();
        }
    });
    Application().Run();
    // Frees the main form and the data module, both owned by the application, while the units and
    // the desktop they use are still up.
    Application().DestroyComponents();
    FinalizeUnits();
    UninstallQtDesktop();
    return exitCode;
}
