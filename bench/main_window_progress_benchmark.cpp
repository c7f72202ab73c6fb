// The real main window (offscreen) with four conversions of one clip as
// tasks of the current run, reporting progress into its shown task list,
// against the same four conversions by bare converters while no window
// exists, each served by the program's own message loop. Each round runs
// both, in turns, under a slot semaphore of four. Meanwhile a probe posts a
// call to the GUI thread every 4 ms and notes how long it waited. Prints the
// waits' 99th percentile beside both (goal: under 16 ms with the window),
// the cost of one repaint of the task list showing the four converting
// tasks, and, last, the tasks' throughput as a fraction of the bare
// converters' (the median of the rounds' ratios; goal: at least 0.95).
//
//   main_window_progress_benchmark [frames of clip (default 300)] [rounds (default 3)]

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "BenchConversions.h"
#include "BenchTiming.h"
#include "GuiLatency.h"
#include "ShellBenchHome.h"
#include "app/mainwindow/CategoryExplorerPane.h"
#include "app/mainwindow/MainForm.h"
#include "app/mainwindow/TaskListPane.h"
#include "app/program/AppConfiguration.h"
#include "app/program/DataModule.h"
#include "app/program/ProgramMain.h"
#include "app/tasks/NodeObjects.h"
#include "app/tasks/TaskStore.h"
#include "app/tasks/Tasks.h"
#include "platform/ui/Application.h"
#include "platform/win/desktop/Desktop.h"
#include "treeview/ViewStringTree.h"

namespace {

constexpr int kRepaints = 20;

// The program's loop: messages, posted calls, idle work and waits, until Done.
void ServeUntil(const std::function<bool()>& done) {
    while (!done()) Application().HandleMessage();
}

// The bench's window and what its rounds need.
class TMainWindowRun {
public:
    TMainWindowRun(const std::filesystem::path& folder, const String& clip, TConversionSettings& settings)
        : folder_(folder), clip_(clip), settings_(settings) {}

    void Open() {
        if (form_) return;
        form_ = std::make_unique<TFormMain>(nullptr);
        form_->Show();
        RunUntilIdle();
    }
    void Close() {
        form_.reset();
        RunUntilIdle();
    }
    void AddTasks() {
        for (int i = 0; i < kBenchConversions; ++i) {
            settings_.SetTargetFile(BenchOutput(folder_, "task", i));
            AddTask(Root(), &settings_, &slots_);
        }
    }
    void ServeTasks() {
        ServeUntil([this] { return Root()->Tasks().empty(); });
    }
    void RunBare() { RunBareConverters(settings_, clip_, folder_, slots_, ServeUntil); }
    TConvertingNode* Root() const { return form_->FrameExplorer->Root(); }
    TViewStringTree& TaskList() const { return *form_->FrameList->vstTaskList; }

    // One repaint of the task list, timed while every task converts.
    double RepaintSeconds() {
        AddTasks();
        ServeUntil([this] {
            for (const auto& task : Root()->Tasks())
                if (task->Converter()->Position() <= 0) return false;
            return true;
        });
        const double repaint = TTiming(5).Repeat(kRepaints / 5).MedianSeconds([this] { TaskList().Repaint(); });
        ServeTasks();
        return repaint;
    }

private:
    std::filesystem::path folder_;
    String clip_;
    TConversionSettings& settings_;
    TSemaphore slots_{kBenchConversions, kBenchConversions, String()};
    std::unique_ptr<TFormMain> form_;
};

} // namespace

int main(int argc, char** argv) {
    const int frames = argc > 1 ? std::atoi(argv[1]) : 300;
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 3;
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    const TShellBenchHome home("main-window-progress");
    if (!home.Ready()) return 1;
    const std::filesystem::path& folder = home.Folder();
    const String clip = WriteBenchClip(folder, frames);
    GlobalConfiguration()->SetShowAlert(false);
    {
        TdmGlobal module(nullptr);
        module.DataModuleCreate();
        TConversionSettings settings;
        SetBenchSettings(settings, *module.profileList(), clip);
        TMainWindowRun run(folder, clip, settings);

        run.Open();
        const double emptyRepaint = TTiming(5).Repeat(kRepaints / 5).MedianSeconds([&] { run.TaskList().Repaint(); });
        const double busyRepaint = run.RepaintSeconds();
        RemoveBenchOutputs(folder);

        TGuiLatencyProbe probe;
        std::vector<double> bareWaits, taskWaits;
        const auto recorded = [&probe](std::vector<double>& into, const std::function<void()>& run) {
            probe.Record();
            run();
            const std::vector<double> waits = probe.Stop();
            into.insert(into.end(), waits.begin(), waits.end());
        };
        const TPairedTimes times = PairedMedians(
            rounds,
            {[&] {
                 run.Close();
                 RemoveBenchOutputs(folder);
             },
             [&] { recorded(bareWaits, [&] { run.RunBare(); }); }},
            {[&] {
                 // The round writes the files of the last one: no finished row may name them, or its tasks are refused.
                 TPersistentManager::ExecSQL(u"delete from Conversions");
                 run.Open();
                 RemoveBenchOutputs(folder);
             },
             [&] {
                 recorded(taskWaits, [&] {
                     run.AddTasks();
                     run.ServeTasks();
                 });
             }});
        run.Close();

        std::printf("%d conversions of %d frames, %d rounds: bare converters %.2f s, tasks in the main window "
                    "%.2f s (medians)\n",
                    kBenchConversions, frames, rounds, times.first, times.second);
        std::printf("GUI latency, 99th percentile of %zu waits: %.2f ms with the main window (goal: under 16 ms), "
                    "%.2f ms beside the bare converters (%zu waits); worst %.2f ms and %.2f ms\n",
                    taskWaits.size(), Percentile(taskWaits, 0.99) * 1e3, Percentile(bareWaits, 0.99) * 1e3,
                    bareWaits.size(), Percentile(taskWaits, 1) * 1e3, Percentile(bareWaits, 1) * 1e3);
        std::printf("one repaint of the task list: %.2f ms with four converting tasks, %.2f ms empty\n",
                    busyRepaint * 1e3, emptyRepaint * 1e3);
        std::printf("throughput of the tasks / the bare converters: %.3f\n", times.ratio);
    }
    return 0;
}
