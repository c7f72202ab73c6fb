#pragma once
// The tree view wrapper: a "SysTreeView32" window (raw, or the window of a
// framework TCustomTreeView) skinned as an edit — border and bars from the
// section ("EDIT" by default) — whose background and item texts take the
// section's colours through TVM_SETBKCOLOR and TVM_SETTEXTCOLOR (the owner's
// Font.Color for a framework tree), and whose background is erased in the
// section's colour. A framework tree with OnAdvancedCustomDraw keeps its own
// erasing. On release the window's background and text colours, and the
// owner's Color and Font.Color, are exactly the ones it had before.
//
//   auto* tree = new TacTreeViewWnd(treeHandle, nullptr, manager, u"EDIT");
//   TacMainWnd* w = tree; DetachWnd(treeHandle, true, false, w);   // colours and procedure back

#include "skinning/wrappers/EditWnd.h"

class TacTreeViewWnd : public TacEditWnd {
public:
    // An empty SkinSection gives "EDIT"; without ASkinData the wrapper owns its own.
    TacTreeViewWnd(HWND AHandle, TsCommonData* ASkinData = nullptr, TsSkinManager* ASkinManager = nullptr,
                   const String& SkinSection = String(), bool Repaint = true);
    // Still on its window: taken off, the window's colours given back.
    ~TacTreeViewWnd() override;

    // The window's own colours before wrapping, as TVM_GETBKCOLOR and
    // TVM_GETTEXTCOLOR answered them ((COLORREF)-1: the system's).
    COLORREF StdBkColor = COLORREF(-1);
    COLORREF StdTextColor = COLORREF(-1);

    void SaveStdParams() override;
    void RestoreStdParams() override;
    void SetSkinParams() override;
    void acWndProc(TMessage& Message) override;

private:
    // The owner tree paints its own background (it has OnAdvancedCustomDraw).
    bool OwnerDrawsItself() const;
    void EraseBackground(TMessage& Message);
};
