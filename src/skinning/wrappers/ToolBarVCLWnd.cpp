// The framework toolbar's wrapper: the bar's drawing events paint background
// and buttons from the skin; the window procedure paints the edges, prints,
// tracks the hot button of bars that are not Flat and the open drop-down.

#include "skinning/common/LayerState.h"
#include "skinning/wrappers/ToolBarVCLWnd.h"

#include <memory>

#include "platform/ui/Canvas.h"
#include "platform/ui/Font.h"
#include "platform/ui/graphics/Bitmap.h"
#include "platform/ui/graphics/ImageList.h"
#include "platform/win/Constants.h"
#include "platform/win/User.h"
#include "platform/win/controls/CommonControlConstants.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/text/Text.h"
#include "platform/win/window/WindowProperties.h"
#include "skinning/common/CommonData.h"
#include "skinning/common/ControlUtilities.h"
#include "skinning/common/SkinCommandHandlers.h"
#include "skinning/common/ToolButtonGlyph.h"
#include "skinning/wrappers/CheckBoxWnd.h"
#include "skins/Bitmap32Blend.h"
#include "skins/MaskPainter.h"
#include "skins/PaintPrimitives.h"
#include "skins/SkinBackgroundQueries.h"
#include "skins/SkinCaptions.h"
#include "skins/SkinItemPainters.h"
#include "skins/SkinManager.h"
#include "skins/SkinUtils.h"

namespace {

// The name goes with the index wherever the section is looked up or painted, so both refer to one
// skin section; it is the section of a button's face, apart from "TOOLBAR", which is the bar's
// own.
const String kVCLToolButtonSection = u"TOOLBUTTON";
constexpr TColor kNoCustomToolColour = 0xFF00FF;
// The caption's place: one line, centred both ways.
constexpr UINT kToolCaptionFormat = DT_CENTER | DT_VCENTER | DT_SINGLELINE;

// The wrapper's two methods as the bar's events; the wrapper recognises its
// own by their type.
struct TToolBarDrawHook {
    // A plain pointer, not owned. The hook sits in the bar's event, so the wrapper has to take it
    // out again (GiveEventsBack) before it dies, or the bar's next paint would call through a
    // dangling pointer.
    TacToolBarVCLWnd* Wrapper;
    void operator()(TToolBar* sender, const TRect& rect, TCustomDrawStage stage, bool& defaultDraw) const {
        Wrapper->OurAdvancedCustomDraw(sender, rect, stage, defaultDraw);
    }
};
struct TToolButtonDrawHook {
    TacToolBarVCLWnd* Wrapper;
    void operator()(TToolBar* sender, TToolButton* button, TCustomDrawState state, TCustomDrawStage stage,
                    TTBCustomDrawFlags& flags, bool& defaultDraw) const {
        Wrapper->OurAdvancedCustomDrawButton(sender, button, state, stage, flags, defaultDraw);
    }
};

// target<T>() gives null unless the event holds exactly that hook type, so an empty event or a
// handler set by someone else is not taken for ours. The pointer comparison then tells this
// wrapper's hook from another wrapper's. One matching event of the two is enough.
bool OwnToolBarHook(const TToolBar* bar, const TacToolBarVCLWnd* wrapper) {
    const auto* draw = bar->OnAdvancedCustomDraw.target<TToolBarDrawHook>();
    const auto* button = bar->OnAdvancedCustomDrawButton.target<TToolButtonDrawHook>();
    return (draw && draw->Wrapper == wrapper) || (button && button->Wrapper == wrapper);
}

// Works on the constructor's raw arguments, because it runs before the base class and its SkinData
// exist. Only an empty section on a framework toolbar becomes "TOOLBAR"; without data or with
// another owner the section goes on unchanged.
String ToolBarSectionFor(TsCommonData* data, const String& section) {
    if (section.empty() && data && dynamic_cast<TToolBar*>(data->FOwnerControl)) return u"TOOLBAR";
    return section;
}

bool VCLToolBarDesigned(const TControl* control) {
    return control && control->ComponentState().Contains(csDesigning);
}

} // namespace

// --- Unit-level parts ----------------------------------------------------------------------

