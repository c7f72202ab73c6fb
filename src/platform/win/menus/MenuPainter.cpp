/*
 * Draws popup menus and menu bars with plain GDI calls, taking the places of items from a finished
 * layout. The larger painting functions open a TDrawState, fill the background, and then lay
 * marks, images and captions on top, so the order of the steps decides what stays visible. Nothing
 * is kept between calls: brushes, pens and fonts are made or fetched for each drawing, and
 * whatever is selected into the context is taken out again before it is deleted.
 */
#include "platform/win/menus/MenuPainter.h"

#include <algorithm>

#include "platform/win/gdi/Gdi.h"
#include "platform/win/imagelist/ImageListObject.h"
#include "platform/win/system/SystemColors.h"
#include "platform/win/text/Text.h"

namespace {

// Keeps a context's objects and colours for one drawing and puts them back.
class TDrawState {
public:
    // SaveDC runs before the background mode changes, so the destructor's RestoreDC brings the old
    // mode back too. Transparent mode lets captions stand on the highlight without a box behind
    // them.
    explicit TDrawState(HDC dc) : dc_(dc), saved_(SaveDC(dc)) { SetBkMode(dc, TRANSPARENT); }
    ~TDrawState() { RestoreDC(dc_, saved_); }
    TDrawState(const TDrawState&) = delete;
    TDrawState& operator=(const TDrawState&) = delete;

private:
    HDC dc_;
    int saved_;
};

void FillSys(HDC dc, const RECT& r, int color) { FillRect(dc, &r, GetSysColorBrush(color)); }

void Text(HDC dc, HFONT font, const String& text, RECT r, UINT format, COLORREF color) {
    const HGDIOBJ old = SelectObject(dc, ToGdiObject(font));
    SetTextColor(dc, color);
    DrawTextW(dc, text.c_str(), text.Length(), &r, format | DT_SINGLELINE | DT_VCENTER);
    // The caller's font may be deleted soon after this, so it must not stay selected in the
    // context.
    SelectObject(dc, old);
}

// Grey text over a highlight-coloured copy one pixel down and right, the
// copy left out on a highlighted background.
void Text(HDC dc, HFONT font, const String& text, const RECT& r, UINT format, bool disabled, bool hot,
          COLORREF color) {
    if (!disabled) return Text(dc, font, text, r, format, color);
    // The light copy goes first, so that the grey text covers it where the two overlap and just a
    // rim shows.
    if (!hot) Text(dc, font, text, RECT{r.left + 1, r.top + 1, r.right + 1, r.bottom + 1}, format, GetSysColor(COLOR_3DHILIGHT));
    Text(dc, font, text, r, format, GetSysColor(COLOR_GRAYTEXT));
}

// A tick of three pixel rows, centred on (cx, cy).
void CheckMark(HDC dc, int cx, int cy, COLORREF color) {
    const HPEN pen = CreatePen(PS_SOLID, 1, color);
    const HGDIOBJ old = SelectObject(dc, ToGdiObject(pen));
    for (int row = 0; row < 3; ++row) {
        // The same bent line is drawn three times, each one pixel lower, for the thickness. With
        // cx and cy at 10, the first runs from (7, 9) by (9, 11) towards (14, 6).
        const POINT tick[3] = {{cx - 3, cy - 1 + row}, {cx - 1, cy + 1 + row}, {cx + 4, cy - 4 + row}};
        Polyline(dc, tick, 3);
    }
    SelectObject(dc, old);
    DeleteObject(ToGdiObject(pen));
}

// Shapes filled row by row, each row centred on Cx or growing right from X.
void FillRows(HDC dc, const int* widths, int rows, int top, COLORREF color, int cx, bool centred) {
    const HBRUSH brush = CreateSolidBrush(color);
    for (int i = 0; i < rows; ++i) {
        // With cx 20, a centred row of width 6 covers pixels 17 to 22 and one of width 2 covers 19
        // and 20, which keeps the shape symmetric.
        const int left = centred ? cx - widths[i] / 2 : cx;
        const RECT row{left, top + i, left + widths[i], top + i + 1};
        FillRect(dc, &row, brush);
    }
    DeleteObject(ToGdiObject(brush));
}

// A round dot 6 pixels across, centred on (cx, cy).
void RadioBullet(HDC dc, int cx, int cy, COLORREF color) {
    static constexpr int kRows[] = {2, 4, 6, 6, 4, 2};
    FillRows(dc, kRows, 6, cy - 3, color, cx, true);
}

// A right-pointing triangle 4 wide and 7 high, its tip at (x, cy).
void SubmenuArrow(HDC dc, int x, int cy, COLORREF color) {
    static constexpr int kRows[] = {1, 2, 3, 4, 3, 2, 1};
    // The widest row, 4 pixels, starts at x - 3 and so ends on x, the tip.
    FillRows(dc, kRows, 7, cy - 3, color, x - 3, false);
}

// The image's opaque pixels in the highlight colour one pixel down and right,
// then in the shadow colour.
void EmbossedImage(HDC dc, const TImageListObject& list, int index, int x, int y) {
    const TIconImage& image = list.images[size_t(index)];
    const auto opaque = [&](int ix, int iy) {
        // With an alpha channel a pixel counts as opaque from half coverage, 0x80, upwards;
        // without one the mask decides, where 0 means opaque.
        return image.alpha ? image.Color(ix, iy) >> 24 >= 0x80 : image.Mask(ix, iy) == 0;
    };
    // The highlight pass has to come first: the shadow pass then covers the shared pixels and
    // leaves light ones along the lower right edges.
    for (const auto& [offset, color] : {std::pair{1, COLOR_BTNHIGHLIGHT}, std::pair{0, COLOR_BTNSHADOW}})
        for (int iy = 0; iy < image.height; ++iy)
            for (int ix = 0; ix < image.width; ++ix)
                if (opaque(ix, iy)) SetPixelV(dc, x + ix + offset, y + iy + offset, GetSysColor(color));
}

// The item's image from the menu's list, else its bitmap; false for neither.
bool ItemImage(HDC dc, const TMenuObject& menu, const TMenuEntry& entry, const RECT& box) {
    // A list image takes precedence over the entry's bitmap, which is tried if the list is not
    // found or does not hold the index.
    if (const TImageListObject* list = FindImageList(menu.images); list && list->Holds(entry.image)) {
        const int x = (box.left + box.right - list->width) / 2, y = (box.top + box.bottom - list->height) / 2;
        if (entry.Disabled())
            EmbossedImage(dc, *list, entry.image, x, y);
        else
            ImageList_Draw(menu.images, entry.image, dc, x, y, ILD_TRANSPARENT);
        return true;
    }
    BITMAP bm{};
    // GetObjectW answers 0 for a handle it cannot describe; the entry then counts as having no
    // image, and a checked item gets its tick or bullet instead.
    if (!entry.bitmap || !GetObjectW(ToGdiObject(entry.bitmap), sizeof bm, &bm)) return false;
    const HDC source = CreateCompatibleDC(dc);
    const HGDIOBJ old = SelectObject(source, ToGdiObject(entry.bitmap));
    BitBlt(dc, (box.left + box.right - bm.bmWidth) / 2, (box.top + box.bottom - bm.bmHeight) / 2, bm.bmWidth,
           bm.bmHeight, source, 0, 0, SRCCOPY);
    // The entry's bitmap must leave the memory context before that is deleted; the bitmap itself
    // stays the entry's and is not deleted here.
    SelectObject(source, old);
    DeleteDC(source);
    return true;
}

HBRUSH PopupBrush(const TMenuObject* menu) { return menu && menu->background ? menu->background : GetSysColorBrush(COLOR_MENU); }

UINT PrefixFormat(bool hideAccel) { return hideAccel ? DT_HIDEPREFIX : 0; }

} // namespace

