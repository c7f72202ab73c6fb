#pragma once
// The vector sums of the bitmap resampling: AVX2 where the processor has it,
// else none (the resampling then runs its plain loops). Every sum gives
// exactly the bytes of the plain code it stands for.

#include <cstddef>
#include <cstdint>

// The resampling sums: a byte channel times 16.16 weights, summed in 32 bits,
// shifted right by 16 and clamped to 0..255.
struct TResampleKernels {
    // A row of N 4-byte pixels: pixel i from taps Starts[i] to Starts[i + 1] - 1,
    // tap t the bytes at Line + Offsets[t] with Weights[t].
    void (*Across4)(const uint8_t* line, const int* starts, const std::ptrdiff_t* offsets, const int* weights, int n,
                    uint8_t* out);
    // Bytes 0..N-1 of an output row from Count input rows at Base + Offsets[i];
    // returns how many it did from the start (the rest is the caller's).
    int (*Row)(const uint8_t* base, const std::ptrdiff_t* offsets, const int* weights, int count, uint8_t* out,
               int n);
};

// The sums in use; null where there are none.
const TResampleKernels* ResampleKernels() noexcept;
// Turns the vector sums on or off (tests compare them with the plain loops);
// false, and nothing changed, when the processor cannot run them.
bool UseResampleVectorSums(bool use) noexcept;
