// Placeholders of the mouse timers' operations.

#include "treeview/BaseViewTree.h"

void TBaseViewTree::AutoExpandTimerFired() {}

void TBaseViewTree::AutoScrollTimerFired() {}
