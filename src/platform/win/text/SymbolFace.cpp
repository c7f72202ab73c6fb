// The symbol faces, drawn from shapes in a unit square (y down) and sampled
// 4x4 per pixel.
#include <cmath>
#include <map>
#include <mutex>
#include <span>
#include <vector>

#include "platform/win/text/BuiltinFaces.h"

namespace {

// Left and top edges count as inside, right and bottom ones do not, so adjoining rectangles share
// no point.
bool InRect(double x, double y, double l, double t, double r, double b) { return x >= l && x < r && y >= t && y < b; }

// A window outline with a thicker top edge (the caption).
bool WindowFrame(double x, double y, double l, double t, double r, double b) {
    constexpr double kEdge = 0.07, kCaption = 0.15;
    return InRect(x, y, l, t, r, b) && !InRect(x, y, l + kEdge, t + kCaption, r - kEdge, b - kEdge);
}

bool InTriangle(double x, double y, double ax, double ay, double bx, double by, double cx, double cy) {
    const auto side = [&](double px, double py, double qx, double qy) {
        return (qx - px) * (y - py) - (qy - py) * (x - px);
    };
    // The sign of each value tells on which side of an edge the point lies. The point is inside
    // unless the signs are mixed, so the corners may come in either winding, and points on an edge
    // count as inside.
    const double d1 = side(ax, ay, bx, by), d2 = side(bx, by, cx, cy), d3 = side(cx, cy, ax, ay);
    return !((d1 < 0 || d2 < 0 || d3 < 0) && (d1 > 0 || d2 > 0 || d3 > 0));
}

bool Inside(char32_t ch, double x, double y) {
    switch (ch) {
    case U'0': return InRect(x, y, 0.24, 0.66, 0.62, 0.78); // a window gone to the task bar
    case U'1': return WindowFrame(x, y, 0.2, 0.2, 0.8, 0.8);
    case U'2': {
        constexpr double l = 0.18, t = 0.4, r = 0.66, b = 0.84;
        // Within the front window's rectangle only its own frame is tested, so its empty middle
        // hides the rear window: (0.5, 0.59) lies on the rear one's bottom edge but stays blank.
        return InRect(x, y, l, t, r, b) ? WindowFrame(x, y, l, t, r, b) : WindowFrame(x, y, 0.36, 0.18, 0.84, 0.62);
    }
    case U'3': return InTriangle(x, y, 0.62, 0.22, 0.62, 0.78, 0.34, 0.5);
    case U'4': return InTriangle(x, y, 0.38, 0.22, 0.38, 0.78, 0.66, 0.5);
    case U'u': return InTriangle(x, y, 0.22, 0.36, 0.78, 0.36, 0.5, 0.64);
    case U'r': {
        constexpr double kHalfWidth = 0.08;
        if (!InRect(x, y, 0.22, 0.22, 0.78, 0.78)) return false;
        // The distances to the two diagonals of the unit square; the rectangle test above cuts off
        // the ends of the strokes.
        return std::abs(x - y) / std::sqrt(2.0) <= kHalfWidth || std::abs(x + y - 1) / std::sqrt(2.0) <= kHalfWidth;
    }
    }
    return false;
}

// The caption-button symbols of "Marlett", and the window buttons of
// "Webdings" (minimize, maximize, restore, close) drawn from the same shapes.
constexpr char32_t kMarlettSymbols[] = {U'0', U'1', U'2', U'3', U'4', U'r', U'u'};
constexpr char32_t kWebdingsSymbols[] = {U'0', U'1', U'2', U'r'};

class TSymbolFace : public IFontFace {
public:
    TSymbolFace(int em, std::span<const char32_t> symbols, const char16_t* family)
        : em_(em), symbols_(symbols.begin(), symbols.end()) {
        metrics_.height = em;
        metrics_.ascent = em;
        metrics_.aveCharWidth = em;
        metrics_.maxCharWidth = em;
        metrics_.fixedPitch = true;
        metrics_.family = family;
        // Rasterize reads em_, which the initializer list has already set. masks_ runs parallel to
        // symbols_ and does not change afterwards, so the pointers Glyph hands out hold as long as
        // the face.
        for (const char32_t symbol : symbols_) masks_.push_back(Rasterize(symbol));
    }

    const TFaceMetrics& Metrics() const noexcept override { return metrics_; }
    // A character without a symbol advances by the em too, though its glyph is empty.
    int Advance(char32_t) override { return em_; }

    TGlyphMask Glyph(char32_t ch) override {
        for (size_t i = 0; i < symbols_.size(); ++i)
            if (symbols_[i] == ch) return TGlyphMask{0, -em_, em_, em_, masks_[i].data()};
        return TGlyphMask{};
    }

private:
    std::vector<uint8_t> Rasterize(char32_t ch) const {
        constexpr int kSamples = 4;
        std::vector<uint8_t> mask(size_t(em_) * em_);
        for (int py = 0; py < em_; ++py)
            for (int px = 0; px < em_; ++px) {
                // Samples sit at the centres of a 4x4 grid in the pixel: at em_ 10, column 3 is
                // first sampled at x = (3 + 0.125) / 10 = 0.3125.
                int hits = 0;
                for (int sy = 0; sy < kSamples; ++sy)
                    for (int sx = 0; sx < kSamples; ++sx)
                        hits += Inside(ch, (px + (sx + 0.5) / kSamples) / em_, (py + (sy + 0.5) / kSamples) / em_);
                // 8 hits of 16 give 127, all 16 give 255.
                mask[size_t(py) * em_ + px] = uint8_t(hits * 255 / (kSamples * kSamples));
            }
        return mask;
    }

    int em_;
    TFaceMetrics metrics_;
    std::vector<char32_t> symbols_;
    std::vector<std::vector<uint8_t>> masks_;
};

// One face per size, made on first use.
class TSymbolFaces {
public:
    TSymbolFaces(std::span<const char32_t> symbols, const char16_t* family) : symbols_(symbols), family_(family) {}

    std::shared_ptr<IFontFace> At(int emHeight) {
        // The face is made under the lock, so threads asking for a new size at once share one face
        // instead of each rasterizing it. The map keeps every face it made.
        std::lock_guard lock(mutex_);
        auto& face = faces_[emHeight];
        if (!face) face = std::make_shared<TSymbolFace>(emHeight, symbols_, family_);
        return face;
    }

private:
    // Refers to the caller's array, which must outlive this object; both functions below pass
    // constants.
    std::span<const char32_t> symbols_;
    const char16_t* family_;
    std::mutex mutex_;
    std::map<int, std::shared_ptr<IFontFace>> faces_;
};

} // namespace

std::shared_ptr<IFontFace> SymbolFace(int emHeight) {
    static TSymbolFaces faces(kMarlettSymbols, kSymbolFaceName);
    return faces.At(emHeight);
}

std::shared_ptr<IFontFace> WebdingsFace(int emHeight) {
    static TSymbolFaces faces(kWebdingsSymbols, kWebdingsFaceName);
    return faces.At(emHeight);
}
