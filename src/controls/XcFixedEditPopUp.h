#pragma once
// The standard edit menu every extended edit without a PopupMenu of its own
// shows: one per process, eight items (Undo, -, Cut, Copy, Paste, Delete, -,
// Select All), enabled for the edit it serves by its clipboard rights and
// state (a combo box's by its inner edit window, which also takes Undo;
// the other commands go to the combo itself). The captions are the system edit menu's, unless the built-in
// English ones are kept.

#include "platform/rtl/Interfaces.h"

class TPopupMenu;
class TWinControl;

// What a control may answer for the menu instead of its window messages.
class IXcEditActions : public virtual IInterface {
public:
    static constexpr TGUID IID = TGUID::Parse("{2ECA1438-EFA5-460A-B586-C30C04B85FF3}");
    virtual bool CanUndo() = 0;
    virtual bool CanCut() = 0;
    virtual bool CanCopy() = 0;
    virtual bool CanPaste() = 0;
    virtual bool CanSelectAll() = 0;
    virtual bool HasSelection() = 0;
    virtual void DoUndo() = 0;
    virtual void DoCut() = 0;
    virtual void DoCopy() = 0;
    virtual void DoPaste() = 0;
    virtual void DoDelete() = 0;
    virtual void DoSelectAll() = 0;
};

// The items' places in the menu.
enum TXcEditMenuItem { xemUndo = 0, xemCut = 2, xemCopy = 3, xemPaste = 4, xemDelete = 5, xemSelectAll = 7 };

// The menu, made on first use, pointed at Control, with its items' states refreshed.
TPopupMenu* XcStandardEditMenu(TWinControl* control);
// Frees the menu (unit shutdown).
void FreeXcStandardEditMenu();
// On: a menu made from now on keeps the built-in captions ("&Undo", "Cu&t" ...).
void SetXcKeepBuiltinEditMenuCaptions(bool value);
