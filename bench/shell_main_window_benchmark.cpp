// The main window's start: the data module made over its database and the
// main window made, shown and painted; on a fresh data folder (database and
// profile list created) and on a store of 20,000 finished (2 KB of settings,
// 5 KB of log) and 10 unfinished tasks; beside a bare form of the design size shown and painted the same
// way. Prints the times, the resident memory after a start and, last, the
// fresh start's ratio to the bare form (goals: under 400 ms fresh, under
// 1.5 s with the large store, under 80 MB resident).

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "BenchTiming.h"
#include "ShellBenchHome.h"
#include "TaskStoreRows.h"
#include "app/mainwindow/MainForm.h"
#include "app/program/AppConfiguration.h"
#include "app/program/DataModule.h"
#include "app/program/ProgramMain.h"
#include "platform/ui/Forms.h"
#include "platform/win/desktop/Desktop.h"

namespace {

constexpr int kMainWindowRounds = 9;

// The data module and the main window, shown and painted, then freed.
void StartMainWindow() {
    TdmGlobal module(nullptr);
    module.DataModuleCreate();
    auto* form = new TFormMain(nullptr);
    form->Show();
    RunUntilIdle();
    delete form;
}

void StoreLargeTaskStore() {
    TdmGlobal module(nullptr);
    module.DataModuleCreate();
    FillStore(module.dbConfig());
}

double ResidentMegabytes() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

} // namespace

int main() {
    const TShellBenchHome home("ostrel-main-window");
    if (!home.Ready()) return 1;
    GlobalConfiguration()->SetShowAlert(false);

    const double fresh = TTiming(kMainWindowRounds)
                             .Prepare([] { std::filesystem::remove(TaskDatabaseFileName().ToUtf8()); })
                             .MedianSeconds(StartMainWindow);
    const double resident = ResidentMegabytes();
    StoreLargeTaskStore();
    const double large = TTiming(kMainWindowRounds).MedianSeconds(StartMainWindow);
    const double bare = TTiming(kMainWindowRounds).MedianSeconds([] {
        auto* form = new TForm(nullptr);
        form->SetClientWidth(925);
        form->SetClientHeight(530);
        form->Show();
        RunUntilIdle();
        delete form;
    });

    std::printf("main window on a fresh data folder: %.1f ms (goal: under 400 ms)\n", fresh * 1e3);
    std::printf("resident memory after a start: %.1f MB (goal: under 80 MB)\n", resident);
    std::printf("main window over %d finished and %d unfinished tasks: %.1f ms (goal: under 1.5 s)\n", kFinishedTasks,
                kUnfinishedTasks, large * 1e3);
    std::printf("bare form of the design size: %.2f ms\n", bare * 1e3);
    std::printf("ratio fresh main window / bare form: %.1f\n", fresh / bare);
    return 0;
}
