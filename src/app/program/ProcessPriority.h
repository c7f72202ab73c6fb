#pragma once
// The priority of the settings' ThreadPrority on Linux: a nice value for
// every thread of the process (nice is per thread; new threads inherit their
// creator's). An unprivileged process may lower its priority but not raise it
// again, and the index of the highest priority never selects real-time
// scheduling.

#include <array>

// Nice values by priority index, lowest priority first.
inline constexpr std::array<int, 6> kPriorityNiceValues = {19, 10, 0, -5, -10, -20};

bool IsPriorityIndex(int index);
// Gives every thread of the process the nice value of Index (an index outside
// 0..5 changes nothing); a thread scheduled below the main thread (a
// conversion's) stays as far below it. Threads the system refuses keep theirs, silently.
void ApplyPriority(int index);
