// Captions in skin colours on canvases, in the test face whose glyphs are
// solid boxes: ellipsis cutting by measured widths, contours one pixel off
// each side before the font colour, the greyed and disabled colours, the
// parent's font section of see-through controls, underlined web buttons,
// embossed unskinned text; the glow painted from a cached 8-bit mask, and the
// blur that softens that mask.

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

#include "TextBitmapFixture.h"
#include "platform/ui/ControlMessages.h"
#include "platform/ui/CustomControl.h"
#include "platform/ui/graphics/PixelFormats.h"
#include "platform/win/window/Windows.h"
#include "skins/Bitmap32Blend.h"
#include "skins/ColorShift.h"
#include "skins/SkinCaptions.h"
#include "skins/WindowSkinningServices.h"

namespace {

using graphicstest::Bitmap32;
using graphicstest::Pixel;
using graphicstest::Pixels;
using skintest::ProbeBox;
using skintest::TProbes;
using skintest::kLine;
using Px = std::vector<uint32_t>;

constexpr uint32_t kCaptionGround = 0xFF808080;
constexpr uint32_t kRgb = 0x00FFFFFF;

// A TColor as the colour bytes of a pixel.
uint32_t Rgb(TColor color) { return skintest::Opaque(TColor(ColorToRGB(color))) & kRgb; }

// --- Measuring and cutting ----------------------------------------------------------------

TEST(SkinText, EllipsisCutsCharactersUntilTheRestAndTheDotsFit) {
    auto bitmap = skintest::TestFaceBitmap(4, 4, kCaptionGround);
    TCanvas* canvas = bitmap->Canvas();
    ASSERT_EQ(CanvasTextWidth(canvas, u"ABCDEFGH"), 64);
    struct TCase {
        const char* name;
        String text;
        int width;
        String expected;
    };
    const std::vector<TCase> cases{
        {"width 0", u"ABCDEFGH", 0, u""},
        {"negative width", u"ABCDEFGH", -8, u""},
        {"too small even for one character and the dots", u"ABCDEFGH", 31, u""},
        {"one character and the dots exactly", u"ABCDEFGH", 32, u"A..."},
        {"exact width keeps the text", u"ABCDEFGH", 64, u"ABCDEFGH"},
        {"one pixel short", u"ABCDEFGH", 63, u"ABCD..."},
        {"empty text", u"", 50, u""},
        {"wide characters", u"灰度灰度", 50, u"灰..."},
        {"a surrogate pair comes off whole", u"AB\U0001F600CDEF", 48, u"AB..."},
    };
    for (const TCase& c : cases) {
        String result = u"stale";
        CutTextWithEllipsis(canvas, c.text, c.width, result);
        EXPECT_EQ(result, c.expected) << c.name;
    }
}

TEST(SkinText, MeasuringWrappersAnswerTheCanvasAndFontExtents) {
    auto bitmap = skintest::TestFaceBitmap(4, 4, kCaptionGround);
    TCanvas* canvas = bitmap->Canvas();
    TSize size;
    CanvasTextExtent(canvas, u"ABC", size);
    EXPECT_EQ(size, (TSize{24, 16}));
    EXPECT_TRUE(GetTextExtentOnDC(CanvasTextDC(canvas), u"AB", size));
    EXPECT_EQ(size, (TSize{16, 16}));
    GetFontTextExtent(canvas->Font()->Handle(), u"ABCD", size);
    EXPECT_EQ(size, (TSize{32, 16}));
    TRect bounds{0, 0, 100, 100};
    EXPECT_EQ(DrawTextOnDC(CanvasTextDC(canvas), u"AB\nC", bounds, DT_CALCRECT), 32);
    EXPECT_EQ(bounds, (TRect{0, 0, 16, 32}));
}

// --- Section and control captions -----------------------------------------------------------

TEST(SkinText, SectionTextDrawsContoursThenTheFontColourOrTheGreyedColour) {
    const TsFontColor contoured{0x000001, 0x0000AA, 0x00BB00, 0xCC0000, 0x111111};
    const TsFontColor hotContoured{0x000002, 0x0000A0, 0x00B000, 0xC00000, 0x101010};
    const TsFontColor red{0x0000FF, 0x0000AA, -1, -1, -1};
    auto manager = skintest::ManagerWith({{contoured, hotContoured}, {red, red, 0x808080}});
    const uint32_t g = kCaptionGround & kRgb;
    struct TCase {
        const char* name;
        int section;
        bool contours, hot;
        TProbes expected;
    };
    // Greyed: 0.4 * 255 + 0.6 * 128 = 178.8 and 0.6 * 128 = 76.8, rounded.
    const std::vector<TCase> cases{
        {"contours, then the font colour", 0, true, false, {0x0000AA, 0x00BB00, 0xCC0000, 0x111111, 0x000001, g}},
        {"hot", 0, true, true, {0x0000A0, 0x00B000, 0xC00000, 0x101010, 0x000002, g}},
        {"without contours: greyed", 1, false, false, {g, g, g, g, 0x4D4DB3, g}},
        {"without contours the hot state does not count", 1, false, true, {g, g, g, g, 0x4D4DB3, g}},
        {"invalid index: the canvas's font colour", 7, true, false, {g, g, g, g, 0x00EE00, g}},
    };
    for (const TCase& c : cases) {
        auto bitmap = skintest::TestFaceBitmap(24, 24, kCaptionGround);
        bitmap->Canvas()->Font()->SetColor(0x00EE00);
        DrawSectionText(bitmap->Canvas(), u"A", c.contours, manager.get(), c.hot, c.section, kLine,
                        TRect{4, 4, 20, 22});
        TProbes expected = c.expected;
        for (uint32_t* p : {&expected.left, &expected.top, &expected.right, &expected.bottom, &expected.inside})
            if (*p != g) *p = Rgb(TColor(*p));
        EXPECT_EQ(ProbeBox(*bitmap, kRgb), expected) << c.name;
    }
    TsSkinManager* const savedDefault = DefaultManager;
    DefaultManager = manager.get();
    auto bitmap = skintest::TestFaceBitmap(24, 24, kCaptionGround);
    WriteSectionText(bitmap->Canvas(), u"A", true, nullptr, false, 0, kLine, TRect{4, 4, 20, 22});
    EXPECT_EQ(Pixel(*bitmap, 7, 10) & kRgb, Rgb(0x000001)) << "a null manager is the default one";
    DefaultManager = savedDefault;
    DrawSectionText(bitmap->Canvas(), u"", true, manager.get(), false, 0, kLine, TRect{0, 0, 24, 24});
    EXPECT_EQ(Pixel(*bitmap, 4, 4), kCaptionGround) << "empty text draws nothing";
}

// A panel that answers its skin state and its section index.
class TSkinStatePanel : public TCustomControl {
public:
    explicit TSkinStatePanel(TacCommonDataCore* data) : TCustomControl(nullptr) {
        SetWindowProc([this, data](TMessage& m) {
            if (m.Msg == SkinMessage && HIWORD(m.WParam) == SkinCmdGetSkinData) {
                m.Result = LRESULT(data);
                return;
            }
            if (m.Msg == SkinMessage && HIWORD(m.WParam) == SkinCmdGetSkinIndex && m.LParam) {
                *reinterpret_cast<int32_t*>(m.LParam) = data->SkinIndex;
                m.Result = 1;
                return;
            }
            WndProc(m);
        });
    }
    ~TSkinStatePanel() override { SetWindowProc({}); }
};

// Controls in a panel whose window lives in a plain top-level window; the
// panel answers the skin state of its own section.
class ControlText : public ::testing::Test {
protected:
    // Sections: 0 a plain button with contours, 1 the web button, 2 a glowing
    // one, 3 the panel's (gives its font), 4 a see-through one, 5 red with a
    // left contour, 6 the global section (black).
    enum { kButton, kWeb, kGlowing, kPanel, kSeeThrough, kRed, kGlobal };

