// Painting a skinned scroll bar: the two track pieces split at the thumb's
// middle, the arrow buttons and the thumb, each from its skin section, drawn
// into one 32-bit bitmap of the bar and copied once.

#include <algorithm>
#include <cstddef>
#include <memory>

#include "platform/rtl/Conversions.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Control.h"
#include "platform/ui/graphics/Bitmap.h"
#include "platform/win/Constants.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/window/Windows.h"
#include "skinning/common/CommonData.h"
#include "skinning/wrappers/ScrollBar.h"
#include "skinning/wrappers/ScrollWnd.h"
#include "skins/Bitmap32Blend.h"
#include "skins/FramesAndTiles.h"
#include "skins/MaskPainter.h"
#include "skins/SkinBackgroundQueries.h"
#include "skins/SkinConstants.h"
#include "skins/SkinItemPainters.h"
#include "skins/SkinManager.h"

namespace {

// The skin of one part of a bar: its section, border, backgrounds, name and glyph.
struct TBarPartSkin {
    int Index = -1, Border = -1, Background = -1, HotBackground = -1, Glyph = -1;
    const char16_t* Name = u"";
};

// Which of a bar's pieces: the tracks before and after the thumb, the arrows, the thumb.
enum class TBarPiece { TrackBefore, TrackAfter, FirstArrow, SecondArrow, Thumb };

TBarPartSkin PartSkin(const TConstantSkinData& c, bool horizontal, TBarPiece piece) {
    switch (piece) {
    case TBarPiece::TrackBefore:
        return horizontal ? TBarPartSkin{c.IndexScrollBar1H, c.MaskScrollBar1H, c.BGScrollBar1H, c.BGHotScrollBar1H, -1,
                                         u"SCROLLBAR1H"}
                          : TBarPartSkin{c.IndexScrollBar1V, c.MaskScrollBar1V, c.BGScrollBar1V, c.BGHotScrollBar1V, -1,
                                         u"SCROLLBAR1V"};
    case TBarPiece::TrackAfter:
        return horizontal ? TBarPartSkin{c.IndexScrollBar2H, c.MaskScrollBar2H, c.BGScrollBar2H, c.BGHotScrollBar2H, -1,
                                         u"SCROLLBAR2H"}
                          : TBarPartSkin{c.IndexScrollBar2V, c.MaskScrollBar2V, c.BGScrollBar2V, c.BGHotScrollBar2V, -1,
                                         u"SCROLLBAR2V"};
    case TBarPiece::FirstArrow:
        return horizontal ? TBarPartSkin{c.IndexScrollLeft, c.MaskScrollLeft, c.IndexBGScrollLeft,
                                         c.IndexBGHotScrollLeft, c.MaskArrowLeft, u"SCROLLBTNLEFT"}
                          : TBarPartSkin{c.IndexScrollTop, c.MaskScrollTop, c.IndexBGScrollTop, c.IndexBGHotScrollTop,
                                         c.MaskArrowTop, u"SCROLLBTNTOP"};
    case TBarPiece::SecondArrow:
        return horizontal ? TBarPartSkin{c.IndexScrollRight, c.MaskScrollRight, c.IndexBGScrollRight,
                                         c.IndexBGHotScrollRight, c.MaskArrowRight, u"SCROLLBTNRIGHT"}
                          : TBarPartSkin{c.IndexScrollBottom, c.MaskScrollBottom, c.IndexBGScrollBottom,
                                         c.IndexBGHotScrollBottom, c.MaskArrowBottom, u"SCROLLBTNBOTTOM"};
    case TBarPiece::Thumb:
        return horizontal ? TBarPartSkin{c.IndexSliderHorz, c.MaskSliderHorz, c.ScrollSliderBGHorz,
                                         c.ScrollSliderBGHotHorz, c.MaskSliderGlyphHorz, u"SCROLLSLIDERH"}
                          : TBarPartSkin{c.IndexSliderVert, c.MaskSliderVert, c.ScrollSliderBGVert,
                                         c.ScrollSliderBGHotVert, c.MaskSliderGlyphVert, u"SCROLLSLIDERV"};
    }
    return {};
}

// What one painting of a bar shows.
struct TBarLook {
    int FirstArrowState = 0, SecondArrowState = 0;
    int TrackBeforeState = 0, TrackAfterState = 0;
    bool ShowThumb = false;
    int ThumbStart = 0, ThumbSize = 0, ThumbState = 0; // along the bar, from its start
    bool Enabled = true;
};

// The bar's bitmap and how it is drawn: along the bar is X for a horizontal
// bar, Y for a vertical one.
class TBarCanvas {
public:
    TBarCanvas(TsSkinManager& manager, bool horizontal, int length, int thickness, int arrow,
               const TCacheInfo& background)
        : m_(manager), c_(manager.ConstData), horizontal_(horizontal), length_(length), thickness_(thickness),
          arrow_(arrow), background_(background) {
        bmp_ = CreateBmp32(horizontal ? length : thickness, horizontal ? thickness : length);
    }

