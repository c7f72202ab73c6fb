// The common toolbar's wrapper: the bar painted with its section over the
// parent's background, every button drawn over it from the sections
// "TOOLBUTTON" and "DIVIDER" with the bar's own images and texts; the bar's
// own procedure keeps its layout, hot tracking, clicks and notifications.

#include <algorithm>
#include <string>

#include "platform/ui/Canvas.h"
#include "platform/ui/Font.h"
#include "platform/ui/WinGeometry.h"
#include "platform/ui/graphics/Bitmap.h"
#include "platform/win/Constants.h"
#include "platform/win/User.h"
#include "platform/win/controls/CommonControlConstants.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/imagelist/ImageList.h"
#include "platform/win/text/Text.h"
#include "skinning/common/CommonData.h"
#include "skinning/wrappers/CommonCtrlWnd.h"
#include "skinning/wrappers/DisabledFade.h"
#include "skins/Bitmap32Blend.h"
#include "skins/FramesAndTiles.h"
#include "skins/MaskPainter.h"
#include "skins/SkinCaptions.h"
#include "skins/SkinItemPainters.h"
#include "skins/SkinManager.h"
#include "skins/SkinUtils.h"

namespace {

constexpr TColor kToolKeyColour = 0xFF00FF;
// RDW_UPDATENOW has the painting done before RedrawWindow returns, and RDW_FRAME adds a
// WM_NCPAINT, without which the edges would keep their old pixels.
constexpr UINT kToolRedraw = RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW | RDW_FRAME;
// The text of a button in one piece, and the two lines of a split one.
constexpr UINT kToolTextWhole = DT_CENTER | DT_VCENTER | DT_WORDBREAK | DT_END_ELLIPSIS;
constexpr UINT kToolTextFirstLine = DT_CENTER;
constexpr UINT kToolTextSecondLine = DT_END_ELLIPSIS;

const String kToolButtonSection = u"TOOLBUTTON";
const String kDividerSection = u"DIVIDER";

// The rectangle must be in screen coordinates, because GetCursorPos answers in them.
bool CursorInToolButton(const TRect& r) {
    POINT p{};
    GetCursorPos(&p);
    return r.Contains(ToTPoint(p));
}

// The button's text, however long: its length asked first, the buffer sized to it.
String ToolButtonText(HWND bar, int id) {
    // With a null buffer the control answers the length without the terminator, or -1 when it has
    // no such button; both -1 and 0 end as an empty string.
    const LRESULT length = SendMessageW(bar, TB_GETBUTTONTEXTW, WPARAM(id), 0);
    if (length <= 0) return String();
    std::u16string text(size_t(length) + 1, u'\0');
    const LRESULT read = SendMessageW(bar, TB_GETBUTTONTEXTW, WPARAM(id), LPARAM(text.data()));
    // The terminator is cut off again and a failed second read (-1) becomes an empty text. For a
    // text of 5 characters the buffer holds 6 and the string is resized to 5.
    text.resize(size_t(std::clamp<LRESULT>(read, 0, length)));
    return String(std::move(text));
}

// A font of its own for the canvas, made like the bar's: the canvas frees what it is given.
void GiveCanvasBarFont(TCanvas* canvas, HWND bar) {
    const HFONT font = HFONT(SendMessageW(bar, WM_GETFONT, 0, 0));
    // A null answer means the control uses the system font, and the canvas then keeps the font it
    // has.
    if (!font) return;
    LOGFONTW description{};
    if (GetObjectW(ToGdiObject(font), sizeof description, &description) != int(sizeof description)) return;
    if (const HFONT copy = CreateFontIndirectW(&description)) canvas->Font()->SetHandle(copy);
}

// The position just after word N (the 1-based end of its last character).
int ToolTextWordEnd(const String& text, int n, const TWordDelimiters& spaces) {
    // NthWordPos counts from 1, the string from 0. In "Save all files" word 2 starts at position
    // 6, so pos starts at 5 and stops at 8, and the first 8 characters are "Save all".
    int pos = NthWordPos(n, text, spaces) - 1;
    while (pos < int(text.size()) && !spaces.Contains(text[size_t(pos)])) ++pos;
    return pos;
}

} // namespace

