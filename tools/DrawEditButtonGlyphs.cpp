// Draws the glyphs of the edit buttons (resources/skinning):
//   ostrel-edit-button-glyphs <folder>
// RCDATA/SF, SR, SD, SE and SC: 32-bit PNG images of 48 x 16 holding three
// 16 x 16 states side by side (normal, hot, pressed) of one glyph:
//   SF  a document; hot and pressed with a magnifier over it (choose a file)
//   SR  an open folder; hot and pressed with a green arrow (choose a folder)
//   SD  a calendar page (choose a date)
//   SE  a box with three dots (more)
//   SC  a pocket calculator
// The hot state is lighter, the pressed one darker and moved one pixel down
// and right. Outside the glyph every pixel is fully transparent.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <vector>

#include "RgbaPngFile.h"

namespace {

constexpr int kCell = 16;
constexpr int kWidth = kCell * 3;

struct TRgba {
    uint8_t r, g, b, a;
};

enum class TState { Normal, Hot, Pressed };

// One 16 x 16 cell being drawn, then placed into the strip.
class TCell {
public:
    TCell() : pixels_(size_t(kCell) * kCell, TRgba{0, 0, 0, 0}) {}

    void Put(int x, int y, TRgba c) {
        if (x < 0 || y < 0 || x >= kCell || y >= kCell) return;
        TRgba& p = pixels_[size_t(y) * kCell + size_t(x)];
        // Over what is there, by the new pixel's alpha.
        const int a = c.a, inv = 255 - a;
        const int outA = a + p.a * inv / 255;
        if (outA == 0) return;
        const auto mix = [&](int cv, int pv) { return uint8_t((cv * a + pv * p.a * inv / 255) / outA); };
        p = TRgba{mix(c.r, p.r), mix(c.g, p.g), mix(c.b, p.b), uint8_t(outA)};
    }
    void Fill(int l, int t, int r, int b, TRgba c) {
        for (int y = t; y < b; ++y)
            for (int x = l; x < r; ++x) Put(x, y, c);
    }
    void Frame(int l, int t, int r, int b, TRgba c) {
        for (int x = l; x < r; ++x) Put(x, t, c), Put(x, b - 1, c);
        for (int y = t + 1; y < b - 1; ++y) Put(l, y, c), Put(r - 1, y, c);
    }
    void Line(int x0, int y0, int x1, int y1, TRgba c) {
        const int steps = std::max(std::abs(x1 - x0), std::abs(y1 - y0));
        for (int i = 0; i <= steps; ++i) {
            const double t = steps ? double(i) / steps : 0.0;
            Put(int(std::lround(x0 + (x1 - x0) * t)), int(std::lround(y0 + (y1 - y0) * t)), c);
        }
    }
    // A ring of radius R around (cx, cy), antialiased, and its inside in Fill.
    void Ring(double cx, double cy, double radius, TRgba edge, TRgba fill) {
        for (int y = 0; y < kCell; ++y)
            for (int x = 0; x < kCell; ++x) {
                const double d = std::hypot(x + 0.5 - cx, y + 0.5 - cy);
                if (d < radius - 1.0) Put(x, y, fill);
                const double cover = 1.0 - std::min(1.0, std::abs(d - (radius - 0.5)));
                if (cover > 0) Put(x, y, TRgba{edge.r, edge.g, edge.b, uint8_t(edge.a * cover)});
            }
    }
    const TRgba& At(int x, int y) const { return pixels_[size_t(y) * kCell + size_t(x)]; }

private:
    std::vector<TRgba> pixels_;
};

// The colour in a state: lighter when hot, darker when pressed.
TRgba Shade(TRgba c, TState state) {
    const auto toward = [](uint8_t v, int target, int percent) { return uint8_t(v + (target - v) * percent / 100); };
    switch (state) {
    case TState::Hot: return TRgba{toward(c.r, 255, 30), toward(c.g, 255, 30), toward(c.b, 255, 30), c.a};
    case TState::Pressed: return TRgba{toward(c.r, 0, 25), toward(c.g, 0, 25), toward(c.b, 0, 25), c.a};
    case TState::Normal: break;
    }
    return c;
}

constexpr TRgba kInk{60, 66, 78, 255};
constexpr TRgba kPaper{250, 250, 246, 255};
constexpr TRgba kPaperShade{214, 218, 226, 255};

void DrawDocument(TCell& cell, TState state) {
    const TRgba ink = Shade(kInk, state), paper = Shade(kPaper, state);
    cell.Fill(3, 1, 13, 15, paper);
    cell.Line(3, 1, 9, 1, ink);
    cell.Line(3, 1, 3, 14, ink);
    cell.Line(3, 14, 12, 14, ink);
    cell.Line(12, 5, 12, 14, ink);
    cell.Line(9, 1, 12, 4, ink);
    cell.Line(9, 1, 9, 4, ink);
    cell.Line(9, 4, 12, 4, ink);
    for (int y : {6, 8, 10}) cell.Line(5, y, 10, y, Shade(kPaperShade, state));
    if (state == TState::Normal) return;
    // The magnifier: a lens with a handle, low on the right.
    cell.Ring(8.5, 8.5, 3.5, Shade(TRgba{40, 70, 120, 255}, state), Shade(TRgba{190, 220, 250, 200}, state));
    const TRgba handle = Shade(TRgba{120, 80, 40, 255}, state);
    cell.Line(11, 11, 14, 14, handle);
    cell.Line(11, 12, 13, 14, handle);
}

void DrawFolder(TCell& cell, TState state) {
    const TRgba edge = Shade(TRgba{150, 110, 30, 255}, state);
    const TRgba back = Shade(TRgba{226, 184, 80, 255}, state);
    const TRgba front = Shade(TRgba{248, 214, 120, 255}, state);
    // The back with its tab.
    cell.Fill(1, 4, 13, 14, back);
    cell.Fill(1, 3, 6, 4, back);
    cell.Frame(1, 4, 13, 14, edge);
    cell.Line(1, 3, 5, 3, edge);
    // The open front leaning out.
    for (int y = 7; y < 14; ++y) cell.Line(3 - (y - 7) / 3, y, 15 - (y - 7) / 3, y, front);
    cell.Line(3, 7, 15, 7, edge);
    cell.Line(15, 7, 13, 13, edge);
    cell.Line(1, 13, 13, 13, edge);
    if (state == TState::Normal) return;
    // A green arrow into the folder.
    const TRgba green = Shade(TRgba{40, 160, 60, 255}, state);
    cell.Line(8, 1, 8, 6, green);
    cell.Line(9, 1, 9, 6, green);
    cell.Line(6, 4, 8, 6, green);
    cell.Line(11, 4, 9, 6, green);
}

void DrawCalendar(TCell& cell, TState state) {
    const TRgba ink = Shade(kInk, state);
    cell.Fill(1, 2, 15, 15, Shade(kPaper, state));
    cell.Fill(1, 2, 15, 5, Shade(TRgba{200, 50, 50, 255}, state));
    cell.Frame(1, 2, 15, 15, ink);
    for (int x : {4, 11}) cell.Line(x, 1, x, 3, ink);
    const TRgba day = Shade(kPaperShade, state);
    for (int y = 6; y <= 12; y += 3)
        for (int x = 3; x <= 12; x += 3) cell.Fill(x, y, x + 2, y + 2, day);
    cell.Fill(9, 9, 11, 11, Shade(TRgba{200, 50, 50, 255}, state));
}

void DrawEllipsis(TCell& cell, TState state) {
    const TRgba ink = Shade(kInk, state);
    cell.Fill(1, 4, 15, 12, Shade(TRgba{232, 236, 242, 255}, state));
    cell.Frame(1, 4, 15, 12, ink);
    for (int x : {4, 7, 10}) cell.Fill(x, 8, x + 2, 10, ink);
}

void DrawCalculator(TCell& cell, TState state) {
    const TRgba ink = Shade(kInk, state);
    cell.Fill(3, 1, 13, 15, Shade(TRgba{170, 176, 190, 255}, state));
    cell.Frame(3, 1, 13, 15, ink);
    cell.Fill(5, 3, 11, 6, Shade(TRgba{200, 230, 190, 255}, state));
    cell.Frame(5, 3, 11, 6, ink);
    for (int y = 7; y <= 12; y += 2)
        for (int x = 5; x <= 9; x += 2) cell.Fill(x, y, x + 1, y + 1, Shade(kPaper, state));
    cell.Fill(5, 13, 10, 14, Shade(kPaper, state));
}

std::vector<uint8_t> DrawStrip(const std::function<void(TCell&, TState)>& draw) {
    std::vector<uint8_t> rgba(size_t(kWidth) * kCell * 4, 0);
    const TState states[3] = {TState::Normal, TState::Hot, TState::Pressed};
    for (int s = 0; s < 3; ++s) {
        TCell cell;
        draw(cell, states[s]);
        const int shift = states[s] == TState::Pressed ? 1 : 0;
        for (int y = 0; y + shift < kCell; ++y)
            for (int x = 0; x + shift < kCell; ++x) {
                const TRgba& p = cell.At(x, y);
                uint8_t* out = &rgba[(size_t(y + shift) * kWidth + size_t(s * kCell + x + shift)) * 4];
                out[0] = p.r, out[1] = p.g, out[2] = p.b, out[3] = p.a;
            }
    }
    return rgba;
}

bool SavePng(const std::filesystem::path& path, const std::vector<uint8_t>& rgba) {
    return SaveRgbaPng(path, rgba, kWidth, kCell);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: ostrel-edit-button-glyphs <folder>\n");
        return 2;
    }
    const std::filesystem::path folder = std::filesystem::path(argv[1]) / "RCDATA";
    std::filesystem::create_directories(folder);
    struct TGlyph {
        const char* name;
        void (*draw)(TCell&, TState);
    };
    const std::array<TGlyph, 5> glyphs{{{"SF", DrawDocument},
                                        {"SR", DrawFolder},
                                        {"SD", DrawCalendar},
                                        {"SE", DrawEllipsis},
                                        {"SC", DrawCalculator}}};
    bool ok = true;
    for (const TGlyph& glyph : glyphs) ok = SavePng(folder / glyph.name, DrawStrip(glyph.draw)) && ok;
    if (!ok) std::fprintf(stderr, "ostrel-edit-button-glyphs: could not write into %s\n", folder.c_str());
    return ok ? 0 : 1;
}
