// The layered-window routines as the skin engine reaches them through the
// window skinning's services, on a desktop that shows per-pixel alpha (the
// headless presenter's translucency switched on, the layered entries found as
// start-up finds them) and composed as the screen shows it: a bitmap shown in
// a layered window over a window of a known colour blends with it by its own
// alpha and the constant one, no bitmap shows a transparent window of the
// window's size, and hiding makes a window layered at alpha 1 once, or takes
// its visible and layered styles away.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "LayeredDesktop.h"
#include "platform/ui/graphics/Bitmap.h"
#include "platform/win/Constants.h"
#include "platform/win/User.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/paint/Composite.h"
#include "platform/win/paint/Paint.h"
#include "platform/win/paint/Surface.h"
#include "platform/win/system/Modules.h"
#include "platform/win/toplevel/TopLevel.h"
#include "platform/win/window/Windows.h"
#include "skinning/common/LayeredWindows.h"
#include "skinning/startup/SkinningServices.h"
#include "skins/Bitmap32Blend.h"
#include "skins/SkinGraphicsValues.h"

namespace layeredwindowstest {

constexpr COLORREF kBackground = RGB(0x20, 0x60, 0xA0);
constexpr uint32_t kBackgroundShown = 0xFF2060A0; // as the desktop shows it, 0xAARRGGBB
constexpr char16_t kClassName[] = u"LayeredWindowsTestWindow";

// Straight 0xAARRGGBB of the composed desktop at a screen point.
uint32_t Shown(int x, int y) { return ComposeDesktop(RECT{x, y, x + 1, y + 1}).Pixel(x, y); }

// Each colour channel of two 0xAARRGGBB values within one step of each other.
::testing::AssertionResult Near(uint32_t actual, uint32_t expected) {
    for (int shift = 0; shift < 32; shift += 8)
        if (std::abs(int(actual >> shift & 0xFF) - int(expected >> shift & 0xFF)) > 1)
            return ::testing::AssertionFailure() << std::hex << "0x" << actual << " is not 0x" << expected;
    return ::testing::AssertionSuccess();
}

// Windows of the test's class fill what they erase with their class brush.
LRESULT BackgroundProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_ERASEBKGND) {
        RECT r{};
        GetClientRect(window, &r);
        FillRect(reinterpret_cast<HDC>(wParam), &r, reinterpret_cast<HBRUSH>(GetClassLongPtrW(window, GCLP_HBRBACKGROUND)));
        return 1;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

// A 32-bit bitmap whose pixels are given premultiplied, 0xAARRGGBB.
std::unique_ptr<TBitmap> Image(int width, int height, const std::vector<uint32_t>& pixels) {
    auto image = CreateBmp32(width, height);
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(image->ScanLine(y));
        for (int x = 0; x < width; ++x) row[x] = pixels[size_t(y * width + x)];
    }
    return image;
}

// Visible popup windows of a class painted in kBackground, the skinning's
// services registered; everything made is destroyed at the end.
class LayeredWindows : public ::testing::Test {
protected:
    void SetUp() override {
        WNDCLASSW wc{};
        wc.lpfnWndProc = BackgroundProc;
        wc.hbrBackground = CreateSolidBrush(kBackground);
        wc.lpszClassName = kClassName;
        RegisterClassW(&wc);
        brush_ = wc.hbrBackground;
        previous_ = SetWindowSkinningServices(&services_);
    }
    void TearDown() override {
        SetWindowSkinningServices(previous_);
        for (HWND window : windows_)
            if (IsWindow(window)) DestroyWindow(window);
        UnregisterClassW(kClassName, nullptr);
        DeleteObject(ToGdiObject(brush_));
    }
    HWND Popup(RECT r, DWORD exStyle = WS_EX_TOOLWINDOW) {
        const HWND window = CreateWindowExW(exStyle, kClassName, u"", WS_POPUP | WS_VISIBLE, r.left, r.top,
                                            r.right - r.left, r.bottom - r.top, nullptr, nullptr, nullptr, nullptr);
        windows_.push_back(window);
        RedrawWindow(window, nullptr, nullptr, RDW_ERASE | RDW_INVALIDATE | RDW_UPDATENOW);
        return window;
    }
    static DWORD ExStyle(HWND window) { return DWORD(GetWindowLongW(window, GWL_EXSTYLE)); }
    static DWORD Style(HWND window) { return DWORD(GetWindowLongW(window, GWL_STYLE)); }

private:
    TWindowSkinningServices services_;
    IWindowSkinningServices* previous_ = nullptr;
    HBRUSH brush_ = nullptr;
    std::vector<HWND> windows_;
};