    void SetUp() override {
        SkinMessage = kSkinMessageNumber;
        const TsFontColor contoured{0x000001, 0x0000AA, 0x00BB00, 0xCC0000, 0x111111};
        manager_ = skintest::ManagerWith({{contoured, {0x000002, 0x0000A0, 0x00B000, 0xC00000, 0x101010}},
                                          {{0x000005, -1, -1, -1, -1}, {0x000005, -1, -1, -1, -1}},
                                          {{0x000006, -1, -1, -1, -1}, {0x000006, -1, -1, -1, -1}},
                                          {{0x000007, -1, -1, -1, -1}, {0x000007, -1, -1, -1, -1}},
                                          {{0x000008, -1, -1, -1, -1}, {0x000008, -1, -1, -1, -1}},
                                          {{0x0000FF, 0x0000AA, -1, -1, -1}, {0x0000FF, 0x0000AA, -1, -1, -1}},
                                          {}});
        manager_->gd[kWeb].ClassName = u"WEBBUTTON";
        manager_->gd[kGlowing].Props[0].GlowSize = 3;
        manager_->gd[kGlowing].Props[0].GlowColor = 0x00FFFF;
        manager_->gd[kPanel].GiveOwnFont = true;
        manager_->gd[kSeeThrough].Props[0].Transparency = 60;
        manager_->gd[kGlobal].Color = 0x000000;
        manager_->ConstData.IndexGLobalInfo = kGlobal;

        WNDCLASSW wc{};
        wc.lpfnWndProc = &DefWindowProcW;
        wc.lpszClassName = kHostClass;
        RegisterClassW(&wc); // already there after the first test
        host_ = CreateWindowExW(0, kHostClass, nullptr, WS_POPUP, 0, 0, 200, 200, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(host_, nullptr);
        panelData_ = std::make_unique<TacCommonDataCore>();
        panelData_->SkinIndex = kPanel;
        panel_ = std::make_unique<TSkinStatePanel>(panelData_.get());
        panelData_->FOwnerControl = panel_.get();
        panel_->SetParentWindow(host_);
        panel_->HandleNeeded();
    }
    void TearDown() override {
        data_.clear();
        panel_.reset();
        panelData_.reset();
        DestroyWindow(host_);
        SkinMessage = savedMessage_;
    }

    // The skin state of a new control of the panel, skinned with Section.
    TacCommonDataCore* Data(int section, bool windowed = false, int coc = 0) {
        TControl* control = windowed ? static_cast<TControl*>(new TCustomControl(panel_.get()))
                                     : static_cast<TControl*>(new TGraphicControl(panel_.get()));
        control->SetParent(panel_.get());
        auto data = std::make_unique<TacCommonDataCore>(control);
        data->FSkinSection = manager_->gd[size_t(section)].ClassName;
        data->SkinIndex = section;
        data->COC = coc;
        data->SetOwnSkinManager(manager_.get());
        data_.push_back(std::move(data));
        return data_.back().get();
    }

    std::unique_ptr<TsSkinManager> manager_;
    std::unique_ptr<TSkinStatePanel> panel_;
    std::unique_ptr<TacCommonDataCore> panelData_;
    std::vector<std::unique_ptr<TacCommonDataCore>> data_; // of controls the panel owns

private:
    static constexpr const char16_t* kHostClass = u"ControlTextHost";
    uint32_t savedMessage_ = SkinMessage;
    HWND host_ = nullptr;
};

TEST_F(ControlText, CaptionColoursByStateSkinAndFont) {
    const uint32_t g = kCaptionGround & kRgb;
    const uint32_t highlight = Rgb(clBtnHighlight), shadow = Rgb(clBtnShadow);
    struct TCase {
        const char* name;
        TacCommonDataCore* data;
        bool enabled, hot;
        TProbes expected;
    };
    auto unskinned = [&] {
        TacCommonDataCore* data = Data(kButton);
        data->FSkinSection = u"";
        return data;
    };
    auto withCustomFont = [&](bool custom) {
        TacCommonDataCore* data = Data(kButton);
        data->FCustomFont = custom;
        return data;
    };
    auto hueShifted = [&] {
        TacCommonDataCore* data = Data(kRed);
        data->FHUEOffset = 120;
        return data;
    };
    auto keepingItsFont = [&] {
        TacCommonDataCore* data = Data(kSeeThrough);
        data->FOwnerControl->SetParentFont(false);
        return data;
    };
    const std::vector<TCase> cases{
        {"enabled: contours, then the font colour", Data(kButton), true, false,
         {Rgb(0x0000AA), Rgb(0x00BB00), Rgb(0xCC0000), Rgb(0x111111), Rgb(0x000001), g}},
        {"hot", Data(kButton), true, true,
         {Rgb(0x0000A0), Rgb(0x00B000), Rgb(0xC00000), Rgb(0x101010), Rgb(0x000002), g}},
        // 0.4 * 255 = 102 toward the black global colour, then red turned 120 degrees to green.
        {"disabled: mixed with the global colour and recoloured", hueShifted(), false, false,
         {g, g, g, g, 0x006600, g}},
        {"enabled, recoloured contours and font", hueShifted(), true, false,
         {0x00AA00, g, g, g, 0x00FF00, g}},
        {"a graphic control on a see-through section takes the parent's font section", Data(kSeeThrough), true,
         false, {g, g, g, g, Rgb(0x000007), g}},
        {"an opaque section keeps its own", Data(kWeb), true, false, {g, g, g, g, Rgb(0x000005), g}},
        {"a control keeping its own font keeps its section", keepingItsFont(), true, false,
         {g, g, g, g, Rgb(0x000008), g}},
        {"a windowed control of another kind keeps its section", Data(kSeeThrough, true), true, false,
         {g, g, g, g, Rgb(0x000008), g}},
        {"a windowed label kind takes the parent's", Data(kSeeThrough, true, 32), true, false,
         {g, g, g, g, Rgb(0x000007), g}},
        {"own font, enabled: the canvas's colour", withCustomFont(true), true, false,
         {g, g, g, g, Rgb(0x00EE00), g}},
        {"own font, disabled: embossed", withCustomFont(true), false, false,
         {g, g, highlight, highlight, shadow, g}},
        {"unskinned, enabled: the canvas's colour", unskinned(), true, false, {g, g, g, g, Rgb(0x00EE00), g}},
        {"unskinned, disabled: highlight one pixel down-right, shadow in place", unskinned(), false, false,
         {g, g, highlight, highlight, shadow, g}},
    };
    for (const TCase& c : cases) {
        auto bitmap = skintest::TestFaceBitmap(24, 24, kCaptionGround);
        bitmap->Canvas()->Font()->SetColor(0x00EE00);
        DrawControlText(bitmap->Canvas(), u"A", c.enabled, c.hot, *c.data, kLine, TRect{4, 4, 20, 22});
        EXPECT_EQ(ProbeBox(*bitmap, kRgb), c.expected) << c.name;
    }
}

// Ink in the gap between the two boxes of "AA" drawn at (4, 4): only an underline puts any there.
bool UnderlinedGap(TBitmap& bitmap) {
    for (int y = 0; y < bitmap.Height(); ++y)
        if ((Pixel(bitmap, 11, y) & kRgb) != (kCaptionGround & kRgb)) return true;
    return false;
}

TEST_F(ControlText, OnlyAHotWebButtonIsUnderlined) {
    struct TCase {
        const char* name;
        int section;
        bool hot, underlined;
    };
    const TCase cases[] = {
        {"hot web button", kWeb, true, true},
        {"web button", kWeb, false, false},
        {"hot plain button", kGlowing, true, false},
    };
    for (const TCase& c : cases) {
        auto bitmap = skintest::TestFaceBitmap(32, 24, kCaptionGround);
        DrawControlText(bitmap->Canvas(), u"AA", true, c.hot, *Data(c.section), kLine, TRect{4, 4, 30, 22});
        EXPECT_EQ(UnderlinedGap(*bitmap), c.underlined) << c.name;
    }
}

TEST_F(ControlText, CaptionGlowsOnlyWithACacheBitmapAndAGlowSize) {
    struct TCase {
        const char* name;
        int section;
        bool cache;
        bool glows;
    };
    const TCase cases[] = {
        {"cache and glow size", kGlowing, true, true},
        {"no cache bitmap", kGlowing, false, false},
        {"glow size 0", kButton, true, false},
    };
    for (const TCase& c : cases) {
        auto bitmap = skintest::TestFaceBitmap(32, 32, kCaptionGround);
        TacCommonDataCore* data = Data(c.section);
        data->FCacheBmp = c.cache ? bitmap.get() : nullptr;
        std::unique_ptr<TBitmap> mask;
        DrawControlText(bitmap->Canvas(), u"A", true, false, *data, kLine, TRect{8, 8, 24, 26}, &mask);
        // Two pixels right of the box: outside the text, inside the glow.
        EXPECT_EQ(Pixel(*bitmap, 17, 16) != kCaptionGround, c.glows) << c.name;
        EXPECT_EQ(mask != nullptr, c.glows) << c.name;
        // Without a mask cache of the caller's the same glow is laid.
        auto uncached = skintest::TestFaceBitmap(32, 32, kCaptionGround);
        data->FCacheBmp = c.cache ? uncached.get() : nullptr;
        DrawControlText(uncached->Canvas(), u"A", true, false, *data, kLine, TRect{8, 8, 24, 26});
        EXPECT_EQ(Pixels(*uncached), Pixels(*bitmap)) << c.name;
    }
}

// --- Glow -----------------------------------------------------------------------------------

// An 8-bit bitmap with every grey as its colour table, holding Bytes (rows top down).
std::unique_ptr<TBitmap> GreyBitmap(int width, int height, const std::vector<uint8_t>& bytes) {
    auto bitmap = std::make_unique<TBitmap>();
    bitmap->SetPixelFormat(pf8bit);
    bitmap->SetSize(width, height);
    std::vector<RGBQUAD> greys(256);
    for (int i = 0; i < 256; ++i) greys[size_t(i)] = RGBQUAD{BYTE(i), BYTE(i), BYTE(i), 0};
    bitmap->SetPalette(PaletteOfColorTable(greys));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            bitmap->ScanLine(y)[x] = bytes.size() == 1 ? bytes[0] : bytes[size_t(y * width + x)];
    return bitmap;
}

std::vector<uint8_t> GreyBytes(TBitmap& bitmap) {
    std::vector<uint8_t> bytes;
    for (int y = 0; y < bitmap.Height(); ++y)
        bytes.insert(bytes.end(), bitmap.ScanLine(y), bitmap.ScanLine(y) + bitmap.Width());
    return bytes;
}

// A caller's mask of the right size is used as it is: its bytes land on the
// rectangle moved by (1, 1) and widened by the glow size + 4, clipped to the bitmap.
TEST(SkinTextGlow, MaskBytesMoveThePixelsTowardTheGlowColour) {
    // Rect 2 x 1 at (-3, 0), glow size 0: the mask is 10 x 9 at (-6, -3).
    std::vector<uint8_t> bytes(90, 255);
    const int mx = 7, my = 4; // mask position of bitmap pixel (1, 1)
    bytes[size_t(my * 10 + mx)] = 128;
    bytes[size_t(my * 10 + mx + 1)] = 0;
    bytes[size_t(my * 10 + mx + 2)] = 254;
    bytes[size_t((my + 1) * 10 + mx)] = 0;
    auto mask = GreyBitmap(10, 9, bytes);
    TBitmap* const given = mask.get();
    auto bitmap = Bitmap32(4, 3, {0x00C86432});
    PaintTextGlow(bitmap.get(), u"A", TRect{-3, 0, -1, 1}, mask, 0x0000FF, 0, kGlowAll, kLine);
    ASSERT_EQ(mask.get(), given) << "a mask of the right size is reused";
    // Glow red: (255, 0, 0); pixel (200, 100, 50) at alpha 0.
    //   m = 128: 255 + 128 * (200 - 255) / 255 = 228 (0xE4), 128 * 100 / 255 = 50 (0x32),
    //            128 * 50 / 255 = 25 (0x19); alpha 127 * 255 / 255 = 127 (0x7F).
    //   m = 0: the glow colour, opaque.
    //   m = 254: 255 + 254 * -55 / 255 = 201 (0xC9), 254 * 100 / 255 = 99 (0x63),
    //            254 * 50 / 255 = 49 (0x31); alpha 255 / 255 = 1.
    const uint32_t o = 0x00C86432;
    EXPECT_EQ(Pixels(*bitmap), (Px{o, o, o, o,                              //
                                   o, 0x7FE43219, 0xFFFF0000, 0x01C96331, //
                                   o, 0xFFFF0000, o, o}));
}

// Every mask byte over pixels of several colours and alphas, against the
// arithmetic as stated: c + m * (c - g) / 255 toward zero, a + (255 - m) * (255 - a) / 255.
TEST(SkinTextGlow, EveryMaskByteOverEveryKindOfPixel) {
    const Px rows{0x00C86432, 0xFF000000, 0x80FFFFFF, 0x40123456, 0xFF00FF00, 0x7F7F7F7F};
    // Rect at (-3, -3), glow size 0: the mask lies at (-6, -6), 8 wider and taller than the rectangle.
    const int width = 258, height = int(rows.size());
    std::vector<uint8_t> bytes(size_t(width + 6) * size_t(height + 6 + 2), 255);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < 256; ++x) bytes[size_t(y + 6) * size_t(width + 6) + size_t(x + 6)] = uint8_t(x + y);
    auto mask = GreyBitmap(width + 6, height + 8, bytes);
    Px start;
    for (uint32_t p : rows) start.insert(start.end(), size_t(width), p);
    auto bitmap = Bitmap32(width, height, start);
    const TColor glow = 0x336699; // pixel order: red 0x99, green 0x66, blue 0x33
    PaintTextGlow(bitmap.get(), u"A", TRect{-3, -3, width - 5, height - 3}, mask, glow, 0, kGlowAll, kLine);
    const int g[3] = {0x33, 0x66, 0x99};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const int m = bytes[size_t(y + 6) * size_t(width + 6) + size_t(x + 6)];
            const uint32_t before = rows[size_t(y)];
            uint32_t expected = 0;
            for (int c = 0; c < 3; ++c) {
                const int v = int(before >> (8 * c) & 0xFF);
                expected |= uint32_t(g[c] + m * (v - g[c]) / 255) << (8 * c);
            }
            const int a = int(before >> 24);
            expected |= uint32_t(a + (255 - m) * (255 - a) / 255) << 24;
            ASSERT_EQ(Pixel(*bitmap, x, y), expected) << "mask " << m << " over " << std::hex << before;
        }
}

