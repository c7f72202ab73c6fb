#include "controls/XcThemes.h"

#include "platform/ui/Brush.h"

void FillControlBackground(TControl*, TCanvas* canvas, const TRect& rect, bool, TColor color) {
    TBrush* brush = canvas->Brush();
    const TColor saved = brush->Color();
    if (color != clDefault) brush->SetColor(color);
    canvas->FillRect(rect);
    brush->SetColor(saved);
}
