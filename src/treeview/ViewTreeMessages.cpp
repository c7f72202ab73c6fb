// The tree's message handlers.

#include "platform/ui/ControlMessages.h"
#include "platform/win/Constants.h"
#include "platform/win/controls/CommonControlConstants.h"
#include "treeview/BaseViewTree.h"
#include "treeview/TreeGlobals.h"
#include "treeview/ViewTreeCacheWorker.h"

// Binds window messages, framework CM_ notifications and a few TVM_ queries to TBaseViewTree
// members through the template argument of On. Handlers get the raw TMessage, and those that want
// the base behaviour call InheritedMessage themselves, so the place of that call decides whether
// the base acts before or after the tree. WM_MOUSEMOVE has no entry here; pointer movement reaches
// the tree through its MouseMove method. The one handler defined below answers a system colour
// change.
UI_MESSAGE_MAP(TBaseViewTree, t) {
    t.On<&TBaseViewTree::CMSysColorChange>(CM_SYSCOLORCHANGE);
    t.On<&TBaseViewTree::WMValidationReport>(kValidationReport);
    t.On<&TBaseViewTree::WMKeyDown>(WM_KEYDOWN);
    t.On<&TBaseViewTree::WMKeyUp>(WM_KEYUP);
    t.On<&TBaseViewTree::WMChar>(WM_CHAR);
    t.On<&TBaseViewTree::WMImeChar>(WM_IME_CHAR);
    t.On<&TBaseViewTree::WMGetDlgCode>(WM_GETDLGCODE);
    t.On<&TBaseViewTree::WMTimer>(WM_TIMER);
    t.On<&TBaseViewTree::WMPaint>(WM_PAINT);
    t.On<&TBaseViewTree::WMEraseBkgnd>(WM_ERASEBKGND);
    t.On<&TBaseViewTree::WMPrintClient>(WM_PRINTCLIENT);
    t.On<&TBaseViewTree::WMPrint>(WM_PRINT);
    t.On<&TBaseViewTree::WMNCCalcSize>(WM_NCCALCSIZE);
    t.On<&TBaseViewTree::WMNCHitTest>(WM_NCHITTEST);
    t.On<&TBaseViewTree::WMNCPaint>(WM_NCPAINT);
    t.On<&TBaseViewTree::WMSize>(WM_SIZE);
    t.On<&TBaseViewTree::WMSetFocus>(WM_SETFOCUS);
    t.On<&TBaseViewTree::WMKillFocus>(WM_KILLFOCUS);
    t.On<&TBaseViewTree::WMCancelMode>(WM_CANCELMODE);
    t.On<&TBaseViewTree::WMContextMenu>(WM_CONTEXTMENU);
    t.On<&TBaseViewTree::WMEnable>(WM_ENABLE);
    t.On<&TBaseViewTree::WMNCDestroy>(WM_NCDESTROY);
    t.On<&TBaseViewTree::WMGetObject>(WM_GETOBJECT);
    // These are queries of the standard tree-view control, so a caller that knows just that
    // control can ask this tree for items, rectangles and neighbours.
    t.On<&TBaseViewTree::TVMGetItem>(TVM_GETITEMW);
    t.On<&TBaseViewTree::TVMGetItemRect>(TVM_GETITEMRECT);
    t.On<&TBaseViewTree::TVMGetNextItem>(TVM_GETNEXTITEM);
    // Three commands share one handler, which can tell them apart by message.Msg.
    for (UINT command : {WM_COPY, WM_CUT, WM_PASTE}) t.On<&TBaseViewTree::WMClipboardCommand>(command);
    t.On<&TBaseViewTree::CMFontChanged>(CM_FONTCHANGED);
    t.On<&TBaseViewTree::CMDrag>(CM_DRAG);
    t.On<&TBaseViewTree::CMHintShow>(CM_HINTSHOW);
    t.On<&TBaseViewTree::CMHintShowPause>(CM_HINTSHOWPAUSE);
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
}

// The colour-mapped image sets follow the new system colours; the window's own
// procedure then hears of the change.
void TBaseViewTree::CMSysColorChange(TMessage& message) {
    InheritedMessage(message);
    ReloadMappedImageSets();
    // A second message is built because the one received carries the framework's CM_SYSCOLORCHANGE
    // number, which is not the system's own; both parameters are carried over unchanged.
    TMessage colorChange{WM_SYSCOLORCHANGE, message.WParam, message.LParam, 0};
    DefaultHandler(colorChange);
}
