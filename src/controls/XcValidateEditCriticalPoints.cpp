/*
 * Holds the limits past which a value is coloured, and judges a value against them. A setter here
 * that really changes its field calls Changed, which fires OnChange; the validate edit answers by
 * recolouring itself, calling back into ColorOf with its current value. Admits serves the edit's
 * CheckValidity from the same limits, and the published properties let a form store them.
 */
#include "controls/XcValidateEditCriticalPoints.h"

#include "platform/rtl/ClassInfo.h"

RTL_PUBLISHED(TXcValidateEditCriticalPoints, c) {
    using P = TXcValidateEditCriticalPoints;
    // Stored only when it differs from the default constant that also initialises the field, so
    // the two cannot drift apart.
    c.Property("CheckPoints", &P::CheckPoints, &P::SetCheckPoints).Stored(&P::IsCheckPointsStored);
    c.Property("ColorAbove", &P::ColorAbove, &P::SetColorAbove).OfType(TColorTypeInfo()).Stored(&P::IsColorAboveStored);
    c.Property("ColorBelow", &P::ColorBelow, &P::SetColorBelow).OfType(TColorTypeInfo()).Stored(&P::IsColorBelowStored);
    c.Property("MaxValue", &P::MaxValue, &P::SetMaxValue);
    c.Property("MaxValueIncluded", &P::MaxValueIncluded, &P::SetMaxValueIncluded).Default(false);
    c.Property("MinValue", &P::MinValue, &P::SetMinValue);
    c.Property("MinValueIncluded", &P::MinValueIncluded, &P::SetMinValueIncluded).Default(false);
    c.Property("OnChange", &P::OnChange, &P::OnChange);
}

// Each setter notifies on its own, so the owner may recolour several times on the way, and not at
// all when the values are equal.
void TXcValidateEditCriticalPoints::Assign(TPersistent* source) {
    auto* other = dynamic_cast<TXcValidateEditCriticalPoints*>(source);
    if (!other) return TPersistent::Assign(source);
    SetCheckPoints(other->checkPoints_);
    SetColorAbove(other->colorAbove_);
    SetColorBelow(other->colorBelow_);
    SetMaxValue(other->maxValue_);
    SetMinValue(other->minValue_);
}

void TXcValidateEditCriticalPoints::SetCheckPoints(TXcValidateEditCriticalPointsCheck value) {
    if (value == checkPoints_) return;
    checkPoints_ = value;
    Changed();
}

void TXcValidateEditCriticalPoints::SetColorAbove(TColor value) {
    if (value == colorAbove_) return;
    colorAbove_ = value;
    Changed();
}

void TXcValidateEditCriticalPoints::SetColorBelow(TColor value) {
    if (value == colorBelow_) return;
    colorBelow_ = value;
    Changed();
}

void TXcValidateEditCriticalPoints::SetMaxValue(double value) {
    if (value == maxValue_) return;
    maxValue_ = value;
    Changed();
}

void TXcValidateEditCriticalPoints::SetMinValue(double value) {
    if (value == minValue_) return;
    minValue_ = value;
    Changed();
}

void TXcValidateEditCriticalPoints::Changed() {
    if (OnChange) OnChange(this);
}

TColor TXcValidateEditCriticalPoints::ColorOf(double value, TColor normal) const noexcept {
    const bool checksMax = checkPoints_ == cpMaxValue || checkPoints_ == cpBoth;
    const bool checksMin = checkPoints_ == cpMinValue || checkPoints_ == cpBoth;
    // The maximum is tested first and wins when both limits are crossed: with cpBoth, both limits
    // at 10 and no inclusion, a value of 10 gets colorAbove_.
    if (checksMax && IsAbove(value)) return colorAbove_;
    if (checksMin && IsBelow(value)) return colorBelow_;
    return normal;
}

// The counterpart of IsAbove and IsBelow, so a change to one must be made in the other. With
// cpMaxValue and a maximum of 100, 100 is refused unless maxValueIncluded_ is set; 99 passes
// either way.
bool TXcValidateEditCriticalPoints::Admits(double value) const noexcept {
    const bool aboveMin = minValueIncluded_ ? value >= minValue_ : value > minValue_;
    const bool belowMax = maxValueIncluded_ ? value <= maxValue_ : value < maxValue_;
    switch (checkPoints_) {
    case cpMinValue: return aboveMin;
    case cpMaxValue: return belowMax;
    case cpBoth: return aboveMin && belowMax;
    default: return true;
    }
}
