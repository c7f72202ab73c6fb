#include "controls/XcEmbossedBitmaps.h"

#include "platform/ui/Brush.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/graphics/ImageList.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/imagelist/ImageList.h"

namespace {

// Where the source pixel is set, the brush; elsewhere the destination stays.
constexpr DWORD kXcPatternWhereSource = 0x00E20746;

// A monochrome mask in a memory DC of its own: the shape black, the rest white.
class TXcShapeMask {
public:
    TXcShapeMask(int width, int height)
        : width_(width), height_(height), dc_(CreateCompatibleDC(nullptr)),
          bitmap_(CreateBitmap(width, height, 1, 1, nullptr)), old_(SelectObject(dc_, ToGdiObject(bitmap_))) {}
    ~TXcShapeMask() {
        SelectObject(dc_, old_);
        DeleteObject(ToGdiObject(bitmap_));
        DeleteDC(dc_);
    }
    TXcShapeMask(const TXcShapeMask&) = delete;
    TXcShapeMask& operator=(const TXcShapeMask&) = delete;

    // Copies a DC whose pixels of Key are not the shape.
    void TakeFrom(HDC source, COLORREF key) {
        const COLORREF oldBack = SetBkColor(source, key);
        BitBlt(dc_, 0, 0, width_, height_, source, 0, 0, SRCCOPY);
        SetBkColor(source, oldBack);
    }
    // Blits the shape onto the DC at (X, Y) through a brush of Color.
    void Stamp(HDC dc, int x, int y, TColor color) const {
        const HBRUSH brush = CreateSolidBrush(ColorToRGB(color));
        const HGDIOBJ old = SelectObject(dc, ToGdiObject(brush));
        const COLORREF oldText = SetTextColor(dc, RGB(255, 255, 255));
        const COLORREF oldBack = SetBkColor(dc, RGB(0, 0, 0));
        BitBlt(dc, x, y, width_, height_, dc_, 0, 0, kXcPatternWhereSource);
        SetTextColor(dc, oldText);
        SetBkColor(dc, oldBack);
        SelectObject(dc, old);
        DeleteObject(ToGdiObject(brush));
    }

private:
    int width_, height_;
    HDC dc_;
    HBITMAP bitmap_;
    HGDIOBJ old_;
};

} // namespace

std::unique_ptr<TBitmap> CreateEmbossedBitmapEx(TBitmap* source, TColor key, TColor backColor, bool withHighlight,
                                                TColor shadow, TColor highlight) {
    const int width = source->Width(), height = source->Height();
    // A monochrome source copies bit for bit: its white is the key.
    TXcShapeMask mask(width, height);
    mask.TakeFrom(source->Canvas()->Handle(), ColorToRGB(key));

    auto result = std::make_unique<TBitmap>();
    result->SetSize(width, height);
    TCanvas* canvas = result->Canvas();
    canvas->Brush()->SetColor(backColor);
    canvas->FillRect({0, 0, width, height});
    if (withHighlight) mask.Stamp(canvas->Handle(), 1, 1, highlight);
    mask.Stamp(canvas->Handle(), 0, 0, shadow);
    return result;
}

std::unique_ptr<TBitmap> CreateEmbossedBitmap(TBitmap* source, TColor key) {
    return CreateEmbossedBitmapEx(source, key, key, true, clBtnShadow, clBtnHighlight);
}

std::unique_ptr<TBitmap> CreateStandardEmbossedBitmap(TBitmap* source, TColor key) {
    return CreateEmbossedBitmapEx(source, key, clBtnFace, true, clBtnShadow, clBtnHighlight);
}

void DrawImageEmbossed(TCustomImageList* images, TCanvas* canvas, int x, int y, int index, TColor shadow,
                       TColor highlight, bool withHighlight) {
    const int width = images->Width(), height = images->Height();
    // The list's mask drawn black on a white colour bitmap, then made monochrome.
    TBitmap drawn;
    drawn.SetSize(width, height);
    drawn.Canvas()->Brush()->SetColor(clWhite);
    drawn.Canvas()->FillRect({0, 0, width, height});
    ImageList_Draw(images->Handle(), index, drawn.Canvas()->Handle(), 0, 0, ILD_MASK);
    TXcShapeMask mask(width, height);
    mask.TakeFrom(drawn.Canvas()->Handle(), RGB(255, 255, 255));

    // The stamps select brushes of their own: the canvas keeps its brush.
    if (withHighlight) mask.Stamp(canvas->Handle(), x + 1, y + 1, highlight);
    mask.Stamp(canvas->Handle(), x, y, shadow);
}
