/*
 * Draws the shell's small pictures in code instead of loading them. Each public function passes a
 * row of sign and tile colour pairs to AddTilePictures, which paints them side by side on one
 * strip in the list's picture size and adds the strip with a mask colour. TPictureSignPainter
 * draws one picture at its offset in the strip, scaling grid coordinates to pixels. The order of
 * the pairs decides the image indexes, so inserting or removing one shifts those after it.
 */
#include "app/ShellPictures.h"

#include <algorithm>
#include <array>
#include <vector>

#include "engine/ConversionSettings.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/graphics/Bitmap.h"
#include "platform/ui/graphics/ImageList.h"

namespace {

// Signs are drawn on a 48-unit grid scaled to the picture's size.
constexpr int kPictureSignGrid = 48;
// Pixels left in this colour become transparent, so no tile may use it.
constexpr TColor kPictureMask = clFuchsia;

// None stands for an empty place: it paints nothing but still takes up an index.
enum class TPictureSign { None, Plus, Play, Pause, Stop, House, Batch, Film, List, Folder, Cross, Check, Hourglass };

struct TTilePicture {
    TPictureSign sign;
    TColor tile;
};

class TPictureSignPainter {
public:
    // Left is the picture's offset in the strip in pixels, while Size is the side of the square
    // that the grid is scaled to.
    TPictureSignPainter(TCanvas& canvas, int left, int size) : canvas_(canvas), left_(left), size_(size) {}

    void Paint(const TTilePicture& picture) {
        // Leaves the strip's mask colour untouched, which makes the whole picture transparent.
        if (picture.sign == TPictureSign::None) return;
        canvas_.Brush()->SetColor(picture.tile);
        // The tile: a square with its corners cut.
        Shape({{8, 2}, {40, 2}, {46, 8}, {46, 40}, {40, 46}, {8, 46}, {2, 40}, {2, 8}});
        // Signs are white on the tile; a sign that needs the tile's colour again has to set the
        // brush itself, as Film does.
        canvas_.Brush()->SetColor(clWhite);
        switch (picture.sign) {
        case TPictureSign::None: break;
        case TPictureSign::Plus:
            Bar(20, 10, 28, 38);
            Bar(10, 20, 38, 28);
            break;
        case TPictureSign::Play: Shape({{16, 10}, {38, 24}, {16, 38}}); break;
        case TPictureSign::Pause:
            Bar(13, 11, 21, 37);
            Bar(27, 11, 35, 37);
            break;
        case TPictureSign::Stop: Bar(12, 12, 36, 36); break;
        case TPictureSign::House:
            Shape({{24, 8}, {40, 23}, {8, 23}});
            Bar(13, 23, 35, 39);
            break;
        case TPictureSign::Batch:
            // Three rows 5 units high with gaps of 4; the small plus to their right starts at 27,
            // one unit clear of the row ends at 26.
            for (int y : {11, 20, 29}) Bar(8, y, 26, y + 5);
            Bar(32, 24, 37, 40);
            Bar(27, 29, 42, 34);
            break;
        case TPictureSign::Film:
            Bar(8, 12, 40, 36);
            // Back to the tile's colour, so that the triangle looks cut out of the white frame.
            canvas_.Brush()->SetColor(picture.tile);
            Shape({{19, 17}, {31, 24}, {19, 31}});
            break;
        case TPictureSign::List:
            for (int y : {10, 21, 32}) Bar(9, y, 39, y + 6);
            break;
        case TPictureSign::Folder:
            Bar(8, 12, 22, 18);
            Bar(8, 16, 40, 38);
            break;
        case TPictureSign::Cross:
            // The two diagonals are separate shapes because Shape fills a single span per row and
            // would close the gaps between the arms.
            Shape({{10, 15}, {15, 10}, {38, 33}, {33, 38}});
            Shape({{33, 10}, {38, 15}, {15, 38}, {10, 33}});
            break;
        case TPictureSign::Check: Shape({{8, 25}, {14, 19}, {20, 26}, {35, 10}, {41, 16}, {20, 37}}); break;
        case TPictureSign::Hourglass:
            Shape({{12, 9}, {36, 9}, {24, 24}});
            Shape({{24, 24}, {36, 39}, {12, 39}});
            break;
        }
    }

private:
    // Multiplies before dividing to keep the fraction until the end: at size 16, 46 units give 46
    // * 16 / 48 = 15, whereas 16 / 48 first would give 0. The result is rounded down.
    int Unit(int units) const { return units * size_ / kPictureSignGrid; }
    int X(int units) const { return left_ + Unit(units); }
    int Y(int units) const { return Unit(units); }
    void Bar(int x1, int y1, int x2, int y2) { canvas_.FillRect(TRect{X(x1), Y(y1), X(x2), Y(y2)}); }
    // A convex shape filled row by row (the canvas fills rectangles only here).
    void Shape(std::initializer_list<std::array<int, 2>> corners) {
        // Each pixel row is filled from the leftmost to the rightmost point where its centre line
        // meets the outline. For Play at size 48, row 10 has its centre at 10.5: the vertical edge
        // gives 16, the sloping one 16 + 0.5 * 22 / 14 = 16.8, so pixel 16 alone is filled. Row 23
        // reaches 37.2 and fills pixels 16 to 36.
        std::vector<std::array<double, 2>> points;
        for (const auto& [x, y] : corners) points.push_back({double(X(x)), double(Y(y))});
        double top = points[0][1], bottom = points[0][1];
        for (const auto& point : points) {
            top = std::min(top, point[1]);
            bottom = std::max(bottom, point[1]);
        }
        for (int row = int(top); row < int(bottom); ++row) {
            const double y = row + 0.5;
            // Starting values that any crossing replaces; a row without crossings keeps left above
            // right and is not filled.
            double left = 1e9, right = -1e9;
            for (size_t i = 0; i < points.size(); ++i) {
                const auto& a = points[i];
                // The modulo joins the last corner to the first, so callers do not repeat the
                // starting corner.
                const auto& b = points[(i + 1) % points.size()];
                // Skips edges with both ends on the same side of the row's centre. Horizontal
                // edges are among them, so the division below never has a zero divisor.
                if ((a[1] <= y) == (b[1] <= y)) continue;
                const double x = a[0] + (y - a[1]) * (b[0] - a[0]) / (b[1] - a[1]);
                left = std::min(left, x);
                right = std::max(right, x);
            }
            // Adding 0.5 before truncating rounds to the nearest pixel, which works because the
            // coordinates are not negative.
            if (left < right) canvas_.FillRect(TRect{int(left + 0.5), row, int(right + 0.5), row + 1});
        }
    }

