// The static wrappers on raw statics (and a link window of a test class that
// keeps its text) standing on a backdrop whose pixels tell their places: the
// icon wrapper's icon and bitmap, and an icon static without an icon left as
// it was; the text wrapper's caption in the section's font colour and its
// alignment, a focusable or edged static left to its own painting; the link's
// caption without its tags, underlined and wrapped 4 pixels past the window;
// the edge wrapper's 2-pixel border over the static's own inside; a new
// caption shown at once; and a caption read right to left when the
// application reads so.

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "CommonCtrlFixture.h"
#include "platform/ui/Application.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Font.h"
#include "platform/win/controls/ControlConstants.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/icons/Icons.h"
#include "platform/win/text/BuiltinFaces.h"
#include "platform/win/text/FontEngine.h"
#include "skinning/common/CommonData.h"
#include "skinning/wrappers/StaticWnd.h"
#include "skins/PaintPrimitives.h"
#include "skins/SkinCaptions.h"

namespace staticwndtest {

using commonctrltest::PlacedColour;
using commonctrltest::ShownAt;
using skinningtest::BitmapPixel;
using skinningtest::Near;
using skinningtest::SectionColours;
using skinningtest::Shown;
using skinningtest::ShownNow;

// SetUp registers this class and TearDown unregisters it, so a window of it must not outlive the
// form of its test.
const char16_t kLinkClass[] = u"SkinningTestLink";
// The colour of the class brush. A link window that paints itself shows it with no text, since
// DefWindowProcW keeps a caption but draws none; that makes a skinned link easy to tell from an
// unskinned one.
constexpr TColor kLinkOwnColour = 0x3C2A18;


// Whether the pixel shows anything but the plain section.
bool Ink(TColor pixel) { return pixel != SectionColours("CHECKBOX").Color; }

// The first and last columns with ink in the rows [Top, Bottom); -1, -1 without any.
std::pair<int, int> InkColumns(const std::vector<TColor>& shown, int width, int top, int bottom) {
    // Columns count from 0, so -1 can stand for "no ink yet". It is also what the caller gets for
    // blank rows, and the link test uses first >= 0 as its test for ink.
    int first = -1, last = -1;
    for (int y = top; y < bottom; ++y)
        for (int x = 0; x < width; ++x)
            if (Ink(ShownAt(shown, width, x, y))) {
                // The scan goes row by row, so a lower row may start further left than the rows
                // above; the smallest column has to be kept, not the first one met.
                if (first < 0 || x < first) first = x;
                last = std::max(last, x);
            }
    return {first, last};
}

// One matching pixel is enough. This shows that the colour occurs somewhere, and says nothing
// about where or how often.
bool AnyNear(const std::vector<TColor>& shown, TColor colour) {
    for (const TColor c : shown)
        if (Near(c, colour)) return true;
    return false;
}

// The extent of Text in the message font the wrappers draw with.
TRect TextExtent(const String& text, UINT flags, bool underlined) {
    constexpr int kMessageFontKind = 5;
    TBitmap bmp;
    // DT_CALCRECT measures without drawing, so the bitmap is there just to provide a canvas with a
    // DC, and one pixel will do.
    bmp.SetSize(1, 1);
    SetCanvasSystemFont(bmp.Canvas(), kMessageFontKind);
    if (underlined) bmp.Canvas()->Font()->SetStyle(TFontStyles{fsUnderline});
    TRect r{0, 0, 0, 0};
    // The rectangle starts empty at 0, 0 and DT_CALCRECT grows it to the text, so its width and
    // height are the extent. Without DT_NOPREFIX in flags an ampersand is taken as a prefix and
    // adds no width: "文&本" measures as two characters, with the flag as three.
    DrawTextOnDC(bmp.Canvas()->Handle(), text, r, DT_CALCRECT | DT_SINGLELINE | flags);
    return r;
}
int TextWidth(const String& text, UINT flags, bool underlined) { return TextExtent(text, flags, underlined).Width(); }
int TextHeight(const String& text, bool underlined) { return TextExtent(text, 0, underlined).Height(); }

// Smaller than the 40 x 30 statics of the icon test, so that pixels beyond the icon are left to
// probe.
constexpr int kIconSide = 16;
constexpr TColor kIconColour = 0x1F8F3F;

// Holds what the windows of a test use but do not own: the wrappers, the bitmaps, the icons and
// the link class with its brush. Tests create windows with Child, hook them with Wrap and may
// leave both to TearDown.
class StaticWnd : public commonctrltest::TCommonCtrlTest {
protected:
    void SetUp() override {
        TCommonCtrlTest::SetUp();
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof wc;
        wc.lpfnWndProc = &DefWindowProcW;  // keeps its text; its look is the class brush
        // TColor and COLORREF both keep red in the lowest byte, so the colour goes to GDI
        // unchanged, here and in TwoColourBitmap.
        wc.hbrBackground = CreateSolidBrush(kLinkOwnColour);
        wc.lpszClassName = kLinkClass;
        RegisterClassExW(&wc);
        linkBrush_ = wc.hbrBackground;
    }
    // The order matters. The wrappers go while their windows still exist, then the form;
    // UnregisterClassW fails as long as a window of the class is left. The bitmaps and icons come
    // last, because the statics refer to them by handle and do not free them.
    void TearDown() override {
        for (TacMainWnd* w : wrappers_) Release(w);
        form_.reset();
        UnregisterClassW(kLinkClass, nullptr);
        DeleteObject(ToGdiObject(linkBrush_));
        for (const HBITMAP b : bitmaps_) DeleteObject(ToGdiObject(b));
        for (const HICON i : icons_) DestroyIcon(i);
        TCommonCtrlTest::TearDown();
    }