// Puts as many whole words as fit MaxWidth on the first line. Both lines come back empty when the
// text fits whole, has a single word or starts with a word that is already too wide; DrawBtn then
// draws it in one piece. With MaxWidth 50 and widths of 26 for "Save", 44 for "Save all" and 70
// for "Save all files", the lines are "Save all" and "files".
TacToolTextLines SplitToolButtonText(const String& Text, int MaxWidth,
                                     const std::function<int(const String&)>& Measure) {
    const TWordDelimiters spaces(" ");
    const int words = CountWordsW(Text, spaces);
    if (words < 2 || Measure(Text) <= MaxWidth) return {};
    int fitting = 0;
    // The loop stops one word short of the end, so the second line is left at least one word.
    for (int k = 1; k < words; ++k) {
        if (Measure(Text.substr(0, size_t(ToolTextWordEnd(Text, k, spaces)))) > MaxWidth) break;
        fitting = k;
    }
    if (fitting == 0) return {};
    // The second line starts at the first letter of the next word, so the spaces at the break
    // belong to neither line.
    return {Text.substr(0, size_t(ToolTextWordEnd(Text, fitting, spaces))),
            Text.substr(size_t(NthWordPos(fitting + 1, Text, spaces) - 1))};
}

void TacToolBarWnd::acWndProc(TMessage& Message) {
    // The test against 0 matters because WM_NULL is 0 and would otherwise match an unregistered
    // SkinMessage. The flag is cleared before the redraw, since the paint handlers draw nothing
    // while it is set.
    if (Message.Msg == SkinMessage && SkinMessage != 0 && SkinCommandOf(Message.WParam) == SkinCmdRepaint &&
        SkinData->UpdatingFlag()) {
        SkinData->SetUpdating(false);
        RedrawWindow(CtrlHandle, nullptr, nullptr, kToolRedraw);
        return;
    }
    switch (Message.Msg) {
    case WM_SIZE:
    // A new size needs a cache of that size, and a new place puts other pixels of the parent under
    // the bar.
    case WM_WINDOWPOSCHANGED: SkinData->BGChanged = true; break;
    case WM_PAINT:
        if (!IsWindowVisible(CtrlHandle)) break;
        AC_WMPaint(Message);
        return;
    // The paint copies a complete image over the client area, so erasing first would only flicker.
    case WM_ERASEBKGND: return;
    case WM_NCPAINT: AC_WMNCPaint(); return;
    case WM_PRINT: AC_WMPrint(Message); return;
    default: break;
    }
    TacMainWnd::acWndProc(Message);
    // The window must not be sent the message below once it is gone.
    if (Destroyed) return;
    // The frame's procedure has already made the bar the hot control on WM_MOUSEMOVE.
    if (Message.Msg == WM_SIZE || Message.Msg == WM_WINDOWPOSCHANGED) SendMessageW(CtrlHandle, WM_NCPAINT, 0, 0);
}

int TacToolBarWnd::Count() { return int(SendMessageW(CtrlHandle, TB_BUTTONCOUNT, 0, 0)); }

// The rectangle is in client coordinates. The control gives none for a hidden button: the zeros
// stay, and DrawBtn passes over an empty rectangle.
TRect TacToolBarWnd::GetButtonRect(int Index) {
    RECT r{};
    SendMessageW(CtrlHandle, TB_GETITEMRECT, WPARAM(Index), LPARAM(&r));
    return TRect{r.left, r.top, r.right, r.bottom};
}

