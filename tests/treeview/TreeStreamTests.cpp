// The tree stream: the sizes of what is written, round trips of structure and
// states, user and caption chunks, version-1 streams, and corrupt input that
// must end in its error without a hang, a crash or a huge allocation.

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "TreeRecount.h"
#include "TreeStreamBytes.h"
#include "treeview/TreeErrors.h"
#include "treeview/ViewStringTree.h"

namespace {

// Copies the bytes instead of casting the pointer, because offsets such as 49 are not aligned for
// an int32_t. There is no range check, so callers assert the size of the buffer first.
int32_t Int32At(const TBytes& bytes, size_t offset) {
    int32_t value;
    std::memcpy(&value, bytes.data() + offset, 4);
    return value;
}

TBytes Saved(TBaseViewTree& tree) {
    TBytesStream stream;
    tree.SaveTree(stream);
    return stream.Bytes();
}

// Errors from LoadTree pass through to the caller, which the tests on corrupt input rely on.
void Load(TBaseViewTree& tree, const TStreamBytes& bytes) {
    TBytesStream stream = StreamOf(bytes);
    tree.LoadTree(stream);
}

// Each node in tree order: level, states, height, check state and type.
std::string Describe(TBaseViewTree& tree) {
    // Two trees with equal strings agree in shape and in these fields; texts, node data and
    // pointers are not covered. A node at level 0 with state word 128, height 18 and both check
    // values 0 reads "0:128/18/0/0".
    std::string text;
    for (PViewNode node = tree.FirstNodeRaw(); node; node = tree.NextNodeRaw(node)) {
        text += std::to_string(tree.NodeLevel(node)) + ":" + std::to_string(node->states.Word()) + "/" +
                std::to_string(node->nodeHeight) + "/" + std::to_string(int(node->checkState)) + "/" +
                std::to_string(int(node->checkType)) + " ";
    }
    return text;
}

// A string tree whose texts live in a map; new texts from a stream land there too.
struct TTextTree {
    TViewStringTree tree{nullptr};
    std::map<PViewNode, String> texts;
    // Both handlers capture this, so a TTextTree must not be copied or moved once it is built.
    TTextTree() {
        tree.OnGetText = [this](TBaseViewTree*, PViewNode node, TColumnIndex, TVSTTextType, String& text) {
            // Looks the node up with count first, because indexing the map would insert an empty
            // entry. Tests use the presence of an entry to tell whether the stream delivered a
            // text.
            text = texts.count(node) ? texts[node] : String();
        };
        tree.OnNewText = [this](TBaseViewTree*, PViewNode node, TColumnIndex, const String& text) {
            texts[node] = text;
        };
    }
};

} // namespace

TEST(TreeStream, AnEmptyTreeSavesItsMagicAndACountOfZeroAndLoadsBackEmpty) {
    TBaseViewTree tree(nullptr);
    const TBytes bytes = Saved(tree);
    // The magic is six UTF-16 units, 12 bytes, and the count of top-level nodes adds 4.
    ASSERT_EQ(bytes.size(), 16u);
    EXPECT_EQ(TStreamBytes(bytes.begin(), bytes.end()), Concat({Magic(), Int32(0)}));
    TBaseViewTree other(nullptr);
    // The target starts with a node of its own, so ending at zero shows that loading replaces the
    // old content instead of adding to it.
    other.AddChildNode(nullptr);
    Load(other, TStreamBytes(bytes.begin(), bytes.end()));
    EXPECT_EQ(other.TotalCount(), 0u);
}

