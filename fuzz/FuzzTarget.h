#pragma once
// A fuzz target's entry point, and the check that makes a finding fatal.
// The libFuzzer build links each target into a program of its own that calls
// LLVMFuzzerTestOneInput; the replay program (OSTREL_FUZZ_REPLAY) holds every
// target under its own name and runs the one named on its command line.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

using TFuzzTarget = int (*)(const uint8_t* data, size_t size);

#ifdef OSTREL_FUZZ_REPLAY
// Adds Target to the replay program's targets under Name.
bool RegisterFuzzTarget(const char* name, TFuzzTarget target);

#define FUZZ_TARGET(name, data, size)                                                                       \
    static int name##_TestOneInput(const uint8_t* data, size_t size);                                       \
    [[maybe_unused]] static const bool name##_registered = RegisterFuzzTarget(#name, &name##_TestOneInput); \
    static int name##_TestOneInput(const uint8_t* data, size_t size)
#else
#define FUZZ_TARGET(name, data, size) extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
#endif

inline void Require(bool condition) {
    if (!condition) std::abort();
}

inline void Require(bool condition, const char* what) {
    if (condition) return;
    std::fprintf(stderr, "fuzz target finding: %s\n", what);
    std::abort();
}