    // Puts a wrapper of type W on the window and notes it for TearDown. The default section is the
    // one Ink and most of the expected colours are taken from; a test that passes another section
    // has to compare with that one's colours.
    template <class W>
    W* Wrap(HWND window, const char16_t* section = u"CHECKBOX") {
        auto* wrapper = new W(window, nullptr, &Manager(), String(section));
        wrappers_.push_back(wrapper);
        return wrapper;
    }
    // Takes the wrapper off before the end of the test, so that the window can be looked at or
    // destroyed without it. It must leave the list as well, or TearDown would release it a second
    // time.
    void Unwrap(TacMainWnd* wrapper) {
        std::erase(wrappers_, wrapper);
        Release(wrapper);
    }
    // Marks client area, background and frame for painting; the frame matters for the edge
    // wrapper, whose border lies outside the client area. Without RDW_UPDATENOW the call does not
    // itself force the WM_PAINT, which stays pending.
    static void Repaint(HWND window) { RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME); }

    // A bitmap the test keeps until its end: columns [0, Split) in Left, the
    // rest in Right, as a 32-bit DIB (Left opaque, Right fully transparent),
    // a 24-bit DIB or a device bitmap.
    enum class TKind { Dib32, Dib24, Device };
    // A device bitmap is filled by GDI through a memory DC, a DIB byte by byte through its rows.
    // Either way the handle goes into bitmaps_, so callers must not delete it.
    HBITMAP TwoColourBitmap(TKind kind, int width, int height, int split, TColor left, TColor right) {
        HBITMAP handle = nullptr;
        if (kind == TKind::Device) {
            // The bitmap is made compatible with the screen and not with the memory DC below: a
            // new memory DC holds a monochrome bitmap, and one compatible with it would lose the
            // colours.
            const HDC screen = GetDC(nullptr);
            handle = CreateCompatibleBitmap(screen, width, height);
            ReleaseDC(nullptr, screen);
            const HDC dc = CreateCompatibleDC(nullptr);
            const HGDIOBJ old = SelectObject(dc, ToGdiObject(handle));
            for (const auto& [r, c] :
                 {std::pair{RECT{0, 0, split, height}, left}, std::pair{RECT{split, 0, width, height}, right}}) {
                const HBRUSH brush = CreateSolidBrush(c);
                FillRect(dc, &r, brush);
                DeleteObject(ToGdiObject(brush));
            }
            // A bitmap can be selected into one DC at a time, so it is taken out again before a
            // static or wrapper has to draw it.
            SelectObject(dc, old);
            DeleteDC(dc);
        } else {
            TBitmap bmp;
            bmp.SetPixelFormat(kind == TKind::Dib32 ? pf32bit : pf24bit);
            bmp.SetSize(width, height);
            const int bytes = kind == TKind::Dib32 ? 4 : 3;
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x) {
                    const TColor c = x < split ? left : right;
                    uint8_t* px = bmp.ScanLine(y) + size_t(x) * size_t(bytes);
                    // DIB rows store blue, green, red, while TColor has red in its lowest byte.
                    // 0x2050A0 is thus written as 0x20, 0x50, 0xA0.
                    px[0] = uint8_t(c >> 16), px[1] = uint8_t(c >> 8), px[2] = uint8_t(c);
                    // The right half keeps its colour bytes although its alpha is 0. Drawing that
                    // ignored the alpha would therefore show Right and fail the test.
                    if (bytes == 4) px[3] = x < split ? 0xFF : 0;
                }
            // The handle has to outlive bmp, which is destroyed at the end of this block; from
            // here on bitmaps_ answers for it.
            handle = bmp.ReleaseHandle();
        }
        bitmaps_.push_back(handle);
        return handle;
    }

    // A solid kIconSide square icon the test keeps until its end.
    HICON SolidIcon(TColor colour) {
        TBitmap image, mask;
        image.SetPixelFormat(pf32bit);
        image.SetSize(kIconSide, kIconSide);
        FillRect32(&image, TRect{0, 0, kIconSide, kIconSide}, colour, 255);
        mask.SetMonochrome(true);
        mask.SetSize(kIconSide, kIconSide);
        // Black is 0 in the mask, which means "draw the image here"; white would leave the
        // background showing.
        mask.Canvas()->Brush()->SetColor(clBlack);
        mask.Canvas()->FillRect(TRect{0, 0, kIconSide, kIconSide});
        // TRUE asks for an icon and not a cursor, so the two hotspot zeros are ignored.
        // CreateIconIndirect copies both bitmaps, which is why they may be destroyed on return.
        ICONINFO info{TRUE, 0, 0, mask.Handle(), image.Handle()};
        icons_.push_back(CreateIconIndirect(&info));
        return icons_.back();
    }

    // Wrappers not yet released. Wrap adds to the list and Unwrap removes from it; TearDown
    // releases the rest.
    std::vector<TacMainWnd*> wrappers_;
    std::vector<HBITMAP> bitmaps_;
    std::vector<HICON> icons_;
    HBRUSH linkBrush_ = nullptr;
};