int ToolBarButtonStateIndex(TToolButton* Button, TCustomDrawState State) {
    // The result is the mask frame: 0 normal, 1 hot, 2 pressed or checked. The state must be
    // exactly {cdsDisabled} to count as normal: {cdsDisabled, cdsHot} gives 1, {cdsHot,
    // cdsChecked} gives 2. A marked or indeterminate button gives 2 even with an empty state,
    // which is what RepaintButton passes. A null button is judged by its state alone.
    const bool marked = Button && (Button->Marked() || Button->Indeterminate());
    if (!marked && (State.IsEmpty() || State == TCustomDrawState{cdsDisabled})) return 0;
    if (State.Contains(cdsSelected) || State.Contains(cdsChecked) || marked) return 2;
    return 1;
}

// Src is in window coordinates, as the cache is, and Dst in client coordinates. Only the top left
// corner of Src is used; the size comes from Dst.
void CopyToolBarCache(TToolBar* Bar, TsCommonData& SkinData, const TRect& Src, HDC DC, const TRect& Dst) {
    if (!SkinData.FCacheBmp || !DC) return;
    RefreshCacheCorners(SkinData, 0, 15);
    // The clip region is narrowed child by child below; restoring the saved DC is what gives the
    // caller its own clipping back.
    const int saved = SaveDC(DC);
    IntersectClipRect(DC, Dst.Left, Dst.Top, Dst.Right, Dst.Bottom);
    const bool designing = VCLToolBarDesigned(Bar);
    // A null Bar simply skips the loop, and the whole of Dst is copied.
    for (int i = 0; Bar && i < Bar->ControlCount(); ++i) {
        TControl* child = Bar->Controls(i);
        if (!child->Visible()) continue;
        // At design time the tool buttons are not cut out, so the background is copied under them
        // as well.
        if (designing && dynamic_cast<TToolButton*>(child)) continue;
        const TRect b = child->BoundsRect();
        // Right and bottom are exclusive: a child that only touches the edge of Dst, such as
        // b.Left == Dst.Right, does not overlap it.
        if (b.Left >= Dst.Right || b.Right <= Dst.Left || b.Top >= Dst.Bottom || b.Bottom <= Dst.Top) continue;
        // Separators and dividers get no face of their own: the bar's background shows there.
        if (auto* button = dynamic_cast<TToolButton*>(child);
            button && (button->Style() == tbsSeparator || button->Style() == tbsDivider))
            continue;
        // A child without a window of its own draws on the bar's surface, so the copy would wipe
        // it out; it is cut out whether opaque or not. A windowed child is cut out when it is
        // opaque or the bar is being designed; otherwise the background goes under it.
        const bool graphic = dynamic_cast<TWinControl*>(child) == nullptr;
        if (child->ControlStyle().Contains(csOpaque) || graphic || designing)
            ExcludeClipRect(DC, b.Left, b.Top, b.Right, b.Bottom);
    }
    BitBlt(DC, Dst.Left, Dst.Top, Dst.Width(), Dst.Height(), SkinData.FCacheBmp->Canvas()->Handle(), Src.Left,
           Src.Top, SRCCOPY);
    RestoreDC(DC, saved);
}

// With a scroll bar 17 pixels wide the arrow part is 15; other styles and a null button have none,
// so their face takes the full width.
int DropDownArrowWidth(TToolButton* Button) {
    return Button && Button->Style() == tbsDropDown ? GetSystemMetrics(SM_CXVSCROLL) - 2 : 0;
}

// A drop-down button 40 wide with a 15-pixel arrow part has a face of 25, and caption and image
// layout must stay within that.
int ButtonFaceWidth(TToolButton* Button, const TRect& R) { return R.Width() - DropDownArrowWidth(Button); }

// The canvas must already have the bar's font, since the caption is measured with it. In a List
// bar the text stands right of the image: an image 16 wide puts it at 22. Otherwise it is centred
// below the image. Example: height 40, image 16 high, text 13 high gives dy = (40 - 16 - 13 - 3) /
// 2 = 4, so the text runs from 23 to 36.
TRect ToolButtonTextRect(TToolBar* Bar, TToolButton* Button, TCanvas* Canvas, const TRect& R, int StateIndex) {
    const int face = ButtonFaceWidth(Button, R);
    const int height = Button->Height();
    TCustomImageList* images = Bar->Images();
    TRect r;
    if (Bar->List()) {
        const int left = images && Button->ImageIndex() >= 0 ? images->Width() + 6 : 1;
        r = TRect{left, 2, face - 2, height - 2};
    } else {
        const int tw = Canvas->TextWidth(Button->Caption());
        // A face of 50 and a caption of 30 give dx = 10 and a rectangle from 9 to 42, slightly
        // wider than the text. A caption wider than the face makes dx negative, and the rectangle
        // then reaches past both sides.
        const int dx = (face - tw) / 2;
        const int th = Canvas->TextHeight(u"A");
        int dy = 0, top = 0;
        if (images) {
            dy = (height - images->Height() - th - 3) / 2;
            top = images->Height() + dy + 3;
        } else {
            dy = (height - th) / 2;
            top = dy;
        }
        r = TRect{dx - 1, top, face - dx + 2, height - dy};
    }
    // A pressed caption moves one pixel right and down, keeping its size.
    if (StateIndex == 2) r = TRect{r.Left + 1, r.Top + 1, r.Right + 1, r.Bottom + 1};
    return r;
}

