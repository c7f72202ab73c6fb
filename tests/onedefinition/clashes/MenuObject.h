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
