// Vertical positions: the position cache (one entry per 2000 rows of the
// visible walk) with its finer index (one entry per 8 rows), and, without a
// valid cache, positions summed from the subtree heights level by level
// instead of walking every row.

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <vector>

#include "treeview/BaseViewTree.h"
#include "treeview/ViewTreeCacheWorker.h"

namespace {

constexpr std::ptrdiff_t kIndexEntriesPerCacheEntry =
    TBaseViewTree::kCacheThreshold / TBaseViewTree::kPositionIndexStride;

// The last entry that does not lie after Key (KeyBefore(key, entry) says it
// does), nil when Key lies before the first: first among the cache entries,
// then among the index entries from that cache entry up to the next one. The
// closing cache entry holds a bottom edge, not a top: it is never the answer.
template <class Key, class KeyBefore>
const TCacheEntry* LastEntryNotAfter(const std::vector<TCacheEntry>& cache, const std::vector<TCacheEntry>& index,
                                     const Key& key, KeyBefore keyBefore) {
    const auto coarse = std::upper_bound(cache.begin(), cache.end() - 1, key, keyBefore);
    if (coarse == cache.begin()) return nullptr;
    const auto first = index.begin() + (coarse - cache.begin() - 1) * kIndexEntriesPerCacheEntry;
    const auto last =
        index.end() - first > kIndexEntriesPerCacheEntry ? first + kIndexEntriesPerCacheEntry : index.end();
    return &*std::prev(std::upper_bound(first + 1, last, key, keyBefore));
}

} // namespace

void TBaseViewTree::InvalidatePositionCache() {
    InterruptCacheBuild(); // the worker may be filling the cache
    positionCache_.clear();
    positionIndex_.clear();
    cacheStartIndex_ = 0;
    if (!states_.Contains(tsValidationNeeded) || states_.Contains(tsUseCache))
        ChangeTreeState({tsValidationNeeded}, {tsUseCache});
}

// On the worker the build reads only links, node state words and stored
// heights (it measures nothing and calls no event) and writes only the cache
// and its index.
// The visible count is not read: the GUI thread may still be updating it when
// the build of a tree without a window starts, so the walk counts for itself.
bool TBaseViewTree::BuildPositionCache() {
    const auto drop = [this] {
        positionCache_.clear();
        positionIndex_.clear();
        return false;
    };
    drop();
    uint32_t top = 0, counter = 0;
    PViewNode last = nullptr;
    for (PViewNode node = FirstVisibleNodeRaw(); node; node = RowAfter(node)) {
        TCacheWorker::RunBuildProbe();
        if (StopValidationRequested()) return drop();
        if (counter % kPositionIndexStride == 0) {
            positionIndex_.push_back({node, top});
            if (counter % kCacheThreshold == 0) positionCache_.push_back({node, top});
        }
        ++counter;
        top += node->nodeHeight;
        last = node;
    }
    if (counter <= kCacheThreshold) return drop();
    positionCache_.push_back({last, top});
    return true;
}

bool TBaseViewTree::PositionCacheLookup(uint32_t position, PViewNode& node, uint32_t& top) const {
    // Rows of one height space the index entries evenly: the entry in proportion to the
    // position holds it, or the one before (the last stretch may be shorter). Else search.
    const size_t count = positionIndex_.size();
    const uint32_t bottom = positionCache_.back().absoluteTop;
    size_t guess = position >= bottom ? count - 1 : size_t(uint64_t(position) * count / bottom);
    if (guess > 0 && position < positionIndex_[guess].absoluteTop) --guess;
    const bool guessHolds = position >= positionIndex_[guess].absoluteTop &&
                            (guess + 1 == count || position < positionIndex_[guess + 1].absoluteTop);
    const TCacheEntry* entry =
        guessHolds ? &positionIndex_[guess]
                   : LastEntryNotAfter(positionCache_, positionIndex_, position,
                                       [](uint32_t p, const TCacheEntry& e) { return p < e.absoluteTop; });
    if (!entry) return false;
    node = entry->node;
    top = entry->absoluteTop;
    return true;
}

bool TBaseViewTree::PositionCacheLookupByNode(PViewNode node, PViewNode& entryNode, uint32_t& top) const {
    const TCacheEntry* entry =
        LastEntryNotAfter(positionCache_, positionIndex_, node,
                          [this](PViewNode n, const TCacheEntry& e) { return CompareWalkOrder(e.node, n, true) > 0; });
    if (!entry) return false;
    entryNode = entry->node;
    top = entry->absoluteTop;
    return true;
}

uint32_t TBaseViewTree::NodeTop(PViewNode node) {
    PViewNode entry;
    uint32_t cachedTop;
    if (states_.Contains(tsUseCache) && !positionCache_.empty() && PositionCacheLookupByNode(node, entry, cachedTop)) {
        for (; entry && entry != node; entry = RowAfter(entry)) cachedTop += NodeHeight(entry);
        return cachedTop;
    }
    // Above a node lie, level by level, its preceding visible siblings' subtrees and its parent's
    // own row; with children above, its own shown children instead of its ancestors' rows.
    const bool childrenAbove = HasOption(toChildrenAbove);
    uint64_t top = childrenAbove ? node->totalHeight - node->nodeHeight : 0;
    for (PViewNode run = node; run != root_; run = run->parent) {
        for (PViewNode sibling = run->prevSibling; sibling; sibling = sibling->prevSibling) {
            if (EffectivelyVisible(sibling)) top += sibling->totalHeight;
        }
        if (run->parent != root_ && !childrenAbove) top += run->parent->nodeHeight;
    }
    return uint32_t(top);
}

PViewNode TBaseViewTree::NodeAt(int /*x*/, int y, bool relative, int& nodeTop) {
    y = std::max(y, 0);
    if (relative) y -= offsetY_;
    const uint32_t target = uint32_t(std::max(y, 0));
    uint32_t top = 0;
    PViewNode node = nullptr;
    if (states_.Contains(tsUseCache) && !positionCache_.empty() && PositionCacheLookup(target, node, top)) {
        for (; node; node = RowAfter(node)) {
            const uint32_t height = NodeHeight(node);
            if (target < top + height) break;
            top += height;
        }
    } else {
        // Descend: at each level skip whole visible sibling subtrees that end above the target.
        // A node's own row is the first of its subtree, or the last with children above.
        const bool childrenAbove = HasOption(toChildrenAbove);
        for (PViewNode parent = root_;;) {
            PViewNode hit = nullptr;
            for (PViewNode child = parent->firstChild; child; child = child->nextSibling) {
                if (!EffectivelyVisible(child)) continue;
                if (target < top + child->totalHeight) {
                    hit = child;
                    break;
                }
                top += child->totalHeight;
            }
            if (!hit) break;
            const uint32_t height = NodeHeight(hit);
            const bool expanded = hit->states.Contains(nsExpanded);
            if (childrenAbove) {
                const uint32_t ownTop = top + hit->totalHeight - height;
                if (target >= ownTop || !expanded) {
                    node = hit;
                    top = ownTop;
                    break;
                }
            } else {
                if (target < top + height || !expanded) {
                    node = hit;
                    break;
                }
                top += height;
            }
            parent = hit;
        }
    }
    nodeTop = int(top) + (relative ? offsetY_ : 0);
    return node;
}
