/*
 * Supplies the window helpers and the frame loop for fading a picture in. Play drives the loop:
 * Step raises the alpha and fills the work bitmap, ShowFrame hands that bitmap to the layered
 * window, and Advance enlarges the rectangle for the following frame. The picture and work bitmap
 * are borrowed, so both must outlive the TAnimationSteps object. Play sleeps between frames and so
 * blocks its thread until the last one.
 */
#include "skinning/forms/FormAnimationSteps.h"

#include <algorithm>
#include <cmath>

#include "platform/rtl/Clock.h"
#include "platform/ui/Application.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Forms.h"
#include "platform/ui/graphics/Bitmap.h"
#include "platform/win/Constants.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/User.h"
#include "skinning/common/LayeredWindows.h"
#include "skins/Bitmap32Blend.h"
#include "skins/PaintPrimitives.h"
#include "skins/SkinGraphicsValues.h"

namespace formanimation {

TRect WindowBounds(HWND window) {
    RECT r{};
    GetWindowRect(window, &r);
    return TRect{r.left, r.top, r.right, r.bottom};
}

TRect MovedBack(const TRect& rect, int dx, int dy) {
    return TRect{rect.Left - dx, rect.Top - dy, rect.Right - dx, rect.Bottom - dy};
}

HWND AboveOf(HWND window) {
    const HWND previous = GetWindow(window, GW_HWNDPREV);
    return previous ? previous : HWND_TOP;
}

std::unique_ptr<TForm> MakeAnimationForm() {
    auto form = std::make_unique<TForm>(&Application());
    form->SetTag(kAnimationWindowTag);
    form->SetBorderStyle(bsNone);
    const HWND window = form->Handle();
    SetWindowLongW(window, GWL_EXSTYLE,
                   GetWindowLongW(window, GWL_EXSTYLE) | LONG(WS_EX_NOACTIVATE | WS_EX_TOOLWINDOW));
    return form;
}

void MakeLayeredNoActivate(HWND window) {
    SetWindowLongW(window, GWL_EXSTYLE, GetWindowLongW(window, GWL_EXSTYLE) | kLayeredNoActivate);
}

void ShowFrame(HWND window, HDC screen, TBitmap* bitmap, uint8_t alpha) {
    if (!UpdateLayeredWindowEntry || !window || !bitmap) return;
    SIZE size{bitmap->Width(), bitmap->Height()};
    POINT source{0, 0};
    // Per-pixel alpha is multiplied by the constant alpha, and AC_SRC_ALPHA expects colours
    // already premultiplied by their own alpha. The null position in the call below leaves the
    // window where it is.
    BLENDFUNCTION blend{AC_SRC_OVER, 0, alpha, AC_SRC_ALPHA};
    UpdateLayeredWindowEntry(window, screen, nullptr, &size, bitmap->Canvas()->Handle(), &source, kLayeredNoKey,
                             &blend, ULW_ALPHA);
}

std::unique_ptr<TBitmap> MakeWorkBitmap(TBitmap* picture, bool colorOnColor) {
    std::unique_ptr<TBitmap> work = CreateBmp32(picture->Width(), picture->Height());
    // Early atAero frames cover only the middle of the bitmap, so the margins keep what is filled
    // in here.
    FillRect32(work.get(), TRect{0, 0, work->Width(), work->Height()}, 0, 0);
    if (colorOnColor) SetStretchBltMode(work->Canvas()->Handle(), COLORONCOLOR);
    return work;
}

// The division needs steps above 0. With target 255 and 10 steps, ForForm adds 25.5 a frame and
// reaches 255 in the tenth of Play's eleven frames, while ForDialog adds about 23.2 and gets there
// in the eleventh.
TAnimationSteps::TAnimationSteps(TBitmap* picture, TBitmap* work, TacAnimType mode, int steps, uint8_t target,
                                 TKind kind)
    : picture_(picture), work_(work), mode_(mode), steps_(steps), target_(target),
      alphaStep_(kind == ForDialog ? target_ / (steps + 1) : target_ / steps) {
    if (mode_ != atAero) return;
    // A picture 800 wide with 10 steps starts at 100 to 700 and moves each edge by 10 a step, so
    // after ten advances it spans 0 to 800.
    const double width = picture->Width(), height = picture->Height();
    dx_ = width / (8.0 * steps);
    dy_ = height / (8.0 * steps);
    l_ = width / 8;
    t_ = height / 8;
    r_ = width - l_;
    b_ = height - t_;
}

uint8_t TAnimationSteps::Alpha() const { return uint8_t(std::lround(alpha_)); }

void TAnimationSteps::Step() {
    alpha_ = std::min(target_, alpha_ + alphaStep_);
    const HDC dc = work_->Canvas()->Handle();
    const HDC source = picture_->Canvas()->Handle();
    const int width = picture_->Width(), height = picture_->Height();
    if (mode_ == atAero) {
        DrawScaledPicture(dc, source, width, height, l_, t_, r_, b_);
    } else if (!copied_) {
        BitBlt(dc, 0, 0, width, height, source, 0, 0, SRCCOPY);
        copied_ = true;
    }
}

void DrawScaledPicture(HDC dest, HDC source, int width, int height, double l, double t, double r, double b) {
    // Rounding in the repeated subtractions can leave an edge slightly below zero at full size;
    // the plain copy covers that case.
    if (l >= 0 && t >= 0) {
        StretchBlt(dest, int(std::lround(l)), int(std::lround(t)), int(std::lround(r - l)), int(std::lround(b - t)),
                   source, 0, 0, width, height, SRCCOPY);
    } else {
        BitBlt(dest, 0, 0, width, height, source, 0, 0, SRCCOPY);
    }
}

void TAnimationSteps::Advance() {
    if (mode_ != atAero) return;
    l_ -= dx_;
    t_ -= dy_;
    r_ += dx_;
    b_ += dy_;
}

void TAnimationSteps::Play(HWND window, HDC screen, const std::function<void()>& afterFrame) {
    // Advance comes after the frame is shown, so the first frame has the starting size and the
    // last, at i = steps_, the full one.
    for (int i = 0; i <= steps_; ++i) {
        Step();
        ShowFrame(window, screen, work_, Alpha());
        if (afterFrame) afterFrame();
        Advance();
        Sleep(kStepMs);
    }
    // Summed fractions may end just short of the target, so the exact value is set for later
    // readers of CurrentAlpha.
    alpha_ = target_;
}

} // namespace formanimation
