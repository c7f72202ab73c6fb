#pragma once
struct TMenuEntry {
    const char16_t* caption;
};
namespace menus {
using TFlags = unsigned;
} // namespace menus
using TDirections = unsigned char;
