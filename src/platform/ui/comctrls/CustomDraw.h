#pragma once
// What the custom-drawn common controls tell their drawing events: the stage
// of a paint and the state of the item being drawn.

#include "platform/rtl/Set.h"
#include "platform/rtl/TypeInfo.h"

// The stages of a custom-drawn paint: before and after the control paints,
// before and after it erases its background.
enum class TCustomDrawStage { cdPrePaint, cdPostPaint, cdPreErase, cdPostErase };
using enum TCustomDrawStage;

// The state of a custom-drawn item; as a set its bits are the window's item
// state bits (cdsSelected 0x01, cdsDisabled 0x04, cdsChecked 0x08, cdsHot 0x40 ...).
enum class TCustomDrawStateFlag {
    cdsSelected, cdsGrayed, cdsDisabled, cdsChecked, cdsFocused, cdsDefault, cdsHot, cdsMarked, cdsIndeterminate,
    cdsShowKeyboardCues, cdsNearHot, cdsOtherSideHot, cdsDropHilited
};
using enum TCustomDrawStateFlag;
RTL_ENUM(TCustomDrawStateFlag, cdsSelected, cdsGrayed, cdsDisabled, cdsChecked, cdsFocused, cdsDefault, cdsHot,
         cdsMarked, cdsIndeterminate, cdsShowKeyboardCues, cdsNearHot, cdsOtherSideHot, cdsDropHilited);
using TCustomDrawState = TSet<TCustomDrawStateFlag>;
