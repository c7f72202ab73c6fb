// The status bar wrapper: the bar's section over what lies under it, every
// part's frame (or divider) and text painted into the cache whenever the
// window erases its background, the control's procedure keeping the parts,
// the texts and the size grip's dragging.

#include "skinning/common/LayerState.h"
#include "skinning/wrappers/StatusBarWnd.h"

#include <algorithm>
#include <memory>
#include <string>
#include <utility>

#include "platform/ui/Canvas.h"
#include "platform/ui/Font.h"
#include "platform/ui/graphics/Bitmap.h"
#include "platform/win/Constants.h"
#include "platform/win/User.h"
#include "platform/win/controls/CommonControlConstants.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/paint/Paint.h"
#include "platform/win/window/WindowProperties.h"
#include "skinning/common/CommonData.h"
#include "skinning/common/ControlUtilities.h"
#include "skinning/wrappers/CheckBoxWnd.h"
#include "skins/Bitmap32Blend.h"
#include "skins/CacheInfo.h"
#include "skins/FramesAndTiles.h"
#include "skins/MaskPainter.h"
#include "skins/SkinCaptions.h"
#include "skins/SkinItemPainters.h"
#include "skins/SkinManager.h"
#include "skins/SkinUtils.h"

namespace {

const String kStatusBarSection = u"STATUSBAR";
const String kStatusDividerSection = u"DIVIDER";

// The cache's font and brush are let go of before another canvas draws on
// its DC, and taken again by its next drawing.
class TStatusCanvasLoan {
public:
    // Only a handle the borrower already holds is remembered. With none, old_ stays null and the
    // destructor leaves the borrower without a DC, so that it does not keep the cache's DC after
    // the loan.
    TStatusCanvasLoan(TCanvas* borrower, TCanvas* lender) : borrower_(borrower) {
        lender->Refresh();
        old_ = borrower->HandleAllocated() ? borrower->Handle() : nullptr;
        borrower->SetHandle(lender->Handle());
    }
    ~TStatusCanvasLoan() { borrower_->SetHandle(old_); }
    TStatusCanvasLoan(const TStatusCanvasLoan&) = delete;
    TStatusCanvasLoan& operator=(const TStatusCanvasLoan&) = delete;

private:
    TCanvas* borrower_;
    HDC old_ = nullptr;
};

// The text of a part as the control answers it; empty for an owner-drawn one.
String StatusControlText(HWND bar, UINT index) {
    // The answer packs the length into its low word and the drawing type into its high word. For
    // an owner-drawn part SB_GETTEXTW would hand back the application's own value and no text, so
    // the type is tested before anything is read.
    const LRESULT answer = SendMessageW(bar, SB_GETTEXTLENGTHW, WPARAM(index), 0);
    if (HIWORD(answer) & SBT_OWNERDRAW) return String();
    const size_t length = LOWORD(answer);
    if (length == 0) return String();
    // SB_GETTEXTW writes a terminator after the text, hence the extra character: a length of 5
    // needs room for 6. The resize below drops it again and also cuts at an earlier terminator,
    // should the text have become shorter between the two messages.
    std::u16string text(length + 1, u'\0');
    SendMessageW(bar, SB_GETTEXTW, WPARAM(index), LPARAM(text.data()));
    text.resize(std::min(length, std::char_traits<char16_t>::length(text.c_str())));
    return String(std::move(text));
}

} // namespace

TacStatusBarWnd::TacStatusBarWnd(HWND AHandle, TsCommonData* ASkinData, TsSkinManager* ASkinManager,
                                 const String& SkinSection, bool Repaint)
    : TacMainWnd(AHandle, ASkinData, ASkinManager, SkinSection.empty() ? kStatusBarSection : SkinSection, Repaint) {
    // The bar's own section even when its creator's data had another.
    if (SkinSection.empty() && SkinData->FSkinSection != kStatusBarSection) SkinData->SetSkinSection(kStatusBarSection);
    // The cast gives null for a raw bar. InternalDrawPanel then stops after the frame, WMNCPaint
    // copies no border, and PartText has only the simple part's text to give.
    StatusBar = dynamic_cast<TStatusBar*>(SkinData->FOwnerControl);
}

TacStatusBarWnd::~TacStatusBarWnd() {
    // This has to run in this destructor's body: once it ends the object is only a TacMainWnd, and
    // a virtual call would no longer reach this class's RestoreStdParams.
    ReleaseWithOwnRestore();
}

void TacStatusBarWnd::RestoreStdParams() { RepaintReleasedWnd(CtrlHandle); }

int TacStatusBarWnd::PartsCount() { return int(SendMessageW(CtrlHandle, SB_GETPARTS, 0, 0)); }

TRect TacStatusBarWnd::PartRect(int Index) {
    RECT r{};
    if (!SendMessageW(CtrlHandle, SB_GETRECT, WPARAM(Index), LPARAM(&r))) return TRect{};
    return TRect{int(r.left), int(r.top), int(r.right), int(r.bottom)};
}

bool TacStatusBarWnd::SimplePanel() { return SendMessageW(CtrlHandle, SB_ISSIMPLE, 0, 0) == 1; }