TEST(TreeStream, OneNodeSavesANodeChunkOf25HoldingABaseChunkOf17AndACaptionOnlyForText) {
    TBaseViewTree plain(nullptr);
    plain.AddChildNode(nullptr);
    const TBytes bytes = Saved(plain);
    // The magic and count take 16 bytes, the node chunk header 8 and its body 25. That body is a
    // base chunk header of 8 plus 17 bytes: child count 4, height 4, states 2, align, check state
    // and check type 1 each, and 4 reserved.
    ASSERT_EQ(bytes.size(), 16u + 8 + 25);
    EXPECT_EQ(Int32At(bytes, 12), 1); // count
    EXPECT_EQ(Int32At(bytes, 16), 1); // node chunk
    EXPECT_EQ(Int32At(bytes, 20), 25);
    EXPECT_EQ(Int32At(bytes, 24), 2); // base chunk
    EXPECT_EQ(Int32At(bytes, 28), 17);

    TTextTree strings;
    PViewNode titled = strings.tree.AddChildNode(nullptr);
    strings.texts[titled] = u"Hi";
    strings.tree.AddChildNode(nullptr); // no text: no caption chunk
    const TBytes withText = Saved(strings.tree);
    // "Hi" is two UTF-16 units, so its caption chunk has a header of 8 and a body of 4. The first
    // node grows by 12 to 37, while the second keeps its plain 25.
    ASSERT_EQ(withText.size(), 16u + (8 + 25 + 8 + 4) + (8 + 25));
    EXPECT_EQ(Int32At(withText, 20), 25 + 12);
    // The caption chunk follows the base chunk inside the node chunk, at offset 16 + 8 + 25 = 49.
    // Its type is 3 and its size of 4 stands at offset 53.
    EXPECT_EQ(Int32At(withText, 16 + 8 + 25), 3);
    EXPECT_EQ(Int32At(withText, 16 + 8 + 25 + 4), 4);

    TTextTree loaded;
    Load(loaded.tree, TStreamBytes(withText.begin(), withText.end()));
    ASSERT_EQ(loaded.tree.RootNodeCount(), 2u);
    EXPECT_EQ(loaded.texts[loaded.tree.RootNode()->firstChild], String(u"Hi"));
    // No entry means that OnNewText was not raised for the node without a caption chunk; an empty
    // text would have left one.
    EXPECT_EQ(loaded.texts.count(loaded.tree.RootNode()->lastChild), 0u);
}

TEST(TreeStream, UserChunksRoundTripAndReadingGoesOnAtTheChunkEndWhateverTheHandlerRead) {
    TBaseViewTree source(nullptr);
    // Reserves room for one int32_t in each node. It has to come before the nodes are added and
    // their data is written.
    source.SetNodeDataSize(4);
    for (int32_t value : {7, 8, 9}) *static_cast<int32_t*>(source.NodeData(source.AddChildNode(nullptr))) = value;
    source.OnSaveNode = [](TBaseViewTree* sender, PViewNode node, TStream& stream) {
        const int32_t value = *static_cast<int32_t*>(sender->NodeData(node));
        if (value == 8) return; // nothing written: no user chunk
        stream.WriteBuffer(&value, 4);
        stream.WriteBuffer(&value, 4); // a second copy the reader leaves alone
    };
    const TBytes bytes = Saved(source);
    // Three nodes take 33 bytes each, and the nodes with 7 and 9 add a user chunk of 8 header and
    // 8 body bytes, which makes 16 + 99 + 32 = 147.
    EXPECT_EQ(bytes.size(), 16u + 3 * (8 + 25) + 2 * (8 + 8));

    TBaseViewTree target(nullptr);
    target.SetNodeDataSize(4);
    std::vector<int32_t> read;
    target.OnLoadNode = [&](TBaseViewTree* sender, PViewNode node, TStream& stream) {
        int32_t value;
        // Reads only the first 4 of the 8 bytes in the chunk. If loading went on from here instead
        // of from the chunk end, the second copy would be taken for the next chunk header.
        stream.ReadBuffer(&value, 4);
        *static_cast<int32_t*>(sender->NodeData(node)) = value;
        read.push_back(value);
    };
    Load(target, TStreamBytes(bytes.begin(), bytes.end()));
    // The value 8 is missing because OnLoadNode is raised only for nodes that have a user chunk,
    // yet all three nodes are still created.
    EXPECT_EQ(read, (std::vector<int32_t>{7, 9}));
    EXPECT_EQ(target.RootNodeCount(), 3u);
}