// Without a bitmap the window keeps its place and size and shows nothing:
// what lies under it shows through.
TEST_F(LayeredWindows, WithoutABitmapTheWindowShowsTransparentAtItsSize) {
    const skinningtest::TLayeredDesktop desktop(true);
    Popup(RECT{0, 0, 60, 40});
    const HWND window = Popup(RECT{10, 5, 50, 35});
    ASSERT_EQ(Shown(20, 10), kBackgroundShown);
    SetLayeredBitmap(window, nullptr, 255);
    EXPECT_TRUE(ExStyle(window) & WS_EX_LAYERED);
    RECT r{};
    GetWindowRect(window, &r);
    EXPECT_EQ(r.left, 10);
    EXPECT_EQ(r.top, 5);
    EXPECT_EQ(r.right - r.left, 40);
    EXPECT_EQ(r.bottom - r.top, 30);
    const TSurface* surface = WindowSurface(window);
    ASSERT_NE(surface, nullptr);
    EXPECT_EQ(surface->pixels, std::vector<uint32_t>(40 * 30, 0u)) << "every pixel transparent";
    EXPECT_EQ(Shown(10, 5), kBackgroundShown) << "the window below shows through";
    EXPECT_EQ(Shown(49, 34), kBackgroundShown);
}

// The bitmap's pixels, premultiplied by their alpha, blend with what lies
// below by that alpha and the constant one; the window takes the bitmap's
// size and, when given, the destination point.
TEST_F(LayeredWindows, ABitmapShowsItsPixelsWithTheirAlphaOverTheDesktop) {
    const skinningtest::TLayeredDesktop desktop(true);
    // Opaque, half transparent (0x80: premultiplied 0x40, 0x20, 0x10 of
    // 0x80, 0x40, 0x20), transparent.
    const std::unique_ptr<TBitmap> image = Image(3, 1, {0xFF336699, 0x80402010, 0x00000000});
    const uint32_t bg = kBackgroundShown;
    // Over (r, g, b) a straight colour c of alpha a shows c * a + bg * (1 - a).
    const auto over = [bg](uint32_t straight, double a) {
        uint32_t result = 0xFF000000u;
        for (int shift = 0; shift < 24; shift += 8) {
            const double c = (straight >> shift & 0xFF) * a + (bg >> shift & 0xFF) * (1 - a);
            result |= uint32_t(c + 0.5) << shift;
        }
        return result;
    };
    struct TCase {
        const char* name;
        uint8_t alpha;
        bool moved;
        std::vector<uint32_t> shown;
    } cases[] = {
        {"own alpha, kept in place", 255, false, {0xFF336699, over(0x804020, 0x80 / 255.0), bg}},
        {"own alpha, moved", 255, true, {0xFF336699, over(0x804020, 0x80 / 255.0), bg}},
        {"faded by half", 128, true,
         {over(0x336699, 128 / 255.0), over(0x804020, 0x80 / 255.0 * 128 / 255.0), bg}},
    };
    for (const TCase& c : cases) {
        Popup(RECT{0, 0, 100, 60});
        const HWND window = Popup(RECT{10, 10, 40, 30});
        if (c.moved)
            SetLayeredBitmap(window, image.get(), c.alpha, TPoint{50, 40});
        else
            SetLayeredBitmap(window, image.get(), c.alpha);
        RECT r{};
        GetWindowRect(window, &r);
        const POINT at = c.moved ? POINT{50, 40} : POINT{10, 10};
        EXPECT_EQ(r.left, at.x) << c.name;
        EXPECT_EQ(r.top, at.y) << c.name;
        EXPECT_EQ(r.right - r.left, 3) << c.name << ": the bitmap's size";
        EXPECT_EQ(r.bottom - r.top, 1) << c.name;
        for (int x = 0; x < 3; ++x) EXPECT_TRUE(Near(Shown(at.x + x, at.y), c.shown[size_t(x)])) << c.name << " " << x;
        EXPECT_EQ(image->Width(), 3) << "the bitmap stays the caller's";
        DestroyWindow(window);
    }
}

