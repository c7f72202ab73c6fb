// Draws the title bar's built-in menu button look (resources/skinning/BITMAP/MENUBTN):
//   ostrel-menu-button <folder>
// A 51 x 20, 24-bit bitmap of three 17 x 20 cells side by side: normal, hot
// and pressed. Each cell is a rounded face with a vertical shade and a
// one-pixel edge; the corners outside the rounding are magenta (0xFF00FF),
// which the title bar keeps transparent. The painter stretches the middle of
// a cell (margins 8, 2, 8 and 4 pixels) to the item's size.

#include <cstdio>
#include <string>

#include "Bmp24Drawing.h"

namespace {

constexpr int kCellWidth = 17, kCellHeight = 20;

struct TCellColours {
    COLORREF top, bottom, edge;
};

// Normal: a faint face that lets the caption through in spirit; hot: a light
// raised face; pressed: a darker, sunken one.
constexpr TCellColours kCells[] = {
    {RGB(236, 240, 246), RGB(214, 221, 232), RGB(160, 172, 190)},
    {RGB(250, 252, 255), RGB(206, 224, 248), RGB(92, 140, 210)},
    {RGB(176, 198, 230), RGB(206, 222, 244), RGB(60, 104, 170)},
};

COLORREF Mix(COLORREF a, COLORREF b, int step, int steps) {
    auto channel = [&](int shift) {
        const int from = int(a >> shift & 0xFF), to = int(b >> shift & 0xFF);
        return COLORREF(from + (to - from) * step / steps) << shift;
    };
    return channel(0) | channel(8) | channel(16);
}

// The pixel's place against the rounded outline: outside, on the edge or inside.
enum class TPlace { Outside, Edge, Inside };

TPlace PlaceOf(int x, int y) {
    const int right = kCellWidth - 1, bottom = kCellHeight - 1;
    const int cx = x < 2 ? 2 - x : (x > right - 2 ? x - (right - 2) : 0);
    const int cy = y < 2 ? 2 - y : (y > bottom - 2 ? y - (bottom - 2) : 0);
    const int d = cx + cy;  // a corner cut of radius 2
    if (d > 2 + (cx && cy ? 1 : 0)) return TPlace::Outside;
    if (x == 0 || y == 0 || x == right || y == bottom || d >= 2) return TPlace::Edge;
    return TPlace::Inside;
}

HBITMAP MenuButton() {
    return DrawBmp24(3 * kCellWidth, kCellHeight, [](HDC dc) {
        for (int cell = 0; cell < 3; ++cell)
            for (int y = 0; y < kCellHeight; ++y)
                for (int x = 0; x < kCellWidth; ++x) {
                    const TCellColours& c = kCells[cell];
                    COLORREF colour = RGB(255, 0, 255);
                    switch (PlaceOf(x, y)) {
                        case TPlace::Outside: break;
                        case TPlace::Edge: colour = c.edge; break;
                        case TPlace::Inside: colour = Mix(c.top, c.bottom, y, kCellHeight - 1); break;
                    }
                    SetPixel(dc, cell * kCellWidth + x, y, colour);
                }
    });
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: ostrel-menu-button <folder>\n");
        return 2;
    }
    const HBITMAP bitmap = MenuButton();
    const bool saved = SaveBmp24(bitmap, std::string(argv[1]) + "/MENUBTN");
    DeleteObject(ToGdiObject(bitmap));
    return saved ? 0 : 1;
}
