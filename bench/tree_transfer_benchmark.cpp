// The tree's data transfer, each figure beside a reference measured in the
// same run:
//   each exporter (HTML, RTF, tab text, CSV, UTF-16) of a string tree with ten
//     columns over 10,000, 50,000 and 100,000 rows; exporting is linear when the
//     time per row at 100,000 stays within 1.5 times that at 10,000
//   SaveTree and LoadTree of 1,000,000 nodes against copying the same bytes and
//     against building the same nodes through AddChildNode (goal: LoadTree at
//     most 2 times the build)
//   rendering "View Tree Data" of 100,000 selected rows through the tree's data
//     object against SaveTree of the same rows
//   MoveNode of a node with 100,000 children to another tree against building
//     those children through AddChildNode
// The last line holds the ratios.

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <QGuiApplication>

#include "BenchTiming.h"
#include "platform/rtl/Streams.h"
#include "platform/ui/Application.h"
#include "platform/ui/Forms.h"
#include "platform/win/User.h"
#include "platform/win/backend/qt/QtFontEngine.h"
#include "platform/win/dataxfer/DataTransfer.h"
#include "platform/win/text/FontEngine.h"
#include "treeview/TreeDataObject.h"
#include "treeview/TreeGlobals.h"
#include "treeview/ViewStringTree.h"

namespace {

constexpr int kColumns = 10;
// The pool is larger than any column's offset: column 9 starts 9 * 31 = 279 entries on, so the ten
// cells of a row come from ten different entries.
constexpr int kTextPool = 997;
constexpr int kStreamNodes = 1'000'000;
constexpr int kSelectedRows = 100'000;
constexpr int kMovedChildren = 100'000;

// Drains this thread's queue and returns once it is empty; it does not wait for new messages.
void Pump() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
}

// A string tree of ten columns on the form; the texts come from a pool.
struct TExportTree {
    // The form owns the tree; this struct only points to it and has no destructor, so deleting the
    // form in main while the struct is still in scope is fine.
    TViewStringTree* tree;
    std::vector<String> pool;

    explicit TExportTree(TForm* form) {
        tree = new TViewStringTree(form);
        tree->SetParent(form);
        tree->SetBounds(0, 0, 800, 400);
        for (int column = 0; column < kColumns; ++column)
            tree->Header()->Columns()->AddColumn(u"Column " + String(std::to_string(column)), 80);
        // Numbers are scattered rather than rising: i = 1 gives 7919, i = 13 gives 102947 % 100000
        // = 2947. Every seventh text, from i = 0 on, also carries a semicolon and double quotes,
        // so the export with ";" as separator meets cells that contain the separator itself.
        for (int i = 0; i < kTextPool; ++i)
            pool.push_back(String(u"文件 ") + String(std::to_string(i * 7919 % 100000)) + (i % 7 ? u"" : u";\"x\""));
        // The handler captures this, so the struct must stay at its address for as long as the
        // tree may ask for texts. Index 5 in column 2 takes entry 67; index 990 in column 1 gives
        // 1021 and wraps to entry 24.
        tree->OnGetText = [this](TBaseViewTree*, PViewNode node, TColumnIndex column, TVSTTextType, String& text) {
            text = pool[(node->index + size_t(column) * 31) % kTextPool];
        };
    }
    // Rows as a hundred roots with their children, the first roots expanded.
    void Fill(int rows) {
        // Clearing first lets main reuse the one tree for each size without adding to the rows
        // before.
        tree->ClearTree();
        tree->BeginTreeUpdate();
        // One root for each hundred rows, the root counting as a row: 10,000 rows make 100 roots
        // with 99 children each. The division drops a remainder, so rows should be a multiple of
        // 100.
        const int roots = rows / 100;
        for (int r = 0; r < roots; ++r) {
            PViewNode root = tree->AddChildNode(nullptr);
            for (int c = 1; c < 100; ++c) tree->AddChildNode(root);
        }
        tree->EndTreeUpdate();
    }
};

// Entry s belongs to sizes[s] in main.
struct TScaled {
    double seconds[3];
};

// The function runs more than once, so it must leave things fit for another run; the callers below
// clear the tree or rewind the stream inside it for that reason.
double Seconds(const std::function<void()>& run) { return TTiming(3).MedianSeconds(run); }

} // namespace

