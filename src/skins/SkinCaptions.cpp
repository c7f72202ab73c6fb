#include "skins/SkinCaptions.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/ui/Brush.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Control.h"
#include "platform/ui/CustomControl.h"
#include "platform/ui/Font.h"
#include "platform/ui/graphics/Bitmap.h"
#include "platform/ui/graphics/PixelFormats.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/text/FontEngine.h"
#include "platform/win/text/Text.h"
#include "skins/Bitmap32Blend.h"
#include "skins/ColorShift.h"
#include "skins/Pixels32.h"
#include "skins/SkinData.h"
#include "skins/SkinManager.h"
#include "skins/WindowSkinningServices.h"

namespace {

using skins::TRows;

// The state record a painter reads: the hot one only when the section has it.
const TsGenState& StateOf(const TsGeneralData& section, bool hot) {
    return section.Props[hot && section.States > 1 ? 1 : 0];
}

// The text in Color on the canvas, with a transparent background, Rect moved by (Dx, Dy).
void DrawInColor(TCanvas* canvas, const String& text, TColor color, const TRect& rect, UINT format, int dx = 0,
                 int dy = 0) {
    canvas->Font()->SetColor(color);
    const HDC dc = CanvasTextDC(canvas);
    SetBkMode(dc, TRANSPARENT);
    TRect r{rect.Left + dx, rect.Top + dy, rect.Right + dx, rect.Bottom + dy};
    DrawTextOnDC(dc, text, r, format);
}

// The text in the four contour colours that are not -1, one pixel off to
// the left, up, right and down; Shift recolours each first.
template <class Shift>
void DrawContours(TCanvas* canvas, const String& text, const TsFontColor& font, const TRect& rect, UINT format,
                  Shift shift) {
    const struct {
        TColor color;
        int dx, dy;
    } sides[] = {{font.Left, -1, 0}, {font.Top, 0, -1}, {font.Right, 1, 0}, {font.Bottom, 0, 1}};
    for (const auto& side : sides)
        if (side.color != -1) DrawInColor(canvas, text, shift(side.color), rect, format, side.dx, side.dy);
}

// Unskinned disabled text: the highlight colour one pixel down-right, the shadow colour in place.
void DrawEmbossed(TCanvas* canvas, const String& text, const TRect& rect, UINT format) {
    DrawInColor(canvas, text, clBtnHighlight, rect, format, 1, 1);
    DrawInColor(canvas, text, clBtnShadow, rect, format);
}

// Every grey, so that a byte of the mask is its own grey level.
HPALETTE GreyPalette() {
    std::vector<RGBQUAD> greys(256);
    for (int i = 0; i < 256; ++i) greys[size_t(i)] = RGBQUAD{BYTE(i), BYTE(i), BYTE(i), 0};
    return PaletteOfColorTable(greys);
}

// Past this the mask of a glow is not made: far more than any caption
// needs, and small enough that its bitmaps can always be made.
constexpr long long kMaxMaskSide = 1 << 14;

// An empty 8-bit mask whose colour table is every grey.
std::unique_ptr<TBitmap> NewGreyMask(int width, int height) {
    auto mask = std::make_unique<TBitmap>();
    mask->SetPixelFormat(pf8bit);
    mask->SetPalette(GreyPalette());
    mask->SetSize(width, height);
    return mask;
}

// The text is drawn black on white into a 32-bit work bitmap and one colour
// byte of it copied into the mask: the same greys that drawing into the
// 8-bit mask itself gives (text there is composited in colour, then the
// nearest grey written), without a palette search for every pixel.
std::unique_ptr<TBitmap> MakeGlowMask(TFont* font, const String& text, int width, int height, int offset,
                                      const TRect& rect, int directions, int glowSize, UINT format) {
    const std::unique_ptr<TBitmap> work = CreateBmp32(width, height);
    TRows rows;
    if (!skins::Rows32(work.get(), rows)) return nullptr;
    for (int y = 0; y < rows.Height; ++y) std::memset(rows.Row(y), 255, size_t(rows.Width) * 4);
    TCanvas* canvas = work->Canvas();
    canvas->SetFont(font);
    canvas->Brush()->SetStyle(bsClear);
    const TRect inMask{offset, offset, offset + rect.Width(), offset + rect.Height()};
    const struct {
        int flag, dx, dy;
    } shifts[] = {{kGlowLeft, -1, 0}, {kGlowUp, 0, -1}, {kGlowRight, 1, 0}, {kGlowDown, 0, 1}};
    for (const auto& s : shifts)
        if (directions & s.flag) DrawInColor(canvas, text, clBlack, inMask, format, s.dx, s.dy);
    DrawInColor(canvas, text, clBlack, inMask, format);

    auto mask = NewGreyMask(width, height);
    CopyBitmapChannel(work.get(), mask.get(), 1, ccToByteBitmap);
    BlurBitmap8(mask.get(), glowSize);
    return mask;
}

// Everything a glow mask is made of: the text, the font's description (the
// work canvas takes no more of it), the rectangle's size, the directions,
// the glow size and the format.
struct TGlowMaskKey {
    String text, face;
    int fontHeight = 0;
    TFontStyles style;
    TFontCharset charset = 0;
    TFontPitch pitch = fpDefault;
    uint32_t fontGeneration = 0;
    int width = 0, height = 0, directions = 0, glowSize = 0;
    UINT format = 0;
    bool operator==(const TGlowMaskKey&) const = default;
};

struct TKeptGlowMask {
    TGlowMaskKey key;
    std::vector<uint8_t> bytes; // rows top down
};

// The last masks made, the latest first: captions come again (the same
// button text across a dialog, every paint of a control that keeps no mask
// of its own), and making one draws the text five times and blurs it.
constexpr size_t kGlowMasksKept = 16;

// The bytes of the glow mask, kept or made now; null when it cannot be made.
// They stay until the next call.
const std::vector<uint8_t>* GlowMaskBytes(TFont* font, const String& text, int width, int height, int offset,
                                          const TRect& rect, int directions, int glowSize, UINT format) {
    thread_local std::vector<TKeptGlowMask> kept;
    TGlowMaskKey key{text,         font->Name(), font->Height(), font->Style(), font->Charset(), font->Pitch(),
                     FontEngineGeneration(), width, height, directions, glowSize, format};
    const auto found = std::find_if(kept.begin(), kept.end(), [&key](const TKeptGlowMask& k) { return k.key == key; });
    if (found != kept.end()) {
        std::rotate(kept.begin(), found, found + 1);
        return &kept.front().bytes;
    }
    const auto mask = MakeGlowMask(font, text, width, height, offset, rect, directions, glowSize, format);
    TRows rows;
    if (!mask || !skins::RowsOf(mask.get(), rows)) return nullptr;
    TKeptGlowMask made{std::move(key), std::vector<uint8_t>(size_t(width) * size_t(height))};
    for (int y = 0; y < height; ++y)
        std::memcpy(made.bytes.data() + std::ptrdiff_t(y) * width, rows.Row(y), size_t(width));
    if (kept.size() == kGlowMasksKept) kept.pop_back();
    kept.insert(kept.begin(), std::move(made));
    return &kept.front().bytes;
}

// The rows of Width-byte mask bytes.
TRows RowsOfBytes(const std::vector<uint8_t>& bytes, int width) {
    return TRows{const_cast<uint8_t*>(bytes.data()), width, width, int(bytes.size() / size_t(width))};
}

// A mask bitmap holding the bytes.
std::unique_ptr<TBitmap> MaskOfBytes(const std::vector<uint8_t>& bytes, int width) {
    const TRows from = RowsOfBytes(bytes, width);
    auto mask = NewGreyMask(width, from.Height);
    TRows rows;
    if (!skins::RowsOf(mask.get(), rows)) return nullptr;
    for (int y = 0; y < from.Height; ++y) std::memcpy(rows.Row(y), from.Row(y), size_t(width));
    return mask;
}

// The blur's weights: a Gaussian of the radius over -100..100, its tails cut
// while what they hold together stays below 1/510, normalised again.
std::vector<double> BlurKernel(int radius) {
    constexpr int kHalf = 100;
    double weights[2 * kHalf + 1];
    double sum = 0;
    for (int i = 0; i <= 2 * kHalf; ++i) {
        const double d = double(i - kHalf) / radius;
        weights[i] = std::exp(-d * d / 2);
        sum += weights[i];
    }
    for (double& w : weights) w /= sum;
    int half = kHalf;
    double cut = 0;
    while (half > 1 && cut + 2 * weights[kHalf + half] < 1.0 / 510) {
        cut += 2 * weights[kHalf + half];
        --half;
    }
    std::vector<double> kernel(weights + kHalf - half, weights + kHalf + half + 1);
    sum = 0;
    for (double w : kernel) sum += w;
    for (double& w : kernel) w /= sum;
    return kernel;
}

// The weights in whole parts of kBlurUnit: the outer ones rounded, the centre
// taking what is left, so that they add up exactly and a flat line stays
// flat. Every weight is below the unit, and a byte times the unit fits 32
// bits with room for the whole sum.
constexpr uint32_t kBlurUnit = 1u << 16;

struct TBlurWeights {
    int half = 0;
    std::vector<uint16_t> outer; // outer[i]: the weight at distance half - i from the centre
    uint16_t centre = 0;
};

TBlurWeights MakeBlurWeights(int radius) {
    const std::vector<double> kernel = BlurKernel(radius);
    TBlurWeights weights;
    weights.half = int(kernel.size() / 2);
    uint32_t outer = 0;
    for (int i = 0; i < weights.half; ++i) {
        weights.outer.push_back(uint16_t(std::lround(kernel[size_t(i)] * kBlurUnit)));
        outer += 2u * weights.outer.back();
    }
    weights.centre = uint16_t(kBlurUnit - outer);
    return weights;
}

// A caption's glow blurs every mask with the same radius: the last weights are kept.
const TBlurWeights& BlurWeightsOf(int radius) {
    thread_local int lastRadius = 0;
    thread_local TBlurWeights last;
    if (radius != lastRadius) {
        last = MakeBlurWeights(radius);
        lastRadius = radius;
    }
    return last;
}

// One line of outputs from the inputs at each distance: the two inputs at the
// same distance added before their weight, exactly, then the sums truncated.
// Both loops run over contiguous values and vectorise.
template <class Source>
void BlurLine(const TBlurWeights& weights, int n, Source source, uint32_t* sums, uint8_t* out) {
    const uint8_t* middle = source(0);
    for (int x = 0; x < n; ++x) sums[x] = uint32_t(weights.centre) * middle[x];
    for (int i = 0; i < weights.half; ++i) {
        const uint32_t w = weights.outer[size_t(i)];
        const int distance = weights.half - i;
        const uint8_t* before = source(-distance);
        const uint8_t* after = source(distance);
        for (int x = 0; x < n; ++x) sums[x] += w * uint32_t(before[x] + after[x]);
    }
    for (int x = 0; x < n; ++x) out[x] = uint8_t(sums[x] >> 16);
}

// Every row convolved along itself, the ends repeated beyond it.
void BlurRows(const TRows& rows, const TBlurWeights& weights) {
    const int half = weights.half, n = rows.Width;
    std::vector<uint8_t> padded(size_t(n) + 2 * size_t(half));
    std::vector<uint32_t> sums(static_cast<size_t>(n));
    for (int y = 0; y < rows.Height; ++y) {
        uint8_t* line = rows.Row(y);
        std::fill_n(padded.begin(), half, line[0]);
        std::copy_n(line, n, padded.begin() + half);
        std::fill_n(padded.begin() + half + n, half, line[n - 1]);
        const uint8_t* centre = padded.data() + half;
        BlurLine(weights, n, [centre](int d) { return centre + d; }, sums.data(), line);
    }
}

// Every column convolved along itself, the ends repeated beyond it; the
// columns are read from a copy, so each is replaced only once finished.
void BlurColumns(const TRows& rows, const TBlurWeights& weights) {
    const int n = rows.Width, last = rows.Height - 1;
    std::vector<uint8_t> source(size_t(n) * size_t(rows.Height));
    for (int y = 0; y <= last; ++y) std::copy_n(rows.Row(y), n, source.begin() + std::ptrdiff_t(y) * n);
    std::vector<uint32_t> sums(static_cast<size_t>(n));
    for (int y = 0; y <= last; ++y) {
        const auto row = [&](int d) { return source.data() + std::ptrdiff_t(std::clamp(y + d, 0, last)) * n; };
        BlurLine(weights, n, row, sums.data(), rows.Row(y));
    }
}

// t div 255 for 0 <= t <= 255 * 255, in 16 bits without a division.
inline uint16_t Over255(uint16_t t) noexcept { return uint16_t((t + 1 + (t >> 8)) >> 8); }

// One row of the glow: each colour byte c := g + m * (c - g) / 255 (toward
// zero), alpha a := a + (255 - m) * (255 - a) / 255. Worked on the distance
// |c - g| so that every product fits 16 bits; a mask byte of 255 gives the
// pixel back unchanged, so no pixel needs a test.
void LayGlowPixels(const uint8_t* mask, uint8_t* pixels, int width, const uint8_t glow[4]) {
    for (int x = 0; x < width; ++x) {
        const uint16_t m = mask[x];
        uint8_t* p = pixels + std::ptrdiff_t(x) * 4;
        for (int c = 0; c < 3; ++c) {
            const uint8_t v = p[c], k = glow[c];
            const uint16_t q = Over255(uint16_t(m * uint16_t(v > k ? v - k : k - v)));
            p[c] = uint8_t(v > k ? k + q : k - q);
        }
        p[3] = uint8_t(p[3] + Over255(uint16_t((255 - m) * (255 - p[3]))));
    }
}

#if defined(__SSE2__)
// Over255 in each 16-bit lane.
inline __m128i Over255x8(__m128i t) noexcept {
    return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(t, _mm_set1_epi16(1)), _mm_srli_epi16(t, 8)), 8);
}

