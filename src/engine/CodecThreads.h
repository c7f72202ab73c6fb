#pragma once
// Threads of the codecs and filter graphs of the conversions that run at once
// in this process.
// A converter counts itself among the running conversions from its start
// until its run has ended, paused or waiting for its slot included: a
// conversion started together with others opens its codecs knowing them all.
// A conversion shares the cores with at most as many as its semaphore has
// slots. A codec whose thread count is left to the converter gets FFmpeg's
// "auto" while its conversion runs alone, and otherwise about an equal share
// of the cores, at least two: the machine is used fully without several
// conversions each starting as many threads as there are cores. Filter graphs
// filter on their conversion's own thread (FilterGraphs.cpp).

#include <string>

// Counts a conversion in (true) or out (false) of the running ones.
void CountRunningConversion(bool running) noexcept;
int RunningConversions() noexcept;
// The running conversions, at most Slots (0: no limit).
int ConversionsAtOnce(int slots) noexcept;

// The threads of a codec or graph whose conversion runs with Running - 1
// others (itself included in Running) on a machine of Cores; 0 for FFmpeg's
// own choice.
int SharedThreads(int running, unsigned cores);
// Its "threads" codec option.
std::string SharedThreadCount(int running, unsigned cores);
// The cores this process may run on.
unsigned AvailableCores() noexcept;
