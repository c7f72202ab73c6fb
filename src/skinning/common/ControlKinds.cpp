#include "skinning/common/ControlKinds.h"

#include <array>
#include <cstdint>
#include <initializer_list>

namespace {

// A set of kind codes 0..255, one bit a code.
using TKindSet = std::array<uint64_t, 4>;

struct TKindRange {
    int first, last;
};

constexpr TKindSet MakeKindSet(std::initializer_list<TKindRange> ranges) {
    TKindSet set{};
    for (const TKindRange& range : ranges)
        for (int code = range.first; code <= range.last; ++code) set[size_t(code) / 64] |= uint64_t(1) << (code % 64);
    return set;
}

// Kinds that edit text: their frame shows focus and mouse-over.
constexpr TKindSet kEditLikeKinds = MakeKindSet({{2, 18}, {41, 41}, {76, 84}, {96, 96}, {131, 140}});
// Containers: panels, bars, pages and the like, which never take the mouse-over state.
constexpr TKindSet kContainerKinds = MakeKindSet({{19, 19}, {51, 74}, {110, 110}, {141, 161}});
// Kinds that never show a glow around them.
constexpr TKindSet kNoGlowKinds = MakeKindSet(
    {{51, 52}, {54, 54}, {56, 60}, {68, 68}, {73, 74}, {110, 110}, {141, 141}, {143, 143}, {151, 151}, {161, 161},
     {226, 226}});

constexpr bool InKindSet(const TKindSet& set, int coc) noexcept {
    return coc >= 0 && coc < 256 && (set[size_t(coc) / 64] >> (coc % 64) & 1) != 0;
}

} // namespace

namespace skinning {

bool IsEditLikeKind(int coc) noexcept { return InKindSet(kEditLikeKinds, coc); }
bool IsContainerKind(int coc) noexcept { return InKindSet(kContainerKinds, coc); }
bool IsNoGlowKind(int coc) noexcept { return InKindSet(kNoGlowKinds, coc); }

} // namespace skinning
