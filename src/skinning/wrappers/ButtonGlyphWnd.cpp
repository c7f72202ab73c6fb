// The push-button wrappers with a glyph: a TBitBtn's glyph placed by its
// Layout (on a raw window, room left of the caption for the bitmap the window
// shows), and a TButton's image from its image list placed by its
// ImageAlignment and ImageMargins, each in the image of the button's state.

#include <algorithm>

#include "platform/ui/Canvas.h"
#include "platform/ui/graphics/Bitmap.h"
#include "platform/ui/graphics/ImageList.h"
#include "platform/ui/stdctrls/BitBtn.h"
#include "platform/ui/stdctrls/StdButtons.h"
#include "platform/win/Constants.h"
#include "platform/win/User.h"
#include "platform/win/controls/ControlConstants.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/icons/Icons.h"
#include "skinning/common/CommonData.h"
#include "skinning/wrappers/ButtonWnd.h"
#include "skins/AlphaImageList.h"
#include "skins/ButtonGlyph.h"
#include "skins/FramesAndTiles.h"

namespace {

// The size recorded with a raw button's bitmap, not its pixel size.
TSize RecordedButtonBitmapSize(HBITMAP bitmap) {
    // GetBitmapDimensionEx reports what SetBitmapDimensionEx stored, so a bitmap that never had a
    // size recorded gives 0 by 0 and counts as no glyph.
    SIZE size{0, 0};
    if (bitmap && !GetBitmapDimensionEx(bitmap, &size)) size = SIZE{0, 0};
    return TSize{size.cx, size.cy};
}

// A glyph of one 32-bit image laid over Target at (X, Y) by its own alpha.
void BlendButtonGlyph32(TBitmap* glyph, TBitmap* target, int x, int y) {
    // Rows and columns outside the target are skipped one by one, so a glyph may hang over any
    // edge of the button. Both bitmaps must hold four bytes a pixel.
    const int w = glyph->Width(), h = glyph->Height();
    for (int row = 0; row < h; ++row) {
        const int ty = y + row;
        if (ty < 0 || ty >= target->Height()) continue;
        const uint8_t* src = glyph->ScanLine(row);
        uint8_t* dst = target->ScanLine(ty);
        for (int col = 0; col < w; ++col) {
            const int tx = x + col;
            if (tx < 0 || tx >= target->Width()) continue;
            const uint8_t* s = src + size_t(col) * 4;
            uint8_t* d = dst + size_t(tx) * 4;
            const int a = s[3];
            // The 127 rounds to the nearest value: source 200 at alpha 128 over 100 gives (25600 +
            // 12700 + 127) / 255 = 150. The target's own fourth byte is left alone.
            for (int c = 0; c < 3; ++c) d[c] = uint8_t((s[c] * a + d[c] * (255 - a) + 127) / 255);
        }
    }
}

} // namespace

// --- TacBitBtnWnd ------------------------------------------------------------------------

TBitBtn* TacBitBtnWnd::Owner() const { return SkinData ? dynamic_cast<TBitBtn*>(SkinData->FOwnerControl) : nullptr; }

TSize TacBitBtnWnd::GlyphSize() {
    if (TBitBtn* owner = Owner()) {
        TBitmap* glyph = owner->Glyph();
        // The glyph bitmap holds its state images side by side, so 64 pixels with NumGlyphs 4 make
        // a glyph 16 wide. The lower limit of 1 keeps a zero count from dividing.
        if (glyph && !glyph->Empty()) return TSize{glyph->Width() / std::max(1, owner->NumGlyphs()), glyph->Height()};
        return TSize{0, 0};
    }
    // A control of another class has no glyph here; only a window without a control is asked for
    // its bitmap.
    if (SkinData && SkinData->FOwnerControl) return TSize{0, 0};
    return RecordedButtonBitmapSize(HBITMAP(SendMessageW(CtrlHandle, BM_GETIMAGE, IMAGE_BITMAP, 0)));
}

