// The tabs of a wrapped tab control: each painted from the tab section of its
// style and side, with the control's image and caption over it; captions of
// tabs on the left read from bottom to top, those on the right from top to
// bottom. An owner-drawn page control draws its tabs' contents itself over
// the skinned background.

#include <algorithm>
#include <memory>

#include "platform/ui/Canvas.h"
#include "platform/ui/comctrls/PageControl.h"
#include "platform/ui/graphics/Bitmap.h"
#include "platform/ui/graphics/ImageList.h"
#include "platform/win/Constants.h"
#include "platform/win/User.h"
#include "platform/win/controls/CommonControlConstants.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/imagelist/ImageList.h"
#include "platform/win/text/Text.h"
#include "skinning/common/CommonData.h"
#include "skinning/wrappers/TabControlWnd.h"
#include "skins/Bitmap32Blend.h"
#include "skins/DcFills.h"
#include "skins/SkinCaptions.h"
#include "skins/SkinItemPainters.h"
#include "skins/SkinManager.h"
#include "skins/SkinUtils.h"

namespace {

// A caption is read into a buffer of this many characters, its terminator counted.
constexpr int kTabTextBuffer = 4096;
constexpr UINT kTabTextFlags = DT_CENTER | DT_VCENTER | DT_SINGLELINE;

// The section a tab is painted with and the border mask it needs.
struct TTabSection {
    String Name;
    int Index = -1;
    int Mask = -1;
};

// Button styles look the same on every side, so the side is not asked and their section is looked
// up by name. Real tabs take the index and mask the manager already holds in ConstData for their
// side.
TTabSection TabSectionOf(TsSkinManager& m, TacTabStyle style, TacTabSide side) {
    const auto byName = [&m](const char16_t* name) {
        return TTabSection{name, m.GetSkinIndex(name), m.GetMaskIndex(name, u"BORDERSMASK")};
    };
    switch (style) {
    case TacTabStyle::tsButtons: return byName(u"BUTTON");
    case TacTabStyle::tsFlatButtons: return byName(u"TOOLBUTTON");
    case TacTabStyle::tsTabs: break;
    }
    const TConstantSkinData& c = m.ConstData;
    switch (side) {
    case TacTabSide::tpTop: return {u"TABTOP", c.IndexTabTop, c.MaskTabTop};
    case TacTabSide::tpBottom: return {u"TABBOTTOM", c.IndexTabBottom, c.MaskTabBottom};
    case TacTabSide::tpLeft: return {u"TABLEFT", c.IndexTabLeft, c.MaskTabLeft};
    case TacTabSide::tpRight: return {u"TABRIGHT", c.IndexTabRight, c.MaskTabRight};
    }
    return {};
}

bool EmptyTabRect(const TRect& r) { return r.Width() <= 0 || r.Height() <= 0; }

TRect MovedTabRect(const TRect& r, TPoint by) {
    return TRect{r.Left + by.X, r.Top + by.Y, r.Right + by.X, r.Bottom + by.Y};
}

void TabMove(TRect& r, int dx, int dy) { r = MovedTabRect(r, TPoint{dx, dy}); }

// The canvas gets a font of its own made like the window's: the canvas frees what it is given.
void GiveCanvasTabFont(TCanvas* canvas, HWND tabs) {
    // A null answer means the window uses the system font; the canvas then keeps the font it has.
    const HFONT font = HFONT(SendMessageW(tabs, WM_GETFONT, 0, 0));
    if (!font) return;
    LOGFONTW description{};
    if (GetObjectW(ToGdiObject(font), sizeof description, &description) != int(sizeof description)) return;
    if (const HFONT copy = CreateFontIndirectW(&description)) canvas->Font()->SetHandle(copy);
}

// The caption and image index of a tab.
struct TTabItem {
    String Caption;
    int Image = -1;
};

TTabItem ReadTabItem(HWND tabs, int index) {
    std::u16string buffer(size_t(kTabTextBuffer), u'\0');
    TCITEMW item{};
    item.mask = TCIF_TEXT | TCIF_IMAGE | TCIF_STATE;
    item.dwStateMask = 0x10;
    item.pszText = reinterpret_cast<LPWSTR>(buffer.data());
    item.cchTextMax = kTabTextBuffer;
    // Set beforehand so that a tab whose image the window does not fill in counts as having none.
    // A failed message gives the same -1, with an empty caption.
    item.iImage = -1;
    if (!SendMessageW(tabs, TCM_GETITEMW, WPARAM(index), LPARAM(&item))) return {};
    // Never past the buffer, whatever the window wrote.
    buffer[size_t(kTabTextBuffer - 1)] = u'\0';
    buffer.resize(std::char_traits<char16_t>::length(buffer.c_str()));
    return {String(std::move(buffer)), item.iImage};
}

} // namespace

