/*
 * Works out a window's non-client area from its styles and the system metrics. DefaultClientRect
 * cuts the client area out of the window rectangle, SetClientArea stores the one finally agreed
 * on, and FrameLayoutOf rebuilds the surrounding parts from that stored area. Hit testing and the
 * looks for the painter both start from this layout, so what is drawn and what is hit agree. A
 * change to the order or size of a part must be made in DefaultClientRect and FrameLayoutOf alike.
 */
#include "platform/win/nc/Frame.h"

#include <algorithm>

#include "platform/win/core/Tree.h"
#include "platform/win/menus/MenuBar.h"
#include "platform/win/nc/ScrollGeometry.h"
#include "platform/win/system/SystemMetrics.h"
#include "platform/win/toplevel/Defaults.h"

namespace {

// Right and bottom are exclusive, so an empty rectangle contains no point and a missing part is
// not hit.
bool Contains(const RECT& r, POINT pt) { return pt.x >= r.left && pt.x < r.right && pt.y >= r.top && pt.y < r.bottom; }
bool IsEmptyRect(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

// Classic widths: a sizing frame, else a dialog frame, else a border line.
int OuterFrame(const TWindow* w) {
    if (IsDecorated(w)) return 0;
    const DWORD style = w->style;
    // WS_CAPTION is WS_BORDER and WS_DLGFRAME together, so a sizable window with a caption gets
    // the sizing frame, while WS_THICKFRAME with WS_DLGFRAME alone falls through to the dialog
    // frame.
    if ((style & WS_THICKFRAME) && (style & (WS_DLGFRAME | WS_BORDER)) != WS_DLGFRAME)
        return GetSystemMetrics(SM_CXFRAME);
    if ((w->exStyle & WS_EX_DLGMODALFRAME) || (style & WS_DLGFRAME)) return GetSystemMetrics(SM_CXDLGFRAME);
    return style & WS_BORDER ? GetSystemMetrics(SM_CXBORDER) : 0;
}

// The two edges add up: with SM_CXBORDER 1 and SM_CXEDGE 2, a window having both loses 3 pixels on
// each side.
int InnerEdges(const TWindow* w) {
    return (w->exStyle & WS_EX_STATICEDGE ? GetSystemMetrics(SM_CXBORDER) : 0) +
           (w->exStyle & WS_EX_CLIENTEDGE ? GetSystemMetrics(SM_CXEDGE) : 0);
}

// The caption row of a window drawing its own caption: a small one for tool windows.
int CaptionHeight(const TWindow* w) {
    // Both bits of WS_CAPTION must be set; testing for a nonzero result would take a plain border
    // for a caption.
    if (IsDecorated(w) || (w->style & WS_CAPTION) != WS_CAPTION) return 0;
    return GetSystemMetrics(w->exStyle & WS_EX_TOOLWINDOW ? SM_CYSMCAPTION : SM_CYCAPTION);
}

// A minimized window that draws its own caption (a document window in its
// parent) shows the caption row in its frame and no client area.
bool IconicCaption(const TWindow* w) { return (w->style & WS_MINIMIZE) && CaptionHeight(w) > 0; }

void Deflate(RECT& r, int by) {
    r.left += by;
    r.top += by;
    r.right -= by;
    r.bottom -= by;
}

// A sizing edge's code for a point within Frame of the window's sides, HTNOWHERE
// elsewhere; the corners reach along each side as far as a caption button.
int SizingEdge(const RECT& window, POINT at, int frame) {
    const bool left = at.x < window.left + frame, right = at.x >= window.right - frame;
    const bool top = at.y < window.top + frame, bottom = at.y >= window.bottom - frame;
    if (!left && !right && !top && !bottom) return HTNOWHERE;
    // With frame 4 and SM_CXSIZE 18 the corner reaches 22 pixels: a point at (2, 15) from the top
    // left gives HTTOPLEFT, one at (2, 50) HTLEFT in a tall window.
    const int corner = frame + GetSystemMetrics(SM_CXSIZE);
    const bool nearLeft = at.x < window.left + corner, nearRight = at.x >= window.right - corner;
    const bool nearTop = at.y < window.top + corner, nearBottom = at.y >= window.bottom - corner;
    // Corners are tried before sides, since a point in a corner also lies on at least one side.
    if ((top || left) && nearTop && nearLeft) return HTTOPLEFT;
    if ((top || right) && nearTop && nearRight) return HTTOPRIGHT;
    if ((bottom || left) && nearBottom && nearLeft) return HTBOTTOMLEFT;
    if ((bottom || right) && nearBottom && nearRight) return HTBOTTOMRIGHT;
    if (top) return HTTOP;
    if (bottom) return HTBOTTOM;
    return left ? HTLEFT : HTRIGHT;
}

} // namespace

bool IsDecorated(const TWindow* w) noexcept {
    return IsTopLevel(w) && !w->ownFrame && (!(w->style & WS_POPUP) || (w->style & WS_CAPTION) == WS_CAPTION);
}

// Takes the parts off from the outside in: frame, caption, menu bar, inner edges, scroll bars. The
// order matters, because the menu bar's height depends on the width left inside the frame, and the
// scroll bars lie inside the inner edges.
RECT DefaultClientRect(const TWindow* w, const RECT& window) {
    RECT r = window;
    if (!(w->style & WS_MINIMIZE)) {
        Deflate(r, OuterFrame(w));
        r.top += CaptionHeight(w);
        r.top += MenuBarHeightFor(w, r.right - r.left); // the rows its items wrap into
        Deflate(r, InnerEdges(w));
        const int cx = GetSystemMetrics(SM_CXVSCROLL), cy = GetSystemMetrics(SM_CYHSCROLL);
        // A bar that does not fit takes no room, so the client area is not turned inside out.
        if ((w->style & WS_VSCROLL) && r.right - r.left >= cx) {
            if (w->exStyle & WS_EX_LEFTSCROLLBAR)
                r.left += cx;
            else
                r.right -= cx;
        }
        if ((w->style & WS_HSCROLL) && r.bottom - r.top >= cy) r.bottom -= cy;
    } else if (IconicCaption(w)) {
        // Leaves a client area of no height just below the caption. A minimized window without its
        // own caption row skips both branches and keeps the whole rectangle.
        Deflate(r, OuterFrame(w));
        r.top += CaptionHeight(w);
        r.bottom = r.top;
    }
    // A window smaller than its frame ends with an empty client area instead of a negative size.
    r.right = std::max(r.right, r.left);
    r.bottom = std::max(r.bottom, r.top);
    return r;
}

void SetClientArea(TWindow* w, const RECT& inParent) {
    // The side is remembered with the calculated area, so a later change of the style bit does not
    // move the bar away from the room made for it.
    w->leftScrollBar = (w->exStyle & WS_EX_LEFTSCROLLBAR) != 0;
    RECT& c = w->client;
    // From the parent's client coordinates to the window's own: an area starting at 110 in a
    // window at 100 starts at 10.
    c = RECT{inParent.left - w->rect.left, inParent.top - w->rect.top, inParent.right - w->rect.left,
             inParent.bottom - w->rect.top};
    c.right = std::max(c.right, c.left);
    c.bottom = std::max(c.bottom, c.top);
}

TFrameLayout FrameLayoutOf(const TWindow* w) {
    TFrameLayout l;
    l.window = RECT{0, 0, w->Width(), w->Height()};
    l.client = w->client;
    // The frame parts stay empty here; only the window and client rectangles are filled in.
    if ((w->style & WS_MINIMIZE) && !IconicCaption(w)) return l;
    const int frame = OuterFrame(w);
    const int captionBottom = frame + CaptionHeight(w);
    if (captionBottom > frame) l.caption = RECT{frame, frame, l.window.right - frame, captionBottom};
    if (w->style & WS_MINIMIZE) return l;
    // The same width DefaultClientRect measures with, so the items wrap into the same number of
    // rows in both.
    if (const int height = MenuBarHeightFor(w, l.window.right - 2 * frame)) {
        l.menu = RECT{frame, captionBottom, l.window.right - frame, captionBottom + height};
    }
    // The bars are placed against the stored client area, not recomputed from the styles, so they
    // follow an area that a WM_NCCALCSIZE answer has changed.
    const RECT& c = w->client;
    const int cx = GetSystemMetrics(SM_CXVSCROLL), cy = GetSystemMetrics(SM_CYHSCROLL);
    // Cuts a part off at the window's left, right and bottom, and turns one with nothing left into
    // the zero rectangle.
    const auto inside = [&](RECT r) {
        r.left = std::max(r.left, LONG{0});
        r.right = std::min(r.right, l.window.right);
        r.bottom = std::min(r.bottom, l.window.bottom);
        return IsEmptyRect(r) ? RECT{} : r;
    };
    // The vertical bar and the size box beside the client area, on its left
    // with WS_EX_LEFTSCROLLBAR (as the frame was calculated).
    const LONG barLeft = w->leftScrollBar ? c.left - cx : c.right;
    if (w->style & WS_VSCROLL) l.vertical = inside(RECT{barLeft, c.top, barLeft + cx, c.bottom});
    if (w->style & WS_HSCROLL) l.horizontal = inside(RECT{c.left, c.bottom, c.right, c.bottom + cy});
    if ((w->style & WS_VSCROLL) && (w->style & WS_HSCROLL))
        l.sizeBox = inside(RECT{barLeft, c.bottom, barLeft + cx, c.bottom + cy});
    return l;
}

TCaptionLook CaptionLookOf(const TWindow* w) {
    TCaptionLook look;
    look.bar = FrameLayoutOf(w).caption;
    if (IsEmptyRect(look.bar)) return look;
    const RECT& bar = look.bar;
    look.small = (w->exStyle & WS_EX_TOOLWINDOW) != 0;
    look.active = w->captionActive;
    look.maximized = (w->style & WS_MAXIMIZE) != 0;
    look.minimized = (w->style & WS_MINIMIZE) != 0;
    look.title = w->text;
    // With a 19-pixel bar and a 1-pixel border the row is 18; a button 14 high then starts 2
    // pixels below the bar's top.
    const int row = bar.bottom - bar.top - GetSystemMetrics(SM_CYBORDER); // the last row is the frame's
    int textRight = bar.right;
    if (w->style & WS_SYSMENU) {
        const int width = GetSystemMetrics(look.small ? SM_CXSMSIZE : SM_CXSIZE) - 2;
        const int height = GetSystemMetrics(look.small ? SM_CYSMSIZE : SM_CYSIZE) - 4;
        const LONG top = bar.top + (row - height) / 2;
        // Buttons are laid from the right: with the bar ending at 200 and width 16, close spans
        // 182 to 198, maximize 164 to 180 and minimize 148 to 164, which leaves the text up to
        // 146.
        const auto button = [&](LONG right) { return RECT{right - width, top, right, top + height}; };
        look.close = button(bar.right - 2);
        textRight = look.close.left;
        // Either style bit brings both boxes. The one the style lacks is still placed and hit, but
        // canMaximize or canMinimize is false and CommandOf gives 0 for it.
        const bool boxes = (w->style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX)) && !look.small;
        if (boxes) {
            look.canMaximize = (w->style & WS_MAXIMIZEBOX) != 0;
            look.canMinimize = (w->style & WS_MINIMIZEBOX) != 0;
            look.maximize = button(look.close.left - 2);
            look.minimize = button(look.maximize.left);
            textRight = look.minimize.left;
        } else if (w->exStyle & WS_EX_CONTEXTHELP) {
            // The help button shares its place with the boxes, so it appears only when there are
            // none, as in a tool window.
            look.help = button(look.close.left - 2);
            textRight = look.help.left;
        }
        if (!look.small) {
            const int icon = GetSystemMetrics(SM_CXSMICON);
            const LONG iconTop = bar.top + (row - icon) / 2;
            look.icon = RECT{bar.left + 2, iconTop, bar.left + 2 + icon, iconTop + icon};
            look.iconHandle = DefaultGetIcon(w, ICON_SMALL2);
            // The class icon is the fallback when the window gives none.
            if (!look.iconHandle && w->cls) look.iconHandle = w->cls->icon;
        }
    }
    // Must follow the button layout, as it copies the rectangle of the pressed button; a button
    // that is absent gives an empty one.
    switch (w->captionPressed) {
    case HTCLOSE: look.pressed = look.close; break;
    case HTMAXBUTTON: look.pressed = look.maximize; break;
    case HTMINBUTTON: look.pressed = look.minimize; break;
    case HTHELP: look.pressed = look.help; break;
    default: break;
    }
    const LONG textLeft = (IsEmptyRect(look.icon) ? bar.left : look.icon.right) + 2;
    // In a narrow window the buttons may reach past the text's start; the text rectangle then has
    // no width rather than a negative one.
    look.text = RECT{textLeft, bar.top, std::max(textLeft, LONG(textRight - 2)), bar.top + row};
    return look;
}

