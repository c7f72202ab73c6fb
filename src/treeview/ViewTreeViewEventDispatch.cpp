// The dispatch operations of the painting, input, editing and drag-and-drop
// events: var arguments start at their documented values, and the handler is
// called when one is assigned.

#include "platform/win/User.h"
#include "treeview/BaseViewTree.h"

void TBaseViewTree::DoBeforePaint(TCanvas* canvas) {
    if (OnBeforePaint) OnBeforePaint(this, canvas);
}

void TBaseViewTree::DoAfterPaint(TCanvas* canvas) {
    if (OnAfterPaint) OnAfterPaint(this, canvas);
}

// The colour and the erase action are passed by reference: the caller's values are the defaults,
// and what the handler sets goes straight back to the caller.
void TBaseViewTree::DoBeforeItemErase(TCanvas* canvas, PViewNode node, TRect itemRect, TColor& itemColor,
                                      TItemEraseAction& eraseAction) {
    if (OnBeforeItemErase) OnBeforeItemErase(this, canvas, node, itemRect, itemColor, eraseAction);
}

void TBaseViewTree::DoAfterItemErase(TCanvas* canvas, PViewNode node, TRect itemRect) {
    if (OnAfterItemErase) OnAfterItemErase(this, canvas, node, itemRect);
}

bool TBaseViewTree::DoBeforeItemPaint(TCanvas* canvas, PViewNode node, TRect itemRect) {
    // Stays false without a handler, so the result is true only if the handler asks for it.
    bool customDraw = false;
    if (OnBeforeItemPaint) OnBeforeItemPaint(this, canvas, node, itemRect, customDraw);
    return customDraw;
}

void TBaseViewTree::DoAfterItemPaint(TCanvas* canvas, PViewNode node, TRect itemRect) {
    if (OnAfterItemPaint) OnAfterItemPaint(this, canvas, node, itemRect);
}

void TBaseViewTree::DoBeforeCellPaint(TCanvas* canvas, PViewNode node, TColumnIndex column, TVTCellPaintMode mode,
                                      TRect cellRect, TRect& contentRect) {
    if (!OnBeforeCellPaint) return;
    // Only the margin query for an existing window needs redrawing switched off; every other call
    // goes straight to the handler.
    if (mode != cpmGetContentMargin || !HandleAllocated()) {
        OnBeforeCellPaint(this, canvas, node, column, mode, cellRect, contentRect);
        return;
    }
    // The owner may paint while it answers; what was due for repainting stays due (the
    // window system tells no pending area, so the whole client is due again, without erasing).
    SendMessageW(Handle(), WM_SETREDRAW, FALSE, 0);
    try {
        OnBeforeCellPaint(this, canvas, node, column, mode, cellRect, contentRect);
    } catch (...) {
        // Redrawing must be switched on again before the exception leaves, or the window would
        // stop showing changes.
        SendMessageW(Handle(), WM_SETREDRAW, TRUE, 0);
        throw;
    }
    SendMessageW(Handle(), WM_SETREDRAW, TRUE, 0);
    InvalidateRect(Handle(), nullptr, FALSE);
}

void TBaseViewTree::DoAfterCellPaint(TCanvas* canvas, PViewNode node, TColumnIndex column, TRect cellRect) {
    if (OnAfterCellPaint) OnAfterCellPaint(this, canvas, node, column, cellRect);
}

bool TBaseViewTree::DoPaintBackground(TCanvas* canvas, TRect r) {
    // False without a handler, which tells the caller that nobody painted the background.
    bool handled = false;
    if (OnPaintBackground) OnPaintBackground(this, canvas, r, handled);
    return handled;
}

// Without a handler the pointer keeps the value the caller put in.
void TBaseViewTree::DoGetLineStyle(void*& bits) {
    if (OnGetLineStyle) OnGetLineStyle(this, bits);
}

int TBaseViewTree::DoGetImageIndex(PViewNode node, TVTImageKind kind, TColumnIndex column, bool& ghosted,
                                   TCustomImageList*& imageList) {
    // An index of -1 is the answer when no handler sets one.
    int index = -1;
    imageList = nullptr;
    // At most one handler is asked: the extended one, which can also choose an image list, takes
    // precedence over the plain one.
    if (OnGetImageIndexEx) OnGetImageIndexEx(this, node, kind, column, ghosted, index, imageList);
    else if (OnGetImageIndex) OnGetImageIndex(this, node, kind, column, ghosted, index);
    // Fills in the tree's own list when no handler named one: the state images for ikState, the
    // normal images for every other kind.
    if (!imageList) imageList = kind == ikState ? stateImages_ : images_;
    return index;
}

bool TBaseViewTree::DoKeyAction(uint16_t& charCode, TShiftState& shift) {
    // True without a handler, so a key gets its default treatment unless the handler refuses. The
    // key code and shift state are references, so the handler can also replace them.
    bool doDefault = true;
    if (OnKeyAction) OnKeyAction(this, charCode, shift, doDefault);
    return doDefault;
}