// LayGlowPixels four pixels at a time: the alpha byte is the distance 255 - a
// weighed by 255 - m and added to a, the colour bytes their distance to the
// glow weighed by m and laid off from the glow on the pixel's side.
void LayGlowRow(const uint8_t* mask, uint8_t* pixels, int width, const uint8_t glow[4]) {
    const __m128i alphaLanes = _mm_set1_epi32(int(0xFF000000u));
    const __m128i k = _mm_or_si128(_mm_set1_epi32(int(uint32_t(glow[0]) | uint32_t(glow[1]) << 8 |
                                                      uint32_t(glow[2]) << 16)),
                                   alphaLanes);
    const __m128i zero = _mm_setzero_si128();
    int x = 0;
    for (; x + 4 <= width; x += 4) {
        uint32_t four;
        std::memcpy(&four, mask + x, 4);
        __m128i m = _mm_cvtsi32_si128(int(four));
        m = _mm_unpacklo_epi8(m, m);
        m = _mm_unpacklo_epi16(m, m);                      // each mask byte in its pixel's four lanes
        m = _mm_xor_si128(m, alphaLanes);                  // 255 - m in the alpha lanes
        uint8_t* p = pixels + std::ptrdiff_t(x) * 4;
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i above = _mm_subs_epu8(v, k);
        const __m128i distance = _mm_or_si128(above, _mm_subs_epu8(k, v));
        const __m128i low = Over255x8(_mm_mullo_epi16(_mm_unpacklo_epi8(distance, zero), _mm_unpacklo_epi8(m, zero)));
        const __m128i high = Over255x8(_mm_mullo_epi16(_mm_unpackhi_epi8(distance, zero), _mm_unpackhi_epi8(m, zero)));
        const __m128i q = _mm_packus_epi16(low, high);
        const __m128i isAbove = _mm_andnot_si128(_mm_cmpeq_epi8(above, zero), _mm_set1_epi8(-1));
        const __m128i colour = _mm_or_si128(_mm_and_si128(isAbove, _mm_add_epi8(k, q)),
                                            _mm_andnot_si128(isAbove, _mm_sub_epi8(k, q)));
        const __m128i alpha = _mm_add_epi8(v, q);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p),
                         _mm_or_si128(_mm_and_si128(alphaLanes, alpha), _mm_andnot_si128(alphaLanes, colour)));
    }
    LayGlowPixels(mask + x, pixels + std::ptrdiff_t(x) * 4, width - x, glow);
}
#else
void LayGlowRow(const uint8_t* mask, uint8_t* pixels, int width, const uint8_t glow[4]) {
    LayGlowPixels(mask, pixels, width, glow);
}
#endif

} // namespace