void PaintPopupFrame(HDC windowDc, const TMenuObject* menu, SIZE window) {
    TDrawState state(windowDc);
    const int b = kPopupBorder, w = window.cx, h = window.cy;
    // Four strips that do not overlap cover just the border, so the client area is left as it is.
    // A window of 100 by 50 gets rows 0 to 2 and 47 to 49 in full width, and the sides between
    // them.
    for (const RECT& strip : {RECT{0, 0, w, b}, RECT{0, h - b, w, h}, RECT{0, b, b, h - b}, RECT{w - b, b, w, h - b}})
        FillRect(windowDc, &strip, PopupBrush(menu));
    RECT whole{0, 0, w, h};
    // The raised edge takes the outer two pixels of the three, and the innermost keeps the menu
    // colour.
    DrawEdge(windowDc, &whole, EDGE_RAISED, BF_RECT);
}

void PaintPopupBackground(HDC dc, const TMenuObject& menu, const TPopupLayout& layout) {
    TDrawState state(dc);
    // The layout's size includes the frame, so both sides of it are taken off in each direction: a
    // window 106 wide has a client area 100 wide.
    const RECT client{0, 0, layout.size.cx - 2 * kPopupBorder, layout.size.cy - 2 * kPopupBorder};
    FillRect(dc, &client, PopupBrush(&menu));
    for (const int x : layout.barBreaks) {
        RECT line{x, 0, x + 2, client.bottom};
        DrawEdge(dc, &line, EDGE_ETCHED, BF_LEFT);
    }
}

