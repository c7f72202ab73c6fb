#pragma once
// The kind sets of control-kind codes (COC): which kinds edit text, which are
// containers that never take the mouse-over state, which show no glow. Codes
// outside 0..255 belong to no set.

namespace skinning {

bool IsEditLikeKind(int coc) noexcept;
bool IsContainerKind(int coc) noexcept;
bool IsNoGlowKind(int coc) noexcept;

} // namespace skinning