void CutTextWithEllipsis(TCanvas* canvas, const String& text, int maxWidth, String& result) {
    result = maxWidth > 0 ? text : String();
    if (result.empty() || canvas->TextWidth(result) <= maxWidth) return;
    String body = result;
    while (!body.empty()) {
        // A surrogate pair comes off whole.
        const char16_t last = body[body.size() - 1];
        body.pop_back();
        if (last >= 0xDC00 && last <= 0xDFFF && !body.empty() && body[body.size() - 1] >= 0xD800 &&
            body[body.size() - 1] <= 0xDBFF)
            body.pop_back();
        if (body.empty()) break;
        const String shortened = body + u"...";
        if (canvas->TextWidth(shortened) <= maxWidth) {
            result = shortened;
            return;
        }
    }
    result = String();
}

int DrawTextOnDC(HDC dc, const String& text, TRect& rect, UINT format) {
    RECT r{rect.Left, rect.Top, rect.Right, rect.Bottom};
    const int answer = DrawTextW(dc, text.data(), int(text.size()), &r, format);
    if (format & DT_CALCRECT) rect = TRect{r.left, r.top, r.right, r.bottom};
    return answer;
}

int CanvasTextWidth(TCanvas* canvas, const String& text) { return canvas->TextExtent(text).cx; }

