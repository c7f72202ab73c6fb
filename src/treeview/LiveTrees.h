#pragma once
// The trees alive in this process, each under an identity that is never given
// again, so data naming a tree can be checked against the trees that still
// exist instead of being trusted as an address. GUI thread only.

#include <cstdint>

class TBaseViewTree;

// The tree's identity, given on first use.
uint64_t LiveTreeIdentity(TBaseViewTree* tree);
// The tree is going; its identity names nothing from now on.
void ForgetLiveTree(TBaseViewTree* tree);
// Nil when no live tree has the identity.
TBaseViewTree* LiveTreeOfIdentity(uint64_t identity);
