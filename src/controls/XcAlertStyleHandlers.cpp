/*
 * Runs a popup alert through showing, holding and hiding on one timer. The base class counts ticks
 * and keeps the state: starting a show or hide calls a Begin hook for the first frame, and its
 * last tick calls the End hook for the final one. Showing runs on into holding by itself, while
 * hiding waits for StartHideAnimation and ends by closing the form. The fade and centre-grow
 * classes draw the frames and leave counting, showing and closing to the base methods they
 * override.
 */
#include "controls/XcAlertStyleHandlers.h"

#include <cmath>

#include "platform/rtl/ClassInfo.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Timer.h"
#include "platform/win/User.h"
#include "platform/win/gdi/Gdi.h"

RTL_PUBLISHED(TXcCustomDesktopAlertStyleHandler, c) {
    using T = TXcCustomDesktopAlertStyleHandler;
    c.Property("StartSteps", &T::StartSteps, &T::SetStartSteps);
    c.Property("EndSteps", &T::EndSteps, &T::SetEndSteps);
    c.Property("EndInterval", &T::EndInterval, &T::SetEndInterval);
    c.Property("StartInterval", &T::StartInterval, &T::SetStartInterval);
    c.Property("DisplayDuration", &T::DisplayDuration, &T::SetDisplayDuration);
}

RTL_PUBLISHED(TXcFadeAlertStyleHandler, c) {
    using T = TXcFadeAlertStyleHandler;
    c.Property("MinAlphaBlendValue", &T::MinAlphaBlendValue, &T::SetMinAlphaBlendValue).Default(0);
    // No setter is given here, so this property can only be read.
    c.Property("CurrentAlphaBlendValue", &T::CurrentAlphaBlendValue);
    c.Property("MaxAlphaBlendValue", &T::MaxAlphaBlendValue, &T::SetMaxAlphaBlendValue).Default(255);
}

RTL_PUBLISHED(TXcCenterGrowAlertStyleHandler, c) {
    using T = TXcCenterGrowAlertStyleHandler;
    c.Property("MaxGrowthPercentage", &T::MaxGrowthPercentage, &T::SetMaxGrowthPercentage);
    c.Property("MinGrowthPercentage", &T::MinGrowthPercentage, &T::SetMinGrowthPercentage);
}

// --- The timer's life ---------------------------------------------------------------------

TXcCustomDesktopAlertStyleHandler::TXcCustomDesktopAlertStyleHandler(TCustomForm* ownerForm)
    : timer_(std::make_unique<TTimer>(nullptr)), ownerForm_(ownerForm) {
    timer_->SetEnabled(false);
}

// The tick lambda holds this, so it is taken off before the members go.
TXcCustomDesktopAlertStyleHandler::~TXcCustomDesktopAlertStyleHandler() { timer_->SetOnTimer({}); }

// Keeping the count at 1 or more also keeps the subclasses' per-step division from dividing by
// zero.
void TXcCustomDesktopAlertStyleHandler::SetStartSteps(uint32_t value) { startSteps_ = value ? value : 1; }

void TXcCustomDesktopAlertStyleHandler::SetEndSteps(uint32_t value) { endSteps_ = value ? value : 1; }

void TXcCustomDesktopAlertStyleHandler::SetStartInterval(uint32_t value) { startInterval_ = value; }

void TXcCustomDesktopAlertStyleHandler::SetEndInterval(uint32_t value) { endInterval_ = value; }

bool TXcCustomDesktopAlertStyleHandler::TimerEnabled() const { return timer_->Enabled(); }

void TXcCustomDesktopAlertStyleHandler::StopTimer() { timer_->SetEnabled(false); }

void TXcCustomDesktopAlertStyleHandler::StartTimer(TTick tick, uint32_t interval, TAlertAnimationState state) {
    StopTimer();
    // A call through a member pointer still dispatches virtually, so passing the base ShowTick
    // runs the subclass's override.
    timer_->SetOnTimer([this, tick](TObject*) { (this->*tick)(); });
    timer_->SetInterval(interval);
    counter_ = 0;
    if (state == aasShowing) BeginShow();
    if (state == aasHiding) BeginHide();
    // Set after the Begin hook, so a hook that asks State() still sees the phase being left.
    state_ = state;
    timer_->SetEnabled(true);
}