int TacBitBtnWnd::MaxCaptionWidth() {
    TBitBtn* owner = Owner();
    if (!owner) return TacBtnWnd::MaxCaptionWidth();
    if (Caption.empty()) return 0;
    int width = owner->Width() - 2 * owner->Margin();
    const TSize glyph = GlyphSize();
    // Only a glyph beside the caption takes width from it. A width of 100 with Margin 4, a glyph
    // of 16 and Spacing 4 leaves 92 - 20 = 72.
    if ((owner->Layout() == blGlyphLeft || owner->Layout() == blGlyphRight) && glyph.cy != 0)
        width -= glyph.cx + owner->Spacing();
    return width;
}

TRect TacBitBtnWnd::CaptionRect() {
    TBitBtn* owner = Owner();
    if (!owner) {
        const TRect r = TacBtnWnd::CaptionRect();
        const int glyph = GlyphSize().cx;
        // Moving the centred caption by half the glyph makes room on its left: a glyph 16 wide
        // shifts it by 9.
        return glyph != 0 ? ShiftedRect(r, glyph / 2 + 1, 0) : r;
    }
    TRect text;
    TPoint glyphPos;
    CalcGlyphCaptionLayout(TRect{0, 0, WndSize.cx, WndSize.cy}, GlyphSize(), TextRectSize(), 1, text, glyphPos, 0, 0, 2,
                           int(owner->Layout()));
    // The pressed offset must match the one in GlyphRect, or caption and glyph would drift apart
    // while the button is down.
    return CurrentState() == 2 ? ShiftedRect(text, 1, 1) : text;
}

TRect TacBitBtnWnd::GlyphRect() {
    const TSize glyph = GlyphSize();
    const int gw = glyph.cx, gh = glyph.cy, W = WndSize.cx, H = WndSize.cy;
    TBitBtn* owner = Owner();
    if (!owner) {
        if (gw == 0) return TRect{};
        // The glyph ends two pixels left of the caption. CaptionRect already carries the sideways
        // shift of a pressed button, so only the top needs its own.
        const int right = CaptionRect().Left - 2;
        const int top = (H - gh) / 2 + (Down() ? 1 : 0);
        return TRect{right - gw, top, right, top + gh};
    }
    const TSize text = TextRectSize();
    const int tw = text.cx, th = text.cy;
    // Spacing counts only when there is both a glyph and a caption to keep apart; a glyph alone is
    // centred exactly.
    const int s = gw > 0 && !Caption.empty() ? owner->Spacing() : 0;
    int x = 0, y = 0;
    // Glyph, spacing and caption are centred as one block. For W 100, gw 16, tw 40 and s 4, a left
    // glyph starts at 20; a right one starts at 64, after a caption running from 20 to 60.
    switch (owner->Layout()) {
    case blGlyphLeft:
        x = (W - gw - tw - s) / 2;
        y = (H - gh) / 2;
        break;
    case blGlyphRight:
        x = (W - gw + s + tw) / 2;
        y = (H - gh) / 2;
        break;
    case blGlyphTop:
        x = (W - gw) / 2 + 1;
        y = (H - gh - th - s) / 2;
        break;
    case blGlyphBottom:
        x = (W - gw) / 2 + 1;
        // Mirrors the top layout from the lower edge: with H 60, gh 16, th 13 and s 4 the block's
        // margin is 13, so the glyph starts at 31.
        y = H - (H - gh - th - s) / 2 - gh;
        break;
    }
    if (CurrentState() == 2) ++x, ++y;
    return TRect{x, y, x + gw, y + gh};
}

