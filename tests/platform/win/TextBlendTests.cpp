// Antialiased text composited into 32-bit bitmaps, pixel for pixel against a
// plain reference: the glyphs' coverage merged by its maximum, each colour
// channel D (255 - c) + T c over 255 rounded, alpha 0 where covered, clipped
// to the rectangle and the bitmap.

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "TextFixture.h"

namespace {

// A face whose glyphs hold every kind of coverage: blank rows and columns,
// opaque runs, every level between, and an overlap of a pixel with each
// neighbour. Rows of odd code points are as wide as the glyph, those of even
// ones padded to whole blocks. U+2588 is 40 pixels wide, ideographs 14, the
// rest 7.
class TRampFace final : public IFontFace {
public:
    // Resolve ignores the request, so this name only labels the font and answers the interface
    // family; no lookup by name decides which face draws.
    static constexpr char16_t kName[] = u"Coverage Ramp";
    static constexpr int kAscent = 12, kDescent = 4, kUnderline = 2;

    TRampFace() {
        metrics_.height = kAscent + kDescent;
        metrics_.ascent = kAscent;
        metrics_.descent = kDescent;
        metrics_.aveCharWidth = 7;
        metrics_.maxCharWidth = 40;
        metrics_.underlinePosition = kUnderline;
        metrics_.lineThickness = 1;
        metrics_.family = kName;
    }
    const TFaceMetrics& Metrics() const noexcept override { return metrics_; }
    // U+2588 lies below 0x2E80 and would otherwise come out 7 wide, so it is tested first.
    int Advance(char32_t ch) override { return ch == U'\u2588' ? 40 : ch >= 0x2E80 ? 14 : 7; }
    // Builds a glyph's mask on first use and hands out the stored one afterwards. The returned
    // struct is a copy, but its coverage pointer leads into the vector kept in glyphs_, so it is
    // valid only as long as the face lives.
    TGlyphMask Glyph(char32_t ch) override {
        // A space has nothing to ink, yet the pen still moves by the 7 pixels Advance answers.
        if (ch == U' ') return TGlyphMask{};
        auto [at, added] = glyphs_.try_emplace(ch);
        TGlyphMask& g = at->second.mask;
        if (added) {
            // The box reaches one pixel past the advance on both sides. A 7-pixel glyph spans pen
            // - 1 to pen + 7; its column 0 stays blank, so ink runs from pen to pen + 7, and that
            // last column is also the first inked one of the next glyph.
            g.left = -1, g.top = -11, g.width = Advance(ch) + 2, g.height = 14;
            // Two row layouts on purpose: code that takes the width for the stride reads shifted
            // rows for even code points whose width is not a multiple of kGlyphBlock.
            g.stride = ch % 2 ? g.width : (g.width + kGlyphBlock - 1) / kGlyphBlock * kGlyphBlock;
            std::vector<uint8_t>& coverage = at->second.coverage;
            coverage.assign(size_t(g.stride) * size_t(g.height), 0);
            // The first and last rows and the first column keep the zeros of assign; the last
            // column is inked to make the overlap.
            for (int y = 1; y < g.height - 1; ++y)
                for (int x = 1; x < g.width; ++x) {
                    const uint32_t level = (ch * 37 + uint32_t(x) * 53 + uint32_t(y) * 91) & 0xFF;
                    // Row 6 is opaque all along, and elsewhere one pixel in five along a row is
                    // forced to 0, so runs of full, partial and no coverage lie side by side.
                    coverage[size_t(y) * g.stride + x] = y == 6 ? 255 : (ch + x + y) % 5 == 0 ? 0 : uint8_t(level);
                }
            // Taken only after assign has allocated. The vector is not touched again, so the
            // pointer stays good.
            g.coverage = coverage.data();
        }
        return g;
    }

private:
    struct TStored {
        TGlyphMask mask;
        std::vector<uint8_t> coverage;
    };
    TFaceMetrics metrics_;
    // A map, because its nodes stay put when others are added; masks handed out earlier keep
    // pointing at live coverage.
    std::map<char32_t, TStored> glyphs_;
};

class TRampEngine final : public IFontEngine {
public:
    std::shared_ptr<IFontFace> Resolve(const TFontRequest&) override { return face; }
    String InterfaceFamily() override { return TRampFace::kName; }
    // Shared with the reference, which reads the very masks that the code under test is given.
    const std::shared_ptr<TRampFace> face = std::make_shared<TRampFace>();
};

enum class TCall { DrawText, TextOut };

struct TBlendCase {
    const char* name;
    std::u16string text;
    RECT rect;
    COLORREF color;
    bool underline = false;
    UINT format = DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX;
    TCall call = TCall::DrawText;
};

constexpr int kWidth = 200, kHeight = 32;

// Every pixel different, alpha too.
uint32_t Background(int x, int y) {
    // Unsigned products wrap, so large coordinates are no problem; the shift on the next line
    // binds tighter than the xor.
    const uint32_t h = uint32_t(x) * 2654435761u ^ uint32_t(y) * 40503u;
    return h ^ h >> 13;
}

class TextBlendTest : public TextTest {
protected:
    void SetUp() override {
        TextTest::SetUp();
        SetFontEngine(engine_);
    }
    void TearDown() override {
        // The engine is taken out before the base class counts the live fonts.
        SetFontEngine(nullptr);
        TextTest::TearDown();
    }

