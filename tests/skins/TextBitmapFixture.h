#pragma once
// Text in the built-in test face on small 32-bit bitmaps: every character is
// an 8 x 16 cell whose glyph is a solid box one pixel inside it, so where the
// ink falls is known. A reference drawing through the canvas tells which
// pixels a text covers; a skin manager with sections made to order gives the
// colours.

#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "platform/ui/Brush.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Font.h"
#include "platform/ui/graphics/Bitmap.h"
#include "platform/ui/graphics/Bitmap32Fixture.h"
#include "platform/win/text/FontEngine.h"
#include "platform/win/text/TextTypes.h"
#include "skins/SkinData.h"
#include "skins/SkinManager.h"

namespace skintest {

using graphicstest::Bitmap32;
using graphicstest::Pixel;
using graphicstest::Pixels;

// One line, '&' drawn as it is.
inline constexpr UINT kLine = DT_SINGLELINE | DT_NOPREFIX;

// A pf32bit bitmap filled with Pixel whose canvas has the test face.
inline std::unique_ptr<TBitmap> TestFaceBitmap(int width, int height, uint32_t pixel) {
    auto bitmap = Bitmap32(width, height, {pixel});
    bitmap->Canvas()->Font()->SetName(kTestFaceName);
    bitmap->Canvas()->Font()->SetHeight(-16);
    return bitmap;
}

// Which pixels of a Width x Height bitmap the text covers when drawn in Rect
// with the format: drawn black on white through the canvas.
inline std::vector<bool> InkOf(int width, int height, const String& text, TRect rect, UINT format) {
    auto reference = TestFaceBitmap(width, height, 0xFFFFFFFF);
    TCanvas* canvas = reference->Canvas();
    canvas->Brush()->SetStyle(bsClear);
    canvas->Font()->SetColor(0);
    String copy = text;
    canvas->TextRect(rect, copy, format);
    std::vector<bool> ink;
    for (uint32_t p : Pixels(*reference)) ink.push_back((p & 0x00FFFFFF) != 0x00FFFFFF);
    return ink;
}

// The pixel of a TColor with alpha 255.
inline uint32_t Opaque(TColor color) {
    const uint32_t c = uint32_t(color);
    return 0xFF000000u | (c & 0xFF) << 16 | (c & 0xFF00) | (c >> 16 & 0xFF);
}

// One section's colours for the normal and the hot state.
struct TSectionColors {
    TsFontColor normal, hot;
    TColor color = 0x808080;
    int states = 3;
};

// A manager with a loaded skin made of the sections given, in order.
inline std::unique_ptr<TsSkinManager> ManagerWith(const std::vector<TSectionColors>& sections) {
    auto manager = std::make_unique<TsSkinManager>(nullptr);
    for (const TSectionColors& s : sections) {
        TsGeneralData section;
        section.ClassName = u"SECTION" + String(std::u16string(1, char16_t(u'A' + manager->gd.size())));
        section.States = s.states;
        section.Props[0].FontColor = s.normal;
        section.Props[1].FontColor = s.hot;
        section.Props[0].Color = section.Props[1].Color = s.color;
        manager->gd.push_back(section);
    }
    return manager;
}

// "A" drawn at (4, 4) has its box over columns 5..10 and rows 5..18. The
// probes lie just outside it on each side, inside it, and on a corner no
// one-pixel shift reaches; Mask picks the bytes compared.
struct TProbes {
    uint32_t left, top, right, bottom, inside, corner;
    friend bool operator==(const TProbes&, const TProbes&) = default;
};

inline std::ostream& operator<<(std::ostream& out, const TProbes& p) {
    return out << std::hex << "left " << p.left << " top " << p.top << " right " << p.right << " bottom " << p.bottom
               << " inside " << p.inside << " corner " << p.corner << std::dec;
}

inline TProbes ProbeBox(TBitmap& bitmap, uint32_t mask = 0xFFFFFFFF) {
    return {Pixel(bitmap, 4, 10) & mask, Pixel(bitmap, 7, 4) & mask,   Pixel(bitmap, 11, 10) & mask,
            Pixel(bitmap, 7, 19) & mask, Pixel(bitmap, 7, 10) & mask, Pixel(bitmap, 4, 4) & mask};
}

} // namespace skintest
