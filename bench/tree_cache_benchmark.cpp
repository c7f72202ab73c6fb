// The tree's position-cache worker at a million visible rows (100 roots x
// 10,000 children, all expanded), with the process pinned to one core so the
// worker competes with the GUI thread:
//   the worker's full build, from the wake-up to the applied end report;
//   the wait of InterruptCacheBuild before each of 1,000 changes (a row height)
//     made while a build runs: median and longest (the UI stays responsive while
//     the longest is below 2 ms);
// and, as the reference, the same build run synchronously on the GUI thread.
// The last line is the ratio of the worker's build to the synchronous one.

#include <sched.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <thread>
#include <vector>

#include "BenchTiming.h"
#include "platform/ui/Application.h"
#include "platform/ui/Forms.h"
#include "platform/win/User.h"
#include "treeview/BaseViewTree.h"
#include "treeview/ViewTreeCacheWorker.h"

namespace {

constexpr int kRoots = 100;
constexpr int kChildren = 10000;
constexpr int kChanges = 1000;

void PinToOneCore() {
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    sched_getaffinity(0, sizeof allowed, &allowed);
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
        if (!CPU_ISSET(cpu, &allowed)) continue;
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(cpu, &one);
        sched_setaffinity(0, sizeof one, &one);
        return;
    }
}

// Serves the worker's reports until Done holds.
template <class Condition>
void ServeReportsUntil(Condition done) {
    MSG msg;
    while (!done()) {
        MsgWaitForMultipleObjectsEx(0, nullptr, INFINITE, QS_SENDMESSAGE, 0);
        PeekMessageW(&msg, nullptr, 0, 0, PM_QS_SENDMESSAGE);
    }
}

bool WorkerDone(TBaseViewTree& tree) {
    TCacheWorker* worker = TCacheWorker::Instance();
    return !worker->IsQueued(&tree) && worker->CurrentTree() != &tree;
}

double Ms(std::chrono::steady_clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

} // namespace

int main() {
    PinToOneCore(); // before the worker exists, so it inherits the core
    auto* form = new TForm(&Application());
    form->SetBounds(0, 0, 820, 640);
    auto* tree = new TBaseViewTree(form);
    tree->SetBounds(10, 10, 800, 600);
    tree->SetParent(form);
    tree->HandleNeeded();
    tree->BeginTreeUpdate();
    tree->SetRootNodeCount(kRoots);
    for (PViewNode root = tree->RootNode()->firstChild; root; root = root->nextSibling) {
        tree->ChangeChildCount(root, kChildren);
        tree->ToggleExpanded(root);
    }
    tree->EndTreeUpdate();
    ServeReportsUntil([&] { return WorkerDone(*tree); });
    std::printf("visible rows: %u\n", tree->VisibleCount());

    const double workerBuild = TTiming(9).Prepare([&] { tree->InvalidatePositionCache(); }).MedianSeconds([&] {
        tree->ValidatePositionCache();
        ServeReportsUntil([&] { return WorkerDone(*tree); });
    });
    const double syncBuild = TTiming(9)
                                 .Prepare([&] { tree->InvalidatePositionCache(); })
                                 .MedianSeconds([&] { tree->ValidatePositionCacheNow(); });

    std::vector<PViewNode> rows;
    for (PViewNode n = tree->FirstVisibleNodeRaw(); n; n = tree->NextVisibleNodeRaw(n)) rows.push_back(n);
    std::mt19937 random(5);
    std::vector<double> waits;
    for (int change = 0; change < kChanges; ++change) {
        tree->InvalidatePositionCache();
        tree->ValidatePositionCache();
        // Until the worker has begun. The thread and the worker share one core: the
        // worker may finish the build before this thread looks, both reports served.
        ServeReportsUntil([&] {
            const TViewTreeStates states = tree->TreeStates();
            return states.Contains(tsValidating) || states.Contains(tsUseCache);
        });
        // Let the build get somewhere into the walk.
        std::this_thread::sleep_for(std::chrono::microseconds(random() % 3000));
        const auto start = std::chrono::steady_clock::now();
        tree->InterruptCacheBuild();
        waits.push_back(Ms(std::chrono::steady_clock::now() - start));
        PViewNode row = rows[random() % rows.size()];
        tree->ChangeNodeHeight(row, row->nodeHeight == 18 ? 20 : 18);
    }
    std::sort(waits.begin(), waits.end());

    std::printf("worker build of %u rows:        %8.2f ms\n", tree->VisibleCount(), workerBuild * 1e3);
    std::printf("same build on the GUI thread:     %8.2f ms\n", syncBuild * 1e3);
    std::printf("InterruptCacheBuild wait over %d changes during builds: median %.3f ms, longest %.3f ms (goal < 2 ms)\n",
                kChanges, waits[waits.size() / 2], waits.back());
    std::printf("ratio worker build / GUI-thread build: %.2f\n", workerBuild / syncBuild);
    delete form;
    return 0;
}
