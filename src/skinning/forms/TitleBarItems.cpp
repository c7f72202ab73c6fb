// The items of a title bar as a skinned form draws them: the skin section of
// each, and the painter the provider installs as every item's draw handler
// (used for the frame image and for an item's own hover image alike).

#include "skinning/forms/TitleBarItems.h"

#include <algorithm>
#include <memory>

#include "platform/ui/Canvas.h"
#include "platform/ui/Font.h"
#include "platform/ui/graphics/Bitmap.h"
#include "platform/ui/graphics/ImageList.h"
#include "platform/win/Constants.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/text/Text.h"
#include "skinning/common/CommonData.h"
#include "skinning/forms/SkinProvider.h"
#include "skinning/forms/TitleBar.h"
#include "skins/Bitmap32Blend.h"
#include "skins/CacheInfo.h"
#include "skins/PaintPrimitives.h"
#include "skins/SkinCaptions.h"
#include "skins/SkinData.h"
#include "skins/SkinItemPainters.h"
#include "skins/SkinManager.h"
#include "skins/SkinUtils.h"
#include "skins/StretchBorderedBitmap.h"

namespace {

constexpr UINT kItemTextFlags = DT_SINGLELINE | DT_END_ELLIPSIS;
// The border mask's flag for a mask without an image of the normal state.
constexpr int kMaskNoNormalState = 2;
// The built-in menu button: its fixed margins, and the text and glow it gives the caption.
constexpr TRect kMenuButtonMargins{8, 2, 8, 4};
constexpr TColor kMenuButtonText = 0xFFFFFF;
constexpr int kMenuButtonGlowSize = 2;
constexpr TColor kMenuButtonGlow = 0x0E5A8D;
// The drop-down arrow: a glyph of the symbol font.
constexpr char16_t kArrowText[] = u"u";
constexpr char16_t kArrowFont[] = u"Marlett";
constexpr TFontCharset kSymbolCharset = 1;

// How the caption and the arrow are written: in a section's colours (TextIndex
// valid) or the canvas font's, with or without a glow.
struct TItemText {
    int TextIndex = -1;
    bool Hot = false;
    int GlowSize = 0;
    TColor GlowColor = 0;
};

// Null also when a manager exists but has no skin loaded, so callers need one test only.
// DrawTitleItem then draws nothing, and UpdateTitleBar skips the section look-up.
TsSkinManager* ItemManager(const TsSkinProvider& provider) {
    TsSkinManager* manager = provider.FCommonData ? provider.SkinData()->SkinManager() : nullptr;
    return manager && manager->SkinData ? manager : nullptr;
}

// A state for a section: 0 or 1, and never beyond the section's states.
int SectionState(const TsSkinManager& manager, int index, int state) {
    // An invalid index counts as two states, so an item without a section can still be hot. With
    // three states a pressed item (2) becomes 1; with one state every input becomes 0.
    const int states = manager.IsValidSkinIndex(index) ? std::max(manager.gd[size_t(index)].States, 1) : 2;
    return std::clamp(state, 0, std::min(1, states - 1));
}

// The text of a section's state: its colours, and its glow with UseSysGlowing.
TItemText SectionText(const TsSkinManager& manager, int index, int state, const TacFontData& font) {
    TItemText text;
    text.Hot = state == 1;
    // Without the system colour TextIndex stays -1, and the text is written in the colour
    // SelectItemFont sets.
    if (font.FUseSysColor) text.TextIndex = index;
    // The font data's own glow applies even without a section. With UseSysGlowing and an invalid
    // index the size stays 0, which makes WriteItemText skip the glow.
    if (!font.FUseSysGlowing) {
        text.GlowSize = font.FGlowSize;
        text.GlowColor = font.FGlowColor;
    } else if (manager.IsValidSkinIndex(index)) {
        const TsGeneralData& section = manager.gd[size_t(index)];
        text.GlowSize = text.Hot ? section.HotGlowSize : section.GlowSize;
        text.GlowColor = text.Hot ? section.HotGlowColor : section.GlowColor;
    }
    return text;
}

TColor SectionFontColour(const TsSkinManager& manager, int index, bool hot) {
    // The index is not checked here, so callers must have passed it through IsValidSkinIndex
    // first.
    const TsGeneralData& section = manager.gd[size_t(index)];
    return hot ? section.HotFontColor.Color : section.FontColor.Color;
}

// The canvas font: the item's font as measured, with the settings of its font
// data that do not follow the system's, in the caption's character set.
void SelectItemFont(TCanvas* canvas, const TacFontData& font, TColor colour) {
    TFont* target = canvas->Font();
    // This has to come first: Assign replaces all the settings, so an override made before it
    // would be lost.
    target->Assign(font.UsedFont.get());
    if (!font.FUseSysFontName) target->SetName(font.FFont->Name());
    if (!font.FUseSysSize) target->SetHeight(font.FFont->Height());
    if (!font.FUseSysStyle) target->SetStyle(font.FFont->Style());
    target->SetCharset(TFontCharset(GetDefFontCharSet()));
    target->SetColor(colour);
    canvas->Brush()->SetStyle(bsClear);
}

// A line of text at Rect, its glow first.
void WriteItemText(TBitmap* bmp, TsSkinManager& manager, const String& text, const TRect& rect, const TItemText& look,
                   std::unique_ptr<TBitmap>& glowMask) {
    if (look.GlowSize != 0) PaintTextGlow(bmp, text, rect, glowMask, look.GlowColor, look.GlowSize, kGlowAll, kItemTextFlags);
    DrawSkinnedText(bmp, text, true, &manager, look.Hot, look.TextIndex, kItemTextFlags, rect);
}

// The disabled image takes precedence over hot and pressed. A negative index falls back to the
// normal image: with FImageIndex 4 and FHotImageIndex -1, a hot item shows image 4. The result can
// still be negative or past the list, so the caller checks the range.
int ItemImageIndex(const TacTitleBarItem& item, int state) {
    int index = item.FImageIndex;
    if (!item.FEnabled) index = item.FDisabledImageIndex;
    else if (state == kItemHot) index = item.FHotImageIndex;
    else if (state == kItemPressed) index = item.FPressedImageIndex;
    return index < 0 ? item.FImageIndex : index;
}

// A glyph at (X, Y): with its alpha when 32-bit, else keyed by its top-left pixel.
void DrawItemGlyph(TBitmap* bmp, TBitmap* glyph, int x, int y) {
    if (glyph->PixelFormat() == pf32bit) {
        AlphaBlendBitmap32(TRect{x, y, x + glyph->Width(), y + glyph->Height()},
                           TRect{0, 0, glyph->Width(), glyph->Height()}, bmp, false, EmptyCacheInfo(), glyph);
        return;
    }
    // The mask keeps the three colour bytes of the pixel, which then serves as the colour left out
    // of the copy.
    const TColor key = TColor(GetPixel(glyph->Canvas()->Handle(), 0, 0) & 0xFFFFFF);
    CopyKeyedBitmap(bmp, glyph, x, key, y);
}

// The image or glyph, the caption and the drop-down arrow, from the item's margins on.
void DrawItemContent(TsSkinManager& manager, TacTitleBarItem& item, const TsTitleBar& bar, const TRect& rect,
                     TBitmap* bmp, int state, const TItemText& look) {
    // The running left edge: image or glyph, caption and arrow are each placed at x, which is then
    // moved past what was drawn.
    int x = rect.Left + item.IntXMargin() + bar.ItemsMargin();
    const bool hasCaption = !item.FCaption.IsEmpty();
    // The gap separates a picture from its caption, so an item without a caption gets none.
    const int spacing = hasCaption ? item.FSpacing : 0;
    TCanvas* canvas = bmp->Canvas();
    TCustomImageList* images = bar.Images();
    const int imageIndex = ItemImageIndex(item, state);
    // The image list wins over the glyph. An index outside the list, or no list at all, falls
    // through to the glyph.
    if (images && imageIndex >= 0 && imageIndex < images->Count()) {
        // Centred vertically: in a 30 pixel high rectangle a 16 pixel image starts 7 below the
        // top.
        images->Draw(canvas, x, rect.Top + (rect.Height() - images->Height()) / 2, imageIndex);
        x += images->Width() + spacing;
    } else if (TBitmap* glyph = item.Glyph(); glyph && !glyph->Empty()) {
        DrawItemGlyph(bmp, glyph, x, rect.Top + (rect.Height() - glyph->Height()) / 2);
        x += glyph->Width() + spacing;
    }
    TFont* font = canvas->Font();
    // Measured with the font currently on the canvas, so SelectItemFont must have run on this
    // bitmap before.
    const TSize captionSize = hasCaption ? canvas->TextExtent(item.FCaption) : TSize{0, 0};
    if (hasCaption) {
        const int top = rect.Top + (rect.Height() - captionSize.cy) / 2;
        WriteItemText(bmp, manager, item.FCaption, TRect{x, top, rect.Right, top + captionSize.cy}, look,
                      item.FontData()->GlowMask);
    }
    const bool dropsDown = item.FDropdownMenu && (item.FStyle == bsButton || item.FStyle == bsMenu);
    if (!dropsDown) return;
    // Without a caption captionSize.cx is 0 and the arrow follows the picture directly. After a 40
    // pixel caption it starts 41 further right for a button and 44 for a menu.
    x += captionSize.cx + (item.FStyle == bsMenu ? 3 : 0) + 1;
    // This changes the canvas font itself, so the arrow must come after the caption. Name and
    // character set change, while height and colour stay those of the caption.
    font->SetName(kArrowFont);
    font->SetCharset(kSymbolCharset);
    const TSize arrowSize = canvas->TextExtent(kArrowText);
    const int top = rect.Top + (rect.Height() - arrowSize.cy) / 2;
    // The arrow uses a mask of its own, so the one held in the item's font data serves the caption
    // alone.
    std::unique_ptr<TBitmap> arrowGlow;
    WriteItemText(bmp, manager, kArrowText, TRect{x, top, rect.Right, top + arrowSize.cy}, look, arrowGlow);
}

// The rectangle kept at most the bar's height less 2, its bottom kept.
void FitToBar(TRect& rect, const TsTitleBar& bar) {
    // With a bar 30 high the limit is 28: a rectangle from 0 to 32 becomes 4 to 32, and one
    // already 28 high or less is left as it is.
    const int most = bar.FBarRect.Height() - 2;
    if (rect.Height() > most) rect.Top = rect.Bottom - most;
}

// The bar's built-in menu button: one of three state images side by side, framed by fixed margins.
void DrawDefaultMenuButton(const TsTitleBar& bar, TBitmap* bmp, const TRect& rect, int state) {
    TBitmap* look = bar.FDefaultMenuBtn.get();
    if (!look || look->Empty()) return;
    // In an image 60 wide each state takes 20 columns, so state 1 is read from 20 to 40. The state
    // must be 0 to 2, which the caller ensures by clamping. Columns left over by the division are
    // not used.
    const int width = look->Width() / 3;
    const TRect source{state * width, 0, (state + 1) * width, look->Height()};
    StretchBorderedBitmap(bmp, look, rect, true, kBorderedStretch, TRect{kBorderedStretch, kBorderedStretch,
                                                                         kBorderedStretch, kBorderedStretch},
                          kMenuButtonMargins, kMenuButtonMargins, source);
}

} // namespace

