#pragma once
// Memory a surface or bitmap is about to fill whole. Left to itself the system
// faults it in page by page on first touch, each fault a trap that costs tens
// of microseconds on a virtual machine: a screen-sized surface took 27-64 ms
// to clear that way, 5 ms with its pages asked for at once.

#include <cstddef>

// Asks the system to back Bytes at Memory (fresh from the allocator) with huge
// pages where it gives them on request, and to fault every page in with one
// call. The contents do not change; small blocks, and systems that offer
// neither, are left as they are.
void FaultInPagesAtOnce(void* memory, size_t bytes);
