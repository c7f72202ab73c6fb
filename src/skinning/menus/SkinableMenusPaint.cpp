// Drawing popup items: the menu window's frame strips while its items draw,
// the border request when the window cannot be found, and a normal item's
// image (skin item, check mark or glyph, caption, shortcut) composed over the
// menu's cached background and copied to the menu in one blit.

#include <algorithm>
#include <memory>

#include "platform/rtl/Alignment.h"
#include "platform/ui/Application.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Font.h"
#include "platform/ui/Menus.h"
#include "platform/ui/graphics/Bitmap.h"
#include "platform/ui/graphics/ImageList.h"
#include "platform/win/Constants.h"
#include "platform/win/User.h"
#include "platform/win/gdi/Gdi.h"
#include "skinning/menus/SkinableMenus.h"
#include "skinning/menus/SkinableMenusItems.h"
#include "skinning/menus/SkinableMenusPaint.h"
#include "skinning/wrappers/DisabledFade.h"
#include "skins/Bitmap32Blend.h"
#include "skins/MaskPainter.h"
#include "skins/SkinCaptions.h"
#include "skins/SkinGraphicsValues.h"
#include "skins/SkinItemPainters.h"
#include "skins/SkinManager.h"
#include "skins/SkinUtils.h"
#include "support/utils/ScSysInfo.h"

