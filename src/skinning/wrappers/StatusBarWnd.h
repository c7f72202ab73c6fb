#pragma once
// The status bar's wrapper: a "msctls_statusbar32" window (the framework's
// TStatusBar or a raw one) painted whole from the skin into its skin data's
// cache and copied to the window, the control's own painting never reached
// while a skin is on. The bar's section lies under everything; each part
// gets the section's "STATUSPANELMASK" frame, or, without one, a "DIVIDER"
// at its right edge (the last part none). The texts are the framework's:
// a raw bar shows its frames only. An owner-drawn panel of a TStatusBar with
// OnDrawPanel draws itself into the cache through the bar's canvas.
//
//   auto* bar = new TacStatusBarWnd(statusBar->Handle(), data, manager);   // section "STATUSBAR"
//   TacMainWnd* w = bar; DetachWnd(statusBar->Handle(), true, false, w);  // the bar paints itself again

#include "platform/ui/comctrls/StatusBar.h"
#include "skinning/wrappers/WrapperBase.h"

class TacStatusBarWnd : public TacMainWnd {
public:
    // An empty SkinSection puts the skin data (given, or the wrapper's own)
    // on "STATUSBAR" whatever section it had.
    TacStatusBarWnd(HWND AHandle, TsCommonData* ASkinData = nullptr, TsSkinManager* ASkinManager = nullptr,
                    const String& SkinSection = String(), bool Repaint = true);
    // Still on its window: taken off, the bar's own look asked back.
    ~TacStatusBarWnd() override;

    // The skin data's owner when it is a TStatusBar; null for a raw bar.
    TStatusBar* StatusBar = nullptr;

    // The window paints itself again, frame included.
    void RestoreStdParams() override;
    void acWndProc(TMessage& Message) override;

    // What the control answers: its number of parts, a part's rectangle
    // (client coordinates; empty when it has none of that index) and
    // whether it shows its one simple part.
    int PartsCount();
    TRect PartRect(int Index);
    bool SimplePanel();

    // The image into the DC (given, else the window's own) at (0, 0).
    void WMPaint(HDC aDC);
    // The border strips of a TStatusBar's BorderWidth from the image; the
    // image is made first when it is out of date.
    void WMNCPaint(HDC aDC);
    // The whole image into the cache: the section over what lies under the
    // bar, then the parts.
    void PrepareCache();
    void PaintPanels();
    // A part with its rectangle made one pixel smaller on every side.
    void DrawPanel(int Index, const TRect& Rect);
    // A part's frame or divider, then an owner-drawn panel's drawing or the
    // part's text. Index is -1 for the simple part. The text is always read
    // again from the control (PartText), whatever Text holds.
    void InternalDrawPanel(int Index, const String& Text, const TRect& Rect);
    // The text a part shows: in simple mode the simple part's, else a
    // TStatusBar's SimpleText when it has no panels or panel Index's text;
    // empty for a raw bar outside simple mode or a panel it has not.
    String PartText(int Index);
    // The text in the section's font colours, on one line, centred vertically.
    void DoDrawText(const String& Text, const TRect& Rect, UINT Flags);
};