void TXcCustomDesktopAlertStyleHandler::StartShowAnimation() {
    if (startSteps_ == 0) return;
    StartTimer(&TXcCustomDesktopAlertStyleHandler::ShowTick, startInterval_, aasShowing);
}

void TXcCustomDesktopAlertStyleHandler::StartHold() {
    // With 0 no timer is started and the state stays aasShowing after the last show tick.
    if (displayDuration_ == 0) return;
    StartTimer(&TXcCustomDesktopAlertStyleHandler::HoldTick, displayDuration_, aasHolding);
}

void TXcCustomDesktopAlertStyleHandler::StartHideAnimation() {
    if (endSteps_ == 0) return;
    StartTimer(&TXcCustomDesktopAlertStyleHandler::HideTick, endInterval_, aasHiding);
}

// Here a running show or hide gets its end frame at once, which for a hide closes the form. The
// fade and centre-grow overrides leave showing and holding alone and do not call this.
void TXcCustomDesktopAlertStyleHandler::StopAnimation() {
    StopTimer();
    if (state_ == aasShowing) EndShow();
    if (state_ == aasHiding) EndHide();
}

void TXcCustomDesktopAlertStyleHandler::ShowTick() {
    // With 10 steps nine ticks return here and the tenth ends the show, about 250 ms after the
    // start at an interval of 25.
    if (++counter_ < startSteps_) return;
    StopTimer();
    EndShow();
    StartHold();
}

void TXcCustomDesktopAlertStyleHandler::HoldTick() {
    StopTimer();
    // Idle here means that the hold has run out; the popup itself stays up until
    // StartHideAnimation is called.
    state_ = aasIdle;
}

void TXcCustomDesktopAlertStyleHandler::HideTick() {
    if (++counter_ < endSteps_) return;
    StopTimer();
    EndHide();
}

void TXcCustomDesktopAlertStyleHandler::BeginShow() {
    if (ownerForm_) ShowWindow(ownerForm_->Handle(), SW_SHOWNA);
}

void TXcCustomDesktopAlertStyleHandler::EndHide() {
    if (ownerForm_) ownerForm_->Close();
}

// --- Fade ---------------------------------------------------------------------------------

TXcFadeAlertStyleHandler::TXcFadeAlertStyleHandler(TCustomForm* ownerForm)
    : TXcCustomDesktopAlertStyleHandler(ownerForm) {}

uint8_t TXcFadeAlertStyleHandler::Interpolate(uint8_t origin, uint8_t target, uint32_t step, uint32_t steps) {
    const int64_t distance = int64_t(target) - int64_t(origin);
    // Signed arithmetic lets the distance be negative: from 255 to 0, step 3 of 10 gives -765 / 10
    // = -76, so the alpha is 179.
    return uint8_t(origin + distance * int64_t(step) / int64_t(steps));
}

void TXcFadeAlertStyleHandler::ApplyAlpha(uint8_t alpha) {
    TCustomForm* form = OwnerForm();
    if (!form) return;
    using TSetLayered = BOOL (*)(HWND, COLORREF, BYTE, DWORD);
    const auto setLayered =
        reinterpret_cast<TSetLayered>(GetProcAddress(GetModuleHandleW(u"User32.dll"), "SetLayeredWindowAttributes"));
    if (!setLayered || !form->HandleAllocated()) return;
    const HWND window = form->Handle();
    const LONG exStyle = GetWindowLongW(window, GWL_EXSTYLE);
    // Windows accepts an alpha only for a window with WS_EX_LAYERED, so the style is added when it
    // is missing and the other style bits are kept.
    if (!(exStyle & WS_EX_LAYERED)) SetWindowLongW(window, GWL_EXSTYLE, exStyle | LONG(WS_EX_LAYERED));
    setLayered(window, 0, alpha, LWA_ALPHA);
    currentAlpha_ = alpha;
}

void TXcFadeAlertStyleHandler::ShowTick() {
    // Drawn before the base call: on the last tick that call reaches StartHold, which sets the
    // counter back to 0, and drawing afterwards would return the popup to its minimum alpha.
    ApplyAlpha(Interpolate(minAlpha_, maxAlpha_, Counter(), StartSteps()));
    TXcCustomDesktopAlertStyleHandler::ShowTick();
}