namespace {

// A column break leaves this strip free at the column's left.
constexpr int kMenuBreakStrip = 4;
// The check mark and the glyph start this far from the item's leading edge.
constexpr int kMenuCheckIndent = 2;
constexpr int kMenuGlyphIndent = 3;
// The shortcut ends this far before the item's trailing edge (starts this far
// from the leading edge from right to left), the text after a tab this much further in.
constexpr int kMenuShortCutIndent = 8;
constexpr int kMenuShortCutIndentRtl = 6;
constexpr int kMenuTabIndent = 8;
// A caption starting with a backspace is right-aligned, these spaces after it.
constexpr char16_t kMenuRightAlignMark = u'\b';
constexpr int kMenuRightAlignSpaces = 6;
// A disabled item keeps this share of itself over the background.
constexpr double kMenuDisabledKeeps = 0.4;
// The form system menu's glyphs: a symbol font's characters by the items' commands.
constexpr char16_t kMenuSysGlyphFace[] = u"Webdings";
constexpr int kMenuSysGlyphSize = 10;
constexpr int kMenuSysGlyphIndent = 4;
constexpr int kMenuSysGlyphExtra = 10;
constexpr char16_t kSystemMenuNamePrefix[] = u"acSysMenu";
struct TMenuSysGlyph {
    intptr_t command;
    char16_t glyph;
};
constexpr TMenuSysGlyph kMenuSysGlyphs[] = {
    {SC_MINIMIZE, u'0'}, {SC_MAXIMIZE, u'1'}, {SC_CLOSE, u'r'}, {SC_RESTORE, u'2'}};
// The pressed look behind a checked item's glyph, one pixel around it.
constexpr int kMenuPressedState = 2;

class TMenuCanvasLock {
public:
    explicit TMenuCanvasLock(TCanvas* canvas) : canvas_(canvas) { canvas_->Lock(); }
    ~TMenuCanvasLock() { canvas_->Unlock(); }
    TMenuCanvasLock(const TMenuCanvasLock&) = delete;
    TMenuCanvasLock& operator=(const TMenuCanvasLock&) = delete;

private:
    TCanvas* canvas_;
};

// Copies the frame strips of the item's menu from the background onto the
// menu window: top and left with the first visible item (the left one as wide
// as the extra line and the border), the bottom with the last, and the right
// strip beside every item.
void CopyMenuFrameStrips(HWND window, TMenuItem* item, const TRect& rect, TBitmap* background, int leftWidth,
                         int borderWidth) {
    const HDC dc = GetWindowDC(window);
    if (!dc) return;
    const HDC source = background->Canvas()->Handle();
    const int width = background->Width(), height = background->Height();
    if (IsFirstVisibleItem(item)) {
        BitBlt(dc, 0, 0, width, borderWidth, source, 0, 0, SRCCOPY);
        BitBlt(dc, 0, 0, leftWidth, height, source, 0, 0, SRCCOPY);
    }
    if (IsLastVisibleItem(item))
        BitBlt(dc, 0, height - borderWidth, width, borderWidth, source, 0, height - borderWidth, SRCCOPY);
    BitBlt(dc, width - borderWidth, rect.Top + borderWidth, borderWidth, rect.Height(), source, width - borderWidth,
           rect.Top + borderWidth, SRCCOPY);
    ReleaseDC(window, dc);
}

// The extra line's column of the whole menu, copied from the background with
// the menu's first item, whatever its kind (from Windows 6 on, where the
// items leave the column).
void CopyExtraLineColumn(TCanvas* canvas, TBitmap* background, const TacMenuInfo& info, int extra, bool rtl) {
    const bool itemsLeaveColumn = !IsNTPlatform || HostVersionRecord().MajorVersion >= 6;
    if (extra <= 0 || !info.HaveExtraLine || !itemsLeaveColumn) return;
    const int left = rtl ? background->Width() - 2 * kMenuClientOffset - extra : 0;
    BitBlt(canvas->Handle(), left, 0, extra, background->Height(), background->Canvas()->Handle(),
           left + kMenuClientOffset, kMenuClientOffset, SRCCOPY);
}

// Asks the manager, through the application's window, to border the menu
// window of Item, unless such a request waits already.
void RequestMenuBorder(TMenuItem* item) {
    const HWND application = Application().Handle();
    if (!application) return;
    MSG waiting{};
    if (PeekMessageW(&waiting, application, kMenuItemBorderMessage, kMenuWindowBorderMessage, PM_NOREMOVE)) return;
    PostMessageW(application, kMenuItemBorderMessage, 0, LPARAM(item));
}

// A glyph mask of GLOBALINFO, -1 without it.
int MenuGlobalMask(TsSkinManager& manager, const char16_t* key) {
    return manager.GetMaskIndex(manager.ConstData.IndexGLobalInfo, u"GLOBALINFO", key);
}

// What drawing one normal item works with: the item's image, its place in
// the menu's client and the item's looks.
struct TMenuItemImage {
    TsSkinManager& manager;
    TMenuItem* item;
    TOwnerDrawState state;
    std::unique_ptr<TBitmap> bmp;
    int width, height;  // of the image: the item less its extra-line column
    bool rtl;
    bool enabled, selected, hot;
    int menuItemIndex;  // the "MENUITEM" section, -1 without it
};

// The pressed small button behind a checked item's glyph.
void PaintPressedGlyphBack(TMenuItemImage& image, const TRect& glyph) {
    if (!image.state.Contains(odChecked)) return;
    const int index = image.manager.GetSkinIndex(u"SPEEDBUTTON_SMALL");
    const TRect back{std::max(glyph.Left - 1, 0), std::max(glyph.Top - 1, 0), std::min(glyph.Right + 1, image.width),
                     std::min(glyph.Bottom + 1, image.height)};
    if (index >= 0)
        PaintSkinItem(index, u"SPEEDBUTTON_SMALL", MakeCacheInfo(image.bmp.get(), 0, 0), -1, -1, &image.manager,
                      image.bmp.get(), TPoint{0, 0}, back, kMenuPressedState);
}

void PaintCheckMark(TMenuItemImage& image, int margin) {
    int mask = MenuGlobalMask(image.manager, image.item->RadioItem() ? u"RADIOCHECKED" : u"CHECK");
    if (!image.item->RadioItem() && !image.manager.IsValidImgIndex(mask))
        mask = MenuGlobalMask(image.manager, u"BOXCHECKED");
    if (!image.manager.IsValidImgIndex(mask)) return;
    const TsMaskData& data = image.manager.ma[size_t(mask)];
    const int frameWidth = TsSkinManager::MaskFrameWidth(data), frameHeight = TsSkinManager::MaskFrameHeight(data);
    const int left = image.rtl ? image.width - kMenuCheckIndent - margin - frameWidth : kMenuCheckIndent + margin;
    PaintMaskGlyph(image.bmp.get(), TPoint{left, (image.height - frameHeight) / 2},
                   image.selected && image.enabled ? 1 : 0, MakeCacheInfo(image.bmp.get(), 0, 0), data);
}

// The glyph's left edge: near the leading edge, as far in as it lies from the top.
int MenuGlyphLeft(const TMenuItemImage& image, int top, int glyphWidth) {
    return image.rtl ? image.width - top - glyphWidth : std::min(kMenuGlyphIndent, top);
}

void PaintSystemMenuGlyph(TMenuItemImage& image, char16_t glyph) {
    TCanvas* canvas = image.bmp->Canvas();
    TFont saved;
    saved.Assign(canvas->Font());
    canvas->Font()->SetName(kMenuSysGlyphFace);
    canvas->Font()->SetSize(kMenuSysGlyphSize);
    canvas->Font()->SetStyle(TFontStyles{});
    const String text(1, glyph);
    const int extent = canvas->TextHeight(text) + kMenuSysGlyphExtra;
    const TRect rect = image.rtl ? TRect{image.width - kMenuSysGlyphIndent - extent, 0,
                                         image.width - kMenuSysGlyphIndent, image.height}
                                 : TRect{kMenuSysGlyphIndent, 0, kMenuSysGlyphIndent + extent, image.height};
    WriteSectionText(canvas, text, true, &image.manager, image.hot, image.menuItemIndex,
                     DT_SINGLELINE | DT_VCENTER | (image.rtl ? DT_RIGHT : DT_LEFT), rect);
    canvas->Font()->Assign(&saved);
}

// The item's image-list image, its bitmap or, in the form system menu, the
// glyph of its command.
void PaintItemGlyph(TMenuItemImage& image) {
    TMenuItem* item = image.item;
    TCanvas* canvas = image.bmp->Canvas();
    if (TCustomImageList* images = ItemImageList(item); images && item->ImageIndex() >= 0) {
        const int top = (image.height - images->Height()) / 2;
        const int left = MenuGlyphLeft(image, top, images->Width());
        PaintPressedGlyphBack(image, TRect{left, top, left + images->Width(), top + images->Height()});
        images->Draw(canvas, left, top, item->ImageIndex(), item->Enabled());
    } else if (ItemHasBitmap(item)) {
        TBitmap* glyph = item->Bitmap();
        const int top = (image.height - glyph->Height()) / 2;
        const int left = MenuGlyphLeft(image, top, glyph->Width());
        const TRect at{left, top, left + glyph->Width(), top + glyph->Height()};
        PaintPressedGlyphBack(image, at);
        DrawMenuBitmap(image.bmp.get(), glyph, left, top);
    } else if (const TMenu* menu = item->GetParentMenu(); menu && menu->Name().starts_with(kSystemMenuNamePrefix)) {
        for (const TMenuSysGlyph& sys : kMenuSysGlyphs)
            if (sys.command == item->Tag()) PaintSystemMenuGlyph(image, sys.glyph);
    }
}

// Text in the "MENUITEM" colours, or in the font's own colour when the
// application chose one.
void DrawMenuItemText(TMenuItemImage& image, const String& text, UINT format, const TRect& rect, bool ownColour) {
    TCanvas* canvas = image.bmp->Canvas();
    if (!ownColour) {
        WriteSectionText(canvas, text, true, &image.manager, image.hot, image.menuItemIndex, format, rect);
        return;
    }
    canvas->Brush()->SetStyle(bsClear);
    TRect at = rect;
    String drawn = text;
    canvas->TextRect(at, drawn, format);
}

// The caption beside the glyph column (GlyphColumn wide), Margin in from the
// top and bottom; the shortcut and what follows a tab at the trailing edge.
void DrawItemTexts(TMenuItemImage& image, int glyphColumn, int margin, UINT alignment, bool ownColour) {
    const bool rtl = image.rtl;
    TRect textRect{0, 1 + margin, image.width, image.height - margin};
    if (rtl) textRect.Right -= glyphColumn;
    else textRect.Left += glyphColumn;
    String caption = image.item->Caption();
    String afterTab;
    if (const size_t tab = caption.find(u'\t'); tab != String::npos) {
        afterTab = caption.substr(tab + 1);
        caption.erase(tab);
    }
    UINT format = alignment;
    if (caption.starts_with(kMenuRightAlignMark)) {
        caption.erase(0, 1);
        caption.append(kMenuRightAlignSpaces, u' ');
        format = DT_RIGHT;
    }
    format |= DT_EXPANDTABS | DT_WORDBREAK | DT_VCENTER | DT_NOCLIP;
    if (rtl) format |= DT_RIGHT | DT_RTLREADING;
    if (image.state.Contains(odNoAccel)) format |= DT_HIDEPREFIX;
    DrawMenuItemText(image, caption, format, textRect, ownColour);

    TRect last = textRect;
    if (const String shortCut = ItemShortCutText(image.item); !shortCut.empty()) {
        TRect measured{0, 0, 0, 0};
        String text = shortCut;
        image.bmp->Canvas()->TextRect(measured, text, DT_CALCRECT | DT_SINGLELINE | DT_EXPANDTABS);
        const int left = rtl ? kMenuShortCutIndentRtl : image.width - measured.Width() - kMenuShortCutIndent;
        last = TRect{left, textRect.Top, left + measured.Width(), textRect.Bottom};
        DrawMenuItemText(image, shortCut, DT_SINGLELINE | DT_VCENTER, last, ownColour);
    }
    if (!afterTab.empty()) {
        const TRect tabRect = rtl ? TRect{last.Left + kMenuTabIndent, last.Top, textRect.Right, last.Bottom}
                                  : TRect{textRect.Left, last.Top, last.Right - kMenuTabIndent, last.Bottom};
        DrawMenuItemText(image, afterTab, DT_SINGLELINE | DT_VCENTER | (rtl ? DT_LEFT : DT_RIGHT), tabRect,
                         ownColour);
    }
}

} // namespace