// Where layered windows are missing the window is still marked layered, and
// nothing else happens.
TEST_F(LayeredWindows, WithoutTheLayeredEntryOnlyTheStyleChanges) {
    const skinningtest::TLayeredDesktop desktop(false);
    const std::unique_ptr<TBitmap> image = Image(1, 1, {0x80402010});
    const HWND window = Popup(RECT{10, 10, 30, 30});
    SetLayeredBitmap(window, image.get(), 255, TPoint{60, 60});
    EXPECT_TRUE(ExStyle(window) & WS_EX_LAYERED);
    RECT r{};
    GetWindowRect(window, &r);
    EXPECT_EQ(r.left, 10) << "not moved";
    EXPECT_EQ(r.right - r.left, 20) << "not sized";
}

// Hide on a desktop with layered windows: a window not layered yet becomes
// layered at alpha 1 (still visible, nearly unseen) and the answer is true;
// one that is layered already stays as it is and the answer is false. Hide
// false, or no layered windows: visible and layered styles go, answer false.
TEST_F(LayeredWindows, HidingMakesAWindowLayeredOnceOrTakesItsStylesAway) {
    struct TCase {
        const char* name;
        bool layeredDesktop;
        bool startsLayered;
        bool hide;
        bool answer;
        bool visibleAfter;
        bool layeredAfter;
        int alphaAfter; // -1: no attributes set
    } cases[] = {
        {"hide", true, false, true, true, true, true, 1},
        {"hide a layered window", true, true, true, false, true, true, 200},
        {"show", true, true, false, false, false, false, -1},
        {"show a plain window", true, false, false, false, false, false, -1},
        {"hide without layered windows", false, false, true, false, false, false, -1},
        {"hide a layered window without layered windows", false, true, true, false, false, false, -1},
    };
    for (const TCase& c : cases) {
        const skinningtest::TLayeredDesktop desktop(c.layeredDesktop);
        const HWND window = Popup(RECT{10, 10, 30, 30}, WS_EX_TOOLWINDOW | (c.startsLayered ? WS_EX_LAYERED : 0));
        if (c.startsLayered) SetLayeredWindowAttributes(window, 0, 200, LWA_ALPHA);
        const DWORD otherStyles = Style(window) & ~WS_VISIBLE;
        const DWORD otherExStyles = ExStyle(window) & ~WS_EX_LAYERED;

        EXPECT_EQ(HideWindowLayered(window, c.hide), c.answer) << c.name;
        EXPECT_EQ((Style(window) & WS_VISIBLE) != 0, c.visibleAfter) << c.name;
        EXPECT_EQ((ExStyle(window) & WS_EX_LAYERED) != 0, c.layeredAfter) << c.name;
        EXPECT_EQ(Style(window) & ~WS_VISIBLE, otherStyles) << c.name;
        EXPECT_EQ(ExStyle(window) & ~WS_EX_LAYERED, otherExStyles) << c.name;
        COLORREF key = 0;
        BYTE alpha = 0;
        DWORD flags = 0;
        const bool attributes = GetLayeredWindowAttributes(window, &key, &alpha, &flags);
        EXPECT_EQ(attributes ? int(alpha) : -1, c.alphaAfter) << c.name;
        if (attributes) {
            EXPECT_EQ(flags, LWA_ALPHA) << c.name;
        }
        if (c.answer) {
            EXPECT_LE(Shown(15, 15) >> 24, 1u) << c.name << ": nearly unseen over nothing";
        }
        DestroyWindow(window);
    }
}

} // namespace layeredwindowstest
