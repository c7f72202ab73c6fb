// The tree stream: saving nodes as chunks and loading them back. Loading
// trusts nothing it reads: chunk sizes are checked against the enclosing
// chunk and the stream, child counts against the bytes left, nesting against
// a limit, and the counts of the tree are settled even when a read fails
// half way, so the nodes read so far stay usable.

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/rtl/Streams.h"
#include "treeview/BaseViewTree.h"
#include "treeview/TreeStreamFormat.h"

using namespace tree_stream;

namespace {

// The nodes of Node's subtree, Node first, in tree order; without recursion.
template <class Visit>
void VisitLoadedSubtree(PViewNode node, Visit visit) {
    // Goes down first, then to the next sibling, climbing while there is none. The climb tests for
    // node before looking at siblings, so the walk never leaves the subtree. The links are read
    // after visit returns, so visit must leave them alone.
    for (PViewNode run = node;;) {
        visit(run);
        if (run->firstChild) {
            run = run->firstChild;
            continue;
        }
        while (run != node && !run->nextSibling) run = run->parent;
        if (run == node) return;
        run = run->nextSibling;
    }
}

// Appends a fresh node to Parent's children without touching any count above Parent.
void LinkLoadedChild(PViewNode parent, PViewNode child) {
    // The counts above stay stale until SettleLoadedSubtree recounts the whole loaded subtree, so
    // each node need not climb to the root.
    child->parent = parent;
    child->prevSibling = parent->lastChild;
    child->index = parent->lastChild ? parent->lastChild->index + 1 : 0;
    if (parent->lastChild) parent->lastChild->nextSibling = child;
    else parent->firstChild = child;
    parent->lastChild = child;
    ++parent->childCount;
}

// Narrows the readable range to a chunk (one level deeper) until the scope ends.
template <class Bounds>
class TReadBoundsScope {
public:
    // The copy in outer_ is taken before the bounds are narrowed, and the destructor writes it
    // back whole. This also happens when a read throws in a nested chunk.
    TReadBoundsScope(Bounds& bounds, int64_t chunkEnd, int deeper) : bounds_(bounds), outer_(bounds) {
        bounds.chunkEnd = chunkEnd;
        bounds.depth += deeper;
    }
    ~TReadBoundsScope() { bounds_ = outer_; }
    TReadBoundsScope(const TReadBoundsScope&) = delete;
    TReadBoundsScope& operator=(const TReadBoundsScope&) = delete;

private:
    Bounds& bounds_;
    const Bounds outer_;
};

} // namespace

// With a node, writes a count of 1 and that subtree. Without one, writes the number of top-level
// nodes and each of them in turn; the hidden root itself gets no chunk.
void TBaseViewTree::SaveTree(TStream& stream, PViewNode node) {
    stream.WriteBuffer(kMagic, kMagicSize);
    if (node) {
        WriteInt32(stream, 1);
        WriteNodeChunk(stream, node);
        return;
    }
    WriteInt32(stream, int32_t(root_->childCount));
    for (PViewNode child = root_->firstChild; child; child = child->nextSibling) WriteNodeChunk(stream, child);
}

void TBaseViewTree::SaveTreeToFile(const String& fileName) {
    TFileStream file(fileName, fmCreate);
    SaveTree(file);
}

void TBaseViewTree::WriteNodeChunk(TStream& stream, PViewNode node) {
    // This must come before the chunk is written: WriteNodeChunks stores no children for an
    // uninitialised node, and children not yet created would be missing from the stream.
    if (HasOption(toInitOnSave)) {
        if (!node->states.Contains(nsInitialized)) InitializeNode(node);
        if (node->states.Contains(nsHasChildren) && node->childCount == 0) InitializeChildren(node);
    }
    const int64_t start = OpenChunk(stream, kNodeChunk);
    WriteNodeChunks(stream, node);
    CloseChunk(stream, start);
}

