// The task store at its size limit: 20,000 finished tasks (2 KB of settings
// and 5 KB of log each) in one category and 10 unfinished ones. Loading the
// current run (the unfinished rows as tasks) against the 50 ms it may take;
// opening the category (all 20,000 as tasks, with the peak memory it adds)
// against the plain select of the same rows through the same query, which
// makes no tasks. The last line is the ratio of the category's opening to
// the plain select.
//
//   task_store_benchmark [rounds (default 5)]

#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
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

// The peak resident memory of the process so far, in KB.
long PeakKilobytes() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
    return 0;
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
        const long peakBefore = PeakKilobytes();
        const double plain = TTiming(rounds).MedianSeconds([&] {
            query.Close();
            query.SetSQL(u"select * from Conversions where Converting=0 and CategoryId=1 order by ConvertedDate desc");
            query.Open();
            query.Close();
        });
        const long peakPlain = PeakKilobytes();
        TConvertedNode category;
        category.SetID(1);
        const double opening = TTiming(rounds).MedianSeconds([&] { TPersistentManager::LoadConvertedTasks(&category); });
        const long peakOpening = PeakKilobytes();
        std::printf("plain select of the category's rows: %.1f ms, peak memory +%ld KB\n", plain * 1e3,
                    peakPlain - peakBefore);
        std::printf("opening the category (%zu tasks): %.1f ms, peak memory +%ld KB more\n", category.Tasks().size(),
                    opening * 1e3, peakOpening - peakPlain);
        category.ClearTasks();
        std::printf("ratio opening / plain select: %.2f\n", opening / plain);
        result = currentRun < 0.050 ? 0 : 1;
    }
    DoneConfiguration();
    std::filesystem::current_path("/");
    std::filesystem::remove_all(folder);
    return result;
}