TEST(SkinTextGlow, MaskIsMadeOncePerSizeAndHonoursTheDirections) {
    // Glow size 0 leaves the mask unblurred: black where the text was drawn.
    // "A" in a 8 x 16 rectangle: its box is mask columns 5..10, rows 5..18.
    struct TCase {
        const char* name;
        int directions;
        bool left, up, right, down;
    };
    const TCase cases[] = {
        {"none", 0, false, false, false, false},
        {"left", kGlowLeft, true, false, false, false},
        {"up", kGlowUp, false, true, false, false},
        {"right", kGlowRight, false, false, true, false},
        {"down", kGlowDown, false, false, false, true},
        {"all", kGlowAll, true, true, true, true},
    };
    for (const TCase& c : cases) {
        auto bitmap = skintest::TestFaceBitmap(20, 30, 0xFF000000);
        std::unique_ptr<TBitmap> mask;
        PaintTextGlow(bitmap.get(), u"A", TRect{0, 0, 8, 16}, mask, 0xFFFFFF, 0, c.directions, kLine);
        ASSERT_TRUE(mask) << c.name;
        ASSERT_EQ(mask->PixelFormat(), pf8bit);
        ASSERT_EQ(mask->Width(), 16);
        ASSERT_EQ(mask->Height(), 24);
        auto at = [&](int x, int y) { return mask->ScanLine(y)[x]; };
        EXPECT_EQ(at(7, 10), 0) << c.name << ": the text itself";
        EXPECT_EQ(at(4, 10) == 0, c.left) << c.name;
        EXPECT_EQ(at(7, 4) == 0, c.up) << c.name;
        EXPECT_EQ(at(11, 10) == 0, c.right) << c.name;
        EXPECT_EQ(at(7, 19) == 0, c.down) << c.name;
        EXPECT_EQ(at(4, 4), 255) << c.name << ": no diagonal";
        // The mask lies at (1 - 4, 1 - 4): its text pixel (7, 10) over bitmap pixel (4, 7) turned white, opaque.
        EXPECT_EQ(Pixel(*bitmap, 4, 7), 0xFFFFFFFF) << c.name;
        EXPECT_EQ(Pixel(*bitmap, 0, 0), 0xFF000000) << c.name << ": a white mask byte changes nothing";

        TBitmap* const first = mask.get();
        PaintTextGlow(bitmap.get(), u"other text", TRect{5, 5, 13, 21}, mask, 0xFFFFFF, 0, c.directions, kLine);
        EXPECT_EQ(mask.get(), first) << c.name << ": the same size reuses the mask";
        PaintTextGlow(bitmap.get(), u"A", TRect{0, 0, 9, 16}, mask, 0xFFFFFF, 0, c.directions, kLine);
        EXPECT_EQ(mask->Width(), 17) << c.name << ": another size makes a new one";
    }
    // A cache of the right size in another format is not read as a mask.
    auto bitmap = skintest::TestFaceBitmap(20, 30, 0xFF000000);
    std::unique_ptr<TBitmap> wide = Bitmap32(16, 24, {0});
    PaintTextGlow(bitmap.get(), u"A", TRect{0, 0, 8, 16}, wide, 0xFFFFFF, 0, kGlowAll, kLine);
    EXPECT_EQ(wide->PixelFormat(), pf8bit);
    EXPECT_EQ(Pixel(*bitmap, 0, 0), 0xFF000000u);
}

