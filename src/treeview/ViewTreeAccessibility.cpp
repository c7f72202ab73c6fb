// The tree's side of accessibility: WM_GETOBJECT obtains the tree's
// accessible object and its item object from the factory and keeps them; the
// events that describe changes go to OnAccessibleEvent while an item object
// exists. Without a bridge on this platform the query is always answered 0.

#include "treeview/AccessibilityFactory.h"
#include "treeview/BaseViewTree.h"

void TBaseViewTree::WMGetObject(TMessage& message) {
    TVTAccessibilityFactory& factory = AccessibilityFactory();
    if (!accessible_) accessible_ = factory.AccessibleFor(this);
    if (!accessibleItem_) accessibleItem_ = factory.AccessibleFor(this);
    message.Result = 0;
}

void TBaseViewTree::NotifyAccessibleEvent(DWORD event) {
    if (accessibleItem_ && OnAccessibleEvent) OnAccessibleEvent(event);
}
