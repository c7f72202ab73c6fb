#pragma once
// The framework toolbar's wrapper: a TToolBar painted from the skin through
// its own drawing cycle. The wrapper puts two of its methods into the bar's
// OnAdvancedCustomDraw and OnAdvancedCustomDrawButton, so that every paint of
// the bar asks it for the background (the bar's section, default "TOOLBAR",
// out of the wrapper's cache) and for each button ("TOOLBUTTON" with its
// "BORDERSMASK", the bar's images and captions, the skin's bottom arrow for
// drop-down buttons). Its window procedure paints the bar's edges, prints it,
// tracks the button under the pointer on bars that are not Flat (flat bars
// track it themselves) and keeps a drop-down button's arrow pressed while its
// menu is open.
//
//   auto data = std::make_unique<TsCommonData>(toolBar, true);
//   auto* wrapper = new TacToolBarVCLWnd(toolBar->Handle(), data.get(), manager);   // section "TOOLBAR"
//   TacMainWnd* w = wrapper; DetachWnd(toolBar->Handle(), true, false, w);        // the bar's own look is back
//
// The events the wrapper found on the bar are given back when the skin is
// removed and when the wrapper goes (while the bar's window still exists).

#include <cstdint>

#include "platform/ui/comctrls/ToolBar.h"
#include "skinning/wrappers/WrapperBase.h"

class TBitmap;
class TsCommonData;

class TacToolBarVCLWnd : public TacMainWnd {
public:
    // With a TToolBar as the skin data's owner the bar's two drawing events
    // become the wrapper's, and an empty SkinSection gives "TOOLBAR".
    TacToolBarVCLWnd(HWND AHandle, TsCommonData* ASkinData = nullptr, TsSkinManager* ASkinManager = nullptr,
                     const String& SkinSection = String(), bool Repaint = true);
    // Still on its window: taken off, the events given back, the bar repainted.
    ~TacToolBarVCLWnd() override;

    TToolBar* ToolBar = nullptr;           // null when the skin data's owner is no TToolBar
    TToolButton* DroppedButton = nullptr;  // the drop-down button whose menu is open
    int32_t HotButtonIndex = -1;           // the button under the pointer of a bar that is not Flat

    void acWndProc(TMessage& Message) override;
    // The bar's own events back, then the bar paints itself again.
    void RestoreStdParams() override;

    // The client rectangle, in window coordinates when the window has edges.
    TRect DisplayRect();
    TRect GetButtonRect(int Index);
    // The plain, check or drop-down button under MousePos (client
    // coordinates); -1 over a separator, a divider or no button.
    int IndexByMouse(TPoint MousePos);
    // The bar's background: the cache copied under the buttons, the graphic
    // children over it; the other stages leave the bar's own drawing out.
    void OurAdvancedCustomDraw(TToolBar* Sender, const TRect& ARect, TCustomDrawStage Stage, bool& DefaultDraw);
    // One button from the skin, drawn on the bar's canvas at its place.
    void OurAdvancedCustomDrawButton(TToolBar* Sender, TToolButton* Button, TCustomDrawState State,
                                     TCustomDrawStage Stage, TTBCustomDrawFlags& Flags, bool& DefaultDraw);
    // The bar's section over the parent's background into the cache.
    void PrepareCache();
    // Button Index drawn again at once on the window's DC, in its resting
    // state (its drop-down arrow as DroppedButton says).
    void RepaintButton(int Index);
    // The edges round the client area from the cache; nothing for a bar
    // without edges. Without a DC the window's own is used.
    void WMNCPaint(HDC aDC);

private:
    // The two drawing events set to the wrapper's methods, the bar's own kept once.
    void TakeEvents();
    // The events kept at TakeEvents back on the bar, when the wrapper's are still there.
    void GiveEventsBack();
    // The four edge strips of the cache onto DC, the client area C (window coordinates) left out.
    void CopyBorderStrips(HDC DC, const TRect& C);
    void Print(HDC DC);
    // A bar that tracks its hot button itself, or that is being designed.
    bool TracksHotItself() const;

    TTBAdvancedCustomDrawEvent ownDraw_;
    TTBAdvancedCustomDrawBtnEvent ownDrawButton_;
    bool eventsTaken_ = false;
};

// The index of a button's images in its section and border: 0 for a button
// neither Marked nor Indeterminate whose state is empty or only cdsDisabled;
// 2 for a selected or checked state, or a Marked or Indeterminate button;
// else 1.
int ToolBarButtonStateIndex(TToolButton* Button, TCustomDrawState State);
// Copies the cache of SkinData from Src's top-left corner to Dst of DC, the
// children of Bar over Dst left out (opaque or graphic ones, all in design
// mode but its tool buttons), the cache's corners taken again first.
void CopyToolBarCache(TToolBar* Bar, TsCommonData& SkinData, const TRect& Src, HDC DC, const TRect& Dst);
// The width of a drop-down button's arrow part; 0 for other buttons.
int DropDownArrowWidth(TToolButton* Button);
// The button's width without its arrow part.
int ButtonFaceWidth(TToolButton* Button, const TRect& R);
// Where the caption goes in the button's image: right of the image on a List
// bar, under it otherwise; a pixel further right and down in state 2. Canvas
// measures the caption.
TRect ToolButtonTextRect(TToolBar* Bar, TToolButton* Button, TCanvas* Canvas, const TRect& R, int StateIndex);
