// The top items of a skinned form's menu line: measured from their captions
// and glyphs, drawn from "MENUITEM" over the form's menu-line image (its host's)
// with "MENULINE"'s text colours, composed in one bitmap and copied once.

#include <algorithm>
#include <memory>

#include "platform/ui/Canvas.h"
#include "platform/ui/Font.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Menus.h"
#include "platform/ui/Screen.h"
#include "platform/ui/graphics/Bitmap.h"
#include "platform/ui/graphics/ImageList.h"
#include "platform/win/Constants.h"
#include "platform/win/User.h"
#include "platform/win/gdi/Gdi.h"
#include "skinning/menus/MenuLineHost.h"
#include "skinning/menus/SkinableMenus.h"
#include "skinning/menus/SkinableMenusItems.h"
#include "skinning/menus/SkinableMenusPaint.h"
#include "skins/Bitmap32Blend.h"
#include "skins/PaintPrimitives.h"
#include "skins/SkinCaptions.h"
#include "skins/SkinItemPainters.h"
#include "skins/SkinManager.h"
#include "skins/SkinUtils.h"
#include "skins/WindowSkinningServices.h"

namespace {

// A glyph on the line takes its width and this much room beside the caption.
constexpr int kLineGlyphRoom = 6;
constexpr int kLineGlyphIndent = 3;
// The caption's rectangle starts this far into the item's image.
constexpr int kLineTextIndent = 2;
constexpr UINT kLineTextFormat = DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_EXPANDTABS | DT_NOCLIP;
// A disabled item keeps this weight of 256 over the menu line.
constexpr int kLineDisabledWeight = 102;

String LineCaptionWithoutAccelerators(const String& caption) {
    String text = caption;
    std::erase(text.Std(), u'&');
    return text;
}

// The image list of a line item with an image, or null.
TCustomImageList* LineItemImages(const TMenuItem* item) {
    const TMenu* menu = item->GetParentMenu();
    return menu && menu->Images() && item->ImageIndex() >= 0 ? menu->Images() : nullptr;
}

// The host of the form whose menu the item belongs to: the provider its
// window answers, else the MDI main form's.
TacMenuLineHost* LineItemHost(const TMenuItem* item) {
    const TMenu* menu = item->GetParentMenu();
    if (menu && menu->WindowHandle()) {
        try {
            const LRESULT answer = SendSkinCommandToWnd(menu->WindowHandle(), SkinCmdGetProvider);
            if (auto* host = dynamic_cast<TacMenuLineHost*>(reinterpret_cast<TacSkinProviderCore*>(answer)))
                return host;
        } catch (...) {
            // A window that fails to answer has no provider for the line.
        }
    }
    return MDIMenuLineHost ? MDIMenuLineHost() : nullptr;
}

} // namespace

TacMenuLineHost* (*MDIMenuLineHost)() = nullptr;

bool TsSkinableMenus::LastItem(TMenuItem*) const { return false; }

bool TsSkinableMenus::IsOpened(TMenuItem*) const { return false; }

void TsSkinableMenus::sMeasureLineItem(TObject* sender, TCanvas* canvas, int& width, int& height) {
    auto* item = dynamic_cast<TMenuItem*>(sender);
    if (!item || !canvas) return;
    height = GetSystemMetrics(SM_CYMENU) - 1;
    if (TFont* menuFont = Screen().MenuFont()) canvas->Font()->Assign(menuFont);
    width = canvas->TextWidth(LineCaptionWithoutAccelerators(item->Caption()));
    if (const TCustomImageList* images = LineItemImages(item)) width += images->Width() + kLineGlyphRoom;
    else if (ItemHasBitmap(item)) width += item->Bitmap()->Width() + kLineGlyphRoom;
}

void TsSkinableMenus::sAdvancedDrawLineItem(TObject* sender, TCanvas* canvas, const TRect& rect,
                                            TOwnerDrawState state) {
    auto* item = dynamic_cast<TMenuItem*>(sender);
    if (!item || !canvas || !FOwner) return;
    TacMenuLineHost* host = LineItemHost(item);
    TBitmap* frameImage = host ? host->MenuLineFrameImage() : nullptr;
    TBitmap* line = host ? host->MenuLineImage() : nullptr;
    const int width = rect.Width(), height = rect.Height();
    if (!frameImage || !line || width <= 0 || height <= 0) return;

    const TPoint at = host->MenuLineItemPlace(rect, canvas == frameImage->Canvas());
    const std::unique_ptr<TBitmap> image = CreateBmp32(width, height);
    TCanvas* imageCanvas = image->Canvas();
    BitBlt(imageCanvas->Handle(), 0, 0, width, height, line->Canvas()->Handle(), at.X, at.Y, SRCCOPY);
    const bool enabled = item->Enabled();
    const bool hot =
        enabled && (state.Contains(odSelected) || state.Contains(odHotLight) || IsOpened(item));
    if (const int index = FOwner->GetSkinIndex(u"MENUITEM"); index >= 0)
        PaintSkinItem(index, u"MENUITEM", MakeCacheInfo(image.get(), 0, 0), -1, -1, FOwner, image.get(),
                      TPoint{0, 0}, TRect{0, 0, width, height}, hot ? 1 : 0);

    const bool rtl = MenuRightToLeft(item);
    int glyphWidth = -1;
    if (TCustomImageList* images = LineItemImages(item)) {
        glyphWidth = images->Width();
        const int left = rtl ? width - glyphWidth - kLineGlyphIndent : kLineGlyphIndent;
        images->Draw(imageCanvas, left, (height - images->Height()) / 2, item->ImageIndex(), enabled);
    } else if (ItemHasBitmap(item)) {
        TBitmap* glyph = item->Bitmap();
        glyphWidth = glyph->Width();
        const int left = rtl ? width - glyphWidth - kLineGlyphIndent : kLineGlyphIndent;
        DrawMenuBitmap(image.get(), glyph, left, (height - glyph->Height()) / 2);
    }

    PrepareMenuItemFont(imageCanvas->Font(), item, state.Contains(odDefault));
    TRect text{kLineTextIndent, 0, kLineTextIndent + width - 2 * Margin, height};
    if (glyphWidth >= 0) {
        if (rtl) text.Right -= glyphWidth + kLineGlyphRoom;
        else text.Left += glyphWidth + kLineGlyphRoom;
    }
    UINT format = kLineTextFormat | MenuAlignmentFormat(Alignment);
    if (rtl) format |= DT_RTLREADING;
    if (state.Contains(odNoAccel)) format |= DT_HIDEPREFIX;
    const int lineSection = FOwner->GetSkinIndex(u"MENULINE");
    if (host->MenuLineOnBorderForm())
        DrawSkinnedText(image.get(), item->Caption(), true, FOwner, hot, lineSection, format, text);
    else
        DrawSectionText(imageCanvas, item->Caption(), true, FOwner, hot, lineSection, format, text);

    if (OnDrawItem) OnDrawItem(item, imageCanvas, TRect{0, 0, width, height}, state, smTopLine);
    if (!enabled)
        BlendRect(image.get(), line, kLineDisabledWeight, TPoint{0, 0}, TRect{at.X, at.Y, at.X + width, at.Y + height});
    BitBlt(canvas->Handle(), rect.Left, rect.Top, width, height, imageCanvas->Handle(), 0, 0, SRCCOPY);
}
