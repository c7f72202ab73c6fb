// The tree window's timers: which operation each one runs.

#include "platform/win/Constants.h"
#include "treeview/BaseViewTree.h"

void TBaseViewTree::WMTimer(TMessage& message) {
    switch (message.WParam) {
    case kExpandTimer: AutoExpandTimerFired(); break;
    case kEditTimer: StartEdit(); break;
    case kScrollTimer: AutoScrollTimerFired(); break;
    case kChangeTimer:
    // Both notification timers share one handler, which checks the timer and its pending state.
    case kStructureChangeTimer: FireDeferredNotification(message.WParam); break;
    case kSearchTimer:
        // Each tick ends the search: the state is left first, then the timer is stopped and the
        // typed text, surrogate and last hit are forgotten.
        ChangeTreeState({}, {tsIncrementalSearching});
        StopIncrementalSearch();
        break;
    default: InheritedMessage(message);
    }
}

void TBaseViewTree::StopIncrementalSearch() {
    KillTreeTimer(kSearchTimer);
    searchBuffer_.clear();
    pendingHighSurrogate_ = 0;
    lastSearchNode_ = nullptr;
}
