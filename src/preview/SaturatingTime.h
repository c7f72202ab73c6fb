#pragma once
// Sums and products of positions (100-nanosecond units) that stick at the
// limits of Int64 instead of overflowing: an endless input is as long as the
// largest position, and so is any number of passes of it.

#include <cstdint>
#include <limits>

constexpr int64_t SaturatingAdd(int64_t a, int64_t b) noexcept {
    int64_t sum = 0;
    if (!__builtin_add_overflow(a, b, &sum)) return sum;
    return b > 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
}

constexpr int64_t SaturatingMul(int64_t a, int64_t b) noexcept {
    int64_t product = 0;
    if (!__builtin_mul_overflow(a, b, &product)) return product;
    return (a < 0) == (b < 0) ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
}
