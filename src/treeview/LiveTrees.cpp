/*
 * Gives each tree a number and finds the tree again by it, through two maps that mirror each
 * other. LiveTreeIdentity fills both, ForgetLiveTree empties both, and LiveTreeOfIdentity only
 * looks up.
 */
#include "treeview/LiveTrees.h"

#include <unordered_map>

namespace {

struct TLiveTreeRegistry {
    std::unordered_map<uint64_t, TBaseViewTree*> trees;
    std::unordered_map<TBaseViewTree*, uint64_t> identities;
    // The counter only rises, also when trees are forgotten. The first identity is 1, so 0 names
    // no tree.
    uint64_t lastIdentity = 0;
};

TLiveTreeRegistry& LiveTreeRegistry() {
    static TLiveTreeRegistry registry;
    return registry;
}

} // namespace

uint64_t LiveTreeIdentity(TBaseViewTree* tree) {
    TLiveTreeRegistry& registry = LiveTreeRegistry();
    // The next number is only offered here: with lastIdentity at 4 a new tree gets 5 and the
    // counter follows, while a known tree keeps its number.
    const auto [entry, added] = registry.identities.try_emplace(tree, registry.lastIdentity + 1);
    if (added) registry.trees.emplace(++registry.lastIdentity, tree);
    return entry->second;
}

void ForgetLiveTree(TBaseViewTree* tree) {
    TLiveTreeRegistry& registry = LiveTreeRegistry();
    const auto entry = registry.identities.find(tree);
    if (entry == registry.identities.end()) return;
    // This erase needs entry, so it comes before the one that invalidates it.
    registry.trees.erase(entry->second);
    registry.identities.erase(entry);
}

TBaseViewTree* LiveTreeOfIdentity(uint64_t identity) {
    const TLiveTreeRegistry& registry = LiveTreeRegistry();
    const auto entry = registry.trees.find(identity);
    return entry == registry.trees.end() ? nullptr : entry->second;
}