void PaintPopupItem(HDC dc, const TMenuObject& menu, const TMenuEntry& entry, int gutter, const RECT& r, bool hot,
                    bool hideAccel) {
    TDrawState state(dc);
    FillRect(dc, &r, PopupBrush(&menu));
    if (entry.Separator()) {
        // Puts the two-pixel etched line in the middle: a separator from 0 to 9 gets it at rows 3
        // and 4. The return that follows keeps a separator from ever being drawn highlighted.
        RECT line{r.left + 1, (r.top + r.bottom) / 2 - 1, r.right - 1, r.bottom};
        DrawEdge(dc, &line, EDGE_ETCHED, BF_TOP);
        return;
    }
    if (hot) FillSys(dc, r, COLOR_HIGHLIGHT);
    const COLORREF color = GetSysColor(hot ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT);
    const COLORREF markColor = entry.Disabled() ? GetSysColor(COLOR_GRAYTEXT) : color;
    const int cy = (r.top + r.bottom) / 2;
    const RECT column{r.left, r.top, r.left + gutter, r.bottom};
    // Drawn after the highlight, so the image lies on top of it. The result also decides the mark:
    // a checked item with an image gets a sunken frame around it, as a tick would cover the image.
    const bool image = ItemImage(dc, menu, entry, column);
    if (entry.state & MFS_CHECKED) {
        if (image) {
            RECT frame{column.left + 1, r.top + 1, column.right - 1, r.bottom - 1};
            DrawEdge(dc, &frame, BDR_SUNKENOUTER, BF_RECT);
        } else if (entry.type & MFT_RADIOCHECK) {
            RadioBullet(dc, (column.left + column.right) / 2, cy, markColor);
        } else {
            CheckMark(dc, (column.left + column.right) / 2, cy, markColor);
        }
    }
    TMenuFonts fonts;
    const HFONT font = fonts.For(entry);
    const RECT text = PopupTextArea(gutter, r);
    Text(dc, font, entry.Caption(), text, DT_LEFT | PrefixFormat(hideAccel), entry.Disabled(), hot, color);
    // The shortcut shares the caption's rectangle and is set against its right side. It is not
    // parsed for '&', so such a character is printed as it stands.
    if (const String shortcut = entry.Shortcut(); !shortcut.IsEmpty())
        Text(dc, font, shortcut, text, DT_RIGHT | DT_NOPREFIX, entry.Disabled(), hot, color);
    // The tracker adds the arrow of an owner-drawn item once its owner has finished. Drawing it
    // here as well would paint it twice when the owner calls DrawMenuItemDefault.
    if (entry.submenu && !entry.OwnerDrawn()) SubmenuArrow(dc, r.right - kSubmenuArrowArea / 2 + 2, cy, markColor);
}

void PaintSubmenuArrow(HDC dc, const RECT& r, bool disabled, bool hot) {
    const int color = disabled ? COLOR_GRAYTEXT : hot ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT;
    SubmenuArrow(dc, r.right - kSubmenuArrowArea / 2 + 2, (r.top + r.bottom) / 2, GetSysColor(color));
}

void PaintMenuBarBackground(HDC dc, const RECT& bar) { FillSys(dc, bar, COLOR_MENUBAR); }

void PaintMenuBarItem(HDC dc, const TMenuEntry& entry, const RECT& item, TBarItemLook look, bool hideAccel) {
    TDrawState state(dc);
    FillSys(dc, item, COLOR_MENUBAR);
    if (entry.Separator()) return;
    RECT r = item;
    if (look == TBarItemLook::Hot) {
        RECT edge = r;
        DrawEdge(dc, &edge, BDR_RAISEDINNER, BF_RECT);
    } else if (look == TBarItemLook::Pressed) {
        RECT edge = r;
        DrawEdge(dc, &edge, BDR_SUNKENOUTER, BF_RECT);
        // The caption moves one pixel down and right with the sunken edge, so the item looks
        // pushed in.
        r = RECT{r.left + 1, r.top + 1, r.right + 1, r.bottom + 1};
    }
    TMenuFonts fonts;
    // Hot is passed as false whatever the look, because a bar item has no highlighted background
    // and a disabled caption keeps its light copy.
    Text(dc, fonts.For(entry), entry.Caption(), r, DT_CENTER | PrefixFormat(hideAccel), entry.Disabled(), false,
         GetSysColor(COLOR_MENUTEXT));
}
