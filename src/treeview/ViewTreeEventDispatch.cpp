// The dispatch operation of every event: var arguments start at their
// documented values, and the handler is called when one is assigned.

#include "platform/win/User.h"
#include "treeview/AccessibilityFactory.h"
#include "treeview/BaseViewTree.h"

// Without a handler the answer is 0, meaning no user data is asked for.
int TBaseViewTree::DoGetNodeDataSize() {
    int size = 0;
    if (OnGetNodeDataSize) OnGetNodeDataSize(this, size);
    return size;
}

void TBaseViewTree::DoInitNode(PViewNode parent, PViewNode node, TViewNodeInitStates& initStates) {
    if (OnInitNode) OnInitNode(this, parent, node, initStates);
}

// The count passed in is also the default, so it comes back unchanged unless the handler alters
// it.
uint32_t TBaseViewTree::DoInitChildren(PViewNode node, uint32_t childCount) {
    if (OnInitChildren) OnInitChildren(this, node, childCount);
    return childCount;
}

void TBaseViewTree::DoFreeNode(PViewNode node) {
    if (OnFreeNode) OnFreeNode(this, node);
}

void TBaseViewTree::DoReset(PViewNode node) {
    if (OnResetNode) OnResetNode(this, node);
}

// Stopping the timer first lets a direct call replace a notification still waiting, so the same
// change is not reported twice. The pending state and the remembered node are reset only after the
// handler has run.
void TBaseViewTree::DoChange(PViewNode node) {
    KillTreeTimer(kChangeTimer);
    if (OnChange) OnChange(this, node);
    ChangeTreeState({}, {tsChangePending});
    lastChangedNode_ = nullptr;
}

// Follows the same order as DoChange. The remembered reason also goes back to crIgnore, so the
// next change does not start with an old one.
void TBaseViewTree::DoStructureChange(PViewNode node, TChangeReason reason) {
    KillTreeTimer(kStructureChangeTimer);
    if (OnStructureChange) OnStructureChange(this, node, reason);
    ChangeTreeState({}, {tsStructureChangePending});
    lastStructureChangeNode_ = nullptr;
    lastStructureChangeReason_ = crIgnore;
}

void TBaseViewTree::DoUpdating(TVTUpdateState state) {
    if (OnUpdating) OnUpdating(this, state);
}

void TBaseViewTree::DoStateChange(TViewTreeStates enter, TViewTreeStates leave) {
    if (OnStateChange) OnStateChange(this, enter, leave);
}

// With no handler the result is 0, so any two nodes compare as equal.
int TBaseViewTree::DoCompare(PViewNode node1, PViewNode node2, TColumnIndex column) {
    int result = 0;
    if (OnCompareNodes) OnCompareNodes(this, node1, node2, column, result);
    return result;
}

// The parameter is the method's own copy: the handler changes it, and the caller gets the new
// height only through the return value.
int TBaseViewTree::DoMeasureItem(TCanvas* canvas, PViewNode node, int nodeHeight) {
    if (OnMeasureItem) OnMeasureItem(this, canvas, node, nodeHeight);
    return nodeHeight;
}

// A move is allowed unless the handler objects. Copying, expanding and collapsing use the same
// rule.
bool TBaseViewTree::DoNodeMoving(PViewNode node, PViewNode target) {
    bool allowed = true;
    if (OnNodeMoving) OnNodeMoving(this, node, target, allowed);
    return allowed;
}

void TBaseViewTree::DoNodeMoved(PViewNode node) {
    if (OnNodeMoved) OnNodeMoved(this, node);
}

bool TBaseViewTree::DoNodeCopying(PViewNode node, PViewNode target) {
    bool allowed = true;
    if (OnNodeCopying) OnNodeCopying(this, node, target, allowed);
    return allowed;
}

void TBaseViewTree::DoNodeCopied(PViewNode node) {
    if (OnNodeCopied) OnNodeCopied(this, node);
}

bool TBaseViewTree::DoExpanding(PViewNode node) {
    bool allowed = true;
    if (OnExpanding) OnExpanding(this, node, allowed);
    return allowed;
}

