#include "skinning/wrappers/WrapperBase.h"
#pragma once
// Four small wrappers of common-control windows, each painting its window
// from the skin while the control's own procedure keeps working behind it:
//
// - TacSizerWnd: a size grip ("SCROLLBAR" with SBS_SIZEGRIP) shows the skin's
//   bottom-right grip glyph over its parent's background and always answers
//   hit tests as the bottom-right sizing corner.
// - TacSpinWnd: an up-down control ("msctls_updown32"), vertical or
//   horizontal, drawn as two skinned buttons with the skin's arrow glyphs,
//   the one under the pointer hot, pressed while the left button is down.
// - TacTransPanelWnd: a container with no look of its own (a dialog's inner
//   page) painted with its section over the parent's background.
// - TacToolBarWnd: a "ToolbarWindow32" whose buttons are painted from the
//   sections "TOOLBUTTON" and "DIVIDER", with the bar's own images and texts.
//
//   auto* spin = new TacSpinWnd(upDown, nullptr, manager, u"SPEEDBUTTON_SMALL");
//   spin->lOffset = 2;                          // the left two columns are not painted
//   TacMainWnd* w = spin; DetachWnd(upDown, true, false, w);   // the control's own again

#include <cstdint>
#include <functional>


class TBitmap;

class TacSizerWnd : public TacMainWnd {
public:
    using TacMainWnd::TacMainWnd;
    void acWndProc(TMessage& Message) override;
    // The grip glyph over the parent's background, on the window's own DC.
    void AC_WMPaint();
};

class TacSpinWnd : public TacMainWnd {
public:
    TacSpinWnd(HWND AHandle, TsCommonData* ASkinData = nullptr, TsSkinManager* ASkinManager = nullptr,
               const String& SkinSection = String(), bool Repaint = true);

    int32_t lOffset = 0;         // columns at the left of a vertical control left unpainted
    bool bMousePressed = false;  // the left mouse button is down on the control
    int32_t Btn1State = 0;       // up (or left) button: 0 normal, 1 hot, 2 pressed
    int32_t Btn2State = 0;       // down (or right) button

    void acWndProc(TMessage& Message) override;
    // The arrows point up and down: the style lacks UDS_HORZ.
    virtual bool IsVertical();
    void AC_WMPaint(TMessage& Message);
    // Both buttons with their arrows into the cache, in the states of Btn1State and Btn2State.
    void PrepareCache();
};

class TacTransPanelWnd : public TacMainWnd {
public:
    using TacMainWnd::TacMainWnd;
    void acWndProc(TMessage& Message) override;
    // The section over the parent's background, visible children left out.
    virtual void AC_WMPaint(TMessage& Message);
};

class TacToolBarWnd : public TacMainWnd {
public:
    using TacMainWnd::TacMainWnd;

    TRect ClientRect;          // the client rectangle at the last cache preparation
    int32_t BorderWidth = 0;   // (window height - client height) div 2
    int32_t HotBtn = 0;

    void acWndProc(TMessage& Message) override;
    int Count();
    TRect GetButtonRect(int Index);
    void AC_WMNCPaint();
    // The section over the parent's background into the cache, when BGChanged.
    void PrepareCache();
    void AC_WMPaint(TMessage& Message);
    void AC_WMPrint(TMessage& Message);
    // The cache and every button over it into Bmp.
    void DrawButtons(TBitmap* Bmp);
    // Button Index into R (cache coordinates) of DC, the DC of the bitmap
    // DrawButtons fills.
    void DrawBtn(int Index, const TRect& R, HDC DC);

private:
    // The parent is updating, or the skin data already is.
    bool CheckUpdating();
};

// A tool button's text in two lines: the longest run of whole words (cut at
// spaces) whose width, by Measure, fits MaxWidth, then the rest from the next
// word on. A text that fits as a whole, a single word, or a first word that
// alone is too wide gives no first line (the text stays in one piece).
struct TacToolTextLines {
    String First;  // empty: one line
    String Rest;
};
TacToolTextLines SplitToolButtonText(const String& Text, int MaxWidth,
                                     const std::function<int(const String&)>& Measure);