TEST(TreeStream, AVersionOneStreamIsReadToItsEndWithItsStateByteRule) {
    // A version-1 base body has 12 bytes: child count, height, a single state byte, align, check
    // state and check type. It lacks the second state byte and the reserved bytes of version 2.
    const auto v1Node = [](uint8_t stateByte) {
        TStreamBytes body = Int32(0);
        AppendInt32(body, 20);
        body.insert(body.end(), {stateByte, 50, 0, 0});
        return Chunk(1, Chunk(2, body));
    };
    TBaseViewTree tree(nullptr);
    // This is a copy of the options, so the change takes effect only when it is written back.
    // Multi-selection is needed because a loaded node would otherwise lose its selection.
    auto selection = tree.TreeOptions()->SelectionOptions();
    selection.Include(toMultiSelect);
    tree.TreeOptions()->SetSelectionOptions(selection);
    // Bit 7 of a version-1 state byte meant "selected"; without it the node is visible.
    Load(tree, Concat({Magic(1), v1Node(0x80 | 0x01), v1Node(0x01), v1Node(0x01)}));
    // The stream has no node count after the magic; the reader finds the three nodes by going on
    // until the bytes run out.
    ASSERT_EQ(tree.RootNodeCount(), 3u);
    PViewNode first = tree.RootNode()->firstChild;
    EXPECT_TRUE(first->states.Contains(nsSelected));
    EXPECT_FALSE(first->states.Contains(nsVisible));
    EXPECT_TRUE(first->nextSibling->states.Contains(nsVisible));
    EXPECT_FALSE(first->nextSibling->states.Contains(nsSelected));
    EXPECT_EQ(first->nextSibling->nodeHeight, 20u);
    // The recount also compares the selection array with the nsSelected bits, so a bit that was
    // loaded without entering the node in the array would show up here.
    ExpectTreeConsistent(tree);
}

TEST(TreeStream, LoadingRaisesNodeCopiedWithNilOnce) {
    TBaseViewTree source(nullptr);
    // Two nodes, one inside the other, so an event raised per node or per level would be seen more
    // than once.
    source.AddChildNode(source.AddChildNode(nullptr));
    const TBytes bytes = Saved(source);
    TBaseViewTree target(nullptr);
    std::vector<PViewNode> copied;
    target.OnNodeCopied = [&](TBaseViewTree*, PViewNode node) { copied.push_back(node); };
    Load(target, TStreamBytes(bytes.begin(), bytes.end()));
    EXPECT_EQ(copied, std::vector<PViewNode>{nullptr});
}

TEST(TreeStream, AThreeLevelTreeComesBackWithItsStructureAndStates) {
    for (bool multiSelect : {false, true}) {
        SCOPED_TRACE(multiSelect ? "multi-select" : "single select");
        const auto build = [multiSelect](TBaseViewTree& tree) {
            auto selection = tree.TreeOptions()->SelectionOptions();
            if (multiSelect) selection.Include(toMultiSelect);
            tree.TreeOptions()->SetSelectionOptions(selection);
        };
        TBaseViewTree source(nullptr);
        build(source);
        PViewNode a = source.AddChildNode(nullptr);
        PViewNode a1 = source.AddChildNode(a);
        PViewNode a1x = source.AddChildNode(a1);
        source.AddChildNode(a1);
        PViewNode a2 = source.AddChildNode(a);
        PViewNode b = source.AddChildNode(nullptr);
        PViewNode b1 = source.AddChildNode(b);
        source.AddChildNode(nullptr);
        // Both a and a1 are expanded so that their children count as rows and add to the heights
        // above them, while b stays collapsed. Hiding a2 and making b1 invisible then covers the
        // two separate ways a node can drop out.
        source.ToggleExpanded(a);
        source.ToggleExpanded(a1);
        source.SetNodeHidden(a2, true);
        source.SetNodeVisibility(b1, false);
        // A height unlike that of the other nodes has to travel up through a1 and a into
        // totalHeight, which the recount of the loaded tree checks.
        source.ChangeNodeHeight(a1x, 30);
        source.SetCheckType(a1x, ctCheckBox);
        source.ApplyCheckState(a1x, csCheckedNormal);
        source.SetCheckType(b, ctTriStateCheckBox);
        source.ApplyCheckState(b, csMixedNormal);
        source.SelectNode(a1x);
        if (multiSelect) source.SelectNode(b);
        const TBytes bytes = Saved(source); // initialises every node (toInitOnSave)
        // The description has to be taken after saving: initialising the nodes can change their
        // states, and an earlier string would not match what the stream holds.
        const std::string before = Describe(source);

        TBaseViewTree target(nullptr);
        build(target);
        // Must be gone after loading, or it would appear as an extra node in the description.
        target.AddChildNode(nullptr);
        Load(target, TStreamBytes(bytes.begin(), bytes.end()));
        ExpectTreeConsistent(target);
        if (multiSelect) {
            EXPECT_EQ(Describe(target), before);
            EXPECT_EQ(target.SelectedCount(), 2u);
        } else {
            // Without multi-selection no loaded node is selected.
            EXPECT_EQ(target.SelectedCount(), 0u);
            // The source still has a1x selected, and that bit is part of the state word. Clearing
            // it makes the two descriptions comparable.
            source.EmptySelection();
            EXPECT_EQ(Describe(target), Describe(source));
        }
        EXPECT_EQ(target.VisibleCount(), source.VisibleCount());
    }
}

