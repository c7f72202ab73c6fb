// Check boxes, radio buttons, push buttons, caption buttons, scroll arrows and
// the size grip, drawn from our own shapes in the classic colours.
#include <algorithm>
#include <iterator>

#include "platform/win/gdi/Edges.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/system/SystemColors.h"
#include "platform/win/text/Text.h"

namespace {

// Draws whole controls into a rectangle that the caller keeps unchanged. DrawFrameControl picks a
// painter by kind and state bits; the painter turns the state into system colours and leaves the
// pixels to DrawEdge, PaintGlyph, the fills or, for caption symbols, DrawTextW. Where an edge is
// followed by a mark or an arrow, it is drawn on a copy with BF_ADJUST, so the copy then holds the
// inside. Inactive symbols and arrows are drawn twice, a highlight one pixel off and the shadow
// colour over it.
constexpr int kCheckSize = 13;

UINT EdgeFlags(UINT state) {
    UINT flags = BF_RECT;
    if (state & DFCS_MONO) flags |= BF_MONO;
    else if (state & DFCS_FLAT) flags |= BF_FLAT;
    return flags;
}

// The square of the check box or radio button, centred in Rect.
RECT GlyphBox(const RECT& r) {
    // A rectangle smaller than the box is overrun evenly, not clipped: 9 wide gives (9 - 13) / 2 =
    // -2, two pixels out on either side.
    const int x = r.left + (r.right - r.left - kCheckSize) / 2, y = r.top + (r.bottom - r.top - kCheckSize) / 2;
    return RECT{x, y, x + kCheckSize, y + kCheckSize};
}

// The check mark, 7 x 7, at the box's inside plus (1, 1).
const char* const kCheckMark[] = {"......X", ".....XX", "X...XXX", "XX.XXX.", "XXXXX..", ".XXX...", "..X...."};

void DrawCheckBox(HDC dc, const RECT& rect, UINT state) {
    RECT box = GlyphBox(rect);
    // The two rings take the box from 13 to 9 pixels, which leaves the 7-pixel mark a margin of
    // one pixel all round.
    DrawEdge(dc, &box, EDGE_SUNKEN, EdgeFlags(state) | BF_ADJUST);
    const bool dimmed = (state & (DFCS_PUSHED | DFCS_INACTIVE)) != 0;
    // Filled before the checked test, so that clearing a check box wipes the old mark.
    FillSysColor(dc, box, dimmed ? COLOR_BTNFACE : COLOR_WINDOW);
    if (!(state & DFCS_CHECKED)) return;
    // The third state shows as a grey mark on the normal window colour; only pushed or inactive
    // boxes get the dimmed inside.
    const bool grey = (state & (DFCS_INACTIVE | DFCS_BUTTON3STATE)) != 0;
    const COLORREF mark = GetSysColor(grey ? COLOR_BTNSHADOW : COLOR_BTNTEXT);
    PaintGlyph(dc, box.left + 1, box.top + 1, kCheckMark, 7, "X", &mark);
}

// a, b: the outer and inner rings' upper-left halves; c, d: the lower-right
// halves; w: the inside; x: the dot.
const char* const kRadio[] = {
    "....aaaa....", "..aabbbbaa..", ".abbwwwwbbd.", ".abwwwwwwcd.", "abwwwxxwwwcd", "abwwxxxxwwcd",
    "abwwxxxxwwcd", "abwwwxxwwwcd", ".abwwwwwwcd.", ".accwwwwccd.", "..ddccccdd..", "....dddd....",
};

// The picture is 12 x 12 in a 13-pixel box, so the box's last row and column stay untouched. The
// dots of the picture are not among the keys either: whatever lay in the corners shows through,
// and the caller has to paint it first.
void DrawRadio(HDC dc, const RECT& rect, UINT state) {
    const RECT box = GlyphBox(rect);
    const bool dimmed = (state & (DFCS_PUSHED | DFCS_INACTIVE)) != 0;
    const bool mono = (state & (DFCS_MONO | DFCS_FLAT)) != 0;
    const COLORREF inside = GetSysColor(dimmed ? COLOR_BTNFACE : COLOR_WINDOW);
    // An unchecked button paints its dot in the inside colour, which erases an earlier dot without
    // a second picture.
    const COLORREF dot = state & DFCS_CHECKED ? GetSysColor(state & DFCS_INACTIVE ? COLOR_BTNSHADOW : COLOR_BTNTEXT)
                                              : inside;
    // The order must follow the key string "abcdwx" given to PaintGlyph below.
    const COLORREF colors[] = {
        GetSysColor(mono ? COLOR_WINDOWFRAME : COLOR_BTNSHADOW), GetSysColor(mono ? COLOR_WINDOWFRAME : COLOR_3DDKSHADOW),
        GetSysColor(mono ? COLOR_WINDOWFRAME : COLOR_3DLIGHT),   GetSysColor(mono ? COLOR_WINDOWFRAME : COLOR_BTNHIGHLIGHT),
        inside,                                                  dot,
    };
    PaintGlyph(dc, box.left, box.top, kRadio, 12, "abcdwx", colors);
}

void DrawPushButton(HDC dc, const RECT& rect, UINT state) {
    RECT r = rect;
    // A checked push button looks the same as one held down.
    const UINT edge = state & (DFCS_PUSHED | DFCS_CHECKED) ? EDGE_SUNKEN : EDGE_RAISED;
    DrawEdge(dc, &r, edge, EdgeFlags(state) | BF_SOFT | BF_MIDDLE | BF_ADJUST);
}

// A caption button: a push button with the "Marlett" symbol of its kind
// (close, minimize, maximize, restore, help), embossed when inactive.
void DrawCaptionButton(HDC dc, const RECT& rect, UINT state) {
    static constexpr const char16_t* kCaptionSymbols[] = {u"r", u"0", u"1", u"2", u"s"};
    const UINT kind = state & 0xF;
    // The low four bits index the symbol table; a kind past its end draws nothing, not even the
    // button.
    if (kind >= std::size(kCaptionSymbols)) return;
    // DFCS_CHECKED is not passed on, so only DFCS_PUSHED sinks a caption button.
    DrawPushButton(dc, rect, DFCS_BUTTONPUSH | (state & (DFCS_PUSHED | DFCS_FLAT | DFCS_MONO)));
    RECT r = rect;
    if (state & DFCS_PUSHED) r = RECT{r.left + 1, r.top + 1, r.right + 1, r.bottom + 1};
    // The symbol is 4 pixels smaller than the button, 14 for a height of 18. The lower bound of 1
    // matters because a font height of 0 would ask for a default size. The minus sign asks for
    // character height, not cell height.
    const int em = std::max(1, int(r.bottom - r.top) - 4);
    const HFONT marlett = CreateFontW(-em, 0, 0, 0, FW_NORMAL, 0, 0, 0, SYMBOL_CHARSET, 0, 0, 0, 0, u"Marlett");
    const HGDIOBJ oldFont = SelectObject(dc, ToGdiObject(marlett));
    // Without this the second, shadow pass would paint its text background over the highlight.
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    const COLORREF oldColor = GetTextColor(dc);
    const auto symbol = [&](RECT at, int color) {
        SetTextColor(dc, GetSysColor(color));
        DrawTextW(dc, kCaptionSymbols[kind], 1, &at, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    };
    if (state & DFCS_INACTIVE) {
        // The highlight goes first, so that the shadow symbol covers it except for a light rim at
        // the lower right.
        symbol(RECT{r.left + 1, r.top + 1, r.right + 1, r.bottom + 1}, COLOR_BTNHIGHLIGHT);
        symbol(r, COLOR_BTNSHADOW);
    } else {
        symbol(r, COLOR_BTNTEXT);
    }
    SetTextColor(dc, oldColor);
    SetBkMode(dc, oldMode);
    // The font is made for this call alone: it is deselected here and then deleted, or each
    // painted button would leave one behind.
    SelectObject(dc, oldFont);
    DeleteObject(ToGdiObject(marlett));
}

// A solid triangle pointing in Direction (a DFCS_SCROLL value), centred in R.
void DrawArrow(HDC dc, const RECT& r, UINT direction, COLORREF color) {
    const int width = r.right - r.left, height = r.bottom - r.top;
    // For a 13 x 13 area this gives 4 rows of 1, 3, 5 and 7 pixels. The bound of 1 keeps a dot in
    // tiny buttons.
    const int size = std::max(1, std::min(width, height) / 3); // rows of the triangle
    const int cx = r.left + width / 2, cy = r.top + height / 2;
    for (int i = 0; i < size; ++i) {
        // Row I from the tip: 2i + 1 pixels.
        const int along = i - size / 2;
        // Along runs across the rows, from -size / 2 at the tip. Down and right subtract it, which
        // puts the tip at the far end. A direction without a case draws no arrow.
        switch (direction) {
        case DFCS_SCROLLUP:
            FillColor(dc, RECT{cx - i - 1, cy + along - 1, cx + i, cy + along}, color);
            break;
        case DFCS_SCROLLDOWN:
        case DFCS_SCROLLCOMBOBOX:
            FillColor(dc, RECT{cx - i - 1, cy - along, cx + i, cy - along + 1}, color);
            break;
        case DFCS_SCROLLLEFT:
            FillColor(dc, RECT{cx + along - 1, cy - i - 1, cx + along, cy + i}, color);
            break;
        case DFCS_SCROLLRIGHT:
            FillColor(dc, RECT{cx - along, cy - i - 1, cx - along + 1, cy + i}, color);
            break;
        }
    }
}

void DrawScrollButton(HDC dc, const RECT& rect, UINT state) {
    RECT r = rect;
    const UINT direction = state & 0xF;
    if (state & DFCS_PUSHED) {
        DrawEdge(dc, &r, EDGE_RAISED, BF_RECT | BF_FLAT | BF_MIDDLE | BF_ADJUST);
        // Moved only after the edge is drawn, so the arrow shifts while the border stays in place.
        r = RECT{r.left + 1, r.top + 1, r.right + 1, r.bottom + 1};
    } else {
        DrawEdge(dc, &r, EDGE_RAISED, EdgeFlags(state) | BF_MIDDLE | BF_ADJUST);
    }
    if (state & DFCS_INACTIVE) {
        DrawArrow(dc, RECT{r.left + 1, r.top + 1, r.right + 1, r.bottom + 1}, direction, GetSysColor(COLOR_BTNHIGHLIGHT));
        DrawArrow(dc, r, direction, GetSysColor(COLOR_BTNSHADOW));
    } else {
        DrawArrow(dc, r, direction, GetSysColor(COLOR_BTNTEXT));
    }
}

// Diagonal ridges from the bottom-right corner: shadow, shadow, highlight, gap.
void DrawSizeGrip(HDC dc, const RECT& r) {
    FillSysColor(dc, r, COLOR_BTNFACE);
    // The grip is a square in the bottom-right corner, sized by the shorter side.
    const int size = std::min(r.right - r.left, r.bottom - r.top);
    for (int y = r.bottom - size; y < r.bottom; ++y)
        for (int x = r.right - size; x < r.right; ++x) {
            // T counts diagonals from the corner pixel, so pixels of equal T form one ridge line.
            const int t = (r.right - 1 - x) + (r.bottom - 1 - y);
            // Leaves out the corner pixel and cuts the square down to its lower-right triangle.
            // With size 12, T runs from 1 to 10: shadow at 1, 2, 5, 6, 9 and 10, highlight at 3
            // and 7.
            if (t < 1 || t >= size - 1) continue;
            const int phase = t % 4;
            if (phase == 0) continue;
            FillSysColor(dc, RECT{x, y, x + 1, y + 1}, phase == 3 ? COLOR_BTNHIGHLIGHT : COLOR_BTNSHADOW);
        }
}

} // namespace

// TRUE means that the kind is known, not that pixels were drawn: the painters' own results are not
// passed on.
BOOL DrawFrameControl(HDC dc, RECT* rect, UINT kind, UINT state) {
    if (!rect) return FALSE;
    if (kind == DFC_BUTTON) {
        // Push is tested before radio, and any other button state, the three-state one included,
        // is drawn as a check box.
        if (state & DFCS_BUTTONPUSH) DrawPushButton(dc, *rect, state);
        else if (state & DFCS_BUTTONRADIO) DrawRadio(dc, *rect, state);
        else DrawCheckBox(dc, *rect, state);
        return TRUE;
    }
    if (kind == DFC_CAPTION) {
        DrawCaptionButton(dc, *rect, state);
        return TRUE;
    }
    if (kind == DFC_SCROLL) {
        if ((state & 0xF) == DFCS_SCROLLSIZEGRIP) DrawSizeGrip(dc, *rect);
        else DrawScrollButton(dc, *rect, state);
        return TRUE;
    }
    return FALSE;
}