void TacStatusBarWnd::acWndProc(TMessage& Message) {
    if (!SkinData || !SkinData->Skinned()) {
        TacMainWnd::acWndProc(Message);
        return;
    }
    switch (Message.Msg) {
    case WM_PAINT:
        PaintOnErase(Message);
        return;
    // Both messages carry their DC in WParam, so one path serves them. A null one makes WMPaint
    // take the window's own DC.
    case WM_ERASEBKGND:
    case WM_PRINT:
        WMPaint(HDC(Message.WParam));
        Message.Result = 0;
        return;
    case WM_NCPAINT:
        // While an animation runs the border is not painted, but the message is still answered
        // here, so the control's own frame does not show through.
        if (!AnimationInProgress) WMNCPaint(nullptr);
        Message.Result = 0;
        return;
    default: break;
    }
    // The control handles the message first. For WM_SIZE this means its parts are laid out for the
    // new size before the redraw below asks for their rectangles. Handling may also have destroyed
    // the window or ended the skin, which is why both are tested again afterwards.
    TacMainWnd::acWndProc(Message);
    if (Message.Msg == WM_SIZE && !Destroyed && SkinData && SkinData->Skinned())
        RedrawWindow(CtrlHandle, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE);
}

void TacStatusBarWnd::WMPaint(HDC aDC) {
    // PrepareCache, the part rectangles and the copy all work from WndSize, so the geometry is
    // read again before each use of the cache.
    GetWndGeometry(CtrlHandle, ParentWnd, WndRect, WndPos, WndSize, ParentRect);
    // A window DC has its origin at the window's corner, not at the client area's, which suits an
    // image that covers the whole window. Only a DC taken here is released at the end; a given one
    // stays the caller's.
    const HDC dc = aDC ? aDC : GetWindowDC(CtrlHandle);
    if (!dc) return;
    PrepareCache();
    BitBlt(dc, 0, 0, WndSize.cx, WndSize.cy, SkinData->FCacheBmp->Canvas()->Handle(), 0, 0, SRCCOPY);
    if (!aDC) ReleaseDC(CtrlHandle, dc);
}

void TacStatusBarWnd::WMNCPaint(HDC aDC) {
    GetWndGeometry(CtrlHandle, ParentWnd, WndRect, WndPos, WndSize, ParentRect);
    if (!StatusBar) return;
    const int border = StatusBar->BorderWidth();
    if (border <= 0) return;
    const HDC dc = aDC ? aDC : GetWindowDC(CtrlHandle);
    if (!dc) return;
    // An image of another size is of the bar before it was sized again.
    TBitmap* cache = SkinData->FCacheBmp;
    // A usable image is copied as it is. With a cache of 400 by 20 and a bar now 500 wide, the
    // widths differ and the image is made again before its strips are taken.
    if (SkinData->BGChanged || !cache || cache->Width() != WndSize.cx || cache->Height() != WndSize.cy)
        PrepareCache();
    BitBltBorderStrips(dc, 0, 0, WndSize.cx, WndSize.cy, SkinData->FCacheBmp->Canvas()->Handle(), 0, 0, border);
    if (!aDC) ReleaseDC(CtrlHandle, dc);
}

// The order matters: the parts are drawn over what PaintCacheOverParent leaves in the cache, and
// BGChanged is lowered only once the image is whole, since WMNCPaint takes the lowered flag as
// leave to reuse it.
void TacStatusBarWnd::PrepareCache() {
    PaintCacheOverParent();
    PaintPanels();
    SkinData->BGChanged = false;
}

void TacStatusBarWnd::PaintPanels() {
    if (SimplePanel()) {
        // The simple part spans the whole bar: a window of 300 by 20 gives {0, 1, 299, 19}. Index
        // -1 keeps it away from the framework's panels.
        InternalDrawPanel(-1, PartText(0), TRect{0, 1, WndSize.cx - 1, WndSize.cy - 1});
        return;
    }
    const int count = PartsCount();
    for (int i = 0; i < count; ++i) DrawPanel(i, PartRect(i));
}

void TacStatusBarWnd::DrawPanel(int Index, const TRect& Rect) {
    InternalDrawPanel(Index, String(), TRect{Rect.Left + 1, Rect.Top + 1, Rect.Right - 1, Rect.Bottom - 1});
}

