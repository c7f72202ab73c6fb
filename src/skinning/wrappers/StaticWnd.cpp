// The static wrappers: a standard dialog's text, icon, bitmap, edged and link
// statics painted from their section over the parent's background, their
// content drawn into the cache and the cache copied to the window.

#include "skinning/wrappers/StaticWnd.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "platform/ui/Application.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Font.h"
#include "platform/ui/graphics/Bitmap.h"
#include "platform/win/Constants.h"
#include "platform/win/User.h"
#include "platform/win/controls/ControlConstants.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/icons/Icons.h"
#include "platform/win/paint/Paint.h"
#include "skinning/common/CommonData.h"
#include "skins/Bitmap32Blend.h"
#include "skins/FramesAndTiles.h"
#include "skins/SkinCaptions.h"
#include "skins/SkinUtils.h"

namespace {

// Skins a dialog's statics by drawing them into a cache bitmap and copying it to the window. Each
// acWndProc decides which messages lead to a paint; PaintCache then draws the section over the
// parent's background, calls PaintText for the content and copies the result, either whole or only
// its border strips. A PaintText that returns false keeps the cache from being copied. Text comes
// from Caption, which WM_SETTEXT has to keep in step with the window, while icons and bitmaps are
// asked from the static itself.
constexpr UINT kStaticRedraw = RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW;
constexpr int kStaticMessageFont = 5;
constexpr UINT kStaticTextFlags = DT_WORDBREAK | DT_EXPANDTABS | DT_NOCLIP;
// The part of the cache an edged static shows: its outer strips.
constexpr int kStaticEdgeWidth = 2;
// A link's text may reach this far past the window's right edge before it wraps.
constexpr int kLinkExtraWidth = 4;
// A bitmap with alpha is drawn all but opaque.
constexpr int kStaticBitmapTransparency = 1;

DWORD StaticStyle(HWND window) { return DWORD(GetWindowLongW(window, GWL_STYLE)); }
DWORD StaticExStyle(HWND window) { return DWORD(GetWindowLongW(window, GWL_EXSTYLE)); }

// A copy of the static's bitmap: the bitmap stays the static's, which the
// wrapper neither frees nor changes. A 32-bit DIB section stays 32-bit (its
// alpha counts); any other bitmap becomes 24-bit colour. Empty for none.
std::unique_ptr<TBitmap> CopyOfStaticBitmap(HBITMAP source) {
    auto copy = std::make_unique<TBitmap>();
    DIBSECTION section{};
    // GetObject fills a whole DIBSECTION only for a DIB section; for a device-dependent bitmap it
    // returns just the size of a BITMAP. The returned size therefore tells the two apart, and 0
    // means there is no bitmap to copy.
    const int size = source ? GetObjectW(ToGdiObject(source), sizeof section, &section) : 0;
    if (size == 0) return copy;
    const BITMAP& info = section.dsBm;
    const bool withAlpha = size == int(sizeof section) && info.bmBitsPixel == 32;
    copy->SetPixelFormat(withAlpha ? pf32bit : pf24bit);
    copy->SetSize(info.bmWidth, std::abs(info.bmHeight));
    const HDC sourceDC = CreateCompatibleDC(nullptr);
    const HGDIOBJ old = SelectObject(sourceDC, ToGdiObject(source));
    BitBlt(copy->Canvas()->Handle(), 0, 0, copy->Width(), copy->Height(), sourceDC, 0, 0, SRCCOPY);
    // The static's bitmap has to leave the DC before the DC is deleted, since the static goes on
    // using it.
    SelectObject(sourceDC, old);
    DeleteDC(sourceDC);
    return copy;
}

} // namespace

