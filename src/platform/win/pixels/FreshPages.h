#pragma once
// Memory a surface or bitmap is about to fill whole. Left to itself the system
// faults it in page by page on first touch, each fault a trap that costs tens
// of microseconds on a virtual machine: a screen-sized surface took 27-64 ms
// to clear that way, 5 ms with its pages asked for at once.

#include <cstddef>

// Asks the system to back the pages of Bytes at Memory that are not resident
// yet with huge pages where it gives them on request, and to fault each run of
// them in with one call. Pages the allocator hands out again are resident
// already and stay as they are: asking for them would walk every page again
// (about 0.3 ms for a screen-sized bitmap) and save no fault. The contents do
// not change; small blocks, and systems that offer neither, are left as they are.
void FaultInPagesAtOnce(void* memory, size_t bytes);
