// Painting a toolbar in the classic look: raised buttons that sink while
// pressed or checked (flat bars: edges only when hot or down), a checked
// button's lighter face, disabled images from the disabled list or embossed,
// drop-down arrows drawn as small triangles, and the divider line above. The
// parent is asked at each stage (NM_CUSTOMDRAW) and may draw instead.

#include <algorithm>
#include <cstdint>

#include "platform/win/controls/ControlWindow.h"
#include "platform/win/controls/Controls.h"
#include "platform/win/controls/ToolBarWindow.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/imagelist/ImageList.h"
#include "platform/win/system/SystemColors.h"
#include "platform/win/text/Text.h"

namespace {

// A downward triangle three pixels high, centred in Rect.
void PaintArrow(HDC dc, const RECT& rect, int color) {
    // For a rectangle 14 wide and 22 high, cx is 7 and top is 10: the lines run from 5 to 10, 6 to
    // 9 and 7 to 8, which is 5, 3 and 1 pixels.
    const int cx = (rect.left + rect.right) / 2, top = (rect.top + rect.bottom) / 2 - 1;
    for (int row = 0; row < 3; ++row) {
        const RECT line{cx - 2 + row, top + row, cx + 3 - row, top + row + 1};
        FillRect(dc, &line, GetSysColorBrush(color));
    }
}

// An embossed arrow for a disabled button.
void PaintDisabledArrow(HDC dc, const RECT& rect) {
    // The light copy lies one pixel right and down and must come first, so that the
    // shadow-coloured arrow covers it where they overlap.
    PaintArrow(dc, {rect.left + 1, rect.top + 1, rect.right + 1, rect.bottom + 1}, COLOR_BTNHIGHLIGHT);
    PaintArrow(dc, rect, COLOR_BTNSHADOW);
}

// The edge of a button part: sunken while down, raised at rest (flat bars:
// only while hot).
void PaintEdge(HDC dc, RECT rect, bool flat, bool down, bool hot) {
    // Down wins over hot, and a flat button that is neither gets no edge at all.
    if (down)
        DrawEdge(dc, &rect, flat ? BDR_SUNKENOUTER : EDGE_SUNKEN, BF_RECT);
    else if (!flat)
        DrawEdge(dc, &rect, EDGE_RAISED, BF_RECT);
    else if (hot)
        DrawEdge(dc, &rect, BDR_RAISEDINNER, BF_RECT);
}

// A checked button's face: the highlight and face colours in a checkerboard.
void PaintCheckedFace(HDC dc, const RECT& rect) {
    static constexpr uint8_t kRows[16] = {0xAA, 0, 0x55, 0, 0xAA, 0, 0x55, 0, 0xAA, 0, 0x55, 0, 0xAA, 0, 0x55, 0};
    const HBITMAP checker = CreateBitmap(8, 8, 1, 1, kRows);
    const HBRUSH brush = CreatePatternBrush(checker);
    // A monochrome pattern brush has no colours of its own: it takes the DC's text and background
    // colours when it fills. They are therefore set before FillRect and put back after it.
    const COLORREF oldText = SetTextColor(dc, GetSysColor(COLOR_BTNFACE));
    const COLORREF oldBack = SetBkColor(dc, GetSysColor(COLOR_BTNHIGHLIGHT));
    FillRect(dc, &rect, brush);
    SetTextColor(dc, oldText);
    SetBkColor(dc, oldBack);
    // Brush and bitmap are made anew on each call, so leaving them undeleted would leak two GDI
    // objects per checked button painted.
    DeleteObject(ToGdiObject(brush));
    DeleteObject(ToGdiObject(checker));
}

// Negative indexes such as I_IMAGENONE hold no image, nor does a null list; PaintImage relies on
// this to fall back to another list or draw nothing.
bool HoldsImage(HIMAGELIST list, int index) { return list && index >= 0 && index < ImageList_GetImageCount(list); }

} // namespace

