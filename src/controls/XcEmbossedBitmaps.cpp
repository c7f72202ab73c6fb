#include "controls/XcEmbossedBitmaps.h"

#include "platform/ui/Brush.h"
#include "platform/ui/Canvas.h"
#include "platform/win/gdi/Gdi.h"

namespace {

// Where the source pixel is set, the brush; elsewhere the destination stays.
constexpr DWORD kXcPatternWhereSource = 0x00E20746;

// Blits a monochrome mask onto the canvas through the brush of Color.
void StampXcMask(TCanvas* canvas, int x, int y, int width, int height, HDC mask, TColor color) {
    const HDC dc = canvas->Handle();
    const HBRUSH brush = CreateSolidBrush(ColorToRGB(color));
    const HGDIOBJ old = SelectObject(dc, ToGdiObject(brush));
    SetTextColor(dc, RGB(255, 255, 255));
    SetBkColor(dc, RGB(0, 0, 0));
    BitBlt(dc, x, y, width, height, mask, 0, 0, kXcPatternWhereSource);
    SelectObject(dc, old);
    DeleteObject(ToGdiObject(brush));
}

} // namespace

std::unique_ptr<TBitmap> CreateEmbossedBitmap(TBitmap* source, TColor key) {
    const int width = source->Width(), height = source->Height();
    auto result = std::make_unique<TBitmap>();
    result->SetSize(width, height);
    TCanvas* canvas = result->Canvas();
    canvas->Brush()->SetColor(key);
    canvas->FillRect({0, 0, width, height});

    // The shape black on white: key pixels white.
    const HDC maskDc = CreateCompatibleDC(nullptr);
    const HBITMAP mask = CreateBitmap(width, height, 1, 1, nullptr);
    const HGDIOBJ old = SelectObject(maskDc, ToGdiObject(mask));
    const HDC sourceDc = source->Canvas()->Handle();
    const COLORREF oldBack = SetBkColor(sourceDc, ColorToRGB(key));
    BitBlt(maskDc, 0, 0, width, height, sourceDc, 0, 0, SRCCOPY);
    SetBkColor(sourceDc, oldBack);

    StampXcMask(canvas, 1, 1, width, height, maskDc, clBtnHighlight);
    StampXcMask(canvas, 0, 0, width, height, maskDc, clBtnShadow);
    SelectObject(maskDc, old);
    DeleteObject(ToGdiObject(mask));
    DeleteDC(maskDc);
    return result;
}
