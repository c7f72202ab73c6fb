// Measuring popup items: one item for the menus, and a whole menu's size
// when its window cannot be found.

#include <algorithm>
#include <vector>

#include "platform/ui/Canvas.h"
#include "platform/ui/Font.h"
#include "platform/ui/Menus.h"
#include "platform/ui/graphics/Bitmap.h"
#include "platform/win/Constants.h"
#include "skinning/menus/SkinableMenus.h"
#include "skinning/menus/SkinableMenusItems.h"
#include "skinning/wrappers/MenuWndList.h"
#include "skins/SkinManager.h"

namespace {

// A normal item's text is measured in a rectangle this wide, others in one a pixel wide.
constexpr int kMenuMeasureWidth = 800;
// DT_CALCRECT fits the rectangle to the text without drawing. With DT_WORDBREAK the given width
// decides where lines break, and a word too long for it widens the rectangle.
constexpr UINT kMenuMeasureFormat = DT_CALCRECT | DT_WORDBREAK | DT_EXPANDTABS | DT_NOCLIP;
// A column of a menu is this much wider than its widest item, and columns lie this far apart.
constexpr int kMenuColumnPadding = 12;
// Added only between columns, so a menu of one column has none.
constexpr int kMenuColumnGap = 4;


// The rectangle goes in with no height and comes back fitted, so the result can be narrower or
// wider than the width passed in.
TSize MeasureMenuText(TCanvas* canvas, const String& text, int width) {
    TRect rect{0, 0, width, 0};
    String measured = text;
    canvas->TextRect(rect, measured, kMenuMeasureFormat);
    return TSize{rect.Width(), rect.Height()};
}

// The visible items of Parent by columns: an item with Break starts a new one.
std::vector<std::vector<TMenuItem*>> MenuColumns(const TMenuItem* parent) {
    // Starting with one empty column keeps back() valid, and a menu with nothing visible yields
    // that single empty column.
    std::vector<std::vector<TMenuItem*>> columns(1);
    for (int i = 0; i < parent->Count(); ++i) {
        TMenuItem* item = parent->Items(i);
        if (!item->Visible()) continue;
        // A break on the first visible item opens no column, since the current one is still empty.
        // Items A, B with a break, and C give {A} and {B, C}; with A hidden they give just {B, C}.
        if (item->Break() != mbNone && !columns.back().empty()) columns.emplace_back();
        columns.back().push_back(item);
    }
    return columns;
}

} // namespace

// On an early return width and height keep the values the caller passed in.
void TsSkinableMenus::sMeasureItem(TObject* sender, TCanvas* canvas, int& width, int& height) {
    auto* item = dynamic_cast<TMenuItem*>(sender);
    if (!item || !canvas || !item->Parent() || item->ComponentState().Contains(csDestroying)) return;
    MenuPopupActive = true;
    TacMenuInfo info = GetMenuInfo(item, 0, 0, nullptr);
    DrawnItemType = ItemTypeOf(item);
    // Without a first item from GetMenuInfo, the parent's first item stands in and the extra line
    // is asked for here. When the query is skipped, HaveExtraLine stays as GetMenuInfo gave it.
    if (!info.FirstItem) {
        info.FirstItem = item->Parent()->Items(0);
        if (!ExtraLineQueryRunning && FOwner && !FOwner->ComponentState().Contains(csDesigning))
            info.HaveExtraLine = ExtraLineQuery(info.FirstItem);
    }

    PrepareMenuItemFont(canvas->Font(), item, item->Default());
    String text;
    // The caption keeps its own hyphens and gains two more, so "-File-" is measured as "--File--".
    // A divider leaves the text empty.
    if (DrawnItemType == smCaption) text = u"-" + item->Caption() + u"-";
    else if (DrawnItemType == smNormal) text = item->Caption() + ItemShortCutText(item);
    // The handler may change the canvas font in place or supply another in data. It must run
    // before the text is measured, or the width would belong to the wrong font.
    if (FOwner && FOwner->OnGetPopupItemData) {
        TacMenuItemData data{canvas->Font()};
        FOwner->OnGetPopupItemData(item, TOwnerDrawState{}, data);
        if (data.Font && data.Font != canvas->Font()) canvas->Font()->Assign(data.Font);
    }
    const TSize textSize = MeasureMenuText(canvas, text, DrawnItemType == smNormal ? kMenuMeasureWidth : 1);

    // A 16-pixel glyph and a 100-pixel text give 132 plus three Margins and Spacing. Only the
    // text's width is used here; the height comes from ItemHeight.
    width = 2 * GetGlyphSize(item).cx + textSize.cx + 3 * Margin + Spacing;
    if (info.HaveExtraLine && !ItemAfterBreak(item)) width += ExtraWidth(info);
    height = ItemHeight(item, canvas);
}

