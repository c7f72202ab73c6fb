#pragma once
// Reading single pixels where the skinning paints: a bitmap, a device context
// and what a window shows. Every probe answers a TColor (0x00BBGGRR, alpha
// left out), so an answer compares directly with a skin's colours.
//
//   EXPECT_EQ(skinningtest::WindowPixel(edit, 1, 1), SectionColours("EDIT").Border[0]);

#include <vector>

#include "platform/ui/Canvas.h"
#include "platform/ui/Colors.h"
#include "platform/ui/graphics/Bitmap.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/paint/Composite.h"
#include "platform/win/paint/Paint.h"
#include "platform/win/window/Windows.h"

namespace skinningtest {

// A pixel of a bitmap: a 32- or 24-bit one read from its rows, any other through its canvas.
inline TColor BitmapPixel(TBitmap* bmp, int x, int y) {
    if (bmp->PixelFormat() == pf32bit || bmp->PixelFormat() == pf24bit) {
        const uint8_t* px = bmp->ScanLine(y) + size_t(x) * (bmp->PixelFormat() == pf32bit ? 4 : 3);
        return TColor(px[2] | px[1] << 8 | px[0] << 16);
    }
    return TColor(GetPixel(bmp->Canvas()->Handle(), x, y) & 0xFFFFFF);
}

inline TColor DcPixel(HDC dc, int x, int y) { return TColor(GetPixel(dc, x, y) & 0xFFFFFF); }

// What the desktop shows at a point of the window, in window coordinates
// (the top-left corner of its frame is 0, 0), after the window's top-level
// window and its children have painted what they had pending.
inline TColor WindowPixel(HWND window, int x, int y) {
    RedrawWindow(GetAncestor(window, GA_ROOT), nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    RECT frame{};
    GetWindowRect(window, &frame);
    const LONG sx = frame.left + x, sy = frame.top + y;
    const TDesktopImage image = ComposeDesktop(RECT{sx, sy, sx + 1, sy + 1});
    const uint32_t argb = image.Pixel(sx, sy);
    return TColor((argb >> 16 & 0xFF) | (argb & 0xFF00) | (argb & 0xFF) << 16);
}

// What the desktop shows of the window now, row by row, without asking
// anything to paint first.
inline std::vector<TColor> ShownNow(HWND window) {
    RECT r{};
    GetWindowRect(window, &r);
    std::vector<TColor> colours;
    for (const uint32_t argb : ComposeDesktop(r).pixels)
        colours.push_back(TColor((argb >> 16 & 0xFF) | (argb & 0xFF00) | (argb & 0xFF) << 16));
    return colours;
}

// What the desktop shows of the window, row by row, after the window's
// top-level window and its children have painted what they had pending.
inline std::vector<TColor> Shown(HWND window) {
    RedrawWindow(GetAncestor(window, GA_ROOT), nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    return ShownNow(window);
}

// A memory DC over a Width x Height bitmap of the screen's kind, filled with
// Fill (black unless given).
class TMemoryDC {
public:
    TMemoryDC(int width, int height, TColor fill = 0) {
        const HDC screen = GetDC(nullptr);
        dc_ = CreateCompatibleDC(screen);
        bitmap_ = CreateCompatibleBitmap(screen, width, height);
        ReleaseDC(nullptr, screen);
        old_ = SelectObject(dc_, ToGdiObject(bitmap_));
        const HBRUSH brush = CreateSolidBrush(COLORREF(fill));
        const RECT all{0, 0, width, height};
        FillRect(dc_, &all, brush);
        DeleteObject(ToGdiObject(brush));
    }
    ~TMemoryDC() {
        SelectObject(dc_, old_);
        DeleteObject(ToGdiObject(bitmap_));
        DeleteDC(dc_);
    }
    TMemoryDC(const TMemoryDC&) = delete;
    TMemoryDC& operator=(const TMemoryDC&) = delete;
    HDC Handle() const { return dc_; }

private:
    HDC dc_ = nullptr;
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ old_ = nullptr;
};

// Per channel round(F * A + (1 - F) * B): A seen through B at the weight F.
inline TColor Mix(TColor a, TColor b, double f) {
    TColor out = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        const double v = f * double((a >> shift) & 0xFF) + (1 - f) * double((b >> shift) & 0xFF);
        out |= TColor(int(v + 0.5)) << shift;
    }
    return out;
}

// Whether two colours differ by at most one in every channel.
inline bool Near(TColor a, TColor b) {
    for (int shift = 0; shift < 24; shift += 8) {
        const int d = int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF);
        if (d < -1 || d > 1) return false;
    }
    return true;
}

} // namespace skinningtest
