// Opening a category of finished tasks the batch path made, as the user
// clicks its row in the real main window's explorer (offscreen): the task
// list fills and paints its first page. Beside it a plain select of the same
// rows (every column) through the data module's query, the reference. Each
// reports its median time and the peak resident memory it adds to what the
// process held before it (/proc/self/status: VmHWM after it over VmRSS
// before it, the free heap given back first; goal for the opening: at most
// 120 MB). Categories of 2,000 and 20,000 tasks by default; the last line is
// the ratio of the largest category's opening to its plain select (goal: at
// most 0.3).
//
//   category_open_benchmark [tasks of a category...] [-rounds N (default 5)]

#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "BenchTiming.h"
#include "ProcessStatus.h"
#include "ShellBenchHome.h"
#include "StoredBatchTasks.h"
#include "app/mainwindow/CategoryExplorerPane.h"
#include "app/mainwindow/MainForm.h"
#include "app/mainwindow/TaskListPane.h"
#include "app/program/AppConfiguration.h"
#include "app/tasks/NodeObjectTrees.h"
#include "app/tasks/NodeObjects.h"
#include "app/tasks/TaskStore.h"
#include "platform/rtl/Conversions.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Threads.h"
#include "platform/win/desktop/Desktop.h"
#include "treeview/ViewStringTree.h"

namespace {

std::string LoadAverage() {
    std::ifstream loadavg("/proc/loadavg");
    std::string one;
    loadavg >> one;
    return one;
}

// The peak resident memory Work adds to what the process holds before it, in KB.
long PeakAddedKilobytes(const std::function<void()>& work) {
    malloc_trim(0);
    std::ofstream("/proc/self/clear_refs") << "5";
    const long before = ProcessStatusFigure("VmRSS:");
    work();
    return ProcessStatusFigure("VmHWM:") - before;
}

void Settle() {
    RunUntilIdle();
    while (CheckSynchronize()) {
    }
}

struct TFigures {
    double seconds = 0;
    long peakKilobytes = 0;
};

} // namespace

int main(int argc, char** argv) {
    std::vector<int> sizes;
    int rounds = 5;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "-rounds") == 0 && i + 1 < argc) rounds = std::atoi(argv[++i]);
        else sizes.push_back(std::atoi(argv[i]));
    }
    if (sizes.empty()) sizes = {2000, 20000};
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    const TShellBenchHome home("category-open");
    if (!home.Ready()) return 1;
    GlobalConfiguration()->SetShowAlert(false);
    double lastRatio = 0;
    {
        TdmGlobal module(nullptr);
        module.DataModuleCreate();
        const String out = String((home.Folder() / "out").string()) + u"/";
        std::vector<int> categories;
        for (const int tasks : sizes) {
            TPersistentManager::ExecSQL(Format("insert into Categories(Category, Path, Parent) values('%d 个', '/tmp', -1)",
                                               {tasks}));
            const int id = StrToInt(module.dbConfig().QueryValue(u"select max(ID) from Categories"));
            categories.push_back(id);
            StoreFinishedTasks(tasks, id, [&](int i) {
                const String name = Format("片段 %d", {i});
                return FinishedBatchSettings(u"/home/user/视频/" + name + u".avi", out + name + u".mp4", id);
            });
        }
        TFormMain form(nullptr);
        form.Show();
        Settle();
        TFrameExplorer& explorer = *form.FrameExplorer;
        TViewStringTree& list = *form.FrameList->vstTaskList;
        for (size_t i = 0; i < sizes.size(); ++i) {
            const int id = categories[i];
            TASQLite3Query& query = module.qryConfig();
            TFigures plain, opening;
            plain.peakKilobytes = PeakAddedKilobytes([&] {
                plain.seconds = TTiming(rounds).MedianSeconds([&] {
                    query.Close();
                    query.SetSQL(Format("select * from Conversions where Converting=0 and CategoryId=%d order by "
                                        "ConvertedDate desc",
                                        {id}));
                    query.Open();
                    query.Close();
                });
            });
            // Each round opens the category from the current run's list, as a click on its row does.
            const auto click = [&](TNodeObject* row) {
                explorer.vstExplorer->EmptySelection();
                explorer.vstExplorer->SetNodeSelected(row->OwnNode(), true);
                explorer.vstExplorer->SetFocusedNode(row->OwnNode());
                Settle();
                list.Repaint();
            };
            explorer.FindCategory(id);
            auto* category = dynamic_cast<TConvertedNode*>(FocusedObject(explorer.vstExplorer));
            click(explorer.Root());
            // The memory is measured from a process that holds none of the category's tasks.
            category->ClearTasks();
            opening.peakKilobytes = PeakAddedKilobytes([&] {
                opening.seconds = TTiming(rounds).Prepare([&] { click(explorer.Root()); }).MedianSeconds([&] {
                    click(category);
                });
            });
            const unsigned rows = list.RootNodeCount();
            click(explorer.Root());
            std::printf("%d tasks: plain select %.1f ms, peak memory +%ld KB; opening the category (%u rows) %.1f ms, "
                        "peak memory +%ld KB (goal at most 120 MB); ratio %.2f; load average %s\n",
                        sizes[i], plain.seconds * 1e3, plain.peakKilobytes, rows, opening.seconds * 1e3,
                        opening.peakKilobytes, opening.seconds / plain.seconds, LoadAverage().c_str());
            lastRatio = opening.seconds / plain.seconds;
        }
    }
    std::printf("ratio opening / plain select (%d tasks): %.2f\n", sizes.back(), lastRatio);
    return 0;
}