    // The pixels the reference draws Text (as drawn, shortened already) with
    // its pen at (X, Baseline), clipped to the case's rectangle.
    std::vector<uint32_t> Reference(const TBlendCase& c, std::u16string_view text, int x, int baseline) {
        std::vector<int> coverage(size_t(kWidth) * kHeight, 0);
        auto cover = [&](int px, int py, int level) {
            // Both the rectangle and the bitmap limit the ink: for {-9, -6, 60, 14} the columns 0
            // to 59 and the rows 0 to 13 remain.
            if (px < std::max<LONG>(c.rect.left, 0) || px >= std::min<LONG>(c.rect.right, kWidth) ||
                py < std::max<LONG>(c.rect.top, 0) || py >= std::min<LONG>(c.rect.bottom, kHeight))
                return;
            int& at = coverage[size_t(py) * kWidth + px];
            // Where two glyphs meet with levels 200 and 90 the pixel gets 200, not their sum, and
            // is blended once.
            at = std::max(at, level);
        };
        int pen = x;
        for (char16_t ch : text) {
            const TGlyphMask g = engine_->face->Glyph(ch);
            for (int gy = 0; gy < g.height; ++gy)
                for (int gx = 0; gx < g.width; ++gx)
                    cover(pen + g.left + gx, baseline + g.top + gy, g.coverage[size_t(gy) * g.Stride() + gx]);
            pen += engine_->face->Advance(ch);
        }
        // The line runs from the first pen position to the last and goes through the same
        // coverage, so it is clipped like the glyphs and blended once where they meet.
        if (c.underline)
            for (int px = x; px < pen; ++px) cover(px, baseline + TRampFace::kUnderline, 255);
        const uint32_t t = Bgr(c.color);
        std::vector<uint32_t> expected(coverage.size());
        for (int py = 0; py < kHeight; ++py)
            for (int px = 0; px < kWidth; ++px) {
                const uint32_t d = Background(px, py);
                const uint32_t level = uint32_t(coverage[size_t(py) * kWidth + px]);
                // Even a level of 1 clears the alpha; an untouched pixel keeps the background's.
                uint32_t pixel = level ? 0 : d & 0xFF000000;
                for (int shift = 0; shift < 24; shift += 8) {
                    // Adding 127 rounds to nearest: D = 10, T = 0, c = 128 gives 1270 + 127 =
                    // 1397, over 255 is 5, where plain division would give 4. At level 0 the
                    // result is D itself.
                    const uint32_t mixed =
                        ((d >> shift & 0xFF) * (255 - level) + (t >> shift & 0xFF) * level + 127) / 255;
                    pixel |= mixed << shift;
                }
                expected[size_t(py) * kWidth + px] = pixel;
            }
        return expected;
    }

    std::shared_ptr<TRampEngine> engine_ = std::make_shared<TRampEngine>();
};

// Where the first mismatching pixel lies, or "" when every one matches.
std::string FirstDifference(TCanvas& canvas, const std::vector<uint32_t>& expected) {
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            if (canvas.At(x, y) != expected[size_t(y) * kWidth + x]) {
                char where[96];
                std::snprintf(where, sizeof where, "(%d, %d): %08X, expected %08X", x, y, canvas.At(x, y),
                              expected[size_t(y) * kWidth + x]);
                return where;
            }
    return "";
}

} // namespace

