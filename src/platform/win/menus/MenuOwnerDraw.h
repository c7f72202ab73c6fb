#pragma once
// Owner-drawn entries (MFT_OWNERDRAW) are measured and drawn by the window
// the menu belongs to: WM_MEASUREITEM and WM_DRAWITEM with CtlType ODT_MENU,
// itemID the entry's id and itemData its data; WM_DRAWITEM's hwndItem is the
// menu's handle. The owner may change the menu while it answers, so entries
// are looked up again after each message. Internal to the window system.

#include "platform/win/menus/MenuObject.h"

// Asks Owner for the sizes of Menu's owner-drawn entries not measured yet,
// or of all of them with Again.
void MeasureOwnerDrawnEntries(HMENU menu, HWND owner, bool again);

// The ODS_ bits of an entry drawn selected, hot-lit (a bar item under the
// tracking), with its accelerators hidden.
UINT OwnerDrawItemState(const TMenuEntry& entry, bool selected, bool hotLight, bool hideAccel);

// Asks Owner to draw entry Index of Menu at R of DC (ODA_ action, ODS_ state).
void SendDrawItem(HWND owner, HMENU menu, size_t index, HDC dc, const RECT& r, UINT action, UINT state);
