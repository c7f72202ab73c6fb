#pragma once
#include <bitset>

struct TMenuEntry {
    unsigned id;
};
namespace menus {
enum class TFlags { fChecked };
} // namespace menus
using TDirections = std::bitset<4>;
using TSize = unsigned long;
// Enumerators that "using enum" brings in clash as unscoped ones do.
enum class TMenuKind { mbNone, mkPopup };
using enum TMenuKind;
enum class TMenuState { isChecked, isHidden };
namespace menus {
using enum TMenuState;
} // namespace menus
