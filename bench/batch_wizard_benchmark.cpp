// Batches of one-second files through the batch wizard of the real main
// window (offscreen), as a user adds them: the files handed to the wizard as
// its open dialog hands them (timed: choosing), then "开始转!" clicked; from
// the click until the current run holds a task and the task list a row for
// every file (goal: 10 s on two cores, so run it under "taskset -c 0,1"), with
// the GUI thread's longest wait meanwhile (a probe's calls, GuiLatency.h;
// goal: under 100 ms), the process's threads, the store's bytes per task
// (goal: under 2 KB), and the resident memory before the click and with every
// task listed, and from them the bytes each listed task holds (goal: the
// program with 10,000 listed under 200 MB). The conversion slots are eight;
// each batch is added twice: with every slot held by the benchmark, and with
// eight long conversions of the window converting beside it; the tasks wait
// either way and are stopped afterwards. Then a batch of 300 is converted
// whole, and the resident memory a few seconds after it has ended is set
// against that before it (goal: within 1.5 times). Beside it the same wizard
// with the same files cancelled, the reference. The last line is the ratio of
// "开始转!" for the largest batch to its cancel.
//
//   batch_wizard_benchmark [files per batch...] (default 2000 10000)

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "BenchConversions.h"
#include "GuiLatency.h"
#include "ProcessStatus.h"
#include "ShellBenchHome.h"
#include "TestMedia.h"
#include "WizardSteps.h"
#include "app/mainwindow/CategoryExplorerPane.h"
#include "app/mainwindow/MainForm.h"
#include "app/mainwindow/TaskListPane.h"
#include "app/program/AllocatorArenas.h"
#include "app/program/AppConfiguration.h"
#include "app/program/AppProcessorCount.h"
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
#include "platform/rtl/Threads.h"
#include "platform/ui/Application.h"
#include "platform/ui/Screen.h"
#include "platform/win/desktop/Desktop.h"
#include "treeview/ViewStringTree.h"

namespace {

using TClock = std::chrono::steady_clock;

constexpr int kSlots = 8;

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

// Resident memory, MB.
double ResidentMB() { return ProcessStatusFigure("VmRSS:") / 1024.0; }

struct TBatchFigures {
    double choosing = 0;   // the files handed to the wizard
    double stored = 0;     // from the click until every task and row exists
    double longestWait = 0;
    int mostThreads = 0;
    double bytesStored = 0; // per task
    double residentBefore = 0, residentListed = 0;
    // Of the conversions beside, those still converting when every task was listed.
    int besideConverting = 0;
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