void TBaseViewTree::WriteNodeChunks(TStream& stream, PViewNode node) {
    // An uninitialised node is stored with a child count of 0, and the same flag skips the child
    // loop below, so count and chunks agree.
    const bool withChildren = node->states.Contains(nsInitialized);
    const int64_t base = OpenChunk(stream, kBaseChunk);
    const uint32_t childCount = withChildren ? node->childCount : 0;
    const uint32_t height = node->nodeHeight;
    const uint16_t states = PersistentStates(node->states.Word());
    // The fixed part is 4 + 4 + 2 + 3 + 4 = 17 bytes, and ReadBaseChunk picks the fields out by
    // offset. Order and widths must match there.
    const uint8_t bytes[3] = {node->align, uint8_t(node->checkState), uint8_t(node->checkType)};
    const uint32_t reserved = 0;
    stream.WriteBuffer(&childCount, 4);
    stream.WriteBuffer(&height, 4);
    stream.WriteBuffer(&states, 2);
    stream.WriteBuffer(bytes, 3);
    stream.WriteBuffer(&reserved, 4);
    // The children go inside the base chunk, before it is closed, so its size covers the whole
    // subtree below the node.
    if (withChildren)
        for (PViewNode child = node->firstChild; child; child = child->nextSibling) WriteNodeChunk(stream, child);
    CloseChunk(stream, base);

    if (!OnSaveNode) return;
    const int64_t user = OpenChunk(stream, kUserChunk);
    OnSaveNode(this, node, stream);
    // OpenChunk returns the position of the header, so a position past user plus the header size
    // means that the handler wrote data.
    if (stream.Position() > user + kChunkHeaderSize) {
        CloseChunk(stream, user);
        return;
    }
    // Nothing written: the header goes again.
    stream.SetPosition(user);
    // Cuts the stream only if the empty header is its very end. When older content lies behind,
    // the stream keeps its length and the next write goes over the header.
    if (stream.Size() == user + kChunkHeaderSize) stream.SetSize(user);
}

void TBaseViewTree::LoadTree(TStream& stream) {
    if (ReadOnly()) return;
    const int64_t size = stream.Size();
    // Size, magic and version are checked before ClearTree, so a stream refused here leaves the
    // present tree as it was.
    if (size - stream.Position() < kMagicSize) RaiseTreeError(TTreeError::StreamTooShort);
    char16_t magic[kMagicUnits];
    stream.ReadBuffer(magic, kMagicSize);
    // The version unit is left out of the comparison and is read separately below.
    for (int unit : {0, 1, 2, 5})
        if (magic[unit] != kMagic[unit]) RaiseTreeError(TTreeError::WrongStreamFormat);
    const int version = magic[kMagicVersionUnit];
    if (version > kVersion) RaiseTreeError(TTreeError::UnknownStreamVersion);

    ClearTree();
    BeginTreeUpdate();
    try {
        int64_t remaining = -1; // version 1: read to the end
        if (version == kVersion) {
            if (size - stream.Position() < 4) RaiseTreeError(TTreeError::StreamTooShort);
            // Read as unsigned: a negative value would count as the "read to the end" mark,
            // because only a positive number is counted down.
            remaining = uint32_t(ReadInt32(stream));
        }
        // Stops at the end of the stream even if the count promises more nodes, and reads nothing
        // for a count of 0.
        while (stream.Position() < size && remaining != 0) {
            PViewNode node = NewNode();
            // The node is connected while still empty, so the tree already counts it.
            // AddNodeFromStream then has to add only what loading changes.
            ConnectNode(node, root_, amAddChildLast);
            AddNodeFromStream(stream, version, node);
            if (remaining > 0) --remaining;
        }
    } catch (...) {
        // The update bracket must be closed on failure too, or the tree would stay in its updating
        // state.
        EndTreeUpdate();
        throw;
    }
    EndTreeUpdate();
    DoNodeCopied(nullptr);
}

void TBaseViewTree::LoadTreeFromFile(const String& fileName) {
    TFileStream file(fileName, fmOpenRead | fmShareDenyWrite);
    LoadTree(file);
}

