#pragma once
// The wrappers of check boxes, radio buttons and group boxes: raw "BUTTON"
// windows (the controls of system dialogs) and the framework's TCheckBox,
// TRadioButton and TGroupBox built on them. Each paints its window from the
// skin into the skin data's cache bitmap and copies that to the window, while
// the button's own procedure keeps the check state, the focus and the clicks.
//
// A check box shows its section's background, its caption and the check
// glyph, one of GLOBALINFO's masks "BOXUNCHECKED", "BOXCHECKED", "BOXGRAYED",
// "RADIOUNCHECKED" and "RADIOCHECKED", in the state image of its live state
// (pressed, focused or under the mouse) read at every paint.
// A group box shows the section's border mask as its frame, run through the
// middle of the caption strip, with the caption over the parent's background.
//
//   auto* box = new TacCheckBoxWnd(checkHandle, nullptr, manager);   // section "CHECKBOX"
//   auto* group = new TacGroupBoxWnd(groupHandle, nullptr, manager); // section "GROUPBOX"
//   TacMainWnd* w = box; DetachWnd(checkHandle, true, false, w);     // the button's own look is back

#include "platform/ui/stdctrls/StdButtons.h"
#include "skinning/wrappers/WrapperBase.h"

// Asks a window that a wrapper gives back to paint itself again, whole.
void RepaintReleasedWnd(HWND Wnd);

class TacCheckBoxWnd : public TacMainWnd {
public:
    // An empty SkinSection gives "CHECKBOX"; without ASkinData the wrapper owns its own.
    TacCheckBoxWnd(HWND AHandle, TsCommonData* ASkinData = nullptr, TsSkinManager* ASkinManager = nullptr,
                   const String& SkinSection = String(), bool Repaint = true);
    // Still on its window: taken off, the button's own look asked back.
    ~TacCheckBoxWnd() override;

    // The window is an owner-drawn button: only its background is painted.
    bool OwnerDraw = false;

    // The window paints itself again.
    void RestoreStdParams() override;
    void acWndProc(TMessage& Message) override;

    void AC_WMPaint(TMessage& Message);
    // The whole image in the cache: background, caption, glyph, the disabled fade.
    void PrepareCache();
    // The caption beside the check glyph, with the focus frame when focused.
    void DrawCheckText();
    // Where the glyph of a checked box lies; 16 x 16 at the left without that glyph.
    TRect CheckRect();
    // The state image of the glyph: 2 pressed, 1 focused or under the mouse, else 0.
    int CtlState();
    // The GLOBALINFO glyph mask for a check state; -1 when the skin has none.
    int GlyphMaskIndex(TCheckBoxState AState);
    TRect SkinCheckRect(int i);
    int SkinGlyphHeight(int i);
    int SkinGlyphWidth(int i);
    void DrawSkinGlyph(int i);
    TCheckBoxState State();
};

class TacGroupBoxWnd : public TacMainWnd {
public:
    // An empty SkinSection gives "GROUPBOX"; without ASkinData the wrapper owns its own.
    TacGroupBoxWnd(HWND AHandle, TsCommonData* ASkinData = nullptr, TsSkinManager* ASkinManager = nullptr,
                   const String& SkinSection = String(), bool Repaint = true);
    // Still on its window: taken off, the box's own look asked back.
    ~TacGroupBoxWnd() override;

    // The window paints itself again.
    void RestoreStdParams() override;
    void acWndProc(TMessage& Message) override;

    void AC_WMPaint(TMessage& Message);
    void PrepareCache();
    // The caption strip: at least 6 pixels high, the caption 6 pixels in
    // from the left (from the right for right-to-left reading), never
    // reaching past the box's width less one.
    TRect CaptionRect();
    // The parent's background under R, the caption centred over it.
    void WriteText(const TRect& R);
};
