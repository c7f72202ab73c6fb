#pragma once
// The critical points of a validate edit: a value at or past MaxValue is
// "above", one at or below MinValue "below" (past only, with the inclusion
// flag on); the edit colours its text ColorAbove or ColorBelow for the
// points CheckPoints names.

#include "platform/rtl/Persistent.h"
#include "platform/ui/Colors.h"
#include "platform/ui/Events.h"

enum class TXcValidateEditCriticalPointsCheck { cpNone, cpMinValue, cpMaxValue, cpBoth };
using enum TXcValidateEditCriticalPointsCheck;
RTL_ENUM(TXcValidateEditCriticalPointsCheck, cpNone, cpMinValue, cpMaxValue, cpBoth);

class TXcValidateEditCriticalPoints : public TPersistent {
    RTL_CLASS(TXcValidateEditCriticalPoints, TPersistent);

public:
    TXcValidateEditCriticalPoints() = default;

    // Copies CheckPoints, ColorAbove, ColorBelow, MaxValue and MinValue (not the inclusion flags).
    void Assign(TPersistent* source) override;

    TXcValidateEditCriticalPointsCheck CheckPoints() const noexcept { return checkPoints_; }
    void SetCheckPoints(TXcValidateEditCriticalPointsCheck value);
    TColor ColorAbove() const noexcept { return colorAbove_; }
    void SetColorAbove(TColor value);
    TColor ColorBelow() const noexcept { return colorBelow_; }
    void SetColorBelow(TColor value);
    double MaxValue() const noexcept { return maxValue_; }
    void SetMaxValue(double value);
    double MinValue() const noexcept { return minValue_; }
    void SetMinValue(double value);
    bool MaxValueIncluded() const noexcept { return maxValueIncluded_; }
    void SetMaxValueIncluded(bool value) noexcept { maxValueIncluded_ = value; }
    bool MinValueIncluded() const noexcept { return minValueIncluded_; }
    void SetMinValueIncluded(bool value) noexcept { minValueIncluded_ = value; }

    bool IsAbove(double value) const noexcept { return maxValueIncluded_ ? value > maxValue_ : value >= maxValue_; }
    bool IsBelow(double value) const noexcept { return minValueIncluded_ ? value < minValue_ : value <= minValue_; }
    // The colour of Value's text; Normal when no point checked is crossed.
    TColor ColorOf(double value, TColor normal) const noexcept;
    // The points checked hold: above the minimum, below the maximum (reaching them with inclusion).
    bool Admits(double value) const noexcept;

    TNotifyEvent OnChange;

private:
    bool IsCheckPointsStored() const noexcept { return checkPoints_ != kDefaultCheck; }
    bool IsColorAboveStored() const noexcept { return colorAbove_ != kDefaultAbove; }
    bool IsColorBelowStored() const noexcept { return colorBelow_ != kDefaultBelow; }
    void Changed();

    static constexpr TXcValidateEditCriticalPointsCheck kDefaultCheck = cpNone;
    static constexpr TColor kDefaultAbove = clBlue;
    static constexpr TColor kDefaultBelow = clRed;

    TXcValidateEditCriticalPointsCheck checkPoints_ = kDefaultCheck;
    TColor colorAbove_ = kDefaultAbove;
    TColor colorBelow_ = kDefaultBelow;
    double maxValue_ = 0;
    double minValue_ = 0;
    bool maxValueIncluded_ = false;
    bool minValueIncluded_ = false;
};