int IconicHeight(const TWindow* w) {
    // The style is tested here rather than the caption's height, but with the same conditions as
    // in CaptionHeight.
    if (IsDecorated(w) || (w->style & WS_CAPTION) != WS_CAPTION) return GetSystemMetrics(SM_CYMINIMIZED);
    return 2 * OuterFrame(w) + CaptionHeight(w);
}

TRegion FrameArea(const TWindow* w) { return TRegion(RECT{0, 0, w->Width(), w->Height()}) - TRegion(w->client); }

int DefaultHitTest(const TWindow* w, POINT pt) {
    // Layout rectangles start at the window's corner, so the screen point is moved there first.
    const RECT screen = ScreenRect(w);
    const POINT at{pt.x - screen.left, pt.y - screen.top};
    const TFrameLayout l = FrameLayoutOf(w);
    // A point cut away by the window's shape counts as outside, even within its rectangle.
    if (!Contains(l.window, at) || (w->shape && !w->shape->Contains(at.x, at.y))) return HTNOWHERE;
    if (Contains(l.client, at)) return HTCLIENT;
    if (Contains(l.vertical, at)) return HTVSCROLL;
    if (Contains(l.horizontal, at)) return HTHSCROLL;
    if (Contains(l.sizeBox, at)) return HTGROWBOX;
    if (Contains(l.menu, at)) return HTMENU;
    if (Contains(l.caption, at)) {
        const TCaptionLook caption = CaptionLookOf(w);
        if (Contains(caption.close, at)) return HTCLOSE;
        if (Contains(caption.maximize, at)) return HTMAXBUTTON;
        if (Contains(caption.minimize, at)) return HTMINBUTTON;
        if (Contains(caption.help, at)) return HTHELP;
        if (Contains(caption.icon, at)) return HTSYSMENU;
        return HTCAPTION;
    }
    // Maximized and minimized windows have no sizing edges. For a decorated window the frame is 0,
    // so no point inside matches an edge and the answer is HTBORDER.
    if ((w->style & WS_THICKFRAME) && !(w->style & (WS_MAXIMIZE | WS_MINIMIZE)))
        if (const int edge = SizingEdge(l.window, at, OuterFrame(w)); edge != HTNOWHERE) return edge;
    return HTBORDER;
}

