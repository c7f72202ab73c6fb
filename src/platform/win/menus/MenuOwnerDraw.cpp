/*
 * Passes the measuring and drawing of owner-drawn entries to the owner window as synchronous
 * messages, and offers the menus' own measure and look for an item named by id or position.
 * Measured sizes are stored in the entries, so measuring has to come before a layout that uses
 * them. The default routines hand over to the layout and painter code and send no message
 * themselves.
 */
#include "platform/win/menus/MenuOwnerDraw.h"

#include "platform/win/menus/MenuPainter.h"
#include "platform/win/menus/Menus.h"
#include "platform/win/message/Messages.h"

void MeasureOwnerDrawnEntries(HMENU menu, HWND owner, bool again) {
    for (size_t i = 0;; ++i) {
        const TMenuObject* object = FindMenu(menu);
        if (!object || i >= object->items.size()) return;
        const TMenuEntry& entry = object->items[i];
        if (!entry.OwnerDrawn() || (entry.measured && !again)) continue;
        // Width and height start at 0, so an owner that leaves the message unanswered gives the
        // entry a size of 0 by 0, still marked as measured.
        MEASUREITEMSTRUCT measure{ODT_MENU, 0, entry.id, 0, 0, entry.data};
        SendMessageW(owner, WM_MEASUREITEM, 0, LPARAM(&measure));
        TMenuObject* after = FindMenu(menu);
        if (!after || i >= after->items.size()) return;
        after->items[i].ownerSize = SIZE{LONG(measure.itemWidth), LONG(measure.itemHeight)};
        after->items[i].measured = true;
    }
}

UINT OwnerDrawItemState(const TMenuEntry& entry, bool selected, bool hotLight, bool hideAccel) {
    UINT state = 0;
    if (selected) state |= ODS_SELECTED;
    // MFS_GRAYED is MF_GRAYED and MF_DISABLED together, so an entry with it reports both
    // ODS_GRAYED and ODS_DISABLED; with MF_DISABLED alone it reports just the latter.
    if (entry.state & MF_GRAYED) state |= ODS_GRAYED;
    if (entry.state & MF_DISABLED) state |= ODS_DISABLED;
    if (entry.state & MFS_CHECKED) state |= ODS_CHECKED;
    if (entry.state & MFS_DEFAULT) state |= ODS_DEFAULT;
    if (hotLight) state |= ODS_HOTLIGHT;
    if (hideAccel) state |= ODS_NOACCEL;
    return state;
}

void SendDrawItem(HWND owner, HMENU menu, size_t index, HDC dc, const RECT& r, UINT action, UINT state) {
    const TMenuObject* object = FindMenu(menu);
    if (!object || index >= object->items.size()) return;
    const TMenuEntry& entry = object->items[index];
    DRAWITEMSTRUCT draw{ODT_MENU, 0, entry.id, action, state, reinterpret_cast<HWND>(menu), dc, r, entry.data};
    SendMessageW(owner, WM_DRAWITEM, 0, LPARAM(&draw));
}

BOOL MeasureMenuItemDefault(HMENU menu, UINT item, UINT flags, SIZE* size) {
    TMenuPlace place;
    if (!size || !LocateItem(menu, item, flags & MF_BYPOSITION, place)) return FALSE;
    *size = PlainItemSize(*place.object, *place.entry());
    return TRUE;
}

BOOL DrawMenuItemDefault(HMENU menu, UINT item, UINT flags, HDC dc, const RECT* rect, UINT itemState) {
    TMenuPlace place;
    if (!rect || !LocateItem(menu, item, flags & MF_BYPOSITION, place)) return FALSE;
    const TMenuObject& object = *place.object;
    const bool selected = itemState & ODS_SELECTED, hideAccel = itemState & ODS_NOACCEL;
    if (object.popup) {
        PaintPopupItem(dc, object, *place.entry(), PopupGutter(object), *rect, selected, hideAccel);
    } else {
        // Selected wins over hot-lit when an owner passes both bits.
        const TBarItemLook look = selected                     ? TBarItemLook::Pressed
                                  : itemState & ODS_HOTLIGHT ? TBarItemLook::Hot
                                                             : TBarItemLook::Normal;
        PaintMenuBarItem(dc, *place.entry(), *rect, look, hideAccel);
    }
    return TRUE;
}
