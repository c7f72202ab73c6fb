// Draws the shell's pictures (resources/app/BITMAP) as 32-bit bitmaps with
// alpha, and a contact sheet of all of them for looking at:
//   ostrel-shell-images <folder> [contact-sheet.png]
// The strips hold their images side by side in the order of
// src/app/program/ShellArtwork.h; SHELL_BANNER is the toolbar's 468 x 60 banner with
// the product's name, opaque.
//
// Every picture is drawn from shapes laid out on a grid of 16 units, so that
// the 16, 32 and 48 pixel sizes share their edges; each pixel is covered by
// 8 x 8 samples, which gives the edges their grey steps.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include <QGuiApplication>
#include <QImage>

#include "app/program/ShellArtwork.h"
#include "platform/win/backend/qt/QtFontEngine.h"
#include "platform/win/gdi/Bitmaps.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/text/Text.h"

namespace {

// --- Colours and the picture ---------------------------------------------------

struct TColor4 {
    // The ranges hold for colours passed in to draw with. TArtImage stores the same struct
    // premultiplied, so a value read with At must not be handed back as a colour to Blend.
    double r = 0, g = 0, b = 0, a = 0; // straight alpha, 0..1
};

constexpr TColor4 Hex(uint32_t rgb, double alpha = 1) {
    // Each byte is divided by 255.0, so 0x2D7FF9 becomes 45/255, 127/255 and 249/255, about 0.18,
    // 0.50 and 0.98.
    return {((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0, alpha};
}

// One palette for every picture: a blue for documents and lists, green for
// going on and adding, amber for pausing and editing, red for stopping and
// deleting, slate for devices, yellow for folders.
const TColor4 kShellWhite = Hex(0xFFFFFF);
const TColor4 kShellBlue = Hex(0x2D7FF9);
const TColor4 kShellBlueDark = Hex(0x1A5CC4);
const TColor4 kShellGreen = Hex(0x21A65B);
const TColor4 kShellAmber = Hex(0xF5A524);
const TColor4 kShellRed = Hex(0xE5484D);
const TColor4 kShellGrey = Hex(0x8B95A7);
const TColor4 kShellSlate = Hex(0x3C4658);
const TColor4 kShellFolder = Hex(0xF8C245);
const TColor4 kShellFolderBack = Hex(0xDC9B17);
const TColor4 kShellPaper = Hex(0xF4F7FC);
const TColor4 kShellPaperEdge = Hex(0x7C889C);
const TColor4 kShellPurple = Hex(0x8B5CF6);
const TColor4 kShellWood = Hex(0xF1D5A1);

// Premultiplied pixels, rows top down.
class TArtImage {
public:
    // The pixels start as all zeros, which is fully transparent, so whatever no shape covers stays
    // see-through in the saved picture.
    TArtImage(int width, int height) : width_(width), height_(height), pixels_(size_t(width) * size_t(height)) {}

    int Width() const noexcept { return width_; }
    int Height() const noexcept { return height_; }
    // There is no bounds check: x and y must lie inside the picture. The casts come before the
    // multiplication so that it is done in size_t.
    TColor4& At(int x, int y) { return pixels_[size_t(y) * size_t(width_) + size_t(x)]; }
    const TColor4& At(int x, int y) const { return pixels_[size_t(y) * size_t(width_) + size_t(x)]; }

    // Lays Color over the pixel with Coverage (0..1).
    void Blend(int x, int y, const TColor4& color, double coverage) {
        // The new colour is straight and is multiplied by its alpha here, while the stored pixel
        // already is. White at coverage 0.5 over an empty pixel stores 0.5 in all four channels,
        // which Pixel turns back into 0x80FFFFFF.
        TColor4& p = At(x, y);
        const double a = color.a * coverage;
        p = {color.r * a + p.r * (1 - a), color.g * a + p.g * (1 - a), color.b * a + p.b * (1 - a), a + p.a * (1 - a)};
    }
    // Takes away Coverage of what the pixel shows.
    void Erase(int x, int y, double coverage) {
        TColor4& p = At(x, y);
        // Scaling all four channels alike keeps their ratio to alpha, so a half erased edge pixel
        // keeps its hue and only becomes more transparent.
        p = {p.r * (1 - coverage), p.g * (1 - coverage), p.b * (1 - coverage), p.a * (1 - coverage)};
    }
    // A copy of Source with its top-left corner at (Left, Top).
    void Place(const TArtImage& source, int left, int top) {
        // This overwrites the pixels, alpha included, instead of blending them. Source has to fit
        // entirely inside this picture from (left, top).
        for (int y = 0; y < source.height_; ++y)
            for (int x = 0; x < source.width_; ++x) At(left + x, top + y) = source.At(x, y);
    }

    // 0xAARRGGBB, straight alpha.
    uint32_t Pixel(int x, int y) const {
        const TColor4& p = At(x, y);
        auto byte = [](double v) { return uint32_t(std::lround(std::clamp(v, 0.0, 1.0) * 255)); };
        // An empty pixel has to leave before the divisions by alpha below.
        if (p.a <= 0) return 0;
        return byte(p.a) << 24 | byte(p.r / p.a) << 16 | byte(p.g / p.a) << 8 | byte(p.b / p.a);
    }

private:
    int width_, height_;
    std::vector<TColor4> pixels_;
};

// Writes the picture as a BMP file of 32 bits (alpha kept) or 24 bits.
bool SaveBmp(const TArtImage& picture, const std::filesystem::path& path, int bitsPerPixel) {
    // The negative height asks for rows stored top down, in the order of TArtImage. At 32 bits a
    // row has no padding, so y * width + x finds the pixel directly.
    const HBITMAP bitmap = NewDibSection(picture.Width(), -picture.Height(), 32);
    BITMAP bm{};
    GetObjectW(ToGdiObject(bitmap), sizeof bm, &bm);
    auto* bits = static_cast<uint32_t*>(bm.bmBits);
    for (int y = 0; y < picture.Height(); ++y)
        for (int x = 0; x < picture.Width(); ++x) bits[size_t(y) * size_t(picture.Width()) + size_t(x)] = picture.Pixel(x, y);
    // The file bytes are built before the bitmap is deleted, because the pixels written above
    // belong to it.
    const std::vector<uint8_t> file = WriteBmp(bitmap, bitsPerPixel);
    DeleteObject(ToGdiObject(bitmap));
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
    // An empty result from WriteBmp counts as failure, and so does a stream that could not be
    // opened or written.
    return !file.empty() && bool(out);
}

// Writes the picture as a PNG file, for an image viewer.
bool SavePng(const TArtImage& picture, const char* path) {
    // ARGB32 is Qt's format with straight alpha, which is what Pixel returns; the premultiplied
    // format would show the soft edges wrongly.
    QImage image(picture.Width(), picture.Height(), QImage::Format_ARGB32);
    for (int y = 0; y < picture.Height(); ++y)
        for (int x = 0; x < picture.Width(); ++x) image.setPixel(x, y, picture.Pixel(x, y));
    return image.save(QString::fromLocal8Bit(path), "PNG");
}

// --- Shapes ------------------------------------------------------------------------

struct TPt {
    double x, y;
};

// Whether a point (in grid units) lies inside.
using TShape = std::function<bool(double x, double y)>;

TShape Circle(double cx, double cy, double r) {
    return [=](double x, double y) { return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r; };
}

TShape Box(double left, double top, double right, double bottom, double radius = 0) {
    return [=](double x, double y) {
        if (x < left || x > right || y < top || y > bottom) return false;
        // dx and dy measure how far the point lies outside the box shrunk by the radius, and are
        // both 0 away from the corners. For Box(1, 4, 15, 13.5, 1) the point (1.2, 4.2) gives 0.8
        // and 0.8; 1.28 is more than 1, so the corner is cut there. The radius should be at most
        // half the shorter side.
        const double dx = std::max({left + radius - x, 0.0, x - (right - radius)});
        const double dy = std::max({top + radius - y, 0.0, y - (bottom - radius)});
        return dx * dx + dy * dy <= radius * radius;
    };
}

// Even-odd rule.
TShape Polygon(std::vector<TPt> points) {
    return [points = std::move(points)](double x, double y) {
        bool inside = false;
        // j trails i by one and starts at the last point, which closes the outline without
        // repeating the first point.
        for (size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
            const TPt& a = points[i];
            const TPt& b = points[j];
            // The first test passes only for an edge whose ends lie on different sides of y, so
            // horizontal edges are skipped and the division by b.y - a.y is never by zero. The
            // second counts crossings to the right of the point; an odd number means inside.
            if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x) inside = !inside;
        }
        return inside;
    };
}

// A line through the points, Width wide, with round ends and joints.
TShape Stroke(std::vector<TPt> points, double width) {
    return [points = std::move(points), half = width / 2](double x, double y) {
        // Fewer than two points make no segment, so the shape is then empty.
        for (size_t i = 0; i + 1 < points.size(); ++i) {
            const TPt& a = points[i];
            const TPt& b = points[i + 1];
            const double vx = b.x - a.x, vy = b.y - a.y;
            // t is the place on the segment nearest to the point, and clamping it makes the round
            // ends. In a 1.6 wide stroke from (8, 4.2) to (8, 8.3), the point (8.5, 3.8) gets t =
            // 0 and a squared distance of 0.41, below 0.64, so it is inside. Neighbouring points
            // must differ, or this divides by zero.
            const double t = std::clamp(((x - a.x) * vx + (y - a.y) * vy) / (vx * vx + vy * vy), 0.0, 1.0);
            const double dx = x - (a.x + t * vx), dy = y - (a.y + t * vy);
            if (dx * dx + dy * dy <= half * half) return true;
        }
        return false;
    };
}

// Join touching parts of one colour with this instead of filling them one after the other. Two
// fills that each cover half of a shared edge pixel add up to 0.5 + 0.5 * 0.5 = 0.75 and leave a
// faint seam; a union counts its samples once.
TShape operator|(TShape a, TShape b) {
    return [a = std::move(a), b = std::move(b)](double x, double y) { return a(x, y) || b(x, y); };
}
// The hole is never painted, so what was drawn beneath shows through it. TCell::Erase is
// different: it removes what was already drawn.
TShape operator-(TShape a, TShape b) {
    return [a = std::move(a), b = std::move(b)](double x, double y) { return a(x, y) && !b(x, y); };
}

// Shape turned by Degrees (clockwise on screen) about (Cx, Cy).
TShape Turned(TShape shape, double degrees, double cx, double cy) {
    const double angle = degrees * std::numbers::pi / 180;
    const double c = std::cos(angle), s = std::sin(angle);
    // The sampled point is turned backwards and tested against the unturned shape. At 90 degrees
    // about (8, 8), the point (8, 15) is looked up at (15, 8), so what pointed right now points
    // down.
    return [shape = std::move(shape), c, s, cx, cy](double x, double y) {
        const double dx = x - cx, dy = y - cy;
        return shape(cx + dx * c + dy * s, cy - dx * s + dy * c);
    };
}

// Shape moved by (Dx, Dy).
TShape Moved(TShape shape, double dx, double dy) {
    // The offset is subtracted because the sampled point moves back to the shape, not the shape to
    // the point.
    return [=, shape = std::move(shape)](double x, double y) { return shape(x - dx, y - dy); };
}

// A star of Points spikes.
TShape Star(double cx, double cy, double outer, double inner, int points) {
    std::vector<TPt> corners;
    for (int i = 0; i < 2 * points; ++i) {
        // The corners alternate between the outer and inner radius, starting straight up since y
        // grows downwards. Star(11.5, 4.5, 4, 1.7, 5) has ten corners 36 degrees apart, the first
        // at (11.5, 0.5).
        const double angle = std::numbers::pi * i / points - std::numbers::pi / 2;
        const double r = i % 2 ? inner : outer;
        corners.push_back({cx + r * std::cos(angle), cy + r * std::sin(angle)});
    }
    return Polygon(std::move(corners));
}

// --- Drawing on a cell ---------------------------------------------------------------

constexpr int kShellSamples = 8;

// One cell of a picture: grid units map to Size / 16 pixels from (Left, Top).
class TCell {
public:
    // The cell keeps a reference, so the picture must outlive it, and the whole square from (left,
    // top) must lie inside the picture.
    TCell(TArtImage& picture, int left, int top, int size) : picture_(picture), left_(left), top_(top), size_(size) {}

    // Later fills lie over earlier ones, so the order of the calls in a painter is the stacking
    // order of its picture.
    void Fill(const TShape& shape, const TColor4& color) {
        Cover(shape, [&](int x, int y, double coverage) { picture_.Blend(x, y, color, coverage); });
    }
    void Erase(const TShape& shape) {
        Cover(shape, [&](int x, int y, double coverage) { picture_.Erase(x, y, coverage); });
    }

private:
    template <class Apply>
    void Cover(const TShape& shape, Apply apply) {
        // A unit is 1 pixel at size 16, 2 at 32 and 3 at 48. The loops stay within the cell, so
        // parts of a shape beyond 0..16 units are cut off and cannot spill into the next image of
        // a strip.
        const double unit = size_ / 16.0;
        for (int py = 0; py < size_; ++py)
            for (int px = 0; px < size_; ++px) {
                int inside = 0;
                for (int sy = 0; sy < kShellSamples; ++sy)
                    for (int sx = 0; sx < kShellSamples; ++sx)
                        inside += shape((px + (sx + 0.5) / kShellSamples) / unit, (py + (sy + 0.5) / kShellSamples) / unit);
                // The share of the 64 samples that fall inside is the coverage: 32 of them give
                // 0.5. Pixels without a hit are left untouched.
                if (inside) apply(left_ + px, top_ + py, double(inside) / (kShellSamples * kShellSamples));
            }
    }

    TArtImage& picture_;
    int left_, top_, size_;
};

using TPainter = std::function<void(TCell&)>;

// --- The pictures -------------------------------------------------------------------

// A round sign filled with Color and a white mark.
TPainter RoundSign(TColor4 color, TShape mark) {
    // The colour and the mark are captured by value, because the painter is called long after this
    // function has returned.
    return [=](TCell& cell) {
        cell.Fill(Circle(8, 8, 7.5), color);
        cell.Fill(mark, kShellWhite);
    };
}

TShape PlayMark() { return Polygon({{6, 4.5}, {6, 11.5}, {11.8, 8}}); }
TShape PauseMark() { return Box(4.8, 4.5, 7, 11.5, 0.4) | Box(9, 4.5, 11.2, 11.5, 0.4); }
TShape StopMark() { return Box(5, 5, 11, 11, 0.6); }
TShape CrossMark() { return Stroke({{5.4, 5.4}, {10.6, 10.6}}, 1.9) | Stroke({{10.6, 5.4}, {5.4, 10.6}}, 1.9); }
TShape CheckMark() { return Stroke({{4.6, 8.3}, {7, 10.7}, {11.4, 5.6}}, 1.9); }
TShape ClockMark() { return Stroke({{8, 4.2}, {8, 8.3}, {10.8, 10}}, 1.6); }

// A badge at the lower right, cut free from what lies beneath.
void Badge(TCell& cell, const TColor4& color, const TShape& mark) {
    // The erased circle is 0.7 units wider than the disc filled next, which leaves a transparent
    // ring around the badge, about 2 pixels at size 48. Call this after the picture beneath is
    // finished, or later fills would cover the ring.
    cell.Erase(Circle(11.5, 11.5, 4.5));
    cell.Fill(Circle(11.5, 11.5, 3.8), color);
    cell.Fill(mark, kShellWhite);
}
void PlusBadge(TCell& cell) {
    Badge(cell, kShellGreen, Box(9.4, 11, 13.6, 12) | Box(11, 9.4, 12, 13.6));
}

void Folder(TCell& cell) {
    // The tab and the back are one union. The front filled below starts at y = 6, so the back
    // stays visible as a strip from 4 to 6.
    cell.Fill(Box(1, 2.5, 7, 6, 1) | Box(1, 4, 15, 13.5, 1), kShellFolderBack);
    cell.Fill(Box(1, 6, 15, 13.5, 1), kShellFolder);
}

void OpenFolder(TCell& cell) {
    // The back ends at 14, one unit less than in Folder, as the slanted front reaches out to 15.6.
    // The front is filled last and hides the lower part of the white sheet.
    cell.Fill(Box(1, 2.5, 7, 6, 1) | Box(1, 4, 14, 13.5, 1), kShellFolderBack);
    cell.Fill(Box(3, 5, 13, 11), kShellWhite);
    cell.Fill(Polygon({{3.2, 7.5}, {15.6, 7.5}, {13.4, 13.5}, {0.8, 13.5}}) | Box(0.8, 12.5, 2, 13.5), kShellFolder);
}

// A page with a folded corner, moved by (Dx, Dy), with a play sign on it.
void VideoPage(TCell& cell, double dx = 0, double dy = 0) {
    // This captures the offsets by reference, which works because it is used only within this
    // call; Moved copies them into the shape.
    auto at = [&](TShape shape) { return Moved(std::move(shape), dx, dy); };
    // The outline is a larger page in the edge colour, and the paper filled over it leaves about
    // one unit showing on every side.
    cell.Fill(at(Polygon({{2.5, 1}, {10, 1}, {13.5, 4.5}, {13.5, 15}, {2.5, 15}})), kShellPaperEdge);
    cell.Fill(at(Polygon({{3.5, 2}, {9.6, 2}, {12.5, 4.9}, {12.5, 14}, {3.5, 14}})), kShellPaper);
    cell.Fill(at(Polygon({{9.5, 1.5}, {9.5, 5}, {13, 5}})), kShellPaperEdge);
    cell.Fill(at(Polygon({{4.8, 4.6}, {4.8, 9.4}, {9, 7}})), kShellBlue);
}

void TaskList(TCell& cell) {
    cell.Fill(Box(1.5, 1.5, 14.5, 14.5, 2), kShellBlue);
    for (const double y : {4.0, 7.5, 11.0}) {
        cell.Fill(Box(4, y, 5.5, y + 1.5, 0.3), kShellWhite);
        cell.Fill(Box(7, y, 12, y + 1.5, 0.3), kShellWhite);
    }
}

void TrashCan(TCell& cell) {
    // The cut-out reaches to 4, beyond the handle's lower edge at 3.5, so the handle is open
    // below; the lid then covers its feet.
    cell.Fill(Box(6, 1.2, 10, 3.5, 0.8) - Box(7.2, 2.2, 8.8, 4), kShellRed);
    cell.Fill(Box(2, 3, 14, 4.8, 0.6), kShellRed);
    cell.Fill(Polygon({{3.3, 6}, {12.7, 6}, {11.8, 15}, {4.2, 15}}), kShellRed);
    // The slots are erased, not painted, so the ground behind the icon shows through them.
    cell.Erase(Box(6, 8, 7.2, 13, 0.5) | Box(8.8, 8, 10, 13, 0.5));
}

void Pencil(TCell& cell) {
    // Drawn along the x axis, then turned to point at the lower left.
    auto turned = [](TShape shape) { return Turned(std::move(shape), -45, 8, 8); };
    cell.Fill(turned(Box(3, 6.2, 11.6, 9.8)), kShellAmber);
    cell.Fill(turned(Box(11.6, 6.2, 13, 9.8)), kShellGrey);
    cell.Fill(turned(Box(13, 6.2, 15.2, 9.8, 0.8)), kShellRed);
    cell.Fill(turned(Polygon({{3, 6.2}, {3, 9.8}, {0, 8}})), kShellWood);
    // The lead continues the slopes of the wood: at x = 1.1 the cone is 1.8 * 1.1 / 3 = 0.66 high
    // on each side of the axis, hence 7.35 and 8.65.
    cell.Fill(turned(Polygon({{1.1, 7.35}, {1.1, 8.65}, {0, 8}})), kShellSlate);
}

void Magnifier(TCell& cell) {
    // This clears a gap around the lens and handle in what was drawn before, so the painter has to
    // run after the picture it lies on.
    cell.Erase(Circle(10.5, 10.5, 4.6) | Stroke({{13, 13}, {15.2, 15.2}}, 3.6));
    cell.Fill(Circle(10.3, 10.3, 3.4) - Circle(10.3, 10.3, 2.1), kShellSlate);
    cell.Fill(Circle(10.3, 10.3, 2.1), Hex(0xBFD9FF));
    cell.Fill(Stroke({{12.8, 12.8}, {14.8, 14.8}}, 2), kShellSlate);
}

void Player(TCell& cell) {
    cell.Fill(Box(0.5, 2, 15.5, 12.5, 1.5), kShellSlate);
    cell.Fill(Box(2, 3.5, 14, 11, 0.5), Hex(0x55627A));
    cell.Fill(Polygon({{6.5, 4.8}, {6.5, 9.7}, {10.6, 7.25}}), kShellGreen);
    cell.Fill(Box(6, 12.5, 10, 14) | Box(4, 14, 12, 15, 0.5), kShellSlate);
}

void Gear(TCell& cell) {
    TShape teeth = Circle(8, 8, 5.2);
    // One tooth at the top is repeated every 45 degrees. Its lower end at 4 reaches into the disc,
    // whose top is at 2.8, so no gap opens between them. The hub is subtracted after the loop so
    // that it cuts through the finished union.
    for (int i = 0; i < 8; ++i) teeth = teeth | Turned(Box(6.6, 0.8, 9.4, 4, 0.6), i * 45.0, 8, 8);
    cell.Fill(teeth - Circle(8, 8, 2.3), kShellGrey);
}

void House(TCell& cell) {
    // The doorway is cut to 14.6, just past the wall's lower edge, so that it is open at the
    // bottom.
    cell.Fill(Box(3.2, 7, 12.8, 14.5, 0.5) - Box(6.5, 9.5, 9.5, 14.6, 0.4), kShellBlue);
    cell.Fill(Box(10.5, 2.5, 12.5, 6.5), kShellBlueDark);
    // The roof comes last to cover the foot of the chimney and the top of the wall.
    cell.Fill(Stroke({{1.5, 8.2}, {8, 2}, {14.5, 8.2}}, 2.2), kShellBlueDark);
}

void MagicWand(TCell& cell) {
    cell.Fill(Stroke({{2, 14}, {9.2, 6.8}}, 2.2), kShellSlate);
    cell.Fill(Stroke({{7.8, 8.2}, {9.2, 6.8}}, 2.2), kShellWhite);
    cell.Fill(Star(11.5, 4.5, 4, 1.7, 5), kShellAmber);
    cell.Fill(Star(4, 3.5, 2, 0.7, 4), kShellPurple);
    cell.Fill(Star(13.5, 11.5, 1.8, 0.6, 4), kShellPurple);
}

void MusicNote(TCell& cell) {
    // Each note head is turned about its own centre: the first box spans 2.4 to 7 and 10.5 to
    // 13.7, whose middle is (4.7, 12.1).
    cell.Fill(Turned(Box(2.4, 10.5, 7, 13.7, 1.6), -20, 4.7, 12.1) | Turned(Box(8.9, 9, 13.5, 12.2, 1.6), -20, 11.2, 10.6),
              kShellPurple);
    cell.Fill(Box(5.6, 3.5, 7, 12) | Box(12.1, 2, 13.5, 10.5), kShellPurple);
    cell.Fill(Polygon({{5.6, 3.5}, {13.5, 1}, {13.5, 3.6}, {5.6, 6.1}}), kShellPurple);
}

void FilmStrip(TCell& cell) {
    // This is a starting value for the union: it contains only the point (0, 0), which no sample
    // hits because samples lie in the middle of their squares.
    TShape holes = Box(0, 0, 0, 0);
    for (const double x : {2.2, 4.8, 7.4, 10.0, 12.6})
        holes = holes | Box(x, 3.6, x + 1.3, 4.9, 0.3) | Box(x, 11.1, x + 1.3, 12.4, 0.3);
    cell.Fill(Box(0.8, 2.5, 15.2, 13.5, 1.2) - holes, kShellSlate);
    cell.Fill(Box(2.2, 6, 13.8, 10, 0.5), kShellBlue);
}

void Disk(TCell& cell) {
    cell.Fill(Polygon({{1.5, 1.5}, {12, 1.5}, {14.5, 4}, {14.5, 14.5}, {1.5, 14.5}}), kShellBlue);
    cell.Fill(Box(4.5, 1.5, 11.5, 6, 0.5), Hex(0xD6E6FF));
    cell.Fill(Box(9, 2.5, 10.5, 5), kShellBlueDark);
    cell.Fill(Box(3.5, 8.5, 12.5, 14.5, 0.8), kShellWhite);
}

struct TStripPlan {
    const char16_t* resource;
    int size;
    // The position in the vector is the image's place in the strip, and so the index by which it
    // is found.
    std::vector<TPainter> images; // in index order
};

std::vector<TStripPlan> Strips() {
    const TPainter play = RoundSign(kShellGreen, PlayMark());
    const TPainter pause = RoundSign(kShellAmber, PauseMark());
    const TPainter stop = RoundSign(kShellRed, StopMark());

    // The slots start empty and are filled by index. Each index below the count needs a painter,
    // since calling an empty std::function in DrawStrip throws; a new index in the header
    // therefore needs a line here.
    std::vector<TPainter> explorer(kExplorerImageCount);
    explorer[eiCurrentRun] = TaskList;
    explorer[eiCategory] = Folder;
    explorer[eiOpenFolder] = OpenFolder;
    explorer[eiNewCategory] = [](TCell& c) { Folder(c); PlusBadge(c); };
    explorer[eiDelete] = TrashCan;
    explorer[eiProperties] = Pencil;
    // VideoPage needs a lambda because its default offsets are lost when a function is stored in a
    // TPainter; painters that take just the cell are assigned directly.
    explorer[eiOpenSource] = [](TCell& c) { VideoPage(c); };
    explorer[eiOpenConverted] = Player;
    explorer[eiExploreFile] = [](TCell& c) { Folder(c); Magnifier(c); };

    std::vector<TPainter> toolbar(kToolbarImageCount);
    toolbar[tiNewConversion] = [](TCell& c) {
        VideoPage(c);
        PlusBadge(c);
    };
    toolbar[tiStart] = play;
    toolbar[tiPause] = pause;
    toolbar[tiStop] = stop;
    toolbar[tiOptions] = Gear;
    toolbar[tiHome] = House;
    toolbar[tiAddEffect] = MagicWand;
    toolbar[tiEditEffect] = Pencil;
    toolbar[tiDelete] = TrashCan;
    toolbar[tiAddAudio] = [](TCell& c) { MusicNote(c); PlusBadge(c); };
    toolbar[tiAddVideo] = [](TCell& c) { FilmStrip(c); PlusBadge(c); };
    toolbar[tiNewBatch] = [](TCell& c) {
        // The rear page is drawn first, up and to the left, then the front page over it. The badge
        // comes last so that its ring is cut from both.
        VideoPage(c, -1.5, -1);
        VideoPage(c, 1, 0.5);
        PlusBadge(c);
    };
    toolbar[tiPlayer] = Player;
    toolbar[tiSaveAndExit] = Disk;

    std::vector<TPainter> list(kListImageCount);
    list[liRunning] = play;
    list[liPaused] = pause;
    list[liError] = RoundSign(kShellRed, CrossMark());
    list[liFinished] = RoundSign(kShellBlue, CheckMark());
    list[liWaiting] = RoundSign(kShellGrey, ClockMark());
    list[liStopped] = RoundSign(kShellSlate, StopMark());

    std::vector<TPainter> pictures(kPictureImageCount);
    pictures[piTaskFinished] = [](TCell& c) {
        VideoPage(c);
        Badge(c, kShellGreen, Stroke({{9.4, 11.6}, {11, 13.1}, {13.7, 10}}, 1.3));
    };

    return {{kExplorerImagesResource, 16, explorer}, {kToolbarImagesResource, 48, toolbar},
            {kListImagesResource, 16, list}, {kPictureImagesResource, 32, pictures}};
}

TArtImage DrawStrip(const TStripPlan& plan) {
    // The strip is one row: four images of size 16 make 64 x 16 pixels, with image 2 starting at x
    // = 32.
    TArtImage picture(plan.size * int(plan.images.size()), plan.size);
    for (size_t i = 0; i < plan.images.size(); ++i) {
        TCell cell(picture, int(i) * plan.size, 0, plan.size);
        plan.images[i](cell);
    }
    return picture;
}

// --- The banner ------------------------------------------------------------------------

constexpr int kBannerTextHeight = 30;

// The bold face of the CJK font the program is installed with.
HFONT NewBannerFont(int emHeight) {
    // A negative height sets the em height rather than the height of the whole line. The caller
    // owns the font and deletes it.
    return CreateFontW(-emHeight, 0, 0, 0, FW_BOLD, 0, 0, 0, 0, 0, 0, ANTIALIASED_QUALITY, 0, u"WenQuanYi Micro Hei");
}

// The coverage (0..1) of Text drawn in a picture of Width x Height at (X, Y)
// in the banner's font.
std::vector<double> TextCoverage(const std::u16string& text, int width, int height, int x, int y, int emHeight) {
    const HBITMAP bitmap = NewDibSection(width, -height, 32);
    const HDC dc = CreateCompatibleDC(nullptr);
    const HGDIOBJ oldBitmap = SelectObject(dc, ToGdiObject(bitmap));
    const HFONT font = NewBannerFont(emHeight);
    const HGDIOBJ oldFont = SelectObject(dc, ToGdiObject(font));
    // White text on an untouched black ground turns each pixel's brightness into the text's
    // coverage, so the bitmap has to start as zeros.
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(255, 255, 255));
    TextOutW(dc, x, y, text.c_str(), int(text.size()));
    // The old objects go back into the device context first, because a font or bitmap should not
    // be deleted while it is selected.
    SelectObject(dc, oldFont);
    SelectObject(dc, oldBitmap);
    DeleteObject(ToGdiObject(font));
    DeleteDC(dc);
    BITMAP bm{};
    GetObjectW(ToGdiObject(bitmap), sizeof bm, &bm);
    const auto* bits = static_cast<const uint32_t*>(bm.bmBits);
    std::vector<double> coverage(size_t(width) * size_t(height));
    // The smoothing is grey, so the colour channels agree and green alone is enough: 128 becomes
    // about 0.5.
    for (size_t i = 0; i < coverage.size(); ++i) coverage[i] = ((bits[i] >> 8) & 0xFF) / 255.0;
    DeleteObject(ToGdiObject(bitmap));
    return coverage;
}

// The width of Text in the banner's font.
int TextWidth(const std::u16string& text, int emHeight) {
    const HDC dc = CreateCompatibleDC(nullptr);
    const HFONT font = NewBannerFont(emHeight);
    const HGDIOBJ old = SelectObject(dc, ToGdiObject(font));
    SIZE size{};
    GetTextExtentPoint32W(dc, text.c_str(), int(text.size()), &size);
    SelectObject(dc, old);
    DeleteObject(ToGdiObject(font));
    DeleteDC(dc);
    return size.cx;
}

// A blue-to-teal band with soft rings at the right, the emblem (a play sign
// in a white disc) at the left and the product's name beside it.
TArtImage DrawBanner() {
    TArtImage banner(kShellBannerWidth, kShellBannerHeight);
    const TColor4 left = Hex(0x1D56C9), right = Hex(0x17A3B8);
    for (int y = 0; y < banner.Height(); ++y)
        for (int x = 0; x < banner.Width(); ++x) {
            // t runs from 0 in the first column to 1 in the last, and shade from 1 in the top row
            // to 0.88 in the bottom one. Alpha is set to 1 and Blend keeps it there, so the banner
            // can be saved without an alpha channel.
            const double t = double(x) / (banner.Width() - 1);
            const double shade = 1 - 0.12 * double(y) / (banner.Height() - 1);
            banner.At(x, y) = {(left.r + (right.r - left.r) * t) * shade, (left.g + (right.g - left.g) * t) * shade,
                               (left.b + (right.b - left.b) * t) * shade, 1};
        }
    // The rings and the emblem are drawn on cells of 60 pixels (3.75 pixels a unit).
    const TColor4 ring = Hex(0xFFFFFF, 0.10);
    // Each entry holds the cell's left edge in pixels, then the centre and radius in units; left
    // here is not the gradient's colour. The second cell ends at 408 + 60 = 468, the banner's
    // right edge. Rings larger than their cell are cut at its border.
    for (const auto& [left, cx, cy, r] : std::vector<std::array<double, 4>>{{360, 12, 4, 9}, {408, 6, 14, 7}}) {
        TCell cell(banner, int(left), 0, 60);
        cell.Fill(Circle(cx, cy, r) - Circle(cx, cy, r - 1.6), ring);
    }
    TCell emblem(banner, 8, 0, 60);
    emblem.Fill(Circle(8, 8, 6), kShellWhite);
    emblem.Fill(Polygon({{6.6, 5}, {6.6, 11}, {11.4, 8}}), Hex(0x1D56C9));

    const std::u16string name = kShellProductName;
    const int x = 72;
    // With a banner 60 high this gives (60 - 30) / 2 - 4 = 11.
    const int y = (kShellBannerHeight - kBannerTextHeight) / 2 - 4;
    const std::vector<double> coverage =
        TextCoverage(name, kShellBannerWidth, kShellBannerHeight, x, y, kBannerTextHeight);
    const std::vector<double> shadow =
        TextCoverage(name, kShellBannerWidth, kShellBannerHeight, x + 1, y + 2, kBannerTextHeight);
    for (int py = 0; py < banner.Height(); ++py)
        for (int px = 0; px < banner.Width(); ++px) {
            const size_t i = size_t(py) * size_t(banner.Width()) + size_t(px);
            // The shadow, one pixel right and two down, goes on before the name; the other way
            // round it would darken the white letters.
            banner.Blend(px, py, Hex(0x0B2A66, 0.35), shadow[i]);
            banner.Blend(px, py, kShellWhite, coverage[i]);
        }
    // 360 is where the first ring's cell begins, which leaves 288 pixels for the name. A longer
    // name only prints the warning and does not change the exit code.
    if (x + TextWidth(name, kBannerTextHeight) > 360) std::fprintf(stderr, "warning: the name runs into the rings\n");
    return banner;
}

// Every picture at four times its size on a light and on a dark ground, and
// the banner below, for looking at.
TArtImage DrawContactSheet(const std::vector<TArtImage>& strips, const TArtImage& banner) {
    constexpr int kZoom = 4, kGap = 8;
    int width = banner.Width() + 2 * kGap, height = kGap;
    for (const TArtImage& strip : strips) {
        width = std::max(width, strip.Width() * kZoom + 2 * kGap);
        // This sum must match how top advances below, or the drawing runs outside the sheet. A
        // strip 16 high takes 2 * (64 + 8) + 16 + 8 = 168 pixels.
        height += 2 * (strip.Height() * kZoom + kGap) + strip.Height() + kGap;
    }
    height += banner.Height() + kGap;
    TArtImage sheet(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) sheet.At(x, y) = Hex(0xFFFFFF);
    int top = kGap;
    for (const TArtImage& strip : strips) {
        for (const TColor4 ground : {Hex(0xFFFFFF), Hex(0x2B2B2B)}) {
            for (int y = 0; y < strip.Height() * kZoom; ++y)
                for (int x = 0; x < strip.Width() * kZoom; ++x) {
                    sheet.At(kGap + x, top + y) = ground;
                    // The integer division repeats each source pixel as a 4 x 4 block, so single
                    // pixels can be judged.
                    const TColor4& p = strip.At(x / kZoom, y / kZoom);
                    TColor4& q = sheet.At(kGap + x, top + y);
                    // The strip's pixel is premultiplied already, so its colour is added as it is
                    // and only the ground is scaled. The ground is opaque, hence the alpha of 1.
                    q = {p.r + q.r * (1 - p.a), p.g + q.g * (1 - p.a), p.b + q.b * (1 - p.a), 1};
                }
            top += strip.Height() * kZoom + kGap;
        }
        // At its own size on white too.
        for (int y = 0; y < strip.Height(); ++y)
            for (int x = 0; x < strip.Width(); ++x) {
                const TColor4& p = strip.At(x, y);
                sheet.At(kGap + x, top + y) = {p.r + (1 - p.a), p.g + (1 - p.a), p.b + (1 - p.a), 1};
            }
        top += strip.Height() + kGap;
    }
    sheet.Place(banner, kGap, top);
    return sheet;
}

// Each 16-bit unit is narrowed to a char, so this suits resource names made of ASCII characters
// only.
std::string AsciiName(const char16_t* name) { return std::string(name, name + std::char_traits<char16_t>::length(name)); }

} // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: ostrel-shell-images <folder> [contact-sheet.png]\n");
        return 2;
    }
    // This has to precede the application object, which picks its platform when constructed. It
    // lets the tool run without a display; the final 0 keeps a value the user has already set.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QGuiApplication application(argc, argv);
    // The font engine has to be in place before DrawBanner measures and draws the name.
    InstallQtFontEngine();
    const std::filesystem::path folder = std::filesystem::path(argv[1]) / "BITMAP";
    std::filesystem::create_directories(folder);
    bool ok = true;
    std::vector<TArtImage> strips;
    for (const TStripPlan& plan : Strips()) {
        strips.push_back(DrawStrip(plan));
        // Saving stands to the left of &&, so the remaining pictures are still written after one
        // has failed.
        ok = SaveBmp(strips.back(), folder / AsciiName(plan.resource), 32) && ok;
    }
    const TArtImage banner = DrawBanner();
    ok = SaveBmp(banner, folder / AsciiName(kShellBannerResource), 24) && ok;
    if (argc == 3) ok = SavePng(DrawContactSheet(strips, banner), argv[2]) && ok;
    if (!ok) std::fprintf(stderr, "ostrel-shell-images: could not write into %s\n", argv[1]);
    return ok ? 0 : 1;
}