void TacStaticWnd::acWndProc(TMessage& Message) {
    // A focusable or edged static keeps its own look.
    if ((StaticStyle(CtrlHandle) & WS_TABSTOP) || (StaticExStyle(CtrlHandle) & WS_EX_STATICEDGE)) {
        TacMainWnd::acWndProc(Message);
        return;
    }
    const bool visible = IsWindowVisible(CtrlHandle);
    switch (Message.Msg) {
    case WM_MOVE:
    case WM_ENABLE:
        // A hidden static takes the ordinary way through the base class, with no redraw asked for.
        if (!visible) break;
        // At a new place another part of the parent lies under the static, so the old background
        // no longer fits.
        SkinData->BGChanged = true;
        Message.Result = CallPrevWndProc(CtrlHandle, Message.Msg, Message.WParam, Message.LParam);
        RedrawWindow(CtrlHandle, nullptr, nullptr, kStaticRedraw);
        return;
    case WM_SETTEXT:
        // Also guards the WM_SETREDRAW pair below: switching redraw on again makes a hidden window
        // visible.
        if (!visible) break;
        // Keeps the static from drawing the new text in its own look while it handles WM_SETTEXT.
        SendMessageW(CtrlHandle, WM_SETREDRAW, 0, 0);
        Message.Result = CallPrevWndProc(CtrlHandle, Message.Msg, Message.WParam, Message.LParam);
        // Read only after the former procedure has stored the new text.
        Caption = WrappedWindowText(CtrlHandle);
        SkinData->BGChanged = true;
        SendMessageW(CtrlHandle, WM_SETREDRAW, 1, 0);
        RedrawWindow(CtrlHandle, nullptr, nullptr, kStaticRedraw);
        return;
    case WM_PAINT: {
        PAINTSTRUCT ps{};
        // Called for a hidden static too, because an update region that is not validated would
        // bring WM_PAINT again and again.
        BeginPaint(CtrlHandle, &ps);
        if (visible) AC_WMPaint(Message);
        EndPaint(CtrlHandle, &ps);
        Message.Result = 0;
        return;
    }
    case WM_ERASEBKGND:
        if (!visible) break;
        // 1 reports the background as erased; the cache brings its own background at the next
        // paint.
        Message.Result = 1;
        return;
    case WM_NCPAINT:
        Message.Result = 0;
        return;
    // The target DC comes in WParam, where PaintCache looks for it, so no BeginPaint is needed.
    case WM_PRINT:
        AC_WMPaint(Message);
        Message.Result = 0;
        return;
    default:
        break;
    }
    TacMainWnd::acWndProc(Message);
}

void TacStaticWnd::PaintCache(TMessage& Message, bool BorderOnly) {
    GetWndGeometry(CtrlHandle, ParentWnd, WndRect, WndPos, WndSize, ParentRect);
    // The cache covers the whole window, its frame included.
    const HDC given = HDC(Message.WParam);
    const HDC dc = given ? given : GetWindowDC(CtrlHandle);
    if (!dc) return;
    const int saved = SaveDC(dc);
    SkinData->BGChanged = true;
    PrepareCacheBmp(*SkinData);
    TBitmap* cache = SkinData->FCacheBmp;
    cache->SetSize(WndSize.cx, WndSize.cy);
    PaintBorderCache(SkinData, CtrlHandle, false);
    // On false the window keeps what it shows, for instance when an icon static has no icon.
    if (PaintText()) {
        const HDC cacheDC = cache->Canvas()->Handle();
        if (BorderOnly)
            BitBltBorderStrips(dc, 0, 0, WndSize.cx, WndSize.cy, cacheDC, 0, 0, kStaticEdgeWidth);
        else
            BitBlt(dc, 0, 0, WndSize.cx, WndSize.cy, cacheDC, 0, 0, SRCCOPY);
    }
    RestoreDC(dc, saved);
    // Only a DC fetched here is released; one that came with the message belongs to the sender.
    if (!given) ReleaseDC(CtrlHandle, dc);
}

void TacStaticWnd::AC_WMPaint(TMessage& Message) { PaintCache(Message, false); }

bool TacStaticWnd::PaintText() {
    // True, so that the section is still copied for a static without text.
    if (Caption.empty()) return true;
    TCanvas* canvas = SkinData->FCacheBmp->Canvas();
    // A clear brush keeps the text from filling its own background over the section.
    canvas->Brush()->SetStyle(bsClear);
    SetCanvasSystemFont(canvas, kStaticMessageFont);
    UINT flags = kStaticTextFlags;
    if (StaticStyle(CtrlHandle) & SS_NOPREFIX) flags |= DT_NOPREFIX;
    if (StaticExStyle(CtrlHandle) & WS_EX_RIGHT) flags |= DT_RIGHT;
    if (Application().BiDiMode() == bdRightToLeft) flags |= DT_RTLREADING;
    DrawControlText(canvas, Caption, true, false, *SkinData, flags, TRect{0, 0, WndSize.cx, WndSize.cy});
    return true;
}

// Only the painting differs from a plain static: the former procedure does the real WM_PAINT with
// its own validation, and just the outer strips of the cache are then laid over the result.
void TacEdgeWnd::acWndProc(TMessage& Message) {
    switch (Message.Msg) {
    case WM_PAINT:
        // The static paints its inside; the skinned edge goes over it.
        Message.Result = CallPrevWndProc(CtrlHandle, Message.Msg, Message.WParam, Message.LParam);
        AC_WMPaint(Message);
        return;
    case WM_ERASEBKGND:
    case WM_NCPAINT:
        Message.Result = 0;
        return;
    default:
        break;
    }
    TacStaticWnd::acWndProc(Message);
}

void TacEdgeWnd::AC_WMPaint(TMessage& Message) { PaintCache(Message, true); }

// Only the two lowest style bits are compared. SS_ICON is 3 and gives an icon; SS_BITMAP is 14,
// whose low bits are 2, and gives a bitmap.
TacIconWnd::TacIconWnd(HWND AHandle, TsCommonData* ASkinData, TsSkinManager* ASkinManager, const String& SkinSection,
                       bool Repaint)
    : TacStaticWnd(AHandle, ASkinData, ASkinManager, SkinSection, Repaint),
      IsBmp((StaticStyle(AHandle) & 3) != SS_ICON) {}

