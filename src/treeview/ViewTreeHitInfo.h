#pragma once
// What lies under a point of the tree (HitTest), and the directions the tree
// scrolls in by itself near its edges and while panning.

#include <cstdint>

#include "platform/rtl/Set.h"
#include "platform/rtl/TypeInfo.h"
#include "treeview/ViewNode.h"
#include "treeview/ViewTreeEvents.h"

enum class THitPosition {
    hpAbove, hpBelow, hpNowhere, hpOnItem, hpOnItemButton, hpOnItemButtonExact, hpOnItemCheckbox, hpOnItemIndent,
    hpOnItemLabel, hpOnItemLeft, hpOnItemRight, hpOnNormalIcon, hpOnStateIcon, hpToLeft, hpToRight,
    hpUpperSplitter, hpLowerSplitter,
};
using enum THitPosition;
RTL_ENUM(THitPosition, hpAbove, hpBelow, hpNowhere, hpOnItem, hpOnItemButton, hpOnItemButtonExact,
         hpOnItemCheckbox, hpOnItemIndent, hpOnItemLabel, hpOnItemLeft, hpOnItemRight, hpOnNormalIcon,
         hpOnStateIcon, hpToLeft, hpToRight, hpUpperSplitter, hpLowerSplitter);
using THitPositions = TSet<THitPosition>;

struct TTreeHitInfo {
    PViewNode hitNode = nullptr;
    THitPositions hitPositions;
    // −1 without header columns, −2 when no column lies under the point.
    TColumnIndex hitColumn = kNoColumn;
};

// Directions of the automatic scrolling, as bits.
using TAutoScrollBits = uint8_t;
inline constexpr TAutoScrollBits kScrollLeft = 1, kScrollUp = 2, kScrollRight = 4, kScrollDown = 8;
// Around the panning origin the pointer may rest this far without scrolling.
inline constexpr int kPanningDeadZone = 8;
