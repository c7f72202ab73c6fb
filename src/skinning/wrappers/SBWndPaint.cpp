// Painting the stand-alone scroll bar: the two track pieces over the parent's
// background into the skin data's cache, the arrow buttons and the thumb over
// them, faded into the parent while the control is disabled, copied once.

#include <algorithm>
#include <memory>

#include "platform/ui/Canvas.h"
#include "platform/ui/graphics/Bitmap.h"
#include "platform/ui/stdctrls/ScrollBar.h"
#include "platform/win/Constants.h"
#include "platform/win/User.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/paint/Paint.h"
#include "skinning/common/CommonData.h"
#include "skinning/common/ControlUtilities.h"
#include "skinning/wrappers/DisabledFade.h"
#include "skinning/wrappers/SBWnd.h"
#include "skinning/wrappers/ScrollBar.h"
#include "skins/Bitmap32Blend.h"
#include "skins/MaskPainter.h"
#include "skins/SkinConstants.h"
#include "skins/SkinItemPainters.h"
#include "skins/SkinManager.h"

namespace {

// Edges that touch or cross both count as empty, so a track piece squeezed to nothing is skipped,
// not painted.
bool SBPaintEmpty(const TRect& r) { return r.Right <= r.Left || r.Bottom <= r.Top; }

// A mask cut from the skin's master image (not one with an image of its own).
bool SBFromMaster(TsSkinManager* m, int mask) {
    // The index is checked before ma is read. A null manager or a bad index makes both this test
    // and SBOwnImage false, and then no glyph is drawn.
    return m && m->IsValidImgIndex(mask) && m->ma[size_t(mask)].Bmp == nullptr;
}

bool SBOwnImage(TsSkinManager* m, int mask) {
    return m && m->IsValidImgIndex(mask) && m->ma[size_t(mask)].Bmp != nullptr;
}

} // namespace

// The stored state is left alone; a disabled control merely paints as normal, even if a part was
// hot or pressed when it was disabled.
int TacSBWnd::ShownState(int State) const { return CtrlEnabled() ? State : 0; }

void TacSBWnd::DrawButton(TBitmap* Bmp, const TRect& Rect, int State, int Index, int Mask, int Background,
                          int HotBackground, int Arrow, bool OwnImageArrow) {
    TsSkinManager* m = Manager();
    if (!m || SBPaintEmpty(Rect)) return;
    // The bitmap serves as its own background: the track is already in it, so see-through parts of
    // the button show the track.
    const TCacheInfo under{Bmp, 0, 0, kKeyColor, true};
    PaintSkinItemByIndexes(Index, Mask, Background, m, Bmp, TPoint{0, 0}, Rect, State, true, under, String(),
                           HotBackground);
    if (SBFromMaster(m, Arrow)) {
        DrawCenteredGlyph(Bmp, Arrow, State, Rect, m);
    } else if (OwnImageArrow && SBOwnImage(m, Arrow)) {
        // An arrow with its own image: three states across, two rows.
        const TsMaskData& a = m->ma[size_t(Arrow)];
        // One frame is a third of the width and half of the height, so a 48 x 32 image holds
        // frames of 16 x 16.
        const int w = a.Bmp->Width() / 3, h = a.Bmp->Height() / 2;
        // The limit is the stored rectangle of the first button, not Rect. A glyph as wide as that
        // button or wider is left out.
        if (w < FBtn1Rect.Right - FBtn1Rect.Left) {
            p = TPoint{Rect.Left + (Rect.Right - Rect.Left - w) / 2, Rect.Top + (Rect.Bottom - Rect.Top - h) / 2};
            PaintMaskGlyph(Bmp, p, State, under, a);
        }
    }
}

void TacSBWnd::DrawBtnTop(TBitmap* Bmp) {
    // The manager is used here before DrawButton tests it, so a caller must already have one;
    // WMPaint draws the buttons only after checking its manager. The same goes for the other three
    // button methods.
    const TConstantSkinData& c = Manager()->ConstData;
    DrawButton(Bmp, Btn1DRect(), ShownState(FBtn1State), c.IndexScrollTop, c.MaskScrollTop, c.IndexBGScrollTop,
               c.IndexBGHotScrollTop, c.MaskArrowTop, false);
}

void TacSBWnd::DrawBtnBottom(TBitmap* Bmp) {
    const TConstantSkinData& c = Manager()->ConstData;
    DrawButton(Bmp, Btn2DRect(), ShownState(FBtn2State), c.IndexScrollBottom, c.MaskScrollBottom,
               c.IndexBGScrollBottom, c.IndexBGHotScrollBottom, c.MaskArrowBottom, false);
}

