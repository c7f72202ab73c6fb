#pragma once
// Threads of the codecs and filter graphs of the conversions that run at once
// in this process.
// A converter counts itself among the running conversions from its start
// until its run has ended, paused or waiting for its slot included: a
// conversion started together with others opens its codecs knowing them all.
// A conversion shares the cores with at most as many as its semaphore has
// slots. A codec whose thread count is left to the converter gets FFmpeg's
// "auto" while its conversion runs alone; with fewer conversions than cores
// about an equal share of them and one more (a codec waits for its
// conversion's thread now and then); with as many conversions as cores or
// more, one: each conversion's own thread keeps a core busy, and codec threads
// beyond would only take turns on them. The machine is used fully without
// several conversions each starting as many threads as there are cores. The
// codecs keep FFmpeg's frame threads where they have them (a slice of a
// picture waits for the slowest). Filter graphs filter on their conversion's
// own thread (FilterGraphs.cpp).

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

// How much lower than the program's own a conversion's threads are scheduled (a nice value added).
inline constexpr int kConversionNiceness = 10;
// Lowers the calling thread by kConversionNiceness; the threads it starts
// (its codecs') inherit that. Conversions use what the window and the desktop
// leave of the cores: the window answers while eight of them run on two cores.
void LowerToConversionPriority() noexcept;