int MenuItemExtraWidth(TsSkinableMenus& menus, TMenuItem* item, const TacMenuInfo& info) {
    return ItemAfterBreak(item) ? 0 : menus.ExtraWidth(info);
}

TRect MenuItemImagePlace(const TRect& rect, int extra, bool rtl) {
    const int width = std::max(rect.Width() - extra, 0);
    const int left = rtl ? rect.Left : rect.Left + extra;
    return TRect{left, rect.Top, left + width, rect.Bottom};
}

void DrawMenuBitmap(TBitmap* target, TBitmap* glyph, int left, int top) {
    if (glyph->PixelFormat() == pf32bit)
        AlphaBlendBitmap32(TRect{left, top, left + glyph->Width(), top + glyph->Height()},
                           TRect{0, 0, glyph->Width(), glyph->Height()}, target, false, EmptyCacheInfo(), glyph);
    else
        target->Canvas()->Draw(left, top, glyph);
}

void CopyMenuItemBackground(TBitmap* image, TBitmap* background, TCanvas* canvas, const TRect& place) {
    if (background)
        BitBlt(image->Canvas()->Handle(), 0, 0, place.Width(), place.Height(), background->Canvas()->Handle(),
               place.Left + kMenuClientOffset, place.Top + kMenuClientOffset, SRCCOPY);
    else
        BitBlt(image->Canvas()->Handle(), 0, 0, place.Width(), place.Height(), canvas->Handle(), place.Left, place.Top,
               SRCCOPY);
}

