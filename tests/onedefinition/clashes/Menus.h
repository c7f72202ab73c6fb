#pragma once
struct TMenuEntry {
    const char16_t* caption;
};
namespace menus {
using TFlags = unsigned;
} // namespace menus
using TDirections = unsigned char;
// The same type under one name twice is still a second definition.
using TSize = unsigned long;
enum TMenuBreak { mbNone, mbBar };
namespace menus {
enum TItemState : unsigned char { isChecked = 1 << 0, isGrayed = (1 << 1) };
} // namespace menus
