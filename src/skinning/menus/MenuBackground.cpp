// The prepared backgrounds of popup menus: the section, the icon line, the
// border and the extra line, cached by menu; the widths the item painter
// takes from them; the menu window's region and border strips.

#include <algorithm>
#include <cstdint>
#include <utility>

#include "platform/ui/Canvas.h"
#include "platform/ui/Control.h"
#include "platform/ui/Font.h"
#include "platform/ui/graphics/Bitmap.h"
#include "platform/win/Constants.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/text/Text.h"
#include "platform/win/toplevel/TopLevel.h"
#include "platform/win/window/Windows.h"
#include "skinning/menus/SkinableMenus.h"
#include "skinning/menus/SkinableMenusItems.h"
#include "skins/Bitmap32Blend.h"
#include "skins/CacheInfo.h"
#include "skins/FramesAndTiles.h"
#include "skins/MaskPainter.h"
#include "skins/SkinBackgroundQueries.h"
#include "skins/SkinGraphicsValues.h"
#include "skins/SkinItemPainters.h"
#include "skins/SkinManager.h"
#include "skins/SkinUtils.h"

// Composes one bitmap for each popup menu and keeps it in MenuInfoList under the menu's first
// item. GetMenuInfo answers from that list or has PrepareMenuBG build the entry: the extra line is
// asked about first, then the section, icon line, border mask and extra line are painted in that
// order, and the result is mirrored for right-to-left menus. The list owns its bitmaps through
// plain pointers until ClearMenuInfoList moves them to a small pool for reuse. The widths here,
// ArOR and the ExtraLine variables are shared and overwritten by later menus, so they don't belong
// to a particular cached entry.
int IconLineWidth = 0;
int MenuGlyphWidth = 0;
std::vector<TacMenuInfo> MenuInfoList;
String ExtraLineSection;
String ExtraLineCaption;
std::unique_ptr<TBitmap> ExtraLineGlyph;
bool ExtraLineQueryRunning = false;

