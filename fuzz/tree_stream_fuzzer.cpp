// Feeds arbitrary bytes to a string tree's stream loader (the first byte
// picks multi-selection). Data that does not load may only raise
// EViewTreeError; whatever was loaded must save a stream that loads back to
// the same number of nodes, and the tree's totals must match its nodes.

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "FuzzTarget.h"
#include "TreeFuzzing.h"
#include "platform/rtl/Streams.h"
#include "treeview/TreeErrors.h"
#include "treeview/ViewStringTree.h"

FUZZ_TARGET(tree_stream_fuzzer, data, size) {
    if (size == 0) return 0;
    StartTreeUnitsOnce();
    TViewStringTree tree(nullptr);
    if (data[0] & 1) {
        auto selection = tree.TreeOptions()->SelectionOptions();
        selection.Include(toMultiSelect);
        tree.TreeOptions()->SetSelectionOptions(selection);
    }
    TBytesStream in(TBytes(data + 1, data + size));
    try {
        tree.LoadTree(in);
    } catch (const EViewTreeError&) {
    }
    Require(tree.TotalCount() == CountNodes(tree));
    TBytesStream saved;
    tree.SaveTree(saved);
    saved.SetPosition(0);
    TViewStringTree again(nullptr);
    again.LoadTree(saved);
    Require(again.TotalCount() == tree.TotalCount());
    return 0;
}