// Button is null for the stages that concern the whole bar, and the item fields then stay zero.
// The item is named by its command id, not its index. The parent's answer is returned as drawing
// flags.
LRESULT TToolBarWindow::NotifyCustomDraw(HDC dc, const RECT& rect, DWORD stage, const TButton* button) {
    NMCUSTOMDRAW draw{};
    draw.dwDrawStage = stage;
    draw.hdc = dc;
    draw.rc = rect;
    if (button) {
        draw.dwItemSpec = DWORD_PTR(button->id);
        draw.uItemState = ItemState(*button);
        draw.lItemlParam = LPARAM(button->data);
    }
    return SendNotify(hwnd_, NM_CUSTOMDRAW, draw.hdr);
}

UINT TToolBarWindow::ItemState(const TButton& button) const {
    // The index comes from the address, so the argument must be an element of buttons_ itself; a
    // copy would give a meaningless index.
    const int index = int(&button - buttons_.data());
    UINT state = 0;
    // Selected either because the program set the state or because the mouse holds the button with
    // the pointer over it.
    if ((button.state & TBSTATE_PRESSED) || (pressed_ == index && pressedInside_)) state |= CDIS_SELECTED;
    if (!button.Enabled()) state |= CDIS_DISABLED;
    if (button.state & TBSTATE_CHECKED) state |= CDIS_CHECKED;
    if (button.Enabled() && hot_ == index) state |= CDIS_HOT;
    if (button.state & TBSTATE_MARKED) state |= CDIS_MARKED;
    if (button.state & TBSTATE_INDETERMINATE) state |= CDIS_INDETERMINATE;
    return state;
}

void TToolBarWindow::Paint(HDC dc, const RECT& area) {
    RECT client;
    GetClientRect(hwnd_, &client);
    // The parent may take over the background, the whole paint or single
    // buttons; it may also destroy the bar while it is asked.
    const bool customErase = Style() & TBSTYLE_CUSTOMERASE;
    const LRESULT erase = customErase ? NotifyCustomDraw(dc, client, CDDS_PREERASE) : CDRF_DODEFAULT;
    if (!IsWindow(hwnd_)) return;
    if (!(erase & CDRF_SKIPDEFAULT)) FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
    // The comma sends the post-erase notice first and then checks that the window outlived it.
    if ((erase & CDRF_NOTIFYPOSTERASE) && (NotifyCustomDraw(dc, client, CDDS_POSTERASE), !IsWindow(hwnd_))) return;
    const LRESULT answer = NotifyCustomDraw(dc, client, CDDS_PREPAINT);
    if (!IsWindow(hwnd_) || (answer & CDRF_SKIPDEFAULT)) return;
    // Font and background mode are changed from here on; RestoreDC gives the DC back as it came,
    // before the post-paint notice.
    const int saved = SaveDC(dc);
    SelectObject(dc, ToGdiObject(font_ ? font_ : HFONT(GetStockObject(DEFAULT_GUI_FONT))));
    SetBkMode(dc, TRANSPARENT);
    for (size_t i = 0; i < buttons_.size(); ++i) {
        if (buttons_[i].Hidden() || !Overlaps(buttons_[i].rect, area)) continue;
        LRESULT item = CDRF_DODEFAULT;
        // Single buttons are offered only if the parent asked for that in its prepaint answer;
        // separators are not offered.
        if ((answer & CDRF_NOTIFYITEMDRAW) && !buttons_[i].Separator()) {
            // The count is taken before the parent is asked, because afterwards buttons_[i] may no
            // longer exist. The loop is then left with break, not return, so that the DC is still
            // restored.
            const size_t count = buttons_.size();
            item = NotifyCustomDraw(dc, buttons_[i].rect, CDDS_ITEMPREPAINT, &buttons_[i]);
            if (!IsWindow(hwnd_)) return;
            // The parent changed the buttons meanwhile: the rest waits for the next paint.
            if (buttons_.size() != count) break;
            if (item & CDRF_SKIPDEFAULT) continue;
            // What the parent drew may have changed the DC's font and modes.
            SelectObject(dc, ToGdiObject(font_ ? font_ : HFONT(GetStockObject(DEFAULT_GUI_FONT))));
            SetBkMode(dc, TRANSPARENT);
        }
        PaintButton(dc, int(i), item);
    }
    RestoreDC(dc, saved);
    if (answer & CDRF_NOTIFYPOSTPAINT) NotifyCustomDraw(dc, client, CDDS_POSTPAINT);
}