TScrollBarLook ScrollBarLookOf(const TWindow* w, int bar) {
    const TFrameLayout l = FrameLayoutOf(w);
    const TScrollBarData& data = w->scroll[bar];
    TScrollBarLook look;
    look.vertical = bar == SB_VERT;
    look.bar = look.vertical ? l.vertical : l.horizontal;
    look.enabled = ScrollBarEnabled(w, bar);
    look.lineUpEnabled = look.enabled && !(data.disabled & ESB_DISABLE_LTUP);
    look.lineDownEnabled = look.enabled && !(data.disabled & ESB_DISABLE_RTDN);
    look.pressed = data.pressed;
    const RECT& r = look.bar;
    // During a drag the thumb is drawn at trackPos, while pos may still hold the old value.
    const TScrollMetrics m = MeasureScrollBar(look.vertical ? r.bottom - r.top : r.right - r.left, data,
                                              data.tracking ? data.trackPos : data.pos, look.enabled);
    if (m.thumb) {
        // The thumb's offset counts from the end of the first arrow; with an arrow of 16 and
        // offset 30 it starts 46 into the bar. A thumb of 0 leaves the rectangle empty.
        const int start = m.arrow + m.thumbOffset;
        look.thumb = look.vertical ? RECT{r.left, r.top + start, r.right, r.top + start + m.thumb}
                                   : RECT{r.left + start, r.top, r.left + start + m.thumb, r.bottom};
    }
    return look;
}

