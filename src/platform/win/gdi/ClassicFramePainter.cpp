/*
 * Paints window frames, captions and scroll bars through ordinary GDI calls, from look structures
 * that already hold the rectangles and states. PaintFrame works from the outer border inwards and
 * hands the caption and the window's scroll bars to their own routines; PaintScrollBar also serves
 * callers directly. An empty rectangle stands for a part that is absent, and the helpers skip it.
 * The painter keeps no state between calls, and fonts made for a paint are deleted before it ends.
 */
#include "platform/win/gdi/ClassicFramePainter.h"

#include <algorithm>

#include "platform/win/gdi/Blit.h"
#include "platform/win/gdi/Edges.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/icons/Icons.h"
#include "platform/win/system/SystemColors.h"
#include "platform/win/system/SystemMetrics.h"
#include "platform/win/text/Text.h"

namespace {

bool Empty(const RECT& r) noexcept { return r.left >= r.right || r.top >= r.bottom; }

// Button face and highlight alternating pixel by pixel.
void FillTrack(HDC handle, const RECT& r, bool pressed) {
    if (Empty(r)) return;
    TDc* dc = DcOf(handle);
    if (!dc) return;
    // Starts as a solid dark shadow, which is what a pressed track keeps; otherwise the 8 by 8
    // pixels below replace it. Where x + y is even the pixel is face, where odd it is highlight,
    // so (0,0) is face and (1,0) highlight.
    TPattern pattern = SolidPattern(*dc, GetSysColor(COLOR_3DDKSHADOW));
    if (!pressed) {
        const TPattern face = SolidPattern(*dc, GetSysColor(COLOR_BTNFACE));
        const TPattern light = SolidPattern(*dc, GetSysColor(COLOR_BTNHIGHLIGHT));
        pattern.solid = false;
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) pattern.pixels[y * 8 + x] = (x + y) & 1 ? light.color : face.color;
    }
    FillDevice(*dc, dc->ToDevice(r), pattern, TRop::PatCopy);
}

// Disabled wins over pressed: an arrow that cannot scroll is drawn inactive even while it is held
// down.
UINT ArrowState(bool enabled, bool pressed) {
    if (!enabled) return DFCS_INACTIVE;
    return pressed ? DFCS_PUSHED : 0;
}

// A caption font made from the system's non-client metrics.
HFONT CaptionFont(bool small) {
    NONCLIENTMETRICSW metrics{};
    // SystemParametersInfoW needs the structure's size filled in beforehand.
    metrics.cbSize = sizeof metrics;
    SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
    return CreateFontIndirectW(small ? &metrics.lfSmCaptionFont : &metrics.lfCaptionFont);
}