void TToolBarWindow::PaintSeparator(HDC dc, const TButton& button) {
    // Flat bars show an etched line; the others only the gap.
    if (!Flat()) return;
    // Two columns, shadow then light, about the middle: a separator from 0 to 8 gets them at 3 and
    // 4. They stop two pixels short of its top and bottom.
    const int x = (button.rect.left + button.rect.right) / 2 - 1;
    const RECT shadow{x, button.rect.top + 2, x + 1, button.rect.bottom - 2};
    const RECT light{x + 1, button.rect.top + 2, x + 2, button.rect.bottom - 2};
    FillRect(dc, &shadow, GetSysColorBrush(COLOR_BTNSHADOW));
    FillRect(dc, &light, GetSysColorBrush(COLOR_BTNHIGHLIGHT));
}

void TToolBarWindow::PaintButton(HDC dc, int index, LRESULT drawFlags) {
    const TButton& button = buttons_[size_t(index)];
    if (button.Separator()) {
        PaintSeparator(dc, button);
        return;
    }
    const bool enabled = button.Enabled();
    const bool hot = enabled && hot_ == index;
    const bool held = pressed_ == index && pressedInside_;
    // While a drop-down is open, pressedArrow_ keeps the held button from counting as down: its
    // content stays in place, and only an edge shows the press.
    const bool down = (button.state & TBSTATE_PRESSED) || (held && !pressedArrow_);
    const bool checked = button.state & TBSTATE_CHECKED;
    const bool flat = Flat();
    const bool edges = !(drawFlags & TBCDRF_NOEDGES);

    RECT body = button.rect;
    const RECT arrow = ArrowRect(button);
    // A BTNS_WHOLEDROPDOWN button has its arrow inside the body; only a separate arrow part gets
    // an edge of its own.
    const bool arrowPart = !Empty(arrow) && !(button.style & BTNS_WHOLEDROPDOWN);
    if (arrowPart) {
        // The body ends where the arrow part begins, so the two are edged side by side.
        body.right = arrow.left;
        if (edges) PaintEdge(dc, arrow, flat, (held && pressedArrow_) || (button.state & TBSTATE_PRESSED), hot);
    }
    // The checkerboard is inset by two pixels to leave room for the edge, and it gives way while
    // the button is pressed.
    if (checked && !down && edges)
        PaintCheckedFace(dc, {body.left + 2, body.top + 2, body.right - 2, body.bottom - 2});
    // A button without an arrow part sinks as a whole while its menu is open; with one, only the
    // arrow's edge sinks.
    if (edges) PaintEdge(dc, body, flat, down || checked || (held && pressedArrow_ && !arrowPart), hot);

    // The content moves a pixel right and down while the button is in.
    const int shift = (down || checked) && !(drawFlags & TBCDRF_NOOFFSET) ? 1 : 0;
    RECT content = Shifted(body, shift);
    if (button.style & BTNS_WHOLEDROPDOWN) {
        // The arrow moves two pixels left, clear of the button's edge, and the content is cut off
        // there so that image and caption are laid out in what remains.
        const RECT inner = Shifted({arrow.left - 2, arrow.top, arrow.right - 2, arrow.bottom}, shift);
        content.right = inner.left;
        enabled ? PaintArrow(dc, inner, COLOR_BTNTEXT) : PaintDisabledArrow(dc, inner);
    } else if (arrowPart) {
        // A separate arrow moves only while its own menu is open, not when the body is pressed.
        const RECT inner = Shifted(arrow, held && pressedArrow_ ? 1 : 0);
        enabled ? PaintArrow(dc, inner, COLOR_BTNTEXT) : PaintDisabledArrow(dc, inner);
    }

    const bool caption = CaptionOf(button);
    const bool image = !(List() && button.image == I_IMAGENONE);
    // A missing image takes no width, so in a list bar the caption moves into its place.
    const SIZE imageSize = image ? bitmapSize_ : SIZE{0, 0};
    if (List()) {
        const int x = content.left + kPadX / 2;
        if (image) PaintImage(dc, button, hot, x, content.top + (content.bottom - content.top - imageSize.cy) / 2);
        if (caption)
            PaintCaption(dc, button,
                         {x + imageSize.cx + (image ? kListGap : 0), content.top, content.right, content.bottom});
        return;
    }
    const int lines = caption ? textRows_ * lineHeight_ : 0;
    const int height = imageSize.cy + (caption ? kCaptionGap + lines : 0);
    // Image and caption are centred as one block. If the block is taller than the button it starts
    // at the top: a height of 40 in 30 would give -5, which becomes 0, so the overflow is at the
    // bottom.
    const int top = content.top + std::max(0, (content.bottom - content.top - height) / 2);
    PaintImage(dc, button, hot, content.left + (content.right - content.left - imageSize.cx) / 2, top);
    if (caption) PaintCaption(dc, button, {content.left + 2, top + imageSize.cy + kCaptionGap, content.right - 2, top + height});
}

