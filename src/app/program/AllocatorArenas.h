#pragma once
// The C library's allocator gives threads that allocate at once arenas of
// their own, up to eight per core, and keeps in each the memory its threads
// freed: a batch of conversions, whose threads come and go, left hundreds of
// MB resident once it had ended. The program bounds them to one per core the
// process may run on (at least two).

// Takes effect only when called before any thread beside the main one allocates.
void BoundAllocatorArenas();