void TBaseViewTree::AddNodeFromStream(TStream& stream, int version, PViewNode node) {
    RTL_ASSERT(node != root_, "The root node cannot be loaded from stream.");
    // Records what the node contributes to its parent and to the visible rows before reading.
    // SettleLoadedSubtree later adds the difference between then and now.
    const bool shownInParent = node->parent->states.Contains(nsExpanded) && EffectivelyVisible(node);
    const uint32_t heightBefore = shownInParent ? node->totalHeight : 0;
    const uint32_t rowsBefore = Displayed(node) ? 1 + VisibleDescendantCount(node) : 0;
    const uint32_t countBefore = node->totalCount;
    const int64_t size = stream.Size();
    // Both limits start at the end of the stream and the depth at 0; nested scopes narrow them
    // from here.
    streamRead_ = {size, 0, size};
    try {
        ReadNodeChunk(stream, version, node);
    } catch (...) {
        SettleLoadedSubtree(node, countBefore, heightBefore, rowsBefore);
        throw;
    }
    SettleLoadedSubtree(node, countBefore, heightBefore, rowsBefore);
}

// Rebuilds the totals inside the subtree from scratch, then passes only differences upwards. If
// the node counted 1 before and 5 now, the ancestors gain 4.
void TBaseViewTree::SettleLoadedSubtree(PViewNode node, uint32_t countBefore, uint32_t heightBefore,
                                        uint32_t rowsBefore) {
    InterruptCacheBuild();
    std::vector<PViewNode> selected;
    const bool multiSelect = HasOption(toMultiSelect);
    VisitLoadedSubtree(node, [&](PViewNode run) {
        // Each node first counts for itself alone, which gives the recount below a clean start
        // whatever a broken read left behind.
        run->totalCount = 1;
        run->totalHeight = run->nodeHeight;
        if (!run->states.Contains(nsSelected)) return;
        // Selected nodes are gathered for one joint insertion. Without multiple selection the
        // loaded flag is dropped, so no node claims to be selected without being in the selection.
        if (multiSelect) selected.push_back(run);
        else run->states.Exclude(nsSelected);
    });
    RecountSubtree(node);
    RecomputeSubtreeHeights(node);
    VisitLoadedSubtree(node, [&](PViewNode run) {
        if (run->childCount) UpdateAllChildrenHidden(run);
    });
    PViewNode parent = node->parent;
    // Computed in 64 bits, since both counts are unsigned and the difference may be negative.
    AddToTotalCount(parent, int64_t(node->totalCount) - countBefore);
    const bool shownInParent = parent->states.Contains(nsExpanded) && EffectivelyVisible(node);
    AddToTotalHeight(parent, int64_t(shownInParent ? node->totalHeight : 0) - heightBefore);
    // A displayed node counts as one row plus its visible descendants: with three of them it makes
    // 4 rows, and if it made 1 before, the total grows by 3.
    visibleCount_ += (Displayed(node) ? 1 + VisibleDescendantCount(node) : 0) - rowsBefore;
    UpdateAllChildrenHidden(parent);
    if (!selected.empty()) {
        // The flags came from the stream, not from the selection, so they are cleared before the
        // nodes are handed to InsertIntoSelection.
        for (PViewNode run : selected) run->states.Exclude(nsSelected);
        InsertIntoSelection(selected.data(), int(selected.size()), true);
    }
    InvalidatePositionCache();
}

void TBaseViewTree::ReadNodeChunk(TStream& stream, int version, PViewNode node) {
    // Checked before anything is read. Reading recurses once per level, so this limit also bounds
    // the use of the call stack.
    if (streamRead_.depth >= kMaxNesting) RaiseTreeError(TTreeError::DataAfterNodeEnd);
    const TChunkHeader chunk =
        ReadChunkHeader(stream, streamRead_.chunkEnd, streamRead_.streamSize, TTreeError::AnchorChunkMissing);
    if (chunk.type != kNodeChunk) RaiseTreeError(TTreeError::AnchorChunkMissing);
    const TReadBoundsScope scope(streamRead_, chunk.end, 1);
    while (stream.Position() < chunk.end) {
        const TChunkHeader inner =
            ReadChunkHeader(stream, chunk.end, streamRead_.streamSize, TTreeError::DataAfterNodeEnd);
        ReadTreeChunk(stream, version, node, inner.type, inner.size);
        // An inner chunk must be used up exactly. A base chunk with bytes left after its last
        // child fails here.
        if (stream.Position() != inner.end) RaiseTreeError(TTreeError::DataAfterNodeEnd);
    }
}

