#pragma once
// The small common controls' tests (size grip, up-down, transparent page,
// toolbar): a shown form holding a backdrop whose every pixel has a colour of
// its own (PlacedColour of its place), so that a wrapper showing what lies
// under it can be checked pixel by pixel for the right place. The backdrop
// paints that image and answers the background question with it, as a
// skinned parent with a cached image does (drawing it into the asker's DC when
// asked to).
//
//   const HWND grip = Child(u"SCROLLBAR", SBS_SIZEGRIP, {180, 80, 196, 96});
//   EXPECT_EQ(Shown(grip)[0], PlacedColour(180, 80));   // what the backdrop shows there

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "PixelProbes.h"
#include "SkinningFixture.h"
#include "platform/ui/CustomControl.h"
#include "platform/ui/Forms.h"
#include "platform/ui/graphics/Bitmap.h"
#include "platform/win/Constants.h"
#include "platform/win/User.h"
#include "platform/win/paint/Composite.h"
#include "skinning/wrappers/WrapperBase.h"
#include "skins/WindowSkinningServices.h"

namespace commonctrltest {

// A colour for every place of the backdrop, none of them a skin colour.
inline TColor PlacedColour(int x, int y) { return TColor((x & 0xFF) | (y & 0xFF) << 8 | 0x5A << 16); }

using skinningtest::Mix;
using skinningtest::Near;

class TBackdrop : public TCustomControl {
public:
    TBackdrop(TComponent* owner, int width, int height) : TCustomControl(owner) {
        image_ = std::make_unique<TBitmap>();
        image_->SetPixelFormat(pf32bit);
        image_->SetSize(width, height);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const TColor c = PlacedColour(x, y);
                uint8_t* px = image_->ScanLine(y) + x * 4;
                px[0] = uint8_t(c >> 16);
                px[1] = uint8_t(c >> 8);
                px[2] = uint8_t(c);
                px[3] = 0xFF;
            }
        SetWindowProc([this](TMessage& m) {
            if (m.Msg == SkinMessage && SkinCommandOf(m.WParam) == SkinCmdGetBackground && m.LParam) {
                Answer(*reinterpret_cast<TacBackgroundInfo*>(m.LParam));
                return;
            }
            WndProc(m);
        });
    }
    ~TBackdrop() override { SetWindowProc({}); }

protected:
    void Paint() override {
        BitBlt(Canvas()->Handle(), 0, 0, image_->Width(), image_->Height(), image_->Canvas()->Handle(), 0, 0, SRCCOPY);
    }

private:
    // The asker's place (X, Y) is kept; a drawing answer copies the image
    // from that place plus R's corner into R of the record's DC.
    void Answer(TacBackgroundInfo& info) {
        info.BgType = kBgTypeImage;
        info.Bmp = image_.get();
        if (info.PleaseDraw && info.DC)
            BitBlt(info.DC, info.R.Left, info.R.Top, info.R.Width(), info.R.Height(), image_->Canvas()->Handle(),
                   info.X + info.R.Left, info.Y + info.R.Top, SRCCOPY);
    }

    std::unique_ptr<TBitmap> image_;
};

class TCommonCtrlTest : public skinningtest::TSkinningTest {
protected:
    void SetUp() override {
        TSkinningTest::SetUp();
        form_ = std::make_unique<TForm>(nullptr);
        form_->SetBounds(20, 20, 360, 260);
        backdrop_ = new TBackdrop(form_.get(), 320, 200);
        backdrop_->SetParent(form_.get());
        backdrop_->SetBounds(0, 0, 320, 200);
        form_->Show();
        // The backdrop's painting never covers its children.
        const HWND backdrop = backdrop_->Handle();
        SetWindowLongW(backdrop, GWL_STYLE, GetWindowLongW(backdrop, GWL_STYLE) | WS_CLIPCHILDREN);
    }
    void TearDown() override {
        form_.reset();
        TSkinningTest::TearDown();
    }

    // A raw child window of the backdrop.
    HWND Child(const char16_t* cls, DWORD style, const TRect& r, DWORD exStyle = 0, const char16_t* text = nullptr) {
        const HWND window = CreateWindowExW(exStyle, cls, text, WS_CHILD | WS_VISIBLE | style, r.Left, r.Top,
                                            r.Width(), r.Height(), backdrop_->Handle(), nullptr, nullptr, nullptr);
        EXPECT_NE(window, nullptr);
        return window;
    }
    // Takes the wrapper off its window and frees it.
    static void Release(TacMainWnd* wrapper) {
        if (wrapper) DetachWnd(wrapper->CtrlHandle, true, false, wrapper);
    }

    std::unique_ptr<TForm> form_;
    TBackdrop* backdrop_ = nullptr;
};

using skinningtest::Shown;

// One pixel of Shown(window), Width the window's width.
inline TColor ShownAt(const std::vector<TColor>& shown, int width, int x, int y) {
    return shown[size_t(y * width + x)];
}

} // namespace commonctrltest