void TacSBWnd::DrawBtnLeft(TBitmap* Bmp) {
    const TConstantSkinData& c = Manager()->ConstData;
    DrawButton(Bmp, Btn1DRect(), ShownState(FBtn1State), c.IndexScrollLeft, c.MaskScrollLeft, c.IndexBGScrollLeft,
               c.IndexBGHotScrollLeft, c.MaskArrowLeft, false);
}

// Of the four buttons, this one alone lets an arrow with an image of its own through; the others
// draw an arrow only when it is cut from the master image.
void TacSBWnd::DrawBtnRight(TBitmap* Bmp) {
    const TConstantSkinData& c = Manager()->ConstData;
    DrawButton(Bmp, Btn2DRect(), ShownState(FBtn2State), c.IndexScrollRight, c.MaskScrollRight, c.IndexBGScrollRight,
               c.IndexBGHotScrollRight, c.MaskArrowRight, true);
}

// Builds the thumb in a bitmap of its own and then copies it to Bmp. While the control is enabled
// WMPaint passes the cache itself as Bmp, so the extra bitmap keeps the background being read
// apart from the pixels being written.
void TacSBWnd::DrawSlider(TBitmap* Bmp) {
    TsSkinManager* m = Manager();
    TBitmap* cache = SkinData->FCacheBmp;
    if (!m || !cache) return;
    const bool v = Vertical();
    const TRect b1 = Btn1Rect(), b2 = Btn2Rect();
    const int freeTrack = v ? b2.Top - b1.Bottom : b2.Left - b1.Right;
    const int size = SliderSize();
    // Too little room between the buttons means no thumb at all. With 6 pixels free a thumb of 8
    // is dropped, while one of exactly 6 is still drawn.
    if (freeTrack < size) return;
    const TRect r = SliderRect();
    const int w = r.Right - r.Left, h = r.Bottom - r.Top;
    if (w <= 0 || h <= 0) return;
    const std::unique_ptr<TBitmap> part = CreateBmp32(w, h);
    // Starts from the track pixels under the thumb, so that whatever the skin leaves transparent
    // shows the track.
    BitBlt(part->Canvas()->Handle(), 0, 0, w, h, cache->Canvas()->Handle(), r.Left, r.Top, SRCCOPY);
    const TConstantSkinData& c = m->ConstData;
    const int state = ShownState(FSliderState);
    // The offsets tie the small bitmap to its place in the cache: for a thumb at (0, 40), pixel
    // (3, 5) of the part lies over cache pixel (3, 45).
    const TCacheInfo under{cache, r.Left, r.Top, kKeyColor, true};
    PaintSkinItemByIndexes(v ? c.IndexSliderVert : c.IndexSliderHorz, v ? c.MaskSliderVert : c.MaskSliderHorz,
                           v ? c.ScrollSliderBGVert : c.ScrollSliderBGHorz, m, part.get(), TPoint{0, 0},
                           TRect{0, 0, w, h}, state, true, under, String(),
                           v ? c.ScrollSliderBGHotVert : c.ScrollSliderBGHotHorz);
    BitBlt(Bmp->Canvas()->Handle(), r.Left, r.Top, w, h, part->Canvas()->Handle(), 0, 0, SRCCOPY);

    // The grip, moved by a pixel while the thumb is held.
    const int grip = v ? c.MaskSliderGlyphVert : c.MaskSliderGlyphHorz;
    // Only the grip's rectangle moves; the thumb's body has already been copied to its unshifted
    // place.
    const int shift = state == 2 ? 1 : 0;
    const TRect at{r.Left + shift, r.Top + shift, r.Right + shift, r.Bottom + shift};
    if (SBFromMaster(m, grip)) {
        DrawCenteredGlyph(Bmp, grip, state, at, m);
    } else if (SBOwnImage(m, grip)) {
        const TsMaskData& g = m->ma[size_t(grip)];
        const int gw = g.Bmp->Width() / 3, gh = g.Bmp->Height() / 2;
        const int half = v ? g.Bmp->Height() / 2 : g.Bmp->Width() / 2;
        if (half < size) p = TPoint{at.Left + (w - gw) / 2, at.Top + (h - gh) / 2};
        PaintMaskGlyph(Bmp, p, state, TCacheInfo{Bmp, 0, 0, kKeyColor, true}, g);
    }
}

