#pragma once
// The title bar items whose hit-test codes the tests check, in this order on
// one bar: an enabled item answers 2000 + its index; a disabled one, a tab
// already down, a spacer and an information item leave the point to the
// caption.
//
//   for (const TItemHitCase& c : kItemHitCases) bar->Items()->Add()->SetStyle(c.style);

#include "platform/win/Constants.h"
#include "skinning/forms/TitleBar.h"

namespace skinningtest {

struct TItemHitCase {
    const char* name;
    TacBtnStyle style;
    bool enabled, down;
    int expected;
};

inline constexpr TItemHitCase kItemHitCases[] = {
    {"a button", bsButton, true, false, 2000},       {"a disabled button", bsButton, false, false, HTCAPTION},
    {"a tab down", bsTab, true, true, HTCAPTION},    {"a tab up", bsTab, true, false, 2003},
    {"a spacer", bsSpacing, true, false, HTCAPTION}, {"an information item", bsInfo, true, false, HTCAPTION},
    {"a menu button", bsMenu, true, false, 2006},
};

} // namespace skinningtest
