#pragma once
// How many processors the shell plans for: the conversion slots, the automatic
// thread counts and the batch split read it. Tests set their own count.

// The processors the program may run on (its affinity, as the codec threads
// count them) unless a count was set.
int AppProcessorCount();
// Count 0 goes back to the system's.
void SetAppProcessorCount(int count);