TEST_F(TextBlendTest, DrawnPixelsMatchTheReferenceBlend) {
    const std::u16string latin = u"output file name 输出文件 and more";
    const std::vector<TBlendCase> cases = {
        {"an ellipsis cut at 37 pixels from an odd x", latin, {3, 2, 40, 30}, RGB(0, 0, 0)},
        {"an ellipsis cut at 64 pixels", latin, {5, 0, 69, 20}, RGB(0, 0, 0)},
        {"an ellipsis cut at 101 pixels", latin, {7, 4, 108, 24}, RGB(10, 10, 10)},
        {"an ellipsis cut at 150 pixels", latin, {0, 1, 150, 31}, RGB(0, 0, 0)},
        {"ideographs", u"转换完成输出文件目录", {1, 1, 120, 21}, RGB(0, 0, 0)},
        {"mixed in colour", u"输出 file 名 x 文件 odd", {2, 0, 171, 20}, RGB(200, 30, 90)},
        {"coloured on colours", u"ABCDEFGHIJ abcdefghij", {9, 3, 190, 29}, RGB(20, 220, 140)},
        {"empty", u"", {0, 0, kWidth, kHeight}, RGB(0, 0, 0)},
        {"clipped by the bitmap's top left", latin, {-9, -6, 60, 14}, RGB(0, 0, 0)},
        {"clipped by the bitmap's right", latin, {150, 10, 260, 30}, RGB(90, 0, 0), false, DT_SINGLELINE | DT_NOPREFIX},
        {"clipped to a rectangle lower than the line", latin, {11, 4, 100, 12}, RGB(0, 0, 0)},
        {"one glyph wider than the rectangle", u"\u2588", {4, 2, 24, 22}, RGB(0, 0, 255), false,
         DT_SINGLELINE | DT_NOPREFIX},
        {"one glyph wider than the rectangle, shortened", u"\u2588x", {4, 2, 24, 22}, RGB(0, 0, 0)},
        {"fewer than eight pixels", u"i", {13, 0, 18, 16}, RGB(0, 0, 0), false, DT_SINGLELINE | DT_NOPREFIX},
        {"underlined", u"under line", {6, 0, 120, 20}, RGB(0, 0, 0), true},
        {"not underlined after underlined", u"under line", {6, 0, 120, 20}, RGB(0, 0, 0)},
        {"written at a point", latin, {5, 3, 133, 29}, RGB(40, 50, 60), false, 0, TCall::TextOut},
    };
    for (const TBlendCase& c : cases) {
        LOGFONTW lf = LogFont(TRampFace::kName, -16);
        lf.lfUnderline = c.underline;
        TTextCanvas canvas(kWidth, kHeight, lf);
        SetTextColor(canvas.dc, c.color);
        // Twice: the second drawing of a line reuses what the first made.
        for (int round = 0; round < 2; ++round) {
            // Painted anew each round, as the blend depends on what lies beneath.
            for (int y = 0; y < kHeight; ++y)
                for (int x = 0; x < kWidth; ++x) canvas.At(x, y) = Background(x, y);
            RECT r = c.rect;
            std::u16string drawn = c.text;
            int top = r.top;
            if (c.call == TCall::TextOut) {
                ExtTextOutW(canvas.dc, r.left, top, ETO_CLIPPED, &r, c.text.data(), UINT(c.text.size()), nullptr);
            } else {
                // DT_MODIFYSTRING may write up to four characters past the text, hence the spare
                // NULs; they also end the string for c_str below.
                std::u16string shortened = c.text + std::u16string(4, u'\0');
                RECT measured = r;
                // Only measures and shortens. It works on a copy of the rectangle, since
                // DT_CALCRECT overwrites it.
                DrawTextW(canvas.dc, shortened.data(), int(c.text.size()), &measured,
                          c.format | DT_CALCRECT | DT_MODIFYSTRING);
                drawn = shortened.c_str();
                // For {3, 2, 40, 30} this adds (28 - 16) / 2 = 6, so the line's top is 8 and its
                // baseline 20. A rectangle 8 high gives -4: the line starts above it and is
                // clipped.
                if (c.format & DT_VCENTER) top += (r.bottom - r.top - TRampFace::kAscent - TRampFace::kDescent) / 2;
                // Starts from the full text again, so the drawing call has to find the same
                // ellipsis by itself.
                std::u16string source = c.text;
                DrawTextW(canvas.dc, source.data(), int(source.size()), &r, c.format);
            }
            EXPECT_EQ(FirstDifference(canvas, Reference(c, drawn, c.rect.left, top + TRampFace::kAscent)), "")
                << c.name << (round ? ", drawn again" : "");
        }
    }
}
