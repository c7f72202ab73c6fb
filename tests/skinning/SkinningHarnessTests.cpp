// The skinning tests' own harness: the skinning skin loads with every section
// as written, in both variants, and the pixel probes read a painted border's
// states apart in a bitmap, a device context and a window.

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>

#include "PixelProbes.h"
#include "SkinningFixture.h"
#include "platform/win/User.h"
#include "platform/win/window/WindowProperties.h"
#include "skins/MaskPainter.h"

namespace skinningharness {

using skinningtest::SectionColours;
using skinningtest::SkinningSections;

// Holds the loaded skin, the pixel readers and the fixture's own tear-down against known values.
// The colour tables that wrote the skin also serve as the expected values: one test compares the
// loaded sections with them, another counts their colours for clashes. The probe test paints a
// mask into a bitmap, which a window shows through a shared pointer, and reads the same points in
// three ways. The last test calls the fixture's tear-down and set-up itself, so each left-over
// must be cleaned up before the next case starts.
class SkinningHarness : public skinningtest::TSkinningTest {};

TEST_F(SkinningHarness, EverySectionLoadsAsWrittenInBothSkins) {
    for (const bool variant : {false, true}) {
        // The first skin is checked before the switch, which then happens once; the same checks
        // run again with the variant's colours.
        if (variant) ActivateVariant();
        for (const std::string& name : SkinningSections()) {
            SCOPED_TRACE(name + (variant ? " (variant)" : ""));
            const skinningtest::TSectionColours& s = SectionColours(name, variant);
            const TsGeneralData& gd = Gd(name.c_str());
            EXPECT_EQ(gd.ParentClass, String::FromUtf8(s.Parent));
            EXPECT_EQ(gd.Color, s.Color);
            EXPECT_EQ(gd.HotColor, s.HotColor);
            EXPECT_EQ(gd.FontColor.Color, s.FontColor);
            EXPECT_EQ(gd.HotFontColor.Color, s.HotFontColor);
            EXPECT_EQ(gd.Props[0].Color, s.Color);
            EXPECT_EQ(gd.Props[1].Color, s.HotColor);
            EXPECT_EQ(gd.Transparency, s.Transparency);
            EXPECT_EQ(gd.HotTransparency, s.HotTransparency);
            EXPECT_EQ(gd.GradientPercent, s.GradientPercent);
            EXPECT_EQ(gd.ImagePercent, s.ImagePercent);
            // Both sides are yes or no: a gradient must be there exactly when its percentage is
            // above 0, so a stray one fails as well as a missing one. The texture check below
            // works the same way.
            EXPECT_EQ(!gd.GradientArray.empty(), s.GradientPercent > 0);
            EXPECT_EQ(Manager().IsValidImgIndex(gd.TextureNormal), s.ImagePercent > 0);
            // A section written without border colours must have no border mask, and the checks
            // that need an index are skipped for it.
            if (s.Border.empty()) {
                EXPECT_EQ(Manager().GetMaskIndex(String::FromUtf8(name), u"BORDERSMASK"), -1);
                continue;
            }
            ASSERT_TRUE(Manager().IsValidImgIndex(gd.BorderIndex));
            const TsMaskData& border = Manager().ma[size_t(gd.BorderIndex)];
            EXPECT_EQ(border.ClassName, String::FromUtf8(name));
            EXPECT_EQ(border.ImageCount, int(s.Border.size()));
            EXPECT_EQ(border.MaskType, 1);
            EXPECT_EQ(border.CornerType, 1) << "key-coloured corners";
            for (const int margin : {Manager().MaskWidthLeft(gd.BorderIndex), Manager().MaskWidthTop(gd.BorderIndex),
                                     Manager().MaskWidthRight(gd.BorderIndex), Manager().MaskWidthBottom(gd.BorderIndex)})
                EXPECT_EQ(margin, skinningtest::kBorderMargin);
        }
        // The edit's glow, and the sections of the tests' own skin around the added ones.
        EXPECT_EQ(Gd("EDIT").GlowCount, 1);
        EXPECT_EQ(Gd("EDIT").GlowMargin, 3);
        const int glow = Manager().GetMaskIndex(u"EDIT", u"GLOW0");
        ASSERT_TRUE(Manager().IsValidImgIndex(glow));
        EXPECT_EQ(Manager().ma[size_t(glow)].ImgType, itisaGlow);
        for (const char* kept : {"BUTTON", "SELECTION", "MENUITEM", "FORM"}) EXPECT_GE(Section(kept), 0) << kept;
        EXPECT_TRUE(Manager().IsValidImgIndex(Manager().GetMaskIndex(u"GLOBALINFO", u"BOXCHECKED")));
        EXPECT_EQ(VariantActive(), variant);
    }
}

// Every colour of the skins is one of its own, and the variant shares none with the first skin.
TEST(SkinningSkinColours, NoTwoColoursAlike) {
    std::set<TColor> seen;
    size_t written = 0;
    for (const bool variant : {false, true})
        for (const std::string& name : SkinningSections()) {
            const skinningtest::TSectionColours& s = SectionColours(name, variant);
            std::vector<TColor> colours{s.Color, s.HotColor, s.FontColor, s.HotFontColor};
            colours.insert(colours.end(), s.Border.begin(), s.Border.end());
            colours.insert(colours.end(), s.Glyph.begin(), s.Glyph.end());
            // Counted only where the percentage says they were given; an unset field repeated over
            // many sections would look like a clash.
            if (s.GradientPercent > 0) colours.insert(colours.end(), s.Gradient.begin(), s.Gradient.end());
            if (s.ImagePercent > 0) colours.push_back(s.Texture);
            for (const TColor c : colours) EXPECT_NE(c, 0xFF00FF) << name;
            // The count takes each use while the set keeps one of each value, so a colour used
            // twice leaves the set one smaller than the count.
            written += colours.size();
            seen.insert(colours.begin(), colours.end());
        }
    for (const bool variant : {false, true})
        for (const char* key : {"SLIDERCHANNEL", "SLIDERMASK", "SLIDERVMASK", "TICKHORZ", "TICKVERT"}) {
            const skinningtest::TMaskColours& m = skinningtest::MaskColours("TRACKBAR", key, variant);
            written += m.States.size() + m.Second.size();
            seen.insert(m.States.begin(), m.States.end());
            seen.insert(m.Second.begin(), m.Second.end());
        }
    EXPECT_EQ(seen.size(), written);
    EXPECT_THROW(skinningtest::MaskColours("TRACKBAR", "NOSUCHKEY"), std::invalid_argument);
    EXPECT_THROW(SectionColours("NOSUCHSECTION"), std::invalid_argument);
}

// The window the probes read: it shows the bitmap it is given.
TBitmap* shownBitmap = nullptr;

// Copies the bitmap on WM_PAINT and leaves the rest to the default procedure. BeginPaint and
// EndPaint run even with no bitmap, because they validate the update region; otherwise Windows
// would keep sending WM_PAINT.
LRESULT ShowingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != WM_PAINT) return DefWindowProcW(window, message, wParam, lParam);
    PAINTSTRUCT paint{};
    const HDC dc = BeginPaint(window, &paint);
    if (shownBitmap)
        BitBlt(dc, 0, 0, shownBitmap->Width(), shownBitmap->Height(), shownBitmap->Canvas()->Handle(), 0, 0, SRCCOPY);
    EndPaint(window, &paint);
    return 0;
}