// For callers without a canvas. OnGetPopupItemData is not asked, so a font chosen there does not
// count.
int TsSkinableMenus::ItemHeight(TMenuItem* item) {
    TBitmap scratch;
    PrepareMenuItemFont(scratch.Canvas()->Font(), item, item->Default());
    return ItemHeight(item, scratch.Canvas());
}

// The canvas must already carry the item's font. A divider is 2 pixels high whatever the font.
int TsSkinableMenus::ItemHeight(TMenuItem* item, TCanvas* canvas) {
    if (item->IsLine()) return 2;
    const bool caption = IsCaptionItem(item);
    const int textHeight =
        MeasureMenuText(canvas, caption ? item->Caption() : item->Caption() + ItemShortCutText(item), kMenuMeasureWidth)
            .cy;
    // Caption items ignore the glyph. For a normal item the taller part decides: a 13-pixel text
    // beside a 16-pixel glyph gives 16, plus two Margins and 2.
    const int contentHeight = caption ? textHeight : std::max(textHeight, GetGlyphSize(item).cy);
    return contentHeight + 2 * Margin + 2;
}

namespace {

// The measures of the items of each column of Item's menu.
std::vector<std::vector<TSize>> MenuColumnMeasures(TsSkinableMenus& painter, TMenuItem* item) {
    std::vector<std::vector<TSize>> measures;
    TBitmap scratch;
    for (const std::vector<TMenuItem*>& column : MenuColumns(item->Parent())) {
        std::vector<TSize>& sizes = measures.emplace_back();
        for (TMenuItem* sibling : column) {
            // The size starts at zero, so an item that sMeasureItem turns away adds nothing to its
            // column.
            TSize& size = sizes.emplace_back();
            painter.sMeasureItem(sibling, scratch.Canvas(), size.cx, size.cy);
        }
    }
    return measures;
}

} // namespace

// Columns with widest items of 100 and 80 give 112 + 4 + 92 = 208. The menu's border is not
// included; sAdvancedDrawItem adds it.
int ItemsWidth(TMenuItem* item) {
    TsSkinableMenus* painter = SkinableMenusOf(nullptr);
    if (!painter || !item || !item->Parent()) return 0;
    int width = 0;
    for (const std::vector<TSize>& column : MenuColumnMeasures(*painter, item)) {
        int widest = 0;
        for (const TSize& size : column) widest = std::max(widest, size.cx);
        width += (width > 0 ? kMenuColumnGap : 0) + widest + kMenuColumnPadding;
    }
    return width;
}

// Columns stand side by side, so the tallest one decides. Measuring leaves DrawnItemType at the
// last sibling's kind, which is why sAdvancedDrawItem sets it only after calling this.
int ItemsHeight(TMenuItem* item) {
    TsSkinableMenus* painter = SkinableMenusOf(nullptr);
    if (!painter || !item || !item->Parent()) return 0;
    int tallest = 0;
    for (const std::vector<TSize>& column : MenuColumnMeasures(*painter, item)) {
        int height = 0;
        for (const TSize& size : column) height += size.cy;
        tallest = std::max(tallest, height);
    }
    return tallest;
}