namespace {

void DrawToolButtonText(TToolBar* bar, TToolButton* button, TBitmap* bmp, const TRect& r, int stateIndex,
                        TsSkinManager* manager, int section) {
    if (!bar->ShowCaptions()) return;
    // Pressed and checked faces (state 2) use the hot text look too; only state 0 gets the normal
    // one.
    const bool hot = stateIndex > 0;
    TCanvas* canvas = bmp->Canvas();
    // With a clear brush the text goes over the painted face without a filled box behind it.
    canvas->Brush()->SetStyle(bsClear);
    WriteSectionText(canvas, button->Caption(), true, manager, hot,
                     ParentFontSkinIndex(button, section, manager, hot), kToolCaptionFormat,
                     ToolButtonTextRect(bar, button, canvas, r, stateIndex));
}

void DrawToolButtonImage(TToolBar* bar, TToolButton* button, TCustomDrawState state, TBitmap* bmp) {
    TCustomImageList* images = bar->Images();
    // An index of -1 means a button without an image, and an index past the end of the list is
    // passed over as well.
    if (!images || button->ImageIndex() < 0 || button->ImageIndex() >= images->Count()) return;
    PaintToolButtonGlyph(bar, button, state, bmp);
}

} // namespace

// --- The wrapper ---------------------------------------------------------------------------

TacToolBarVCLWnd::TacToolBarVCLWnd(HWND AHandle, TsCommonData* ASkinData, TsSkinManager* ASkinManager,
                                   const String& SkinSection, bool Repaint)
    : TacMainWnd(AHandle, ASkinData, ASkinManager, ToolBarSectionFor(ASkinData, SkinSection), Repaint) {
    HotButtonIndex = -1;
    // Stays null when the owner is no framework toolbar. The events are then left alone, and the
    // methods that need the bar return early or test for null first.
    ToolBar = dynamic_cast<TToolBar*>(SkinData->FOwnerControl);
    if (ToolBar) TakeEvents();
}

TacToolBarVCLWnd::~TacToolBarVCLWnd() {
    // Has to run here, while the object is still a TacToolBarVCLWnd: once the base destructor
    // runs, virtual calls no longer reach this class's overrides, and the members holding the
    // saved events are gone.
    ReleaseWithOwnRestore();
    // A bar whose window is gone may be gone itself: its events are not touched then.
}

void TacToolBarVCLWnd::TakeEvents() {
    if (!ToolBar) return;
    // The bar's handlers are saved only on the first take. A later call, such as on a loaded skin,
    // just sets the hooks again; saving then would store our own hooks as the bar's handlers, and
    // giving them back would leave the bar calling this wrapper.
    if (!eventsTaken_) {
        ownDraw_ = ToolBar->OnAdvancedCustomDraw;
        ownDrawButton_ = ToolBar->OnAdvancedCustomDrawButton;
        eventsTaken_ = true;
    }
    ToolBar->OnAdvancedCustomDraw = TToolBarDrawHook{this};
    ToolBar->OnAdvancedCustomDrawButton = TToolButtonDrawHook{this};
}

void TacToolBarVCLWnd::GiveEventsBack() {
    if (!ToolBar || !eventsTaken_) return;
    // Cleared before anything else, so a second call, say RestoreStdParams after the skin was
    // removed, does nothing, and a later TakeEvents saves the handlers afresh.
    eventsTaken_ = false;
    // The bar goes with its window: without one it is not touched.
    if (!IsWindow(CtrlHandle) || FindControl(CtrlHandle) != ToolBar) return;
    // When neither event holds our hook any more, someone has set handlers since; those stay, and
    // the saved ones are dropped below.
    if (OwnToolBarHook(ToolBar, this)) {
        ToolBar->OnAdvancedCustomDraw = std::move(ownDraw_);
        ToolBar->OnAdvancedCustomDrawButton = std::move(ownDrawButton_);
    }
    ownDraw_ = nullptr;
    ownDrawButton_ = nullptr;
}