void TXcFadeAlertStyleHandler::HideTick() {
    TXcCustomDesktopAlertStyleHandler::HideTick();
    ApplyAlpha(Interpolate(maxAlpha_, minAlpha_, Counter(), EndSteps()));
}

void TXcFadeAlertStyleHandler::BeginShow() {
    // Applied before the window is shown; the other way round the popup could flash at its former
    // opacity.
    ApplyAlpha(minAlpha_);
    TXcCustomDesktopAlertStyleHandler::BeginShow();
}

void TXcFadeAlertStyleHandler::EndShow() { ApplyAlpha(maxAlpha_); }

void TXcFadeAlertStyleHandler::BeginHide() { ApplyAlpha(maxAlpha_); }

void TXcFadeAlertStyleHandler::EndHide() {
    ApplyAlpha(minAlpha_);
    TXcCustomDesktopAlertStyleHandler::EndHide();
}

// A hide that is stopped leaves the popup open and at full alpha. The hold does not start again by
// itself.
void TXcFadeAlertStyleHandler::StopAnimation() {
    if (State() == aasShowing || State() == aasHolding) return;
    StopTimer();
    ApplyAlpha(maxAlpha_);
}

// --- Centre-grow --------------------------------------------------------------------------

namespace {

double XcClampedGrowth(double value) noexcept {
    // Written as a negated test because every comparison with not-a-number is false; value < 0
    // would let it through.
    if (!(value >= 0)) return 0;
    return value > 100 ? 100 : value;
}

} // namespace

TXcCenterGrowAlertStyleHandler::TXcCenterGrowAlertStyleHandler(TCustomForm* ownerForm)
    : TXcCustomDesktopAlertStyleHandler(ownerForm) {}

void TXcCenterGrowAlertStyleHandler::SetMaxGrowthPercentage(double value) noexcept {
    maxGrowth_ = XcClampedGrowth(value);
}

void TXcCenterGrowAlertStyleHandler::SetMinGrowthPercentage(double value) noexcept {
    minGrowth_ = XcClampedGrowth(value);
}

void TXcCenterGrowAlertStyleHandler::ApplyGrowth(double percentage) {
    TCustomForm* form = OwnerForm();
    if (!form) return;
    // nearbyint rounds halves to even in the default rounding mode.
    const int height = int(std::nearbyint(form->Height() * percentage / 100));
    // At 50 percent a form 201 wide and 100 high gives a width of 100.5, rounded to 100, and a
    // height of 50; left is then 50 and top 25.
    const int width = int(std::nearbyint(percentage * form->Width() / 100));
    const int left = (form->Width() - width) / 2;
    const int top = (form->Height() - height) / 2;
    // Once SetWindowRgn succeeds the system owns the region, so it is not deleted here.
    SetWindowRgn(form->Handle(), CreateRectRgn(left, top, left + width, top + height), TRUE);
}

void TXcCenterGrowAlertStyleHandler::ShowTick() {
    // Growing from 0 to 100 in 10 steps, the fourth tick finds the counter at 3 and draws 30
    // percent. As in the fade, drawing comes before the base call may reset the counter.
    ApplyGrowth(minGrowth_ + (maxGrowth_ - minGrowth_) * Counter() / StartSteps());
    TXcCustomDesktopAlertStyleHandler::ShowTick();
}

void TXcCenterGrowAlertStyleHandler::HideTick() {
    // Counting comes first here, so with the defaults the first tick already draws 90 percent.
    TXcCustomDesktopAlertStyleHandler::HideTick();
    ApplyGrowth(maxGrowth_ - (maxGrowth_ - minGrowth_) * Counter() / EndSteps());
}

void TXcCenterGrowAlertStyleHandler::BeginShow() {
    ApplyGrowth(minGrowth_);
    TXcCustomDesktopAlertStyleHandler::BeginShow();
}

void TXcCenterGrowAlertStyleHandler::EndShow() { ApplyGrowth(maxGrowth_); }

void TXcCenterGrowAlertStyleHandler::BeginHide() { ApplyGrowth(maxGrowth_); }

void TXcCenterGrowAlertStyleHandler::EndHide() {
    ApplyGrowth(minGrowth_);
    TXcCustomDesktopAlertStyleHandler::EndHide();
}

void TXcCenterGrowAlertStyleHandler::StopAnimation() {
    if (State() == aasShowing || State() == aasHolding) return;
    StopTimer();
    ApplyGrowth(maxGrowth_);
}
