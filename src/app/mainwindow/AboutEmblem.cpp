/*
 * Paints a small emblem from plain canvas shapes, back to front, so each later shape covers what
 * lies beneath it. The tiles, the strip and the arrow are placed as fractions of the control's
 * current size and follow its bounds, while the perforations keep fixed pixel sizes.
 */
#include "app/mainwindow/AboutEmblem.h"

#include <array>

#include "platform/ui/Canvas.h"

namespace {

constexpr TColor kEmblemTile = TColor(0x00B5742A);   // deep blue (BGR)
constexpr TColor kEmblemInner = TColor(0x00E0A050);  // light blue
constexpr TColor kEmblemStrip = TColor(0x00302820);  // near black
constexpr TColor kEmblemHoles = TColor(0x00F0F0F0);
constexpr TColor kEmblemPlay = TColor(0x0030C0FF);   // amber

} // namespace

TAboutEmblem::TAboutEmblem(TComponent* owner) : TGraphicControl(owner) { SetBounds(0, 0, 64, 64); }

void TAboutEmblem::Paint() {
    TCanvas* canvas = Canvas();
    const int w = Width(), h = Height();
    canvas->Pen()->SetColor(kEmblemTile);
    canvas->Brush()->SetColor(kEmblemTile);
    canvas->RoundRect(0, 0, w, h, w / 4, h / 4);
    canvas->Brush()->SetColor(kEmblemInner);
    canvas->Pen()->SetColor(kEmblemInner);
    canvas->RoundRect(w / 10, h / 10, w - w / 10, h - h / 10, w / 5, h / 5);

    // The film strip across the lower part, with its perforations.
    const int stripTop = h * 6 / 10, stripBottom = h * 8 / 10;
    canvas->Brush()->SetColor(kEmblemStrip);
    canvas->Pen()->SetColor(kEmblemStrip);
    canvas->Rectangle(w / 10, stripTop, w - w / 10, stripBottom);
    canvas->Brush()->SetColor(kEmblemHoles);
    canvas->Pen()->SetColor(kEmblemHoles);
    // Holes are 4 pixels wide with 4 between them, and one that would reach the strip's right end
    // is left out. At width 64 the strip runs from 6 to 58, and holes start at 9, 17, 25, 33, 41
    // and 49.
    for (int x = w / 10 + 3; x + 4 < w - w / 10; x += 8) {
        canvas->Rectangle(x, stripTop + 2, x + 4, stripTop + 5);
        canvas->Rectangle(x, stripBottom - 5, x + 4, stripBottom - 2);
    }

    // The play triangle with an arrow's tail.
    canvas->Brush()->SetColor(kEmblemPlay);
    canvas->Pen()->SetColor(kEmblemPlay);
    canvas->Rectangle(w * 2 / 10, h * 3 / 10, w * 5 / 10, h * 4 / 10);
    // The triangle's left edge lies where the tail ends. At 64 x 64 the points are (32, 9), (51,
    // 22) and (32, 35), which leaves it just above the strip's top at 38.
    const std::array<TPoint, 3> play = {TPoint{w * 5 / 10, h * 15 / 100}, TPoint{w * 8 / 10, h * 35 / 100},
                                        TPoint{w * 5 / 10, h * 55 / 100}};
    canvas->Polygon(play);
}
