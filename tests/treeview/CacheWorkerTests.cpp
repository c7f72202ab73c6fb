/*
 * Checks the worker thread that builds the position caches of trees, and how the GUI thread works
 * with it. A test queues a tree or changes its rows, then waits in a helper that serves only sent
 * messages, the way the worker's reports arrive, while posted input stays in the queue. A probe
 * called for the nodes the worker walks can count them and hold a build at its first node, which
 * gives a test time to act in the middle of it. Once the worker has settled, the answers from the
 * cache are compared with a plain walk over the visible rows.
 */
#include <gtest/gtest.h>

#include <time.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <random>
#include <thread>

#include "TreeRecount.h"
#include "platform/ui/Forms.h"
#include "platform/win/User.h"
#include "treeview/ViewTreeCacheWorker.h"

namespace {

using namespace std::chrono_literals;

// A tree on a form, with its window; the form frees the tree.
struct TWindowedTree {
    // Declared before the tree, whose initializer already needs the form.
    std::unique_ptr<TForm> form = std::make_unique<TForm>(nullptr);
    TBaseViewTree* tree = new TBaseViewTree(form.get());
    TWindowedTree() {
        form->SetBounds(0, 0, 400, 400);
        tree->SetParent(form.get());
        tree->SetBorderStyle(kNoBorder);
        tree->SetClientWidth(200);
        tree->SetClientHeight(180);
        // The window has to exist for the worker's reports to reach the tree.
        tree->HandleNeeded();
    }
};

// Serves the worker's reports until it neither holds the tree nor has it queued.
void SettleCacheWorker(TBaseViewTree& tree) {
    // A failed ASSERT leaves only this helper; the calling test goes on.
    TCacheWorker* worker = TCacheWorker::Instance();
    ASSERT_TRUE(worker);
    const auto deadline = std::chrono::steady_clock::now() + 60s;
    MSG msg;
    for (;;) {
        // Delivers pending sent messages and removes nothing that was posted. A loop that only
        // slept would leave a worker waiting for the answer to its report.
        PeekMessageW(&msg, nullptr, 0, 0, PM_QS_SENDMESSAGE);
        // The tree may be waiting its turn, be in work, or still be marked as validating by a
        // report; it is settled only when none of the three holds.
        if (!worker->IsQueued(&tree) && worker->CurrentTree() != &tree && !tree.TreeStates().Contains(tsValidating))
            return;
        ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "the worker never finished the tree";
        std::this_thread::sleep_for(200us);
    }
}

// Serves sent messages between the checks, so the condition may depend on a report or on another
// thread's SendMessageW having been answered.
template <class Condition>
void WaitUntil(Condition condition, const char* what) {
    const auto deadline = std::chrono::steady_clock::now() + 60s;
    MSG msg;
    while (!condition()) {
        PeekMessageW(&msg, nullptr, 0, 0, PM_QS_SENDMESSAGE);
        ASSERT_LT(std::chrono::steady_clock::now(), deadline) << what;
        std::this_thread::sleep_for(200us);
    }
}

// Counts the states only the worker's reports enter, through OnStateChange.
struct TValidationLog {
    int validatingEntered = 0;
    int useCacheEntered = 0;
    // The handler keeps the address of this log, so the log cannot be copied, and a tree that
    // outlives it must have its handler cleared first.
    explicit TValidationLog(TBaseViewTree& tree) {
        tree.OnStateChange = [this](TBaseViewTree*, TViewTreeStates enter, TViewTreeStates) {
            validatingEntered += enter.Contains(tsValidating);
            useCacheEntered += enter.Contains(tsUseCache);
        };
    }
    TValidationLog(const TValidationLog&) = delete;
    TValidationLog& operator=(const TValidationLog&) = delete;
};

// The build probe: counts the nodes the worker walks; armed, the first node
// also reports that a build runs and holds the worker there for a while.
std::atomic<long> probedCacheNodes = 0;
std::atomic<bool> cacheProbeArmed = false;
std::atomic<bool> cacheProbeHeld = false;
// Has to be set before the probe is armed, since the worker may read it right after seeing the
// flag.
std::atomic<int> cacheProbeHoldMs = 0;

void CountAndHoldCacheBuild() {
    ++probedCacheNodes;
    // The exchange takes the flag away in the same step, so one arming holds one node and the rest
    // of the build runs at full speed.
    if (cacheProbeArmed.exchange(false)) {
        // Set before the sleep, so that a test waiting for it can act while the worker is still
        // held.
        cacheProbeHeld = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(cacheProbeHoldMs.load()));
    }
}

