// Draws the system bitmaps the platform embeds (resources/platform/BITMAP)
// with the drawing layer's own frame controls, in the classic colours:
//   ostrel-system-bitmaps <folder>
// OBM_CHECKBOXES: 13 x 13 glyphs in four columns (unchecked, checked, pushed,
// pushed and checked) and three rows (check boxes, radio buttons, three-state
// boxes); OBM_COMBO: the drop-down arrow.

#include <cstdio>
#include <string>

#include "Bmp24Drawing.h"
#include "platform/win/system/SystemColors.h"

namespace {

HBITMAP CheckBoxes() {
    return DrawBmp24(52, 39, [](HDC dc) {
        const UINT kinds[] = {DFCS_BUTTONCHECK, DFCS_BUTTONRADIO, DFCS_BUTTON3STATE};
        const UINT states[] = {0, DFCS_CHECKED, DFCS_PUSHED, DFCS_PUSHED | DFCS_CHECKED};
        for (int row = 0; row < 3; ++row)
            for (int column = 0; column < 4; ++column) {
                RECT cell{column * 13, row * 13, column * 13 + 13, row * 13 + 13};
                FillRect(dc, &cell, GetSysColorBrush(COLOR_BTNFACE));
                DrawFrameControl(dc, &cell, DFC_BUTTON, kinds[row] | states[column]);
            }
    });
}

HBITMAP ComboArrow() {
    return DrawBmp24(7, 4, [](HDC dc) {
        const RECT all{0, 0, 7, 4};
        FillRect(dc, &all, GetSysColorBrush(COLOR_BTNFACE));
        for (int y = 0; y < 4; ++y) {
            const RECT line{y, y, 7 - y, y + 1};
            FillRect(dc, &line, GetSysColorBrush(COLOR_BTNTEXT));
        }
    });
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: ostrel-system-bitmaps <folder>\n");
        return 2;
    }
    const std::string folder = argv[1];
    bool ok = true;
    for (const auto& [name, bitmap] : {std::pair{"OBM_CHECKBOXES", CheckBoxes()}, std::pair{"OBM_COMBO", ComboArrow()}}) {
        ok = SaveBmp24(bitmap, folder + "/" + name) && ok;
        DeleteObject(ToGdiObject(bitmap));
    }
    return ok ? 0 : 1;
}