TEST_F(StaticWnd, AnImageStaticWithoutItsImageKeepsItsPixelsAndAnIconIsDrawnAtTheCorner) {
    const TColor plain = SectionColours("CHECKBOX").Color;
    constexpr TRect kBounds{20, 20, 60, 50};
    for (const DWORD type : {DWORD(SS_ICON), DWORD(SS_BITMAP)}) {
        SCOPED_TRACE(type);
        const HWND image = Child(u"STATIC", type | SS_CENTERIMAGE, kBounds);
        // Taken before the wrapper is there, so it holds the static's own pixels to compare with
        // after the repaint.
        const std::vector<TColor> before = Shown(image);
        TacIconWnd* wrapper = Wrap<TacIconWnd>(image);
        Repaint(image);
        EXPECT_EQ(Shown(image), before);
        EXPECT_EQ(BitmapPixel(wrapper->SkinData->FCacheBmp, 5, 5), plain) << "the cache is painted all the same";
        Unwrap(wrapper);
        DestroyWindow(image);
    }

    // Here the icon arrives after the wrapper, so a wrapper that looked for it just once, on being
    // created, would miss it.
    const HWND image = Child(u"STATIC", SS_ICON | SS_CENTERIMAGE, kBounds);
    Wrap<TacIconWnd>(image);
    SendMessageW(image, STM_SETICON, WPARAM(SolidIcon(kIconColour)), 0);
    const std::vector<TColor> shown = Shown(image);
    const int width = kBounds.Width();
    // These probes tell the corner from the centre. Centred by SS_CENTERIMAGE in 40 x 30, the icon
    // would cover columns 12 to 27 and rows 7 to 22: 0,0 would be plain and 16,16 would have the
    // icon's colour, the reverse of what is expected.
    for (const auto& [x, y] : {std::pair{0, 0}, std::pair{kIconSide - 1, kIconSide - 1}})
        EXPECT_EQ(ShownAt(shown, width, x, y), kIconColour) << x << "," << y;
    for (const auto& [x, y] : {std::pair{kIconSide, kIconSide}, std::pair{width - 1, kBounds.Height() - 1}})
        EXPECT_EQ(ShownAt(shown, width, x, y), plain) << x << "," << y;
}

