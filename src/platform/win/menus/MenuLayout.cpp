/*
 * Measures menu entries and turns them into rectangles: LayoutPopup stacks them in columns,
 * LayoutMenuBar sets them side by side in one row, and ItemAt leads from a point back to an index.
 * Each layout makes its own TMenuFonts and TMeasure and drops them at the end. The size of an
 * owner-drawn entry is taken from its ownerSize, which must be filled in beforehand; PlainItemSize
 * gives the size a plain entry would have by the same rules.
 */
#include "platform/win/menus/MenuLayout.h"

#include <algorithm>

#include "platform/win/gdi/Gdi.h"
#include "platform/win/imagelist/ImageList.h"
#include "platform/win/system/SystemMetrics.h"
#include "platform/win/text/Text.h"

namespace {

constexpr int kGutterPadding = 4;     // each side of the check or image column
constexpr int kShortcutGap = 16;      // between the widest caption and the shortcuts
constexpr int kBarItemPadding = 7;    // each side of a bar item's caption
constexpr int kItemExtraHeight = 6;   // above and below the text of an item

// A measuring context with the fonts at hand.
class TMeasure {
public:
    TMeasure() : dc_(CreateCompatibleDC(nullptr)) {}
    // Puts the first font back so that none of ours is still selected when it is deleted. Callers
    // declare their TMenuFonts before the TMeasure, so this runs before the fonts go.
    ~TMeasure() {
        if (previous_) SelectObject(dc_, previous_);
        DeleteDC(dc_);
    }
    TMeasure(const TMeasure&) = delete;
    TMeasure& operator=(const TMeasure&) = delete;

    SIZE Text(HFONT font, const String& text, bool prefix) {
        const HGDIOBJ old = SelectObject(dc_, ToGdiObject(font));
        // Only the first object replaced is the context's own; later calls replace one of our
        // fonts, which must not be remembered.
        if (!previous_) previous_ = old;
        RECT r{0, 0, 0, 0};
        if (!text.IsEmpty())
            DrawTextW(dc_, text.c_str(), text.Length(), &r, DT_CALCRECT | DT_SINGLELINE | (prefix ? 0 : DT_NOPREFIX));
        // The height comes from the font and not from the drawn text, so an empty caption is as
        // high as any other.
        TEXTMETRICW metrics{};
        GetTextMetricsW(dc_, &metrics);
        return SIZE{r.right - r.left, metrics.tmHeight};
    }

private:
    HDC dc_;
    HGDIOBJ previous_ = nullptr;
};

SIZE ImageSize(const TMenuObject& menu) {
    SIZE size{};
    int width = 0, height = 0;
    if (menu.images && ImageList_GetIconSize(menu.images, &width, &height)) size = SIZE{width, height};
    // The largest width and height are kept separately, so images of 16 by 24 and 32 by 16 ask for
    // 32 by 24. A bitmap value GetObjectW cannot describe adds nothing.
    for (const TMenuEntry& entry : menu.items) {
        BITMAP bm{};
        if (entry.bitmap && GetObjectW(ToGdiObject(entry.bitmap), sizeof bm, &bm))
            size = SIZE{std::max<LONG>(size.cx, bm.bmWidth), std::max<LONG>(size.cy, bm.bmHeight)};
    }
    return size;
}

} // namespace

TMenuFonts::TMenuFonts() {
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
    normal_ = CreateFontIndirectW(&metrics.lfMenuFont);
    // The same description serves both fonts, so the weight changes only after the normal one was
    // made.
    metrics.lfMenuFont.lfWeight = FW_BOLD;
    bold_ = CreateFontIndirectW(&metrics.lfMenuFont);
}

TMenuFonts::~TMenuFonts() {
    DeleteObject(ToGdiObject(normal_));
    DeleteObject(ToGdiObject(bold_));
}

namespace {

int MinimumItemHeight(const TMenuObject& menu) {
    return std::max<int>(GetSystemMetrics(SM_CYMENUCHECK), ImageSize(menu).cy) + kItemExtraHeight;
}

// A plain entry's caption and shortcut widths and its height.
struct TPlainMeasure {
    // The default height is a separator's, which MeasurePlain returns unchanged.
    int caption = 0, shortcut = 0, height = kSeparatorHeight;
};
TPlainMeasure MeasurePlain(TMeasure& measure, const TMenuFonts& fonts, const TMenuEntry& entry, int minimumHeight) {
    TPlainMeasure m;
    if (entry.Separator()) return m;
    const SIZE caption = measure.Text(fonts.For(entry), entry.Caption(), true);
    m.caption = caption.cx;
    m.shortcut = measure.Text(fonts.For(entry), entry.Shortcut(), false).cx;
    m.height = std::max<int>(caption.cy + kItemExtraHeight, minimumHeight);
    return m;
}

int PlainColumnWidth(int gutter, int captions, int shortcuts) {
    // The gap before the shortcuts is added only if the column has any: shortcuts 30 wide add 46,
    // none add 0.
    return gutter + kCaptionLeftGap + captions + (shortcuts ? kShortcutGap + shortcuts : 0) + kSubmenuArrowArea;
}

int PlainBarWidth(TMeasure& measure, const TMenuFonts& fonts, const TMenuEntry& entry) {
    return entry.Separator() ? 0 : measure.Text(fonts.For(entry), entry.Caption(), true).cx;
}

} // namespace

