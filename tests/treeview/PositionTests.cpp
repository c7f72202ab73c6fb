/*
 * Checks the translation between rows and pixel positions. BruteForceTops walks the visible rows
 * and sums their heights; ExpectPositionsMatchTheWalk holds NodeTop and NodeAt against that sum.
 * The same comparison runs with the position cache built by ValidatePositionCacheNow and with it
 * dropped, since both ways must give the same answers. Height changes and toggling drop the cache,
 * so the tests build it again before they check it.
 */
#include <gtest/gtest.h>

#include <random>

#include "TreeRecount.h"

namespace {

// Tops of the visible rows, summed along the visible walk.
std::vector<std::pair<PViewNode, uint32_t>> BruteForceTops(TBaseViewTree& tree) {
    // An entry's place in the list is its visible row number, which the cache tests use as an
    // index. Rows of heights 18, 5 and 30 get the tops 0, 18 and 23.
    std::vector<std::pair<PViewNode, uint32_t>> rows;
    uint32_t top = 0;
    for (PViewNode n = tree.FirstVisibleNodeRaw(); n; n = tree.NextVisibleNodeRaw(n)) {
        rows.emplace_back(n, top);
        top += n->nodeHeight;
    }
    return rows;
}

// Every Step-th row: its top, and the node at its first and last pixel row.
void ExpectPositionsMatchTheWalk(TBaseViewTree& tree, const char* when, std::size_t step = 7) {
    SCOPED_TRACE(when);
    const auto rows = BruteForceTops(tree);
    for (std::size_t i = 0; i < rows.size(); i += step) {
        const auto [node, top] = rows[i];
        EXPECT_EQ(tree.NodeTop(node), top);
        // No row has the top -1, so a call that leaves the output untouched is caught.
        int nodeTop = -1;
        EXPECT_EQ(tree.NodeAt(0, int(top), false, nodeTop), node);
        EXPECT_EQ(nodeTop, int(top));
        // A row covers its top up to top + height - 1: one of height 18 at 36 ends at 53, and 54
        // belongs to the next. At height 1 both edges are the same pixel, already checked above.
        if (node->nodeHeight > 1) {
            EXPECT_EQ(tree.NodeAt(0, int(top + node->nodeHeight - 1), false, nodeTop), node);
        }
    }
    if (!rows.empty()) {
        // The first pixel below the last row, where no node may be found. An empty tree has no
        // last row to ask.
        const uint32_t bottom = rows.back().second + rows.back().first->nodeHeight;
        int nodeTop;
        EXPECT_EQ(tree.NodeAt(0, int(bottom), false, nodeTop), nullptr);
    }
}

TEST(PositionCache, OneEntryPer2000RowsAndAClosingEntry) {
    TBaseViewTree tree(nullptr);
    tree.SetRootNodeCount(4001);
    ASSERT_TRUE(tree.ValidatePositionCacheNow());
    EXPECT_TRUE(tree.TreeStates().Contains(tsUseCache));
    const auto& cache = tree.PositionCache();
    // Rows 0, 2000 and 4000 have an entry each, with tops 0, 36000 and 72000; the fourth entry
    // closes the list.
    ASSERT_EQ(cache.size(), 4u);
    const auto rows = BruteForceTops(tree);
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(cache[k].node, rows[k * 2000].first);
        EXPECT_EQ(cache[k].absoluteTop, uint32_t(k * 2000 * 18));
    }
    EXPECT_EQ(cache[3].node, rows.back().first);
    // The closing entry names the last row but holds its bottom, not its top: 4001 * 18 = 72018.
    // The root's total height includes the root's own height, which is no visible row and is taken
    // off.
    EXPECT_EQ(cache[3].absoluteTop, tree.RootNode()->totalHeight - tree.RootNode()->nodeHeight);

    // Exactly 2000 rows are still too few: the build reports false and leaves no entries behind.
    tree.SetRootNodeCount(2000);
    EXPECT_FALSE(tree.ValidatePositionCacheNow());
    EXPECT_TRUE(tree.PositionCache().empty());
}