void CanvasTextExtent(TCanvas* canvas, const String& text, TSize& size) { size = canvas->TextExtent(text); }

void CanvasTextRect(TCanvas* canvas, TRect& rect, String& text, UINT format) { canvas->TextRect(rect, text, format); }

bool GetTextExtentOnDC(HDC dc, const String& text, TSize& size) {
    SIZE s{};
    const bool ok = GetTextExtentPoint32W(dc, text.data(), int(text.size()), &s);
    size = TSize{s.cx, s.cy};
    return ok;
}

void GetFontTextExtent(HFONT font, const String& text, TSize& size) {
    size = TSize{};
    const HDC dc = GetDC(nullptr);
    if (!dc) return;
    const HGDIOBJ old = SelectObject(dc, ToGdiObject(font));
    if (old) {
        if (!GetTextExtentOnDC(dc, text, size)) size = TSize{};
        SelectObject(dc, old);
    }
    ReleaseDC(nullptr, dc);
}

HDC CanvasTextDC(TCanvas* canvas) {
    // Measuring makes the canvas select its font and set its text colour.
    canvas->TextExtent(String());
    return canvas->Handle();
}

namespace {

// The glow through the caller's mask cache, or without one (MaskCache null):
// then the mask's bytes are laid as they are kept, with no bitmap made.
void LayTextGlow(TBitmap* bitmap, const String& text, const TRect& rect, std::unique_ptr<TBitmap>* maskCache,
                 TColor glowColor, int glowSize, int directions, UINT format) {
    TRows target;
    if (!skins::Rows32(bitmap, target)) return;
    glowSize = std::max(glowSize, 0);
    const int offset = glowSize + 4;
    const long long width = skins::RectWidth(rect) + 2LL * offset, height = skins::RectHeight(rect) + 2LL * offset;
    if (width <= 0 || height <= 0 || width > kMaxMaskSide || height > kMaxMaskSide) return;
    const long long left = (long long)rect.Left + 1 - offset, top = (long long)rect.Top + 1 - offset;
    const auto bytes = [&] {
        return GlowMaskBytes(bitmap->Canvas()->Font(), text, int(width), int(height), offset, rect, directions,
                             glowSize, format);
    };
    TRows mask;
    if (maskCache) {
        std::unique_ptr<TBitmap>& cache = *maskCache;
        if (!cache || cache->Width() != width || cache->Height() != height || cache->PixelFormat() != pf8bit) {
            const std::vector<uint8_t>* made = bytes();
            cache = made ? MaskOfBytes(*made, int(width)) : nullptr;
        }
        if (!cache || !skins::RowsOf(cache.get(), mask)) return;
    } else {
        const std::vector<uint8_t>* made = bytes();
        if (!made) return;
        mask = RowsOfBytes(*made, int(width));
    }
    skins::TSpan span;
    if (!skins::ClipSpan(left, top, 0, 0, width, height, target.Width, target.Height, mask.Width, mask.Height, span))
        return;
    const uint32_t g = skins::ColorToPixel(TColor(ColorToRGB(glowColor)));
    const uint8_t glow[4] = {uint8_t(g), uint8_t(g >> 8), uint8_t(g >> 16), 0};
    for (int row = 0; row < span.Height; ++row)
        LayGlowRow(mask.Row(span.SrcY + row) + span.SrcX, target.Pixel32(span.DstX, span.DstY + row), span.Width,
                   glow);
}

} // namespace

