#pragma once
// A raw parent window for the skinning tests that answers the background
// question (SkinCmdGetBackground) with a picture of its own client area,
// every pixel a colour of its own, so that a probe of a child's image tells
// where in the parent the child took its background from.
//
//   skinningtest::TPictureParent parent(form->Handle(), 400, 260);
//   ... a child at (x, y) of parent.Handle() ...
//   EXPECT_EQ(childPixel(0, 0), skinningtest::TPictureParent::At(x, y));

#include "platform/ui/graphics/Bitmap.h"
#include "platform/win/User.h"
#include "platform/win/window/Windows.h"
#include "skins/WindowSkinningServices.h"

namespace skinningtest {

class TPictureParent {
public:
    TPictureParent(HWND form, int width, int height) {
        picture_.SetPixelFormat(pf32bit);
        picture_.SetSize(width, height);
        for (int y = 0; y < height; ++y) {
            uint8_t* row = picture_.ScanLine(y);
            for (int x = 0; x < width; ++x) {
                const TColor c = At(x, y);
                row[size_t(x) * 4 + 0] = uint8_t(c >> 16 & 0xFF);
                row[size_t(x) * 4 + 1] = uint8_t(c >> 8 & 0xFF);
                row[size_t(x) * 4 + 2] = uint8_t(c & 0xFF);
                row[size_t(x) * 4 + 3] = 0xFF;
            }
        }
        window_ = CreateWindowExW(0, u"STATIC", u"", WS_CHILD | WS_VISIBLE, 0, 0, width, height, form, nullptr, nullptr,
                                  nullptr);
        previous_ = WNDPROC(GetWindowLongPtrW(window_, GWLP_WNDPROC));
        instance_ = MakeObjectInstance([this](HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) -> LRESULT {
            if (msg == SkinMessage && SkinCommandOf(wParam) == SkinCmdGetBackground && lParam) {
                auto& info = *reinterpret_cast<TacBackgroundInfo*>(lParam);
                info.BgType = kBgTypeImage;
                info.Bmp = &picture_;
                return 0;
            }
            return CallWindowProcW(previous_, hwnd, msg, wParam, lParam);
        });
        SetWindowLongPtrW(window_, GWLP_WNDPROC, LONG_PTR(instance_));
    }
    ~TPictureParent() {
        if (IsWindow(window_)) {
            SetWindowLongPtrW(window_, GWLP_WNDPROC, LONG_PTR(previous_));
            DestroyWindow(window_);
        }
        FreeObjectInstance(instance_);
    }
    HWND Handle() const { return window_; }
    // The picture's colour at a point of the parent's client area.
    static TColor At(int x, int y) { return TColor((x & 0xFF) | (y & 0xFF) << 8 | 0x40 << 16); }

private:
    TBitmap picture_;
    HWND window_ = nullptr;
    WNDPROC previous_ = nullptr;
    WNDPROC instance_ = nullptr;
};

} // namespace skinningtest