TEST(PositionCache, NodeAtAndTopsEqualTheWalkWithAndWithoutTheCache) {
    std::mt19937 random(7);
    TBaseViewTree tree(nullptr);
    tree.SetNodeDataSize(sizeof(void*));
    int measured = 0;
    tree.OnMeasureItem = [&](TBaseViewTree*, TCanvas*, PViewNode, int&) { ++measured; };
    tree.BeginTreeUpdate();
    tree.SetRootNodeCount(300);
    // Only the 300 top nodes are expanded here. Grandchildren stay out of the walk until a later
    // round toggles their parent.
    for (PViewNode top = tree.RootNode()->firstChild; top; top = top->nextSibling) {
        tree.ChangeChildCount(top, random() % 20);
        for (PViewNode child = top->firstChild; child; child = child->nextSibling) {
            tree.ChangeNodeHeight(child, 5 + random() % 30);
            if (random() % 3 == 0) tree.ChangeChildCount(child, random() % 4);
        }
        tree.ToggleExpanded(top);
    }
    tree.EndTreeUpdate();
    ASSERT_GT(tree.VisibleCount(), 2000u);
    ExpectPositionsMatchTheWalk(tree, "invalid cache");
    auto options = tree.TreeOptions()->MiscOptions();
    // Variable heights are switched on just for the build, to show that it takes the stored
    // heights and does not call OnMeasureItem for the rows.
    tree.TreeOptions()->SetMiscOptions(options + TVTMiscOptions{toVariableNodeHeight});
    ASSERT_TRUE(tree.ValidatePositionCacheNow());
    EXPECT_EQ(measured, 0) << "the build measured";
    tree.TreeOptions()->SetMiscOptions(options);
    ExpectPositionsMatchTheWalk(tree, "valid cache");

    for (int round = 0; round < 5; ++round) {
        // A snapshot for the whole round: a node picked late may by then lie under a collapsed
        // parent, and changing it must still leave the tree right.
        const auto rows = BruteForceTops(tree);
        for (int step = 0; step < 20; ++step) {
            PViewNode node = rows[random() % rows.size()].first;
            if (random() % 2) tree.ChangeNodeHeight(node, 1 + random() % 40);
            else if (node->childCount || node->states.Contains(nsExpanded)) tree.ToggleExpanded(node);
        }
        // The changes have switched the cache off, so the next comparison goes without it.
        EXPECT_FALSE(tree.TreeStates().Contains(tsUseCache));
        ExpectPositionsMatchTheWalk(tree, "after changes");
        // The result is not checked, because collapsing may have left too few rows for a cache.
        // The positions must match in either case.
        tree.ValidatePositionCacheNow();
        ExpectPositionsMatchTheWalk(tree, "rebuilt");
    }
    int top0, topMinus;
    // A position above the tree is treated like 0: same node and same top.
    EXPECT_EQ(tree.NodeAt(0, -5, true, topMinus), tree.NodeAt(0, 0, true, top0));
    EXPECT_EQ(topMinus, top0);
    // The handler refers to a local declared after the tree, which therefore ends before it.
    tree.OnMeasureItem = {};
    ExpectTreeConsistent(tree);
}

TEST(PositionCache, TheIndexHoldsEveryStrideThRowAndTheCacheEntriesAreAmongIt) {
    constexpr std::size_t stride = TBaseViewTree::kPositionIndexStride;
    TBaseViewTree tree(nullptr);
    tree.SetRootNodeCount(4001);
    int height = 1;
    // Heights run 2, 3, up to 23, then 1, and repeat. Neighbouring rows differ, so an entry that
    // sums one row too many or too few does not pass by chance.
    for (PViewNode n = tree.RootNode()->firstChild; n; n = n->nextSibling) tree.ChangeNodeHeight(n, height++ % 23 + 1);
    ASSERT_TRUE(tree.ValidatePositionCacheNow());
    const auto rows = BruteForceTops(tree);
    const auto& index = tree.PositionIndex();
    // Rounded up: rows left over after the last full stride still get an entry of their own.
    ASSERT_EQ(index.size(), (rows.size() + stride - 1) / stride);
    for (std::size_t j = 0; j < index.size(); ++j) {
        EXPECT_EQ(index[j].node, rows[j * stride].first) << j;
        EXPECT_EQ(index[j].absoluteTop, rows[j * stride].second) << j;
    }
    const auto& cache = tree.PositionCache();
    // Index entries per cache entry. The comparison below relies on the threshold being a multiple
    // of the stride, so that each cached row is also an indexed one.
    const std::size_t perEntry = TBaseViewTree::kCacheThreshold / stride;
    // Leaves out the closing entry, which holds a bottom and has no counterpart in the index.
    for (std::size_t k = 0; k + 1 < cache.size(); ++k) {
        EXPECT_EQ(cache[k].node, index[k * perEntry].node);
        EXPECT_EQ(cache[k].absoluteTop, index[k * perEntry].absoluteTop);
    }

    // Dropping the cache empties the index as well; the two are filled and cleared together.
    tree.InvalidatePositionCache();
    EXPECT_TRUE(tree.PositionIndex().empty());
    tree.SetRootNodeCount(2000);
    EXPECT_FALSE(tree.ValidatePositionCacheNow());
    EXPECT_TRUE(tree.PositionIndex().empty());
}

