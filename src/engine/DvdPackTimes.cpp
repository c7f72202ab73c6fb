#include "engine/DvdPackTimes.h"

#include <cstring>

#include "engine/DvdNavigation.h"

namespace {

constexpr int64_t kTimeMask = (int64_t{1} << 33) - 1;
constexpr int kPackHeaderSize = 14;

int64_t BigEndian32(const uint8_t* p) { return int64_t(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3]; }

bool StartCode(const uint8_t* p) { return p[0] == 0 && p[1] == 0 && p[2] == 1; }

// Packets of video, sound and private stream 1, whose headers may hold times.
bool Elementary(uint8_t id) { return id == 0xBD || (id >= 0xC0 && id <= 0xEF); }


// The system clock's base in the six bytes at Field of an MPEG-2 pack header.
int64_t ClockBase(const uint8_t* field) {
    return (int64_t(field[0] & 0x38) << 27) | (int64_t(field[0] & 0x03) << 28) | (int64_t(field[1]) << 20) |
           (int64_t(field[2] & 0xF8) << 12) | (int64_t(field[2] & 0x03) << 13) | (int64_t(field[3]) << 5) |
           (field[4] >> 3);
}

void SetClockBase(uint8_t* field, int64_t base) {
    field[0] = uint8_t((field[0] & 0xC4) | ((base >> 27) & 0x38) | ((base >> 28) & 0x03));
    field[1] = uint8_t(base >> 20);
    field[2] = uint8_t((field[2] & 0x04) | ((base >> 12) & 0xF8) | ((base >> 13) & 0x03));
    field[3] = uint8_t(base >> 5);
    field[4] = uint8_t((field[4] & 0x07) | ((base << 3) & 0xF8));
}

} // namespace

std::optional<TDvdUnitTimes> DvdUnitTimes(const uint8_t* block) {
    // After the pack and system headers (38 bytes): the presentation control
    // packet, its data at 0x2D, and the search packet at 0x400, its data at 0x407.
    constexpr uint8_t kPrivateStream2[] = {0, 0, 1, 0xBF};
    if (std::memcmp(block + 0x26, kPrivateStream2, 4) != 0 || block[0x2C] != 0 ||
        std::memcmp(block + 0x400, kPrivateStream2, 4) != 0 || block[0x406] != 1)
        return std::nullopt;
    return TDvdUnitTimes{BigEndian32(block + 0x2D + 0x0C), BigEndian32(block + 0x2D + 0x10),
                         BigEndian32(block + 0x407 + 0x2C)};
}

void SetDvdPacketTime(uint8_t* field, int64_t time) {
    field[0] = uint8_t((field[0] & 0xF1) | ((time >> 29) & 0x0E));
    field[1] = uint8_t(time >> 22);
    field[2] = uint8_t((field[2] & 0x01) | ((time >> 14) & 0xFE));
    field[3] = uint8_t(time >> 7);
    field[4] = uint8_t((field[4] & 0x01) | ((time << 1) & 0xFE));
}

int64_t DvdPacketTime(const uint8_t* field) {
    return (int64_t(field[0] & 0x0E) << 29) | (int64_t(field[1]) << 22) | (int64_t(field[2] & 0xFE) << 14) |
           (int64_t(field[3]) << 7) | (field[4] >> 1);
}

void ShiftDvdPackTimes(uint8_t* pack, int64_t shift) {
    if (shift == 0 || !StartCode(pack) || pack[3] != 0xBA || (pack[4] & 0xC0) != 0x40) return;
    SetClockBase(pack + 4, (ClockBase(pack + 4) + shift) & kTimeMask);
    for (int at = kPackHeaderSize + (pack[13] & 7); at + 9 <= kDvdBlockSize;) {
        uint8_t* packet = pack + at;
        if (!StartCode(packet)) return;
        const int size = 6 + (packet[4] << 8 | packet[5]);
        if (at + size > kDvdBlockSize) return;
        // An MPEG-2 packet header: '10' in its first two bits, then which times follow.
        const int times = (packet[7] >> 6) == 3 ? 2 : (packet[7] >> 6) == 2 ? 1 : 0;
        if (Elementary(packet[3]) && (packet[6] & 0xC0) == 0x80 && packet[8] >= 5 * times && 9 + packet[8] <= size)
            for (uint8_t* field = packet + 9; field < packet + 9 + 5 * times; field += 5)
                SetDvdPacketTime(field, (DvdPacketTime(field) + shift) & kTimeMask);
        at += size;
    }
}