namespace {

constexpr char16_t kMenuSection[] = u"MAINMENU";
constexpr char16_t kMenuBorderMask[] = u"BORDERSMASK";
constexpr char16_t kExtraLineDefaultSection[] = u"EXTRALINE";
constexpr char16_t kExtraLineDefaultCaption[] = u"Use OnGetExtraLineData event";
// The menu of the form system menu's skin list never shows the extra line.
constexpr char16_t kSkinListItemName[] = u"SkinSelectItem";
// A border mask that gives no width of its own is taken as this wide.
constexpr int kMenuBorderFallbackWidth = 3;
// The glyph of the extra line stands this far above the strip's bottom; the
// caption ends this far above the glyph, or above the bottom without one.
constexpr int kExtraLineGlyphBottom = 12;
// Added to the glyph's height and counted from the strip's bottom, so the glyph's own gap of 12 is
// part of it and 8 pixels remain between glyph and caption.
constexpr int kExtraLineCaptionAboveGlyph = 20;
constexpr int kExtraLineCaptionBottom = 12;
// The caption is turned to read from bottom to top (tenths of a degree).
constexpr LONG kExtraLineTurn = -2700;
// The width of a menu window's non-client edge, taken from the background.
constexpr int kMenuWindowEdge = 3;
// The owner window of a right-aligned menu shows no icon line.
constexpr LONG kMenuOwnerRightAligned = 0x1000;

// Gives all items of one menu the same cache key, their parent's first item. An item without a
// parent is its own key, and null stays null.
TMenuItem* FirstItemOf(TMenuItem* item) {
    TMenuItem* parent = item ? item->Parent() : nullptr;
    return parent && parent->Count() > 0 ? parent->Items(0) : item;
}

// The pointer leads into the vector and goes stale once an entry is added or the list is cleared,
// so GetMenuInfo copies the entry at once.
TacMenuInfo* FindByFirstItem(TMenuItem* first) {
    for (TacMenuInfo& info : MenuInfoList)
        if (info.FirstItem == first) return &info;
    return nullptr;
}

// Null means that there is no skin data or no such mask; the callers then take the border as 0
// wide and the region as having no corners.
const TsMaskData* MenuBorderMask(const TsSkinManager* manager) {
    if (!manager || !manager->SkinData) return nullptr;
    const int index = manager->GetMaskIndex(manager->GetSkinIndex(kMenuSection), kMenuSection, kMenuBorderMask);
    return manager->IsValidImgIndex(index) ? &manager->ma[size_t(index)] : nullptr;
}

// Swaps whole 32-bit pixels, so the bitmap must have 32 bits a pixel; in another format the rows
// would be misread.
void MirrorHorizontally(TBitmap* bmp) {
    for (int y = 0; y < bmp->Height(); ++y) {
        auto* row = reinterpret_cast<uint32_t*>(bmp->ScanLine(y));
        std::reverse(row, row + bmp->Width());
    }
}

// Section painted over the strip Rect of Bmp (clipped to it), over what Bmp
// holds there; false when nothing of the strip lies in Bmp.
bool PaintSectionStrip(TsSkinManager* manager, int section, TBitmap* bmp, TRect& rect) {
    // The clipped rectangle goes back to the caller, and PaintExtraLine clips its drawing with it.
    // A strip from 3 to 200 in a bitmap 100 high comes back ending at 100.
    rect = TRect{std::max(rect.Left, 0), std::max(rect.Top, 0), std::min(rect.Right, bmp->Width()),
                 std::min(rect.Bottom, bmp->Height())};
    if (rect.Left >= rect.Right || rect.Top >= rect.Bottom) return false;
    PaintSkinItem(section, manager->gd[size_t(section)].ClassName, MakeCacheInfo(bmp, 0, 0), -1, -1, manager, bmp,
                  TPoint{0, 0}, rect, 0);
    return true;
}

// The caption written upwards into DC, its bottom at Bottom, centred across the strip.
void WriteUpwards(HDC dc, const TRect& strip, const String& caption, const TFont& font, TFontCharset charset,
                  TColor colour, int bottom) {
    // Zeroed first, so that the face name stays terminated: at most LF_FACESIZE - 1 characters are
    // copied into it below.
    LOGFONTW description{};
    description.lfHeight = font.Height();
    // GDI's compatible mode wants both angles equal. Angles count counter-clockwise, so -270
    // degrees equals +90 and the text runs upwards.
    description.lfEscapement = description.lfOrientation = kExtraLineTurn;
    const TFontStyles style = font.Style();
    description.lfWeight = style.Contains(fsBold) ? FW_BOLD : FW_NORMAL;
    description.lfItalic = style.Contains(fsItalic);
    description.lfUnderline = style.Contains(fsUnderline);
    description.lfStrikeOut = style.Contains(fsStrikeOut);
    description.lfCharSet = charset;
    const String& face = font.Name();
    std::copy_n(face.c_str(), std::min<size_t>(face.length(), LF_FACESIZE - 1), description.lfFaceName);
    const HFONT turned = CreateFontIndirectW(&description);
    const HGDIOBJ previous = SelectObject(dc, ToGdiObject(turned));
    const int previousMode = SetBkMode(dc, TRANSPARENT);
    const COLORREF previousColour = SetTextColor(dc, COLORREF(ColorToRGB(colour)));
    SIZE extent{};
    GetTextExtentPoint32W(dc, caption.c_str(), int(caption.length()), &extent);
    TextOutW(dc, strip.Left + (strip.Width() - extent.cy) / 2, bottom, caption.c_str(), int(caption.length()));
    SetTextColor(dc, previousColour);
    SetBkMode(dc, previousMode);
    // The font has to leave the DC before it is deleted.
    SelectObject(dc, previous);
    DeleteObject(ToGdiObject(turned));
}

// The backgrounds of menus that closed, the latest last: a menu shown again
// at the same size paints into one instead of taking fresh memory.
constexpr size_t kSpareBackgrounds = 4;
std::vector<std::unique_ptr<TBitmap>>& SpareBackgrounds() {
    static std::vector<std::unique_ptr<TBitmap>> spares;
    return spares;
}

// Searches from the back, so the latest closed menu of that size is taken first. The bitmap leaves
// the pool and belongs to the caller; without reuse the pool is left alone.
std::unique_ptr<TBitmap> SpareOrNewBackground(int width, int height, bool reuse) {
    auto& spares = SpareBackgrounds();
    const auto fit = std::find_if(spares.rbegin(), spares.rend(), [&](const std::unique_ptr<TBitmap>& spare) {
        return spare->Width() == width && spare->Height() == height;
    });
    if (!reuse || fit == spares.rend()) return CreateBmp32(width, height);
    std::unique_ptr<TBitmap> taken = std::move(*fit);
    // A reverse iterator's base lies one element further on. With spares A, B, C and fit on B,
    // fit.base() is C, and the base of the next one is B, the emptied slot to erase.
    spares.erase(std::next(fit).base());
    return taken;
}

} // namespace

