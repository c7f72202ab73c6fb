#pragma once
// What the tree fuzzers share: the framework's and the tree's units started
// once for the process, and a count of a tree's nodes by walking them.

#include <cstdint>
#include <cstdlib>

#include "FuzzTarget.h"
#include "platform/rtl/UnitRegistry.h"
#include "platform/ui/UiUnits.h"
#include "treeview/BaseViewTree.h"
#include "treeview/TreeUnits.h"

inline void StartTreeUnitsOnce() {
    static const bool started = [] {
        RegisterUiUnits();
        RegisterTreeUnits();
        InitializeUnits();
        std::atexit(FinalizeUnits);
        return true;
    }();
    Require(started);
}

inline uint32_t CountNodes(TBaseViewTree& tree) {
    uint32_t count = 0;
    for (PViewNode node = tree.FirstNodeRaw(); node; node = tree.NextNodeRaw(node)) ++count;
    return count;
}
