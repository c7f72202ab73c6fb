#pragma once
// The combo box wrappers, of the edit-wrapper family. TacComboBoxWnd skins a
// "COMBOBOX" window (raw or a TComboBox): its border strips from the cached
// image of its section ("COMBOBOX"), the drop button from the skin's
// "COMBOBTN" section and combo glyph, and the field of a drop-down list. The
// first WM_CTLCOLORLISTBOX of its list (a "ComboLBox", a drop-down popup or
// the list of a simple combo) wraps that list once in a TacComboListWnd: a
// one-pixel frame in the skin's border colour, the "EDIT" section's colour
// as background, skinned bars. The list's colour comes with one brush that
// the combo wrapper keeps for as long as the colour stays, and frees.
//
//   auto* combo = new TacComboBoxWnd(comboHandle, nullptr, manager, u"COMBOBOX");
//   ...
//   TacMainWnd* w = combo; DetachWnd(comboHandle, true, false, w);   // the list's wrapper goes too
//
// TacWWComboBoxWnd is the variant for combo controls whose list is a child
// list box of the control: that list box gets a scrolling wrapper instead.

#include "skinning/wrappers/EditWnd.h"

class TacComboListWnd : public TacEditWnd {
public:
    // Simply: the list of a simple combo, shown below its edit.
    TacComboListWnd(HWND AHandle, TsCommonData* ASkinData, TsSkinManager* ASkinManager, const String& SkinSection,
                    bool Repaint, bool Simply);

    bool Showed = false;     // the list is tracking (open)
    bool SimplyBox = false;  // the list of a simple combo

    void acWndProc(TMessage& Message) override;

protected:
    // The cached image: the window's size, Color inside a one-pixel frame of FrameColor.
    void PrepareListCache();
};

class TacComboBoxWnd : public TacEditWnd {
public:
    TacComboBoxWnd(HWND AHandle, TsCommonData* ASkinData = nullptr, TsSkinManager* ASkinManager = nullptr,
                   const String& SkinSection = u"COMBOBOX", bool Repaint = true);
    // The list's wrapper taken off its window and freed, the list's brush deleted.
    ~TacComboBoxWnd() override;

    HWND FListHandle = nullptr;        // the list window, null until its first WM_CTLCOLORLISTBOX
    TacComboListWnd* ListSW = nullptr; // the list's wrapper
    bool LBoxOpening = false;          // WM_CTLCOLORLISTBOX handling under way

    // In window coordinates: SM_CXVSCROLL wide when the style shows a button
    // (drop-down, drop-down list), else empty; at the left with
    // WS_EX_RTLREADING, else at the right; 2 pixels in from the edges.
    virtual TRect ButtonRect();
    // The glyph's state image height; 16 without a combo glyph.
    int ButtonHeight();
    // The button, from a copy of the cached image, into its rectangle of DC.
    void PaintButton(HDC DC);
    void RepaintButton();
    // The selected item's text (or the window text) into the cached image:
    // highlighted with a focus rectangle for a focused drop-down list.
    void PaintText();
    // The cached image of a simple combo: the edit's part above the list.
    void PrepareSimple();
    // The brush answered for the list's colour; one per wrapper, made again
    // only when the colour changes.
    HBRUSH ListBrush(TColor Color);

    void acWndProc(TMessage& Message) override;

protected:
    bool Simple() const;
    bool DropDownList() const;
    // The list's wrapper taken off its window and freed; FListHandle cleared.
    void ReleaseList();
    // The owner control repainted at once (only a framework control).
    void Invalidate();
    // Border strips, the field of a drop-down list and the button onto DC.
    void PaintSkinned(HDC DC);

private:
    HBRUSH listBrush_ = nullptr;
    TColor listBrushColor_ = clNone;
};

// The text of item Index of Combo: its length asked first, the buffer sized
// to it, the text cut to MaxLength characters.
String ComboItemText(HWND Combo, int Index, size_t MaxLength = 4095);

// A combo whose list is a child list box of its control (the skin manager's
// "WW" combo classes): WM_CTLCOLORLISTBOX is left to the control, and the
// list box, found when a child is created, gets a scrolling wrapper.
class TacWWComboBoxWnd : public TacComboBoxWnd {
public:
    TacWWComboBoxWnd(TWinControl* aCtrl, TsCommonData* ASkinData, TsSkinManager* ASkinManager,
                     const String& SkinSection, bool Repaint = true);
    ~TacWWComboBoxWnd() override;

    TWinControl* ListBox = nullptr;
    TacScrollWnd* ListBoxSW = nullptr;
    TsCommonData* ListBoxSkinData = nullptr;
    bool FShowButton = true;

    TRect ButtonRect() override;
    void acWndProc(TMessage& Message) override;
};