// Ownership passes from the plain Bmp pointers to the pool, then the oldest beyond four are freed:
// three spares and two closing menus make five, and the first goes. A Bmp taken from an earlier
// GetMenuInfo must not be used after this.
void ClearMenuInfoList() {
    auto& spares = SpareBackgrounds();
    for (TacMenuInfo& info : MenuInfoList)
        if (info.Bmp) spares.emplace_back(info.Bmp);
    MenuInfoList.clear();
    if (spares.size() > kSpareBackgrounds) spares.erase(spares.begin(), spares.end() - kSpareBackgrounds);
}

void FinishMenuBackgrounds() {
    // Comes before the pool is emptied, because it moves the listed backgrounds into the pool; in
    // the other order up to four would stay allocated.
    ClearMenuInfoList();
    SpareBackgrounds().clear();
    ExtraLineCaption.clear();
    ExtraLineSection.clear();
    ExtraLineGlyph.reset();
}

void TsSkinableMenus::ClearMenuCache() {
    ClearMenuInfoList();
    itemImage_.reset();
}

// A negative stored width means not measured yet. The result is kept, 0 included, so a new skin's
// border shows only after the value is set negative again.
int TsSkinableMenus::SkinBorderWidth() {
    if (FSkinBorderWidth >= 0) return FSkinBorderWidth;
    const TsMaskData* mask = MenuBorderMask(FOwner);
    // No mask gives 0, a mask with BorderWidth 5 gives 5, and one with 0 gives the fallback of 3.
    FSkinBorderWidth = !mask ? 0 : mask->BorderWidth > 0 ? mask->BorderWidth : kMenuBorderFallbackWidth;
    return FSkinBorderWidth;
}

int TsSkinableMenus::ExtraWidth(const TacMenuInfo& info) const {
    const TacMenuSupport* support = FOwner ? FOwner->MenuSupport.get() : nullptr;
    return support && support->UseExtraLine && info.HaveExtraLine ? support->ExtraLineWidth : 0;
}

bool TsSkinableMenus::ExtraLineQuery(TMenuItem* firstItem) {
    // The early returns leave the ExtraLine variables as the previous menu set them; with a false
    // answer ExtraWidth is 0 and they are not painted.
    if (!firstItem || firstItem->Name() == kSkinListItemName) return false;
    if (FOwner && FOwner->ComponentState().Contains(csDesigning)) return false;
    ExtraLineSection = kExtraLineDefaultSection;
    ExtraLineGlyph.reset();
    ExtraLineCaption = kExtraLineDefaultCaption;
    bool visible = true;
    if (FOwner && FOwner->OnGetMenuExtraLineData) {
        // Restores the earlier value instead of false, so a nested query doesn't clear the flag of
        // the outer one, and does so even when the handler throws.
        struct TRunning {
            bool previous = std::exchange(ExtraLineQueryRunning, true);
            ~TRunning() { ExtraLineQueryRunning = previous; }
        } running;
        TBitmap* glyph = nullptr;
        FOwner->OnGetMenuExtraLineData(firstItem, ExtraLineSection, ExtraLineCaption, glyph, visible);
        // Takes ownership of the handler's bitmap, which is deleted after painting or by the next
        // query; the handler must not hand over one it still owns.
        ExtraLineGlyph.reset(glyph);
    }
    // TextOutW would draw the accelerator mark as a character: "&Open" becomes "Open".
    ExtraLineCaption = StringReplace(ExtraLineCaption, u"&", u"", rfReplaceAll);
    if (!visible) ExtraLineGlyph.reset();
    return visible;
}

// Without an item this only looks up the window among prepared menus; with one it builds what is
// missing. An empty TacMenuInfo means nothing was found, and the Bmp in the copy stays owned by
// the cache.
TacMenuInfo TsSkinableMenus::GetMenuInfo(TMenuItem* item, int width, int height, HWND wnd) {
    if (!item) {
        if (!wnd) return TacMenuInfo{};
        const auto hit = std::find_if(MenuInfoList.begin(), MenuInfoList.end(),
                                      [wnd](const TacMenuInfo& info) { return info.Wnd == wnd; });
        return hit == MenuInfoList.end() ? TacMenuInfo{} : *hit;
    }
    TMenuItem* first = FirstItemOf(item);
    // A hit ignores the width, height and window passed in, so a menu whose size changed keeps its
    // old background until the cache is cleared.
    if (const TacMenuInfo* cached = FindByFirstItem(first)) return *cached;
    // A width of 0 asks for a lookup without building.
    if (width == 0) return TacMenuInfo{};
    PrepareMenuBG(first, width, height, wnd);
    const TacMenuInfo* prepared = FindByFirstItem(first);
    return prepared ? *prepared : TacMenuInfo{};
}