// The parent's answer is stored in the bar's own flag, so a bar that once found its parent
// updating stays silent until the flag is cleared, as the repaint command in acWndProc does.
bool TacToolBarWnd::CheckUpdating() {
    SkinData->SetUpdating(IsSkinnedWnd(GetParent(CtrlHandle), SkinCmdGetUpdating) || SkinData->UpdatingFlag());
    return SkinData->UpdatingFlag();
}

void TacToolBarWnd::PrepareCache() {
    // The geometry is read even when the cache is still good, because DrawBtn needs the current
    // WndRect to find the pointer. Only the pixels depend on BGChanged.
    GetWndGeometry(CtrlHandle, ParentWnd, WndRect, WndPos, WndSize, ParentRect);
    if (!SkinData->BGChanged) return;
    RECT client{};
    GetClientRect(CtrlHandle, &client);
    ClientRect = TRect{client.left, client.top, client.right, client.bottom};
    PaintBorderCache(SkinData, CtrlHandle, false);
    UpdateWndCorners(SkinData, 0, this);
    // One number serves all four sides when the buttons are placed and the image is copied: a
    // window 30 high with a client area of 26 gives 2.
    BorderWidth = (WndSize.cy - ClientRect.Height()) / 2;
    SkinData->BGChanged = false;
}

void TacToolBarWnd::AC_WMNCPaint() {
    if (!(GetWindowLongW(CtrlHandle, GWL_EXSTYLE) & WS_EX_CLIENTEDGE)) return;
    if (CheckUpdating()) return;
    PrepareCache();
    TBitmap* cache = SkinData->FCacheBmp;
    if (!cache) return;
    // The edges lie outside the client area, so a client DC could not reach them.
    const HDC dc = GetWindowDC(CtrlHandle);
    if (!dc) return;
    const int saved = SaveDC(dc);
    BitBltBorderStrips(dc, 0, 0, (WndSize.cx - ClientRect.Width()) / 2, cache->Canvas()->Handle(), 0, 0,
                       WndSize.cy, WndSize.cx);
    RestoreDC(dc, saved);
    ReleaseDC(CtrlHandle, dc);
}

void TacToolBarWnd::AC_WMPaint(TMessage& Message) {
    PAINTSTRUCT ps{};
    // BeginPaint runs even while the bar is updating: it validates the update region, and without
    // it Windows would keep sending WM_PAINT.
    BeginPaint(CtrlHandle, &ps);
    if (!CheckUpdating()) {
        TMessage copy = Message;
        AC_WMPrint(copy);
    }
    EndPaint(CtrlHandle, &ps);
}

void TacToolBarWnd::AC_WMPrint(TMessage& Message) {
    PrepareCache();
    TBitmap* cache = SkinData->FCacheBmp;
    if (!cache) return;
    // The buttons are drawn on a copy, so the cache keeps the bare background for later paints and
    // the screen gets the finished picture in one step.
    const std::unique_ptr<TBitmap> image = CreateBmp32(cache->Width(), cache->Height());
    DrawButtons(image.get());
    const TWrapperDC dc(CtrlHandle, HDC(Message.WParam));
    if (!dc.Handle()) return;
    // The image covers the whole window, while the target starts at the client area. With a window
    // of 200 by 30 and a BorderWidth of 2, 196 by 26 pixels are taken from (2, 2).
    BitBlt(dc.Handle(), 0, 0, cache->Width() - 2 * BorderWidth, cache->Height() - 2 * BorderWidth,
           image->Canvas()->Handle(), BorderWidth, BorderWidth, SRCCOPY);
}