int TBaseViewTree::DoIncrementalSearch(PViewNode node, const String& searchText) {
    // The result is 0 unless a handler sets another value.
    int result = 0;
    if (OnIncrementalSearch) OnIncrementalSearch(this, node, searchText, result);
    return result;
}

TPopupMenu* TBaseViewTree::DoGetPopupMenu(PViewNode node, TColumnIndex column, TPoint position) {
    TPopupMenu* menu = nullptr;
    if (!OnGetPopupMenu) return menu;
    bool askParent = true;
    // Outside any node the handler is asked just once, with a null node, so it never gets to see
    // the hidden root.
    if (!node || node == root_) {
        OnGetPopupMenu(this, nullptr, column, position, askParent, menu);
        return menu;
    }
    // Asks for the node and then for its ancestors until a menu is given, askParent is cleared or
    // the top is reached. For a node two levels below a top-level node that makes at most three
    // calls. askParent is not set again between calls.
    for (PViewNode run = node; run && run != root_ && !menu && askParent; run = run->parent)
        OnGetPopupMenu(this, run, column, position, askParent, menu);
    return menu;
}

void TBaseViewTree::DoGetCursor(TCursor& cursor) {
    if (OnGetCursor) OnGetCursor(this, cursor);
}

bool TBaseViewTree::DoNodeHeightTracking(PViewNode node, TColumnIndex column, TShiftState shift, TPoint& trackPoint,
                                         TPoint p) {
    // Tracking is allowed unless the handler objects; it may also move trackPoint, which is the
    // caller's variable.
    bool allowed = true;
    if (OnNodeHeightTracking) OnNodeHeightTracking(this, node, column, shift, trackPoint, p, allowed);
    return allowed;
}

bool TBaseViewTree::DoNodeHeightDblClickResize(PViewNode node, TColumnIndex column, TShiftState shift, TPoint p) {
    // As with tracking, no handler means consent.
    bool allowed = true;
    if (OnNodeHeightDblClickResize) OnNodeHeightDblClickResize(this, node, column, shift, p, allowed);
    return allowed;
}

void TBaseViewTree::DoColumnClick(TColumnIndex column, TShiftState shift) {
    if (OnColumnClick) OnColumnClick(this, column, shift);
}

void TBaseViewTree::DoColumnDblClick(TColumnIndex column, TShiftState shift) {
    if (OnColumnDblClick) OnColumnDblClick(this, column, shift);
}

// The caller's verdict serves as the default: the handler receives it in the by-value parameter,
// may turn it either way, and the outcome is returned.
bool TBaseViewTree::DoEditing(PViewNode node, TColumnIndex column, bool allowed) {
    if (OnEditing) OnEditing(this, node, column, allowed);
    return allowed;
}

void TBaseViewTree::DoEdited(PViewNode node, TColumnIndex column) {
    if (OnEdited) OnEdited(this, node, column);
}

void TBaseViewTree::DoEditCancelled(TColumnIndex column) {
    if (OnEditCancelled) OnEditCancelled(this, column);
}

bool TBaseViewTree::DoDragOver(TObject* source, TShiftState shift, TDragState state, TPoint pt, TDropMode mode,
                               int& effect) {
    // Without a handler a drag is not accepted, and effect stays as the caller passed it.
    bool accept = false;
    if (OnDragOver) OnDragOver(this, source, shift, state, pt, mode, effect, accept);
    return accept;
}

// Nothing is returned here; the handler reports what was done through effect, which otherwise
// keeps the caller's value.
void TBaseViewTree::DoDragDrop(TObject* source, IDataObject* dataObject, const TFormatArray& formats,
                               TShiftState shift, TPoint pt, int& effect, TDropMode mode) {
    if (OnDragDrop) OnDragDrop(this, source, dataObject, formats, shift, pt, effect, mode);
}

TIntfPtr<IDataObject> TBaseViewTree::DoCreateDataObject() {
    // Stays empty if there is no handler or it supplies no object, so the caller has to test the
    // result.
    TIntfPtr<IDataObject> dataObject;
    if (OnCreateDataObject) OnCreateDataObject(this, dataObject);
    return dataObject;
}

HRESULT TBaseViewTree::DoRenderOLEData(const FORMATETC& formatEtcIn, STGMEDIUM& medium, bool forClipboard) {
    // Failure is the default, so a handler that fills the medium must also set the result, or the
    // caller is told that nothing was rendered.
    HRESULT result = E_FAIL;
    if (OnRenderOLEData) OnRenderOLEData(this, formatEtcIn, medium, forClipboard, result);
    return result;
}

// The handler works on the caller's own array, so what it adds is there when the call returns.
void TBaseViewTree::DoGetUserClipboardFormats(TFormatEtcArray& formats) {
    if (OnGetUserClipboardFormats) OnGetUserClipboardFormats(this, formats);
}