void PaintTextGlow(TBitmap* bitmap, const String& text, const TRect& rect, std::unique_ptr<TBitmap>& maskCache,
                   TColor glowColor, int glowSize, int directions, UINT format) {
    LayTextGlow(bitmap, text, rect, &maskCache, glowColor, glowSize, directions, format);
}

void BlurBitmap8(TBitmap* bitmap, int radius) {
    TRows rows;
    if (radius <= 0 || !bitmap || bitmap->PixelFormat() != pf8bit || bitmap->HandleType() != bmDIB ||
        !skins::RowsOf(bitmap, rows))
        return;
    const TBlurWeights& weights = BlurWeightsOf(radius);
    BlurRows(rows, weights);
    BlurColumns(rows, weights);
}

void DrawSectionText(TCanvas* canvas, const String& text, bool contours, TsSkinManager* manager, bool hot,
                     int skinIndex, UINT format, const TRect& rect) {
    if (text.empty() || !canvas) return;
    if (!manager) manager = DefaultManager;
    SetBkMode(canvas->Handle(), TRANSPARENT);
    TColor color = canvas->Font()->Color();
    if (manager && manager->IsValidSkinIndex(skinIndex)) {
        const TsGeneralData& section = manager->gd[size_t(skinIndex)];
        if (contours) {
            const TsFontColor& font = StateOf(section, hot).FontColor;
            DrawContours(canvas, text, font, rect, format, [](TColor c) { return c; });
            color = font.Color;
        } else {
            color = MixColors(section.Props[0].FontColor.Color, section.Props[0].Color, 0.4);
        }
    }
    DrawInColor(canvas, text, color, rect, format);
}

