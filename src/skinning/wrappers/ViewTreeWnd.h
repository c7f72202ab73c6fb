#pragma once
// The view-tree wrapper skins the program's own tree (TBaseViewTree and its
// descendants) as an edit: the border and bars painted from the skin around
// the tree's frame, the tree's header (in its non-client area) painted by the
// tree itself into the frame, and the header's columns drawn from the section
// "COLHEADER" ("BUTTON" in a skin without it) through the tree's advanced
// header events — handlers the wrapper installs only where the tree has none,
// switching the header to owner drawing only then, and removes on release only
// where they are still its own. Colour properties some tree classes publish
// ("VETColors", "PaintInfoColumn", "Themed") are looked up by name and skipped
// where missing.
//
//   auto* view = new TacViewTreeWnd(tree->Handle(), data, manager, u"EDIT");
//
// Its own header (not the tree view wrapper's): the tree's headers bring names
// that meet other units' in one batch.

#include "skinning/wrappers/EditWnd.h"
#include "treeview/HeaderTypes.h"

class TBaseViewTree;

class TacViewTreeWnd : public TacEditWnd {
public:
    // An empty SkinSection gives "EDIT"; ASkinData's owner is the tree.
    TacViewTreeWnd(HWND AHandle, TsCommonData* ASkinData = nullptr, TsSkinManager* ASkinManager = nullptr,
                   const String& SkinSection = String(), bool Repaint = true);
    ~TacViewTreeWnd() override;

    // The three "VETColors" text colours as the tree had them (when it has them).
    TColor CompressedTextColor = clNone;
    TColor FileTextColor = clNone;
    TColor FolderTextColor = clNone;
    // The header drew itself by owner drawing before wrapping.
    bool OwnerDraw = false;

    void SaveStdParams() override;
    void RestoreStdParams() override;
    void SetSkinParams() override;
    void acWndProc(TMessage& Message) override;

    // The tree's header-drawing event handlers the wrapper installs.
    void AdvancedHeaderDraw(TVTHeader* Sender, THeaderPaintInfo& PaintInfo, THeaderPaintElements Elements);
    void HeaderDrawQueryElements(TVTHeader* Sender, THeaderPaintInfo& PaintInfo, THeaderPaintElements& Elements);
    // The owner tree; null when the owner is none or is being destroyed.
    TBaseViewTree* Tree() const;
    // Whether the tree's events hold this wrapper's handlers.
    bool OwnsHeaderDraw() const;
    bool OwnsHeaderQuery() const;

private:
    // The border strips, the frame's own width, from the cached image to DC.
    void CopyFrame(HDC DC);
    void NcPaintTree();
    void PrintTree(TMessage& Message);
    bool hasVetColors_ = false;
};