// One line of text in R, vertically centred, in Font and Color (over what lies beneath).
void DrawLine(HDC dc, RECT r, HFONT font, const char16_t* text, COLORREF color, UINT format) {
    const HGDIOBJ old = SelectObject(dc, ToGdiObject(font));
    SetTextColor(dc, color);
    DrawTextW(dc, text, -1, &r, format | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    SelectObject(dc, old);
}

// A raised (or pushed) button face with a symbol of the "Marlett" face (or
// of Font); a disabled one's symbol is embossed.
void PaintCaptionButton(HDC dc, RECT r, const char16_t* symbol, bool enabled, bool pressed, HFONT font = nullptr) {
    if (Empty(r)) return;
    DrawFrameControl(dc, &r, DFC_BUTTON, DFCS_BUTTONPUSH | (pressed ? DFCS_PUSHED : 0));
    // A pushed symbol moves a pixel down and right, with its face.
    if (pressed) r = RECT{r.left + 1, r.top + 1, r.right + 1, r.bottom + 1};
    // The symbol is 4 pixels lower than the button, and at least 1: a button 14 high gets 10. The
    // negative height passed to CreateFontW asks for character height rather than cell height.
    const int em = std::max(1, int(r.bottom - r.top) - 4);
    // Made only when the caller gave no font; this is also the only font deleted below, since a
    // given one stays the caller's.
    const HFONT marlett = font ? nullptr : CreateFontW(-em, 0, 0, 0, FW_NORMAL, 0, 0, 0, SYMBOL_CHARSET, 0, 0, 0, 0, u"Marlett");
    const HFONT face = font ? font : marlett;
    if (!enabled)
        DrawLine(dc, RECT{r.left + 1, r.top + 1, r.right + 1, r.bottom + 1}, face, symbol,
                 GetSysColor(COLOR_BTNHIGHLIGHT), DT_CENTER);
    // Drawn after the highlight copy, which lies one pixel down and right. In the reverse order
    // the highlight would cover the shadow-coloured symbol and the embossing would be lost.
    DrawLine(dc, r, face, symbol, GetSysColor(enabled ? COLOR_BTNTEXT : COLOR_BTNSHADOW), DT_CENTER);
    if (marlett) DeleteObject(ToGdiObject(marlett));
}

// The title bar: caption colour, small icon, title, caption buttons; the
// row's last line belongs to the frame.
void PaintCaption(HDC dc, const TCaptionLook& look) {
    RECT bar = look.bar;
    bar.bottom -= GetSystemMetrics(SM_CYBORDER);
    FillSysColor(dc, RECT{look.bar.left, bar.bottom, look.bar.right, look.bar.bottom}, COLOR_BTNFACE);
    FillSysColor(dc, bar, look.active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION);
    if (look.iconHandle && !Empty(look.icon))
        DrawIconEx(dc, look.icon.left, look.icon.top, look.iconHandle, look.icon.right - look.icon.left,
                   look.icon.bottom - look.icon.top, 0, nullptr, DI_NORMAL);
    const HFONT font = CaptionFont(look.small);
    // Text must leave the caption colour and button faces showing around the letters. The earlier
    // mode is put back at the end.
    const int mode = SetBkMode(dc, TRANSPARENT);
    if (!look.title.IsEmpty() && !Empty(look.text))
        DrawLine(dc, look.text, font, look.title.c_str(),
                 GetSysColor(look.active ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT), DT_LEFT | DT_END_ELLIPSIS);
    // The pressed button is recognised by its rectangle. Without the test for empty, an absent
    // button would match an empty look.pressed.
    const auto pressed = [&](const RECT& button) { return !Empty(button) && button == look.pressed; };
    PaintCaptionButton(dc, look.close, u"r", true, pressed(look.close));
    // In Marlett "0" is minimize, "1" maximize, "2" restore and "r" close, so a maximized or
    // minimized window shows the restore symbol on that button.
    PaintCaptionButton(dc, look.maximize, look.maximized ? u"2" : u"1", look.canMaximize, pressed(look.maximize));
    PaintCaptionButton(dc, look.minimize, look.minimized ? u"2" : u"0", look.canMinimize, pressed(look.minimize));
    // The question mark is a plain character, so it uses the caption font instead of Marlett.
    PaintCaptionButton(dc, look.help, u"?", true, pressed(look.help), font);
    SetBkMode(dc, mode);
    DeleteObject(ToGdiObject(font));
}

class TClassicFramePainter : public IFramePainter {
public:
    // R is what remains inside the layers drawn so far. For a window of 0,0,200,100 with border
    // and thick frame, the border leaves 1,1,199,99, the two-pixel raised edge 3,3,197,97 and the
    // line of button face 4,4,196,96. The caption, scroll bars and size box come with rectangles
    // of their own and do not depend on R.
    void PaintFrame(HDC dc, const TFrameLook& look) override {
        RECT r = look.window;
        if (look.border) {
            FrameRect(dc, &r, GetSysColorBrush(COLOR_WINDOWFRAME));
            r = RECT{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
        }
        if (look.dialogFrame || look.thickFrame) {
            DrawEdge(dc, &r, EDGE_RAISED, BF_RECT | BF_ADJUST);
            FrameRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
            r = RECT{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
        }
        if (!Empty(look.caption.bar)) PaintCaption(dc, look.caption);
        if (look.staticEdge) DrawEdge(dc, &r, BDR_SUNKENOUTER, BF_RECT | BF_ADJUST);
        if (look.clientEdge) DrawEdge(dc, &r, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
        if (look.hasVertical) PaintScrollBar(dc, look.vertical);
        if (look.hasHorizontal) PaintScrollBar(dc, look.horizontal);
        if (!Empty(look.sizeBox)) FillSysColor(dc, look.sizeBox, COLOR_BTNFACE);
    }

    void PaintScrollBar(HDC dc, const TScrollBarLook& look) override {
        const RECT& bar = look.bar;
        if (Empty(bar)) return;
        const int length = look.vertical ? bar.bottom - bar.top : bar.right - bar.left;
        // The arrows are as long as the geometry that hit-tests them makes them,
        // also on a scroll-bar control thicker than a window's bar.
        const int button = std::min(GetSystemMetrics(SM_CYVSCROLL), length / 2);
        RECT up, down, track;
        if (look.vertical) {
            up = RECT{bar.left, bar.top, bar.right, bar.top + button};
            down = RECT{bar.left, bar.bottom - button, bar.right, bar.bottom};
            track = RECT{bar.left, up.bottom, bar.right, down.top};
        } else {
            up = RECT{bar.left, bar.top, bar.left + button, bar.bottom};
            down = RECT{bar.right - button, bar.top, bar.right, bar.bottom};
            track = RECT{up.right, bar.top, down.left, bar.bottom};
        }
        const UINT upArrow = look.vertical ? DFCS_SCROLLUP : DFCS_SCROLLLEFT;
        const UINT downArrow = look.vertical ? DFCS_SCROLLDOWN : DFCS_SCROLLRIGHT;
        DrawFrameControl(dc, &up, DFC_SCROLL,
                         upArrow | ArrowState(look.enabled && look.lineUpEnabled, look.pressed == TScrollBarPart::LineUp));
        DrawFrameControl(dc, &down, DFC_SCROLL,
                         downArrow |
                             ArrowState(look.enabled && look.lineDownEnabled, look.pressed == TScrollBarPart::LineDown));
        // The arrows have taken the whole length, so there is no room for a track or thumb.
        if (Empty(track)) return;
        const bool thumb = look.enabled && !Empty(look.thumb);
        if (!thumb) {
            FillTrack(dc, track, false);
            return;
        }
        // The track before and after the thumb, darkened while paged.
        RECT before = track, after = track;
        if (look.vertical) {
            before.bottom = look.thumb.top;
            after.top = look.thumb.bottom;
        } else {
            before.right = look.thumb.left;
            after.left = look.thumb.right;
        }
        FillTrack(dc, before, look.pressed == TScrollBarPart::PageUp);
        FillTrack(dc, after, look.pressed == TScrollBarPart::PageDown);
        RECT knob = look.thumb;
        DrawEdge(dc, &knob, EDGE_RAISED, BF_RECT | BF_MIDDLE);
    }
};

} // namespace

// Each call makes a new painter.
std::shared_ptr<IFramePainter> ClassicFramePainter() { return std::make_shared<TClassicFramePainter>(); }