std::unique_ptr<TBitmap> MenuItemBackground(TBitmap* background, TCanvas* canvas, const TRect& place) {
    std::unique_ptr<TBitmap> image = CreateBmp32(place.Width(), place.Height());
    CopyMenuItemBackground(image.get(), background, canvas, place);
    return image;
}

// --- One item --------------------------------------------------------------------------------

void TsSkinableMenus::sAdvancedDrawItem(TObject* sender, TCanvas* canvas, const TRect& rect, TOwnerDrawState state) {
    auto* item = dynamic_cast<TMenuItem*>(sender);
    if (!item || !canvas || !item->Parent() || !ManagerSkinLoaded(FOwner)) return;
    TMenuCanvasLock lock(canvas);
    const HWND window = IsNTPlatform ? WindowFromDC(canvas->Handle()) : nullptr;
    TSize size{};
    if (window) {
        RECT bounds{};
        GetWindowRect(window, &bounds);
        size = TSize{bounds.right - bounds.left, bounds.bottom - bounds.top};
    } else {
        size = TSize{ItemsWidth(item) + 2 * BorderWidth, ItemsHeight(item) + 2 * BorderWidth};
    }
    const TacMenuInfo info = GetMenuInfo(item, size.cx, size.cy, window);
    TBitmap* background = info.Bmp;
    if (window && background) {
        const int extra = MenuItemExtraWidth(*this, item, info);
        const int leftWidth = (MenuRightToLeft(item) ? 0 : extra) + std::max(SkinBorderWidth(), BorderWidth);
        CopyMenuFrameStrips(window, item, rect, background, leftWidth, BorderWidth);
    }
    if (!window) RequestMenuBorder(item);

    DrawnItemType = ItemTypeOf(item);
    switch (DrawnItemType) {
    case smDivider:
        DrawDividerItem(item, canvas, rect, info, background);
        break;
    case smCaption:
        DrawCaptionItem(item, canvas, rect, info, background);
        break;
    default:
        if (background) DrawNormalItem(item, canvas, rect, state, info, background);
        break;
    }
    if (background && IsFirstVisibleItem(item))
        CopyExtraLineColumn(canvas, background, info, MenuItemExtraWidth(*this, item, info), MenuRightToLeft(item));
    if (item->OnDrawItem) item->OnDrawItem(item, canvas, rect, state.Contains(odSelected));
}

