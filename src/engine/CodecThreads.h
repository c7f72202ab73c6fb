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
// conversions each starting as many threads as there are cores. A filter
// graph of a conversion running alone is left to FFmpeg (a thread per core and
// one more, among which its scalers slice every picture); with others running,
// it filters on its conversion's own thread: the cores are already kept busy
// by the conversions' codecs, and a picture sliced among more threads waits
// for the slowest of them.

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
// The nb_threads of a filter graph whose conversion runs with Running - 1
// others: 0 for FFmpeg's own choice.
int SharedFilterGraphThreads(int running);
// The cores this process may run on.
unsigned AvailableCores() noexcept;
