// The task store at its size limit: 20,000 finished tasks (2 KB of settings
// and 5 KB of log each) in one category and 10 unfinished ones. Loading the
// current run (the unfinished rows as tasks) against the 50 ms it may take;
// opening the category (all 20,000 as tasks) against the plain select of the
// same rows through the same query, which makes no tasks. Each reports the
// peak memory it adds to what the process held before it (its free heap
// given back first). The last line is the ratio of the category's opening to
// the plain select.
//
//   task_store_benchmark [rounds (default 5)]

#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>

#include "BenchFolder.h"
#include "BenchTiming.h"
#include "TaskStoreRows.h"
#include "app/program/AppConfiguration.h"
#include "app/program/DataModule.h"
#include "app/tasks/NodeObjects.h"
#include "app/tasks/TaskStore.h"
#include "app/tasks/Tasks.h"

namespace {

// A figure of /proc/self/status in KB ("VmHWM:" the peak resident memory since the last reset, "VmRSS:" the current).
long StatusKilobytes(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(field, 0) == 0) return std::atol(line.c_str() + std::strlen(field));
    return 0;
}

// The peak resident memory Work adds to what the process holds before it, in KB.
long PeakAddedKilobytes(const std::function<void()>& work) {
    malloc_trim(0);
    std::ofstream("/proc/self/clear_refs") << "5";
    const long before = StatusKilobytes("VmRSS:");
    work();
    return StatusKilobytes("VmHWM:") - before;
}

} // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 5;
    const std::filesystem::path folder = NewBenchFolder("task-store");
    if (folder.empty()) return 1;
    setenv("OSTREL_HOME", folder.c_str(), 1);
    setenv("HOME", folder.c_str(), 1);
    std::filesystem::current_path(folder);
    InitConfiguration();
    int result = 0;
    {
        TdmGlobal module(nullptr);
        module.DataModuleCreate();
        FillStore(module.dbConfig());

        size_t loaded = 0;
        const double currentRun = TTiming(rounds).MedianSeconds([&] {
            TConvertingNode root;
            TPersistentManager::LoadConvertingTasks(&root);
            loaded = root.Tasks().size();
        });
        std::printf("current run (%zu tasks): %.2f ms (limit 50 ms: %s)\n", loaded, currentRun * 1e3,
                    currentRun < 0.050 ? "within" : "OVER");

        TASQLite3Query& query = module.qryConfig();
        double plain = 0;
        const long peakPlain = PeakAddedKilobytes([&] {
            plain = TTiming(rounds).MedianSeconds([&] {
                query.Close();
                query.SetSQL(u"select * from Conversions where Converting=0 and CategoryId=1 order by ConvertedDate desc");
                query.Open();
                query.Close();
            });
        });
        TConvertedNode category;
        category.SetID(1);
        double opening = 0;
        const long peakOpening = PeakAddedKilobytes([&] {
            opening = TTiming(rounds).MedianSeconds([&] { TPersistentManager::LoadConvertedTasks(&category); });
        });
        std::printf("plain select of the category's rows: %.1f ms, peak memory +%ld KB\n", plain * 1e3, peakPlain);
        std::printf("opening the category (%zu tasks): %.1f ms, peak memory +%ld KB (goal <= 120 MB)\n",
                    category.Tasks().size(), opening * 1e3, peakOpening);
        category.ClearTasks();
        std::printf("ratio opening / plain select: %.2f\n", opening / plain);
        result = currentRun < 0.050 ? 0 : 1;
    }
    DoneConfiguration();
    std::filesystem::current_path("/");
    std::filesystem::remove_all(folder);
    return result;
}