// Appends its entry without looking for an older one under the same first item, which
// FindByFirstItem would go on finding; GetMenuInfo therefore looks first. Item must not be null.
TBitmap* TsSkinableMenus::PrepareMenuBG(TMenuItem* item, int width, int height, HWND wnd) {
    TacMenuInfo info;
    info.FirstItem = FirstItemOf(item);
    // Must precede ExtraWidth, which reads HaveExtraLine, and PaintExtraLine, which uses the
    // section, caption and glyph this leaves behind.
    info.HaveExtraLine = ExtraLineQuery(info.FirstItem);
    info.Wnd = wnd;
    TsSkinManager* manager = FOwner;
    const int section = manager && manager->SkinData ? manager->GetSkinIndex(kMenuSection) : -1;
    const bool painted = manager && manager->IsValidSkinIndex(section);
    // A spare is painted over whole; a blank background is a new one.
    std::unique_ptr<TBitmap> bmp = SpareOrNewBackground(std::max(width, 0), std::max(height, 0), painted);
    bmp->Canvas()->Lock();
    const TSize glyph = GetGlyphSize(item);
    MenuGlyphWidth = glyph.cx;
    // With the default Margin 2 and Spacing 8, a glyph 16 wide gives 26.
    IconLineWidth = Margin + glyph.cx + Spacing;
    // Emptied before the skin check, so that an unskinned menu doesn't keep the corners of the one
    // before.
    ArOR.clear();
    if (painted) {
        const TRect all{0, 0, bmp->Width(), bmp->Height()};
        PaintSkinBackground(section, kMenuSection, EmptyCacheInfo(), kKeyColor, -1, -1, manager, bmp.get(),
                            TPoint{0, 0}, all, 0);
        // The icon line starts after the border and the extra line: border 3 and extra 20 put it
        // at 23, and a menu 200 high leaves it 194. The border mask is painted after it and so
        // lies on top.
        const int border = SkinBorderWidth();
        const int extra = ExtraWidth(info);
        const TMenu* menu = item->GetParentMenu();
        const HWND owner = menu ? menu->WindowHandle() : nullptr;
        if (!owner || !(GetWindowLongW(owner, GWL_EXSTYLE) & kMenuOwnerRightAligned))
            PaintIconLine(bmp.get(), extra + border, height - 2 * border);
        if (const TsMaskData* mask = MenuBorderMask(manager))
            PaintMaskRect(bmp.get(), all, 0, false, *mask, EmptyCacheInfo());
        if (extra > 0) PaintExtraLine(bmp.get(), item, height - 2 * border);
        // The parts are laid out left to right and flipped together at the end, so none needs its
        // own right-to-left case. In a bitmap 200 wide, columns 3 to 28 land on 171 to 196.
        if (MenuRightToLeft(item)) MirrorHorizontally(bmp.get());
        ArOR = MenuRegionRects(bmp->Width(), bmp->Height());
        if (wnd) DrawWndBorder(wnd, bmp.get());
    }
    ExtraLineGlyph.reset();
    bmp->Canvas()->Unlock();
    // From here the list owns the bitmap, and the returned pointer is a borrowed one.
    info.Bmp = bmp.release();
    MenuInfoList.push_back(info);
    return info.Bmp;
}

// Expects a non-null FOwner, which PrepareMenuBG has checked. Left already includes the border,
// while the top is taken from it here.
void TsSkinableMenus::PaintIconLine(TBitmap* bmp, int left, int height) {
    const TacMenuSupport* support = FOwner->MenuSupport.get();
    const int section = support ? FOwner->GetSkinIndex(support->IcoLineSkin) : -1;
    if (!FOwner->IsValidSkinIndex(section) || IconLineWidth <= 0 || height <= 0) return;
    const int top = SkinBorderWidth();
    TRect strip{left, top, left + IconLineWidth, top + height};
    PaintSectionStrip(FOwner, section, bmp, strip);
}