int main() {
    // Qt keeps referring to argc and argv while the application object lives, so they are locals
    // of main declared before it.
    int argc = 1;
    char name[] = "tree_transfer_benchmark";
    char* argv[] = {name, nullptr};
    QGuiApplication app(argc, argv);
    // Comes after the application object, which Qt's font classes need, and before the form
    // exists.
    InstallQtFontEngine();
    auto* form = new TForm(&Application());
    form->SetBounds(0, 0, 840, 440);
    form->Show();
    Pump();

    // Exporters.
    TExportTree exported(form);
    const int sizes[3] = {10'000, 50'000, 100'000};
    const char* names[5] = {"HTML", "RTF", "tab text", "CSV", "UTF-16"};
    // Same order as names, since one index e selects the exporter, its name and its times.
    const std::function<void(TViewStringTree*)> exporters[5] = {
        [](TViewStringTree* t) { t->ExportToHtml(xsAll); },
        [](TViewStringTree* t) { t->ExportToRtf(xsAll); },
        [](TViewStringTree* t) { t->ExportToText(xsAll, u"\t"); },
        [](TViewStringTree* t) { t->ExportToText(xsAll, u";"); },
        [](TViewStringTree* t) { t->ExportToUnicode(xsAll, u"\t"); },
    };
    TScaled exportTimes[5];
    for (int s = 0; s < 3; ++s) {
        // Filled outside the timed function, so the figures hold the export alone; the five
        // exporters share the same rows.
        exported.Fill(sizes[s]);
        for (int e = 0; e < 5; ++e) exportTimes[e].seconds[s] = Seconds([&] { exporters[e](exported.tree); });
    }
    double linearity[5];
    for (int e = 0; e < 5; ++e) {
        // Entries 0 and 2 are the smallest and largest size. As an example, 20 ms for 10,000 rows
        // is 2 us a row and 300 ms for 100,000 is 3 us, which gives 1.5, just at the goal.
        const double perRow10k = exportTimes[e].seconds[0] / sizes[0];
        const double perRow100k = exportTimes[e].seconds[2] / sizes[2];
        linearity[e] = perRow100k / perRow10k;
        std::printf("export %-8s 10,000 rows %8.1f ms, 50,000 %8.1f ms, 100,000 %8.1f ms; per row %.2f us at 10,000, "
                    "%.2f us at 100,000\n",
                    names[e], 1e3 * exportTimes[e].seconds[0], 1e3 * exportTimes[e].seconds[1],
                    1e3 * exportTimes[e].seconds[2], 1e6 * perRow10k, 1e6 * perRow100k);
    }
    exported.tree->ClearTree();

    // The stream of a million nodes.
    TBaseViewTree streamed(nullptr);
    // Adds to what the parent already has; callers that repeat it must clear the tree themselves.
    // A null parent makes top-level nodes.
    const auto build = [&](TBaseViewTree& tree, PViewNode parent, int count) {
        tree.BeginTreeUpdate();
        for (int i = 0; i < count; ++i) tree.AddChildNode(parent);
        tree.EndTreeUpdate();
    };
    const auto buildMillion = [&](TBaseViewTree& tree) {
        tree.ClearTree();
        tree.BeginTreeUpdate();
        // 1,000 roots with 999 children each, which with the roots themselves makes the million.
        for (int r = 0; r < kStreamNodes / 1000; ++r) {
            PViewNode root = tree.AddChildNode(nullptr);
            for (int c = 1; c < 1000; ++c) tree.AddChildNode(root);
        }
        tree.EndTreeUpdate();
    };
    // From the second round on, the time includes clearing the million nodes of the round before.
    // The last build stays in the tree for SaveTree below.
    const double buildSeconds = Seconds([&] { buildMillion(streamed); });
    TBytesStream saved;
    // Emptying and rewinding the stream makes each round write the same bytes from the start, so
    // the stream ends up holding one saved tree, which the copy and LoadTree then use.
    const double saveSeconds = Seconds([&] {
        saved.SetSize(0);
        saved.SetPosition(0);
        streamed.SaveTree(saved);
    });
    // Allocated and zeroed before the timing, so only the copying itself is measured.
    std::vector<uint8_t> copy(saved.Bytes().size());
    const double copySeconds = Seconds([&] { std::memcpy(copy.data(), saved.Bytes().data(), copy.size()); });
    TBaseViewTree loaded(nullptr);
    // Each round has to rewind, because the save, and then the previous load, leave the position
    // behind the data.
    const double loadSeconds = Seconds([&] {
        saved.SetPosition(0);
        loaded.LoadTree(saved);
    });
    std::printf("SaveTree of %d nodes %8.1f ms, LoadTree %8.1f ms (%zu bytes; copying them %.2f ms; building the "
                "nodes through AddChildNode %.1f ms)\n",
                kStreamNodes, 1e3 * saveSeconds, 1e3 * loadSeconds, copy.size(), 1e3 * copySeconds,
                1e3 * buildSeconds);
    loaded.ClearTree();

    // "View Tree Data" of a selection.
    TBaseViewTree selected(nullptr);
    // The options are read, extended and written back, which keeps the other selection options.
    // Multi-selection has to be on before the rows are selected together.
    auto options = selected.TreeOptions()->SelectionOptions();
    options.Include(toMultiSelect);
    selected.TreeOptions()->SetSelectionOptions(options);
    build(selected, nullptr, kSelectedRows);
    selected.SelectEveryNode(false);
    // Created once, outside the timing. It is declared after the tree it refers to, so it is
    // released before that tree is destroyed.
    auto dataObject = MakeIntf<TVTDataObject>(&selected, false);
    const FORMATETC treeData{TreeGlobals().Formats.TreeData, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    // The caller owns the medium that GetData fills, so each round releases it; the release is
    // part of the time.
    const double renderSeconds = Seconds([&] {
        STGMEDIUM medium;
        dataObject->GetData(treeData, medium);
        ReleaseStgMedium(&medium);
    });
    // All rows are selected, so saving the whole tree covers the same rows as the rendering. The
    // stream is new in each round, and its growth counts too.
    const double saveSelectedSeconds = Seconds([&] {
        TBytesStream stream;
        selected.SaveTree(stream);
    });
    std::printf("View Tree Data of %d selected rows %8.1f ms (SaveTree of them %.1f ms)\n", kSelectedRows,
                1e3 * renderSeconds, 1e3 * saveSelectedSeconds);

    // MoveNode between trees.
    TBaseViewTree from(nullptr), to(nullptr);
    // Captured by reference: each preparation below stores a new node here, and the timed function
    // then uses it. The old pointer is no longer valid once its tree is cleared.
    PViewNode parent = nullptr;
    // A move takes the node out of its tree, so it can't simply be repeated; both trees are
    // cleared and the source is built anew for each round.
    const double moveSeconds = TTiming(3)
                                   .Prepare([&] {
                                       from.ClearTree();
                                       to.ClearTree();
                                       parent = from.AddChildNode(nullptr);
                                       build(from, parent, kMovedChildren);
                                   })
                                   .MedianSeconds([&] { from.MoveNode(parent, to.RootNode(), amAddChildLast, false); });
    // Here the preparation leaves a parent without children, so the timed part adds just the
    // children that the move carried along.
    const double buildChildrenSeconds = TTiming(3)
                                            .Prepare([&] { from.ClearTree(); parent = from.AddChildNode(nullptr); })
                                            .MedianSeconds([&] { build(from, parent, kMovedChildren); });
    std::printf("MoveNode of a node with %d children to another tree %8.1f ms (building the children %.1f ms)\n",
                kMovedChildren, 1e3 * moveSeconds, 1e3 * buildChildrenSeconds);

    // Each ratio divides the subject by its reference, so below 1 means faster than the reference.
    std::printf("ratios: per row at 100,000 / at 10,000: HTML %.2f, RTF %.2f, tab text %.2f, CSV %.2f, UTF-16 %.2f "
                "(goal <= 1.5); LoadTree / build %.2f (goal <= 2), SaveTree / build %.2f, LoadTree / copy %.0f; "
                "View Tree Data / SaveTree %.2f; MoveNode / build %.2f\n",
                linearity[0], linearity[1], linearity[2], linearity[3], linearity[4], loadSeconds / buildSeconds,
                saveSeconds / buildSeconds, loadSeconds / copySeconds, renderSeconds / saveSelectedSeconds,
                moveSeconds / buildChildrenSeconds);
    // Deleting the form also destroys the export tree it owns. The messages left over are then
    // drained, and the font engine is taken out while the Qt application still exists.
    delete form;
    Pump();
    SetFontEngine(nullptr);
    return 0;
}
