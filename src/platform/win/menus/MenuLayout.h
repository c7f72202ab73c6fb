#pragma once
// Where the items of a popup menu and of a menu bar lie, measured with the
// menu font. Internal to the window system.

#include <vector>

#include "platform/win/menus/MenuObject.h"

// The menu font and its bold form (the default item), made for one use.
class TMenuFonts {
public:
    TMenuFonts();
    ~TMenuFonts();
    TMenuFonts(const TMenuFonts&) = delete;
    TMenuFonts& operator=(const TMenuFonts&) = delete;
    HFONT Normal() const noexcept { return normal_; }
    HFONT Bold() const noexcept { return bold_; }
    HFONT For(const TMenuEntry& entry) const noexcept { return entry.state & MFS_DEFAULT ? bold_ : normal_; }

private:
    HFONT normal_ = nullptr, bold_ = nullptr;
};

// A popup window's frame is a raised edge kPopupBorder wide; its client area
// holds the items in columns. An item is, left to right: the gutter (check or
// image), a gap, the caption and the shortcut, and the submenu arrow's area.
// An owner-drawn item (MFT_OWNERDRAW) is as high as its owner measured it and
// as wide plus the arrow's area; a column is as wide as its widest item.
constexpr int kPopupBorder = 3;
constexpr int kSeparatorHeight = 9;
constexpr int kCaptionLeftGap = 2;
constexpr int kSubmenuArrowArea = 16;

struct TPopupLayout {
    SIZE size{};                // the whole window, its frame included
    std::vector<RECT> items;    // per item, client coordinates
    int gutter = 0;             // width of the check or image column left of the captions
    std::vector<int> barBreaks; // x of the lines between columns (MFT_MENUBARBREAK)
};
// Owner-drawn entries take the sizes measured last (TMenuEntry::ownerSize).
TPopupLayout LayoutPopup(const TMenuObject& menu);
// The width of the check or image column of Menu's items.
int PopupGutter(const TMenuObject& menu);
// Where an item with the gutter draws its caption and shortcut.
RECT PopupTextArea(int gutter, const RECT& item);
// The size Entry takes drawn as the menus draw their own items: in a popup
// without the submenu arrow's area (an owner-drawn item's default measure),
// on a bar without the padding around its caption.
SIZE PlainItemSize(const TMenuObject& menu, const TMenuEntry& entry);

// The items of a menu bar from the bar's left, one row; an owner-drawn item
// is as wide as measured, with the padding of the others around it.
std::vector<RECT> LayoutMenuBar(const TMenuObject& menu, const RECT& bar);

// Index of the item containing the point, -1 for none.
int ItemAt(const std::vector<RECT>& items, POINT pt);