// The events go back before the repaint, so that the bar draws itself with its own handlers and no
// longer through the skin.
void TacToolBarVCLWnd::RestoreStdParams() {
    GiveEventsBack();
    DroppedButton = nullptr;
    HotButtonIndex = -1;
    if (IsWindow(CtrlHandle)) RepaintReleasedWnd(CtrlHandle);
}

// True when the wrapper must not track the hot button: a Flat bar reports it in the draw state,
// and a designed bar has none. False also guarantees that ToolBar is not null, and the mouse
// handling below relies on that when it uses ToolBar unchecked.
bool TacToolBarVCLWnd::TracksHotItself() const { return !ToolBar || ToolBar->Flat() || VCLToolBarDesigned(ToolBar); }

// The client area in window coordinates. It compares with WndSize, so the caller has to refresh
// the geometry first. When client and window are the same size there are no edges, and the
// rectangle at 0, 0 is already right.
TRect TacToolBarVCLWnd::DisplayRect() {
    RECT client{};
    GetClientRect(CtrlHandle, &client);
    TRect r{client.left, client.top, client.right, client.bottom};
    if (r.Width() != WndSize.cx || r.Height() != WndSize.cy) ClientRectInWindow(CtrlHandle, r);
    return r;
}

TRect TacToolBarVCLWnd::GetButtonRect(int Index) {
    // Starts zeroed, so a button the control gives no rectangle for comes out empty; the drawing
    // code tests for that.
    RECT r{};
    SendMessageW(CtrlHandle, TB_GETITEMRECT, WPARAM(Index), LPARAM(&r));
    return TRect{r.left, r.top, r.right, r.bottom};
}

int TacToolBarVCLWnd::IndexByMouse(TPoint MousePos) {
    if (!ToolBar) return -1;
    for (int i = 0; i < ToolBar->ButtonCount(); ++i) {
        const TRect r = GetButtonRect(i);
        if (!r.Contains(MousePos)) continue;
        const TToolButtonStyle style = ToolBar->Buttons(i)->Style();
        // The first rectangle under the point decides: a separator or divider there answers -1 and
        // ends the search.
        return style == tbsButton || style == tbsCheck || style == tbsDropDown ? i : -1;
    }
    return -1;
}

// Draws one button at once, outside the bar's paint cycle. It passes an empty state; whether the
// button looks hot or dropped comes from HotButtonIndex and DroppedButton, so callers must set
// those before calling.
void TacToolBarVCLWnd::RepaintButton(int Index) {
    if (!ToolBar || Index < 0 || Index >= ToolBar->ButtonCount()) return;
    TToolButton* button = ToolBar->Buttons(Index);
    if (!button->Visible()) return;
    const HDC dc = GetWindowDC(CtrlHandle);
    if (!dc) return;
    const int saved = SaveDC(dc);
    TRect client;
    ClientRectInWindow(CtrlHandle, client);
    // A window DC starts at the window's corner, while the button is drawn in client coordinates;
    // moving the origin makes the two agree.
    OffsetViewportOrgEx(dc, client.Left, client.Top, nullptr);
    // The canvas may be drawing a paint of the bar: it gets that DC back.
    TCanvas* canvas = ToolBar->Canvas();
    const HDC outer = canvas->HandleAllocated() ? canvas->Handle() : nullptr;
    canvas->SetHandle(dc);
    // Runs both after normal drawing and after an exception. The canvas lets go of the DC first,
    // so it never holds one that has been released.
    const auto cleanUp = [&] {
        canvas->SetHandle(outer);
        RestoreDC(dc, saved);
        ReleaseDC(CtrlHandle, dc);
    };
    try {
        TTBCustomDrawFlags flags{tbNoEdges, tbNoEtchedEffect};
        bool defaultDraw = false;
        OurAdvancedCustomDrawButton(ToolBar, button, TCustomDrawState{}, cdPrePaint, flags, defaultDraw);
    } catch (...) {
        cleanUp();
        throw;
    }
    cleanUp();
}