// Masks are made again only from the same text, font and format: a caption
// met before may give its mask to another only when nothing it is made of differs.
TEST(SkinTextGlow, AMaskMadeBeforeIsTakenOnlyForTheSameTextFontAndFormat) {
    struct TCase {
        const char* name;
        String text;
        TFontStyles style;
        UINT format;
    };
    const TCase base{"base", u"AB", {}, kLine};
    // Glow size 0 leaves the mask unblurred: the ink of the text itself.
    const auto maskOf = [](const TCase& c) {
        auto bitmap = skintest::TestFaceBitmap(60, 40, 0xFF000000);
        bitmap->Canvas()->Font()->SetStyle(c.style);
        std::unique_ptr<TBitmap> mask;
        PaintTextGlow(bitmap.get(), c.text, TRect{0, 0, 32, 16}, mask, 0xFFFFFF, 0, kGlowAll, c.format);
        return GreyBytes(*mask);
    };
    const std::vector<uint8_t> made = maskOf(base);
    ASSERT_NE(std::count(made.begin(), made.end(), 0), 0) << "the text is in the mask";
    const TCase others[] = {
        {"other text", u"A ", {}, kLine},
        {"underlined", u"AB", TFontStyles{fsUnderline}, kLine},
        {"right aligned", u"AB", {}, kLine | DT_RIGHT},
    };
    for (const TCase& c : others) {
        EXPECT_NE(maskOf(c), made) << c.name;
        EXPECT_EQ(maskOf(base), made) << c.name;
    }
}

