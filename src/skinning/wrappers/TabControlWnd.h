#pragma once
// The wrappers of tab controls ("SysTabControl32") and of the pages inside
// them. All the painting of a wrapped tab control happens when its background
// is erased: the page area is painted with a page-control section chosen by
// the side the tabs stand on, the tabs that are not selected are painted row
// by row into the cache (the rows farthest from the page first, so nearer
// rows overlap them), the cache goes to the window with the selected tab left
// out, and the selected tab is painted on top, larger than the others. The
// control's scroll arrows (its "msctls_updown32" child) get a TacSpinWnd with
// the section "UPDOWNBTN".
//
// - TacTabControlWnd: a raw tab control or a framework tab control.
// - TacPageControlWnd: a TPageControl; wraps each of its pages as they come.
// - TacPageWnd: a page inside a tab control, painted with the tab control's
//   background (with a 3-pixel strip of it along the tab side).
//
//   auto* tabs = new TacTabControlWnd(tabWindow, nullptr, manager, u"");   // section "PAGECONTROL"
//   TacMainWnd* w = tabs; DetachWnd(tabWindow, true, false, w);            // the control's own again

#include <memory>
#include <vector>

#include "platform/ui/Font.h"
#include "skinning/wrappers/CommonCtrlWnd.h"
#include "skinning/wrappers/WrapperBase.h"
#include "skins/CacheInfo.h"

class TBitmap;
class TCanvas;
class TPageControl;
class TTabSheet;

// The side the tabs stand on and how they look, as the window's style says.
enum class TacTabSide { tpTop, tpBottom, tpLeft, tpRight };
enum class TacTabStyle { tsTabs, tsButtons, tsFlatButtons };

// The side a tab control's style puts its tabs on.
TacTabSide TabSideOfStyle(DWORD style);

class TacTabControlWnd : public TacMainWnd {
public:
    // An empty SkinSection gives "PAGECONTROL".
    TacTabControlWnd(HWND AHandle, TsCommonData* ASkinData = nullptr, TsSkinManager* ASkinManager = nullptr,
                     const String& SkinSection = String(), bool Repaint = true);
    ~TacTabControlWnd() override;

    // The wrapper of the control's up-down child; null when it has none.
    std::unique_ptr<TacSpinWnd> BtnSW;
    // Set while the skin data was updating at the last paint.
    bool FUpdating = false;

    void acWndProc(TMessage& Message) override;
    // The display area (TCM_ADJUSTRECT of the window), its top 2 pixels lower.
    virtual TRect ClientRect();
    // The page area: the window without the tab band.
    virtual TRect PageRect();

    // Paints the control onto the message's DC (wParam, when lParam is 1, an
    // animation plays or the control is printed) or onto the window's own.
    void AC_WMPaint(TMessage& Message);
    int TabCount();
    // -1 for none.
    int ActiveTabIndex();
    // Client coordinates; empty for a tab the control has no room for.
    TRect TabRect(int Index);
    // The tab band: the window without the page area.
    TRect TabsRect();
    // 1 (the row farthest from the page) .. the row count. A tab without
    // room has an empty rectangle: it counts as row 1 and is never drawn.
    int TabRow(int TabIndex);
    int RowCount();
    TacTabSide TabPosition();
    TacTabStyle Style();
    // The rectangle the skin paints tab Index in: the selected tab (Active)
    // larger than its TabRect, the others reaching under the page's edge.
    // Empty for an index out of range.
    TRect SkinTabRect(int Index, bool Active);
    // The tab band's background and every tab but the selected one, row by row, into the cache.
    void DrawSkinTabs(const TCacheInfo& CI);
    // Tab Index in State (0 normal, 1 hot, 2 selected) into Bmp, tab
    // coordinates moved by OffsetPoint.
    void DrawSkinTab(int Index, int State, TBitmap* Bmp, TPoint OffsetPoint);
    // The same onto DC at the tab's place.
    void DrawSkinTab(int Index, int State, HDC DC);
    // Wraps the up-down child (or lets its wrapper go when there is none).
    void CheckUpDown();

protected:
    // The section the page area is painted with (SkinData's SkinIndex follows it).
    String PageSection();
};

class TacPageControlWnd : public TacTabControlWnd {
public:
    TacPageControlWnd(HWND AHandle, TsCommonData* ASkinData = nullptr, TsSkinManager* ASkinManager = nullptr,
                      const String& SkinSection = String(), bool Repaint = true);

    void acWndProc(TMessage& Message) override;
    // Wraps every page not yet skinned.
    void InitPages();
};

class TacPageWnd : public TacMainWnd {
public:
    TacPageWnd(HWND AHandle, TsCommonData* ASkinData = nullptr, TsSkinManager* ASkinManager = nullptr,
               const String& SkinSection = String(), bool Repaint = true);

    // The page served; null for a page of a raw tab control.
    TTabSheet* Page = nullptr;
    bool FUpdating = false;

    void acWndProc(TMessage& Message) override;
    // The tab control's background onto the message's DC (wParam); answers 1.
    void AC_WMEraseBKGnd(TMessage& Message);
    // The side the parent's tabs stand on.
    TacTabSide TabPosition();
};

// The page wrappers made for tab controls; they live until ClearPageWndList.
const std::vector<TacPageWnd*>& PageWndList();
// Takes every page wrapper off its page (when still on it) and frees it.
void ClearPageWndList();
// The child enumeration of a raw tab control (Data its handle): every direct
// child not yet skinned gets a page wrapper when the control answers a
// manager. Always answers "continue".
BOOL WrapPageEnumProc(HWND Window, LPARAM Data);

// The canvas's font turned by Angle (tenths of a degree), "MS Sans Serif"
// drawn as "Arial", in Color; RestoreTabFont gives the canvas its font back.
class TacRotatedTabFont {
public:
    TacRotatedTabFont(TCanvas* Canvas, int Angle, TColor Color);
    ~TacRotatedTabFont();
    TacRotatedTabFont(const TacRotatedTabFont&) = delete;
    TacRotatedTabFont& operator=(const TacRotatedTabFont&) = delete;

private:
    TCanvas* canvas_;
    TFont saved_;
};
// The LOGFONT of a tab font turned by Angle: weight 400, width and the
// precision, quality and pitch fields 0, "MS Sans Serif" replaced by "Arial".
LOGFONTW RotatedTabLogFont(const LOGFONTW& Source, int Angle);