// --- Rotated captions --------------------------------------------------------------------------

LOGFONTW RotatedTabLogFont(const LOGFONTW& Source, int Angle) {
    // Only the fields named here are taken over. The width stays 0, which lets GDI choose it from
    // the height, and the weight is FW_NORMAL even for a bold source.
    LOGFONTW lf{};
    lf.lfHeight = Source.lfHeight;
    // Angle is in tenths of a degree, counted counter-clockwise: -900 is a quarter turn clockwise,
    // and -2700 comes to a quarter turn counter-clockwise. GDI expects both fields to be equal
    // unless the DC is in advanced graphics mode.
    lf.lfEscapement = lf.lfOrientation = Angle;
    lf.lfWeight = FW_NORMAL;
    lf.lfItalic = Source.lfItalic;
    lf.lfUnderline = Source.lfUnderline;
    lf.lfStrikeOut = Source.lfStrikeOut;
    lf.lfCharSet = Source.lfCharSet;
    const std::u16string_view face(reinterpret_cast<const char16_t*>(Source.lfFaceName));
    const std::u16string_view name = face.substr(0, face.find(u'\0'));
    // The old bitmap face has no outlines to turn.
    const std::u16string_view used = name == u"MS Sans Serif" ? std::u16string_view(u"Arial") : name;
    // A longer name is cut to leave one character of the array, which lf's zeroing has already
    // made the terminator.
    const size_t n = std::min(used.size(), std::size(lf.lfFaceName) - 1);
    std::copy_n(used.data(), n, reinterpret_cast<char16_t*>(lf.lfFaceName));
    return lf;
}

// The canvas's font is copied before it is changed, and the destructor assigns the copy back, so
// the canvas must outlive this object. If the font cannot be read or made, the text stays unturned
// but still gets the colour.
TacRotatedTabFont::TacRotatedTabFont(TCanvas* Canvas, int Angle, TColor Color) : canvas_(Canvas) {
    saved_.Assign(canvas_->Font());
    LOGFONTW source{};
    if (GetObjectW(ToGdiObject(canvas_->Font()->Handle()), sizeof source, &source) == int(sizeof source)) {
        const LOGFONTW turned = RotatedTabLogFont(source, Angle);
        if (const HFONT font = CreateFontIndirectW(&turned)) canvas_->Font()->SetHandle(font);
    }
    canvas_->Font()->SetColor(Color);
}

TacRotatedTabFont::~TacRotatedTabFont() { canvas_->Font()->Assign(&saved_); }

// --- Tabs --------------------------------------------------------------------------------------

void TacTabControlWnd::DrawSkinTabs(const TCacheInfo& CI) {
    // Fills the strip behind the tabs, then draws the inactive ones into the cache. The active tab
    // is left out: AC_WMPaint draws it on the window afterwards, over its neighbours.
    TBitmap* cache = SkinData->FCacheBmp;
    const HDC cacheDC = cache->Canvas()->Handle();
    const TRect s = TabsRect();
    if (CI.Ready && CI.Bmp) {
        // CI already points under the control's corner in the parent's image.
        const int sx = CI.X + s.Left, sy = CI.Y + s.Top;
        // The copy is cut to what the parent's image holds: a strip 300 wide taken from x 50 of an
        // image 320 wide copies 270 pixels.
        const int w = std::min(s.Width(), CI.Bmp->Width() - sx), h = std::min(s.Height(), CI.Bmp->Height() - sy);
        if (w > 0 && h > 0 && sx >= 0 && sy >= 0)
            BitBlt(cacheDC, s.Left, s.Top, w, h, CI.Bmp->Canvas()->Handle(), sx, sy, SRCCOPY);
    } else {
        FillDCRect(cacheDC, s, CI.FillColor);
    }
    const int count = TabCount(), active = ActiveTabIndex(), rows = std::max(1, RowCount());
    // TabRow sends several messages to the window, so the rows are worked out once and not again
    // in every pass of the loops below.
    std::vector<int> rowOf(size_t(std::max(0, count)));
    for (int i = 0; i < count; ++i) rowOf[size_t(i)] = TabRow(i);
    // Skinned rectangles overlap, so the drawing order shows. Row 1 lies farthest from the page,
    // and the row next to the page is drawn last, over the others.
    for (int row = 1; row <= rows; ++row)
        for (int i = 0; i < count; ++i)
            if (i != active && rowOf[size_t(i)] == row) DrawSkinTab(i, 0, cache, TPoint{0, 0});
}

