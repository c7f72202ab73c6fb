#include "controls/XcThemes.h"

#include "platform/ui/Brush.h"
#include "platform/win/text/Text.h"

void FillControlBackground(TControl*, TCanvas* canvas, const TRect& rect, bool, TColor color) {
    TBrush* brush = canvas->Brush();
    const TColor saved = brush->Color();
    if (color != clDefault) brush->SetColor(color);
    canvas->FillRect(rect);
    brush->SetColor(saved);
}

int DrawTextWithTheme(HDC dc, const String& text, TRect& rect, bool, UINT flags) {
    RECT r{rect.Left, rect.Top, rect.Right, rect.Bottom};
    const int height = DrawTextW(dc, text.data(), int(text.size()), &r, flags);
    if (flags & DT_CALCRECT) rect = {r.left, r.top, r.right, r.bottom};
    return height;
}

bool DrawImageWithAlpha(HIMAGELIST list, int index, HDC dc, int x, int y, UINT style, bool) {
    return ImageList_Draw(list, index, dc, x, y, style);
}

bool PaintsOnGlass(TControl*) { return false; }