    TBitmap* Bitmap() const { return bmp_.get(); }

    // The rectangle from Start to End along the bar, across its whole thickness.
    TRect Span(int start, int end) const {
        return horizontal_ ? TRect{start, 0, end, thickness_} : TRect{0, start, thickness_, end};
    }

    // A track piece straight into the bar's bitmap over the background.
    void Track(TBarPiece piece, int start, int end, int state) {
        start = std::clamp(start, 0, length_);
        end = std::clamp(end, 0, length_);
        if (end <= start) return;
        const TBarPartSkin s = PartSkin(c_, horizontal_, piece);
        PaintSkinItemByIndexes(s.Index, s.Border, s.Background, &m_, bmp_.get(), TPoint{0, 0}, Span(start, end), state,
                               true, background_, String(s.Name), s.HotBackground);
    }

    // An arrow button or the thumb in a bitmap of its own over what the bar
    // shows there, its glyph centred in GlyphArea (the part's coordinates).
    void Part(TBarPiece piece, int start, int end, int state, const TRect& glyphArea) {
        if (end <= start) return;
        const TRect place = Span(start, end);
        auto part = CreateBmp32(place.Width(), place.Height());
        const TRect whole{0, 0, place.Width(), place.Height()};
        BitBlt(part->Canvas()->Handle(), 0, 0, whole.Right, whole.Bottom, bmp_->Canvas()->Handle(), place.Left,
               place.Top, SRCCOPY);
        const TCacheInfo underPart{bmp_.get(), place.Left, place.Top, kKeyColor, true};
        const TBarPartSkin s = PartSkin(c_, horizontal_, piece);
        PaintSkinItemByIndexes(s.Index, s.Border, s.Background, &m_, part.get(), TPoint{0, 0}, whole, state, true,
                               underPart, String(s.Name), s.HotBackground);
        DrawCenteredGlyph(part.get(), s.Glyph, state, glyphArea, &m_);
        BitBlt(bmp_->Canvas()->Handle(), place.Left, place.Top, whole.Right, whole.Bottom, part->Canvas()->Handle(), 0,
               0, SRCCOPY);
    }

    // The end square of the system's arrow size in an arrow of Size along the bar.
    TRect ArrowGlyphArea(bool first, int size) const {
        const int s = std::min(ScrollArrowSize, size);
        const int from = first ? 0 : size - s;
        return horizontal_ ? TRect{from, 0, from + s, thickness_} : TRect{0, from, thickness_, from + s};
    }

    // A disabled bar: 40 percent of itself over the background image, or the
    // background colour laid over it.
    void Dim() {
        if (background_.Ready && background_.Bmp) {
            const TRect source{background_.X, background_.Y, background_.X + bmp_->Width(),
                               background_.Y + bmp_->Height()};
            BlendKeyedRect(bmp_.get(), 0, 0, kKeyPixel, 0.4, source, background_.Bmp);
        } else {
            PaintRoundShadow(bmp_.get(), TRect{0, 0, bmp_->Width(), bmp_->Height()}, 60, 0, 0, background_.FillColor);
        }
    }