void TacTabControlWnd::DrawSkinTab(int Index, int State, HDC DC) {
    // The control's own rectangle is tested as well, because SkinTabRect can give an empty one a
    // size: an inactive top tab 40 wide and 0 high would come back 4 high.
    if (Index < 0 || EmptyTabRect(TabRect(Index))) return;
    const TRect r = SkinTabRect(Index, State == 2);
    if (EmptyTabRect(r)) return;
    const std::unique_ptr<TBitmap> bmp = CreateBmp32(r.Width(), r.Height());
    // What the cache holds there, so that a tab without a background of its
    // own shows the control under it.
    if (TBitmap* cache = SkinData->FCacheBmp)
        BitBlt(bmp->Canvas()->Handle(), 0, 0, r.Width(), r.Height(), cache->Canvas()->Handle(), r.Left, r.Top,
               SRCCOPY);
    // The offset moves the tab's corner to the bitmap's: a tab at (100, 2) is drawn at (0, 0). The
    // finished tab then reaches the DC in a single copy.
    DrawSkinTab(Index, State, bmp.get(), TPoint{-r.Left, -r.Top});
    BitBlt(DC, r.Left, r.Top, r.Width(), r.Height(), bmp->Canvas()->Handle(), 0, 0, SRCCOPY);
}

