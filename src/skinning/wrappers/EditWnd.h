#pragma once
// The wrappers of edit-like windows. TacBaseWnd keeps the skinned border and
// bars in step after sizing, scrolling and enabling; TacEditWnd paints an
// edit's, list box's (and, through its descendants, list view's, grid's,
// tree's and combo box's) border from the skin section's border mask, from a
// cached image, draws the skinned bars, gives the owner control the section's
// colours and gives them all back on release.
//
//   auto* edit = new TacEditWnd(memo->Handle(), memo->SkinData(), nullptr, u"");  // section "EDIT"
//   ...
//   TacMainWnd* w = edit; DetachWnd(memo->Handle(), true, false, w);

#include "platform/ui/Colors.h"
#include "skinning/wrappers/ScrollWnd.h"

class TacBaseWnd : public TacScrollWnd {
public:
    using TacScrollWnd::TacScrollWnd;
    void acWndProc(TMessage& Message) override;

protected:
    TacBaseWnd(TDeferHook Tag, HWND AHandle) : TacScrollWnd(Tag, AHandle) {}
};

class TacEditWnd : public TacBaseWnd {
public:
    // An empty SkinSection gives "EDIT"; without ASkinData the wrapper owns its own.
    TacEditWnd(HWND AHandle, TsCommonData* ASkinData = nullptr, TsSkinManager* ASkinManager = nullptr,
               const String& SkinSection = String(), bool Repaint = true);
    // Still on its window: taken off, the owner's colours given back.
    ~TacEditWnd() override;

    TRect FClientRect{0, -1, 0, 0};  // client in window coordinates; Top -1 until computed
    TColor Color = clWindow;         // background given to the owner (or painted with)
    TColor FocusColor = clWindow;    // the owner's published FocusColor, saved
    int32_t FrameColor = 0;          // the skin's border colour, for a window without owner

    void SaveStdParams() override;
    void RestoreStdParams() override;
    void SetSkinParams() override;
    void acWndProc(TMessage& Message) override;

    // FClientRect, computed on first use; its Top is the border's width.
    const TRect& ClientRect();

protected:
    // The window geometry read again, the cached border image rendered and
    // its corners refreshed. Edits, lists and trees show their section's
    // border in a standard dialog too; PlainFrame is the combo boxes' own.
    void RenderBorder(bool PlainFrame);
    // The border strips, ClientRect().Top wide, from the cached image to DC.
    void CopyBorder(HDC DC);
    // True when the skin command is answered; false passes it to the base.
    bool EditSkinCommand(TMessage& Message);
    void NcPaint();
    // The border, the bars and the client into the DC of a WM_PRINT.
    void Print(TMessage& Message);
};

// Keeps an edit wrapper on the window of SkinData's owner control in step
// with its skin: made while skinned, freed when not.
void AttachEditWnd(TsCommonData* SkinData, TacEditWnd*& EditWnd);
