// Owner-drawn entries of the framework's menus, measured and drawn by their
// items' events.
#include <algorithm>

#include "platform/ui/Canvas.h"
#include "platform/ui/Colors.h"
#include "platform/ui/Menus.h"
#include "platform/ui/Screen.h"
#include "platform/win/User.h"
#include "platform/win/menus/Menus.h"

namespace {

// A canvas on a DC it does not own, with the menu font (bold for the default
// item); the DC gets its own state back afterwards.
class TMenuItemCanvas {
public:
    TMenuItemCanvas(HDC dc, const TMenuItem& item) : dc_(dc), saved_(SaveDC(dc)) {
        canvas_.SetHandle(dc);
        canvas_.Font()->Assign(Screen().MenuFont());
        if (item.Default()) canvas_.Font()->SetStyle(canvas_.Font()->Style() + TFontStyles{fsBold});
    }
    ~TMenuItemCanvas() {
        canvas_.SetHandle(nullptr);
        RestoreDC(dc_, saved_);
    }
    TMenuItemCanvas(const TMenuItemCanvas&) = delete;
    TMenuItemCanvas& operator=(const TMenuItemCanvas&) = delete;
    TCanvas* Get() noexcept { return &canvas_; }

private:
    HDC dc_;
    int saved_;
    TCanvas canvas_;
};

// The item of an owner-drawn entry, with the entry's menu and position.
struct TEntryItem {
    TMenuItem* item = nullptr;
    HMENU menu = nullptr;
    UINT position = 0;
};

// The handle of the item's parent holds its entry at its position among the
// visible items.
TEntryItem EntryItemOf(UINT command, ULONG_PTR data) {
    TMenuItem* item = FindMenuItemOfEntry(command, data);
    const int position = item ? item->EntryPosition() : -1;
    if (position < 0 || !item->Parent()->HandleAllocated()) return {};
    return TEntryItem{item, item->Parent()->Handle(), UINT(position)};
}

} // namespace

bool MenuMeasureItem(const TMessage& message) {
    auto* measure = reinterpret_cast<MEASUREITEMSTRUCT*>(message.LParam);
    if (!measure || measure->CtlType != ODT_MENU) return false;
    const TEntryItem found = EntryItemOf(measure->itemID, measure->itemData);
    if (!found.item) return false;
    SIZE size{};
    MeasureMenuItemDefault(found.menu, found.position, MF_BYPOSITION, &size);
    int width = size.cx, height = size.cy;
    if (TMenuItem* item = found.item; item->OnMeasureItem) {
        const HDC screen = GetDC(nullptr);
        {
            TMenuItemCanvas canvas(screen, *item);
            item->OnMeasureItem(item, canvas.Get(), width, height);
        }
        ReleaseDC(nullptr, screen);
    }
    measure->itemWidth = UINT(std::max(0, width));
    measure->itemHeight = UINT(std::max(0, height));
    return true;
}

bool MenuDrawItem(const TMessage& message) {
    const auto* draw = reinterpret_cast<const DRAWITEMSTRUCT*>(message.LParam);
    if (!draw || draw->CtlType != ODT_MENU) return false;
    const TEntryItem found = EntryItemOf(draw->itemID, draw->itemData);
    TMenuItem* item = found.item;
    if (!item) return false;
    if (!item->OnAdvancedDrawItem && !item->OnDrawItem) {
        DrawMenuItemDefault(found.menu, found.position, MF_BYPOSITION, draw->hDC, &draw->rcItem, draw->itemState);
        return true;
    }
    const TOwnerDrawState state = OwnerDrawState(draw->itemState);
    const bool selected = state.Contains(odSelected);
    const TRect rect = ToTRect(draw->rcItem);
    TMenuItemCanvas canvas(draw->hDC, *item);
    canvas.Get()->Brush()->SetColor(selected ? clHighlight : clMenu);
    canvas.Get()->Font()->SetColor(selected ? clHighlightText : clMenuText);
    if (item->OnAdvancedDrawItem)
        item->OnAdvancedDrawItem(item, canvas.Get(), rect, state);
    else
        item->OnDrawItem(item, canvas.Get(), rect, selected);
    return true;
}