struct TCacheProbeScope {
    // The counters are cleared before the probe is installed, so nodes counted in an earlier test
    // do not carry over.
    TCacheProbeScope() {
        probedCacheNodes = 0;
        cacheProbeArmed = false;
        cacheProbeHeld = false;
        TCacheWorker::SetBuildProbe(&CountAndHoldCacheBuild);
    }
    ~TCacheProbeScope() { TCacheWorker::SetBuildProbe(nullptr); }
};

// CPU time of the calling thread alone: it stands still while the thread sleeps and grows while it
// polls. For example, 2 s and 5,000,000 ns give 2005 ms.
double ThreadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// Tops of the visible rows summed along the visible walk.
std::vector<std::pair<PViewNode, uint32_t>> RowTopsByWalk(TBaseViewTree& tree) {
    // Each top is the sum of the heights before it: heights of 18, 40 and 18 give tops of 0, 18
    // and 58. No cache is consulted, so the result can serve as the reference.
    std::vector<std::pair<PViewNode, uint32_t>> rows;
    uint32_t top = 0;
    for (PViewNode n = tree.FirstVisibleNodeRaw(); n; n = tree.NextVisibleNodeRaw(n)) {
        rows.emplace_back(n, top);
        top += n->nodeHeight;
    }
    return rows;
}

// Checks one row in every step rows, both from node to position and back. The cache must be in
// use, otherwise the comparison would say nothing about it.
void ExpectCacheAnswersEqualTheWalk(TBaseViewTree& tree, std::size_t step) {
    ASSERT_TRUE(tree.TreeStates().Contains(tsUseCache));
    const auto rows = RowTopsByWalk(tree);
    for (std::size_t i = 0; i < rows.size(); i += step) {
        const auto [node, top] = rows[i];
        EXPECT_EQ(tree.NodeTop(node), top);
        int nodeTop = -1;
        // Asks for the last pixel of the row, where an error of one would already find the next
        // row: top 18 and height 18 give 35.
        EXPECT_EQ(tree.NodeAt(0, int(top + node->nodeHeight - 1), false, nodeTop), node);
        EXPECT_EQ(nodeTop, int(top));
    }
}

TEST(CacheWorker, TreesShareOneWorkerThatEndsWithTheLastTreeAndComesBackWithTheNext) {
    ASSERT_EQ(TCacheWorker::Instance(), nullptr) << "a tree of another test is still alive";
    // The count runs on through the whole process, so the test compares with its value at the
    // start.
    const int started = TCacheWorker::StartedWorkers();
    auto first = std::make_unique<TBaseViewTree>(nullptr);
    auto second = std::make_unique<TBaseViewTree>(nullptr);
    TCacheWorker* worker = TCacheWorker::Instance();
    ASSERT_TRUE(worker);
    EXPECT_EQ(worker->ReferenceCount(), 2);
    EXPECT_EQ(TCacheWorker::StartedWorkers(), started + 1);
    // Creating the worker does not mean its thread runs yet, so the test waits before it counts
    // threads.
    WaitUntil([] { return TCacheWorker::RunningThreads() == 1; }, "the thread never ran");

    first.reset();
    // One reference is left, so the same worker must stay.
    EXPECT_EQ(TCacheWorker::Instance(), worker);
    EXPECT_EQ(worker->ReferenceCount(), 1);
    second.reset();
    EXPECT_EQ(TCacheWorker::Instance(), nullptr);
    EXPECT_EQ(TCacheWorker::RunningThreads(), 0) << "the last release returns after the thread ended";

    TBaseViewTree third(nullptr);
    ASSERT_TRUE(TCacheWorker::Instance());
    EXPECT_EQ(TCacheWorker::StartedWorkers(), started + 2);
}