// A 40 x 24 border of each EDIT state over a ground colour: the edges show
// the state's own colour, the 2 x 2 key-coloured corner squares and the
// unpainted centre the ground; a window showing it shows the same pixels.
TEST_F(SkinningHarness, ProbesTellTheEditStatesApart) {
    // None of the bytes 0x33, 0x66 and 0x99 is a level the sections' colours are made of, so an
    // unpainted pixel cannot pass for a state's colour.
    constexpr TColor kGround = 0x336699;
    constexpr int kWidth = 40, kHeight = 24;
    const int border = Gd("EDIT").BorderIndex;
    ASSERT_TRUE(Manager().IsValidImgIndex(border));
    const skinningtest::TSectionColours& edit = Colours("EDIT");

    // The zeroed class has no background brush, so an erase draws nothing and the pixels come from
    // the bitmap alone.
    WNDCLASSW wc{};
    wc.lpfnWndProc = &ShowingProc;
    wc.lpszClassName = u"SkinningProbeWindow";
    RegisterClassW(&wc);
    // A popup without a frame: its client area is the full 40 x 24, so bitmap and window
    // coordinates agree.
    const HWND window =
        CreateWindowExW(0, wc.lpszClassName, u"", WS_POPUP | WS_VISIBLE, 100, 100, kWidth, kHeight, nullptr, nullptr,
                        nullptr, nullptr);
    ASSERT_NE(window, nullptr);

    std::set<TColor> edges;
    for (int state = 0; state < 3; ++state) {
        SCOPED_TRACE("state " + std::to_string(state));
        TBitmap bmp;
        bmp.SetPixelFormat(pf32bit);
        bmp.SetSize(kWidth, kHeight);
        bmp.Canvas()->Brush()->SetColor(kGround);
        bmp.Canvas()->FillRect(TRect{0, 0, kWidth, kHeight});
        PaintMaskRect(&bmp, TRect{0, 0, kWidth, kHeight}, state, false, Manager().ma[size_t(border)],
                      EmptyCacheInfo());

        struct TProbe {
            int x, y;
            TColor expected;
        };
        const TColor own = edit.Border[size_t(state)];
        // Edge points come first, then (2,0) and (0,2), the first pixels past the top-left corner
        // square, then ground points. (1,1) is the last pixel of that square and (38,22) the first
        // of the bottom-right one, so a corner one pixel too large or too small shows.
        const TProbe probes[] = {
            {1, kHeight / 2, own},          {kWidth / 2, 0, own},  {kWidth - 1, kHeight / 2, own},
            {kWidth / 2, kHeight - 1, own}, {2, 0, own},           {0, 2, own},
            {0, 0, kGround},                  {1, 1, kGround},         {kWidth - 2, kHeight - 2, kGround},
            {kWidth - 1, 0, kGround},         {kWidth / 2, kHeight / 2, kGround},
        };
        shownBitmap = &bmp;
        InvalidateRect(window, nullptr, TRUE);
        for (const TProbe& p : probes) {
            EXPECT_EQ(skinningtest::BitmapPixel(&bmp, p.x, p.y), p.expected) << p.x << "," << p.y;
            EXPECT_EQ(skinningtest::DcPixel(bmp.Canvas()->Handle(), p.x, p.y), p.expected) << p.x << "," << p.y;
            EXPECT_EQ(skinningtest::WindowPixel(window, p.x, p.y), p.expected) << p.x << "," << p.y;
        }
        edges.insert(skinningtest::WindowPixel(window, 1, kHeight / 2));
        // The bitmap dies at the end of this round, so the window must let go of it first.
        shownBitmap = nullptr;
    }
    EXPECT_EQ(edges.size(), 3u) << "three states, three colours";
    EXPECT_FALSE(edges.count(edit.Color));
    // The window goes first: a class cannot be unregistered while a window of it exists.
    DestroyWindow(window);
    UnregisterClassW(wc.lpszClassName, nullptr);
}

