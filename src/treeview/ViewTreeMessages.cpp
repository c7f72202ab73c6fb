// The tree's message handlers.

#include "platform/win/Constants.h"
#include "treeview/BaseViewTree.h"
#include "treeview/TreeGlobals.h"
#include "treeview/ViewTreeCacheWorker.h"

UI_MESSAGE_MAP(TBaseViewTree, t) {
    t.On<&TBaseViewTree::CMSysColorChange>(CM_SYSCOLORCHANGE);
    t.On<&TBaseViewTree::WMValidationReport>(kValidationReport);
    t.On<&TBaseViewTree::WMLButtonDown>(WM_LBUTTONDOWN);
    t.On<&TBaseViewTree::WMLButtonUp>(WM_LBUTTONUP);
    t.On<&TBaseViewTree::WMLButtonDblClk>(WM_LBUTTONDBLCLK);
    t.On<&TBaseViewTree::WMRButtonDown>(WM_RBUTTONDOWN);
    t.On<&TBaseViewTree::WMRButtonUp>(WM_RBUTTONUP);
    t.On<&TBaseViewTree::WMRButtonDblClk>(WM_RBUTTONDBLCLK);
    t.On<&TBaseViewTree::WMMButtonDown>(WM_MBUTTONDOWN);
    t.On<&TBaseViewTree::WMMButtonUp>(WM_MBUTTONUP);
    t.On<&TBaseViewTree::WMMButtonDblClk>(WM_MBUTTONDBLCLK);
    t.On<&TBaseViewTree::WMSetCursor>(WM_SETCURSOR);
    t.On<&TBaseViewTree::WMHScroll>(WM_HSCROLL);
    t.On<&TBaseViewTree::WMVScroll>(WM_VSCROLL);
    t.On<&TBaseViewTree::CMMouseWheel>(CM_MOUSEWHEEL);
    t.On<&TBaseViewTree::CMMouseLeave>(CM_MOUSELEAVE);
    // Until the timers share one dispatch: the auto-expand and scroll timers.
    t.On<&TBaseViewTree::WMMouseTimer>(WM_TIMER);
}

// The colour-mapped image sets follow the new system colours; the window's own
// procedure then hears of the change.
void TBaseViewTree::CMSysColorChange(TMessage& message) {
    InheritedMessage(message);
    ReloadMappedImageSets();
    TMessage colorChange{WM_SYSCOLORCHANGE, message.WParam, message.LParam, 0};
    DefaultHandler(colorChange);
}