    void Paint(const TBarLook& look) {
        const int arrow = arrow_; // the skinned arrow length
        if (2 * arrow < length_) {
            const int split = look.ThumbStart + look.ThumbSize / 2;
            Track(TBarPiece::TrackBefore, 0, split, look.TrackBeforeState);
            Track(TBarPiece::TrackAfter, split, length_, look.TrackAfterState);
            Part(TBarPiece::FirstArrow, 0, arrow, look.FirstArrowState, ArrowGlyphArea(true, arrow));
            Part(TBarPiece::SecondArrow, length_ - arrow, length_, look.SecondArrowState, ArrowGlyphArea(false, arrow));
            if (look.ShowThumb) {
                const int size = look.ThumbSize;
                Part(TBarPiece::Thumb, look.ThumbStart, look.ThumbStart + size, look.ThumbState,
                     horizontal_ ? TRect{0, 0, size, thickness_} : TRect{0, 0, thickness_, size});
            }
        } else {
            // No room for two arrows: each half of the bar shows its track piece under its arrow.
            const int half = length_ / 2;
            Track(TBarPiece::TrackBefore, 0, half, 0);
            Track(TBarPiece::TrackAfter, half, length_, 0);
            Part(TBarPiece::FirstArrow, 0, half, look.FirstArrowState, ArrowGlyphArea(true, half));
            Part(TBarPiece::SecondArrow, length_ - half, length_, look.SecondArrowState, ArrowGlyphArea(false, half));
        }
        if (!look.Enabled) Dim();
    }

private:
    TsSkinManager& m_;
    const TConstantSkinData& c_;
    bool horizontal_;
    int length_, thickness_, arrow_;
    TCacheInfo background_;
    std::unique_ptr<TBitmap> bmp_;
};

// The enabled test of painting: the bar, and the owner control where the skin data has one.
bool BarShownEnabled(const TacScrollBar& bar) {
    if (!IsBarEnabled(bar)) return false;
    const TsCommonData* data = bar.sw ? bar.sw->SkinData : nullptr;
    return !data || !data->FOwnerControl || data->FOwnerControl->Enabled();
}

// Paints Look of Bar at BarRect (window coordinates) onto DC; nothing without
// a manager, the track's section or a bar longer than one pixel. ThumbPos -1
// takes the thumb from the geometry, another value places it there (window
// coordinates); a dragged bar shows the thumb Look gives.
void PaintBarLook(TacScrollBar& bar, HWND wnd, HDC dc, const TRect& barRect, TBarLook look, int thumbPos,
                  bool dragged) {
    TsSkinManager* m = bar.sw->Manager();
    if (!m || !dc) return;
    const bool horizontal = bar.nBarType == 0;
    if (!m->IsValidSkinIndex(horizontal ? m->ConstData.IndexScrollBar1H : m->ConstData.IndexScrollBar1V)) return;
    const int length = horizontal ? barRect.Width() : barRect.Height();
    const int thickness = horizontal ? barRect.Height() : barRect.Width();
    if (length <= 1 || thickness <= 0) return;

    bar.ReadScrollInfo(wnd);
    const int arrow = GetScrollMetric(bar, 0, true);
    TacBackgroundInfo info;
    TCacheInfo background = ScrollBackground(*bar.sw, wnd, info);
    background.X += barRect.Left;
    background.Y += barRect.Top;

    if (!dragged) {
        int size = 0, pos = 0;
        GetThumbGeometry(bar, barRect, size, pos);
        if (thumbPos != -1) pos = thumbPos;
        look.ThumbStart = pos - (horizontal ? barRect.Left : barRect.Top);
        look.ThumbSize = size;
        // The thumb shows when the page leaves it room beside the skinned arrows;
        // a zero range (MulDiv's -1) shows none.
        const SCROLLINFO& si = bar.ScrollInfo;
        const long long range = static_cast<long long>(si.nMax) - si.nMin;
        const int track = length - 2 * arrow;
        const int wanted = range < 0 || range > 0x7FFFFFFF
                               ? -1
                               : MulDiv(int(std::min<UINT>(si.nPage, 0x7FFFFFFF)), track, int(range));
        const int shown = std::max(wanted, bar.nMinThumbSize);
        look.ShowThumb = look.Enabled && wanted >= 0 && shown > 0 && track >= shown && size > 0;
    }

    TBarCanvas canvas(*m, horizontal, length, thickness, arrow, background);
    if (!canvas.Bitmap() || canvas.Bitmap()->Empty()) return;
    canvas.Paint(look);
    BitBlt(dc, barRect.Left, barRect.Top, canvas.Bitmap()->Width(), canvas.Bitmap()->Height(),
           canvas.Bitmap()->Canvas()->Handle(), 0, 0, SRCCOPY);
}

} // namespace

