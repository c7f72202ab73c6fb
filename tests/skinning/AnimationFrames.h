#pragma once
// The frames an animation shows, recorded as they are handed to the layered
// window entry (which still shows them): the window, the constant alpha, a
// copy of the picture, the clock's time and whether AnimationInProgress was
// set, and where the window lay. One recorder at a time; it puts the entry back when it goes.
//
//   skinningtest::TFrameRecorder frames;
//   PlayFormShowAnimation(provider, 120, 255, atFading);
//   EXPECT_EQ(frames.Frames().size(), 12u);   // 11 steps and the final picture

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "platform/rtl/Clock.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/graphics/Bitmap.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/User.h"
#include "skinning/common/LayerState.h"
#include "skins/Bitmap32Blend.h"
#include "skins/PaintPrimitives.h"
#include "skins/SkinGraphicsValues.h"

namespace skinningtest {

struct TAnimationFrame {
    HWND window = nullptr;
    uint8_t alpha = 0;
    std::shared_ptr<TBitmap> picture;
    uint64_t time = 0;
    bool inProgress = false;
    RECT bounds{};  // the window's rectangle on the screen

    // The picture's pixel as 0xAARRGGBB.
    uint32_t Pixel(int x, int y) const {
        return reinterpret_cast<const uint32_t*>(picture->ScanLine(y))[x];
    }
};

// The first pixel where two 32-bit pictures differ (colour or alpha), as
// text; empty when they are equal.
inline std::string PictureDifference(TBitmap* a, TBitmap* b) {
    if (a->Width() != b->Width() || a->Height() != b->Height()) return "sizes differ";
    for (int y = 0; y < a->Height(); ++y)
        for (int x = 0; x < a->Width(); ++x) {
            const uint32_t pa = reinterpret_cast<const uint32_t*>(a->ScanLine(y))[x];
            const uint32_t pb = reinterpret_cast<const uint32_t*>(b->ScanLine(y))[x];
            if (pa != pb) {
                char text[80];
                std::snprintf(text, sizeof text, "(%d, %d): %08X vs %08X", x, y, pa, pb);
                return text;
            }
        }
    return {};
}

// The picture stretched to three quarters of its size, centred, on
// transparent black: the smallest frame of an atAero animation.
inline std::unique_ptr<TBitmap> ThreeQuarters(TBitmap* picture) {
    const int width = picture->Width(), height = picture->Height();
    std::unique_ptr<TBitmap> expected = CreateBmp32(width, height);
    FillRect32(expected.get(), TRect(0, 0, width, height), 0, 0);
    SetStretchBltMode(expected->Canvas()->Handle(), COLORONCOLOR);
    const double l = width / 8.0, t = height / 8.0;
    StretchBlt(expected->Canvas()->Handle(), int(std::lround(l)), int(std::lround(t)),
               int(std::lround(width - 2 * l)), int(std::lround(height - 2 * t)), picture->Canvas()->Handle(), 0, 0,
               width, height, SRCCOPY);
    return expected;
}

class TFrameRecorder {
public:
    TFrameRecorder() : previous_(UpdateLayeredWindowEntry) {
        current_ = this;
        UpdateLayeredWindowEntry = &Record;
    }
    ~TFrameRecorder() {
        UpdateLayeredWindowEntry = previous_;
        current_ = nullptr;
    }
    TFrameRecorder(const TFrameRecorder&) = delete;
    TFrameRecorder& operator=(const TFrameRecorder&) = delete;

    const std::vector<TAnimationFrame>& Frames() const { return frames_; }
    // The frames shown in one window.
    std::vector<TAnimationFrame> FramesOf(HWND window) const {
        std::vector<TAnimationFrame> of;
        for (const TAnimationFrame& frame : frames_)
            if (frame.window == window) of.push_back(frame);
        return of;
    }
    void Clear() { frames_.clear(); }

private:
    static BOOL Record(HWND window, HDC dst, POINT* at, SIZE* size, HDC src, POINT* from, COLORREF key,
                       BLENDFUNCTION* blend, DWORD flags) {
        TAnimationFrame frame;
        frame.window = window;
        frame.alpha = blend ? blend->SourceConstantAlpha : 255;
        frame.time = GetTickCount64();
        frame.inProgress = AnimationInProgress;
        GetWindowRect(window, &frame.bounds);
        if (size && src) {
            frame.picture = CreateBmp32(size->cx, size->cy);
            BitBlt(frame.picture->Canvas()->Handle(), 0, 0, size->cx, size->cy, src, from ? from->x : 0,
                   from ? from->y : 0, SRCCOPY);
        }
        current_->frames_.push_back(frame);
        return current_->previous_ ? current_->previous_(window, dst, at, size, src, from, key, blend, flags) : TRUE;
    }

    static inline TFrameRecorder* current_ = nullptr;
    TUpdateLayeredWindowProc previous_;
    std::vector<TAnimationFrame> frames_;
};

} // namespace skinningtest
