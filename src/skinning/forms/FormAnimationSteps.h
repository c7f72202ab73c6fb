#pragma once
// What the form animations share: the step time and count, the layered
// window an animation plays in, one frame shown through UpdateLayeredWindow,
// and the steps that fade a picture in (and, for atAero, grow it from three
// quarters of its size, centred, to its full size) frame by frame.
//
//   const auto work = MakeWorkBitmap(picture, true);
//   TAnimationSteps steps(picture, work.get(), atAero, StepCount(time), 255, TAnimationSteps::ForForm);
//   steps.Play(window, screenDC);      // N + 1 frames, 12 ms apart

#include <cstdint>
#include <functional>
#include <memory>

#include "platform/rtl/Geometry.h"
#include "platform/win/Types.h"
#include "platform/win/gdi/GdiTypes.h"
#include "skins/WindowSkinningServices.h"

class TBitmap;
class TForm;

namespace formanimation {

// Every animation steps every 12 ms.
inline constexpr uint32_t kStepMs = 12;
// The Tag of the windows the animations make for themselves.
inline constexpr intptr_t kAnimationWindowTag = -98;
// WS_EX_LAYERED | WS_EX_NOACTIVATE.
inline constexpr LONG kLayeredNoActivate = 0x08080000;
// Flags of a position change that leaves everything else alone (0x718).
inline constexpr UINT kQuietPosition =
    SWP_NOREDRAW | SWP_NOACTIVATE | SWP_NOCOPYBITS | SWP_NOOWNERZORDER | SWP_NOSENDCHANGING;

// The steps an animation of that time takes: Time div 12 (0 plays none).
constexpr int StepCount(int timeMs) noexcept { return timeMs > 0 ? timeMs / int(kStepMs) : 0; }

// The window's rectangle on the screen.
TRect WindowBounds(HWND window);
// The rectangle moved left by DX and up by DY.
TRect MovedBack(const TRect& rect, int dx, int dy);
// The window that Window follows in the z-order (HWND_TOP for the first):
// what goes after it lies directly above Window.
HWND AboveOf(HWND window);

// A borderless hidden form owned by the application, not activatable and
// not on the task bar, that a show or skin-change animation plays in.
std::unique_ptr<TForm> MakeAnimationForm();
// Adds WS_EX_LAYERED | WS_EX_NOACTIVATE to the window's extended style.
void MakeLayeredNoActivate(HWND window);
// Shows Bitmap (its own size, from its top-left) in the layered Window with
// constant alpha Alpha over the bitmap's own alpha; nothing without the
// layered-window entry.
void ShowFrame(HWND window, HDC screen, TBitmap* bitmap, uint8_t alpha);
// A black 32-bit bitmap of Picture's size; with ColorOnColor its stretch mode is COLORONCOLOR.
std::unique_ptr<TBitmap> MakeWorkBitmap(TBitmap* picture, bool colorOnColor);
// Draws the Width x Height picture Source into Dest stretched to the rectangle
// (L, T, R, B) rounded, or copied whole once the rectangle reaches past the top left.
void DrawScaledPicture(HDC dest, HDC source, int width, int height, double l, double t, double r, double b);

// The frames of a picture fading in (and growing, for atAero) over N + 1
// steps. Forms and the skin change raise the alpha by Target / N a step,
// dialogs by Target / (N + 1); the alpha never passes Target. Made only for
// N > 0.
class TAnimationSteps {
public:
    enum TKind { ForForm, ForDialog };
    TAnimationSteps(TBitmap* picture, TBitmap* work, TacAnimType mode, int steps, uint8_t target, TKind kind);

    // The next frame: the alpha rises, the picture goes into the work bitmap.
    void Step();
    // The picture rectangle grows (atAero).
    void Advance();
    uint8_t Alpha() const;
    double CurrentAlpha() const noexcept { return alpha_; }
    // Step, show the work bitmap in Window, Advance and sleep 12 ms, for
    // the step numbers 0 to N; AfterFrame runs after each frame is shown.
    void Play(HWND window, HDC screen, const std::function<void()>& afterFrame = {});

private:
    TBitmap* picture_;
    TBitmap* work_;
    TacAnimType mode_;
    int steps_;
    double target_;
    double alpha_ = 0, alphaStep_;
    double dx_ = 0, dy_ = 0, l_ = 0, t_ = 0, r_ = 0, b_ = 0;
    bool copied_ = false;
};

} // namespace formanimation