void TacTabControlWnd::DrawSkinTab(int Index, int State, TBitmap* Bmp, TPoint OffsetPoint) {
    TsSkinManager* manager = Manager();
    // A tab the control has no room for is not drawn.
    if (Index < 0 || !manager || EmptyTabRect(TabRect(Index))) return;
    const int selected = ActiveTabIndex();
    // With State 1, a tab that begins left of the window, as one partly scrolled away does, is not
    // drawn.
    if (State == 1 && SkinTabRect(Index, Index == selected).Left < 0) return;
    const bool active = State == 2 && Index == selected;
    TRect r = SkinTabRect(Index, active);
    const TRect t = r;
    const TTabItem item = ReadTabItem(CtrlHandle, Index);
    const TacTabSide side = TabPosition();
    const TTabSection section = TabSectionOf(*manager, Style(), side);

    TCanvas* canvas = Bmp->Canvas();
    const HDC dc = canvas->Handle();
    TFont savedFont;
    savedFont.Assign(canvas->Font());
    TControl* owner = SkinData->FOwnerControl;
    if (owner)
        canvas->Font()->Assign(owner->Font());
    else
        GiveCanvasTabFont(canvas, CtrlHandle);
    // Gives the canvas its font back on every way out, a handler's exception included. It is
    // declared after savedFont and so destroyed before it, while the copy it needs still exists.
    struct TFontBack {
        TCanvas* canvas;
        TFont* font;
        ~TFontBack() { canvas->Font()->Assign(font); }
    } fontBack{canvas, &savedFont};

    if (manager->ConstData.IndexTabTop > 0 && manager->IsValidImgIndex(section.Mask) && !EmptyTabRect(t)) {
        // The background is made in a bitmap of its own, with t in the control's coordinates, so
        // that what lies under the tab is taken from the right place of the cache. OffsetPoint
        // comes in only with the copy to Bmp.
        const std::unique_ptr<TBitmap> back = CreateBmp32(t.Width(), t.Height());
        TBitmap* cache = SkinData->FCacheBmp;
        PaintSkinItem(section.Index, section.Name, MakeCacheInfo(cache, t.Left, t.Top), -1, -1, manager, back.get(),
                      TPoint{0, 0}, TRect{0, 0, t.Width(), t.Height()}, State, true);
        const int saved = SaveDC(dc);
        // The part of an inactive top or left tab that falls on the page is left out.
        if (!active && (side == TacTabSide::tpTop || side == TacTabSide::tpLeft)) {
            // PageRect is in the control's coordinates and needs the same offset as the tab to
            // match this bitmap. SaveDC and RestoreDC keep the clipping from reaching the caption
            // drawn later.
            const TRect page = MovedTabRect(PageRect(), OffsetPoint);
            ExcludeClipRect(dc, page.Left, page.Top, page.Right, page.Bottom);
        }
        BitBlt(dc, t.Left + OffsetPoint.X, t.Top + OffsetPoint.Y, t.Width(), t.Height(), back->Canvas()->Handle(), 0,
               0, SRCCOPY);
        RestoreDC(dc, saved);
    }
    r = MovedTabRect(r, OffsetPoint);

    auto* pageControl = dynamic_cast<TPageControl*>(owner);
    if (pageControl && pageControl->OwnerDraw() && pageControl->OnDrawTab) {
        TCanvas* ownCanvas = pageControl->Canvas();
        // The page control's canvas only borrows the bitmap's DC. It is taken away on the normal
        // way out and on an exception alike, because the bitmap may be freed as soon as this
        // method returns.
        ownCanvas->SetHandle(dc);
        ownCanvas->Font()->Assign(pageControl->Font());
        ownCanvas->Brush()->Assign(pageControl->Brush());
        try {
            pageControl->OnDrawTab(pageControl, Index, r, State == 2);
        } catch (...) {
            ownCanvas->SetHandle(nullptr);
            throw;
        }
        ownCanvas->SetHandle(nullptr);
        return;
    }

    // A page control's own image list is preferred; the one set on the window is used only without
    // it.
    TCustomImageList* ownImages = pageControl ? pageControl->Images() : nullptr;
    const HIMAGELIST images = HIMAGELIST(SendMessageW(CtrlHandle, TCM_GETIMAGELIST, 0, 0));
    const bool withImage = (ownImages || images) && item.Image >= 0;
    int iw = 0, ih = 0;
    if (ownImages) {
        iw = ownImages->Width();
        ih = ownImages->Height();
    } else if (images) {
        ImageList_GetIconSize(images, &iw, &ih);
    }
    const auto drawImage = [&](int x, int y, UINT style) {
        if (ownImages)
            ownImages->Draw(canvas, x, y, item.Image, true);
        else
            ImageList_Draw(images, item.Image, canvas->Handle(), x, y, style);
    };

    const bool hot = State != 0;
    if (side == TacTabSide::tpTop || side == TacTabSide::tpBottom) {
        if (withImage) {
            // Image and caption are centred together with 8 pixels to spare. In a tab 100 wide at
            // 0, a 16-pixel image and a 40-pixel caption put the image at 18. The caption is then
            // centred between 16 and 100 and starts at 38, 4 pixels after the image.
            const int x = r.Left + (r.Width() - (canvas->TextWidth(item.Caption) + iw + 8)) / 2;
            const int y = r.Top + (r.Height() - ih) / 2;
            drawImage(x, y, ILD_NORMAL);
            r.Left += iw;
        }
        WriteSectionText(canvas, item.Caption, true, manager, hot, section.Index, kTabTextFlags, r);
        return;
    }

    TColor colour = canvas->Font()->Color();
    if (manager->IsValidSkinIndex(section.Index)) {
        const TsGeneralData& gd = manager->gd[size_t(section.Index)];
        // The hot colour is used for any State but 0, the active tab's included, provided the
        // section has more than one state. Without a valid section the canvas font's colour stays.
        colour = hot && gd.States > 1 ? gd.HotFontColor.Color : gd.FontColor.Color;
    }
    canvas->Brush()->SetStyle(bsClear);
    const bool left = side == TacTabSide::tpLeft;
    // Text on the left runs upwards, on the right downwards. This object is destroyed before
    // fontBack, so the two restore the font in the right order.
    const TacRotatedTabFont turned(canvas, left ? -2700 : -900, colour);
    if (!left) TabMove(r, -2, -1);
    // The extent is measured as if the text were level: tw is its length and so runs along the
    // tab's height, while th runs across its width.
    const TSize extent = canvas->TextExtent(item.Caption);
    const int tw = extent.cx, th = extent.cy;
    if (withImage && Index == selected) TabMove(r, 2, 0);
    const int x = r.Left + (r.Width() - th) / 2;
    if (left) {
        if (withImage) {
            // Counted from the bottom, as the caption reads upwards. In a tab 100 high from 0,
            // with ih 16 and tw 40, the block is 60 long and y is 64. The caption starts at 60 and
            // ends at 20, leaving 20 pixels free at both ends.
            const int y = r.Bottom - (r.Height() - (ih + tw + 4)) / 2 - ih;
            drawImage((r.Width() - iw) / 2 + r.Left, y, ILD_TRANSPARENT);
            canvas->TextRect(r, x, y - 4, item.Caption);
        } else {
            canvas->TextRect(r, x, r.Bottom - (r.Height() - tw) / 2, item.Caption);
        }
    } else {
        if (withImage) {
            // The mirror of the left side: with the same sizes the image lies from 20 to 36 and
            // the caption runs from 40 down to 80.
            const int y = r.Top + (r.Height() - (ih + tw + 4)) / 2;
            drawImage((r.Width() - iw) / 2 + r.Left, y, ILD_TRANSPARENT);
            // Turned clockwise, the letters have their tops to the right, and the text is placed
            // by its top left corner, hence the th added to x.
            canvas->TextRect(r, x + th, y + ih + 4, item.Caption);
        } else {
            canvas->TextRect(r, x + th, r.Top + (r.Height() - tw) / 2, item.Caption);
        }
    }
}
