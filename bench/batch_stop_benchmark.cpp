// A batch of waiting tasks stopped at once through the main window
// (offscreen), as a user selects every row and clicks 停止: from the click
// until every task is stopped and the list repainted, with the GUI thread's
// longest wait meanwhile (a probe's calls, GuiLatency.h; goal: under 100 ms)
// Every conversion slot is held
// by the benchmark, so the tasks wait for one. Beside it the same rows
// selected and repainted, the reference. The last line is the ratio of the
// stop to that selection.
//
//   batch_stop_benchmark [tasks per batch...] (default 1000 10000)

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

#include "BenchConversions.h"
#include "GuiLatency.h"
#include "ShellBenchHome.h"
#include "app/mainwindow/CategoryExplorerPane.h"
#include "app/mainwindow/MainForm.h"
#include "app/mainwindow/TaskListPane.h"
#include "app/program/AllocatorArenas.h"
#include "app/program/AppConfiguration.h"
#include "app/program/AppProcessorCount.h"
#include "app/program/DataModule.h"
#include "app/tasks/NodeObjects.h"
#include "app/tasks/TaskStore.h"
#include "app/tasks/Tasks.h"
#include "platform/rtl/SyncObjs.h"
#include "platform/ui/Application.h"
#include "platform/win/desktop/Desktop.h"
#include "treeview/ViewStringTree.h"

namespace {

using TClock = std::chrono::steady_clock;

constexpr int kSlots = 8;

double Seconds(TClock::duration span) { return std::chrono::duration<double>(span).count(); }

struct TStopFigures {
    double selected = 0; // every row selected and the list repainted
    double stopped = 0;  // from the click until every task is stopped and the list repainted
    double longestWait = 0;
};

TStopFigures StopBatch(TFormMain& form, const String& clip, const std::filesystem::path& output, int count) {
    TConvertingNode& root = *form.FrameExplorer->Root();
    TSemaphore& slots = *form.SlotSemaphore();
    for (int i = 0; i < slots.MaximumCount(); ++i) slots.Acquire();
    std::vector<std::unique_ptr<TConversionSettings>> made;
    std::vector<TConversionSettings*> settings;
    for (int i = 0; i < count; ++i) {
        made.push_back(std::make_unique<TConversionSettings>());
        SetBenchSettings(*made.back(), *dmGlobal()->profileList(), clip);
        made.back()->SetTargetFile(String((output / ("片段 " + std::to_string(i) + ".mp4")).string()));
        settings.push_back(made.back().get());
    }
    AddTasks(&root, settings, &slots);
    RunUntilIdle();
    TStopFigures figures;
    TViewStringTree& list = *form.FrameList->vstTaskList;
    TClock::time_point start = TClock::now();
    list.SelectRange(list.FirstNode(), list.LastNode());
    RunUntilIdle();
    figures.selected = Seconds(TClock::now() - start);
    TGuiLatencyProbe probe;
    probe.Record();
    start = TClock::now();
    form.FrameList->StopSelected();
    RunUntilIdle();
    figures.stopped = Seconds(TClock::now() - start);
    for (const double wait : probe.Stop()) figures.longestWait = std::max(figures.longestWait, wait);
    for (const auto& task : root.Tasks())
        if (task->Busy()) std::printf("a task is still busy after its stop\n");
    list.ClearTree();
    root.ClearTasks();
    TPersistentManager::ExecSQL(u"delete from Conversions");
    for (int i = 0; i < slots.MaximumCount(); ++i) slots.Release();
    return figures;
}

} // namespace

int main(int argc, char** argv) {
    BoundAllocatorArenas();
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    std::vector<int> sizes;
    for (int i = 1; i < argc; ++i) sizes.push_back(std::atoi(argv[i]));
    if (sizes.empty()) sizes = {1000, 10000};
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    const TShellBenchHome home("batch-stop");
    if (!home.Ready()) return 1;
    GlobalConfiguration()->SetShowAlert(false);
    SetAppProcessorCount(kSlots);
    TStopFigures last;
    {
        TdmGlobal module(nullptr);
        module.DataModuleCreate();
        const String clip = WriteBenchClip(home.Folder(), 10);
        std::filesystem::create_directories(home.Folder() / "out");
        TFormMain form(nullptr);
        form.Show();
        RunUntilIdle();
        for (const int count : sizes) {
            last = StopBatch(form, clip, home.Folder() / "out", count);
            std::printf("%d waiting tasks: every row selected and repainted %.1f ms; 停止 until every task stopped and "
                        "repainted %.1f ms; the GUI thread's longest wait %.1f ms (goal under 100 ms)\n",
                        count, last.selected * 1e3, last.stopped * 1e3, last.longestWait * 1e3);
        }
    }
    std::printf("ratio stop / selection (%d tasks): %.1f\n", sizes.back(), last.stopped / last.selected);
    return 0;
}