void TacToolBarVCLWnd::PrepareCache() {
    // Measured first, because the cache is painted at WndSize.
    GetWndGeometry(CtrlHandle, ParentWnd, WndRect, WndPos, WndSize, ParentRect);
    PrepareCacheBmp(*SkinData);
    TCacheInfo parent = EmptyCacheInfo();
    GetParentCacheInfo(*SkinData, parent);
    // The parent's record already places the bar in its image.
    PaintCommonDataItem(*SkinData, parent, false, SkinData->FCacheBmp, TPoint{},
                        TRect{0, 0, WndSize.cx, WndSize.cy}, 0);
    // Cleared last, once the image is complete; until something sets it again, paints reuse the
    // cache.
    SkinData->BGChanged = false;
}

// Copies the frame around the client rectangle C, using the same coordinates in cache and DC. For
// a 200 x 40 window with C = {2, 2, 198, 38} that is 200 x 2 at the top and bottom and 2 x 36 at
// the left and right.
void TacToolBarVCLWnd::CopyBorderStrips(HDC DC, const TRect& C) {
    TBitmap* cache = SkinData->FCacheBmp;
    if (!cache || !DC) return;
    const HDC src = cache->Canvas()->Handle();
    const int width = WndSize.cx, height = WndSize.cy;
    BitBlt(DC, 0, 0, width, C.Top, src, 0, 0, SRCCOPY);
    BitBlt(DC, 0, C.Top, C.Left, C.Height(), src, 0, C.Top, SRCCOPY);
    BitBlt(DC, 0, C.Bottom, width, height - C.Height() - C.Top, src, 0, C.Bottom, SRCCOPY);
    BitBlt(DC, C.Right, C.Top, width - C.Left - C.Width(), C.Height(), src, C.Right, C.Top, SRCCOPY);
}

void TacToolBarVCLWnd::WMNCPaint(HDC aDC) {
    RECT client{};
    GetClientRect(CtrlHandle, &client);
    RECT window{};
    GetWindowRect(CtrlHandle, &window);
    // A client area as large as the window means there are no edges to paint.
    if (client.right == window.right - window.left && client.bottom == window.bottom - window.top) return;
    TRect c;
    ClientRectInWindow(CtrlHandle, c);
    GetWndGeometry(CtrlHandle, ParentWnd, WndRect, WndPos, WndSize, ParentRect);
    if (SkinData->BGChanged || !SkinData->FCacheBmp) PrepareCache();
    const HDC dc = aDC ? aDC : GetWindowDC(CtrlHandle);
    if (!dc) return;
    const int saved = SaveDC(dc);
    // Keeps the edge painting off the buttons and the client background, which are painted by the
    // draw events.
    ExcludeClipRect(dc, c.Left, c.Top, c.Right, c.Bottom);
    CopyBorderStrips(dc, c);
    RestoreDC(dc, saved);
    // Only a DC fetched here is released; one passed in remains the caller's.
    if (!aDC) ReleaseDC(CtrlHandle, dc);
}

// Edges are copied first in window coordinates. The client part then follows through WM_PAINT with
// the DC in wParam, with origin and clipping moved to the client area, so that it lands inside the
// edges and cannot paint over them.
void TacToolBarVCLWnd::Print(HDC DC) {
    TRect c;
    ClientRectInWindow(CtrlHandle, c);
    if (SkinData->BGChanged || !SkinData->FCacheBmp) PrepareCache();
    GetWndGeometry(CtrlHandle, ParentWnd, WndRect, WndPos, WndSize, ParentRect);
    if (!DC) return;
    CopyBorderStrips(DC, c);
    const int saved = SaveDC(DC);
    OffsetViewportOrgEx(DC, c.Left, c.Top, nullptr);
    IntersectClipRect(DC, 0, 0, c.Width(), c.Height());
    SendMessageW(CtrlHandle, WM_PAINT, WPARAM(DC), 0);
    RestoreDC(DC, saved);
}

