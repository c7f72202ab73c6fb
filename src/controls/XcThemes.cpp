/*
 * Paints control backgrounds, text and image-list pictures straight through the canvas and GDI.
 * The parent-background routines borrow the caller's DC and let the parent paint itself there,
 * while the others draw directly.
 */
#include "controls/XcThemes.h"

#include "controls/XcSavedDc.h"
#include "platform/ui/Brush.h"
#include "platform/ui/WinControl.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/text/Text.h"

void FillControlBackground(TControl*, TCanvas* canvas, const TRect& rect, bool, TColor color) {
    TBrush* brush = canvas->Brush();
    const TColor saved = brush->Color();
    if (color != clDefault) brush->SetColor(color);
    canvas->FillRect(rect);
    brush->SetColor(saved);
}

void EraseWithParentBackground(TControl* control, HDC dc, TPoint offset, const TRect& clip) {
    TWinControl* parent = control ? control->Parent() : nullptr;
    if (!parent) return;
    // Saved before the clip and origin change, so leaving the scope undoes both.
    TXcSavedDc saved(dc);
    // Clip first: its coordinates are those before the origin moves. With offset (10, 20), the
    // parent's point (10, 20) then lands where (0, 0) was.
    if (clip != kXcNoClipRect) IntersectClipRect(dc, clip.Left, clip.Top, clip.Right, clip.Bottom);
    OffsetWindowOrgEx(dc, offset.X, offset.Y, nullptr);
    parent->Perform(WM_ERASEBKGND, WPARAM(dc), LPARAM(dc));
}

void EraseWithParentBackground(TControl* control, HDC dc, const TRect& clip) {
    if (control) EraseWithParentBackground(control, dc, {control->Left(), control->Top()}, clip);
}

int DrawTextWithTheme(HDC dc, const String& text, TRect& rect, bool, UINT flags) {
    RECT r{rect.Left, rect.Top, rect.Right, rect.Bottom};
    const int height = DrawTextW(dc, text.data(), int(text.size()), &r, flags);
    // The caller's rectangle changes only when measuring; plain drawing leaves it alone.
    if (flags & DT_CALCRECT) rect = {r.left, r.top, r.right, r.bottom};
    return height;
}

bool DrawImageWithAlpha(HIMAGELIST list, int index, HDC dc, int x, int y, UINT style, bool) {
    return ImageList_Draw(list, index, dc, x, y, style);
}

bool PaintsOnGlass(TControl*) { return false; }
