// Four conversions of one clip as tasks of the current run, shown in a task
// list that repaints at each progress report (offscreen), against four bare
// converters with empty handlers, under a slot semaphore of four. The last
// line is the tasks' throughput as a fraction of the bare converters' (the
// median of the rounds' ratios; at least 0.95 is the aim). First, a batch of
// one-second files as tasks, with the resident memory before it and a second
// after its last task has ended (the aim: at most 1.5 times the start's).
//
//   task_runner_benchmark [frames of clip (default 300)] [rounds (default 3)] [batch files (default 300)]

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "BenchConversions.h"
#include "BenchFolder.h"
#include "BenchTiming.h"
#include "app/program/AllocatorArenas.h"
#include "app/program/AppConfiguration.h"
#include "app/program/DataModule.h"
#include "app/tasks/NodeObjectTrees.h"
#include "app/tasks/NodeObjects.h"
#include "app/tasks/TaskStore.h"
#include "app/tasks/Tasks.h"
#include "platform/rtl/Threads.h"
#include "treeview/ViewStringTree.h"

namespace {

void ServeUntil(const std::function<bool()>& done) {
    while (!done()) CheckSynchronize(5);
}

double ResidentMegabytes() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.starts_with("VmRSS:")) return std::atof(line.c_str() + 6) / 1024;
    return 0;
}

// Converts Files one-second clips as tasks of the root, all added at once as a
// batch is, and serves a second after the last has ended.
void RunBatch(TConvertingNode& root, TConversionSettings& clipSettings, const std::filesystem::path& folder,
              int files, TSemaphore& taskSlots) {
    const String second = String((folder / "second.nut").string());
    WriteTestMedia(second, {VideoTrack(320, 240), AudioTrack(2)}, 10);
    TConversionSettings settings;
    settings.Assign(&clipSettings);
    settings.SourceFiles()->Clear();
    settings.SourceFiles()->Add(second);
    for (int i = 0; i < files; ++i) {
        settings.SetTargetFile(String((folder / ("batch" + std::to_string(i) + ".mp4")).string()));
        AddTask(&root, &settings, &taskSlots);
    }
    ServeUntil([&] { return root.Tasks().empty(); });
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    ServeUntil([&] { return std::chrono::steady_clock::now() >= end; });
    for (int i = 0; i < files; ++i) std::filesystem::remove(folder / ("batch" + std::to_string(i) + ".mp4"));
}

} // namespace

int main(int argc, char** argv) {
    const int frames = argc > 1 ? std::atoi(argv[1]) : 300;
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 3;
    const int batchFiles = argc > 3 ? std::atoi(argv[3]) : 300;
    // As the program does first.
    BoundAllocatorArenas();
    const std::filesystem::path folder = NewBenchFolder("task-runner");
    if (folder.empty()) return 1;
    setenv("OSTREL_HOME", folder.c_str(), 1);
    setenv("HOME", folder.c_str(), 1);
    std::filesystem::current_path(folder);
    const String clip = WriteBenchClip(folder, frames);
    InitConfiguration();
    GlobalConfiguration()->SetShowAlert(false);
    {
        TdmGlobal module(nullptr);
        module.DataModuleCreate();
        TViewStringTree explorer(nullptr), taskList(nullptr);
        ConfigureNodeObjectTree(explorer, true);
        ConfigureNodeObjectTree(taskList, false);
        auto* root = new TConvertingNode;
        AddNodeObject(&explorer, root, nullptr);
        explorer.SetNodeSelected(root->OwnNode(), true);
        root->ShowTasks(&taskList);

        TConversionSettings settings;
        SetBenchSettings(settings, *module.profileList(), clip);
        TSemaphore taskSlots(kBenchConversions, kBenchConversions, String());

        const double startMegabytes = ResidentMegabytes();
        const double batchSeconds =
            TTiming(1).NoWarmUp().MedianSeconds([&] { RunBatch(*root, settings, folder, batchFiles, taskSlots); });
        const double afterMegabytes = ResidentMegabytes();
        std::printf("batch of %d one-second files (%.1f s): resident memory %.0f MB before, %.0f MB a second after "
                    "(%.2fx, aim <= 1.5x)\n",
                    batchFiles, batchSeconds, startMegabytes, afterMegabytes, afterMegabytes / startMegabytes);

        std::vector<double> ratios;
        double bareTotal = 0, taskTotal = 0;
        for (int round = 0; round < rounds; ++round) {
            const double bare = TTiming(1).NoWarmUp().MedianSeconds(
                [&] { RunBareConverters(settings, clip, folder, taskSlots, ServeUntil); });
            const double tasks = TTiming(1).NoWarmUp().MedianSeconds([&] {
                for (int i = 0; i < kBenchConversions; ++i) {
                    settings.SetTargetFile(BenchOutput(folder, "task", i));
                    AddTask(root, &settings, &taskSlots);
                }
                ServeUntil([&] { return root->Tasks().empty(); });
            });
            bareTotal += bare;
            taskTotal += tasks;
            ratios.push_back(bare / tasks);
            RemoveBenchOutputs(folder);
            // The next round writes the same files: no finished row may name them, or its tasks are refused.
            TPersistentManager::ExecSQL(u"delete from Conversions");
        }
        std::sort(ratios.begin(), ratios.end());
        std::printf("%d conversions of %d frames, %d rounds: bare converters %.2f s, tasks %.2f s (mean per round)\n",
                    kBenchConversions, frames, rounds, bareTotal / rounds, taskTotal / rounds);
        std::printf("throughput of the tasks / the bare converters: %.3f\n", ratios[ratios.size() / 2]);
        explorer.SetRootNodeCount(0);
    }
    DoneConfiguration();
    std::filesystem::current_path("/");
    std::filesystem::remove_all(folder);
    return 0;
}