// Composes the whole control off screen and copies it once. When the manager is missing, the
// control can't be updated or the skin data is in the middle of an update, nothing is drawn, but
// the message still counts as handled.
void TacSBWnd::WMPaint(TMessage& Message) {
    PAINTSTRUCT ps{};
    // BeginPaint and EndPaint run even when nothing is drawn: they validate the update region, and
    // without them Windows would keep sending WM_PAINT.
    BeginPaint(CtrlHandle, &ps);
    const TWrapperDC wrapperDC(CtrlHandle, HDC(Message.WParam));
    const HDC dc = wrapperDC.Handle();
    const int saved = dc ? SaveDC(dc) : 0;
    std::unique_ptr<TBitmap> separate;
    TsSkinManager* m = Manager();
    // A framework control is asked through its own check; a raw window has just its visibility to
    // go by.
    const bool canUpdate = Control ? CanUpdateControl(Control) : IsWindowVisible(CtrlHandle) != FALSE;
    if (dc && m && canUpdate && !SkinData->Updating()) {
        GetWndGeometry(CtrlHandle, ParentWnd, WndRect, WndPos, WndSize, ParentRect);
        const int width = CtrlWidth(), height = CtrlHeight();
        const bool enabled = CtrlEnabled();
        const bool v = Vertical();
        PrepareCacheBmp(*SkinData);
        TBitmap* cache = SkinData->FCacheBmp;
        // The cache must match the control exactly, since the rectangles are in client coordinates
        // and are used unchanged as bitmap coordinates.
        if (cache && (cache->Width() != width || cache->Height() != height)) cache->SetSize(width, height);
        if (cache && width > 0 && height > 0) {
            // Fading changes the pixels of its target, so a disabled control is finished in a
            // second bitmap and the cache keeps the unfaded track.
            if (!enabled) separate = CreateBmpLike(cache);
            TBitmap* target = enabled ? cache : separate.get();
            // What the parent shows under the control; it already points at the control's place.
            TCacheInfo parentBG;
            GetWndParentCacheInfo(CtrlHandle, parentBG);
            const TConstantSkinData& c = m->ConstData;
            // A piece's own state wins, so a pressed piece stays at 2. A piece at 0 takes what
            // BarIsHot returns, and a disabled control shows 0 throughout.
            const auto barState = [&](int state) { return enabled ? (state != 0 ? state : BarIsHot()) : 0; };
            const int bar1 = v ? c.IndexScrollBar1V : c.IndexScrollBar1H;
            bool painted = false;
            // The first track section decides for the whole control: without it painted stays
            // false and nothing reaches the screen.
            if (m->IsValidSkinIndex(bar1)) {
                const TRect r1 = Bar1Rect();
                if (!SBPaintEmpty(r1))
                    PaintSkinItemByIndexes(bar1, v ? c.MaskScrollBar1V : c.MaskScrollBar1H,
                                           v ? c.BGScrollBar1V : c.BGScrollBar1H, m, cache, TPoint{0, 0}, r1,
                                           barState(FBar1State), true, parentBG, String(),
                                           v ? c.BGHotScrollBar1V : c.BGHotScrollBar1H);
                const TRect r2 = Bar2Rect();
                const int bar2 = v ? c.IndexScrollBar2V : c.IndexScrollBar2H;
                // The second piece is optional; with no valid section for it, the buttons and the
                // thumb are still drawn.
                if (!SBPaintEmpty(r2) && m->IsValidSkinIndex(bar2))
                    PaintSkinItemByIndexes(bar2, v ? c.MaskScrollBar2V : c.MaskScrollBar2H,
                                           v ? c.BGScrollBar2V : c.BGScrollBar2H, m, cache, TPoint{0, 0}, r2,
                                           barState(FBar2State), true, parentBG, String(),
                                           v ? c.BGHotScrollBar2V : c.BGHotScrollBar2H);
                // This copy has to come before the buttons are drawn into target, or it would wipe
                // them out again.
                if (target != cache)
                    BitBlt(target->Canvas()->Handle(), 0, 0, width, height, cache->Canvas()->Handle(), 0, 0, SRCCOPY);
                CI = TCacheInfo{target, 0, 0, kKeyColor, true};
                if (v) {
                    DrawBtnTop(target);
                    DrawBtnBottom(target);
                } else {
                    DrawBtnLeft(target);
                    DrawBtnRight(target);
                }
                // A disabled bar shows its track and arrows without a thumb.
                if (enabled) DrawSlider(target);
                painted = true;
            }
            if (painted) {
                if (!enabled) {
                    TCacheInfo fadeBG;
                    // With an owner control the background to fade into is looked up through the
                    // skin data; otherwise the one already fetched for the track serves.
                    if (SkinData->FOwnerControl)
                        GetParentCacheInfo(*SkinData, fadeBG);
                    else
                        fadeBG = parentBG;
                    FadeDisabledImage(target, fadeBG, TPoint{0, 0});
                }
                // The only copy to the window, made once everything is composed, so no half-drawn
                // state shows.
                BitBlt(dc, 0, 0, width, height, target->Canvas()->Handle(), 0, 0, SRCCOPY);
            }
        }
    }
    // Undoes whatever was changed in the DC since SaveDC, and runs even when painting was skipped,
    // so that the two calls stay paired.
    if (dc) RestoreDC(dc, saved);
    EndPaint(CtrlHandle, &ps);
    Message.Result = 0;
}