TacTitleBarItem* TitleBarItemOfCode(const TsSkinProvider& provider, int hitCode) {
    TsTitleBar* bar = provider.FTitleBar;
    if (!bar || hitCode < kFirstTitleBarItemCode || hitCode > kLastTitleBarItemCode) return nullptr;
    const int index = hitCode - kFirstTitleBarItemCode;
    // Code 2003 means index 3 and gives null when the bar has only three items. The range test
    // above has already ruled out a negative index.
    return index < bar->Items()->Count() ? bar->Items()->Items(index) : nullptr;
}

void LookupItemSkinData(TsSkinManager& manager, TacTitleBarItem& item) {
    if (!item.Data) item.Data = std::make_unique<TacItemSkinData>();
    TacItemSkinData& data = *item.Data;
    data.SkinIndex = -1;
    // Tries one section and reports whether the skin has it. The index is overwritten either way,
    // but the name only on success, so a failed try leaves the earlier name in place.
    const auto take = [&](const String& section) {
        data.SkinIndex = manager.GetSkinIndex(section);
        if (manager.IsValidSkinIndex(data.SkinIndex)) data.SkinSection = section;
        return manager.IsValidSkinIndex(data.SkinIndex);
    };
    // A section named by the item but absent from the skin counts as not own, so the style's
    // default is tried next. An item of style bsInfo has no default and is left without a valid
    // section.
    const bool own = !item.FSkinSection.IsEmpty() && take(item.FSkinSection);
    if (!own && item.FStyle == bsButton && !take(u"TB_BTN")) take(u"TOOLBUTTON");
    if (!own && item.FStyle == bsMenu) take(u"TB_MENUBTN");
    if (!own && item.FStyle == bsTab && !take(u"TB_TAB")) {
        data.SkinSection = u"TABTOP";
        // The last resort for a tab takes its index from the manager's constants instead of
        // looking the name up. It may be invalid too, which the test below covers.
        data.SkinIndex = manager.ConstData.IndexTabTop;
    }
    // The mask is looked up by the section's index and name together, so this must follow the
    // choice of the section.
    if (manager.IsValidSkinIndex(data.SkinIndex))
        data.BorderIndex = manager.GetMaskIndex(data.SkinIndex, data.SkinSection, u"BORDERSMASK");
    else
        data.BorderIndex = -1;
}