TEST_F(StaticWnd, ABitmapIsCopiedOrFromA32BitDibBlendedByItsAlphaAndStaysTheStatics) {
    const TColor plain = SectionColours("CHECKBOX").Color;
    constexpr TColor kLeft = 0x2050A0, kRight = 0xA05020;
    constexpr int kWidth = 12, kHeight = 10, kSplit = 6;
    constexpr TRect kBounds{20, 20, 60, 50};
    const struct {
        const char* name;
        TKind kind;
    } cases[] = {{"32-bit DIB", TKind::Dib32}, {"24-bit DIB", TKind::Dib24}, {"device bitmap", TKind::Device}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const HBITMAP bitmap = TwoColourBitmap(c.kind, kWidth, kHeight, kSplit, kLeft, kRight);
        const HWND image = Child(u"STATIC", SS_BITMAP | SS_CENTERIMAGE, kBounds);
        // The static gets its bitmap before it is wrapped, so the wrapper has to ask the static
        // for it.
        SendMessageW(image, STM_SETIMAGE, IMAGE_BITMAP, LPARAM(bitmap));
        TacIconWnd* wrapper = Wrap<TacIconWnd>(image);
        Repaint(image);
        const std::vector<TColor> shown = Shown(image);
        const int width = kBounds.Width();
        if (c.kind == TKind::Dib32) {
            // 1 percent transparent: an opaque pixel weighs 252 of 256.
            EXPECT_PRED2(Near, ShownAt(shown, width, 2, 5), skinningtest::Mix(kLeft, plain, 252.0 / 256));
            EXPECT_EQ(ShownAt(shown, width, kSplit + 2, 5), plain);
        } else {
            // Without an alpha channel the pixels are copied, so both halves must match exactly
            // and not just nearly.
            EXPECT_EQ(ShownAt(shown, width, 2, 5), kLeft);
            EXPECT_EQ(ShownAt(shown, width, kSplit + 2, 5), kRight);
        }
        EXPECT_EQ(ShownAt(shown, width, kWidth, kHeight), plain) << "beyond the bitmap";

        Unwrap(wrapper);
        // GetObjectW returns 0 for a handle that no longer exists, which would show that releasing
        // the wrapper had deleted the bitmap.
        BITMAP info{};
        EXPECT_NE(GetObjectW(ToGdiObject(bitmap), sizeof info, &info), 0) << "the static's bitmap is not freed";
        EXPECT_EQ(HBITMAP(SendMessageW(image, STM_GETIMAGE, IMAGE_BITMAP, 0)), bitmap);
        Repaint(image);
        // The static centres its bitmap.
        const int left = (width - kWidth) / 2, top = (kBounds.Height() - kHeight) / 2;
        // With the wrapper gone the 12 x 10 bitmap is centred in 40 x 30, at 14,10. The probe at
        // 16,15 is two columns into its left half, and would miss a bitmap drawn at the corner.
        EXPECT_EQ(ShownAt(Shown(image), width, left + 2, top + 5), kLeft) << "the static still shows it";
        DestroyWindow(image);
    }
}