TFrameLook FrameLookOf(const TWindow* w) {
    TFrameLook look;
    const TFrameLayout l = FrameLayoutOf(w);
    look.window = l.window;
    look.client = l.client;
    if (!IsDecorated(w)) {
        const int frame = OuterFrame(w);
        // The frame kind is read back from the width OuterFrame chose. The style is checked too,
        // so that a dialog frame of equal width is not shown as a sizing one.
        look.thickFrame = frame == GetSystemMetrics(SM_CXFRAME) && (w->style & WS_THICKFRAME);
        look.dialogFrame = !look.thickFrame && frame == GetSystemMetrics(SM_CXDLGFRAME);
        look.border = frame == GetSystemMetrics(SM_CXBORDER);
    }
    look.staticEdge = (w->exStyle & WS_EX_STATICEDGE) != 0;
    look.clientEdge = (w->exStyle & WS_EX_CLIENTEDGE) != 0;
    // Decided by the laid-out rectangle, not the style, so a bar with no room is not drawn.
    look.hasVertical = !IsEmptyRect(l.vertical);
    look.hasHorizontal = !IsEmptyRect(l.horizontal);
    if (look.hasVertical) look.vertical = ScrollBarLookOf(w, SB_VERT);
    if (look.hasHorizontal) look.horizontal = ScrollBarLookOf(w, SB_HORZ);
    look.sizeBox = l.sizeBox;
    look.caption = CaptionLookOf(w);
    return look;
}

BOOL AdjustWindowRectEx(RECT* rect, DWORD style, BOOL menu, DWORD exStyle) {
    if (!rect) return FALSE;
    // A window of no parent is undecorated: the frame its style asks for counts.
    TWindow model;
    // State bits and scroll bars are dropped, so only the frame, caption and edges widen the
    // result.
    model.style = style & ~(WS_MINIMIZE | WS_MAXIMIZE | WS_VSCROLL | WS_HSCROLL);
    model.exStyle = exStyle;
    // Large enough that no part gets clamped; the differences between the two rectangles are then
    // the margins.
    const RECT window{0, 0, 0x4000, 0x4000};
    const RECT client = DefaultClientRect(&model, window);
    rect->left -= client.left;
    // With a 4-pixel frame, a 19-pixel caption and no edges, client.top is 23 and the top moves up
    // by 23. A menu counts as one row, however its items would wrap.
    rect->top -= client.top + (menu ? GetSystemMetrics(SM_CYMENU) : 0);
    rect->right += window.right - client.right;
    rect->bottom += window.bottom - client.bottom;
    return TRUE;
}