void PaintBar(TacScrollBar& Bar, HWND Wnd, HDC DC, int ThumbPos, int PressedPart, const TRect& BarRect) {
    if (!Bar.sw || Bar.nBarType > 1) return;
    const TacScrollWnd& wrapper = *Bar.sw;
    if (wrapper.fThumbTracking || (Bar.nBarType == 1 && wrapper.DontRepaint) || !Bar.fScrollVisible) return;
    const TacScrollTracking& tracking = ScrollTracking();
    const bool hotWnd = tracking.HotWnd != nullptr && tracking.HotWnd == Wnd;
    TBarLook look;
    look.Enabled = BarShownEnabled(Bar);
    const bool onThisBar = hotWnd && look.Enabled && tracking.HotBarType == Bar.nBarType;
    const int pressed = hotWnd ? PressedPart : kBarPartNone;
    const auto state = [&](int part) {
        if (!hotWnd) return 0;
        if (pressed == part) return 2;
        return onThisBar && tracking.HotPart == part ? 1 : 0;
    };
    look.FirstArrowState = state(kBarPartFirstArrow);
    look.SecondArrowState = state(kBarPartSecondArrow);
    look.TrackBeforeState = pressed == kBarPartTrackBefore ? 2 : 0;
    look.TrackAfterState = pressed == kBarPartTrackAfter ? 2 : 0;
    look.ThumbState = onThisBar && tracking.HotPart == kBarPartThumb ? 1 : 0;
    PaintBarLook(Bar, Wnd, DC, BarRect, look, ThumbPos, false);
}

void PaintDraggedBar(TacScrollBar& Bar, HWND Wnd, HDC DC, const TRect& BarRect, int ThumbStart, int ThumbSize) {
    if (!Bar.sw || Bar.nBarType > 1) return;
    TBarLook look;
    look.Enabled = BarShownEnabled(Bar);
    look.ThumbStart = ThumbStart - (Bar.nBarType == 0 ? BarRect.Left : BarRect.Top);
    look.ThumbSize = ThumbSize;
    look.ThumbState = 2;
    look.ShowThumb = ThumbSize > 0;
    PaintBarLook(Bar, Wnd, DC, BarRect, look, ThumbStart, true);
}

TCacheInfo ScrollBackground(const TacScrollWnd& Wrapper, HWND Wnd, TacBackgroundInfo& Info) {
    (void)Wrapper;
    Info = TacBackgroundInfo{};
    QueryWndBGInfo(Info, Wnd, false);
    TCacheInfo cache = BGInfoToCacheInfo(Info);
    // The client window of a multiple-document form stands in the form's image.
    char16_t name[16]{};
    const HWND parent = GetParent(Wnd);
    if (parent && GetClassNameW(Wnd, name, 16) > 0 && String(name) == u"MDICLIENT") {
        RECT own{}, form{};
        GetWindowRect(Wnd, &own);
        GetWindowRect(parent, &form);
        cache.X += own.left - form.left;
        cache.Y += own.top - form.top;
    }
    return cache;
}

void DrawCenteredGlyph(TBitmap* Bitmap, int MaskIndex, int State, const TRect& Rect, TsSkinManager* Manager) {
    if (!Bitmap || !Manager || !Manager->IsValidImgIndex(MaskIndex)) return;
    const TsMaskData& mask = Manager->ma[size_t(MaskIndex)];
    const int width = mask.R.Width() / std::max(1, int(mask.ImageCount));
    const int height = mask.R.Height() / std::max(1, mask.MaskType + 1);
    const TPoint at{Rect.Left + (Rect.Width() - width) / 2, Rect.Top + (Rect.Height() - height) / 2};
    const TCacheInfo own{Bitmap, 0, 0, kKeyColor, true};
    PaintMaskGlyph(Bitmap, at, State, own, mask, 1);
}
