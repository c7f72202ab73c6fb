// The task list repainting a page of 30 rows, one of them a task whose output
// is a sequence of 10,000 pictures, beside the same page with a one-file task
// in its place: in the current run's list (the task stored, not run here, as
// the list repaints it every 40 ms while others convert) and in a category's
// list (the task finished). The first paint and what it set going run
// untimed; then the two pages repaint in turns. The last line is the larger
// of the two lists' ratios (goal: at most 1.2).
//
//   task_list_paint_benchmark [rounds (default 7)]

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "BenchTiming.h"
#include "ShellBenchHome.h"
#include "StoredBatchTasks.h"
#include "app/program/AppConfiguration.h"
#include "app/tasks/NodeObjectTrees.h"
#include "app/tasks/NodeObjects.h"
#include "platform/rtl/Threads.h"
#include "platform/ui/Application.h"
#include "platform/ui/Forms.h"
#include "platform/win/desktop/Desktop.h"
#include "treeview/ViewStringTree.h"

namespace {

constexpr int kRows = 30;
constexpr int kPictures = 10000;

void WriteFile(const std::filesystem::path& file, size_t bytes) { std::ofstream(file) << std::string(bytes, 'x'); }

// The messages and the calls queued for the GUI thread, until none is left.
void Settle() {
    RunUntilIdle();
    while (CheckSynchronize()) {
    }
    RunUntilIdle();
}

// The files the rows name: a source and a one-file output for each row, and the pictures.
struct TRowFiles {
    explicit TRowFiles(const std::filesystem::path& folder) : folder_(folder) {
        std::filesystem::create_directories(folder / "clips");
        std::filesystem::create_directories(folder / "out");
        std::filesystem::create_directories(folder / "pictures");
        for (int i = 0; i < kRows; ++i) {
            WriteFile(Source(i), 5000);
            WriteFile(Output(i), 3000);
        }
        for (int i = 1; i <= kPictures; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "frame-%05d.png", i);
            WriteFile(folder / "pictures" / name, 100);
        }
    }
    std::filesystem::path Source(int row) const { return folder_ / "clips" / ("clip " + std::to_string(row) + ".avi"); }
    std::filesystem::path Output(int row) const { return folder_ / "out" / ("clip " + std::to_string(row) + ".mp4"); }
    // Row 0 of the page with the pictures writes them.
    String Target(int row, bool pictures) const {
        return String((pictures && row == 0 ? folder_ / "pictures" / "frame-%05d.png" : Output(row)).string());
    }

private:
    std::filesystem::path folder_;
};

// Two task lists side by side on a shown form, the first showing the page with the pictures.
class TTwoLists {
public:
    TTwoLists() : form_(new TForm(&Application())) {
        form_->SetBoundsRect({0, 0, 1600, 800});
        for (int i = 0; i < 2; ++i) {
            lists_[i] = new TViewStringTree(form_.get());
            lists_[i]->SetParent(form_.get());
            lists_[i]->SetBoundsRect({i * 800, 0, i * 800 + 800, 800});
            ConfigureNodeObjectTree(*lists_[i], false);
        }
        form_->Show();
    }
    ~TTwoLists() {
        for (TViewStringTree* list : lists_) list->SetRootNodeCount(0);
        form_.reset();
        Settle();
    }
    TViewStringTree& List(int i) { return *lists_[i]; }

    // The ratio of the page with the pictures' repaint to the other's, once both have been shown.
    TPairedTimes Repaints(int rounds) {
        for (TViewStringTree* list : lists_) list->Repaint();
        Settle();
        for (TViewStringTree* list : lists_) list->Repaint();
        return PairedMedians(rounds, {{}, [this] { lists_[0]->Repaint(); }}, {{}, [this] { lists_[1]->Repaint(); }});
    }

private:
    std::unique_ptr<TForm> form_;
    TViewStringTree* lists_[2] = {};
};

void Print(const char* list, const TPairedTimes& times) {
    std::printf("%s: one repaint of the page %.2f ms with the 10,000-picture task, %.2f ms without (ratio %.2f)\n",
                list, times.first * 1e3, times.second * 1e3, times.ratio);
}

} // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 7;
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    const TShellBenchHome home("task-list-paint");
    if (!home.Ready()) return 1;
    GlobalConfiguration()->SetShowAlert(false);
    double worst = 0;
    {
        TdmGlobal module(nullptr);
        module.DataModuleCreate();
        const TRowFiles files(home.Folder());
        const auto settings = [&](bool pictures, int categoryId) {
            return [&files, pictures, categoryId](int row) {
                auto made = FinishedBatchSettings(String(files.Source(row).string()), files.Target(row, pictures), categoryId);
                made->SetSourceFileSize(0);
                return made;
            };
        };
        {
            // The current run's rows: stored tasks that ran before, none run here.
            TConvertingNode withPictures, without;
            TTwoLists lists;
            TConvertingNode* roots[] = {&withPictures, &without};
            for (int i = 0; i < 2; ++i)
                for (int row = 0; row < kRows; ++row) {
                    const std::unique_ptr<TConversionSettings> made = settings(i == 0, 1)(row);
                    roots[i]->AppendTask(std::make_unique<TConvertingTask>(made.get(), &lists.List(i)));
                }
            for (int i = 0; i < 2; ++i) roots[i]->ShowTasks(&lists.List(i));
            const TPairedTimes times = lists.Repaints(rounds);
            Print("current run's list", times);
            worst = std::max(worst, times.ratio);
        }
        {
            TConvertedNode withPictures, without;
            withPictures.SetID(2);
            without.SetID(3);
            StoreFinishedTasks(kRows, 2, settings(true, 2));
            StoreFinishedTasks(kRows, 3, settings(false, 3));
            TTwoLists lists;
            withPictures.ShowTasks(&lists.List(0));
            without.ShowTasks(&lists.List(1));
            const TPairedTimes times = lists.Repaints(rounds);
            Print("a category's list", times);
            worst = std::max(worst, times.ratio);
        }
    }
    std::printf("ratio of the page with the 10,000-picture task to the page without (the larger list's): %.2f\n", worst);
    return 0;
}
