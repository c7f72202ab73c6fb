#pragma once
// The C library's allocator gives threads that allocate at once arenas of
// their own, up to eight per core, and keeps in each the memory its threads
// freed: a batch of conversions, whose threads come and go, left hundreds of
// MB resident once it had ended. The program bounds them to one per core the
// process may run on (at least two). Blocks of kMappedBlockBytes and more (a
// codec's pictures and buffers) are mapped on their own and given back when
// freed: left to the allocator's own rising threshold they came from the
// arenas, which a batch's conversions kept filled at 64 MB each while it ran.

#include <cstddef>

inline constexpr std::size_t kMappedBlockBytes = 256 * 1024;

// Takes effect only when called before any thread beside the main one allocates.
void BoundAllocatorArenas();