TEST(CacheWorker, QueueingATreeTwiceBeforeTheWorkerWakesValidatesItOnce) {
    TWindowedTree windowed;
    TBaseViewTree& tree = *windowed.tree;
    tree.SetRootNodeCount(3000);
    // Setting the row count can start a build of its own; it must be over before the log starts
    // counting.
    SettleCacheWorker(tree);
    TValidationLog log(tree);
    TCacheWorker* worker = TCacheWorker::Instance();
    // The worker is not woken between the two calls, so the second finds the tree already queued.
    worker->QueueTree(&tree);
    worker->QueueTree(&tree);
    worker->Wake();
    SettleCacheWorker(tree);
    EXPECT_EQ(log.validatingEntered, 1);
    EXPECT_EQ(log.useCacheEntered, 1);
    EXPECT_TRUE(tree.TreeStates().Contains(tsUseCache));
    EXPECT_FALSE(tree.TreeStates().Contains(tsValidationNeeded));
    EXPECT_EQ(tree.PositionCache().size(), 3u);
    // The log is destroyed before the tree, whose later state changes must not call into it.
    tree.OnStateChange = {};
}

TEST(CacheWorker, ATreeWithoutAWindowIsBuiltWithoutAnyReport) {
    TBaseViewTree tree(nullptr);
    TValidationLog log(tree);
    tree.SetRootNodeCount(3000);
    // Settled before the probe is installed, so the count below belongs to the second build alone.
    SettleCacheWorker(tree);
    TCacheProbeScope probe;
    TCacheWorker::Instance()->QueueTree(&tree);
    TCacheWorker::Instance()->Wake();
    SettleCacheWorker(tree);
    EXPECT_EQ(probedCacheNodes, 3000) << "the worker built the cache";
    EXPECT_EQ(log.validatingEntered + log.useCacheEntered, 0) << "no report reached the tree";
    // The build ran, but without a window no report came to switch the cache on.
    EXPECT_FALSE(tree.TreeStates().Contains(tsUseCache));
    tree.OnStateChange = {};
}

TEST(CacheWorker, ATreeStoppedBeforeItsTurnIsNotBuiltAndEndsWithoutTheCache) {
    TWindowedTree windowed;
    TBaseViewTree& tree = *windowed.tree;
    tree.SetRootNodeCount(3000);
    SettleCacheWorker(tree);
    TValidationLog log(tree);
    TCacheProbeScope probe;
    TCacheWorker::Instance()->QueueTree(&tree);
    // The stop is set after queueing and before waking, so the worker meets it when the tree's
    // turn comes.
    tree.ChangeTreeState({tsStopValidation}, {tsUseCache});
    TCacheWorker::Instance()->Wake();
    SettleCacheWorker(tree);
    EXPECT_EQ(log.validatingEntered, 1) << "its turn came";
    EXPECT_EQ(probedCacheNodes, 0);
    EXPECT_EQ(log.useCacheEntered, 0);
    EXPECT_FALSE(tree.TreeStates().Contains(tsUseCache));
    EXPECT_FALSE(tree.TreeStates().Contains(tsStopValidation)) << "the end report leaves it";
    tree.OnStateChange = {};
}

TEST(CacheWorker, DestroyingATreeDuringItsBuildReturnsAfterTheWorkerLeftIt) {
    // Holds a reference, so the worker survives the deletion below and can still be asked about
    // the tree.
    TBaseViewTree keepsTheWorker(nullptr);
    for (const bool withWindow : {true, false}) {
        SCOPED_TRACE(withWindow ? "with a window" : "without a window");
        TWindowedTree windowed;
        // In the second pass the form and its tree still exist, but the tree under test has
        // neither owner nor window.
        TBaseViewTree* tree = withWindow ? windowed.tree : new TBaseViewTree(nullptr);
        TCacheProbeScope probe;
        // Enough rows that the build is still under way when the test has seen 1000 nodes walked.
        tree->SetRootNodeCount(1'000'000);
        WaitUntil([] { return probedCacheNodes > 1000; }, "the build never started");
        delete tree;
        TCacheWorker* worker = TCacheWorker::Instance();
        // From here on the pointer is only compared as an address; the tree is gone.
        EXPECT_NE(worker->CurrentTree(), tree);
        EXPECT_FALSE(worker->IsQueued(tree));
        const long walked = probedCacheNodes;
        EXPECT_LT(walked, 1'000'000) << "the build was stopped, not finished";
        // Gives a worker that was still walking time to raise the count.
        std::this_thread::sleep_for(20ms);
        EXPECT_EQ(probedCacheNodes, walked) << "the worker walked on after the tree was gone";
    }
}

