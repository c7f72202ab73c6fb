#pragma once
// How many processors the shell plans for: the conversion slots, the automatic
// thread counts and the batch split read it. Tests set their own count.

// The system's processor count unless a count was set.
int AppProcessorCount();
// Count 0 goes back to the system's.
void SetAppProcessorCount(int count);