// Called only when ExtraWidth is positive, which guarantees that MenuSupport exists;
// ExtraLineSection must still be that of this menu's query.
void TsSkinableMenus::PaintExtraLine(TBitmap* bmp, TMenuItem* item, int height) {
    const TacMenuSupport* support = FOwner->MenuSupport.get();
    const int section = FOwner->GetSkinIndex(ExtraLineSection);
    const int width = support->ExtraLineWidth;
    if (!FOwner->IsValidSkinIndex(section) || width <= 0 || height <= 0) return;
    const int edge = SkinBorderWidth();
    TRect strip{edge, edge, edge + width, edge + height};
    if (!PaintSectionStrip(FOwner, section, bmp, strip)) return;
    // The glyph and the caption stay inside the strip.
    const HDC dc = bmp->Canvas()->Handle();
    // Saved after the last early return, so the RestoreDC at the end always matches it and the
    // clip doesn't stay on the bitmap's canvas.
    const int saved = SaveDC(dc);
    IntersectClipRect(dc, strip.Left, strip.Top, strip.Right, strip.Bottom);
    // Positions count up from here. With edge 3 and height 194 the bottom is 197: a glyph 32 high
    // covers 153 to 185 and the caption starts at 145; without a glyph it starts at 185.
    const int bottom = edge + height;
    int captionBottom = kExtraLineCaptionBottom;
    if (TBitmap* glyph = ExtraLineGlyph.get(); glyph && !glyph->Empty()) {
        bmp->Canvas()->Draw(edge + (width - glyph->Width()) / 2, bottom - kExtraLineGlyphBottom - glyph->Height(), glyph);
        captionBottom = glyph->Height() + kExtraLineCaptionAboveGlyph;
    }
    if (!ExtraLineCaption.empty())
        WriteUpwards(dc, TRect{edge, edge, edge + width, bottom}, ExtraLineCaption, *support->ExtraLineFont(),
                     MenuItemCharset(item, DEFAULT_CHARSET), FOwner->gd[size_t(section)].Props[0].FontColor.Color,
                     bottom - captionBottom);
    RestoreDC(dc, saved);
}

// Works from the size and the mask alone, not from the painted pixels, so DrawWndBorder can
// compute the corners again for an older background.
TAOR TsSkinableMenus::MenuRegionRects(int width, int height) const {
    TAOR rects;
    if (const TsMaskData* mask = MenuBorderMask(FOwner)) {
        CollectMaskRgnRects(rects, width, *mask, false, 0);
        CollectMaskRgnRects(rects, width, *mask, true, height - mask->WB);
    }
    return rects;
}

void TsSkinableMenus::DrawWndBorder(HWND wnd, TBitmap* menuBmp) {
    // SetWindowRgn sends messages to the window, which may lead back here; BorderDrawing ends such
    // a nested call.
    if (BorderDrawing || !IsNTPlatform || !menuBmp) return;
    if (SendSkinCommandToWnd(wnd, SkinCmdSetUpdating) != 0) return;
    SendSkinCommandToWnd(wnd, SkinCmdMenuBorder);
    struct TDrawing {
        bool& flag;
        explicit TDrawing(bool& f) : flag(f) { flag = true; }
        ~TDrawing() { flag = false; }
    } drawing(BorderDrawing);
    const int width = menuBmp->Width(), height = menuBmp->Height();
    // The corners of this background: the menu prepared last may be another one.
    ArOR = MenuRegionRects(width, height);
    // Starts as the whole window and loses the corners one by one. After SetWindowRgn succeeds the
    // system owns it, so unlike the corner regions it is not deleted here.
    const HRGN region = CreateRectRgn(0, 0, width, height);
    const auto cut = [region](const TRect& r) {
        const HRGN corner = CreateRectRgn(r.Left, r.Top, r.Right, r.Bottom);
        CombineRgn(region, region, corner, RGN_DIFF);
        DeleteObject(ToGdiObject(corner));
    };
    // Without corners the pixel at the top left is still taken out, so the region differs from the
    // full rectangle.
    if (ArOR.empty()) cut(TRect{0, 0, 1, 1});
    for (const TRect& r : ArOR) cut(r);
    // Not drawn again: the region only takes corners away from what the
    // window shows (or is drawing now), and the strips follow at once.
    SetWindowRgn(wnd, region, FALSE);
    // The window DC covers the non-client edge and starts at the window's own corner, so bitmap
    // and window share coordinates and the strips are copied from 0, 0 to 0, 0.
    if (const HDC dc = GetWindowDC(wnd)) {
        BitBltBorderStrips(dc, 0, 0, width, height, menuBmp->Canvas()->Handle(), 0, 0, kMenuWindowEdge);
        ReleaseDC(wnd, dc);
    }
}