// Works in three steps on the cache: the frame or divider, then an owner-drawn panel's handler,
// which takes the place of the text, and else the text itself. Without a valid skin index only the
// first step is left out.
void TacStatusBarWnd::InternalDrawPanel(int Index, const String& /*Text*/, const TRect& Rect) {
    TsSkinManager* manager = Manager();
    if (!manager) return;
    TBitmap* cache = SkinData->FCacheBmp;
    const HDC cacheDC = cache->Canvas()->Handle();
    const bool simple = SimplePanel();

    if (manager->IsValidSkinIndex(SkinData->SkinIndex)) {
        const int panelMask = manager->GetMaskIndex(SkinData->SkinIndex, SkinData->FSkinSection, u"STATUSPANELMASK");
        if (manager->IsValidImgIndex(panelMask)) {
            // Key-coloured corners keep the bar's face under them.
            PaintMaskRect(cache, simple ? TRect{0, 0, WndSize.cx, WndSize.cy} : Rect, 0, false,
                          manager->ma[size_t(panelMask)], EmptyCacheInfo());
        } else if (!simple && Index < PartsCount() - 1) {
            // Reached only without a panel mask, and for parts before the last: with three parts,
            // indices 0 and 1 get a divider.
            const int divider = manager->GetSkinIndex(kStatusDividerSection);
            const int dividerMask = manager->IsValidSkinIndex(divider)
                                        ? manager->GetMaskIndex(divider, kStatusDividerSection, u"BORDERSMASK")
                                        : -1;
            // The divider leaves one pixel free at the top and the bottom: a bar 22 high gives a
            // strip of 20 starting at y 1. A bar of 2 pixels or less has none.
            const int h = WndSize.cy - 2;
            if (manager->IsValidImgIndex(dividerMask) && h > 0) {
                const TsMaskData& mask = manager->ma[size_t(dividerMask)];
                const int w = std::max(2, mask.WL + mask.WR);
                // The strip ends at the right edge of the part's already narrowed rectangle. With
                // Rect.Right 99 and mask borders of 3 and 0, w is 3, x is 96 and columns 96 to 98
                // are covered.
                const int x = Rect.Right - w;
                // The strip is taken from, and goes back to, one place of the image.
                const std::unique_ptr<TBitmap> strip = CreateBmp32(w, h);
                const HDC stripDC = strip->Canvas()->Handle();
                BitBlt(stripDC, 0, 0, w, h, cacheDC, x, 1, SRCCOPY);
                PaintSkinItem(divider, kStatusDividerSection, MakeCacheInfo(cache, 0, 0), -1, -1, manager, strip.get(),
                              TPoint{x, 1}, TRect{0, 0, w, h}, 0, true);
                BitBlt(cacheDC, x, 1, w, h, stripDC, 0, 0, SRCCOPY);
            }
        }
    }

    // The control may report parts the framework has no panel for, and the simple part comes as
    // -1, so the index is checked against the panels before Items is asked.
    if (StatusBar && Index >= 0 && Index < StatusBar->Panels()->Count()) {
        TStatusPanel* panel = StatusBar->Panels()->Items(Index);
        if (panel->Style() == psOwnerDraw && StatusBar->OnDrawPanel) {
            // The loan ends when this block is left, after the handler has drawn, and gives the
            // bar's canvas its former DC back. The return keeps the panel's text from being drawn
            // over the handler's work.
            const TStatusCanvasLoan loan(StatusBar->Canvas(), cache->Canvas());
            StatusBar->Canvas()->Font()->Assign(StatusBar->Font());
            StatusBar->OnDrawPanel(StatusBar, panel, Rect);
            return;
        }
    }

    if (!StatusBar) return;
    // Room is kept between text and frame: a Rect of {1, 3, 99, 21} becomes {4, 4, 94, 19}, so the
    // caption is cut with an ellipsis once it is wider than 90 pixels.
    const TRect t{Rect.Left + 3, Rect.Top + 1, Rect.Right - 5, Rect.Bottom - 2};
    // The text is measured in the font it is drawn in.
    cache->Canvas()->Font()->Assign(StatusBar->Font());
    String text;
    CutTextWithEllipsis(cache->Canvas(), PartText(Index), t.Width(), text);
    if (text.empty()) return;
    // This also guards the Items call below, which is made only for an index the panels have.
    const bool leftAligned = simple || Index < 0 || Index >= StatusBar->Panels()->Count();
    const TAlignment alignment =
        leftAligned ? taLeftJustify : StatusBar->Panels()->Items(Index)->Alignment();
    DoDrawText(text, t, AlignmentTextFlags(StatusBar, alignment));
}

// Simple mode is tested before the framework's object, so that a raw bar can answer there too.
// Outside it the text comes from the TStatusBar and not from the window.
String TacStatusBarWnd::PartText(int Index) {
    if (PartsCount() == 0) return String();
    // What the bar itself shows in simple mode.
    if (SimplePanel()) return StatusControlText(CtrlHandle, SB_SIMPLEID);
    if (!StatusBar) return String();
    TStatusPanels* panels = StatusBar->Panels();
    if (panels->Count() == 0) return StatusBar->SimpleText();
    if (Index < 0 || Index >= panels->Count()) return String();
    return panels->Items(Index)->Text();
}

void TacStatusBarWnd::DoDrawText(const String& Text, const TRect& Rect, UINT Flags) {
    TCanvas* canvas = SkinData->FCacheBmp->Canvas();
    if (StatusBar) canvas->Font()->Assign(StatusBar->Font());
    // A clear brush leaves the section and frame already in the cache visible between the letters.
    canvas->Brush()->SetStyle(bsClear);
    DrawControlText(canvas, Text, true, false, *SkinData, Flags | DT_SINGLELINE | DT_VCENTER, Rect);
}