TEST(SkinTextGlow, GlowBlursTheMaskByTheGlowSize) {
    auto bitmap = skintest::TestFaceBitmap(40, 40, 0xFF000000);
    std::unique_ptr<TBitmap> mask;
    PaintTextGlow(bitmap.get(), u"A", TRect{10, 10, 18, 26}, mask, 0xFFFFFF, 3, kGlowAll, kLine);
    ASSERT_EQ(mask->Width(), 8 + 2 * 7);
    // Symmetric about the box (mask columns 8..13 widened to 7..14), softer going out.
    for (int d = 0; d < 7; ++d) EXPECT_EQ(mask->ScanLine(14)[7 - d], mask->ScanLine(14)[14 + d]) << d;
    EXPECT_LT(mask->ScanLine(14)[9], mask->ScanLine(14)[5]);
    EXPECT_LT(mask->ScanLine(14)[5], mask->ScanLine(14)[2]);
    EXPECT_GT(mask->ScanLine(14)[9], 0) << "blurred, not solid";
    TBitmap grey;
    grey.SetPixelFormat(pf8bit);
    grey.SetSize(4, 4);
    std::unique_ptr<TBitmap> none;
    PaintTextGlow(&grey, u"A", TRect{0, 0, 4, 4}, none, 0xFFFFFF, 3, kGlowAll, kLine);
    EXPECT_FALSE(none) << "no glow into a bitmap that is not 32-bit";
    const Px before = Pixels(*bitmap);
    PaintTextGlow(bitmap.get(), u"A", TRect{INT_MIN, 0, INT_MAX, 10}, none, 0xFFFFFF, 3, kGlowAll, kLine);
    EXPECT_FALSE(none) << "no mask wider than the integers";
    EXPECT_EQ(Pixels(*bitmap), before);
}