void TacToolBarVCLWnd::OurAdvancedCustomDraw(TToolBar* Sender, const TRect& ARect, TCustomDrawStage Stage,
                                             bool& DefaultDraw) {
    if (!SkinData->Skinned(true)) {
        DefaultDraw = true;
        return;
    }
    SkinData->RefreshUpdating();
    // All the work is done before the bar paints; at the later stages the default drawing is only
    // held back.
    if (Stage != cdPrePaint) {
        DefaultDraw = false;
        return;
    }
    // While the skin data is updating nothing is painted, and DefaultDraw keeps the value it came
    // with.
    if (SkinData->UpdatingFlag()) return;
    if (SkinData->BGChanged || !SkinData->FCacheBmp) PrepareCache();
    SkinData->FCacheBmp->Canvas()->Font()->Assign(Sender->Font());
    TRect s;
    ClientRectInWindow(CtrlHandle, s);
    const HDC dc = Sender->Canvas()->Handle();
    CopyToolBarCache(Sender, *SkinData, s, dc, ARect);
    PaintGraphicChildren(dc, Sender, TPoint{}, true);
    SendRepaintToChildren(Sender);
    // When the client area does not fill the control, the edges are brought up to date too; the
    // message comes back through acWndProc to WMNCPaint.
    if (s != TRect{0, 0, Sender->Width(), Sender->Height()}) SendMessageW(CtrlHandle, WM_NCPAINT, 0, 0);
}

// The button is composed in a bitmap of its own, background, border, caption, image, arrow, then
// fading, and reaches the screen in one copy, so no half-drawn state shows.
void TacToolBarVCLWnd::OurAdvancedCustomDrawButton(TToolBar* Sender, TToolButton* Button, TCustomDrawState State,
                                                   TCustomDrawStage Stage, TTBCustomDrawFlags& Flags,
                                                   bool& DefaultDraw) {
    TsSkinManager* manager = Manager();
    if (!SkinData->Skinned() || !manager) {
        DefaultDraw = true;
        return;
    }
    // Set before the stage test, so the later stages do not bring the standard look back over the
    // skinned button.
    DefaultDraw = false;
    if (Stage != cdPrePaint || !Button) return;
    // For a bar that is not Flat the hot state comes from the index kept by the mouse handling in
    // acWndProc.
    if (!TracksHotItself() && Button->Index() == HotButtonIndex) State.Include(cdsHot);
    Flags += TTBCustomDrawFlags{tbNoEdges, tbNoEtchedEffect};

    const TRect r = GetButtonRect(Button->Index());
    if (r.Width() <= 0 || r.Height() <= 0) return;
    if (SkinData->BGChanged || !SkinData->FCacheBmp) PrepareCache();
    const std::unique_ptr<TBitmap> bmp = CreateBmp32(r.Width(), r.Height());
    bmp->Canvas()->Font()->Assign(Sender->Font());
    const int stateIndex = ToolBarButtonStateIndex(Button, State);
    const int section = manager->GetSkinIndex(kVCLToolButtonSection);

    // The cache holds the whole window: the client area starts past the edges.
    const TEdgeBorders borders = Sender->EdgeBorders();
    // Counts the edge lines, 0 to 2. With both set, ebLeft but not ebTop in the borders and a
    // BorderWidth of 3, the client area starts at X = 2 * 1 + 2 * 3 = 8 and Y = 6 in the cache.
    const int edges = (Sender->EdgeInner() != esNone ? 1 : 0) + (Sender->EdgeOuter() != esNone ? 1 : 0);
    TCacheInfo bg = MakeCacheInfo(SkinData->FCacheBmp,
                                  edges * (borders.Contains(ebLeft) ? 1 : 0) + 2 * Sender->BorderWidth(),
                                  edges * (borders.Contains(ebTop) ? 1 : 0) + 2 * Sender->BorderWidth());
    const TRect client = Sender->ClientRect();
    const TRect face{client.Left, client.Top, client.Left + r.Width(), client.Top + Button->Height()};
    const TPoint at{Button->Left(), Button->Top()};
    PaintSkinBackground(section, kVCLToolButtonSection, bg, kNoCustomToolColour, -1, -1, manager, bmp.get(), at, face,
                        stateIndex);
    // Moved only now: PaintSkinBackground received the button's place separately in "at", and
    // moving earlier would count it twice. The border painting and the fading below get no such
    // point and need it in the record.
    bg.X += at.X;
    bg.Y += at.Y;
    // A skin may have no border for the section; the index is checked before it is used on the
    // mask list.
    const int border = manager->GetMaskIndex(section, kVCLToolButtonSection, u"BORDERSMASK");
    if (manager->IsValidImgIndex(border)) PaintMaskRect(bmp.get(), face, stateIndex, true, manager->ma[size_t(border)], bg);

    DrawToolButtonText(Sender, Button, bmp.get(), r, stateIndex, manager, section);
    DrawToolButtonImage(Sender, Button, State, bmp.get());
    if (Button->Style() == tbsDropDown) {
        const int arrowMask = manager->ConstData.MaskArrowBottom;
        if (arrowMask >= 0) {
            const bool dropped = Button == DroppedButton && Button->DropdownMenu();
            // An open menu or a pressed button wins over hot, so the arrow part stays pressed
            // while the menu is open even after the mouse has left.
            const int arrowState = dropped || Button->Down() ? 2 : State.Contains(cdsHot) ? 1 : 0;
            const int faceWidth = ButtonFaceWidth(Button, r);
            const TRect part{faceWidth, face.Top, Button->Width(), face.Bottom};
            if (manager->IsValidImgIndex(border))
                PaintMaskRect(bmp.get(), part, arrowState, true, manager->ma[size_t(border)], bg);
            if (manager->IsValidImgIndex(arrowMask)) {
                const TsMaskData& arrow = manager->ma[size_t(arrowMask)];
                const int aw = TsSkinManager::MaskFrameWidth(arrow), ah = TsSkinManager::MaskFrameHeight(arrow);
                // Centres the arrow in its part. With a face of 25, an arrow part of 15 and a
                // glyph 7 wide, X = 25 + 2 + (15 - 10) / 2 = 29; a button height of 22 and a glyph
                // 4 high give Y = 9.
                const TPoint glyph{faceWidth + 2 + (DropDownArrowWidth(Button) - (aw + 3)) / 2,
                                   (Sender->ButtonHeight() - ah) / 2};
                PaintMaskGlyph(bmp.get(), glyph, arrowState, MakeCacheInfo(bmp.get(), 0, 0), arrow);
            }
        }
    }
    // The cache's record already places the button in it.
    if (!Button->Enabled() || Button->Indeterminate())
        GrayAndFadeBitmap(bmp.get(), kGrayAndFadeFade, Sender->Parent(), TPoint{}, bg);
    // Goes to whatever DC the bar's canvas holds: that of the current paint, or the window DC
    // RepaintButton has put there.
    BitBlt(Sender->Canvas()->Handle(), at.X, at.Y, r.Width(), r.Height(), bmp->Canvas()->Handle(), 0, 0, SRCCOPY);
}