void PaintItemBackground(TsSkinManager& manager, int index, const String& section, int state, TBitmap* bmp,
                         TPoint point, const TRect& rect) {
    if (index < 0 || !manager.IsValidSkinIndex(index)) return;
    // Clamped before the transparency is picked: a hot item whose section has one state is painted
    // with the normal transparency, not HotTransparency.
    state = SectionState(manager, index, state);
    const TsGeneralData& data = manager.gd[size_t(index)];
    const int transparency = state == 0 ? data.Transparency : data.HotTransparency;
    const int border = data.BorderIndex;
    const bool hasBorder = manager.IsValidImgIndex(border);
    // With transparency 100 and a mask flagged as having no normal image, state 0 takes the first
    // path and state 1 the second. Without a valid mask, both states take the first path at 100.
    const bool overBackground =
        transparency == 100 && (!hasBorder || (state == 0 && (manager.ma[size_t(border)].DrawMode & kMaskNoNormalState)));
    if (overBackground) {
        PaintSkinItemToDC(index, section, MakeCacheInfo(bmp, 0, 0), &manager, bmp->Canvas()->Handle(), rect, state,
                          true);
        return;
    }
    PaintSectionToBitmap(index, true, state, &manager, bmp, rect, point);
}

void DrawTitleItem(TsSkinProvider& provider, TacTitleBarItem& item, TRect rect, TBitmap* bmp) {
    TsSkinManager* manager = ItemManager(provider);
    TsTitleBar* bar = item.TitleBar();
    if (!item.Data || !manager || !bar || !bmp) return;
    // FitToBar and the tab offset below change rect, while the final blend of a disabled item
    // needs the area as it was passed in.
    const TRect whole = rect;
    // Tells the two uses of this painter apart: the caption already lies in the frame image,
    // whereas a hover picture is a separate bitmap with nothing behind the item.
    const bool frameImage = bmp == provider.SkinData()->FCacheBmp;
    // A disabled item is drawn on a copy that is then blended in at half strength.
    std::unique_ptr<TBitmap> copy;
    TBitmap* target = bmp;
    if (!item.FEnabled) {
        copy = std::make_unique<TBitmap>();
        // The copy starts with the current picture and has the same coordinates, so the item is
        // drawn over its real background and rect needs no shift.
        copy->Assign(bmp);
        target = copy.get();
    }
    const TacItemSkinData& data = *item.Data;
    const TacFontData& font = *item.FontData();
    const bool hasSection = manager->IsValidSkinIndex(data.SkinIndex);
    int state = item.ItemState();
    // The state is reduced to 0 or 1 for the text only. The full state is still needed below for
    // the image index and the built-in menu button.
    TItemText look = SectionText(*manager, hasSection ? data.SkinIndex : -1, SectionState(*manager, data.SkinIndex, state),
                                 font);
    TColor colour = font.FUseSysColor && hasSection ? SectionFontColour(*manager, data.SkinIndex, look.Hot)
                                                    : font.FFont->Color();
    // A hover bitmap may be reused for another state, so without clearing the earlier picture
    // would show through wherever the new one paints nothing.
    if (!frameImage) FillRect32(target, rect, 0, 0);

    TRect content = rect;
    switch (item.FStyle) {
        case bsMenu:
            if (!hasSection) {
                FitToBar(rect, *bar);
                content = rect;
                DrawDefaultMenuButton(*bar, target, rect, std::clamp(state, 0, 2));
                if (font.FUseSysColor) colour = kMenuButtonText, look.TextIndex = -1;
                if (font.FUseSysGlowing) look.GlowSize = kMenuButtonGlowSize, look.GlowColor = kMenuButtonGlow;
                // Leaving here skips the resting-title step below, so the built-in button keeps
                // its own text colour and glow at rest as well.
                break;
            }
            [[fallthrough]];
        case bsButton:
        case bsInfo:
            // Does nothing for an invalid index, so an item without a section shows just its
            // content.
            PaintItemBackground(*manager, data.SkinIndex, data.SkinSection, state, target, TPoint{0, 0}, rect);
            // Tests the name the item was given, not the section found: an item that names its own
            // section keeps that look at rest, even if the skin lacks it.
            if (state == kItemNormal && item.FSkinSection.IsEmpty()) {
                // Resting on the caption, the item writes as the form's title does.
                const int title = provider.TitleSkinIndex();
                // An active form asks for state 1 of the title section, an inactive one for 0; a
                // title section with a single state gives 0 for both.
                const TItemText titleLook =
                    SectionText(*manager, title, SectionState(*manager, title, provider.FormActive ? 1 : 0), font);
                // Colour and glow follow separate flags, so an item may take the title's colour
                // and still keep a glow of its own.
                if (font.FUseSysColor && manager->IsValidSkinIndex(title)) {
                    colour = SectionFontColour(*manager, title, titleLook.Hot);
                    look.TextIndex = titleLook.TextIndex;
                    look.Hot = titleLook.Hot;
                }
                if (font.FUseSysGlowing) look.GlowSize = titleLook.GlowSize, look.GlowColor = titleLook.GlowColor;
            }
            break;
        case bsTab: {
            state = std::min(state, 1);
            FitToBar(rect, *bar);
            if (hasSection) {
                // A tab that is not down starts 2 pixels lower, so the pressed one stands taller
                // beside it.
                if (!item.FDown) rect.Top += 2;
                PaintItemBackground(*manager, data.SkinIndex, data.SkinSection, state, target, TPoint{0, 0}, rect);
            }
            const int width = item.FContentSize.cx;
            // Centres the measured content: 60 wide in a 100 wide tab, it starts 20 from the left.
            // Right is filled in next because it depends on Left.
            content = TRect{rect.Left + (rect.Width() - width) / 2, rect.Top, 0, rect.Bottom};
            content.Right = content.Left + width;
            break;
        }
        case bsSpacing: break;
    }
    // Must precede DrawItemContent, which measures with this font, and must use target's canvas,
    // since a disabled item is drawn on the copy.
    SelectItemFont(target->Canvas(), font, colour);
    DrawItemContent(*manager, item, *bar, content, target, state, look);

    if (copy) BlendRect(bmp, copy.get(), 128, TPoint{whole.Left, whole.Top}, whole);
}