TEST_F(StaticWnd, ACaptionIsDrawnInTheSectionsFontColourAlignedAndPrefixedByTheStaticsStyles) {
    constexpr TRect kBounds{10, 10, 210, 34};
    const int width = kBounds.Width(), height = kBounds.Height();
    const struct {
        const char* name;
        DWORD style, exStyle;
        const char16_t* caption;
        bool right;
    } cases[] = {
        {"left", SS_LEFT, 0, u"静态文本", false},
        {"WS_EX_RIGHT", SS_LEFT, WS_EX_RIGHT, u"静态文本", true},
        {"a prefix", SS_LEFT, 0, u"文&本", false},
        {"SS_NOPREFIX", SS_LEFT | SS_NOPREFIX, 0, u"文&本", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const HWND label = Child(u"STATIC", c.style, kBounds, c.exStyle, c.caption);
        TacStaticWnd* wrapper = Wrap<TacStaticWnd>(label);
        Repaint(label);
        const std::vector<TColor> shown = Shown(label);
        const auto [first, last] = InkColumns(shown, width, 0, height);
        // Measured with the same prefix rule the static's style asks for, so the last two cases
        // expect different widths from the same caption.
        const int expected = TextWidth(c.caption, (c.style & SS_NOPREFIX) ? DT_NOPREFIX : 0, false);
        // Ink is counted from the first to the last coloured column, while the measured width
        // includes blank columns at the ends of the text; hence the 2 pixels of play.
        EXPECT_NEAR(last - first + 1, expected, 2);
        if (c.right)
            EXPECT_GE(last, width - 3);
        else
            EXPECT_LE(first, 2);
        EXPECT_TRUE(AnyNear(shown, SectionColours("CHECKBOX").FontColor));

        // Printed into a DC it gives the same image.
        skinningtest::TMemoryDC printed(width, height);
        // WM_PRINT takes the DC from the sender, so this drawing does not go through BeginPaint.
        // Every pixel is compared, background included.
        SendMessageW(label, WM_PRINT, WPARAM(printed.Handle()), PRF_CLIENT);
        int differing = 0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                differing += skinningtest::DcPixel(printed.Handle(), x, y) != ShownAt(shown, width, x, y);
        EXPECT_EQ(differing, 0);
        Unwrap(wrapper);
        DestroyWindow(label);
    }
}

// Keeps the lines it was asked to order, and the reading order asked; shows
// each in its logical order.
class TReadingOrderEngine final : public IFontEngine {
public:
    std::shared_ptr<IFontFace> Resolve(const TFontRequest&) override { return TestFace(); }
    String InterfaceFamily() override { return kTestFaceName; }
    // Notes the line as well as the order asked for, so a test sees both whether the engine was
    // consulted and with which flag.
    std::optional<TShownLine> ShownLine(std::u16string_view line, bool rightToLeft) override {
        asked.emplace_back(line, rightToLeft);
        return std::nullopt;
    }
    std::vector<std::pair<std::u16string, bool>> asked;
};

// The caption is read right to left (DT_RTLREADING) while the application's
// BiDiMode is bdRightToLeft; left to right, as it is by default, and in the
// other modes it is not.
TEST_F(StaticWnd, ACaptionIsReadRightToLeftWhileTheApplicationReadsRightToLeft) {
    EXPECT_EQ(Application().BiDiMode(), bdLeftToRight);
    // The engine and the BiDiMode are shared by the whole program, so both are put back at the
    // end. The checks between are EXPECT and not ASSERT, so a mismatch does not return before
    // that.
    const std::shared_ptr<IFontEngine> previousEngine = FontEngine();
    const auto engine = std::make_shared<TReadingOrderEngine>();
    SetFontEngine(engine);
    const HWND label = Child(u"STATIC", SS_LEFT, {10, 10, 210, 34}, 0, u"静态文本");
    Wrap<TacStaticWnd>(label);
    using Asked = std::vector<std::pair<std::u16string, bool>>;
    const struct {
        TBiDiMode mode;
        // Empty where the engine must not be asked at all: a caption read left to right is drawn
        // without consulting it. For bdRightToLeft the single entry also means that one repaint
        // orders the caption once.
        Asked asked;
    } cases[] = {{bdLeftToRight, {}},
                 {bdRightToLeft, {{u"静态文本", true}}},
                 {bdRightToLeftNoAlign, {}},
                 {bdRightToLeftReadingOnly, {}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.mode));
        Application().SetBiDiMode(c.mode);
        // Cleared after the mode is set, so lines ordered by the change itself are not counted
        // with those of the repaint.
        engine->asked.clear();
        Repaint(label);
        // The pixels are not needed; the call is made so that the pending paint is carried out
        // before the engine's list is read.
        Shown(label);
        EXPECT_EQ(engine->asked, c.asked);
    }
    Application().SetBiDiMode(bdLeftToRight);
    SetFontEngine(previousEngine);
}