// Works in three steps: skin commands, messages the skin answers in place of the bar, and, after
// the base class has handled the message, the follow-up on size, mouse and drop-down. Commands
// other than the background query go on to the common handling after their part here.
void TacToolBarVCLWnd::acWndProc(TMessage& Message) {
    // The test for 0 matters because a SkinMessage that was not registered would otherwise match
    // WM_NULL.
    if (Message.Msg == SkinMessage && SkinMessage != 0) {
        // Other managers' commands arrive here too; only this wrapper's own manager may take the
        // skin off or reset its state.
        const bool fromManager = Message.LParam == LPARAM(Manager());
        switch (SkinCommandOf(Message.WParam)) {
        case SkinCmdSkinLoaded:
            if (ToolBar) TakeEvents();
            break;
        case SkinCmdSkinRemoved:
            if (fromManager) {
                GiveEventsBack();
                DroppedButton = nullptr;
            }
            break;
        case SkinCmdRefresh:
            if (fromManager) DroppedButton = nullptr;
            break;
        case SkinCmdGetBackground:
            if (!SkinData || !Message.LParam) break;
            {
                // DisplayRect compares with WndSize, so the geometry must be current before it is
                // asked.
                GetWndGeometry(CtrlHandle, ParentWnd, WndRect, WndPos, WndSize, ParentRect);
                auto& info = *reinterpret_cast<TacBackgroundInfo*>(Message.LParam);
                FillBGInfo(*SkinData, info, 0, CtrlHandle);
                const TRect display = DisplayRect();
                // The record describes the whole window; adding the client area's start lets a
                // child place itself by client coordinates. With edges 2 pixels wide, a child at
                // 10 reads from 12.
                info.X += display.Left;
                info.Y += display.Top;
            }
            return;
        default: break;
        }
    }
    if (SkinData && SkinData->Skinned()) {
        switch (Message.Msg) {
        // Swallowed without painting: the background is copied in the bar's pre-paint stage, and
        // erasing first would only flicker.
        case WM_ERASEBKGND: return;
        case WM_NCPAINT:
            // During an animation the edges are not painted, but the message is still kept from
            // the bar, whose standard edges would show otherwise.
            if (!AnimationInProgress) WMNCPaint(nullptr);
            return;
        case WM_PRINT: Print(HDC(Message.WParam)); return;
        case CN_NOTIFY: {
            const auto* header = reinterpret_cast<const NMHDR*>(Message.LParam);
            if (!header || !ToolBar) break;
            if (header->code == TBN_DELETINGBUTTON) {
                // With 4 buttons left, a hot index of 4 points past the end and is dropped.
                if (HotButtonIndex >= ToolBar->ButtonCount()) HotButtonIndex = -1;
                // A dropped button taken off the bar (freed, as a rule) is forgotten.
                bool onBar = false;
                for (int i = 0; i < ToolBar->ButtonCount() && !onBar; ++i) onBar = ToolBar->Buttons(i) == DroppedButton;
                if (!onBar) DroppedButton = nullptr;
            } else if (header->code == TBN_DROPDOWN) {
                const auto* info = reinterpret_cast<const NMTOOLBARW*>(Message.LParam);
                TBBUTTON button{};
                // The item's dwData carries the TToolButton pointer; a failed query or an empty
                // field leaves the dropped button as it was.
                if (SendMessageW(CtrlHandle, TB_GETBUTTON, WPARAM(info->iItem), LPARAM(&button)) && button.dwData) {
                    DroppedButton = reinterpret_cast<TToolButton*>(button.dwData);
                    RepaintButton(DroppedButton->Index());
                }
            }
            // Leaves only the switch: the bar still gets the notification, so its own drop-down
            // handling goes on.
            break;
        }
        default: break;
        }
    }
    if (HandleCommonMessage(Message, SkinData)) return;
    TacMainWnd::acWndProc(Message);
    // Handling the message may have destroyed the window or taken the skin away, so the state is
    // tested again before anything is drawn.
    if (Destroyed || !SkinData || !SkinData->Skinned()) return;
    switch (Message.Msg) {
    case WM_SIZE: RedrawWindow(CtrlHandle, nullptr, nullptr, RDW_INVALIDATE); break;
    case WM_MOUSEMOVE: {
        if (TracksHotItself()) break;
        // The halves are read as signed: with the mouse captured, a position left of the bar
        // arrives as 0xFFFF and must become -1, not 65535.
        const int i = IndexByMouse(TPoint{int(int16_t(LOWORD(Message.LParam))), int(int16_t(HIWORD(Message.LParam)))});
        // Over a disabled button nothing changes, so the previous hot button stays hot.
        if (i == HotButtonIndex || (i >= 0 && !ToolBar->Buttons(i)->Enabled())) break;
        const int old = HotButtonIndex;
        // Set before the repaints, which read it: the old button is drawn normal and the new one
        // hot. Either index can be -1, and the old one may be past the end by now; the loop skips
        // those.
        HotButtonIndex = i;
        for (const int index : {old, i})
            if (index >= 0 && index < ToolBar->ButtonCount() && !ToolBar->Buttons(index)->Down()) RepaintButton(index);
        break;
    }
    case TB_DROPDOWNCLOSED:
        if (!DroppedButton) break;
        {
            // Kept aside because DroppedButton must be null before the repaint, or the arrow would
            // be drawn pressed again.
            TToolButton* closed = DroppedButton;
            HotButtonIndex = -1;
            DroppedButton = nullptr;
            RepaintButton(closed->Index());
        }
        break;
    case CM_MOUSELEAVE: {
        if (TracksHotItself() || HotButtonIndex < 0) break;
        // A button left for another one tells its bar too: only leaving the bar counts.
        POINT p{};
        // Cursor and window rectangle are both in screen coordinates, so no conversion is needed;
        // a cursor still inside the window means the mouse went to another part of the bar.
        GetCursorPos(&p);
        RECT window{};
        GetWindowRect(CtrlHandle, &window);
        if (p.x >= window.left && p.x < window.right && p.y >= window.top && p.y < window.bottom) break;
        const int old = HotButtonIndex;
        HotButtonIndex = -1;
        if (old < ToolBar->ButtonCount() && !ToolBar->Buttons(old)->Down()) RepaintButton(old);
        break;
    }
    default: break;
    }
}
