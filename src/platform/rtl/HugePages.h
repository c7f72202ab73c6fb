#pragma once
// Memory asked for in huge pages where the system gives them on request: a
// block written whole then faults in once for 2 MiB, not once for 4 KiB.

#include <cstddef>

inline constexpr std::size_t kHugePageBytes = std::size_t(2) << 20;

// Asks for huge pages in the whole ones of [Data, Data + Bytes), before they are first written.
void AdviseHugePages(void* data, std::size_t bytes) noexcept;