void TsSkinableMenus::DrawNormalItem(TMenuItem* item, TCanvas* canvas, const TRect& rect, TOwnerDrawState state,
                                     const TacMenuInfo& info, TBitmap* background) {
    const HDC dc = canvas->Handle();
    const HDC source = background->Canvas()->Handle();
    const int clientBottom = background->Height() - 2 * kMenuClientOffset;

    // The space this item leaves: below the last item of a column, and the gap left of a new column.
    const TMenuItem* next = NextVisibleItem(item);
    if ((next && next->Break() != mbNone) || (IsLastVisibleItem(item) && rect.Bottom < clientBottom))
        BitBlt(dc, rect.Left, rect.Bottom, rect.Width(), clientBottom - rect.Bottom, source,
               rect.Left + kMenuClientOffset, rect.Bottom + kMenuClientOffset, SRCCOPY);
    if (item->Break() != mbNone)
        BitBlt(dc, rect.Left - kMenuBreakStrip, 0, kMenuBreakStrip, clientBottom, source,
               rect.Left - kMenuBreakStrip + kMenuClientOffset, kMenuClientOffset, SRCCOPY);

    const int extra = MenuItemExtraWidth(*this, item, info);
    const bool rtl = MenuRightToLeft(item);
    const TRect place = MenuItemImagePlace(rect, extra, rtl);
    if (place.Width() <= 0 || place.Height() <= 0) return;
    const bool enabled = item->Enabled(), selected = state.Contains(odSelected);
    const bool hot = enabled && (selected || state.Contains(odHotLight));
    TMenuItemImage image{*FOwner, item, state, TakeItemImage(place.Width(), place.Height()), place.Width(),
                         place.Height(), rtl, enabled, selected, hot, FOwner->GetSkinIndex(u"MENUITEM")};
    TBitmap* bmp = image.bmp.get();
    CopyMenuItemBackground(bmp, background, canvas, place);
    if (image.menuItemIndex >= 0)
        PaintSkinItem(image.menuItemIndex, u"MENUITEM", MakeCacheInfo(bmp, 0, 0), -1, -1, FOwner, bmp, TPoint{0, 0},
                      TRect{0, 0, image.width, image.height}, image.enabled && image.selected ? 1 : 0);
    if (state.Contains(odChecked) && !ItemHasBitmap(item) && !ItemHasImage(item)) PaintCheckMark(image, Margin);
    PaintItemGlyph(image);

    TFont* font = bmp->Canvas()->Font();
    PrepareMenuItemFont(font, item, state.Contains(odDefault));
    bool ownColour = false;
    if (FOwner->OnGetPopupItemData) {
        const TColor before = font->Color();
        TacMenuItemData data{font};
        FOwner->OnGetPopupItemData(item, state, data);
        if (data.Font && data.Font != font) font->Assign(data.Font);
        ownColour = font->Color() != before;
    }

    DrawItemTexts(image, GetGlyphSize(item).cx + 2 * Margin + Spacing, Margin, MenuAlignmentFormat(Alignment),
                  ownColour);
    if (OnDrawItem) OnDrawItem(item, bmp->Canvas(), TRect{0, 0, image.width, image.height}, state, DrawnItemType);
    if (!image.enabled)
        FadeDisabledImage(bmp, MakeCacheInfo(background, place.Left + BorderWidth, place.Top + BorderWidth),
                          TPoint{0, 0});
    BitBlt(dc, place.Left, place.Top, image.width, image.height, bmp->Canvas()->Handle(), 0, 0, SRCCOPY);
    // A handler may have left the image's canvas changed: the next item starts with a new one then.
    if (!OnDrawItem) itemImage_ = std::move(image.bmp);
}

std::unique_ptr<TBitmap> TsSkinableMenus::TakeItemImage(int width, int height) {
    if (itemImage_ && itemImage_->Width() == width && itemImage_->Height() == height) return std::move(itemImage_);
    return CreateBmp32(width, height);
}