TEST_F(StaticWnd, AFocusableOrEdgedStaticAndAnEdgedLinkKeepTheirOwnPainting) {
    const struct {
        const char* name;
        bool link;
        DWORD style, exStyle;
    } cases[] = {
        {"focusable static", false, WS_TABSTOP, 0},
        {"edged static", false, 0, WS_EX_STATICEDGE},
        {"edged link", true, 0, WS_EX_STATICEDGE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const HWND window = Child(c.link ? kLinkClass : u"STATIC", c.style, {10, 10, 150, 40}, c.exStyle, u"自己的");
        const std::vector<TColor> before = Shown(window);
        // One branch is cast because the two wrapper types are unrelated pointers to the
        // conditional operator, which needs a common type.
        TacMainWnd* wrapper = c.link ? static_cast<TacMainWnd*>(Wrap<TacLinkWnd>(window)) : Wrap<TacStaticWnd>(window);
        Repaint(window);
        EXPECT_EQ(Shown(window), before);
        Unwrap(wrapper);
        DestroyWindow(window);
    }
}

TEST_F(StaticWnd, ALinkIsDrawnWithoutItsTagsUnderlinedAndWrapsOnlyFourPixelsPastTheWindow) {
    const char16_t* const kCaption = u"访问 <A>网站</A>";
    // Measured on the text without its tags. A link that drew "<A>" and "</A>" as text would come
    // out wider than this.
    const int textWidth = TextWidth(u"访问 网站", 0, true);
    const int lineHeight = TextHeight(u"访问 网站", true);
    ASSERT_GT(textWidth, 0);

    // Room to spare: one line, as wide as the text without its tags, with an unbroken underline.
    {
        const int width = textWidth + 40, height = 2 * lineHeight;
        const HWND link = Child(kLinkClass, 0, {10, 10, 10 + width, 10 + height}, 0, kCaption);
        Wrap<TacLinkWnd>(link);
        Repaint(link);
        const std::vector<TColor> shown = Shown(link);
        const auto [first, last] = InkColumns(shown, width, 0, height);
        EXPECT_NEAR(last - first + 1, textWidth, 2);
        EXPECT_TRUE(AnyNear(shown, SectionColours("CHECKBOX").FontColor));
        // Looks for one row with ink in every column from first to last. The caption has a space
        // in it, which glyph strokes leave blank, so just an underline running through the gap can
        // fill such a row.
        bool underlined = false;
        for (int y = 0; y < height && !underlined; ++y) {
            underlined = true;
            for (int x = first; x <= last; ++x) underlined = underlined && Ink(ShownAt(shown, width, x, y));
        }
        EXPECT_TRUE(underlined);
    }
    // Narrower than the text: it stays on one line while the window is at most 4 pixels narrower.
    const struct {
        // The text is laid out in the window's width plus 4. Narrower by 4, it has exactly
        // textWidth and fits; narrower by 5, it is one pixel short and the second word moves down.
        int narrower;
        bool wraps;
    } cases[] = {{4, false}, {5, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.narrower);
        const int width = textWidth - c.narrower, height = 3 * lineHeight;
        const HWND link = Child(kLinkClass, 0, {10, 60, 10 + width, 60 + height}, 0, kCaption);
        Wrap<TacLinkWnd>(link);
        Repaint(link);
        // Starts below the first line, whose underline lies within lineHeight, so ink found here
        // can come from a second line alone.
        const auto [first, last] = InkColumns(Shown(link), width, lineHeight, height);
        EXPECT_EQ(first >= 0, c.wraps) << "ink below the first line";
    }
}

TEST_F(StaticWnd, TheEdgeWrapperSkinsOnlyTwoPixelsRoundTheStaticsOwnPainting) {
    // Both are 120 x 40, so the unwrapped twin can serve pixel for pixel as the model of the
    // static's own painting.
    constexpr TRect kBounds{20, 20, 140, 60}, kTwinBounds{160, 20, 280, 60};
    const int width = kBounds.Width(), height = kBounds.Height();
    const HWND edged = Child(u"STATIC", SS_LEFT, kBounds, WS_EX_STATICEDGE, u"旧的");
    const HWND twin = Child(u"STATIC", SS_LEFT, kTwinBounds, WS_EX_STATICEDGE, u"新的");
    Wrap<TacEdgeWnd>(edged, u"EDIT");
    Repaint(edged);
    // The static paints a new caption itself.
    SetWindowTextW(edged, u"新的");
    const std::vector<TColor> shown = Shown(edged), own = Shown(twin);

    int differing = 0;
    // Leaves out the border's two pixels on each side: columns 2 to 117 and rows 2 to 37 are
    // compared.
    for (int y = 2; y < height - 2; ++y)
        for (int x = 2; x < width - 2; ++x) differing += ShownAt(shown, width, x, y) != ShownAt(own, width, x, y);
    EXPECT_EQ(differing, 0) << "the inside is the static's own";
    const TColor border = SectionColours("EDIT").Border[0];
    // Columns 0 and 1 and rows 0 and 1 are both probed, since a border one pixel thick would pass
    // with the outer ones alone.
    for (const auto& [x, y] : {std::pair{0, height / 2}, std::pair{1, height / 2}, std::pair{width - 2, height / 2},
                               std::pair{width - 1, height / 2}, std::pair{width / 2, 0}, std::pair{width / 2, 1},
                               std::pair{width / 2, height - 1}})
        EXPECT_EQ(ShownAt(shown, width, x, y), border) << x << "," << y;
    // The border's key-coloured corner shows the parent under it.
    for (const auto& [x, y] : {std::pair{0, height - 1}, std::pair{1, height - 2}, std::pair{width - 1, height - 1}})
        EXPECT_EQ(ShownAt(shown, width, x, y), PlacedColour(kBounds.Left + x, kBounds.Top + y)) << x << "," << y;
}

TEST_F(StaticWnd, ANewCaptionIsShownAtOnce) {
    for (const bool link : {false, true}) {
        SCOPED_TRACE(link ? "link" : "static");
        const char16_t* cls = link ? kLinkClass : u"STATIC";
        const HWND changed = Child(cls, 0, {10, 10, 150, 40}, 0, u"旧标题");
        // Has the new caption from the start and the same size, so it shows what the changed
        // window must look like.
        const HWND twin = Child(cls, 0, {10, 60, 150, 90}, 0, u"新的标题");
        TacMainWnd* wrapper = link ? static_cast<TacMainWnd*>(Wrap<TacLinkWnd>(changed)) : Wrap<TacStaticWnd>(changed);
        TacMainWnd* twinWrapper = link ? static_cast<TacMainWnd*>(Wrap<TacLinkWnd>(twin)) : Wrap<TacStaticWnd>(twin);
        Repaint(changed);
        Repaint(twin);
        // Has the old caption painted first; otherwise the new one could appear through the first
        // paint, without the change causing any.
        Shown(changed);

        SetWindowTextW(changed, u"新的标题");
        EXPECT_EQ(wrapper->Caption, u"新的标题");
        // There is no Repaint after SetWindowTextW: the change of caption has to bring the new
        // pixels about by itself.
        EXPECT_EQ(ShownNow(changed), ShownNow(twin));
        Unwrap(wrapper);
        Unwrap(twinWrapper);
        DestroyWindow(changed);
        DestroyWindow(twin);
    }
}

} // namespace staticwndtest