// Chunks of unknown type are skipped by moving to their end. The result tells whether the chunk
// was used.
bool TBaseViewTree::ReadTreeChunk(TStream& stream, int version, PViewNode node, int chunkType, int chunkSize) {
    const int64_t end = stream.Position() + chunkSize;
    switch (chunkType) {
    case kBaseChunk: ReadBaseChunk(stream, version, node, end); return true;
    case kUserChunk: {
        if (chunkSize <= 0 || !OnLoadNode) break;
        const int64_t start = stream.Position();
        OnLoadNode(this, node, stream);
        const bool read = stream.Position() != start;
        // The position is forced to the end of the chunk, so a handler that reads too little or
        // too much does not shift the chunks that follow.
        stream.SetPosition(end);
        return read;
    }
    default: break;
    }
    stream.SetPosition(end);
    return false;
}

void TBaseViewTree::ReadBaseChunk(TStream& stream, int version, PViewNode node, int64_t chunkEnd) {
    const int64_t bodySize = version < kVersion ? kVersion1BaseChunkBodySize : kBaseChunkBodySize;
    // The fixed part must fit in the chunk before it is read, or the read would run into the next
    // one.
    if (chunkEnd - stream.Position() < bodySize) RaiseTreeError(TTreeError::DataAfterNodeEnd);
    // Read at once: child count, height, states (a byte before version 2), align, check state, check type and,
    // from version 2, four reserved bytes.
    uint8_t body[kBaseChunkBodySize];
    stream.ReadBuffer(body, bodySize);
    uint32_t childCount, height;
    std::memcpy(&childCount, body, 4);
    std::memcpy(&height, body + 4, 4);
    uint16_t states;
    const uint8_t* bytes;
    if (version < kVersion) {
        const uint8_t stateByte = body[8];
        states = uint16_t(stateByte & 0x7F);
        TNodeStates added = TNodeStates::FromWord(states);
        added.Include((stateByte & 0x80) ? nsSelected : nsVisible);
        states = added.Word();
        // Version 1 has one state byte, so the last three bytes start at offset 9 instead of 10.
        bytes = body + 9;
    } else {
        std::memcpy(&states, body + 8, 2);
        bytes = body + 10;
    }
    // Both values are checked against the last enumerator before they are cast to the enums below.
    if (bytes[1] > uint8_t(csMixedPressed) || bytes[2] > uint8_t(ctButton))
        RaiseTreeError(TTreeError::DataAfterNodeEnd);
    // The same mask as on saving, so a stream cannot bring in states that are never stored.
    node->states = TNodeStates::FromWord(PersistentStates(states));
    // The stream holds 32 bits but the node only 16, so the height is capped before the cast
    // instead of being cut off.
    node->nodeHeight = uint16_t(std::min<uint32_t>(height, kMaxNodeHeight));
    node->totalHeight = node->nodeHeight;
    node->align = bytes[0];
    node->checkState = TCheckState(bytes[1]);
    node->checkType = TCheckType(bytes[2]);
    // Every child needs a chunk header at least.
    if (uint64_t(childCount) * kChunkHeaderSize > uint64_t(chunkEnd - stream.Position()))
        RaiseTreeError(TTreeError::AnchorChunkMissing);
    // Children must end within this base chunk. The depth stays the same here, as ReadNodeChunk
    // adds the level itself.
    const TReadBoundsScope scope(streamRead_, chunkEnd, 0);
    for (uint32_t i = 0; i < childCount; ++i) {
        PViewNode child = NewNode();
        // Linked before it is read, so a child whose read fails is already part of the tree and
        // gets settled with the rest.
        LinkLoadedChild(node, child);
        ReadNodeChunk(stream, version, child);
    }
}

void TBaseViewTree::SkipNodeChunk(TStream& stream) {
    const TChunkHeader chunk = ReadChunkHeader(stream, stream.Size(), stream.Size(), TTreeError::AnchorChunkMissing);
    if (chunk.type != kNodeChunk) RaiseTreeError(TTreeError::AnchorChunkMissing);
    stream.SetPosition(chunk.end);
}