void TacToolBarWnd::DrawButtons(TBitmap* Bmp) {
    TBitmap* cache = SkinData->FCacheBmp;
    BitBlt(Bmp->Canvas()->Handle(), 0, 0, Bmp->Width(), Bmp->Height(), cache->Canvas()->Handle(), 0, 0, SRCCOPY);
    const int count = Count();
    for (int i = 0; i < count; ++i) {
        const TRect r = GetButtonRect(i);
        // The control counts from the client area, the image from the window's corner: with a
        // BorderWidth of 2 a button at (0, 0) is drawn at (2, 2).
        DrawBtn(i, TRect{r.Left + BorderWidth, r.Top + BorderWidth, r.Right + BorderWidth, r.Bottom + BorderWidth},
                Bmp->Canvas()->Handle());
    }
}

// Builds one button in an image of its own, in the order face, picture with arrow, text, fade, and
// copies it to DC at the end. R counts from the window's corner, as the cache does.
void TacToolBarWnd::DrawBtn(int Index, const TRect& R, HDC DC) {
    TBBUTTON button{};
    if (!SendMessageW(CtrlHandle, TB_GETBUTTON, WPARAM(Index), LPARAM(&button))) return;
    TsSkinManager* manager = Manager();
    TBitmap* cache = SkinData->FCacheBmp;
    if (!manager || !cache || R.Width() <= 0 || R.Height() <= 0) return;
    const std::unique_ptr<TBitmap> image = CreateBmp32(R.Width(), R.Height());
    const HDC imageDC = image->Canvas()->Handle();
    const int w = R.Width(), h = R.Height();
    const TCacheInfo barBG{cache, 0, 0, kToolKeyColour, true};

    if (button.fsStyle & BTNS_SEP) {
        const int divider = manager->GetSkinIndex(kDividerSection);
        // Without a divider image the separator is left alone, and the bar's background already in
        // DC shows there.
        if (!manager->IsValidImgIndex(manager->GetMaskIndex(divider, kDividerSection, u"BORDERSMASK"))) return;
        BitBlt(imageDC, 0, 0, w, h, cache->Canvas()->Handle(), R.Left, R.Top, SRCCOPY);
        // The divider is 4 pixels wide about the middle: a separator 8 wide gives left 3 and right
        // 7.
        const int left = w / 2 - 1;
        // The image's pixels lie over the cache at R's corner.
        PaintSkinItem(divider, kDividerSection, barBG, -1, -1, DefaultManager, image.get(), R.TopLeft(),
                      TRect{left, 2, left + 4, h - 2}, 0, true);
        BitBlt(DC, R.Left, R.Top, w, h, imageDC, 0, 0, SRCCOPY);
        return;
    }

    const bool enabled = button.fsState & TBSTATE_ENABLED;
    // State 0 is at rest, 1 under the pointer, 2 pressed; a disabled button stays at 0 wherever
    // the pointer is. A pressed button's picture and text move by d, one pixel right and down.
    int state = 0, d = 0;
    if (enabled && (button.fsState & TBSTATE_PRESSED)) {
        state = 2;
        d = 1;
    } else if (enabled) {
        // Adding the window's corner turns R into screen coordinates for the pointer test.
        state = CursorInToolButton(TRect{R.Left + WndRect.Left, R.Top + WndRect.Top, R.Right + WndRect.Left,
                               R.Bottom + WndRect.Top})
                    ? 1
                    : 0;
    }
    const int toolButton = manager->GetSkinIndex(kToolButtonSection);
    PaintSkinItem(toolButton, kToolButtonSection, barBG, -1, -1, DefaultManager, image.get(), R.TopLeft(),
                  TRect{0, 0, w, h}, state, true);

    int iw = 0, ih = 0;
    if (button.iBitmap >= 0) {
        const HIMAGELIST images = HIMAGELIST(SendMessageW(CtrlHandle, TB_GETIMAGELIST, 0, 0));
        // The list's background colour is the bar's: it goes back once the image is drawn.
        const COLORREF listBk = images ? ImageList_SetBkColor(images, CLR_NONE) : CLR_NONE;
        if (images) ImageList_GetIconSize(images, &iw, &ih);
        int x = d + (w - iw) / 2;
        const int arrowMask = manager->IsValidSkinIndex(manager->ConstData.IndexScrollBottom)
                                  ? manager->GetMaskIndex(manager->ConstData.IndexScrollBottom, u"SCROLLBTNBOTTOM",
                                                          u"GLYPHMASK")
                                  : -1;
        if ((button.fsStyle & BTNS_WHOLEDROPDOWN) && manager->IsValidImgIndex(arrowMask)) {
            const TsMaskData& arrow = manager->ma[size_t(arrowMask)];
            // The mask's rectangle holds ImageCount frames side by side and MaskType + 1 rows, so
            // 48 by 16 with 3 images and MaskType 0 gives an arrow of 16 by 16. The lower limit of
            // 1 prevents a division by zero.
            const int aw = arrow.R.Width() / std::max(1, int(arrow.ImageCount));
            const int ah = arrow.R.Height() / std::max(1, arrow.MaskType + 1);
            // The button's image serves as its own background here, so the arrow blends with the
            // face just painted and not with the bare bar.
            const TCacheInfo own{image.get(), 0, 0, kToolKeyColour, true};
            PaintMaskGlyph(image.get(), TPoint{w - 2 - aw + d, d + (h - ah) / 2}, state, own, arrow);
            // Picture and arrow are centred as one block: w 40, iw 16 and aw 8 put the picture at
            // 8, or at 9 when pressed.
            x = d + (w - (iw + aw)) / 2;
        }
        if (images) {
            ImageList_Draw(images, button.iBitmap, imageDC, x, d + 4, ILD_NORMAL);
            ImageList_SetBkColor(images, listBk);
        }
    }

    const String text = ToolButtonText(CtrlHandle, button.idCommand);
    if (!text.empty()) {
        TCanvas* canvas = image->Canvas();
        GiveCanvasBarFont(canvas, CtrlHandle);
        // The text starts right under the picture, which is drawn at d + 4: a picture 16 high
        // covers 4 to 20 and the text begins at 20. Without a picture it begins at d + 2.
        const int top = d + 2 + (ih != 0 ? ih + 2 : 0);
        const TRect t{d + 2, top, w + d - 2, d + h - 2};
        canvas->Brush()->SetStyle(bsClear);
        // A button at rest, disabled ones included, takes the bar's text colours when the bar's
        // section has GiveOwnFont; in the other states the face is the button's own, and so are
        // the colours.
        int colours = toolButton;
        if (state == 0 && manager->IsValidSkinIndex(SkinData->SkinIndex) &&
            manager->gd[size_t(SkinData->SkinIndex)].GiveOwnFont)
            colours = SkinData->SkinIndex;
        const bool hot = state != 0;
        const TacToolTextLines lines =
            SplitToolButtonText(text, w, [canvas](const String& part) { return canvas->TextWidth(part); });
        if (lines.First.empty()) {
            WriteSectionText(canvas, text, true, manager, hot, colours, kToolTextWhole, t);
        } else {
            TEXTMETRICW metrics{};
            canvas->Refresh();
            GetTextMetricsW(canvas->Handle(), &metrics);
            // The first line is one text height tall and the second gets the rest: from top 20
            // with a height of 13 they meet at 33.
            const int lineBottom = t.Top + metrics.tmHeight;
            WriteSectionText(canvas, lines.First, true, manager, hot, colours, kToolTextFirstLine,
                             TRect{t.Left, t.Top, t.Right, lineBottom});
            WriteSectionText(canvas, lines.Rest, true, manager, hot, colours, kToolTextSecondLine,
                             TRect{t.Left, lineBottom, t.Right, t.Bottom});
        }
    }

    // The fade comes last so that it takes in the face, the picture and the text together.
    if (!enabled) FadeDisabledImage(image.get(), barBG, R.TopLeft());
    BitBlt(DC, R.Left, R.Top, w, h, imageDC, 0, 0, SRCCOPY);
}