    TCanvas& canvas_;
    int left_;
    int size_;
};

// Pictures in order, as one strip split by the list.
void AddTilePictures(TImageList& list, std::initializer_list<TTilePicture> pictures) {
    // The width serves as the height too, so the list's pictures are expected to be square.
    const int size = list.Width();
    TBitmap strip;
    strip.SetSize(size * int(pictures.size()), size);
    TCanvas* canvas = strip.Canvas();
    // The mask colour goes down first, so the cut corners of the tiles and the empty places stay
    // transparent.
    canvas->Brush()->SetColor(kPictureMask);
    canvas->FillRect(TRect{0, 0, strip.Width(), size});
    int left = 0;
    for (const TTilePicture& picture : pictures) {
        TPictureSignPainter(*canvas, left, size).Paint(picture);
        left += size;
    }
    list.AddMasked(&strip, kPictureMask);
}

// Written blue, green, red like the other colours: kTileRed, 0x2B2BC8, has C8 as its red part.
constexpr TColor kTileGreen = TColor(0x2E8F3C);
constexpr TColor kTileBlue = TColor(0xE08C1C);
constexpr TColor kTileRed = TColor(0x2B2BC8);
constexpr TColor kTileOrange = TColor(0x2A77B5);
constexpr TColor kTileBrown = TColor(0x2B5A8A);
constexpr TColor kTileGrey = TColor(0x8A8A8A);
constexpr TColor kTilePurple = TColor(0x8E3C9A);
// Its clNone never reaches the brush, as Paint returns on the sign first.
constexpr TTilePicture kNoTilePicture{TPictureSign::None, clNone};

} // namespace

void AddToolbarPictures(TImageList& list) {
    // In a list that starts empty, Plus to Stop take indexes 0 to 3, House 5, Batch 11 and Film
    // 12; the empty places hold 4 and 6 to 10. At 48 pixels the 13 pictures make a strip 624 wide.
    AddTilePictures(list, {{TPictureSign::Plus, kTileGreen}, {TPictureSign::Play, kTileGreen}, {TPictureSign::Pause, kTileBlue}, {TPictureSign::Stop, kTileRed},
                       kNoTilePicture, {TPictureSign::House, kTileBrown}, kNoTilePicture, kNoTilePicture, kNoTilePicture, kNoTilePicture, kNoTilePicture,
                       {TPictureSign::Batch, kTileOrange}, {TPictureSign::Film, kTilePurple}});
}

void AddExplorerPictures(TImageList& list) { AddTilePictures(list, {{TPictureSign::List, kTileBlue}, {TPictureSign::Folder, kTileOrange}}); }

// Added to an empty list, each picture's index equals its status value, such as 2 for stError.
// Renumbering the statuses stops the build until the pictures are put in step.
void AddStatusPictures(TImageList& list) {
    // In the order of TAVTaskStatus.
    static_assert(int(stRunning) == 0 && int(stPaused) == 1 && int(stError) == 2 && int(stFinished) == 3 &&
                  int(stWaiting) == 4);
    AddTilePictures(list, {{TPictureSign::Play, kTileGreen}, {TPictureSign::Pause, kTileBlue}, {TPictureSign::Cross, kTileRed}, {TPictureSign::Check, kTileGreen},
                       {TPictureSign::Hourglass, kTileGrey}});
}

void AddAlertPicture(TImageList& list) { AddTilePictures(list, {{TPictureSign::Check, kTileGreen}}); }
