// Draws the 14 x 12 glyphs of the file and directory edits' buttons
// (resources/controls/BITMAP), on the key colour fuchsia:
//   ostrel-folder-glyphs <folder>
// XcFilenameEditGLYPH: an opening folder with a curved arrow above it;
// XcDirectoryEditGLYPH: a closed folder.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/win/gdi/Bitmaps.h"
#include "platform/win/gdi/Gdi.h"

namespace {

// Turns two pictures written as text into 24-bit bitmap files. Each character becomes a colour, is
// set as a pixel on a DIB section through a memory device context, and the finished bitmap is
// encoded and written under the BITMAP subfolder. The sizes here and the text tables have to
// agree: a table needs at least kGlyphHeight rows, while a short row is filled up with the key
// colour.
constexpr int kGlyphWidth = 14;
constexpr int kGlyphHeight = 12;

// One character a pixel: '.' key, 'k' black, 'y' yellow, 'o' olive, 'w' white, 'b' navy.
COLORREF GlyphColor(char c) {
    // Any character outside the legend also becomes the key colour, so a typing slip in a table
    // shows up as a hole in the glyph.
    switch (c) {
    case 'k': return RGB(0, 0, 0);
    case 'y': return RGB(255, 255, 0);
    case 'o': return RGB(128, 128, 0);
    case 'w': return RGB(255, 255, 255);
    case 'b': return RGB(0, 0, 128);
    default: return RGB(255, 0, 255);
    }
}

const std::vector<std::string> kOpeningFolder = {
    ".........bbb..",
    "........b...b.",
    ".kkkk.......b.",
    "kwyyyk.....bbb",
    "kyyyykkkkk..b.",
    "kyyyyyyyyk....",
    "kyykkkkkkkkkk.",
    "kykoooooooook.",
    "kkoooooooook..",
    "kkooooooook...",
    "kkkkkkkkkk....",
    "..............",
};

const std::vector<std::string> kClosedFolder = {
    "..............",
    "..............",
    ".kkkk.........",
    "kwyyyk........",
    "kyyyykkkkkkkk.",
    "kywwwwwwwwwwk.",
    "kywyyyyyyyyyk.",
    "kywyyyyyyyyyk.",
    "kywyyyyyyyyyk.",
    "kyoooooooooyk.",
    "kkkkkkkkkkkkk.",
    "..............",
};

bool SaveGlyph(const std::vector<std::string>& rows, const std::filesystem::path& path) {
    // By the DIB convention a negative height means rows stored from the top down; drawing still
    // counts y from the top.
    const HBITMAP bitmap = NewDibSection(kGlyphWidth, -kGlyphHeight, 24);
    const HDC dc = CreateCompatibleDC(nullptr);
    const HGDIOBJ old = SelectObject(dc, ToGdiObject(bitmap));
    for (int y = 0; y < kGlyphHeight; ++y)
        for (int x = 0; x < kGlyphWidth; ++x)
            SetPixel(dc, x, y, GlyphColor(x < int(rows[size_t(y)].size()) ? rows[size_t(y)][size_t(x)] : '.'));
    // The bitmap is taken out of the device context before it is read and deleted, since GDI does
    // not delete a bitmap that is still selected.
    SelectObject(dc, old);
    DeleteDC(dc);
    const std::vector<uint8_t> file = WriteBmp(bitmap, 24);
    DeleteObject(ToGdiObject(bitmap));
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
    return !file.empty() && bool(out);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: ostrel-folder-glyphs <folder>\n");
        return 2;
    }
    const std::filesystem::path folder = std::filesystem::path(argv[1]) / "BITMAP";
    std::filesystem::create_directories(folder);
    // The second glyph is not attempted once the first has failed.
    const bool ok = SaveGlyph(kOpeningFolder, folder / "XcFilenameEditGLYPH") &&
                    SaveGlyph(kClosedFolder, folder / "XcDirectoryEditGLYPH");
    if (!ok) std::fprintf(stderr, "ostrel-folder-glyphs: could not write into %s\n", argv[1]);
    return ok ? 0 : 1;
}