TEST(TreeStream, LoadedNodesKeepNoTransientStateBit) {
    TBaseViewTree tree(nullptr);
    // The state word has every bit set except bit 8, so each transient bit arrives set and has to
    // be removed by the loader.
    Load(tree, Concat({Magic(), Int32(1), NodeChunk({}, 0xFFFF & ~(1u << 8))}));
    ASSERT_EQ(tree.RootNodeCount(), 1u);
    // Taken as a copy, so the checks look at the states as loaded, whatever happens to the node
    // later.
    const TNodeStates states = tree.RootNode()->firstChild->states;
    for (TNodeState transient : {nsChecking, nsCutOrCopy, nsDeleting, nsFreeNotify, nsClearing, nsToggling,
                                 nsHeightMeasured}) {
        EXPECT_FALSE(states.Contains(transient)) << int(transient);
    }
    // Shows that the loader masks single bits and does not simply drop the whole state word.
    EXPECT_TRUE(states.Contains(nsExpanded));
    ExpectTreeConsistent(tree);
    // A loaded node toggles (a kept nsToggling would refuse).
    tree.ToggleExpanded(tree.RootNode()->firstChild);
    EXPECT_FALSE(tree.Expanded(tree.RootNode()->firstChild));
}

namespace {

// Nesting of Depth node chunks, each the only child of the one before.
TStreamBytes DeepNesting(int depth) {
    TStreamBytes bytes = Concat({Magic(), Int32(1)});
    // The node header, the base header and the base body. Children lie inside the base chunk of
    // their parent, so each level adds exactly these 33 bytes.
    constexpr int kLevelSize = 8 + 8 + 17;
    bytes.reserve(bytes.size() + size_t(depth) * kLevelSize);
    for (int level = 0; level < depth; ++level) {
        // The bytes from this level's first header to the end of the stream, so both sizes are
        // known without building the inner levels first. With depth 2, level 0 has 66 and
        // announces 58 and 50; level 1 has 33 and announces 25 and 17, the sizes of a single node.
        const int32_t below = (depth - level) * kLevelSize;
        AppendInt32(bytes, 1);
        AppendInt32(bytes, below - 8);
        AppendInt32(bytes, 2);
        AppendInt32(bytes, below - 16);
        // Every level announces one child except the innermost, where the nesting has to end.
        const TStreamBytes body = BaseBody(level + 1 < depth ? 1 : 0);
        bytes.insert(bytes.end(), body.begin(), body.end());
    }
    return bytes;
}

} // namespace

