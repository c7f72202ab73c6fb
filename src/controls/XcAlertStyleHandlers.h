#pragma once
// The drivers of a desktop alert's life: one timer animates the popup in,
// holds it for DisplayDuration, and, once the popup asks (the pointer is
// away), animates it out and closes it. The fade drives the window's
// layered alpha; the centre-grow a rectangular window region.
//
// A timer of interval 0 counts as running yet never fires: with EndInterval
// 0 a hide that starts stands at its first frame until it is restarted.

#include <cstdint>
#include <memory>

#include "platform/rtl/Persistent.h"

class TCustomForm;
class TTimer;

enum class TAlertAnimationState : uint8_t { aasIdle, aasShowing, aasHiding, aasHolding };
using enum TAlertAnimationState;

class TXcCustomDesktopAlertStyleHandler : public TPersistent {
    RTL_CLASS(TXcCustomDesktopAlertStyleHandler, TPersistent);

public:
    // OwnerForm may be null: the frame hooks then do nothing.
    explicit TXcCustomDesktopAlertStyleHandler(TCustomForm* ownerForm);
    ~TXcCustomDesktopAlertStyleHandler() override;

    // 0 is stored as 1.
    uint32_t StartSteps() const noexcept { return startSteps_; }
    virtual void SetStartSteps(uint32_t value);
    uint32_t EndSteps() const noexcept { return endSteps_; }
    virtual void SetEndSteps(uint32_t value);
    // Milliseconds.
    uint32_t StartInterval() const noexcept { return startInterval_; }
    virtual void SetStartInterval(uint32_t value);
    uint32_t EndInterval() const noexcept { return endInterval_; }
    virtual void SetEndInterval(uint32_t value);
    // Milliseconds fully shown; 0 holds until the popup is closed.
    uint32_t DisplayDuration() const noexcept { return displayDuration_; }
    void SetDisplayDuration(uint32_t value) noexcept { displayDuration_ = value; }

    TAlertAnimationState State() const noexcept { return state_; }
    // The animation timer is enabled (also with interval 0).
    bool TimerEnabled() const;

    virtual void StartShowAnimation();
    virtual void StartHideAnimation();
    virtual void StartHold();
    // Stops the hide (and restores the full frame); showing and holding go on.
    virtual void StopAnimation();

protected:
    virtual void ShowTick();
    virtual void HideTick();
    virtual void HoldTick();
    // Shows the owner form's window without activating it.
    virtual void BeginShow();
    virtual void EndShow() = 0;
    virtual void BeginHide() = 0;
    // Closes the owner form.
    virtual void EndHide();

    TCustomForm* OwnerForm() const noexcept { return ownerForm_; }
    uint32_t Counter() const noexcept { return counter_; }
    void StopTimer();

private:
    using TTick = void (TXcCustomDesktopAlertStyleHandler::*)();
    void StartTimer(TTick tick, uint32_t interval, TAlertAnimationState state);

    std::unique_ptr<TTimer> timer_;
    TCustomForm* ownerForm_;
    uint32_t startSteps_ = 10;
    uint32_t endSteps_ = 10;
    uint32_t endInterval_ = 50;
    uint32_t startInterval_ = 25;
    uint32_t displayDuration_ = 1400;
    uint32_t counter_ = 0;
    TAlertAnimationState state_ = aasIdle;
};

// The window's opacity goes from MinAlphaBlendValue to MaxAlphaBlendValue
// and back, interpolated per step (truncating toward zero, also when the
// minimum lies above the maximum).
class TXcFadeAlertStyleHandler : public TXcCustomDesktopAlertStyleHandler {
    RTL_CLASS(TXcFadeAlertStyleHandler, TXcCustomDesktopAlertStyleHandler);

public:
    explicit TXcFadeAlertStyleHandler(TCustomForm* ownerForm);

    uint8_t MinAlphaBlendValue() const noexcept { return minAlpha_; }
    void SetMinAlphaBlendValue(uint8_t value) noexcept { minAlpha_ = value; }
    uint8_t MaxAlphaBlendValue() const noexcept { return maxAlpha_; }
    void SetMaxAlphaBlendValue(uint8_t value) noexcept { maxAlpha_ = value; }
    // The alpha last applied.
    uint8_t CurrentAlphaBlendValue() const noexcept { return currentAlpha_; }

    void StopAnimation() override;

protected:
    void ShowTick() override;
    void HideTick() override;
    void BeginShow() override;
    void EndShow() override;
    void BeginHide() override;
    void EndHide() override;

private:
    // The alpha Step steps of Steps away from Origin toward Target.
    static uint8_t Interpolate(uint8_t origin, uint8_t target, uint32_t step, uint32_t steps);
    // Looks SetLayeredWindowAttributes up in "User32.dll" each time; without
    // it (or without the form's window) nothing changes.
    void ApplyAlpha(uint8_t alpha);

    uint8_t minAlpha_ = 0;
    uint8_t currentAlpha_ = 0;
    uint8_t maxAlpha_ = 255;
};

// A rectangular window region grows from the form's centre, from
// MinGrowthPercentage to MaxGrowthPercentage of its size, and shrinks back.
class TXcCenterGrowAlertStyleHandler : public TXcCustomDesktopAlertStyleHandler {
    RTL_CLASS(TXcCenterGrowAlertStyleHandler, TXcCustomDesktopAlertStyleHandler);

public:
    explicit TXcCenterGrowAlertStyleHandler(TCustomForm* ownerForm);

    // Clamped to 0..100 (not a number gives 0).
    double MaxGrowthPercentage() const noexcept { return maxGrowth_; }
    void SetMaxGrowthPercentage(double value) noexcept;
    double MinGrowthPercentage() const noexcept { return minGrowth_; }
    void SetMinGrowthPercentage(double value) noexcept;

    void StopAnimation() override;

protected:
    void ShowTick() override;
    void HideTick() override;
    void BeginShow() override;
    void EndShow() override;
    void BeginHide() override;
    void EndHide() override;

private:
    void ApplyGrowth(double percentage);

    double maxGrowth_ = 100;
    double minGrowth_ = 0;
};
