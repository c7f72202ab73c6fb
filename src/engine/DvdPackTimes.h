#pragma once
// The times (90 kHz, 33 bits) a pack of a DVD's video objects carries: those
// its navigation pack gives for its video object unit, and those of its
// packets, which a title whose cells start their clocks again has moved on.

#include <cstdint>
#include <optional>

// What a navigation pack says of its unit: when its pictures start and end,
// and when the pictures of its video object start.
struct TDvdUnitTimes {
    int64_t start = 0;
    int64_t end = 0;
    int64_t objectStart = 0;
};

// Nothing when the 2048-byte Block is no navigation pack.
std::optional<TDvdUnitTimes> DvdUnitTimes(const uint8_t* block);

// The time of the five bytes at Field of a packet header.
int64_t DvdPacketTime(const uint8_t* field);
// Writes Time there, keeping the field's prefix and marker bits.
void SetDvdPacketTime(uint8_t* field, int64_t time);

// Adds Shift to the system clock of the 2048-byte MPEG-2 pack at Pack and to
// the presentation and decoding times of its packets, modulo 2^33. A pack
// that does not read as one keeps what follows the first bytes that do not.
void ShiftDvdPackTimes(uint8_t* pack, int64_t shift);