TEST(TreeStream, CorruptInputEndsInItsError) {
    TStreamBytes wrongMagic = Magic();
    // Index 2 is the low byte of the second unit, so this turns the V into a W and leaves the rest
    // of the magic intact.
    wrongMagic[2] = 'W';
    TStreamBytes elevenBytes = Magic();
    // One byte less than the full magic of 12.
    elevenBytes.resize(11);
    const TStreamBytes head = Concat({Magic(), Int32(1)});
    // In the cases below, 2002 and 2003 concern the magic and its version and 2004 means that the
    // bytes run out. 2005 means that an expected node is not there, and 2006 that the size or
    // content of a chunk does not fit.
    const struct {
        const char* name;
        TStreamBytes bytes;
        int error;
        // Set where the stream fails before its magic is accepted. For later failures the old
        // content may already be gone, so only consistency is required.
        bool noTreeStream; // the tree stays as it was
    } cases[] = {
        {"11 bytes", elevenBytes, 2004, true},
        {"wrong magic", wrongMagic, 2002, true},
        {"version 3", Magic(3), 2003, true},
        {"no count", Magic(), 2004, false},
        {"missing node chunk", Concat({head, Chunk(2, BaseBody(0))}), 2005, false},
        {"count beyond the nodes", Concat({Magic(), Int32(2), NodeChunk(), Int32(1)}), 2005, false},
        {"extra data inside a node", Concat({head, Chunk(1, Concat({Chunk(2, BaseBody(0)), Int32(5)}))}), 2006,
         false},
        {"extra data inside a base chunk", Concat({head, Chunk(1, Chunk(2, Concat({BaseBody(0), Int32(5)})))}),
         2006, false},
        {"two children announced, one present", Concat({head, Chunk(1, Chunk(2, Concat({BaseBody(2), NodeChunk()})))}),
         2005, false},
        {"negative node chunk size", Concat({head, ChunkSized(1, Chunk(2, BaseBody(0)), -8)}), 2006, false},
        {"negative inner chunk size", Concat({head, Chunk(1, ChunkSized(2, BaseBody(0), -100))}), 2006, false},
        {"oversized node chunk", Concat({head, ChunkSized(1, Chunk(2, BaseBody(0)), 1 << 30)}), 2004, false},
        {"base chunk past its node", Concat({head, Chunk(1, ChunkSized(2, BaseBody(0), 40))}), 2004, false},
        {"short base chunk", Concat({head, Chunk(1, Chunk(2, Int32(0)))}), 2006, false},
        {"child count 2^31", Concat({head, Chunk(1, Chunk(2, BaseBody(0x80000000u)))}), 2005, false},
        {"check state out of range", Concat({head, Chunk(1, Chunk(2, BaseBody(0, 18, 0x80, 9)))}), 2006, false},
        {"100,000 levels", DeepNesting(100000), 2006, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TBaseViewTree tree(nullptr);
        tree.AddChildNode(nullptr);
        try {
            Load(tree, c.bytes);
            // Records the failure without leaving the test, so the checks on the tree below and
            // the remaining cases still run.
            ADD_FAILURE() << "nothing raised";
        } catch (const EViewTreeError& e) {
            // Only EViewTreeError is caught. Anything else, such as a failed allocation for the
            // chunk that announces 1 << 30 bytes, leaves the loop and fails the test.
            EXPECT_EQ(e.HelpContext(), c.error);
        }
        if (c.noTreeStream) {
            EXPECT_EQ(tree.TotalCount(), 1u);
        }
        // A tree that was only partly loaded must still have correct counts, links and references,
        // since its owner can go on using it after the error.
        ExpectTreeConsistent(tree);
    }
}

TEST(TreeStream, AnOddCaptionIsCorrupt) {
    TTextTree strings;
    // Three bytes cannot be split into whole UTF-16 units.
    const TStreamBytes caption = Chunk(3, TStreamBytes{'a', 0, 'b'});
    try {
        Load(strings.tree, Concat({Magic(), Int32(1), Chunk(1, Concat({Chunk(2, BaseBody(0)), caption}))}));
        ADD_FAILURE() << "nothing raised";
    } catch (const EViewTreeError& e) {
        EXPECT_EQ(e.HelpContext(), 2006);
    }
    // The caption has to be refused before OnNewText is raised, so no half-read text reaches the
    // map.
    EXPECT_TRUE(strings.texts.empty());
}

TEST(TreeStream, NestingWithinTheLimitLoads) {
    TBaseViewTree tree(nullptr);
    // Together with the case of 100,000 levels this brackets the nesting limit from below. The
    // recount calls itself once per level, so the depth used here also decides how much stack the
    // check needs.
    Load(tree, DeepNesting(1000));
    EXPECT_EQ(tree.TotalCount(), 1000u);
    ExpectTreeConsistent(tree);
}