    // "开始转!" with every slot held by the benchmark, or (Beside) by
    // conversions of the window of Long; the tasks are stopped and forgotten afterwards.
    TBatchFigures Start(const String& beside = String()) {
        TSemaphore& slots = *form_.SlotSemaphore();
        TConvertingNode& root = *form_.FrameExplorer->Root();
        std::vector<TAVTask*> besideTasks;
        if (beside.IsEmpty())
            for (int i = 0; i < slots.MaximumCount(); ++i) slots.Acquire();
        else
            besideTasks = StartBeside(root, beside);
        TBatchFigures figures;
        figures.residentBefore = ResidentMB();
        TGuiLatencyProbe probe;
        TClock::time_point clicked;
        RunWizard(figures.choosing, [&](TXcWizard& wizard) {
            probe.Record();
            clicked = TClock::now();
            wizard.ButtonFinish()->Control()->Click();
        });
        TViewStringTree& list = *form_.FrameList->vstTaskList;
        const unsigned rows = unsigned(files_ + besideTasks.size());
        while (AddingBatch(&root) || list.RootNodeCount() < rows) {
            // A task of the batch that got a slot would finish and leave the list short for good.
            for (TAVTask* task : besideTasks)
                if (!task->Busy()) throw Exception("the conversions beside ended before the batch was listed");
            figures.mostThreads = std::max(figures.mostThreads, ProcessThreads());
            Application().HandleMessage();
        }
        figures.stored = Seconds(TClock::now() - clicked);
        for (const double wait : probe.Stop()) figures.longestWait = std::max(figures.longestWait, wait);
        figures.residentListed = ResidentMB();
        for (TAVTask* task : besideTasks) figures.besideConverting += task->Status() == stRunning;
        figures.bytesStored =
            StrToFloat(dmGlobal()->dbConfig().QueryValue(u"select avg(length(ConvertSettings) + ifnull(length(Log), 0)) "
                                                         u"from Conversions"));
        for (const auto& task : root.Tasks()) task->Stop();
        for (const auto& task : root.Tasks())
            while (task->Busy()) Application().HandleMessage();
        list.ClearTree();
        root.ClearTasks();
        TPersistentManager::ExecSQL(u"delete from Conversions");
        if (beside.IsEmpty())
            for (int i = 0; i < slots.MaximumCount(); ++i) slots.Release();
        return figures;
    }
    // The whole batch converted: the resident memory before the click and a
    // few seconds after the last task has ended, MB.
    std::pair<double, double> Convert() {
        TConvertingNode& root = *form_.FrameExplorer->Root();
        const double before = ResidentMB();
        double choosing = 0;
        RunWizard(choosing, [&](TXcWizard& wizard) { wizard.ButtonFinish()->Control()->Click(); });
        const auto converting = [&] {
            for (const auto& task : root.Tasks())
                if (task->Busy()) return true;
            return false;
        };
        while (AddingBatch(&root) || converting()) Application().HandleMessage();
        // The memory freed goes back once the program has been idle a moment (ReleaseFreedMemoryWhenIdle).
        const TClock::time_point ended = TClock::now();
        while (TClock::now() - ended < std::chrono::seconds(5)) {
            Application().HandleMessage();
            CheckSynchronize(10);
        }
        const double after = ResidentMB();
        form_.FrameList->vstTaskList->ClearTree();
        root.ClearTasks();
        TPersistentManager::ExecSQL(u"delete from Conversions");
        return {before, after};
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
    // Conversions of Long in the window, one a slot, converting once this returns.
    std::vector<TAVTask*> StartBeside(TConvertingNode& root, const String& clip) {
        std::vector<std::unique_ptr<TConversionSettings>> made;
        std::vector<TConversionSettings*> settings;
        for (int i = 0; i < form_.SlotSemaphore()->MaximumCount(); ++i) {
            made.push_back(std::make_unique<TConversionSettings>());
            SetBenchSettings(*made.back(), *dmGlobal()->profileList(), clip);
            made.back()->SetTargetFile(output_ + u"/beside " + IntToStr(i) + u".mp4");
            settings.push_back(made.back().get());
        }
        const std::vector<TAVTask*> tasks = AddTasks(&root, settings, form_.SlotSemaphore());
        for (TAVTask* task : tasks)
            while (task->Converter()->Position() <= 0) Application().HandleMessage();
        return tasks;
    }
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
    BoundAllocatorArenas();
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    std::vector<int> sizes;
    for (int i = 1; i < argc; ++i) sizes.push_back(std::atoi(argv[i]));
    if (sizes.empty()) sizes = {2000, 10000};
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    const TShellBenchHome home("batch-wizard");
    if (!home.Ready()) return 1;
    GlobalConfiguration()->SetShowAlert(false);
    SetAppProcessorCount(kSlots);
    double lastStored = 0, lastCancel = 0;
    {
        TdmGlobal module(nullptr);
        module.DataModuleCreate();
        // Minutes of conversion each: longer than any batch takes to be added beside them.
        const int longest = sizes.empty() ? 0 : *std::max_element(sizes.begin(), sizes.end());
        const String longClip = WriteBenchClip(home.Folder(), std::max(3000, 2 * longest));
        const auto say = [](int files, const char* beside, const TBatchFigures& figures) {
            std::printf("%d files%s: choosing %.1f ms; from 开始转! until every task stored and listed %.1f ms (goal "
                        "10 s on two cores); the GUI thread's longest wait %.1f ms (goal under 100 ms); at most %d "
                        "threads; %.0f bytes stored per task (goal under 2048); resident %.1f MB before, %.1f MB "
                        "listed, %.0f bytes per task; load average %s\n",
                        files, beside, figures.choosing * 1e3, figures.stored * 1e3, figures.longestWait * 1e3,
                        figures.mostThreads, figures.bytesStored, figures.residentBefore, figures.residentListed,
                        (figures.residentListed - figures.residentBefore) * 1048576 / files, LoadAverage().c_str());
        };
        for (const int files : sizes) {
            TBatchRun run(home.Folder(), files);
            const double cancel = run.Cancel();
            say(files, "", run.Start());
            const TBatchFigures beside = run.Start(longClip);
            const std::string besideName = " beside " + std::to_string(kSlots) + " conversions (" +
                                           std::to_string(beside.besideConverting) + " converting at the end)";
            say(files, besideName.c_str(), beside);
            std::printf("%d files, the same wizard cancelled: %.1f ms\n", files, cancel * 1e3);
            lastStored = beside.stored;
            lastCancel = cancel;
        }
        const auto [before, after] = TBatchRun(home.Folder(), 300).Convert();
        std::printf("300 files converted: resident %.1f MB before, %.1f MB 5 s after (%.2f times; goal 1.5)\n", before,
                    after, after / before);
    }
    std::printf("ratio 开始转! beside conversions / cancel (%d files): %.1f\n", sizes.back(), lastStored / lastCancel);
    return 0;
}