// 200 roots of up to 40 children (rows 1 to 40 pixels high, every ninth child
// with three grandchildren, every eleventh hidden), every root expanded: some
// 4,800 rows of uneven heights, enough for the cache.
void BuildUnevenTree(TBaseViewTree& tree) {
    // The seed is fixed, so the cached and uncached cases work on the same tree.
    std::mt19937 random(3);
    tree.BeginTreeUpdate();
    tree.SetRootNodeCount(200);
    // Counts children across all roots, so the patterns of 9 and 11 do not restart at each root.
    // Child 0 and child 99 match both: they are expanded and hidden.
    int n = 0;
    for (PViewNode root = tree.RootNode()->firstChild; root; root = root->nextSibling) {
        tree.ChangeChildCount(root, random() % 41);
        for (PViewNode child = root->firstChild; child; child = child->nextSibling, ++n) {
            tree.ChangeNodeHeight(child, 1 + random() % 40);
            if (n % 9 == 0) {
                tree.ChangeChildCount(child, 3);
                tree.ToggleExpanded(child);
            }
            if (n % 11 == 0) tree.SetNodeVisibility(child, false);
        }
        tree.ToggleExpanded(root);
    }
    tree.EndTreeUpdate();
}

// 150 expanded roots of 32 children, every row of the default height: 4,950
// rows, the last stretch of the position index shorter than the others.
void BuildEvenTree(TBaseViewTree& tree) {
    tree.BeginTreeUpdate();
    tree.SetRootNodeCount(150);
    for (PViewNode root = tree.RootNode()->firstChild; root; root = root->nextSibling) {
        tree.ChangeChildCount(root, 32);
        tree.ToggleExpanded(root);
    }
    tree.EndTreeUpdate();
}

// Every row's edges, through the cache and its index and through the descent
// without it, in rows of uneven heights and of one height (until some change),
// with children below or above their parent, before and after collapsing,
// expanding and height changes (which drop the cache).
TEST(PositionCache, EveryRowEdgeIsFoundWithAndWithoutTheCache) {
    const struct {
        const char* name;
        void (*build)(TBaseViewTree&);
        bool childrenAbove;
        bool cached;
    } cases[] = {
        {"uneven, children below, cache", BuildUnevenTree, false, true},
        {"uneven, children below, no cache", BuildUnevenTree, false, false},
        {"uneven, children above, cache", BuildUnevenTree, true, true},
        {"uneven, children above, no cache", BuildUnevenTree, true, false},
        {"even, children below, cache", BuildEvenTree, false, true},
        {"even, children above, cache", BuildEvenTree, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TBaseViewTree tree(nullptr);
        c.build(tree);
        // Leaves room for the collapse below. In the uneven tree a root takes at most 40 children
        // and 15 grandchildren out of the walk, so the count stays well above what the cache
        // needs.
        ASSERT_GT(tree.VisibleCount(), 2 * TBaseViewTree::kCacheThreshold);
        auto paint = tree.TreeOptions()->PaintOptions();
        if (c.childrenAbove) tree.TreeOptions()->SetPaintOptions(paint + TVTPaintOptions{toChildrenAbove});
        // Brings the cache into the state the case asks for; needed after each change, as changes
        // drop it. A failed assertion here ends only the lambda, and the row checks after it still
        // run.
        const auto settle = [&] {
            if (c.cached) ASSERT_TRUE(tree.ValidatePositionCacheNow());
            else tree.InvalidatePositionCache();
            ASSERT_EQ(tree.TreeStates().Contains(tsUseCache), c.cached);
        };
        settle();
        ExpectPositionsMatchTheWalk(tree, "built", 1);

        const auto rows = BruteForceTops(tree);
        // The middle row may be a child or a grandchild; the loop climbs until it stands on a node
        // directly below the root.
        PViewNode middleRoot = rows[rows.size() / 2].first;
        while (middleRoot->parent != tree.RootNode()) middleRoot = middleRoot->parent;
        tree.ToggleExpanded(middleRoot);
        settle();
        ExpectPositionsMatchTheWalk(tree, "a root collapsed", 1);
        tree.ToggleExpanded(middleRoot);
        settle();
        ExpectPositionsMatchTheWalk(tree, "expanded again", 1);
        // Rows right before and after an index entry grow and shrink.
        const std::size_t stride = TBaseViewTree::kPositionIndexStride;
        // The first two rows lie on either side of the second index entry, the third is the row of
        // the second cache entry, and the last borders on the closing entry. The row list from
        // before the collapse still fits, since the root was expanded again.
        for (std::size_t i : {stride - 1, stride, std::size_t(TBaseViewTree::kCacheThreshold), rows.size() - 1}) {
            tree.ChangeNodeHeight(rows[i].first, rows[i].first->nodeHeight == 1 ? 60 : 1);
        }
        settle();
        ExpectPositionsMatchTheWalk(tree, "heights changed", 1);
        ExpectTreeConsistent(tree);
    }
}

} // namespace