// --- Blur ------------------------------------------------------------------------------------

TEST(SkinTextBlur, OneBlackPixelSpreadsSymmetricallyKeepingItsDarkness) {
    constexpr int n = 41, c = 20; // wide enough for the kernel of radius 5
    for (int radius : {1, 2, 5}) {
        std::vector<uint8_t> bytes(n * n, 255);
        bytes[c * n + c] = 0;
        auto bitmap = GreyBitmap(n, n, bytes);
        BlurBitmap8(bitmap.get(), radius);
        const std::vector<uint8_t> blurred = GreyBytes(*bitmap);
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) {
                const uint8_t v = blurred[size_t(y * n + x)];
                ASSERT_EQ(v, blurred[size_t(y * n + n - 1 - x)]) << radius << ": mirrored across at " << x << "," << y;
                ASSERT_EQ(v, blurred[size_t((n - 1 - y) * n + x)]) << radius << ": mirrored down at " << x << "," << y;
            }
        // Truncation darkens each touched pixel by less than one level per pass.
        int darkness = 0, touched = 0;
        for (uint8_t v : blurred) darkness += 255 - v, touched += v != 255;
        EXPECT_GE(darkness, 255) << radius;
        EXPECT_LE(darkness, 255 + 2 * touched) << radius;
        EXPECT_GT(blurred[c * n + c], 0) << radius;
    }
}