TacIconWnd::~TacIconWnd() {
    // FBmp is this wrapper's own copy, so deleting it leaves the static's bitmap alone.
    delete FBmp;
    FBmp = nullptr;
}

bool TacIconWnd::PaintText() {
    TBitmap* cache = SkinData->FCacheBmp;
    if (!IsBmp) {
        // Asked for at each paint, so an icon changed in the meantime is picked up.
        const HICON icon = HICON(SendMessageW(CtrlHandle, STM_GETICON, 0, 0));
        if (!icon) return false;
        // Zero width and height without DI_DEFAULTSIZE draw the icon at its own size.
        DrawIconEx(cache->Canvas()->Handle(), 0, 0, icon, 0, 0, 0, nullptr, DI_NORMAL);
        return true;
    }
    // Copied at the first paint and then kept; release hands the copy over to FBmp, which the
    // destructor frees.
    if (!FBmp) FBmp = CopyOfStaticBitmap(HBITMAP(SendMessageW(CtrlHandle, STM_GETIMAGE, IMAGE_BITMAP, 0))).release();
    if (FBmp->Empty()) return false;
    if (FBmp->PixelFormat() == pf32bit) {
        // Key-coloured pixels of the bitmap show what the cache holds under them.
        DrawGlyph32(TRect{0, 0, WndSize.cx, WndSize.cy}, TRect{0, 0, FBmp->Width(), FBmp->Height()}, cache, false,
                    kStaticBitmapTransparency, kNoTint, true, MakeCacheInfo(cache, 0, 0), FBmp);
    } else {
        // Copied without stretching and cut to the window: a bitmap 100 wide in a window 80 wide
        // shows its left 80 columns.
        BitBlt(cache->Canvas()->Handle(), 0, 0, std::min(FBmp->Width(), WndSize.cx),
               std::min(FBmp->Height(), WndSize.cy), FBmp->Canvas()->Handle(), 0, 0, SRCCOPY);
    }
    return true;
}

void TacLinkWnd::acWndProc(TMessage& Message) {
    // An edged link is left to the base class, which in turn leaves an edged static its own look.
    if (StaticExStyle(CtrlHandle) & WS_EX_STATICEDGE) {
        TacStaticWnd::acWndProc(Message);
        return;
    }
    switch (Message.Msg) {
    case WM_MOVE:
        SkinData->BGChanged = true;
        Message.Result = CallPrevWndProc(CtrlHandle, Message.Msg, Message.WParam, Message.LParam);
        RedrawWindow(CtrlHandle, nullptr, nullptr, kStaticRedraw);
        return;
    case WM_SETTEXT:
        Message.Result = CallPrevWndProc(CtrlHandle, Message.Msg, Message.WParam, Message.LParam);
        Caption = WrappedWindowText(CtrlHandle);
        SkinData->BGChanged = true;
        RedrawWindow(CtrlHandle, nullptr, nullptr, kStaticRedraw);
        return;
    case WM_PAINT: {
        // Everything is drawn while the background is erased.
        PAINTSTRUCT ps{};
        // With an erase pending, BeginPaint sends WM_ERASEBKGND, and the case below does the
        // drawing. That is why kStaticRedraw includes RDW_ERASE: without it a redraw would
        // validate the window and draw nothing.
        BeginPaint(CtrlHandle, &ps);
        EndPaint(CtrlHandle, &ps);
        Message.Result = 0;
        return;
    }
    case WM_ERASEBKGND:
        if (!IsWindowVisible(CtrlHandle)) break;
        // The erase message carries its DC in WParam, so PaintCache draws straight into it.
        AC_WMPaint(Message);
        Message.Result = 1;
        return;
    case WM_NCPAINT:
        Message.Result = 0;
        return;
    default:
        break;
    }
    TacStaticWnd::acWndProc(Message);
}

bool TacLinkWnd::PaintText() {
    TCanvas* canvas = SkinData->FCacheBmp->Canvas();
    canvas->Brush()->SetStyle(bsClear);
    SetCanvasSystemFont(canvas, kStaticMessageFont);
    // Added to the style the system font already has, so bold or italic are kept.
    canvas->Font()->SetStyle(canvas->Font()->Style() + TFontStyles{fsUnderline});
    // Takes out the bare tags only: "<A>Home</A>" becomes "Home", while an opening tag with
    // attributes would stay in the text. Caption itself is not changed.
    const String text = ReplaceAllText(ReplaceAllText(Caption, u"<A>", u""), u"</A>", u"");
    // In a window 100 wide the text wraps at 104. The cache is only 100 wide, so whatever lies
    // beyond is cut off, but a text slightly too long stays on its line.
    DrawControlText(canvas, text, true, false, *SkinData, kStaticTextFlags,
                    TRect{0, 0, WndSize.cx + kLinkExtraWidth, WndSize.cy});
    return true;
}