void PaintTitleBarItems(TsSkinProvider& provider) {
    TsTitleBar* bar = provider.FTitleBar;
    TBitmap* image = provider.SkinData()->FCacheBmp;
    if (!bar || !image) return;
    const int captionWidth = provider.CaptionWidth();
    const auto paint = [&](bool pressedTabs) {
        for (int i = bar->Items()->Count() - 1; i >= 0; --i) {
            TacTitleBarItem* item = bar->Items()->Items(i);
            // Splits the items over two passes: each item matches exactly one of them, so none is
            // drawn twice.
            if ((item->FStyle == bsTab && item->FDown) != pressedTabs) continue;
            // Both edges are strict: in a caption 400 wide an item ending at 399 is drawn and one
            // ending at 400 is not. An item whose Left is still 0 is skipped as well.
            if (!item->FVisible || item->Rect.Left <= 0 || item->Rect.Right >= captionWidth || !item->FOnDrawItem)
                continue;
            // The handler takes the rectangle by reference, so it gets a copy and the item's
            // laid-out Rect stays unchanged.
            TRect rect = item->Rect;
            item->FOnDrawItem(item, rect, image, false);
        }
    };
    paint(false);
    paint(true);
}

void TsSkinProvider::UpdateTitleBar() {
    TsSkinManager* manager = ItemManager(*this);
    LinkAnnouncedTitleBar();
    if (!FTitleBar) return;
    for (int i = 0; i < FTitleBar->Items()->Count(); ++i) {
        TacTitleBarItem* item = FTitleBar->Items()->Items(i);
        // Created even without a skin, because DrawTitleItem refuses items that have no data.
        if (!item->Data) item->Data = std::make_unique<TacItemSkinData>();
        // The data holds indexes into the current skin's tables, so they must be looked up again
        // once another skin is loaded.
        if (manager) LookupItemSkinData(*manager, *item);
        // The handler captures the provider by pointer, so it must not be called after the
        // provider is gone. It finds the manager anew at each draw.
        item->FOnDrawItem = [this](TacTitleBarItem* drawn, TRect& r, TBitmap* bmp, bool) {
            DrawTitleItem(*this, *drawn, r, bmp);
        };
    }
}