// The tails are cut while what they hold together stays below 1/510: at
// radius 1 the weights beyond 3 pixels, at radius 6 those beyond 19 (a cut
// weighing each tail pair alone would stop at 17). A dark pixel reaches as
// far as the weights kept.
TEST(SkinTextBlur, KernelIsCutWhereItsTailsHoldTooLittleTogether) {
    struct TCase {
        int radius, reach;
    };
    for (const TCase& c : {TCase{1, 3}, TCase{6, 19}}) {
        constexpr int n = 61, centre = 30;
        std::vector<uint8_t> bytes(n, 255);
        bytes[centre] = 0;
        auto bitmap = GreyBitmap(n, 1, bytes);
        BlurBitmap8(bitmap.get(), c.radius);
        const std::vector<uint8_t> row = GreyBytes(*bitmap);
        EXPECT_LT(row[centre - c.reach], 255) << c.radius;
        EXPECT_LT(row[centre + c.reach], 255) << c.radius;
        EXPECT_EQ(row[centre - c.reach - 1], 255) << c.radius;
        EXPECT_EQ(row[centre + c.reach + 1], 255) << c.radius;
    }
}

// The weights as documented, in doubles; the blur's fixed-point weights and
// truncated sums may differ from them by less than a level per pass.
std::vector<double> ReferenceBlurWeights(int radius) {
    std::vector<double> all(201);
    for (int i = 0; i <= 200; ++i) all[size_t(i)] = std::exp(-std::pow((i - 100) / double(radius), 2) / 2);
    const double total = std::accumulate(all.begin(), all.end(), 0.0);
    int half = 100;
    double cut = 0;
    while (half > 1 && cut + 2 * all[size_t(100 + half)] / total < 1.0 / 510) cut += 2 * all[size_t(100 + half--)] / total;
    std::vector<double> kept(all.begin() + 100 - half, all.begin() + 101 + half);
    const double sum = std::accumulate(kept.begin(), kept.end(), 0.0);
    for (double& w : kept) w /= sum;
    return kept;
}