TEST(CacheWorker, TheWaitServesOnlyTheReportsAndLeavesInputAndQuitQueuedInOrder) {
    TWindowedTree windowed;
    TBaseViewTree& tree = *windowed.tree;
    tree.SetRootNodeCount(10'000);
    SettleCacheWorker(tree);
    TCacheProbeScope probe;
    // The hold is twice the 50 ms demanded below, which leaves room for the time between seeing
    // the hold and starting the wait.
    cacheProbeHoldMs = 100;
    cacheProbeArmed = true;
    TCacheWorker::Instance()->QueueTree(&tree);
    TCacheWorker::Instance()->Wake();
    WaitUntil([] { return cacheProbeHeld.load(); }, "the build never started");
    const HWND window = tree.Handle();
    // Posted before the wait begins: a wait that dispatched posted messages would use them up
    // here, and the loop below would miss them.
    PostMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    PostMessageW(window, WM_KEYDOWN, VK_DOWN, 0);
    PostQuitMessage(7);

    const auto wallStart = std::chrono::steady_clock::now();
    const double cpuStart = ThreadCpuMs();
    tree.InterruptCacheBuild();
    const double cpuMs = ThreadCpuMs() - cpuStart;
    const double wallMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - wallStart).count();
    EXPECT_GT(wallMs, 50.0) << "the wait returned before the worker left the tree";
    EXPECT_LT(cpuMs, 15.0) << "the wait must sleep, not poll";
    EXPECT_NE(TCacheWorker::Instance()->CurrentTree(), &tree);
    EXPECT_FALSE(tree.TreeStates().Contains(tsValidating));
    EXPECT_FALSE(tree.TreeStates().Contains(tsUseCache));
    // An interrupted tree stays marked as stopped and as needing validation, so its missing cache
    // is not taken for a valid one.
    EXPECT_TRUE(tree.TreeStates().Contains(tsStopValidation));
    EXPECT_TRUE(tree.TreeStates().Contains(tsValidationNeeded));

    std::vector<UINT> taken;
    MSG msg;
    int exitCode = -1;
    for (;;) {
        const BOOL result = GetMessageW(&msg, nullptr, 0, 0);
        // GetMessageW answers 0 for WM_QUIT, which comes only after the posted input. If the wait
        // had swallowed it, this loop would not end.
        if (result == 0) {
            exitCode = int(msg.wParam);
            break;
        }
        // Other messages may arrive in between; they are dispatched but not recorded.
        if (msg.hwnd == window && (msg.message == WM_LBUTTONDOWN || msg.message == WM_KEYDOWN))
            taken.push_back(msg.message);
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    EXPECT_EQ(taken, (std::vector<UINT>{WM_LBUTTONDOWN, WM_KEYDOWN}));
    EXPECT_EQ(exitCode, 7);
}

// The end report is answered, but a window procedure keeps it from the tree: the
// worker leaves the tree without a report to wake the waiting GUI thread.
TEST(CacheWorker, TheWaitEndsOnceTheWorkerLeftEvenWhenTheEndReportNeverReachedTheTree) {
    TWindowedTree windowed;
    TBaseViewTree& tree = *windowed.tree;
    tree.SetRootNodeCount(10'000);
    SettleCacheWorker(tree);
    const TWindowProc treeProc = tree.WindowProc();
    // Returning without passing the report on still answers the sender, so the worker can continue
    // while the tree learns nothing.
    tree.SetWindowProc([treeProc](TMessage& message) {
        if (message.Msg != kValidationReport) treeProc(message);
    });
    TCacheProbeScope probe;
    cacheProbeHoldMs = 50;
    cacheProbeArmed = true;
    TCacheWorker::Instance()->QueueTree(&tree);
    TCacheWorker::Instance()->Wake();
    WaitUntil([] { return cacheProbeHeld.load(); }, "the build never started");

    // A wait that outlives the worker is ended by a message from elsewhere, late.
    const HWND window = tree.Handle();
    std::mutex rescueMutex;
    std::condition_variable rescueCancelled;
    // Guarded by the mutex and tested by the wait's predicate, so a notification sent before the
    // thread starts waiting is not lost.
    bool returned = false;
    std::atomic<bool> rescueDone = false;
    std::thread rescue([&] {
        std::unique_lock lock(rescueMutex);
        const bool cancelled = rescueCancelled.wait_for(lock, 5s, [&] { return returned; });
        // Released before sending: SendMessageW waits for the GUI thread, which may itself be
        // waiting for this mutex.
        lock.unlock();
        if (!cancelled) SendMessageW(window, WM_NULL, 0, 0);
        rescueDone = true;
    });
    const auto start = std::chrono::steady_clock::now();
    tree.InterruptCacheBuild();
    const auto waited = std::chrono::steady_clock::now() - start;
    {
        std::lock_guard lock(rescueMutex);
        returned = true;
    }
    rescueCancelled.notify_all();
    // Joining at once could block for good if the rescue is inside SendMessageW; this wait serves
    // its message first.
    WaitUntil([&] { return rescueDone.load(); }, "the rescue never ended");
    rescue.join();
    tree.SetWindowProc(treeProc);

    // Far above the 50 ms hold and far below the 5 s rescue, so the limit shows which of the two
    // ended the wait.
    EXPECT_LT(waited, 2s) << "the GUI thread waited on after the worker left the tree";
    EXPECT_NE(TCacheWorker::Instance()->CurrentTree(), &tree);
}

TEST(CacheWorker, VariableHeightsAreMeasuredOnTheGuiThreadAndTheRangeFollowsTheEndReport) {
    TWindowedTree windowed;
    TBaseViewTree& tree = *windowed.tree;
    const std::thread::id gui = std::this_thread::get_id();
    // Atomic because a wrong call would come from the worker's thread; the plain counter next to
    // it is meant for the GUI thread alone.
    std::atomic<int> foreignCalls = 0;
    int measured = 0;
    tree.OnInitNode = [&](TBaseViewTree*, PViewNode, PViewNode, TViewNodeInitStates&) {
        foreignCalls += std::this_thread::get_id() != gui;
    };
    tree.OnMeasureItem = [&](TBaseViewTree*, TCanvas*, PViewNode, int& height) {
        foreignCalls += std::this_thread::get_id() != gui;
        ++measured;
        height = 30;
    };
    tree.TreeOptions()->SetMiscOptions(tree.TreeOptions()->MiscOptions() + TVTMiscOptions{toVariableNodeHeight});
    tree.SetRootNodeCount(10'000);
    // Each of the first rows measured changes its height, which stops the build
    // the previous one started; the rest are measured in one batch.
    PViewNode node = tree.FirstNode();
    for (int row = 0; row < 500; ++row, node = tree.NextNode(node)) tree.NodeHeight(node);
    tree.BeginTreeUpdate();
    for (; node; node = tree.NextNode(node)) tree.NodeHeight(node);
    tree.EndTreeUpdate();
    SettleCacheWorker(tree);
    EXPECT_EQ(foreignCalls, 0) << "owner code ran on the worker";
    // Each row is measured exactly once: the stopped builds and the lookups that follow must not
    // ask again.
    EXPECT_EQ(measured, 10'000);
    ASSERT_TRUE(tree.TreeStates().Contains(tsUseCache));
    // 10,000 rows of 30 pixels make 300,000, plus the space at the bottom.
    const int expectedRange = 10'000 * 30 + int(tree.BottomSpace());
    EXPECT_EQ(tree.RangeY(), expectedRange);
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_ALL;
    ASSERT_TRUE(GetScrollInfo(tree.Handle(), SB_VERT, &info));
    EXPECT_EQ(info.nMax, expectedRange);
    ExpectCacheAnswersEqualTheWalk(tree, 1);
    EXPECT_EQ(foreignCalls, 0);
    // The handlers refer to locals that are destroyed before the tree.
    tree.OnInitNode = {};
    tree.OnMeasureItem = {};
}

// While the worker rebuilds the cache and its index, the GUI thread finds rows
// by the subtree heights, never by the half-built index.
TEST(CacheWorker, RowsAreFoundWhileTheWorkerRebuildsTheIndex) {
    TCacheProbeScope probe;
    TWindowedTree windowed;
    TBaseViewTree& tree = *windowed.tree;
    tree.SetRootNodeCount(5000);
    SettleCacheWorker(tree);
    ASSERT_TRUE(tree.TreeStates().Contains(tsUseCache));
    // A taller row near the top moves every row below it; the rebuild is held at its first node.
    cacheProbeHoldMs = 300;
    // Armed only after the first build has settled, so the hold catches the rebuild that the
    // height change starts.
    cacheProbeArmed = true;
    tree.ChangeNodeHeight(tree.RootNode()->firstChild->nextSibling, 40);
    WaitUntil([] { return cacheProbeHeld.load(); }, "the rebuild never started");
    // Shows that the lookups below begin without the cache.
    ASSERT_FALSE(tree.TreeStates().Contains(tsUseCache));
    const auto rows = RowTopsByWalk(tree);
    // A sample of 52 of the 5000 rows, kept small so that the lookups fit into the 300 ms hold.
    for (std::size_t i = 0; i < rows.size(); i += 97) {
        const auto [node, top] = rows[i];
        EXPECT_EQ(tree.NodeTop(node), top);
        int nodeTop = -1;
        EXPECT_EQ(tree.NodeAt(0, int(top + node->nodeHeight - 1), false, nodeTop), node);
        EXPECT_EQ(nodeTop, int(top));
    }
    SettleCacheWorker(tree);
    ExpectCacheAnswersEqualTheWalk(tree, 7);
}

// Runs long under ThreadSanitizer, which is what it is for.
TEST(CacheWorker, GuiChangesWhileBuildsRunAgreeWithAWalkOnceSettled) {
    TWindowedTree windowed;
    TBaseViewTree& tree = *windowed.tree;
    tree.SetNodeDataSize(sizeof(void*));
    // A fixed seed repeats the same sequence of changes in each run; only the timing against the
    // worker differs.
    std::mt19937 random(11);
    tree.BeginTreeUpdate();
    tree.SetRootNodeCount(400);
    std::vector<PViewNode> tops, children;
    for (PViewNode top = tree.RootNode()->firstChild; top; top = top->nextSibling) {
        // 400 top nodes with 500 children each make 200,000 children, built inside one update.
        tree.ChangeChildCount(top, 500);
        tree.ToggleExpanded(top);
        tops.push_back(top);
        for (PViewNode child = top->firstChild; child; child = child->nextSibling) children.push_back(child);
    }
    tree.EndTreeUpdate();
    for (int round = 0; round < 12; ++round) {
        for (int change = 0; change < 6; ++change) {
            PViewNode child = children[random() % children.size()];
            // Values 3 and 4 both change the selection, so two fifths of the changes leave heights
            // and visibility alone.
            switch (random() % 5) {
            case 0: tree.ToggleExpanded(tops[random() % tops.size()]); break;
            case 1: tree.ChangeNodeHeight(child, 4 + random() % 40); break;
            case 2: tree.SetNodeVisibility(child, !child->states.Contains(nsVisible)); break;
            default: tree.SetNodeSelected(child, !child->states.Contains(nsSelected)); break;
            }
        }
        // A change below a collapsed node leaves the cache invalid without a rebuild.
        tree.ValidatePositionCache();
        SettleCacheWorker(tree);
        SCOPED_TRACE(round);
        // An expanded top node and its children take 501 rows when all are visible, so a step of
        // 499 lands on different places from one group to the next.
        ExpectCacheAnswersEqualTheWalk(tree, 499);
    }
    ExpectTreeConsistent(tree);
}

} // namespace