// The tear-down fails a test that leaves something of the skinning behind,
// and says what.
TEST_F(SkinningHarness, TearDownReportsWhatATestLeaves) {
    struct TLeftOver {
        const char* what;
        const char* reported;
        std::function<std::function<void()>()> leave; // answers how to clean up
    };
    const TLeftOver cases[] = {
        {"a window", "is left over",
         [] {
             const HWND window = CreateWindowExW(0, u"STATIC", u"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                                                 nullptr);
             return [window] { DestroyWindow(window); };
         }},
        {"a window marked as wrapped", "is still wrapped",
         [] {
             // Only its address is used, as a property value that is not null.
             static int wrapper;
             const HWND parent = CreateWindowExW(0, u"STATIC", u"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                                 nullptr, nullptr);
             const HWND child = CreateWindowExW(0, u"STATIC", u"", WS_CHILD, 0, 0, 5, 5, parent, nullptr, nullptr,
                                                nullptr);
             SetPropW(child, u"ACSBSC", &wrapper);
             // The property comes off while the child still exists; destroying the parent then
             // destroys the child too.
             return [parent, child] {
                 RemovePropW(child, u"ACSBSC");
                 DestroyWindow(parent);
             };
         }},
        {"a default manager", "a default manager outlives the test",
         [] {
             // std::function needs a copyable callable, which a shared pointer allows. The
             // returned lambda holds the last reference, so the manager is still alive at
             // tear-down and goes with the reset.
             auto other = std::make_shared<TsSkinManager>(nullptr);
             other->SetIsDefault(true);
             return [other]() mutable { other.reset(); };
         }},
        {"a message box", "a message box was shown",
         [] {
             MessageBoxService()->Show(u"left", u"over", 0);
             return [] {};
         }},
    };
    for (const TLeftOver& c : cases) {
        SCOPED_TRACE(c.what);
        const std::function<void()> cleanUp = c.leave();
        ::testing::TestPartResultArray failures;
        {
            ::testing::ScopedFakeTestPartResultReporter reporter(
                ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
            // Called by hand while the reporter collects this thread's failures into the array, so
            // the expected failure does not fail this test.
            TearDown();
        }
        // Runs after the tear-down has seen the left-over and after the reporter is gone, so a
        // failure here counts as a real one.
        cleanUp();
        std::string reports;
        for (int i = 0; i < failures.size(); ++i) reports += failures.GetTestPartResult(i).message();
        EXPECT_NE(reports.find(c.reported), std::string::npos) << reports;
        // Makes up for the tear-down above: the next case needs a fresh fixture, and after the
        // last one the framework calls TearDown once more.
        SetUp();
    }
}

} // namespace skinningharness