int PopupGutter(const TMenuObject& menu) {
    // With a widest image or check mark of 16 pixels the gutter is 16 + 2 * 4 = 24.
    return std::max<int>(GetSystemMetrics(SM_CXMENUCHECK), ImageSize(menu).cx) + 2 * kGutterPadding;
}

TPopupLayout LayoutPopup(const TMenuObject& menu) {
    TPopupLayout layout;
    TMenuFonts fonts;
    TMeasure measure;
    layout.gutter = PopupGutter(menu);
    const int minimumHeight = MinimumItemHeight(menu);

    layout.items.resize(menu.items.size());
    int x = 0, bottom = 0;
    size_t first = 0;
    // Lays out items [first, end) as one column starting at x.
    const auto column = [&](size_t end) {
        // Works in two passes, since the column's width is known only after its last entry: the
        // first sets tops and bottoms with an empty width, the second gives every item the same
        // right edge.
        int captions = 0, shortcuts = 0, ownerDrawn = 0, y = 0;
        bool plain = false;
        for (size_t i = first; i < end; ++i) {
            const TMenuEntry& entry = menu.items[i];
            int height = entry.ownerSize.cy;
            if (entry.OwnerDrawn()) {
                // An owner-drawn entry gives only its own width, so room for the submenu arrow is
                // added here.
                ownerDrawn = std::max<int>(ownerDrawn, entry.ownerSize.cx + kSubmenuArrowArea);
            } else {
                const TPlainMeasure m = MeasurePlain(measure, fonts, entry, minimumHeight);
                captions = std::max(captions, m.caption);
                shortcuts = std::max(shortcuts, m.shortcut);
                height = m.height;
                plain = true;
            }
            layout.items[i] = RECT{x, y, x, y + height};
            y += height;
        }
        // Gutter and caption room count only if the column holds a plain entry. An empty menu gets
        // one column of width 0.
        const int width = std::max(plain ? PlainColumnWidth(layout.gutter, captions, shortcuts) : 0, ownerDrawn);
        for (size_t i = first; i < end; ++i) layout.items[i].right = x + width;
        x += width;
        bottom = std::max(bottom, y);
    };
    for (size_t i = 0; i < menu.items.size(); ++i) {
        const UINT breaks = menu.items[i].type & (MFT_MENUBREAK | MFT_MENUBARBREAK);
        // A break on the first entry is ignored, as there is no column before it to end.
        if (i == 0 || !breaks) continue;
        column(i);
        first = i;
        if (breaks & MFT_MENUBARBREAK) {
            // Records where the dividing line goes and leaves 2 pixels for it: a column ending at
            // 120 puts the line at 120 and the next column at 122.
            layout.barBreaks.push_back(x);
            x += 2;
        }
    }
    column(menu.items.size());
    // The item rectangles start at (0, 0) inside the border; only the total size includes it, once
    // on each side.
    layout.size = SIZE{x + 2 * kPopupBorder, bottom + 2 * kPopupBorder};
    return layout;
}

RECT PopupTextArea(int gutter, const RECT& item) {
    return RECT{item.left + gutter + kCaptionLeftGap, item.top, item.right - kSubmenuArrowArea, item.bottom};
}

SIZE PlainItemSize(const TMenuObject& menu, const TMenuEntry& entry) {
    TMenuFonts fonts;
    TMeasure measure;
    // A bar entry's width comes without padding, which LayoutMenuBar adds on both sides.
    if (!menu.popup) return SIZE{PlainBarWidth(measure, fonts, entry), GetSystemMetrics(SM_CYMENU)};
    const TPlainMeasure m = MeasurePlain(measure, fonts, entry, MinimumItemHeight(menu));
    if (entry.Separator()) return SIZE{0, m.height};
    // The arrow area is taken off again because LayoutPopup adds it to an owner-drawn entry's
    // width; an owner that answers with this size ends up as wide as a plain entry.
    return SIZE{PlainColumnWidth(PopupGutter(menu), m.caption, m.shortcut) - kSubmenuArrowArea, m.height};
}

std::vector<RECT> LayoutMenuBar(const TMenuObject& menu, const RECT& bar) {
    std::vector<RECT> items;
    TMenuFonts fonts;
    TMeasure measure;
    int x = bar.left;
    for (const TMenuEntry& entry : menu.items) {
        const int width = entry.OwnerDrawn() ? entry.ownerSize.cx : PlainBarWidth(measure, fonts, entry);
        // bar.right is not consulted, so items may run past it; wrapping is up to the caller. A
        // caption 40 wide gives an item of 40 + 2 * 7 = 54.
        items.push_back(RECT{x, bar.top, x + width + 2 * kBarItemPadding, bar.bottom});
        x = items.back().right;
    }
    return items;
}

int ItemAt(const std::vector<RECT>& items, POINT pt) {
    for (size_t i = 0; i < items.size(); ++i) {
        const RECT& r = items[i];
        // Right and bottom edges are outside: with items from 0 to 50 and 50 to 90, x = 50 hits
        // the second. A point in the gap at a column line gives -1.
        if (pt.x >= r.left && pt.x < r.right && pt.y >= r.top && pt.y < r.bottom) return int(i);
    }
    return -1;
}
