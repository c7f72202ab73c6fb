/*
 * Checks the order in which the tree visits its nodes and the order in which sorting leaves
 * siblings. The walk tests take a small named tree from the fixture, follow a first/next pair of
 * methods and compare the names met with an expected string. The sorting tests use TKeyedChildren,
 * whose compare handler looks up a key for each node, and read the result back as original
 * positions. Many tests finish with ExpectTreeConsistent, so that a right order over damaged links
 * or counts is still noticed.
 */
#include <gtest/gtest.h>

#include <numeric>
#include <random>

#include "TreeFixture.h"

namespace {

// Each row pairs a first method with its matching next or previous method, and the walk ends when
// that returns null. The expected strings also describe the fixture: B is left out of the visible
// walks unless hidden nodes are asked for, C is missing from both, and B1, C and D are not yet
// initialised.
TEST(TreeWalks, EachWalkMeetsItsNodes) {
    using TWalk = std::function<std::string(TNamedTree&, TBaseViewTree&)>;
    const struct {
        const char* name;
        TWalk walk;
        const char* expected;
    } cases[] = {
        {"raw", [](TNamedTree& t, TBaseViewTree& tree) { return t.Walk([&] { return tree.FirstNodeRaw(); }, [&](PViewNode n) { return tree.NextNodeRaw(n); }); },
         "A A1 A1a A2 B B1 C D"},
        {"initialising", [](TNamedTree& t, TBaseViewTree& tree) { return t.Walk([&] { return tree.FirstNode(); }, [&](PViewNode n) { return tree.NextNode(n); }); },
         "A A1 A1a A2 B B1 C D"},
        {"backwards raw", [](TNamedTree& t, TBaseViewTree& tree) { return t.Walk([&] { return tree.LastNodeRaw(); }, [&](PViewNode n) { return tree.PreviousNodeRaw(n); }); },
         "D C B1 B A2 A1a A1 A"},
        {"visible raw", [](TNamedTree& t, TBaseViewTree& tree) { return t.Walk([&] { return tree.FirstVisibleNodeRaw(); }, [&](PViewNode n) { return tree.NextVisibleNodeRaw(n); }); },
         "A A1 A1a A2 D"},
        {"visible", [](TNamedTree& t, TBaseViewTree& tree) { return t.Walk([&] { return tree.FirstVisibleNode(); }, [&](PViewNode n) { return tree.NextVisibleNode(n); }); },
         "A A1 A1a A2 D"},
        {"visible with hidden", [](TNamedTree& t, TBaseViewTree& tree) { return t.Walk([&] { return tree.FirstVisibleNodeRaw(nullptr, true, true); },
                                                    [&](PViewNode n) { return tree.NextVisibleNodeRaw(n, true, true); }); },
         "A A1 A1a A2 B D"},
        {"visible backwards", [](TNamedTree& t, TBaseViewTree& tree) { return t.Walk([&] { return tree.LastVisibleNodeRaw(); }, [&](PViewNode n) { return tree.PreviousVisibleNodeRaw(n); }); },
         "D A2 A1a A1 A"},
        {"initialised", [](TNamedTree& t, TBaseViewTree& tree) { return t.Walk([&] { return tree.FirstInitializedNode(); }, [&](PViewNode n) { return tree.NextInitializedNode(n); }); },
         "A A1 A1a A2 B"},
        {"selected", [](TNamedTree& t, TBaseViewTree& tree) { return t.Walk([&] { return tree.FirstSelectedNode(); }, [&](PViewNode n) { return tree.NextSelectedNode(n); }); },
         "A2 D"},
        {"cut or copy without a pending copy", [](TNamedTree& t, TBaseViewTree& tree) { return t.Walk([&] { return tree.FirstCutCopyNode(); }, [&](PViewNode n) { return tree.NextCutCopyNode(n); }); },
         ""},
        {"cut or copy", [](TNamedTree& t, TBaseViewTree& tree) {
             // Without tsCopyPending the walk yields nothing, although two nodes carry
             // nsCutOrCopy; the row before this one shows that.
             tree.ChangeTreeState({tsCopyPending}, {});
             return t.Walk([&] { return tree.FirstCutCopyNode(); }, [&](PViewNode n) { return tree.NextCutCopyNode(n); }); },
         "B1 D"},
    };
    for (const auto& c : cases) {
        TNamedTree t;
        // Two nodes are to be selected at the same time, which needs multi-selection.
        t.tree.TreeOptions()->SetSelectionOptions({toMultiSelect});
        t.tree.SetNodeSelected(t.A2, true);
        t.tree.SetNodeSelected(t.D, true);
        // The flag is set directly on the nodes. Both are uninitialised, so the row also shows
        // that the cut or copy walk does not skip such nodes.
        t.D->states.Include(nsCutOrCopy);
        t.B1->states.Include(nsCutOrCopy);
        EXPECT_EQ(c.walk(t, t.tree), c.expected) << c.name;
        t.tree.ChangeTreeState({}, {tsCopyPending});
    }
}

// The fixture leaves B1, C and D uninitialised, so a full initialising walk raises the count by 3
// and a raw one by 0. A node is initialised once, which is why every row gets a fresh tree.
TEST(TreeWalks, InitialisationCountsTellInitialisingFromRawWalks) {
    const struct {
        const char* name;
        std::function<void(TNamedTree&)> walk;
        int inits;
    } cases[] = {
        {"raw", [](TNamedTree& t) { for (PViewNode n = t.tree.FirstNodeRaw(); n; n = t.tree.NextNodeRaw(n)) {} }, 0},
        {"initialising", [](TNamedTree& t) { for (PViewNode n = t.tree.FirstNode(); n; n = t.tree.NextNode(n)) {} }, 3},
        {"visible raw", [](TNamedTree& t) { for (PViewNode n = t.tree.FirstVisibleNodeRaw(); n; n = t.tree.NextVisibleNodeRaw(n)) {} }, 0},
        // Only D: the hidden and the invisible branch are stepped over.
        {"visible", [](TNamedTree& t) { for (PViewNode n = t.tree.FirstVisibleNode(); n; n = t.tree.NextVisibleNode(n)) {} }, 1},
        {"for each raw", [](TNamedTree& t) { t.tree.ForEachNode(nullptr, [](auto...) {}); }, 0},
        {"for each initialising", [](TNamedTree& t) { t.tree.ForEachNode(nullptr, [](auto...) {}, nullptr, {}, true); }, 3},
    };
    for (const auto& c : cases) {
        TNamedTree t;
        c.walk(t);
        EXPECT_EQ(t.inits, c.inits) << c.name;
    }
}

TEST(TreeWalks, ChildrenAboveTurnsTheWalkIntoPostOrder) {
    TNamedTree t;
    // With this option children come before their parent, so A follows A1a, A1 and A2. The
    // defaults differ: FirstNodeRaw and both visible methods follow the option unasked, but
    // NextNodeRaw needs true as its second argument. First and next must agree, or the walk would
    // start in one order and go on in the other.
    t.SetPaintOption(toChildrenAbove, true);
    TBaseViewTree& tree = t.tree;
    EXPECT_EQ(t.Walk([&] { return tree.FirstNodeRaw(); }, [&](PViewNode n) { return tree.NextNodeRaw(n, true); }),
              "A1a A1 A2 A B1 B C D");
    EXPECT_EQ(t.Walk([&] { return tree.FirstVisibleNodeRaw(); }, [&](PViewNode n) { return tree.NextVisibleNodeRaw(n); }),
              "A1a A1 A2 A D");
    // Asked not to consider it, the walk stays in pre-order.
    EXPECT_EQ(t.Walk([&] { return tree.FirstNodeRaw(false); }, [&](PViewNode n) { return tree.NextNodeRaw(n); }),
              "A A1 A1a A2 B B1 C D");
    // In post-order A1a comes before its ancestor A, the reverse of the pre-order answer.
    EXPECT_EQ(tree.CompareWalkOrder(t.A1a, t.A, true), -1);
    ExpectTreeConsistent(tree);
}

TEST(TreeWalks, ShowingHiddenNodesPutsThemIntoTheVisibleWalk) {
    TNamedTree t;
    // B joins the walk but B1 does not, as showing a hidden node does not open its branch. The
    // tree is checked after switching the option on and again after switching it off, since both
    // directions have to keep its bookkeeping right.
    t.SetPaintOption(toShowHiddenNodes, true);
    EXPECT_EQ(t.Walk([&] { return t.tree.FirstVisibleNodeRaw(); }, [&](PViewNode n) { return t.tree.NextVisibleNodeRaw(n); }),
              "A A1 A1a A2 B D");
    ExpectTreeConsistent(t.tree);
    t.SetPaintOption(toShowHiddenNodes, false);
    ExpectTreeConsistent(t.tree);
}

TEST(TreeWalks, ForEachNodeFiltersAbortsAndWalksChildrenOnly) {
    TNamedTree t;
    TBaseViewTree& tree = t.tree;
    tree.TreeOptions()->SetSelectionOptions({toMultiSelect});
    for (PViewNode n : {t.A1, t.B1, t.C, t.D}) tree.SetNodeSelected(n, true);
    std::string met;
    auto collect = [&](TBaseViewTree*, PViewNode node, void*, bool&) { met += t.names[node] + " "; };
    // The state set is a filter: nodes without nsSelected are passed over and the walk goes on. A
    // walk that runs to its end returns null.
    EXPECT_EQ(tree.ForEachNode(nullptr, collect, nullptr, {nsSelected}), nullptr);
    EXPECT_EQ(met, "A1 B1 C D ");

    int visits = 0;
    // The callback raises the abort flag at the third visit, after A and A1, and the node it
    // stopped at is returned.
    PViewNode stopped = tree.ForEachNode(nullptr, [&](TBaseViewTree*, PViewNode, void*, bool& abort) { abort = ++visits == 3; });
    EXPECT_EQ(stopped, t.A1a);

    met.clear();
    // The last argument leaves out the start node but still goes below its direct children, so A1a
    // is met.
    tree.ForEachNode(t.A, collect, nullptr, {}, false, true);
    EXPECT_EQ(met, "A1 A1a A2 ");
    met.clear();
    tree.ForEachNode(t.A, collect);
    EXPECT_EQ(met, "A A1 A1a A2 ");
    met.clear();
    // D has no children, so nothing is met; the walk must not run on to other nodes.
    tree.ForEachNode(t.D, collect, nullptr, {}, false, true);
    EXPECT_EQ(met, "");

    // Changing the structure during a walk raises an assertion. The exception leaves through
    // ForEachNode, so tsIterating has to be cleared on that path too, or the tree would stay
    // locked against changes.
    EXPECT_THROW(tree.ForEachNode(nullptr, [&](TBaseViewTree* s, PViewNode n, void*, bool&) { s->RemoveNode(n); }),
                 EAssertionFailed);
    EXPECT_FALSE(tree.TreeStates().Contains(tsIterating));
    // The root node is internal and is refused as a starting point; null stands for the whole
    // tree.
    EXPECT_THROW(tree.ForEachNode(tree.RootNode(), collect), EAssertionFailed);

    TBaseViewTree empty(nullptr);
    EXPECT_EQ(empty.ForEachNode(nullptr, [&](auto...) { ADD_FAILURE(); }), nullptr);
    ExpectTreeConsistent(tree);
}

TEST(TreeWalks, CompareWalkOrderAndLevels) {
    TNamedTree t;
    TBaseViewTree& tree = t.tree;
    // The result is positive when the first node comes later in the walk, negative when it comes
    // earlier and 0 for the same node.
    EXPECT_EQ(tree.CompareWalkOrder(t.A1a, t.A), 1);
    EXPECT_EQ(tree.CompareWalkOrder(t.A, t.A1a), -1);
    EXPECT_EQ(tree.CompareWalkOrder(t.A1a, t.A1a), 0);
    EXPECT_LT(tree.CompareWalkOrder(t.A1a, t.B1), 0);
    EXPECT_GT(tree.CompareWalkOrder(t.D, t.A2), 0);
    EXPECT_THROW(tree.CompareWalkOrder(nullptr, t.A), EAssertionFailed);
    // Top-level nodes are level 0, so A1a, two steps below A, is level 2.
    EXPECT_EQ(tree.NodeLevel(t.A1a), 2u);
    EXPECT_TRUE(tree.IsDescendantOf(t.A1a, t.A));
    EXPECT_FALSE(tree.IsDescendantOf(t.A, t.A));
    // The search passes over B, which is not visible, and ends at the root.
    EXPECT_EQ(tree.VisibleParent(t.B1), tree.RootNode());
    EXPECT_THROW(tree.NextNode(tree.RootNode()), EAssertionFailed);
}

TEST(TreeWalks, LevelDifferenceCountsFromTheFirstNodeToTheSecond) {
    TNamedTree t;
    TBaseViewTree& tree = t.tree;
    // The result is the level of the second node minus that of the first: from A1a to A it is 0 -
    // 2 = -2. The root counts as level 0 like A, so root to A1 gives 1 and not 2.
    const struct {
        const char* name;
        PViewNode node1, node2;
        int difference;
    } cases[] = {
        {"down two levels", t.A, t.A1a, 2},
        {"up two levels", t.A1a, t.A, -2},
        {"cousins", t.A1, t.B1, 0},
        {"the node itself", t.A1a, t.A1a, 0},
        {"the root stands with the top level", tree.RootNode(), t.A1, 1},
    };
    for (const auto& c : cases) EXPECT_EQ(tree.LevelDifference(c.node1, c.node2), c.difference) << c.name;
    // Each argument is null once. Only the start of the message is compared, which leaves its
    // remainder free to vary.
    for (auto [node1, node2] : {std::pair{PViewNode{}, t.A}, std::pair{t.A, PViewNode{}}}) {
        try {
            tree.LevelDifference(node1, node2);
            ADD_FAILURE() << "nothing raised";
        } catch (const EAssertionFailed& e) {
            EXPECT_TRUE(e.Message().Std().starts_with(u"Both nodes must be Assigned.")) << e.Message();
        }
    }
}

// Children of one parent with keys; the comparison orders by key only, so equal keys show stability.
struct TKeyedChildren {
    TBaseViewTree tree{nullptr};
    std::map<PViewNode, int> keys;
    std::vector<PViewNode> made;
    // Lets a test write its keys in braces, including the empty t{}, which relies on this
    // constructor because there is no default one.
    explicit TKeyedChildren(std::initializer_list<int> childKeys) : TKeyedChildren(std::vector<int>(childKeys)) {}
    explicit TKeyedChildren(const std::vector<int>& childKeys) {
        tree.SetNodeDataSize(sizeof(void*));
        for (int key : childKeys) {
            made.push_back(tree.AddChildNode(nullptr));
            keys[made.back()] = key;
        }
        // The keys used here are small, so the subtraction cannot overflow. A node without an
        // entry gets key 0 through operator[].
        tree.OnCompareNodes = [this](TBaseViewTree*, PViewNode a, PViewNode b, TColumnIndex, int& result) {
            result = keys[a] - keys[b];
        };
    }
    // Members are destroyed in reverse order, so the tree outlives keys. Clearing the handler
    // keeps it from reaching into a destroyed map while the tree is torn down.
    ~TKeyedChildren() { tree.OnCompareNodes = {}; }
    // Positions in the original order, as the children stand now.
    std::vector<int> Order(PViewNode parent = nullptr) {
        std::vector<int> order;
        uint32_t index = 0;
        for (PViewNode n = tree.FirstChildNode(parent); n; n = n->nextSibling) {
            // Sorting relinks the siblings, so their stored indexes must be renumbered to 0, 1, 2
            // and so on; every call checks this along the way.
            EXPECT_EQ(n->index, index++);
            order.push_back(int(std::find(made.begin(), made.end(), n) - made.begin()));
        }
        return order;
    }
};

TEST(TreeSorting, TheMergeSortIsStableInBothDirections) {
    // Key 1 stands at positions 1 and 4, key 2 at 3 and 6, key 3 at 0, 2 and 5. Descending swaps
    // the groups but keeps the order within each, so it is not the ascending result read
    // backwards.
    TKeyedChildren t{3, 1, 3, 2, 1, 3, 2};
    t.tree.SortChildren(nullptr, 0, sdAscending);
    EXPECT_EQ(t.Order(), (std::vector<int>{1, 4, 3, 6, 0, 2, 5}));
    t.tree.SortChildren(nullptr, 0, sdDescending);
    EXPECT_EQ(t.Order(), (std::vector<int>{0, 2, 5, 3, 6, 1, 4}));
    // The parent's link to its last child has to follow the sort as well.
    EXPECT_EQ(t.tree.RootNode()->lastChild, t.made[4]);
    ExpectTreeConsistent(t.tree);
}

TEST(TreeSorting, ManyEqualKeysKeepTheirOrderInBothDirections) {
    // The fixed seed gives the same keys in every run. With 7 distinct keys among 1500 children,
    // each key repeats about 200 times.
    std::mt19937 random(11);
    std::vector<int> childKeys(1500);
    for (int& key : childKeys) key = int(random() % 7);
    for (TSortDirection direction : {sdAscending, sdDescending}) {
        TKeyedChildren t(childKeys);
        std::vector<int> expected(childKeys.size());
        std::iota(expected.begin(), expected.end(), 0);
        // Positions are sorted as the reference. Descending compares with > instead of reversing
        // the ascending result, which would turn equal keys round.
        std::stable_sort(expected.begin(), expected.end(), [&](int a, int b) {
            return direction == sdAscending ? childKeys[a] < childKeys[b] : childKeys[a] > childKeys[b];
        });
        t.tree.SortChildren(nullptr, 0, direction);
        EXPECT_EQ(t.Order(), expected) << int(direction);
        ExpectTreeConsistent(t.tree);
    }
}

TEST(TreeSorting, SiblingsChangedWhileInitialisingAreSortedAsTheyStandThen) {
    TKeyedChildren t{4, 3, 2, 1};
    TBaseViewTree& tree = t.tree;
    // Marked uninitialised, the nodes are initialised by the sort itself before it compares them,
    // and that is when the handler below runs.
    for (PViewNode n : t.made) n->states.Exclude(nsInitialized);
    PViewNode removed = t.made[3];
    tree.OnInitNode = [&](TBaseViewTree*, PViewNode, PViewNode node, TViewNodeInitStates&) {
        // Initialising the first child removes the last one. A sort that had listed the siblings
        // beforehand would still hold the removed node; keys 4, 3 and 2 remain and come out as
        // positions 2, 1, 0.
        if (node == t.made[0]) tree.RemoveNode(removed);
    };
    tree.SortChildren(nullptr, 0, sdAscending);
    tree.OnInitNode = {};
    EXPECT_EQ(t.Order(), (std::vector<int>{2, 1, 0}));
    ExpectTreeConsistent(tree);
}

// A missing handler and one that always answers 0 both mean "equal". Descending must not reverse
// the children in that case.
TEST(TreeSorting, WithoutAnAnswerTheOrderStays) {
    for (bool handler : {false, true}) {
        for (TSortDirection direction : {sdAscending, sdDescending}) {
            TKeyedChildren t{5, 4, 3, 2, 1};
            if (handler) t.tree.OnCompareNodes = [](TBaseViewTree*, PViewNode, PViewNode, TColumnIndex, int& r) { r = 0; };
            else t.tree.OnCompareNodes = {};
            t.tree.SortChildren(nullptr, 0, direction);
            EXPECT_EQ(t.Order(), (std::vector<int>{0, 1, 2, 3, 4})) << handler << int(direction);
        }
    }
}

TEST(TreeSorting, SortAllLevelsLeavesUninitialisedBranchesAlone) {
    TKeyedChildren t{2, 1};
    TBaseViewTree& tree = t.tree;
    PViewNode first = t.made[0];
    PViewNode second = t.made[1];
    for (int key : {9, 8, 7}) t.keys[tree.AddChildNode(first)] = key; // the parent is initialised by adding
    tree.ChangeChildCount(second, 3);                                    // never initialised
    int key = 3;
    // The children get 3, 2, 1, which is out of order, so a sort of this branch would show.
    for (PViewNode n = second->firstChild; n; n = n->nextSibling) t.keys[n] = key--;
    // The false keeps the sort from initialising nodes. The top level is still ordered and second
    // moves to the front with key 1, but its own children keep key 3 first.
    tree.SortAllLevels(0, sdAscending, false);
    EXPECT_EQ(tree.RootNode()->firstChild, second);
    EXPECT_EQ(t.keys[first->firstChild], 7);
    EXPECT_EQ(t.keys[second->firstChild], 3) << "the uninitialised branch was sorted";
    ExpectTreeConsistent(tree);
}

TEST(TreeSorting, AutoSortSortsAfterAddingOnlyOutsideBrackets) {
    TKeyedChildren t{};
    TBaseViewTree& tree = t.tree;
    tree.TreeOptions()->SetAutoOptions(tree.TreeOptions()->AutoOptions() + TVTAutoOptions{toAutoSort});
    // A new node takes its key when it is initialised, which the sort does before comparing.
    std::vector<int> pending = {5, 2, 8, 1};
    // Keys are handed out in the order of initialisation: 5 and 2 to the first two nodes, then 8
    // and 1. Each of the four nodes must be initialised exactly once, or the list would run empty.
    tree.OnInitNode = [&](TBaseViewTree*, PViewNode, PViewNode node, TViewNodeInitStates&) {
        t.keys[node] = pending.front();
        pending.erase(pending.begin());
    };
    auto keysInOrder = [&] {
        std::vector<int> result;
        for (PViewNode n = tree.RootNode()->firstChild; n; n = n->nextSibling) result.push_back(t.keys[n]);
        return result;
    };
    tree.AddChildNode(nullptr);
    tree.AddChildNode(nullptr);
    EXPECT_EQ(keysInOrder(), (std::vector<int>{2, 5}));
    tree.BeginTreeUpdate();
    tree.AddChildNode(nullptr);
    PViewNode last = tree.AddChildNode(nullptr);
    // No sort runs inside the bracket to initialise the new nodes, so it is done by hand. The
    // earlier one goes first to receive 8, leaving 1 for the last.
    tree.InitializeSubtree(tree.RootNode()->lastChild->prevSibling, false);
    tree.InitializeSubtree(last, false);
    EXPECT_EQ(keysInOrder(), (std::vector<int>{2, 5, 8, 1})) << "sorted inside a bracket";
    // Closing the bracket makes up for the sort that was held back.
    tree.EndTreeUpdate();
    EXPECT_EQ(keysInOrder(), (std::vector<int>{1, 2, 5, 8}));
    // The handler refers to pending, which is destroyed before the tree, so it must not stay
    // attached.
    tree.OnInitNode = {};
    ExpectTreeConsistent(tree);
}

} // namespace