void WriteSectionText(TCanvas* canvas, const String& text, bool contours, TsSkinManager* manager, bool hot,
                      int skinIndex, UINT format, const TRect& rect) {
    DrawSectionText(canvas, text, contours, manager, hot, skinIndex, format, rect);
}

void DrawControlText(TCanvas* canvas, const String& text, bool enabled, bool hot, TacCommonDataCore& data, UINT format,
                     const TRect& rect, std::unique_ptr<TBitmap>* glowMask) {
    if (text.empty() || !canvas) return;
    // The DC is saved with nothing of the canvas selected, and the canvas
    // forgets its selections after the restore: a font changed in between
    // (the underline) is never selected again once deleted.
    canvas->Refresh();
    const HDC dc = canvas->Handle();
    const int saved = SaveDC(dc);
    IntersectClipRect(dc, rect.Left, rect.Top, rect.Right, rect.Bottom);
    canvas->Brush()->SetStyle(bsClear);
    if (hot && SameText(data.FSkinSection, u"WEBBUTTON")) {
        TFontStyles style = canvas->Font()->Style();
        style.Include(fsUnderline);
        canvas->Font()->SetStyle(style);
    }
    const TColor ownColor = canvas->Font()->Color();
    if (!data.Skinned()) {
        if (enabled)
            DrawInColor(canvas, text, ownColor, rect, format);
        else
            DrawEmbossed(canvas, text, rect, format);
    } else {
        TsSkinManager* manager = data.SkinManager();
        int index = data.SkinIndex;
        TControl* owner = data.FOwnerControl;
        if (!data.FCustomFont && owner && (dynamic_cast<TGraphicControl*>(owner) || MayTakeParentFont(data.COC)) &&
            owner->ParentFont() && owner->Parent() &&
            StateOf(manager->gd[size_t(index)], hot).Transparency > 0)
            index = ParentFontSkinIndex(owner, index, manager, hot);
        if (!manager->IsValidSkinIndex(index)) {
            DrawInColor(canvas, text, ownColor, rect, format);
        } else {
            const TsGenState& state = StateOf(manager->gd[size_t(index)], hot);
            if (data.FCacheBmp && state.GlowSize != 0)
                LayTextGlow(data.FCacheBmp, text, rect, glowMask, state.GlowColor, state.GlowSize, kGlowAll, format);
            const auto shift = [&data](TColor c) {
                return ShiftColorSaturation(ShiftColorHue(data.FHUEOffset, c), data.FSaturation);
            };
            if (!enabled && data.FCustomFont) {
                DrawEmbossed(canvas, text, rect, format);
            } else if (!enabled) {
                DrawInColor(canvas, text, shift(MixColors(state.FontColor.Color, manager->GetGlobalColor(), 0.4)),
                            rect, format);
            } else if (data.FCustomFont) {
                DrawInColor(canvas, text, ownColor, rect, format | DT_NOCLIP);
            } else {
                DrawContours(canvas, text, state.FontColor, rect, format | DT_NOCLIP, shift);
                DrawInColor(canvas, text, shift(state.FontColor.Color), rect, format | DT_NOCLIP);
            }
        }
    }
    RestoreDC(dc, saved);
    canvas->Refresh();
}
