#pragma once
// The frames an animation shows, recorded as they are handed to the layered
// window entry (which still shows them): the window, the constant alpha, a
// copy of the picture, the clock's time and whether AnimationInProgress was
// set. One recorder at a time; it puts the entry back when it goes.
//
//   skinningtest::TFrameRecorder frames;
//   PlayFormShowAnimation(provider, 120, 255, atFading);
//   EXPECT_EQ(frames.Frames().size(), 12u);   // 11 steps and the final picture

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/rtl/Clock.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/graphics/Bitmap.h"
#include "platform/win/gdi/Gdi.h"
#include "skinning/common/SkinningUnits.h"
#include "skins/Bitmap32Blend.h"
#include "skins/SkinGraphicsValues.h"

namespace skinningtest {

struct TAnimationFrame {
    HWND window = nullptr;
    uint8_t alpha = 0;
    std::shared_ptr<TBitmap> picture;
    uint64_t time = 0;
    bool inProgress = false;

    // The picture's pixel as 0xAARRGGBB.
    uint32_t Pixel(int x, int y) const {
        return reinterpret_cast<const uint32_t*>(picture->ScanLine(y))[x];
    }
};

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
