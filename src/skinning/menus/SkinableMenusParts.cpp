// Drawing the popup items that are not commands: a divider (the "DIVIDERV"
// border mask, else a one-pixel line) and a caption item (its word centred
// on "MENUCAPTION", else "TOOLBAR").

#include <algorithm>

#include "platform/ui/Canvas.h"
#include "platform/ui/Colors.h"
#include "platform/ui/Menus.h"
#include "platform/ui/graphics/Bitmap.h"
#include "platform/ui/Pen.h"
#include "platform/win/Constants.h"
#include "platform/win/gdi/Gdi.h"
#include "skinning/menus/SkinableMenus.h"
#include "skinning/menus/SkinableMenusItems.h"
#include "skinning/menus/SkinableMenusPaint.h"
#include "skins/Bitmap32Blend.h"
#include "skins/MaskPainter.h"
#include "skins/SkinCaptions.h"
#include "skins/SkinItemPainters.h"
#include "skins/SkinManager.h"
#include "skins/SkinUtils.h"

namespace {

// The divider starts this far past the icon line.
constexpr int kMenuDividerIconGap = 2;
// The caption item's section lies this far inside the item, its text this much more inside the margin.
constexpr int kMenuCaptionInset = 1;
constexpr int kMenuCaptionTextInset = 2;

// Rect (item coordinates, left to right) mirrored inside an item Width wide.
TRect MirroredInMenuItem(const TRect& rect, int width) {
    return TRect{width - rect.Right, rect.Top, width - rect.Left, rect.Bottom};
}

} // namespace

void TsSkinableMenus::DrawDividerItem(TMenuItem* item, TCanvas* canvas, const TRect& rect, const TacMenuInfo& info,
                                      TBitmap* background) {
    TsSkinManager& manager = *FOwner;
    const int extra = MenuItemExtraWidth(*this, item, info);
    const bool rtl = MenuRightToLeft(item);
    const int width = rect.Width(), height = rect.Height();
    // The line from past the icon line to a margin before the item's end.
    TRect line{extra + Margin + Spacing, 0, width - Margin, height};
    if (line.Left < extra + IconLineWidth) line.Left = extra + IconLineWidth + kMenuDividerIconGap;
    if (rtl) line = MirroredInMenuItem(line, width);

    const int section = manager.GetSkinIndex(u"DIVIDERV");
    const int mask = section >= 0 ? manager.GetMaskIndex(section, u"DIVIDERV", u"BORDERSMASK") : -1;
    const HDC dc = canvas->Handle();
    if (!manager.IsValidImgIndex(mask)) {
        if (background)
            BitBlt(dc, rect.Left, rect.Top, width, height, background->Canvas()->Handle(),
                   rect.Left + kMenuClientOffset, rect.Top + kMenuClientOffset, SRCCOPY);
        const TColor border = manager.SkinData->BorderColor;
        canvas->Pen()->SetStyle(psSolid);
        canvas->Pen()->SetWidth(1);
        canvas->Pen()->SetColor(border == kKeyColor ? clBtnShadow : border);
        canvas->MoveTo(rect.Left + line.Left, rect.Top);
        canvas->LineTo(rect.Left + line.Right, rect.Top);
        return;
    }
    if (width <= 0 || height <= 0) return;
    const std::unique_ptr<TBitmap> image = MenuItemBackground(background, canvas, rect);
    PaintMaskRect(image.get(), line, 0, true, manager.ma[size_t(mask)], MakeCacheInfo(image.get(), 0, 0));
    BitBlt(dc, rect.Left, rect.Top, width, height, image->Canvas()->Handle(), 0, 0, SRCCOPY);
}

void TsSkinableMenus::DrawCaptionItem(TMenuItem* item, TCanvas* canvas, const TRect& rect, const TacMenuInfo& info,
                                      TBitmap* background) {
    TsSkinManager& manager = *FOwner;
    const int width = rect.Width(), height = rect.Height();
    if (width <= 0 || height <= 0) return;
    const int extra = MenuItemExtraWidth(*this, item, info);
    const bool rtl = MenuRightToLeft(item);
    const std::unique_ptr<TBitmap> image = MenuItemBackground(background, canvas, rect);

    const char16_t* name = u"MENUCAPTION";
    int section = manager.GetSkinIndex(name);
    if (section < 0) section = manager.GetSkinIndex(name = u"TOOLBAR");
    TRect band{extra + kMenuCaptionInset, kMenuCaptionInset, width - kMenuCaptionInset, height - kMenuCaptionInset};
    TRect text{extra, Margin + kMenuCaptionTextInset, width, height - Margin - kMenuCaptionTextInset};
    if (rtl) {
        band = MirroredInMenuItem(band, width);
        text = MirroredInMenuItem(text, width);
    }
    if (section >= 0)
        PaintSkinItem(section, name, MakeCacheInfo(image.get(), 0, 0), -1, -1, &manager, image.get(), TPoint{0, 0},
                      band, 0);
    TCanvas* imageCanvas = image->Canvas();
    imageCanvas->SetFont(CaptionFont());
    WriteSectionText(imageCanvas, CaptionItemText(item), true, &manager, false, section,
                     DT_CENTER | DT_VCENTER | DT_WORDBREAK | DT_HIDEPREFIX, text);
    BitBlt(canvas->Handle(), rect.Left, rect.Top, width, height, imageCanvas->Handle(), 0, 0, SRCCOPY);
}
