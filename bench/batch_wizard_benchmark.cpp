// A batch of 200 files through the batch wizard of the real main window
// (offscreen): the files handed to the wizard as its open dialog hands them,
// then "开始转!" clicked; from the click until the current run holds the 200
// tasks and the task list their 200 rows (goal: under 1 s), and until the
// window is idle again with them painted. Every conversion slot is held by
// the benchmark meanwhile, so the tasks wait and no conversion is timed;
// after each round the slots come free and the tasks convert. Beside it the
// same wizard with the same files cancelled, from the click until the main
// window has it back. The last line is the ratio of "开始转!" to the cancel.
//
//   batch_wizard_benchmark [rounds (default 3)]

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include "BenchTiming.h"
#include "ShellBenchHome.h"
#include "TestMedia.h"
#include "WizardSteps.h"
#include "app/mainwindow/CategoryExplorerPane.h"
#include "app/mainwindow/MainForm.h"
#include "app/mainwindow/TaskListPane.h"
#include "app/program/AppConfiguration.h"
#include "app/program/DataModule.h"
#include "app/program/ProgramMain.h"
#include "app/tasks/NodeObjects.h"
#include "app/wizards/NewBatchForm.h"
#include "controls/XcDirectoryEdit.h"
#include "controls/XcWizard.h"
#include "controls/XcWizardButtons.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/SyncObjs.h"
#include "platform/ui/Application.h"
#include "platform/ui/Screen.h"
#include "platform/win/desktop/Desktop.h"
#include "treeview/ViewStringTree.h"

namespace {

using TClock = std::chrono::steady_clock;
constexpr int kFiles = 200;

double Seconds(TClock::duration span) { return std::chrono::duration<double>(span).count(); }

TFormNewBatch& UpBatch() {
    auto* batch = dynamic_cast<TFormNewBatch*>(Screen().ActiveForm());
    if (!batch) throw Exception("the batch wizard is not up");
    return *batch;
}

struct TBatchTimes {
    double rows = 0; // the tasks and their rows exist
    double idle = 0; // and are painted
};

class TBatchRun {
public:
    explicit TBatchRun(const std::filesystem::path& folder) : output_((folder / "out").string()) {
        std::filesystem::create_directories(folder / "out");
        const String clip = String((folder / "clip.avi").string());
        WriteTestMedia(clip, {VideoTrack(64, 48), AudioTrack(1)}, 10);
        for (int i = 1; i <= kFiles; ++i) {
            const std::filesystem::path copy = folder / ("片段 " + std::to_string(i) + ".avi");
            std::filesystem::copy_file(clip.ToUtf8(), copy);
            files_.Add(String(copy.string()));
        }
        form_.Show();
        RunUntilIdle();
    }

    // "开始转!" with every slot held; afterwards the tasks convert.
    TBatchTimes Start() {
        TSemaphore& slots = *form_.SlotSemaphore();
        for (int i = 0; i < slots.MaximumCount(); ++i) slots.Acquire();
        TClock::time_point clicked;
        RunWizard([&](TXcWizard& wizard) {
            clicked = TClock::now();
            wizard.ButtonFinish()->Control()->Click();
        });
        TConvertingNode& root = *form_.FrameExplorer->Root();
        TViewStringTree& list = *form_.FrameList->vstTaskList;
        while (root.Tasks().size() < kFiles || list.RootNodeCount() < kFiles) Application().ProcessMessages();
        TBatchTimes times;
        times.rows = Seconds(TClock::now() - clicked);
        RunUntilIdle();
        times.idle = Seconds(TClock::now() - clicked);
        for (int i = 0; i < slots.MaximumCount(); ++i) slots.Release();
        while (!root.Tasks().empty()) Application().HandleMessage();
        return times;
    }
    // The same wizard cancelled.
    double Cancel() {
        TClock::time_point clicked;
        RunWizard([&](TXcWizard& wizard) {
            clicked = TClock::now();
            wizard.ButtonCancel()->Control()->Click();
        });
        return Seconds(TClock::now() - clicked);
    }

private:
    // The batch wizard from the main window: the files and the output folder given, then Click.
    void RunWizard(const std::function<void(TXcWizard&)>& click) {
        const TWizardSteps steps({[&] {
            TFormNewBatch& batch = UpBatch();
            batch.AddFiles(files_);
            batch.edtSavePath->SetText(output_);
            RunUntilIdle();
            click(*batch.wizNewConversion);
        }});
        form_.NewBatch();
    }

    String output_;
    TStringList files_;
    TFormMain form_{nullptr};
};

} // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 3;
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    const TShellBenchHome home("batch-wizard");
    if (!home.Ready()) return 1;
    GlobalConfiguration()->SetShowAlert(false);
    {
        TdmGlobal module(nullptr);
        module.DataModuleCreate();
        TBatchRun run(home.Folder());
        std::vector<double> rows, idle, cancels;
        for (int round = 0; round < rounds; ++round) {
            cancels.push_back(run.Cancel());
            const TBatchTimes times = run.Start();
            rows.push_back(times.rows);
            idle.push_back(times.idle);
        }
        const auto median = [](std::vector<double> values) {
            std::sort(values.begin(), values.end());
            return values[values.size() / 2];
        };
        std::printf("%d files, %d rounds: from 开始转! until %d tasks and rows exist: %.1f ms (goal: under 1 s), "
                    "until idle with them painted: %.1f ms (medians)\n",
                    kFiles, rounds, kFiles, median(rows) * 1e3, median(idle) * 1e3);
        std::printf("the same wizard cancelled: %.1f ms\n", median(cancels) * 1e3);
        std::printf("ratio 开始转! / cancel: %.1f\n", median(rows) / median(cancels));
    }
    return 0;
}