void TacBitBtnWnd::DrawGlyph() {
    TBitBtn* owner = Owner();
    if (!owner) return;
    TBitmap* glyph = owner->Glyph();
    if (!glyph || glyph->Empty()) return;
    // Every bitmap here is a device-independent section already.
    const TRect r = GlyphRect();
    TBitmap* cache = SkinData->FCacheBmp;
    // A single 32-bit image has no variants to choose from, so it is blended as it is and the
    // state shows only through the position from GlyphRect.
    if (owner->NumGlyphs() == 1 && glyph->PixelFormat() == pf32bit) {
        BlendButtonGlyph32(glyph, cache, r.Left, r.Top);
        return;
    }
    DrawButtonGlyph(glyph, cache, r, Down() ? 1 : 0, 0, CurrentState(), kButtonGlyphHalfBlend, owner->Enabled(),
                    owner->NumGlyphs());
}

// --- TacButtonWnd ------------------------------------------------------------------------

TacButtonWnd::TacButtonWnd(HWND AHandle, TsCommonData* ASkinData, TsSkinManager* ASkinManager,
                           const String& SkinSection, bool Repaint)
    : TacBtnWnd(AHandle, ASkinData, ASkinManager, SkinSection, Repaint) {
    // Btn stays null when the owner is missing or of another class. The methods below test it,
    // directly or through HaveImage, before using it.
    if (ASkinData) Btn = dynamic_cast<TButton*>(ASkinData->FOwnerControl);
}

bool TacButtonWnd::HaveImage() const { return Btn && Btn->HasImage(); }

int TacButtonWnd::GlyphIndex() {
    if (!Btn) return -1;
    // The order decides: disabled wins over everything, and pressed over focus. Focus is tested
    // before hot because CurrentState answers 1 for both, and a focused button would otherwise
    // show the hot image.
    if (!Btn->Enabled()) return Btn->ImageIndexOf(bisDisabled);
    const int state = CurrentState();
    if (state == 2) return Btn->ImageIndexOf(bisPressed);
    if (Btn->Focused()) return Btn->ImageIndexOf(bisSelected);
    return Btn->ImageIndexOf(state == 1 ? bisHot : bisNormal);
}

TSize TacButtonWnd::GlyphSize() {
    if (!HaveImage()) return TSize{0, 0};
    return TSize{Btn->Images()->Width(), Btn->Images()->Height()};
}

TRect TacButtonWnd::CaptionRect() {
    if (!Btn) return TacBtnWnd::CaptionRect();
    // TextRectSize measures in the cache canvas's font, so the button's font must be set before
    // the layout is worked out.
    CacheCanvas()->Font()->Assign(Btn->Font());
    const TButtonImageLayout placed = LayOutButtonImage(TSize{Btn->Width(), Btn->Height()}, GlyphSize(),
                                                        TextRectSize(), Btn->ImageAlignment(), Btn->ImageMargins());
    // Gives the text a little air sideways: 30 to 70 becomes 29 to 72.
    const TRect r{placed.text.Left - 1, placed.text.Top, placed.text.Right + 2, placed.text.Bottom};
    return CurrentState() == 2 ? ShiftedRect(r, 1, 1) : r;
}

TRect TacButtonWnd::GlyphRect() {
    if (!HaveImage()) return TRect{};
    // The caption's size is passed as empty, so the length of the text has no say in where the
    // image goes.
    const TButtonImageLayout placed = LayOutButtonImage(TSize{Btn->Width(), Btn->Height()}, GlyphSize(), TSize{0, 0},
                                                        Btn->ImageAlignment(), Btn->ImageMargins());
    return CurrentState() == 2 ? ShiftedRect(placed.image, 1, 1) : placed.image;
}

void TacButtonWnd::DrawGlyph() {
    if (!HaveImage()) return;
    const TRect r = GlyphRect();
    TCustomImageList* images = Btn->Images();
    // The skin's own image list goes through the skin's glyph painter; any other list draws itself
    // on the cache canvas. Both use the index GlyphIndex picked for the state.
    if (dynamic_cast<TsAlphaImageList*>(images)) {
        DrawImageListGlyph(images, SkinData->FCacheBmp, r.Left, r.Top, 1, 0, 0, clNone, GlyphIndex());
        return;
    }
    images->Draw(CacheCanvas(), r.Left, r.Top, GlyphIndex(), true);
}