TEST(SkinTextBlur, MatchesTheDocumentedConvolutionWithinTruncation) {
    constexpr int width = 37, height = 23;
    std::vector<uint8_t> bytes(width * height);
    uint32_t seed = 12345;
    for (uint8_t& b : bytes) b = uint8_t((seed = seed * 1103515245 + 12345) >> 16 & 0x80 ? 255 : seed >> 24);
    for (int radius : {1, 3, 4, 7}) {
        auto bitmap = GreyBitmap(width, height, bytes);
        BlurBitmap8(bitmap.get(), radius);
        const std::vector<uint8_t> blurred = GreyBytes(*bitmap);
        const std::vector<double> w = ReferenceBlurWeights(radius);
        const int half = int(w.size() / 2);
        const auto convolve = [&](const std::vector<double>& in, bool rows) {
            std::vector<double> out(in.size());
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x) {
                    double sum = 0;
                    for (int k = -half; k <= half; ++k) {
                        const int sx = rows ? std::clamp(x + k, 0, width - 1) : x;
                        const int sy = rows ? y : std::clamp(y + k, 0, height - 1);
                        sum += w[size_t(k + half)] * in[size_t(sy * width + sx)];
                    }
                    out[size_t(y * width + x)] = sum;
                }
            return out;
        };
        const std::vector<double> expected = convolve(convolve({bytes.begin(), bytes.end()}, true), false);
        for (size_t i = 0; i < bytes.size(); ++i)
            ASSERT_NEAR(blurred[i], expected[i], 2.0) << "radius " << radius << " at " << i % width << "," << i / width;
    }
}

TEST(SkinTextBlur, FlatMasksStayFlatAndOtherBitmapsAreLeft) {
    // The normalised weights add up to 1 only within rounding: truncating
    // their sums as they come would turn many levels into the one below.
    for (int radius : {1, 2, 3, 4, 6, 9})
        for (int level = 0; level < 256; ++level) {
            auto bitmap = GreyBitmap(9, 7, {uint8_t(level)});
            BlurBitmap8(bitmap.get(), radius);
            ASSERT_EQ(GreyBytes(*bitmap), std::vector<uint8_t>(63, uint8_t(level))) << radius << ", " << level;
        }
    // Positions past the ends take the end byte: a step keeps its flat sides.
    auto step = GreyBitmap(12, 1, {0, 0, 0, 0, 0, 0, 255, 255, 255, 255, 255, 255});
    BlurBitmap8(step.get(), 1);
    const std::vector<uint8_t> row = GreyBytes(*step);
    EXPECT_EQ(row[0], 0);
    EXPECT_EQ(row[11], 255);
    EXPECT_GT(row[5], 0);
    EXPECT_LT(row[6], 255);

    const std::vector<uint8_t> dot{255, 0, 255};
    for (int radius : {0, -3}) {
        auto bitmap = GreyBitmap(3, 1, dot);
        BlurBitmap8(bitmap.get(), radius);
        EXPECT_EQ(GreyBytes(*bitmap), dot) << "radius " << radius;
    }
    auto wide = Bitmap32(3, 1, {0xFFFFFFFF, 0xFF000000, 0xFFFFFFFF});
    BlurBitmap8(wide.get(), 2);
    EXPECT_EQ(Pixels(*wide), (Px{0xFFFFFFFF, 0xFF000000, 0xFFFFFFFF}));
    TBitmap device;
    device.SetSize(3, 1);
    ASSERT_EQ(device.HandleType(), bmDDB);
    BlurBitmap8(&device, 2);
    EXPECT_EQ(device.HandleType(), bmDDB) << "a device bitmap is not made a DIB";
    BlurBitmap8(nullptr, 2);
}

} // namespace
