#include "app/program/AllocatorArenas.h"

#include <malloc.h>

#include <algorithm>

#include "engine/CodecThreads.h"

void BoundAllocatorArenas() {
    mallopt(M_ARENA_MAX, std::max(2, static_cast<int>(AvailableCores())));
    // A fixed threshold: the allocator no longer raises it as mapped blocks are freed.
    mallopt(M_MMAP_THRESHOLD, static_cast<int>(kMappedBlockBytes));
}