bool TBaseViewTree::DoCollapsing(PViewNode node) {
    bool allowed = true;
    if (OnCollapsing) OnCollapsing(this, node, allowed);
    return allowed;
}

void TBaseViewTree::DoExpanded(PViewNode node) {
    if (OnExpanded) OnExpanded(this, node);
    // Accessibility clients are told after the handler, and also when none is assigned.
    NotifyAccessibleEvent(EVENT_OBJECT_STATECHANGE);
}

void TBaseViewTree::DoCollapsed(PViewNode node) {
    if (OnCollapsed) OnCollapsed(this, node);
    NotifyAccessibleEvent(EVENT_OBJECT_STATECHANGE);
}

void TBaseViewTree::DoScroll(int deltaX, int deltaY) {
    if (OnScroll) OnScroll(this, deltaX, deltaY);
}

// The window's scroll bar is switched before the event, so the handler runs with the new state in
// place. Without a window handle only the event is raised.
void TBaseViewTree::DoShowScrollBar(int bar, bool show) {
    if (HandleAllocated()) ShowScrollBar(Handle(), bar, show);
    if (OnShowScrollbar) OnShowScrollbar(this, bar, show);
}

bool TBaseViewTree::DoFocusChanging(PViewNode oldNode, PViewNode newNode, TColumnIndex oldColumn,
                                    TColumnIndex newColumn) {
    // Staying in the same column is never held against the change. A new column that cannot take
    // the focus makes the proposal false, yet the handler has the last word and may still allow
    // it.
    bool allowed = oldColumn == newColumn || ColumnCanTakeFocus(newColumn);
    if (OnFocusChanging) OnFocusChanging(this, oldNode, newNode, oldColumn, newColumn, allowed);
    return allowed;
}

void TBaseViewTree::DoFocusChange(PViewNode node, TColumnIndex column) {
    if (OnFocusChanged) OnFocusChanged(this, node, column);
    // A focus move can change the place, name, value and state a client reads, so each is
    // announced, with the focus event last.
    for (DWORD event : {EVENT_OBJECT_LOCATIONCHANGE, EVENT_OBJECT_NAMECHANGE, EVENT_OBJECT_VALUECHANGE,
                        EVENT_OBJECT_STATECHANGE, EVENT_OBJECT_SELECTION, EVENT_OBJECT_FOCUS})
        NotifyAccessibleEvent(event);
}

// A read-only tree refuses before the handler is asked. The new state is passed by reference, so a
// handler can allow the change and put a different state in its place; the caller must use the
// value it gets back.
bool TBaseViewTree::DoChecking(PViewNode node, TCheckState& newState) {
    if (ReadOnly()) return false;
    bool allowed = true;
    if (OnChecking) OnChecking(this, node, newState, allowed);
    return allowed;
}

void TBaseViewTree::DoChecked(PViewNode node) {
    if (OnChecked) OnChecked(this, node);
    NotifyAccessibleEvent(EVENT_OBJECT_STATECHANGE);
}

void TBaseViewTree::DoHotChange(PViewNode oldNode, PViewNode newNode) {
    if (OnHotChange) OnHotChange(this, oldNode, newNode);
}

bool TBaseViewTree::DoGetCellIsEmpty(PViewNode node, TColumnIndex column) {
    // A cell counts as empty until the handler says otherwise.
    bool isEmpty = true;
    if (OnGetCellIsEmpty) OnGetCellIsEmpty(this, node, column, isEmpty);
    return isEmpty;
}

// 0 stands for no help context from this node.
int TBaseViewTree::DoGetHelpContext(PViewNode node, TColumnIndex column) {
    int context = 0;
    if (OnGetHelpContext) OnGetHelpContext(this, node, column, context);
    return context;
}

// Unlike the other permission events this one starts at false, so with no handler the answer is
// always no.
bool TBaseViewTree::DoDragAllowed(PViewNode node, TColumnIndex column) {
    bool allowed = false;
    if (OnDragAllowed) OnDragAllowed(this, node, column, allowed);
    return allowed;
}
