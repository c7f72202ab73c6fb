#pragma once
// Run-time binding of PulseAudio's simple API: libpulse-simple.so.0 is loaded
// by name on first use, its entry points typed from the installed header.

#include <pulse/simple.h>

struct TPulseSimple {
    decltype(&pa_simple_new) New;
    decltype(&pa_simple_free) Free;
    decltype(&pa_simple_write) Write;
    decltype(&pa_simple_read) Read;
    decltype(&pa_simple_flush) Flush;
    decltype(&pa_simple_get_latency) GetLatency;
};

// The entry points, or null when the library cannot be loaded.
const TPulseSimple* PulseSimple();
