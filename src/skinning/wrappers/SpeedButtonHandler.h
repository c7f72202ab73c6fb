#pragma once
// TacSpeedButtonHandler skins a speed button, a control without a window of
// its own (TSpeedButton). It takes the control's WindowProc over instead of a
// window procedure: a WM_PAINT carrying the parent's DC (the control's
// top-left corner at the DC's origin) is answered by rendering the button into
// the skin data's cache — the section over what the parent shows under it,
// the caption in the section's font colours, the glyph, all faded into the
// parent when the control is disabled — and copying the cache onto the DC.
// Glyph and caption are placed by the button's Layout, Margin and Spacing;
// the live state is read at every paint:
//   2 held down or Down (State bsDown or bsExclusive; glyph and caption move
//     one pixel right and down),
//   1 under the mouse (between CM_MOUSEENTER and CM_MOUSELEAVE),
//   0 otherwise.
// When the skin is removed (skin command 2 from the skin data's manager) the
// control gets its WindowProc back and Destroyed is set: the owner of the
// handler then frees it. A control freed while hooked leaves the handler
// with a null Ctrl.
//
//   TsCommonData data(button, true);
//   auto handler = std::make_unique<TacSpeedButtonHandler>(button, &data, manager);   // "SPEEDBUTTON"

#include <memory>

#include "platform/rtl/Geometry.h"
#include "platform/rtl/String.h"
#include "platform/ui/Control.h"
#include "platform/win/Types.h"

class TCanvas;
class TsCommonData;
class TsSkinManager;
struct TCacheInfo;

class TacSpeedButtonHandler : public TObject {
    RTL_CLASS(TacSpeedButtonHandler, TObject);

public:
    // Hooks Btn. A skin data without a section takes SkinSection; the manager
    // is ASkinManager, else the skin data's. With Repaint the control shows
    // itself skinned at once.
    TacSpeedButtonHandler(TControl* Btn, TsCommonData* ASkinData, TsSkinManager* ASkinManager = nullptr,
                          const String& SkinSection = String(u"SPEEDBUTTON"), bool Repaint = true);
    // Gives the control its WindowProc back unless that was done already.
    ~TacSpeedButtonHandler() override;
    TacSpeedButtonHandler(const TacSpeedButtonHandler&) = delete;
    TacSpeedButtonHandler& operator=(const TacSpeedButtonHandler&) = delete;

    TRect WndRect;
    TSize WndSize;
    TPoint WndPos;
    TRect ParentRect;
    HWND ParentWnd = nullptr;
    TControl* Ctrl = nullptr;
    TWindowProc OldWndProc;
    void* OldProc = nullptr;
    TsSkinManager* SkinManager = nullptr;
    TsCommonData* SkinData = nullptr;
    // The skin was removed and the control has its WindowProc back.
    bool Destroyed = false;
    void* NewWndProcInstance = nullptr;

    virtual void acWndProc(TMessage& Message);

    // The message through the control's former WindowProc: 0 without one;
    // LParam takes back what that procedure left in the message.
    LRESULT CallPrevWndProc(TControl* Control, UINT Msg, WPARAM WParam, LPARAM& LParam);

    void AC_WMPaint(TMessage& Message);
    // Renders the whole button into the cache.
    void PrepareCache();
    int CurrentState();

    // Glyph and caption, in the control's coordinates.
    TSize GlyphSize();
    // The caption measured in the cache canvas's font, wrapped at 255 pixels; 0 x 0 without one.
    TSize TextRectSize();
    TRect ImgRect();
    TRect CaptionRect();
    void DrawCaption();
    void DoDrawText(TRect& Rect, UINT Flags);
    void DrawGlyph();

private:
    struct TLink;
    // Gives the control its former WindowProc back, once.
    void Unhook();
    void RepaintControl();
    TCanvas* CacheCanvas();
    bool SkinCommand(TMessage& Message);

    // The hook in the control's WindowProc holds the link; the handler only watches it.
    std::weak_ptr<TLink> link_;
    bool hooked_ = false;
};