void TToolBarWindow::PaintImage(HDC dc, const TButton& button, bool hot, int x, int y) {
    const HIMAGELIST normal = images_[kNormalImages];
    if (!button.Enabled()) {
        // A disabled button prefers its own picture from the disabled list and otherwise gets the
        // normal one drawn in a disabled look. If neither list holds the index, nothing is drawn.
        if (HoldsImage(images_[kDisabledImages], button.image))
            ImageList_Draw(images_[kDisabledImages], button.image, dc, x, y, ILD_TRANSPARENT);
        else if (HoldsImage(normal, button.image))
            DrawDisabledListImage(normal, button.image, dc, x, y);
        return;
    }
    // The hot list may lack this image; the normal one then serves for the hot state too.
    const HIMAGELIST list = hot && HoldsImage(images_[kHotImages], button.image) ? images_[kHotImages] : normal;
    if (HoldsImage(list, button.image)) ImageList_Draw(list, button.image, dc, x, y, ILD_TRANSPARENT);
}

void TToolBarWindow::PaintCaption(HDC dc, const TButton& button, RECT rect) {
    UINT format = List() ? DT_LEFT | DT_VCENTER : DT_CENTER | DT_TOP;
    // With several text rows the caption wraps, and DT_EDITCONTROL leaves out a last line that
    // would be only partly visible.
    format |= textRows_ > 1 ? DT_WORDBREAK | DT_EDITCONTROL : DT_SINGLELINE;
    format |= DT_END_ELLIPSIS;
    // Otherwise DrawTextW takes an ampersand as the mark of an underlined letter and does not show
    // it.
    if (button.style & BTNS_NOPREFIX) format |= DT_NOPREFIX;
    const int count = int(button.caption.size());
    if (!button.Enabled()) {
        // The highlight copy goes one pixel right and down and is drawn first; the shadow-coloured
        // text below covers it, which gives the embossed look.
        RECT light = Shifted(rect, 1);
        SetTextColor(dc, GetSysColor(COLOR_BTNHIGHLIGHT));
        DrawTextW(dc, button.caption.c_str(), count, &light, format);
        SetTextColor(dc, GetSysColor(COLOR_BTNSHADOW));
    } else {
        SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
    }
    DrawTextW(dc, button.caption.c_str(), count, &rect, format);
}

void TToolBarWindow::PaintDivider() {
    if (!DividerHeight()) return;
    RECT window;
    GetWindowRect(hwnd_, &window);
    // The divider is drawn at the top of the window, not of the client area, where Layout starts
    // its rows at 0. It therefore needs the window DC, whose origin is the window's corner.
    const HDC dc = GetWindowDC(hwnd_);
    const int width = window.right - window.left;
    const RECT shadow{0, 0, width, 1}, light{0, 1, width, 2};
    FillRect(dc, &shadow, GetSysColorBrush(COLOR_BTNSHADOW));
    FillRect(dc, &light, GetSysColorBrush(COLOR_BTNHIGHLIGHT));
    ReleaseDC(hwnd_, dc);
}
