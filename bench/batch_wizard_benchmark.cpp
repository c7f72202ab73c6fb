// Batches of one-second files through the batch wizard of the real main
// window (offscreen), as a user adds them: the files handed to the wizard as
// its open dialog hands them (timed: choosing), then "开始转!" clicked; from
// the click until the current run holds a task and the task list a row for
// every file (goal: 10 s on one core, so run it under "taskset -c 0"), with
// the GUI thread's longest wait meanwhile (a probe's calls, GuiLatency.h;
// goal: under 100 ms), the process's threads and the store's bytes per task
// (goal: under 2 KB). Every conversion slot is held by the benchmark
// meanwhile, so the tasks wait; they are stopped afterwards. Beside it the
// same wizard with the same files cancelled, the reference. The last line is
// the ratio of "开始转!" for the largest batch to its cancel.
//
//   batch_wizard_benchmark [files per batch...] (default 2000 10000)

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "GuiLatency.h"
#include "ProcessStatus.h"
#include "ShellBenchHome.h"
#include "TestMedia.h"
#include "WizardSteps.h"
#include "app/mainwindow/CategoryExplorerPane.h"
#include "app/mainwindow/MainForm.h"
#include "app/mainwindow/TaskListPane.h"
#include "app/program/AppConfiguration.h"
#include "app/program/DataModule.h"
#include "app/tasks/NodeObjects.h"
#include "app/tasks/TaskBatch.h"
#include "app/tasks/TaskStore.h"
#include "app/tasks/Tasks.h"
#include "app/wizards/NewBatchForm.h"
#include "controls/XcDirectoryEdit.h"
#include "controls/XcWizard.h"
#include "controls/XcWizardButtons.h"
#include "platform/rtl/Conversions.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/SyncObjs.h"
#include "platform/ui/Application.h"
#include "platform/ui/Screen.h"
#include "platform/win/desktop/Desktop.h"
#include "treeview/ViewStringTree.h"

namespace {

using TClock = std::chrono::steady_clock;

double Seconds(TClock::duration span) { return std::chrono::duration<double>(span).count(); }

TFormNewBatch& UpBatch() {
    auto* batch = dynamic_cast<TFormNewBatch*>(Screen().ActiveForm());
    if (!batch) throw Exception("the batch wizard is not up");
    return *batch;
}

std::string LoadAverage() {
    std::ifstream loadavg("/proc/loadavg");
    std::string one;
    loadavg >> one;
    return one;
}

struct TBatchFigures {
    double choosing = 0;   // the files handed to the wizard
    double stored = 0;     // from the click until every task and row exists
    double longestWait = 0;
    int mostThreads = 0;
    double bytesPerTask = 0;
};

class TBatchRun {
public:
    TBatchRun(const std::filesystem::path& folder, int files) : files_(files), output_((folder / "out").string()) {
        std::filesystem::create_directories(folder / "out");
        const std::filesystem::path clips = folder / ("clips " + std::to_string(files));
        std::filesystem::create_directories(clips);
        const std::filesystem::path clip = clips / "clip.avi";
        WriteTestMedia(String(clip.string()), {VideoTrack(64, 48), AudioTrack(1)}, 10);
        for (int i = 1; i <= files; ++i) {
            const std::filesystem::path copy = clips / ("片段 " + std::to_string(i) + ".avi");
            std::filesystem::copy_file(clip, copy);
            names_.Add(String(copy.string()));
        }
        form_.Show();
        RunUntilIdle();
    }

    // "开始转!" with every slot held; the tasks are stopped and forgotten afterwards.
    TBatchFigures Start() {
        TSemaphore& slots = *form_.SlotSemaphore();
        for (int i = 0; i < slots.MaximumCount(); ++i) slots.Acquire();
        TBatchFigures figures;
        TGuiLatencyProbe probe;
        TClock::time_point clicked;
        RunWizard(figures.choosing, [&](TXcWizard& wizard) {
            probe.Record();
            clicked = TClock::now();
            wizard.ButtonFinish()->Control()->Click();
        });
        TConvertingNode& root = *form_.FrameExplorer->Root();
        TViewStringTree& list = *form_.FrameList->vstTaskList;
        while (AddingBatch(&root) || list.RootNodeCount() < unsigned(files_)) {
            figures.mostThreads = std::max(figures.mostThreads, ProcessThreads());
            Application().HandleMessage();
        }
        figures.stored = Seconds(TClock::now() - clicked);
        for (const double wait : probe.Stop()) figures.longestWait = std::max(figures.longestWait, wait);
        figures.bytesPerTask =
            StrToFloat(dmGlobal()->dbConfig().QueryValue(u"select avg(length(ConvertSettings) + ifnull(length(Log), 0)) "
                                                         u"from Conversions"));
        for (const auto& task : root.Tasks()) task->Stop();
        for (const auto& task : root.Tasks())
            while (task->Busy()) Application().HandleMessage();
        list.ClearTree();
        root.ClearTasks();
        TPersistentManager::ExecSQL(u"delete from Conversions");
        for (int i = 0; i < slots.MaximumCount(); ++i) slots.Release();
        return figures;
    }
    // The same wizard cancelled.
    double Cancel() {
        double choosing = 0;
        TClock::time_point clicked;
        RunWizard(choosing, [&](TXcWizard& wizard) {
            clicked = TClock::now();
            wizard.ButtonCancel()->Control()->Click();
        });
        return Seconds(TClock::now() - clicked);
    }

private:
    // The batch wizard from the main window: the files (timed into Choosing) and the output folder given, then Click.
    void RunWizard(double& choosing, const std::function<void(TXcWizard&)>& click) {
        const TWizardSteps steps({[&] {
            TFormNewBatch& batch = UpBatch();
            const TClock::time_point start = TClock::now();
            batch.AddFiles(names_);
            RunUntilIdle();
            choosing = Seconds(TClock::now() - start);
            batch.edtSavePath->SetText(output_);
            RunUntilIdle();
            click(*batch.wizNewConversion);
        }});
        form_.NewBatch();
    }

    int files_;
    String output_;
    TStringList names_;
    TFormMain form_{nullptr};
};

} // namespace

int main(int argc, char** argv) {
    std::vector<int> sizes;
    for (int i = 1; i < argc; ++i) sizes.push_back(std::atoi(argv[i]));
    if (sizes.empty()) sizes = {2000, 10000};
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    const TShellBenchHome home("batch-wizard");
    if (!home.Ready()) return 1;
    GlobalConfiguration()->SetShowAlert(false);
    double lastStored = 0, lastCancel = 0;
    {
        TdmGlobal module(nullptr);
        module.DataModuleCreate();
        for (const int files : sizes) {
            TBatchRun run(home.Folder(), files);
            const double cancel = run.Cancel();
            const TBatchFigures figures = run.Start();
            std::printf("%d files: choosing %.1f ms; from 开始转! until every task stored and listed %.1f ms (goal "
                        "10 s on one core); the GUI thread's longest wait %.1f ms (goal under 100 ms); at most %d "
                        "threads; %.0f bytes stored per task (goal under 2048); load average %s\n",
                        files, figures.choosing * 1e3, figures.stored * 1e3, figures.longestWait * 1e3,
                        figures.mostThreads, figures.bytesPerTask, LoadAverage().c_str());
            std::printf("%d files, the same wizard cancelled: %.1f ms\n", files, cancel * 1e3);
            lastStored = figures.stored;
            lastCancel = cancel;
        }
    }
    std::printf("ratio 开始转! / cancel (%d files): %.1f\n", sizes.back(), lastStored / lastCancel);
    return 0;
}
